#pragma once

// What is installed on this computer. All of these are safe to call from any thread.

#include "ozra/types/guid.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

struct ProductVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t reserved = 0;  ///< Left as the caller set it.
    uint32_t revision = 0;
};
static_assert(sizeof(ProductVersion) == 20);

/// Answers from the product's variables, asked anew on every call. A variable that stays unexpanded gives
/// `eUnspecified`. Narrow texts are in the C locale's encoding. A failure leaves the result untouched.
struct IProductInformation : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x68b14765;

    /// Stores 0 on failure.
    virtual ozra::result_t OZRA_CALL GetFirstApplicationId(uint32_t* id) = 0;
    virtual ozra::result_t OZRA_CALL GetProductType(ozra::string_t* type) = 0;
    /// An empty variable gives the all-zero id.
    virtual ozra::result_t OZRA_CALL GetPCID(ozra::guid_t* id) = 0;
    virtual ozra::result_t OZRA_CALL GetVersion(ProductVersion* version) = 0;
    virtual ozra::result_t OZRA_CALL GetLocalizationBase(ozra::string_t* base) = 0;
    virtual ozra::result_t OZRA_CALL GetProductFolder(ozra::wstring_t* folder) = 0;
    virtual ozra::result_t OZRA_CALL GetDataFolder(ozra::wstring_t* folder) = 0;
    OZRA_RESERVED_SLOTS(10, 10)
};

struct ApplicationRecord {
    uint32_t applicationId = 0;
};

/// The applications that make up the product. Implemented by the host.
struct IApplicationInformation : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9e8d1251;

    virtual ozra::result_t OZRA_CALL GetApplicationInfoList(ozra::vector_t<ApplicationRecord>* list) = 0;
};

struct AdditionalModuleInfo {
    ozra::wstring_t name;
    ozra::wstring_t version;  ///< Four numbers joined by dots.
};
static_assert(sizeof(AdditionalModuleInfo) == 64);

/// What the product reports about itself.
struct IProductInfoProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xe6358e60;

    /// Replaces the list. It is empty without an administration agent.
    virtual ozra::result_t OZRA_CALL GetAdditionalModulesInfo(ozra::vector_t<AdditionalModuleInfo>* modules) = 0;
    virtual ozra::result_t OZRA_CALL GetPatches(ozra::vector_t<ozra::guid_t>* patches) = 0;
    virtual ozra::result_t OZRA_CALL GetUpdateTarget(uint32_t* target) = 0;
};

struct IProductInstanceId : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x53e702d1;

    /// The id that the installer gave this installation.
    virtual ozra::result_t OZRA_CALL GetId(ozra::wstring_t* id) = 0;
};

enum class CryptoModuleType : uint32_t { kUnknown, kAes56, kAes256 };

struct ICryptoModuleTypeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x06d930fb;

    /// Which module the installer put in place. Stores `kUnknown` on failure.
    virtual ozra::result_t OZRA_CALL GetCryptoModuleType(CryptoModuleType* type) = 0;
};

enum class ProductEdition : uint32_t { kZmt, kAnvil, kZmts };

/// Cannot be created when %ProductEdition% names an unknown edition.
struct IProductEditionProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa8d9c462;

    virtual ozra::result_t OZRA_CALL GetEdition(ProductEdition* edition) = 0;
};

}  // namespace product
