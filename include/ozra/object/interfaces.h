#pragma once

#include <cstddef>
#include <cstdint>

#include "ozra/result.h"

/// The calling convention of every export, interface operation and callback: the caller cleans the stack.
#define OZRA_CALL __cdecl

#include "ozra/object/reserved_slots.h"

namespace ozra {

using iid_t = uint32_t;
using clsid_t = uint32_t;

/// The root of every interface. All three operations may be called from any thread.
///
/// An interface has no data and no virtual destructor, and its slots are its operations in declaration order.
/// An interface stored through an out pointer carries one reference, which the caller owns.
struct IObject {
    static constexpr iid_t kIid = 0;

    /// Both return the new count; the object is destroyed when it reaches 0.
    virtual uint32_t OZRA_CALL AddRef() = 0;
    virtual uint32_t OZRA_CALL Release() = 0;
    /// `eNoInterface` when the object has no such interface. Whether `*out` is then cleared depends on the class.
    virtual result_t OZRA_CALL QueryInterface(iid_t iid, void** out) = 0;
};

/// The host's directory of services. Every object of the module keeps the one that it was created with.
struct IServiceLocator : IObject {
    /// `pid` chooses between instances of one interface; 0 is the default one. Stores null on failure.
    virtual result_t OZRA_CALL GetInterface(iid_t iid, uint32_t pid, void** out) = 0;
};

/// Creates objects of one class. They do not keep their factory alive.
struct IObjectFactory : IObject {
    static constexpr iid_t kIid = 0x80077a33;

    virtual result_t OZRA_CALL CreateInstance(IServiceLocator* locator, iid_t iid, void** out) = 0;
};

/// The host's memory. Safe to call from any thread; an exception from it ends the process.
struct IAllocator : IObject {
    static constexpr iid_t kIid = 0x9cca5603;

    /// Null when there is no memory.
    virtual void* OZRA_CALL Allocate(size_t size) = 0;
    OZRA_RESERVED_SLOTS(4, 4)
    virtual void OZRA_CALL Free(void* block) = 0;
};

/// The signature of `ozraGetObjectFactory`. An unknown class gives `eNotImplemented` and a null factory.
using GetObjectFactoryFunction = result_t(OZRA_CALL*)(IServiceLocator* locator, clsid_t clsid,
                                                      IObjectFactory** factory);
/// The signature of `ozraCanUnloadModule`: `sOk` when no object or factory is alive, else `sFalse`.
using CanUnloadModuleFunction = result_t(OZRA_CALL*)();

}  // namespace ozra
