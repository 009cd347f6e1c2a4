#pragma once

// Everything that the implementation of an interface needs.
//
//     class Greeter : public ozra::Implements<IGreeter>, public ozra::ServiceLocatorHolder {
//     public:
//         explicit Greeter(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}
//         ozra::result_t OZRA_CALL Greet() override;
//     };
//
//     auto greeter = ozra::MakeObject<Greeter>(locator);

#include <array>
#include <atomic>
#include <new>
#include <type_traits>

#include "ozra/manage_exception.h"
#include "ozra/object/service_access.h"
#include "ozra/scope_exit.h"
#include "ozra/trace/trace.h"

namespace ozra {

/// The number of live objects and factories of this module.
class ModuleObjectCounter {
public:
    static void Raise() noexcept;
    static void Lower() noexcept;
    static int32_t Value() noexcept;
};

/// Where an object's memory comes from.
enum class CreationPath { kAllocator, kOperatorNew, kProcessHeap };

/// How `QueryInterface` answers an id that the class lacks: only the compare form clears the out pointer.
/// The process-heap path uses the table form and the others the compare form, unless the class has a public
/// `static constexpr QueryForm kQueryForm`.
enum class QueryForm { kCompare, kTable, kSingleInterface };

/// `object` plus the offset of the first entry with this id; null when there is none.
void* QueryInterfaceByTable(void* object, iid_t iid, const iid_t* ids, const ptrdiff_t* offsets, size_t count) noexcept;

namespace detail {

template <class I>
struct InheritedInterface {};

/// A listed interface that another listed one extends is not a base a second time.
template <class I, class... All>
using InterfaceBase =
    std::conditional_t<((std::is_base_of_v<I, All> && !std::is_same_v<I, All>) || ...), InheritedInterface<I>, I>;

/// The first of `First, Rest...` that is a direct base and is, or extends, `I`.
template <class I, class First, class... Rest>
constexpr auto FindCarrier() noexcept {
    if constexpr (std::is_base_of_v<I, First>) {
        return std::type_identity<First>{};
    } else {
        return FindCarrier<I, Rest...>();
    }
}

}  // namespace detail

/// Reference counting and interface look-up for a class that answers the ids of `Interfaces`, and id 0.
/// To answer the id of an interface's base too, list both. The count starts at 1.
template <class... Interfaces>
class Implements : public detail::InterfaceBase<Interfaces, Interfaces...>... {
public:
    uint32_t OZRA_CALL AddRef() final { return ++references_; }

    uint32_t OZRA_CALL Release() final {
        const uint32_t left = --references_;
        if (left == 0) {
            references_.store(kDestroying, std::memory_order_relaxed);
            DestroyObject();
        }
        return left;
    }

    result_t OZRA_CALL QueryInterface(iid_t iid, void** out) override {
        if (!out) {
            return eInvalidArgument;
        }
        static constexpr iid_t kIds[] = {IObject::kIid, Interfaces::kIid...};
        const ptrdiff_t offsets[] = {OffsetOf<IObject>(), OffsetOf<Interfaces>()...};
        void* found = QueryInterfaceByTable(this, iid, kIds, offsets, std::size(kIds));
        if (!found) {
            return eNoInterface;
        }
        AddRef();
        *out = found;
        return sOk;
    }

    /// This object as `I`, also where a plain conversion is ambiguous (as it is to `IObject`).
    template <class I>
    I* As() noexcept {
        using Carrier =
            typename decltype(detail::FindCarrier<I, detail::InterfaceBase<Interfaces, Interfaces...>...>())::type;
        return static_cast<Carrier*>(this);
    }

    static constexpr std::array<iid_t, sizeof...(Interfaces)> InterfaceIds() noexcept { return {Interfaces::kIid...}; }

protected:
    Implements() = default;
    ~Implements() = default;

private:
    /// Far from 0, so that a reference taken and dropped during the destructor does not destroy again.
    static constexpr uint32_t kDestroying = 0x40000000;

    virtual void DestroyObject() noexcept = 0;

    template <class I>
    ptrdiff_t OffsetOf() noexcept {
        return reinterpret_cast<char*>(As<I>()) - reinterpret_cast<char*>(this);
    }

    std::atomic<uint32_t> references_{1};
};

/// The base of classes created through the allocator or with operator new.
class LocatorBoundBase {
public:
    IAllocator* Allocator() const noexcept { return allocator_.get(); }
    ITracer* Tracer() const noexcept { return tracer_.get(); }
    IServiceLocator* Locator() const noexcept { return locator_.get(); }

protected:
    /// Throws `GetInterfaceException` when the host has no allocator or no tracer.
    explicit LocatorBoundBase(IServiceLocator* locator);
    ~LocatorBoundBase();

private:
    intrusive_ptr<IAllocator> allocator_;
    intrusive_ptr<ITracer> tracer_;
    intrusive_ptr<IServiceLocator> locator_;
};

/// The base of classes created on the process heap.
class ServiceLocatorHolder {
public:
    IServiceLocator* Locator() const noexcept { return locator_.get(); }
    ITracer* Tracer() const noexcept { return tracer_.get(); }

protected:
    /// Throws `GetInterfaceException` when the host has no tracer.
    explicit ServiceLocatorHolder(IServiceLocator* locator);
    ~ServiceLocatorHolder();

private:
    intrusive_ptr<IServiceLocator> locator_;
    intrusive_ptr<ITracer> tracer_;
};

/// Throws `std::bad_alloc` in place of returning null. A null `allocator` stands for the process heap.
void* AllocateOrThrow(IAllocator* allocator, size_t size);

namespace detail {

/// The module counter is raised with the block and lowered only after it is freed, when no code of the object runs.
void* AllocateObject(CreationPath path, IAllocator* allocator, size_t size);
void FreeObject(CreationPath path, intrusive_ptr<IAllocator> allocator, void* block) noexcept;

template <class T>
constexpr QueryForm QueryFormOf(CreationPath path) noexcept {
    if constexpr (requires { T::kQueryForm; }) {
        return T::kQueryForm;
    } else {
        return path == CreationPath::kProcessHeap ? QueryForm::kTable : QueryForm::kCompare;
    }
}

/// The most-derived layer of every object: it knows where the memory came from.
template <class T, CreationPath kPath>
class Object final : public T {
public:
    template <class... Args>
    static intrusive_ptr<T> Create(IAllocator* allocator, Args&&... args) {
        void* block = AllocateObject(kPath, allocator, sizeof(Object));
        ScopeExitCall undo([&] { FreeObject(kPath, allocator, block); });
        T* object = ::new (block) Object(allocator, std::forward<Args>(args)...);
        undo.Dismiss();
        return intrusive_ptr<T>::Adopt(object);
    }

    result_t OZRA_CALL QueryInterface(iid_t iid, void** out) override {
        const result_t result = T::QueryInterface(iid, out);
        if (result == eNoInterface && QueryFormOf<T>(kPath) == QueryForm::kCompare) {
            *out = nullptr;
        }
        return result;
    }

private:
    template <class... Args>
    explicit Object(IAllocator* allocator, Args&&... args) : T(std::forward<Args>(args)...), blockOwner_(allocator) {}

    void DestroyObject() noexcept override {
        intrusive_ptr<IAllocator> allocator = std::move(blockOwner_);
        this->~Object();
        FreeObject(kPath, std::move(allocator), this);
    }

    intrusive_ptr<IAllocator> blockOwner_;
};

}  // namespace detail

/// Creates a `T` on the process heap or with operator new. Throws what its constructor throws.
template <class T, CreationPath kPath = CreationPath::kProcessHeap, class... Args>
intrusive_ptr<T> MakeObject(Args&&... args) {
    static_assert(kPath != CreationPath::kAllocator, "use MakeObjectIn or CreateObjectWithAllocator");
    return detail::Object<T, kPath>::Create(nullptr, std::forward<Args>(args)...);
}

/// Creates a `T` in a block of `allocator`. Throws what its constructor throws.
template <class T, class... Args>
intrusive_ptr<T> MakeObjectIn(IAllocator* allocator, Args&&... args) {
    return detail::Object<T, CreationPath::kAllocator>::Create(allocator, std::forward<Args>(args)...);
}

inline constexpr const char* kConstructionFailed = "Exception during object construction: ";

/// Creates a `T(locator, args...)` in a block of the locator's allocator, then runs its `FinalConstruct` if it
/// has one. An exception is traced and becomes the result. Leaves `out` untouched on failure.
template <class T, class... Args>
[[nodiscard]] result_t CreateObjectWithAllocator(IServiceLocator* locator, intrusive_ptr<T>& out,
                                                 Args&&... args) noexcept try {
    intrusive_ptr<IAllocator> allocator;
    OZRA_RETURN_IF_FAILED(QueryService(locator, allocator));
    intrusive_ptr<T> object = MakeObjectIn<T>(allocator.get(), locator, std::forward<Args>(args)...);
    if constexpr (requires { object->FinalConstruct(); }) {
        OZRA_RETURN_IF_FAILED(object->FinalConstruct());
    }
    out = std::move(object);
    return sOk;
} catch (...) {
    return ManageExceptionWithLocator(locator, kConstructionFailed);
}

}  // namespace ozra
