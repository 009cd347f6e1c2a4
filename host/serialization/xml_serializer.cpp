#include "host/serialization/xml_serializer.h"

#include "host/storage/memory_storage.h"

namespace host {
namespace {

using namespace ozra;

class TextBackedStorage : public MemoryStorage {
public:
    explicit TextBackedStorage(wstring_t& text) : text_(text) {}

    result_t OZRA_CALL Flush() override try {
        text_ = platform::util::Utf8ToWide(ToXml());
        return sOk;
    } catch (const std::exception&) {
        return ManageException(nullptr);
    }

private:
    wstring_t& text_;
};

enum class Direction { kSave, kLoad };

template <class T>
void TransferValue(Direction direction, IKeyValueStorage& storage, const char* name, void* field) {
    if (direction == Direction::kSave) {
        OZRA_CHECK_RESULT(storage.SetValue(name, *static_cast<T*>(field), 0));
    } else {
        variant_t value;
        OZRA_CHECK_RESULT(storage.GetValue(name, &value, 0));
        *static_cast<T*>(field) = value.get<T>();
    }
}

intrusive_ptr<IKeyValueStorage> Child(Direction direction, IKeyValueStorage& storage, const char* name) {
    intrusive_ptr<IKeyValueStorage> child;
    OZRA_CHECK_RESULT(direction == Direction::kSave ? storage.CreateSubStorage(name, child.Ref())
                                                    : storage.OpenSubStorage(name, child.Ref()));
    return child;
}

void TransferStruct(Direction direction, IKeyValueStorage& storage, const SerObjDescriptor& descriptor, void* instance);

/// Each element is a sub-storage named after its index.
void TransferVector(Direction direction, IKeyValueStorage& storage, VectorOps& ops, void* vector) {
    const SerObjDescriptor* descriptor = nullptr;
    uint32_t count = 0;
    OZRA_CHECK_RESULT(ops.GetElementDescriptor(&descriptor));
    OZRA_CHECK_RESULT(direction == Direction::kSave ? ops.GetSize(vector, &count) : storage.GetSubStorageCount(&count));
    OZRA_CHECK_RESULT(ops.Resize(vector, count));
    for (uint32_t i = 0; i < count; ++i) {
        void* element = nullptr;
        OZRA_CHECK_RESULT(ops.GetAt(vector, i, &element));
        TransferStruct(direction, *Child(direction, storage, std::to_string(i).c_str()), *descriptor, element);
    }
}

void TransferStruct(Direction direction, IKeyValueStorage& storage, const SerObjDescriptor& descriptor,
                    void* instance) {
    static const std::map<uint32_t, decltype(&TransferValue<bool>)> kPlain = {
        {field_type::kBool, TransferValue<bool>},      {field_type::kInt32, TransferValue<uint32_t>},
        {field_type::kInt64, TransferValue<uint64_t>}, {field_type::kUtf16String, TransferValue<wstring_t>},
        {kBytesFieldType, TransferValue<bytes_t>},
    };
    for (const auto* field = descriptor.fields; field->flags != FieldFlags::kEndOfTable; ++field) {
        void* value = static_cast<char*>(instance) + field->offset;
        if (field->flags == FieldFlags::kVector) {
            TransferVector(direction, *Child(direction, storage, field->name),
                           *static_cast<VectorOps*>(const_cast<void*>(field->nested)), value);
        } else {
            kPlain.at(field->type)(direction, storage, field->name, value);
        }
    }
}

}  // namespace

result_t XmlSerializer::CreateXmlStorage(wstring_t* text, XmlStorageMode mode, IKeyValueStorage** storage) try {
    *storage = mode == XmlStorageMode::kRead ? MemoryStorage::FromXml(text::ToUtf8(*text)).Detach()
                                             : MakeObject<TextBackedStorage>(*text).Detach();
    return sOk;
} catch (const std::exception&) {
    return eSyntaxError;
}

result_t XmlSerializer::Serialize(IKeyValueStorage* storage, const void* structure,
                                  const SerObjDescriptor* descriptor) try {
    TransferStruct(Direction::kSave, *storage, *descriptor, const_cast<void*>(structure));
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

result_t XmlSerializer::Deserialize(IKeyValueStorage* storage, anyptr_t* target, uint32_t /*flags*/) try {
    const SerObjDescriptor* descriptor = nullptr;
    OZRA_RETURN_IF_FAILED(metaInfo_->GetDescriptor(target->serId, &descriptor));
    TransferStruct(Direction::kLoad, *storage, *descriptor, target->instance);
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

}  // namespace host
