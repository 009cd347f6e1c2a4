#include "services/principals/account_lookup.h"

#include <sddl.h>

#include "ozra/manage_exception.h"
#include "ozra/text/string_ops.h"
#include "platform/principalid.h"

namespace product {

using namespace ozra;

const bytes_t& GetNullSid() {
    static const bytes_t kNullSid = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return kNullSid;
}

bool IsWholeSid(std::span<const uint8_t> bytes) noexcept {
    constexpr size_t kHeaderSize = offsetof(SID, SubAuthority);
    return bytes.size() >= kHeaderSize && bytes[0] == SID_REVISION && bytes[1] <= SID_MAX_SUB_AUTHORITIES &&
           bytes.size() == kHeaderSize + bytes[1] * sizeof(DWORD);
}

bool IsQualifiedPrincipalName(std::u16string_view name) noexcept {
    return name.find_first_of(u"\\@") != std::u16string_view::npos;
}

result_t LookupPrincipalByName(const wstring_t& name, bytes_t& principalId, uint32_t* type) noexcept {
    return name.empty() ? eInvalidArgument : LookUpAccount(name.c_str(), kPrincipalLookupPlan, principalId, type);
}

result_t GetLocalComputerName(wstring_t& name) noexcept {
    wchar_t buffer[256];
    DWORD size = std::size(buffer);
    const auto getName =
        FindExport<decltype(&::GetComputerNameExW)>(::GetModuleHandleW(L"kernel32.dll"), "GetComputerNameExW");
    if (!getName || !getName(ComputerNamePhysicalDnsFullyQualified, buffer, &size) || size == 0) {
        size = std::size(buffer);
        if (!::GetComputerNameW(buffer, &size)) {
            return ResultFromLastError();
        }
    }
    return AssignText(name, {AsUtf16(buffer), size});
}

result_t ResolveLocalPrincipal(const wstring_t& name, bytes_t& principalId, uint32_t* type) noexcept {
    wstring_t computerName;
    OZRA_RETURN_IF_FAILED(GetLocalComputerName(computerName));
    return ResolvePrincipalOf(computerName, name, principalId, type, LookupPrincipalByName);
}

result_t ResolvePrincipalOf(std::u16string_view computerName, const wstring_t& name, bytes_t& principalId,
                            uint32_t* type, const PrincipalLookup& lookup) noexcept try {
    const std::u16string_view computer = computerName.substr(0, computerName.find(u'.'));
    if (computer.empty() && name.empty()) {
        return eInvalidArgument;
    }
    uint32_t ownType = SidTypeInvalid;
    uint32_t& kind = type ? *type : ownType;
    const result_t result = lookup(computer.empty() ? name : wstring_t(computer) + u"\\" + name, principalId, &kind);
    const bool namesADomain = Succeeded(result) && (kind == SidTypeDomain || kind == SidTypeComputer);

    if (name.empty()) {
        return namesADomain ? sOk : eNotFound;
    }
    // An account may have the name of its computer, which a bare look-up finds first.
    return computer.empty() && namesADomain ? lookup(name + u"\\" + name, principalId, &kind) : result;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, FormatPrincipalId item) noexcept {
    ScopedLocalMemory<char> text;
    const bool converted =
        IsWholeSid(item.id) && ::ConvertSidToStringSidA(const_cast<uint8_t*>(item.id.data()), text.Ref());
    return stream << "principalID=" << (converted ? text.get() : "'Error formatting principal id'");
}

}  // namespace product
