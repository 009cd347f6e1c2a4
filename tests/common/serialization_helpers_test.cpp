#include "common/serialization_helpers.h"

#include "host/storage/memory_storage.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// An XML service whose steps answer as they are told; its storages' `Flush` answers `flushed`.
class ScriptedXml : public Implements<IXmlStorageFactory, IStorageSerializer> {
public:
    result_t OZRA_CALL CreateXmlStorage(wstring_t* /*text*/, XmlStorageMode /*mode*/,
                                        IKeyValueStorage** storage) override {
        if (Succeeded(created)) {
            *storage = MakeObject<Storage>(flushed).Detach();
        }
        return created;
    }
    result_t OZRA_CALL Serialize(IKeyValueStorage* /*storage*/, const void* /*structure*/,
                                 const SerObjDescriptor* /*descriptor*/) override {
        return serialized;
    }
    result_t OZRA_CALL Deserialize(IKeyValueStorage* /*storage*/, anyptr_t* /*target*/, uint32_t /*flags*/) override {
        return serialized;
    }

    result_t created = sOk;
    result_t serialized = sOk;
    result_t flushed = sOk;

private:
    class Storage : public host::MemoryStorage {
    public:
        explicit Storage(result_t flushed) : flushed_(flushed) {}
        result_t OZRA_CALL Flush() override { return flushed_; }

    private:
        const result_t flushed_;
    };
};

// Each step that fails names itself and its code, and a failed save leaves the caller's bytes as they were.
TEST(XmlHelpers, EachFailedStepNamesItselfAndLeavesTheBytes) {
    const struct {
        result_t created, serialized, flushed;
        const char* saving;
        const char* loading;
    } rows[] = {
        {eAccessDenied, sOk, sOk, "Cannot create XML storage, error code = 0x80000045",
         "Cannot create XML storage, error code = 0x80000045"},
        {sOk, eInvalidType, sOk, "Cannot serialize object, error code = 0x8000005d",
         "Cannot serialize object, error code = 0x8000005d"},
        {sOk, sOk, eOutOfSpace, "Cannot write data to storage, error code = 0x80000062", nullptr},
    };
    int record = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.saving);
        const auto xml = MakeObject<ScriptedXml>();
        xml->created = row.created;
        xml->serialized = row.serialized;
        xml->flushed = row.flushed;
        bytes_t bytes = {1, 2, 3};
        EXPECT_THAT([&] { SaveToXml(&record, nullptr, xml.get(), xml.get(), bytes); },
                    ThrowsMessage<GenericException>(HasSubstr(row.saving)));
        EXPECT_THAT(bytes, testing::ElementsAre(1, 2, 3));
        if (row.loading) {
            EXPECT_THAT([&] { LoadFromXml(bytes, xml.get(), xml.get(), anyptr_t(&record, 0)); },
                        ThrowsMessage<GenericException>(HasSubstr(row.loading)));
        }
    }
    bytes_t bytes = {1, 2, 3};
    EXPECT_THAT([&] { SaveToXml(&record, nullptr, nullptr, MakeObject<ScriptedXml>().get(), bytes); },
                ThrowsMessage<GenericException>(HasSubstr("Parameters are invalid")));
    EXPECT_THAT([&] { LoadFromXml(bytes, MakeObject<ScriptedXml>().get(), nullptr, anyptr_t(&record, 0)); },
                ThrowsMessage<GenericException>(HasSubstr("Parameters are invalid")));
}

}  // namespace
