#include "host/serialization/json_serializer.h"

#include "ozra/serialization/anyptr.h"

// After the project's wrapper of the Windows header.
#include <boost/json/src.hpp>

namespace host {
namespace {

using ozra::result_t;

class JsonWriter : public ozra::Implements<ozra::IJsonWriter> {
public:
    explicit JsonWriter(ozra::IIO* io) : io_(io) {}

    result_t OZRA_CALL Finish() override {
        const std::string text = boost::json::serialize(document_);
        uint32_t written = 0;
        return io_->Write(text.data(), text.size(), &written);
    }

    void SetDocument(boost::json::value document) { document_ = std::move(document); }

private:
    ozra::intrusive_ptr<ozra::IIO> io_;
    boost::json::value document_;
};

boost::json::value PlainToJson(uint32_t type, const void* value) {
    switch (type) {
        case ozra::field_type::kInt32:
            return *static_cast<const uint32_t*>(value);
        case ozra::field_type::kInt64:
            return *static_cast<const uint64_t*>(value);
        case ozra::field_type::kBool:
            return *static_cast<const bool*>(value);
        case ozra::field_type::kUtf16String:
            return boost::json::string(ozra::text::ToUtf8(*static_cast<const ozra::wstring_t*>(value)).view());
        default:
            throw ozra::ResultCodeException(OZRA_HERE, ozra::eInvalidType);
    }
}

boost::json::value StructToJson(MetaInfo& metaInfo, const ozra::SerObjDescriptor& descriptor, void* instance);

boost::json::value VectorToJson(MetaInfo& metaInfo, ozra::VectorOps& ops, void* vector) {
    const ozra::SerObjDescriptor* descriptor = nullptr;
    uint32_t count = 0;
    OZRA_CHECK_RESULT(ops.GetElementDescriptor(&descriptor));
    OZRA_CHECK_RESULT(ops.GetSize(vector, &count));
    boost::json::array elements;
    for (uint32_t i = 0; i < count; ++i) {
        void* element = nullptr;
        OZRA_CHECK_RESULT(ops.GetAt(vector, i, &element));
        elements.push_back(StructToJson(metaInfo, *descriptor, element));
    }
    return elements;
}

boost::json::value FieldToJson(MetaInfo& metaInfo, const ozra::SerObjFieldDescriptor& field, void* value) {
    switch (field.flags) {
        case ozra::FieldFlags::kPlain:
            return PlainToJson(field.type, value);
        case ozra::FieldFlags::kVector:
            return VectorToJson(metaInfo, *static_cast<ozra::VectorOps*>(const_cast<void*>(field.nested)), value);
        case ozra::FieldFlags::kNested: {
            const ozra::SerObjDescriptor* descriptor = nullptr;
            OZRA_CHECK_RESULT(metaInfo.GetDescriptor(field.type, &descriptor));
            return StructToJson(metaInfo, *descriptor, value);
        }
        case ozra::FieldFlags::kOwnedPointer: {
            const auto& owned = *static_cast<const ozra::owned_anyptr_t*>(value);
            return owned && owned.descriptor() ? StructToJson(metaInfo, *owned.descriptor(), owned.get()) : nullptr;
        }
        default:
            throw ozra::ResultCodeException(OZRA_HERE, ozra::eInvalidType);
    }
}

boost::json::value StructToJson(MetaInfo& metaInfo, const ozra::SerObjDescriptor& descriptor, void* instance) {
    boost::json::object object;
    for (const auto* field = descriptor.fields; field->flags != ozra::FieldFlags::kEndOfTable; ++field) {
        object[field->name] = FieldToJson(metaInfo, *field, static_cast<char*>(instance) + field->offset);
    }
    return object;
}

}  // namespace

result_t JsonSerializer::CreateWriter(ozra::IIO* io, const ozra::JsonWriterOptions& /*options*/,
                                      ozra::IJsonWriter** writer) {
    *writer = ozra::MakeObject<JsonWriter>(io).Detach();
    return ozra::sOk;
}

result_t JsonSerializer::Serialize(const ozra::SerObjRef& structure, ozra::IJsonWriter* writer, uint32_t /*mode*/,
                                   uint32_t /*flags*/) try {
    OZRA_CHECK(structure.instance && structure.descriptor);
    static_cast<JsonWriter*>(writer)->SetDocument(StructToJson(*metaInfo_, *structure.descriptor, structure.instance));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

}  // namespace host
