#include "common/serialization_helpers.h"

#include <cstring>

#include "ozra/text/string_ops.h"

using namespace ozra;

namespace {

constexpr const char* kCannotSerialize = "Cannot serialize object";

void Require(result_t result, const char* what, uint32_t line = __builtin_LINE()) {
    if (Failed(result)) {
        std::string message;
        text::TextWriter(message) << what << ", error code = 0x" << text::Hex(result);
        throw GenericException(message, __FILE__, line);
    }
}

intrusive_ptr<IKeyValueStorage> OpenXml(IXmlStorageFactory* factory, const IStorageSerializer* serializer,
                                        wstring_t& xml, XmlStorageMode mode) {
    if (!factory || !serializer) {
        throw GenericException("Parameters are invalid", OZRA_HERE);
    }
    intrusive_ptr<IKeyValueStorage> storage;
    Require(factory->CreateXmlStorage(&xml, mode, storage.Ref()), "Cannot create XML storage");
    return storage;
}

}  // namespace

GenericException::GenericException(std::string_view text, const char* file, uint32_t line) {
    text::TextWriter(message_) << "Exception occurred at " << file << "(" << line << ")" << (text.empty() ? "" : ": ")
                               << text;
}

void LoadFromXml(std::span<const uint8_t> bytes, IXmlStorageFactory* xmlStorageFactory, IStorageSerializer* serializer,
                 anyptr_t record) {
    wstring_t xml;
    xml.resize(bytes.size() / sizeof(char16_t));
    std::copy_n(bytes.begin(), xml.size() * sizeof(char16_t), reinterpret_cast<uint8_t*>(xml.data()));
    const auto storage = OpenXml(xmlStorageFactory, serializer, xml, XmlStorageMode::kRead);
    Require(serializer->Deserialize(storage.get(), &record, 0), kCannotSerialize);
}

void SaveToXml(const void* record, const SerObjDescriptor* descriptor, IXmlStorageFactory* xmlStorageFactory,
               IStorageSerializer* serializer, bytes_t& bytes) {
    wstring_t xml;
    const auto storage = OpenXml(xmlStorageFactory, serializer, xml, XmlStorageMode::kWrite);
    Require(serializer->Serialize(storage.get(), record, descriptor), kCannotSerialize);
    Require(storage->Flush(), "Cannot write data to storage");
    const std::span<const uint8_t> written = AsBytes(xml);
    bytes.assign(written.begin(), written.end());
}
