#pragma once

#include "ozra/io.h"
#include "ozra/types/string.h"

namespace product {

struct IYaraIocHolder : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xdebe8a25;

    /// Opens a file of indicators as the calling thread's user, and copies it into the product's store as the
    /// service. `storedName` is its file name followed by the seconds since 1970. A failure leaves `storedName`
    /// untouched, but may leave an incomplete file in the store. A path with a zero in it gives `eInvalidArgument`.
    virtual ozra::result_t OZRA_CALL AddIocFromFile(const ozra::wstring_t& sourcePath, ozra::wstring_t* storedName) = 0;
};

// The store, implemented by the host.

struct IIocFile : ozra::IIO {
    /// The module does not read what it stores in `outcome`.
    virtual ozra::result_t OZRA_CALL Complete(uint64_t* outcome) = 0;
};

struct IIocFolder : ozra::IObject {
    /// The module passes 2 and 0.
    virtual ozra::result_t OZRA_CALL CreateIocFile(const ozra::wstring_t& name, uint32_t mode, uint32_t flags,
                                                   IIocFile** file) = 0;
};

struct IIocStorage : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x484d7a39;
    static constexpr uint32_t kYaraPid = 0x52b7a1b9;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL GetFolder(IIocFolder** folder) = 0;
};

}  // namespace product
