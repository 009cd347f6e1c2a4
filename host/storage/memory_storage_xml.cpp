/*
 * Turns a tree of memory storages into XML text and back. Writing walks the tree from the root,
 * runs each value through the value codec and puts the bytes into base64. Reading parses the text
 * into a property tree and rebuilds the storages from it recursively. Both directions follow the
 * order of the elements, so values and sub-storages come back in the order they had.
 */
#include "host/storage/memory_storage.h"
#include "host/storage/value_codec.h"
#include "ozra/scope_exit.h"
#include "ozra/types/vector.h"
#include "platform/base64.h"

// After the project's wrapper of the Windows header.
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>

namespace host {

using boost::property_tree::ptree;

/// <storage name="..."><value name="..." tag="9">base64</value><storage .../></storage>
struct MemoryStorage::Xml {
    static void WriteValue(ptree& node, const std::string& name, const ozra::variant_t& value) {
        const StoredValue stored = EncodeValue(value);
        // `add` appends one more element, where `put` would overwrite the first "value" and leave
        // a single one per storage.
        ptree& element = node.add("value", ozra::base64::Encode(stored.data).c_str());
        element.put("<xmlattr>.name", name);
        element.put("<xmlattr>.tag", stored.tag);
    }

    static ptree Write(MemoryStorage& storage) {
        // Stays held while the children are written, so locks are taken from parent to child.
        const std::lock_guard lock(storage.mutex_);
        ptree node;
        node.put("<xmlattr>.name", storage.name_);
        if (!storage.unnamed_.empty()) {
            // The unnamed value is kept outside `values_`, so it needs its own step; an empty name
            // marks it.
            WriteValue(node, "", storage.unnamed_);
        }
        for (const auto& [name, value] : storage.values_) {
            WriteValue(node, name, value);
        }
        for (const auto& child : storage.children_) {
            node.add_child("storage", Write(*child.second));
        }
        return node;
    }

    static ozra::intrusive_ptr<MemoryStorage> Read(const ptree& node) {
        auto storage = ozra::MakeObject<MemoryStorage>(node.get<std::string>("<xmlattr>.name"));
        // The attributes are a child as well, of the kind "<xmlattr>", which matches neither
        // branch.
        for (const auto& [kind, element] : node) {
            if (kind == "storage") {
                storage->children_.emplace_back(element.get<std::string>("<xmlattr>.name"), Read(element));
            } else if (kind == "value") {
                ozra::bytes_t data = ozra::base64::Decode(element.data(), 0);
                // Runs on an exception too, so the decoded bytes are wiped even when `DecodeValue`
                // or `SetValue` fails.
                const ozra::ScopeExitCall wipe([&] { ozra::SecureZero(data); });
                const ozra::variant_t value = DecodeValue(
                    {element.get<uint32_t>("<xmlattr>.tag"), ozra::SensitiveByteVector(data.begin(), data.end())});
                OZRA_CHECK_RESULT(storage->SetValue(element.get<std::string>("<xmlattr>.name").c_str(), value, 0));
            }
        }
        return storage;
    }
};

std::string MemoryStorage::ToXml() {
    ptree document;
    document.add_child("storage", Xml::Write(*this));
    std::ostringstream text;
    write_xml(text, document);
    return text.str();
}

namespace {

/// Reads the caller's text where it lies, so that no copy of it is left behind.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::string_view text) {
        char* const begin = const_cast<char*>(text.data());
        // `setg` wants a `char*`, though the parser only reads. Nothing refills the area, so its
        // end is the end of the input.
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

ozra::intrusive_ptr<MemoryStorage> MemoryStorage::FromXml(std::string_view xml) {
    TextBuffer buffer(xml);
    std::istream text(&buffer);
    ptree document;
    read_xml(text, document);
    // Throws when the root element is not a "storage".
    return Xml::Read(document.get_child("storage"));
}

}  // namespace host
