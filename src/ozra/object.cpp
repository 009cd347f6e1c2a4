#include "ozra/object/object.h"

namespace ozra {
namespace {

constinit std::atomic<int32_t> liveObjects{0};

}  // namespace

void ModuleObjectCounter::Raise() noexcept {
    ++liveObjects;
}

void ModuleObjectCounter::Lower() noexcept {
    --liveObjects;
}

int32_t ModuleObjectCounter::Value() noexcept {
    return liveObjects;
}

void* QueryInterfaceByTable(void* object, iid_t iid, const iid_t* ids, const ptrdiff_t* offsets,
                            size_t count) noexcept {
    for (size_t i = 0; i < count; ++i) {
        if (ids[i] == iid) {
            return static_cast<char*>(object) + offsets[i];
        }
    }
    return nullptr;
}

LocatorBoundBase::LocatorBoundBase(IServiceLocator* locator)
    : allocator_(GetInterface<IAllocator>(locator)), tracer_(GetInterface<ITracer>(locator)), locator_(locator) {}

LocatorBoundBase::~LocatorBoundBase() = default;

ServiceLocatorHolder::ServiceLocatorHolder(IServiceLocator* locator)
    : locator_(locator), tracer_(GetInterface<ITracer>(locator)) {}

ServiceLocatorHolder::~ServiceLocatorHolder() = default;

void* AllocateOrThrow(IAllocator* allocator, size_t size) {
    void* block = abi_v1_allocator(allocator).allocate(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

namespace detail {

void* GetInterface(IServiceLocator* locator, iid_t iid, uint32_t pid) {
    void* service = nullptr;
    const result_t result = locator ? locator->GetInterface(iid, pid, &service) : eInvalidArgument;
    if (Failed(result) || !service) {
        throw GetInterfaceException(OZRA_HERE, iid, pid, Failed(result) ? result : eNoInterface);
    }
    return service;
}

void* AllocateObject(CreationPath path, IAllocator* allocator, size_t size) {
    void* block = path == CreationPath::kOperatorNew ? ::operator new(size) : AllocateOrThrow(allocator, size);
    ModuleObjectCounter::Raise();
    return block;
}

void FreeObject(CreationPath path, intrusive_ptr<IAllocator> allocator, void* block) noexcept {
    if (path == CreationPath::kOperatorNew) {
        ::operator delete(block);
    } else {
        abi_v1_allocator(allocator.get()).deallocate(block);
    }
    allocator.reset();
    ModuleObjectCounter::Lower();
}

}  // namespace detail
}  // namespace ozra
