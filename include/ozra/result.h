#pragma once

#include <cstdint>
#include <string_view>

namespace ozra {

/// The outcome of an operation. The high bit marks a failure; bits 16 to 30 name the facility.
using result_t = uint32_t;

// Facility 0: the framework.
inline constexpr result_t sOk = 0x00000000;
inline constexpr result_t sFalse = 0x00000001;
inline constexpr result_t eNoInterface = 0x80000001;
inline constexpr result_t eUnexpected = 0x80000040;
inline constexpr result_t eOutOfMemory = 0x80000041;
inline constexpr result_t eNotSupported = 0x80000042;
inline constexpr result_t eNotImplemented = 0x80000043;
inline constexpr result_t eBufferTooSmall = 0x80000044;
inline constexpr result_t eAccessDenied = 0x80000045;
inline constexpr result_t eInvalidArgument = 0x80000046;
inline constexpr result_t eBadCast = 0x80000047;
inline constexpr result_t eNotMatched = 0x8000004a;
inline constexpr result_t eUnspecified = 0x8000004b;
inline constexpr result_t eNotFound = 0x8000004c;
inline constexpr result_t eFound = 0x8000004d;
inline constexpr result_t eLocked = 0x8000004f;
inline constexpr result_t eNotLocked = 0x80000050;
inline constexpr result_t eCancelled = 0x80000051;
inline constexpr result_t eMethodNotFound = 0x80000057;
inline constexpr result_t eStackEmpty = 0x80000058;
inline constexpr result_t eMediaError = 0x80000059;
inline constexpr result_t eInvalidSignature = 0x8000005a;
inline constexpr result_t eInvalidVersion = 0x8000005b;
inline constexpr result_t eInvalidSize = 0x8000005c;
inline constexpr result_t eInvalidType = 0x8000005d;
inline constexpr result_t eOutOfRange = 0x8000005e;
inline constexpr result_t eOutOfSpace = 0x80000062;
inline constexpr result_t eNotReady = 0x80000063;
inline constexpr result_t eLessThan = 0x80000064;
inline constexpr result_t eMoreThan = 0x80000065;
inline constexpr result_t eProhibited = 0x80000066;
inline constexpr result_t eAlreadyDone = 0x80000067;
inline constexpr result_t eNeedReboot = 0x80000068;
inline constexpr result_t eBasesCorrupted = 0x80000069;
inline constexpr result_t eInvalidState = 0x8000006a;
inline constexpr result_t eNotInitialized = 0x8000006b;
inline constexpr result_t eInsufficientResources = 0x8000006c;
inline constexpr result_t eInvalidResult = 0x80000071;
inline constexpr result_t eUnknownException = 0x80000072;
inline constexpr result_t eMetaInfoNotFound = 0x80000076;
inline constexpr result_t eNumericOverflow = 0x80000077;
inline constexpr result_t eFileTooBig = 0x80000078;
inline constexpr result_t eTraceLevelOk = 0x80000079;
inline constexpr result_t eTraceLevelProhibited = 0x8000007a;
inline constexpr result_t eClassNotFound = 0x80000100;
inline constexpr result_t eSettingsRequired = 0x80000101;
inline constexpr result_t eUnexpectedSettings = 0x80000102;
inline constexpr result_t eWrongSettingsType = 0x80000103;
inline constexpr result_t eWrongSettingsRevision = 0x80000104;
inline constexpr result_t eSettingsNotFound = 0x80000105;
inline constexpr result_t eUntrustedObject = 0x80000106;
inline constexpr result_t eNoCurrentException = 0x80000150;
inline constexpr result_t eExceptionWithoutResult = 0x80000151;
inline constexpr result_t eExceptionWithSuccess = 0x80000152;
inline constexpr result_t ePropertyNotFound = 0x80000180;
inline constexpr result_t eTimeout = 0x80000221;
inline constexpr result_t eInvalidSymbol = 0x80000300;
inline constexpr result_t eNonDecSymbol = 0x80000301;
inline constexpr result_t eNonHexSymbol = 0x80000302;
inline constexpr result_t eNonBase64Symbol = 0x80000303;
inline constexpr result_t eSyntaxError = 0x80000310;
inline constexpr result_t eGuidSyntaxError = 0x80000311;
inline constexpr result_t eOidSyntaxError = 0x80000312;
inline constexpr result_t eDateTimeSyntaxError = 0x80000313;

// Facility 1: the platform.
inline constexpr result_t ePlatformError = 0x80010100;
inline constexpr result_t eInvalidHandle = 0x80010101;
inline constexpr result_t eFileNotFound = 0x80010102;
inline constexpr result_t ePathNotFound = 0x80010103;
inline constexpr result_t eSharingViolation = 0x80010104;
inline constexpr result_t eAlreadyExists = 0x80010105;
inline constexpr result_t eWaitAbandoned = 0x80010106;
inline constexpr result_t eSymbolNotFound = 0x80010107;
inline constexpr result_t eSxsIncorrect = 0x80010108;
inline constexpr result_t eInvalidPathName = 0x80010109;
inline constexpr result_t eAnonymousToken = 0x80010110;
inline constexpr result_t eInvalidPassword = 0x80010111;
inline constexpr result_t eModuleNotFound = 0x80010112;
inline constexpr result_t eImageBadSignature = 0x80010113;
inline constexpr result_t eCloudFileRequestAborted = 0x80010114;
inline constexpr result_t eMemoryMappingFailed = 0x80010115;
inline constexpr result_t eNetworkError = 0x80010116;
inline constexpr result_t eImageBadFormat = 0x80010117;

// Codes that have no text.
inline constexpr result_t eInvalidOperation = 0x80000073;
inline constexpr result_t eEventLogFileChanged = 0xa0160001;

// What the legacy Tessel layer answers where its codes differ from the framework's.
inline constexpr result_t sTesselFalse = 3;
inline constexpr result_t eTesselNotInitialized = 0x800000c2;
inline constexpr result_t eTesselNotFound = 0x800000c5;
inline constexpr result_t eTesselAlreadyExists = 0x800000d1;
inline constexpr result_t eTesselKeyNotFound = 0x8000d002;

constexpr bool Failed(result_t result) noexcept {
    return (result & 0x80000000) != 0;
}
constexpr bool Succeeded(result_t result) noexcept {
    return !Failed(result);
}
constexpr uint32_t Facility(result_t result) noexcept {
    return (result >> 16) & 0x7fff;
}

/// True for the three codes with which a storage reports an absent key or value.
constexpr bool IsNotFoundResult(result_t result) noexcept {
    return result == eFileNotFound || result == ePathNotFound || result == eNotFound;
}

/// Static ASCII texts; "Unknown result code" for a code that has none.
std::string_view GetResultText(result_t result) noexcept;
std::string_view GetFrameworkResultText(result_t result) noexcept;
std::string_view GetPlatformResultText(result_t result) noexcept;

/// Error 0 gives `sOk`; a value of 0x10000 or more is read as an HRESULT.
result_t ResultFromWin32Error(uint32_t error) noexcept;
result_t ResultFromHresult(uint32_t hresult) noexcept;
/// For a value that may be a Win32 error, an HRESULT or one of the common NTSTATUS values.
result_t ResultFromSystemError(uint32_t code) noexcept;
result_t ResultFromNtStatus(uint32_t status) noexcept;

/// For a system call that has just failed. Neither answers success, even if the call left no error behind.
uint32_t LastErrorOfFailure() noexcept;
result_t ResultFromLastError() noexcept;

result_t ResultToTessel(result_t result) noexcept;
result_t ResultFromTessel(result_t result) noexcept;
/// As `ResultFromTessel`, but codes that mean something else to the framework become `eUnspecified`.
result_t ResultFromTesselChecked(result_t result) noexcept;

}  // namespace ozra

#define OZRA_SUCCEEDED(result) ::ozra::Succeeded(result)

/// Leaves the enclosing function with the result of `expression` when that is a failure.
#define OZRA_RETURN_IF_FAILED(expression)                                                   \
    do {                                                                                    \
        if (const ::ozra::result_t ozraResult = (expression); ::ozra::Failed(ozraResult)) { \
            return ozraResult;                                                              \
        }                                                                                   \
    } while (false)
