#include "services/identity/smbios_table.h"

#include <cstring>

#include "ozra/text/string_ops.h"

namespace smbios {

std::optional<RawHeader> ReadHeader(std::span<const uint8_t> raw) noexcept {
    RawHeader header = {};
    if (raw.size() < sizeof(header)) {
        return std::nullopt;
    }
    std::memcpy(&header, raw.data(), sizeof(header));
    return header;
}

std::span<const uint8_t> StructureTable(std::span<const uint8_t> raw) noexcept {
    const std::optional<RawHeader> header = ReadHeader(raw);
    if (!header) {
        return {};
    }
    const std::span<const uint8_t> held = raw.subspan(sizeof(RawHeader));
    return held.first(std::min<size_t>(header->tableLength, held.size()));
}

std::span<const uint8_t> SkipToSystemInformation(std::span<const uint8_t> table) noexcept {
    constexpr uint8_t kSystemInformationType = 1;
    constexpr std::string_view kEndOfStrings("\0\0", 2);
    while (table.size() >= 2) {
        if (table[0] == kSystemInformationType) {
            return table;
        }
        const size_t end = ozra::AsText(table).find(kEndOfStrings, table[1]);
        if (end == std::string_view::npos) {
            break;
        }
        table = table.subspan(end + kEndOfStrings.size());
    }
    return {};
}

}  // namespace smbios
