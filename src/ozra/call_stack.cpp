#include "ozra/call_stack.h"

#include <cstring>

#include "ozra/text/format.h"

namespace ozra {
namespace {

constexpr uint32_t kMaxFrames = 62;
constexpr size_t kMaxPathSize = 32768;

/// The start of a CodeView debug entry. A path follows, which our own linker leaves empty.
struct PdbInfo {
    char signature[4];
    GUID guid;
    uint32_t age;
};
static_assert(sizeof(PdbInfo) == 24);

/// Debug data need not be aligned.
template <class T>
T ReadImage(HMODULE image, uint32_t offset) noexcept {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(image) + offset, sizeof(value));
    return value;
}

result_t ReadFileName(HMODULE image, string_t& name) {
    for (size_t size = MAX_PATH;; size = std::min(2 * size, kMaxPathSize)) {
        name.resize(size);
        const DWORD length = ::GetModuleFileNameA(image, name.data(), size);
        if (length == 0) {
            return ePlatformError;
        }
        if (length < size) {
            name.resize(length);
            name.erase(0, name.view().rfind('\\') + 1);
            return sOk;
        }
        if (size == kMaxPathSize) {
            return ResultFromWin32Error(ERROR_OUTOFMEMORY);
        }
    }
}

string_t FormatDebugId(const PdbInfo& info) {
    string_t id;
    text::TextWriter writer(id);
    writer << text::Hex(info.guid.Data1) << '-' << text::Hex(info.guid.Data2, 4) << '-'
           << text::Hex(info.guid.Data3, 4);
    for (size_t i = 0; i < sizeof(info.guid.Data4); ++i) {
        writer << (i == 0 || i == 2 ? "-" : "") << text::Hex(info.guid.Data4[i], 2);
    }
    writer << ',' << info.age;
    for (char& c : id) {
        c = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return id;
}

result_t ReadDebugId(HMODULE image, const IMAGE_OPTIONAL_HEADER32& header, string_t& id) {
    if (header.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_DEBUG) {
        return sOk;
    }
    const IMAGE_DATA_DIRECTORY& directory = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
    if (directory.Size < sizeof(IMAGE_DEBUG_DIRECTORY)) {
        return eInvalidSize;
    }
    const auto entry = ReadImage<IMAGE_DEBUG_DIRECTORY>(image, directory.VirtualAddress);
    if (entry.SizeOfData < sizeof(PdbInfo) || entry.AddressOfRawData > header.SizeOfImage - sizeof(PdbInfo)) {
        return eInvalidSize;
    }
    const auto info = ReadImage<PdbInfo>(image, entry.AddressOfRawData);
    if (std::string_view(info.signature, sizeof(info.signature)) != "RSDS") {
        return eInvalidSignature;
    }
    id = FormatDebugId(info);
    return sOk;
}

}  // namespace

[[gnu::noinline]] void CallStack::Capture(uint32_t framesToSkip) {
    if (!capture_) {
        return;
    }
    void* addresses[kMaxFrames];
    for (const void* address : std::span(addresses, capture_(framesToSkip, kMaxFrames, addresses, nullptr))) {
        const uint64_t frame = frames_.emplace_back(reinterpret_cast<uintptr_t>(address));
        if (Module module; !FindModule(frame) && Succeeded(Describe(address, module))) {
            modules_.insert(FirstModuleAfter(module.base), module);
        }
    }
}

result_t CallStack::Describe(const void* address, Module& module) {
    HMODULE image = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<const char*>(address), &image) ||
        !image) {
        return eModuleNotFound;
    }
    OZRA_RETURN_IF_FAILED(ReadFileName(image, module.name));

    const auto dos = ReadImage<IMAGE_DOS_HEADER>(image, 0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) {
        return eInvalidSignature;
    }
    const auto nt = ReadImage<IMAGE_NT_HEADERS32>(image, dos.e_lfanew);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return eInvalidSignature;
    }
    module.base = reinterpret_cast<uintptr_t>(image);
    module.size = nt.OptionalHeader.SizeOfImage;
    return ReadDebugId(image, nt.OptionalHeader, module.debugId);
}

const CallStack::Module* CallStack::FirstModuleAfter(uint64_t address) const noexcept {
    return std::upper_bound(modules_.begin(), modules_.end(), address,
                            [](uint64_t value, const Module& module) { return value < module.base; });
}

const CallStack::Module* CallStack::FindModule(uint64_t address) const noexcept {
    const Module* next = FirstModuleAfter(address);
    return next != modules_.begin() && address - next[-1].base < next[-1].size ? next - 1 : nullptr;
}

void CallStack::WriteTo(SmallString12<char>& text) const {
    text::TextWriter writer(text);
    for (size_t i = 0; i < frames_.size(); ++i) {
        writer << text::Decimal(i, 2) << "# ";
        if (const Module* module = FindModule(frames_[i])) {
            writer << module->name << '!' << module->debugId << '!' << text::Hex64(frames_[i] - module->base) << '\n';
        } else {
            writer << text::Hex64(frames_[i]) << '\n';
        }
    }
}

}  // namespace ozra
