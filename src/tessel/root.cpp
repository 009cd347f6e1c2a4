/*
 * Keeps the root pointer for the whole process and forwards heap and record calls to it. The calls
 * read the pointer anew each time; without a root, those that return a result answer
 * eNotInitialized.
 */
#include "tessel/root.h"

#include "tessel/text_functions.h"

namespace {

// Constant initialization gives it a value before any dynamic initializer runs, so constructors of
// other globals can call Get.
constinit std::atomic<TesselRoot*> processRoot = nullptr;

}  // namespace

TesselRoot* TesselRoot::Get() noexcept {
    return processRoot;
}

void TesselRoot::Set(TesselRoot* root) noexcept {
    processRoot = root;
    // Cleared with each change of root, so that functions cached under the earlier one are not
    // used on.
    tessel::cachedFunction<tessel::SetStringFunction> = nullptr;
    tessel::cachedFunction<tessel::ConvertTextFunction> = nullptr;
    tessel::cachedFunction<tessel::CompareStringFunction> = nullptr;
}

void TesselRoot::Connect(ozra::IServiceLocator* locator) noexcept {
    ozra::intrusive_ptr<ITesselRootProvider> provider;
    TesselRoot* root = nullptr;
    if (!Get() && ozra::Succeeded(ozra::QueryService(locator, provider)) && provider &&
        ozra::Succeeded(provider->GetRoot(&root))) {
        TesselRoot* none = nullptr;
        // Another thread may have set a root since the test above. The exchange succeeds only
        // while the pointer is null, so the first root stays.
        processRoot.compare_exchange_strong(none, root);
    }
}

void TesselRoot::FreeBlock(cSerObj** record) noexcept {
    cSerObj* old = std::exchange(*record, nullptr);
    if (TesselRoot* root = Get(); root && old) {
        root->FreeRecord(old);
    }
}

ozra::result_t TesselRoot::CurrentTime(uint64_t* time) {
    TesselRoot* root = Get();
    if (!root) {
        return ozra::eNotInitialized;
    }
    *time = root->GetTime();
    return ozra::sOk;
}

ozra::result_t TesselHeap::Allocate(void** block, uint32_t size) {
    TesselRoot* root = TesselRoot::Get();
    return root ? root->AllocateBlock(block, size) : ozra::eNotInitialized;
}

ozra::result_t TesselHeap::Reallocate(void** block, uint32_t size) {
    TesselRoot* root = TesselRoot::Get();
    // The caller's pointer changes only on success; after a failure it still names the old block.
    void* moved = *block;
    OZRA_RETURN_IF_FAILED(root ? root->ReallocateBlock(&moved, *block, size) : ozra::eNotInitialized);
    *block = moved;
    return ozra::sOk;
}

void TesselHeap::Free(void* block) noexcept {
    if (TesselRoot* root = TesselRoot::Get(); root && block) {
        root->FreeHeapBlock(block);
    }
}
