/*
 * Records the files that a client writes, without touching a disk. The store acts as its own
 * folder and hands out file objects that gather the writes in memory. Completing a file passes its
 * record to the call log, so one that is not completed leaves no trace there.
 */
#include "host/system/ioc_store.h"

#include <algorithm>

#include "platform/security_context.h"

namespace host {

using ozra::result_t;

class IocStore::File : public ozra::Implements<product::IIocFile> {
public:
    File(IocStore& store, StoredIoc stored) : store_(&store), stored_(std::move(stored)) {}

    result_t OZRA_CALL Write(const void* buffer, uint32_t size, uint32_t* written) override {
        // May accept less than was offered: with a limit of 4, a write of 10 bytes keeps 4 and
        // reports 4, and the writer has to send the rest.
        size = std::min<uint32_t>(size, store_->writeLimit);
        stored_.writes.emplace_back(static_cast<const char*>(buffer), size);
        stored_.buffers.insert(buffer);
        *written = size;
        return ozra::sOk;
    }
    result_t OZRA_CALL Complete(uint64_t* /*outcome*/) override {
        // Looked up here because the token belongs to the thread that makes this call.
        stored_.impersonated = ozra::security::SecurityContext().Token() != nullptr;
        return store_->Keep(stored_);
    }
    result_t OZRA_CALL Flush() override { return ozra::sOk; }

    result_t OZRA_CALL Read(void* /*buffer*/, uint32_t /*size*/, uint32_t* /*read*/) override {
        return ozra::eNotSupported;
    }
    result_t OZRA_CALL Seek(ozra::SeekOrigin /*origin*/, int64_t /*offset*/, uint64_t* /*position*/) override {
        return ozra::eNotSupported;
    }
    result_t OZRA_CALL Tell(uint64_t* /*position*/) override { return ozra::eNotSupported; }
    result_t OZRA_CALL GetSize(uint64_t* /*size*/) override { return ozra::eNotSupported; }
    result_t OZRA_CALL SetSize(uint64_t /*size*/) override { return ozra::eNotSupported; }

private:
    // Counted, so the store outlives its open files.
    ozra::intrusive_ptr<IocStore> store_;
    StoredIoc stored_;
};

result_t IocStore::GetFolder(product::IIocFolder** folder) {
    *folder = ozra::intrusive_ptr(this).Detach();
    return ozra::sOk;
}

result_t IocStore::CreateIocFile(const ozra::wstring_t& name, uint32_t mode, uint32_t flags, product::IIocFile** file) {
    StoredIoc stored;
    stored.name = name;
    stored.mode = mode;
    stored.flags = flags;
    *file = ozra::MakeObject<File>(*this, std::move(stored)).Detach();
    return ozra::sOk;
}

}  // namespace host
