#include "web/pages/ssl_result.h"

namespace product::web {
namespace {

constexpr std::string_view kUnknownError = "SslResult_CertVerifyUnknownError";

constexpr std::pair<SslResult, std::string_view> kStringIds[] = {
    {0x80010001, "SslResult_CertVerifyTrustIsRevoked"},
    {0x80010002, "SslResult_CertVerifyUnknownRevocationStatus"},
    {kSslRevocationOffline, "SslResult_CertVerifyRevocationIsOfflineOrStale"},
    {0x80020001, "SslResult_CertVerifyIncompleteChain"},
    {0x80020002, "SslResult_CertVerifyInvalidToIssueOthers"},
    {0x80020003, "SslResult_CertVerifyUntrustedRoot"},
    {0x80020004, "SslResult_CertVerifySelfSigned"},
    {0x80020005, "SslResult_CertVerifyInvalidSignature"},
    {0x80020006, "SslResult_CertVerifyImproperlyTimeNested"},
    {0x80030001, "SslResult_CertVerifyHasNotPermittedNameConstraint"},
    {0x80030002, "SslResult_CertVerifyNoIssuanceChainPolicy"},
    {0x80030003, "SslResult_CertVerifyHasExcludedNameConstraint"},
    {0x80030004, "SslResult_CertVerifyInvalidNameConstraints"},
    {0x80030005, "SslResult_CertVerifyHasNotSupportedNameConstraint"},
    {0x80030006, "SslResult_CertVerifyHasNotDefinedNameConstraint"},
    {0x80030007, "SslResult_CertVerifyInvalidExtension"},
    {0x80030008, "SslResult_CertVerifyInvalidPolicyConstraints"},
    {0x80030009, "SslResult_CertVerifyInvalidUsage"},
    {0x80040001, "SslResult_CertVerifyInvalidExpirationDate"},
    {0x80080001, kUnknownError},
    {0x80080002, "SslResult_CertVerifyInvalidName"},
    {0x80080003, "SslResult_WeakAlgorithm"},
    {kSslCustomRootCa, "SslResult_CustomRootCA"},
};

}  // namespace

ozra::result_t GetSslResultStringId(SslResult masked, std::string_view& stringId) noexcept {
    for (const auto& [code, id] : kStringIds) {
        if (code == masked) {
            stringId = id;
            return ozra::sOk;
        }
    }
    return ozra::eNotFound;
}

std::string_view GetReasonDescription(SslResult result) noexcept {
    std::string_view stringId;
    return ozra::Succeeded(GetSslResultStringId(MaskSslResult(result), stringId)) ? stringId : kUnknownError;
}

}  // namespace product::web
