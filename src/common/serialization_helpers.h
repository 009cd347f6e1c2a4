#pragma once

// A structure as the UTF-16 bytes of an XML text, without a terminator. The host does the encoding.

#include <string>

#include "ozra/serialization/xml.h"

class GenericException : public std::exception {
public:
    GenericException(std::string_view text, const char* file, uint32_t line);

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

/// Throws `GenericException`, and may have filled a part of `record` by then.
void LoadFromXml(std::span<const uint8_t> bytes, ozra::IXmlStorageFactory* xmlStorageFactory,
                 ozra::IStorageSerializer* serializer, ozra::anyptr_t record);

/// Throws `GenericException` and leaves `bytes` as they were.
void SaveToXml(const void* record, const ozra::SerObjDescriptor* descriptor,
               ozra::IXmlStorageFactory* xmlStorageFactory, ozra::IStorageSerializer* serializer, ozra::bytes_t& bytes);
