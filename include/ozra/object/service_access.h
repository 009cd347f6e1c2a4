#pragma once

#include "ozra/exception.h"
#include "ozra/object/intrusive_ptr.h"

namespace ozra {

/// Asks the locator for a service and returns its answer; `eInvalidArgument` without a locator.
template <class I>
[[nodiscard]] result_t QueryService(IServiceLocator* locator, intrusive_ptr<I>& service, uint32_t pid = 0) {
    return locator ? locator->GetInterface(I::kIid, pid, service.VoidRef()) : eInvalidArgument;
}

namespace detail {
void* GetInterface(IServiceLocator* locator, iid_t iid, uint32_t pid);
}

/// A service that must be there: throws `GetInterfaceException` with the locator's result. Never null.
template <class I>
intrusive_ptr<I> GetInterface(IServiceLocator* locator, uint32_t pid = 0) {
    return intrusive_ptr<I>::Adopt(static_cast<I*>(detail::GetInterface(locator, I::kIid, pid)));
}

/// Asks an object for another of its interfaces and returns its answer.
template <class I, class Object>
[[nodiscard]] result_t QueryInterface(Object* object, intrusive_ptr<I>& out) {
    return object->QueryInterface(I::kIid, out.VoidRef());
}

/// Another interface that the object must have: throws `BadQueryInterfaceException`.
template <class I, class Object>
intrusive_ptr<I> query_interface_cast(Object* object) {
    intrusive_ptr<I> result;
    if (!object || Failed(ozra::QueryInterface(object, result))) {
        throw BadQueryInterfaceException(OZRA_HERE, I::kIid);
    }
    return result;
}

/// Creates an object through a module's entry function, without going through the host.
template <class I>
[[nodiscard]] result_t CreateInstanceDirect(GetObjectFactoryFunction entry, IServiceLocator* locator, clsid_t clsid,
                                            intrusive_ptr<I>& out) {
    intrusive_ptr<IObjectFactory> factory;
    OZRA_RETURN_IF_FAILED(entry(locator, clsid, factory.Ref()));
    return factory->CreateInstance(locator, I::kIid, out.VoidRef());
}

}  // namespace ozra
