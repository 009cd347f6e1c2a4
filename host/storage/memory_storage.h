#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "ozra/xml_io_storage.h"

namespace host {

/// A tree of values in memory, in the order of their creation. Safe to call from any thread.
/// The unnamed value is not counted or listed.
class MemoryStorage : public ozra::Implements<ozra::IKeyValueStorage> {
public:
    explicit MemoryStorage(std::string_view name = {}) : name_(name) {}

    ozra::result_t OZRA_CALL CreateSubStorage(const char* name, IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL DeleteSubStorage(const char* name) override;
    ozra::result_t OZRA_CALL OpenSubStorageByIndex(uint32_t index, IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL OpenSubStorage(const char* name, IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL GetStorageName(char* buffer, uint32_t* size) override;
    ozra::result_t OZRA_CALL GetSubStorageCount(uint32_t* count) override;
    ozra::result_t OZRA_CALL GetSubStorageName(uint32_t index, char* buffer, uint32_t* size) override;
    ozra::result_t OZRA_CALL GetValueCount(uint32_t* count) override;
    ozra::result_t OZRA_CALL GetValueName(uint32_t index, char* buffer, uint32_t* size) override;
    ozra::result_t OZRA_CALL SetValue(const char* name, const ozra::variant_t& value, uint32_t flags) override;
    ozra::result_t OZRA_CALL GetValueByIndex(uint32_t index, ozra::variant_t* value, uint32_t flags) override;
    ozra::result_t OZRA_CALL GetValue(const char* name, ozra::variant_t* value, uint32_t flags) override;
    ozra::result_t OZRA_CALL Flush() override { return ozra::sOk; }

    /// Makes every read of a value fail with `result`, until that is `sOk` again.
    void FailReads(ozra::result_t result) { readResult_ = result; }

    /// A stored value; empty when there is none.
    ozra::variant_t Value(const char* name);

    /// The text that `XmlIoStorageFactory::CreateFromStream` reads.
    std::string ToXml();
    /// Throws for a text that `ToXml` cannot have written.
    static ozra::intrusive_ptr<MemoryStorage> FromXml(std::string_view xml);

private:
    struct Xml;

    std::string name_;
    /// Not `std::recursive_mutex`, which leaves a handle behind once threads have met on it.
    ozra::sync::CriticalSection mutex_;
    std::vector<std::pair<std::string, ozra::intrusive_ptr<MemoryStorage>>> children_;
    std::vector<std::pair<std::string, ozra::variant_t>> values_;
    ozra::variant_t unnamed_;
    std::atomic<ozra::result_t> readResult_ = ozra::sOk;
};

class XmlIoStorageFactory : public ozra::Implements<ozra::IXmlIoStorageFactory> {
public:
    ozra::result_t OZRA_CALL CreateStorage(ozra::IIO* io, const ozra::string_t& name,
                                           ozra::IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL CreateFromStream(ozra::IIO* io, uint32_t mode, ozra::IKeyValueStorage** storage) override;
};

}  // namespace host
