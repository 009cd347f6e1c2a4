#include "services/identity/smbios_api.h"

#include <winternl.h>

#include <bit>
#include <cstring>
#include <numeric>

#include "ozra/manage_exception.h"
#include "ozra/text/string_ops.h"

namespace smbios {
namespace {

using namespace ozra;

constexpr size_t kBiosAreaStart = 0xf0000;
constexpr size_t kFirstMegabyte = 0x100000;
constexpr size_t kParagraph = 16;

struct [[gnu::packed]] EntryPoint {
    char anchor[4];
    uint8_t checksum;
    uint8_t length;
    uint8_t majorVersion;
    uint8_t minorVersion;
    uint16_t maxStructureSize;
    uint8_t revision;
    uint8_t formattedArea[5];
    char intermediateAnchor[5];
    uint8_t intermediateChecksum;
    uint16_t tableLength;
    uint32_t tableAddress;
    uint16_t structureCount;
    uint8_t bcdRevision;
};
static_assert(offsetof(EntryPoint, revision) == 0x0a && offsetof(EntryPoint, tableLength) == 0x16 &&
              offsetof(EntryPoint, bcdRevision) == 0x1e);

std::optional<EntryPoint> FindEntryPoint(std::span<const uint8_t> memory) {
    for (size_t address = kBiosAreaStart; address + sizeof(EntryPoint) <= memory.size(); address += kParagraph) {
        const std::span<const uint8_t> rest = memory.subspan(address);
        EntryPoint entry;
        std::memcpy(&entry, rest.data(), sizeof(entry));
        if (AsText(rest).starts_with("_SM_") && entry.length <= rest.size() &&
            std::accumulate(rest.begin(), rest.begin() + entry.length, 0) % 256 == 0) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace

result_t GetRawSmbiosData(bytes_t& data) noexcept try {
    const auto getTable =
        FindExport<decltype(&::GetSystemFirmwareTable)>(::GetModuleHandleW(L"kernel32.dll"), "GetSystemFirmwareTable");
    return getTable ? ReadFirmwareTable(getTable, data) : ReadSmbiosFromPhysicalMemory(data);
} catch (...) {
    return ManageException(nullptr);
}

result_t ReadFirmwareTable(const FirmwareTableCall& getTable, bytes_t& data) {
    constexpr DWORD kRawSmbiosProvider = 0x52534d42;  // 'RSMB'
    constexpr int kMaxAttempts = 5;
    bytes_t buffer(10240);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const UINT size = getTable(kRawSmbiosProvider, 0, buffer.data(), buffer.size());
        if (size == 0) {
            return ResultFromLastError();
        }
        const bool fitted = size <= buffer.size();
        buffer.resize(size);
        if (fitted) {
            data = std::move(buffer);
            return sOk;
        }
    }
    return eInvalidSize;
}

result_t ReadSmbiosFromPhysicalMemory(bytes_t& data) {
    using NtOpenSection = NTSTATUS(NTAPI*)(HANDLE * section, ACCESS_MASK access, OBJECT_ATTRIBUTES * attributes);
    const auto ntOpenSection = FindExport<NtOpenSection>(::GetModuleHandleW(L"ntdll.dll"), "NtOpenSection");
    OZRA_CHECK_WIN32(ntOpenSection);

    wchar_t device[] = L"\\Device\\PhysicalMemory";
    UNICODE_STRING name = {sizeof(device) - sizeof(wchar_t), sizeof(device), device};
    OBJECT_ATTRIBUTES attributes = {sizeof(attributes), nullptr, &name, OBJ_KERNEL_HANDLE, nullptr, nullptr};
    ScopedHandle section;
    if (const NTSTATUS status = ntOpenSection(section.Ref(), SECTION_MAP_READ, &attributes); status != 0) {
        throw windows_helpers::WindowsErrorException(OZRA_HERE, "ntOpenSection(&handle, 0x0004, &attr)",
                                                     ResultFromNtStatus(status));
    }

    const UniqueHandle<NullHandleTraits<const void*, ::UnmapViewOfFile>> view(
        ::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, kFirstMegabyte));
    OZRA_CHECK_WIN32(view);
    return ExtractSmbiosData({static_cast<const uint8_t*>(view.get()), kFirstMegabyte}, data);
}

result_t ExtractSmbiosData(std::span<const uint8_t> memory, bytes_t& data) {
    const std::optional<EntryPoint> entry = FindEntryPoint(memory);
    if (!entry || uint64_t{entry->tableAddress} + entry->tableLength > memory.size()) {
        return eNotFound;
    }
    RawHeader header = {0, entry->majorVersion, entry->minorVersion, entry->revision, entry->tableLength};
    if (entry->bcdRevision != 0) {
        header.majorVersion = entry->bcdRevision >> 4;
        header.minorVersion = entry->bcdRevision & 0xf;
    }
    const auto headerBytes = std::bit_cast<std::array<uint8_t, sizeof(header)>>(header);
    const auto table = memory.subspan(entry->tableAddress, entry->tableLength);
    data.assign(headerBytes.begin(), headerBytes.end());
    data.append(table.begin(), table.end());
    return sOk;
}

}  // namespace smbios
