#include "services/identity/machine_digest.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/registry.h"

namespace product::xdr::sensor_id {
namespace {

using namespace ozra;
using Digest = std::array<uint8_t, 16>;

Digest Md5(std::initializer_list<std::span<const uint8_t>> pieces, const DigestContextCalls& calls) {
    HCRYPTPROV provider = 0;
    OZRA_CHECK_WIN32(calls.acquire(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT));
    // Declared before the hash, which goes first.
    const ScopeExitCall release([&] { calls.release(provider, 0); });
    UniqueHandle<NullHandleTraits<HCRYPTHASH, ::CryptDestroyHash>> hash;
    OZRA_CHECK_WIN32(::CryptCreateHash(provider, CALG_MD5, 0, 0, hash.Ref()));
    for (const std::span<const uint8_t> piece : pieces) {
        OZRA_CHECK_WIN32(::CryptHashData(hash.get(), piece.data(), piece.size(), 0));
    }
    Digest digest = {};
    DWORD size = digest.size();
    if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &size, 0)) {
        throw ResultCodeException(OZRA_HERE, eUnexpected);
    }
    return digest;
}

}  // namespace

std::array<uint8_t, 16> GetMachineSid() {
    constexpr const char16_t* kAccountKey = u"SAM\\SAM\\Domains\\Account";
    constexpr size_t kSidTail = 12;

    ScopedRegKey key;
    bytes_t record;
    OZRA_CHECK_RESULT_MSG(ResultFromWin32Error(RegOpenLocalMachineKey(key, kAccountKey, KEY_READ)),
                          "Failed to get machine sid from: ", kAccountKey);
    OZRA_CHECK_RESULT_MSG(ResultFromWin32Error(RegQueryValueHelper(key.get(), u"V", record)),
                          "Failed to read MachineSid from \"V\" in: ", kAccountKey);
    if (record.size() <= kSidTail) {
        throw ResultCodeException(OZRA_HERE, eGuidSyntaxError);
    }
    std::array<uint8_t, 16> sid = {};
    std::copy(record.end() - kSidTail, record.end(), sid.begin());
    return sid;
}

string_t GetComputerNameDnsFullyQualified() {
    DWORD size = 0;
    // clang-format off
    CHECK_WINDOWS_CALL(GetComputerNameExA(ComputerNameDnsFullyQualified, 0, &size) == 0,
        "SensorId\tproduct::xdr::sensor_id::`anonymous-namespace'::GetComputerNameDnsFullyQualified: "
        "Failed to calculate computer name");
    // clang-format on
    if (::GetLastError() != ERROR_MORE_DATA) {
        throw ResultCodeException(OZRA_HERE, eInsufficientResources);
    }
    string_t result;
    result.resize(size);
    CHECK_WINDOWS_CALL(GetComputerNameExA(ComputerNameDnsFullyQualified, result.data(), &size),
                       "SensorId\tproduct::xdr::sensor_id::`anonymous-namespace'::GetComputerNameDnsFullyQualified: "
                       "Failed to get computer name");
    return result;
}

guid_t DigestMachineIdentity(const std::array<uint8_t, 16>& sid, string_t name, const DigestContextCalls& calls) {
    ::CharUpperBuffA(name.data(), name.size());
    return {Md5({sid, Md5({AsBytes(name)}, calls)}, calls)};
}

}  // namespace product::xdr::sensor_id
