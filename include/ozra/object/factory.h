#pragma once

#include <span>

#include "ozra/object/object.h"

namespace ozra {

/// One row of a class table. Build it with `AllocatorClass`, `OperatorNewClass`, `HeapClass` or `CheckedHeapClass`.
struct ClassEntry {
    using CreateFunction = result_t (*)(const ClassEntry& entry, IServiceLocator* locator, iid_t iid, void** out);

    clsid_t clsid;
    CreationPath path;  ///< Process-heap classes get an `Object2Factory`, the others an `ObjectFactory`.
    CreateFunction create;
};

/// A fresh factory for the row with this class id; `eNotImplemented` and a null factory when there is none.
/// The table must outlive the factory.
result_t GetObjectFactory(std::span<const ClassEntry> table, IServiceLocator* locator, clsid_t clsid,
                          IObjectFactory** factory) noexcept;

namespace detail {

template <class T>
result_t CreateInAllocator(const ClassEntry& /*entry*/, IServiceLocator* locator, iid_t iid, void** out) {
    intrusive_ptr<T> object;
    OZRA_RETURN_IF_FAILED(CreateObjectWithAllocator(locator, object));
    return object->QueryInterface(iid, out);
}

template <class T>
result_t CreateWithOperatorNew(const ClassEntry& /*entry*/, IServiceLocator* locator, iid_t iid, void** out) try {
    return MakeObject<T, CreationPath::kOperatorNew>(locator)->QueryInterface(iid, out);
} catch (const std::exception&) {
    return ManageExceptionWithLocator(locator, "Can't create object");
}

template <class T>
result_t CreateOnHeap(const ClassEntry& /*entry*/, IServiceLocator* locator, iid_t iid, void** out) try {
    return MakeObject<T>(locator)->QueryInterface(iid, out);
} catch (...) {
    return ManageExceptionWithLocator(locator, "Object2Factory");
}

template <class T>
result_t CreateOnHeapChecked(const ClassEntry& entry, IServiceLocator* locator, iid_t iid, void** out) try {
    intrusive_ptr<T> object;
    try {
        object = MakeObject<T>(locator);
    } catch (...) {
        throw CreateInstanceException(entry.clsid, ManageException(nullptr), OZRA_HERE);
    }
    return object->QueryInterface(iid, out);
} catch (...) {
    return ManageExceptionWithLocator(locator, "ObjectClsid2Factory");
}

}  // namespace detail

template <class T>
constexpr ClassEntry AllocatorClass(clsid_t clsid) noexcept {
    return {clsid, CreationPath::kAllocator, detail::CreateInAllocator<T>};
}

template <class T>
constexpr ClassEntry OperatorNewClass(clsid_t clsid) noexcept {
    return {clsid, CreationPath::kOperatorNew, detail::CreateWithOperatorNew<T>};
}

template <class T>
constexpr ClassEntry HeapClass(clsid_t clsid) noexcept {
    return {clsid, CreationPath::kProcessHeap, detail::CreateOnHeap<T>};
}

/// As `HeapClass`, but a failed construction is traced as a `CreateInstanceException` that names the class.
template <class T>
constexpr ClassEntry CheckedHeapClass(clsid_t clsid) noexcept {
    return {clsid, CreationPath::kProcessHeap, detail::CreateOnHeapChecked<T>};
}

}  // namespace ozra
