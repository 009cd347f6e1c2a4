#include "crypto/keyring/kvdb_persistent_storage.h"

#include "crypto/provider/secret_bytes.h"
#include "ozra/environment.h"
#include "ozra/object/object.h"
#include "ozra/text/string_ops.h"
#include "ozra/xml_io_storage.h"
#include "platform/checks.h"
#include "platform/env_helpers.h"
#include "product/key_value_database.h"

namespace product::cryptoutils {
namespace {

using ozra::IKeyValueStorage;
using ozra::result_t;

constexpr std::string_view kRecordKey = "product.cryptoutils.SensitiveKeyPairGetterImpl";

/// The value of one record. It has no position: every read starts at the beginning.
class ValueMemoryStream : public ozra::Implements<ozra::IIO> {
public:
    ValueMemoryStream(IKeyValueDatabase* database, std::string_view key, RecordIndex index, SecretBytes value)
        : database_(database), key_(key), index_(index), value_(std::move(value)) {}

    result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) override {
        if (!read || (!buffer && size != 0)) {
            return ozra::eInvalidArgument;
        }
        *read = std::min<size_t>(size, value_.size());
        std::copy_n(value_.begin(), *read, static_cast<uint8_t*>(buffer));
        return ozra::sOk;
    }
    result_t OZRA_CALL GetSize(uint64_t* size) override {
        if (!size) {
            return ozra::eInvalidArgument;
        }
        *size = value_.size();
        return ozra::sOk;
    }

    result_t OZRA_CALL Write(const void*, uint32_t, uint32_t*) override { return ozra::eNotImplemented; }
    result_t OZRA_CALL Tell(uint64_t*) override { return ozra::eNotImplemented; }
    result_t OZRA_CALL Seek(ozra::SeekOrigin, int64_t, uint64_t*) override { return ozra::sOk; }
    result_t OZRA_CALL SetSize(uint64_t) override { return ozra::sOk; }
    result_t OZRA_CALL Flush() override { return ozra::sOk; }

    /// The storage may keep the stream, but has no more use for its bytes.
    void ReleaseValue() noexcept { const SecretBytes released(std::move(value_)); }

private:
    const ozra::intrusive_ptr<IKeyValueDatabase> database_;
    const ozra::string_t key_;
    const RecordIndex index_;
    SecretBytes value_;
};

class ReadOnlyDataKVDBPersistentStorage : public ozra::Implements<IKeyValueStorage> {
public:
    explicit ReadOnlyDataKVDBPersistentStorage(IKeyValueStorage* inner) : inner_(inner) { OZRA_CHECK(inner_); }

    result_t OZRA_CALL CreateSubStorage(const char*, IKeyValueStorage**) override { return ozra::eNotImplemented; }
    result_t OZRA_CALL DeleteSubStorage(const char*) override { return ozra::eNotImplemented; }
    result_t OZRA_CALL SetValue(const char*, const ozra::variant_t&, uint32_t) override {
        return ozra::eNotImplemented;
    }
    result_t OZRA_CALL Flush() override { return ozra::eNotImplemented; }

    result_t OZRA_CALL OpenSubStorageByIndex(uint32_t index, IKeyValueStorage** storage) override {
        return inner_->OpenSubStorageByIndex(index, storage);
    }
    result_t OZRA_CALL OpenSubStorage(const char* name, IKeyValueStorage** storage) override {
        return inner_->OpenSubStorage(name, storage);
    }
    result_t OZRA_CALL GetStorageName(char* buffer, uint32_t* size) override {
        return inner_->GetStorageName(buffer, size);
    }
    result_t OZRA_CALL GetSubStorageCount(uint32_t* count) override { return inner_->GetSubStorageCount(count); }
    result_t OZRA_CALL GetSubStorageName(uint32_t index, char* buffer, uint32_t* size) override {
        return inner_->GetSubStorageName(index, buffer, size);
    }
    result_t OZRA_CALL GetValueCount(uint32_t* count) override { return inner_->GetValueCount(count); }
    result_t OZRA_CALL GetValueName(uint32_t index, char* buffer, uint32_t* size) override {
        return inner_->GetValueName(index, buffer, size);
    }
    result_t OZRA_CALL GetValueByIndex(uint32_t index, ozra::variant_t* value, uint32_t flags) override {
        return inner_->GetValueByIndex(index, value, flags);
    }
    result_t OZRA_CALL GetValue(const char* name, ozra::variant_t* value, uint32_t flags) override {
        return inner_->GetValue(name, value, flags);
    }

private:
    const ozra::intrusive_ptr<IKeyValueStorage> inner_;
};

ozra::intrusive_ptr<IKeyValueDatabase> OpenDataFile(ozra::IServiceLocator* locator) {
    const ozra::wstring_t variable = u"%DataFolder%";
    ozra::wstring_t path = ozra::ExpandEnvironment(*ozra::GetInterface<ozra::IEnvironment>(locator), variable);
    OZRA_CHECK(path != variable);
    ozra::text::AppendPath(path, u"data");
    ozra::intrusive_ptr<IKeyValueDatabase> database;
    OZRA_CHECK_RESULT(ozra::GetInterface<IKeyValueDatabaseFactory>(locator)->Open(path, database.Ref()));
    OZRA_CHECK_RESULT(database ? ozra::sOk : ozra::eInvalidOperation);
    return database;
}

}  // namespace

result_t CreateReadOnlyDataKVDBPersistentStorage(ozra::IServiceLocator* sl,
                                                 ozra::intrusive_ptr<IKeyValueStorage>& storage) noexcept try {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(sl);
    const auto kvStorage = OpenDataFile(sl);
    const auto key = ozra::AsBytes(kRecordKey);
    const ozra::byte_range_t keyRange = {key.data(), key.data() + key.size()};
    SecretBytes value;
    RecordIndex index;
    OZRA_CHECK_RESULT(OZRA_TRACE_IF_FAILED(tracer, kvStorage->Get(keyRange, value, index)));
    const auto stream = ozra::MakeObject<ValueMemoryStream>(kvStorage.get(), kRecordKey, index, std::move(value));

    ozra::intrusive_ptr<ozra::IXmlIoStorageFactory> xmlFactory;
    OZRA_CHECK_RESULT(OZRA_TRACE_IF_FAILED_AS(tracer, "ozra::GetInterface(sl, xmlFactory.Ref())",
                                              ozra::QueryService(sl, xmlFactory)));
    ozra::intrusive_ptr<IKeyValueStorage> parsed;
    const ozra::result_t result = xmlFactory->CreateFromStream(stream.get(), 1, parsed.Ref());
    OZRA_CHECK_RESULT(ozra::Failed(result) ? ozra::eMediaError : ozra::sOk);
    stream->ReleaseValue();
    storage = ozra::MakeObject<ReadOnlyDataKVDBPersistentStorage>(parsed.get());
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(
        sl, "prdt_crphlp\t[product::cryptoutils::CreateReadOnlyDataKVDBPersistentStorage] ");
}

}  // namespace product::cryptoutils
