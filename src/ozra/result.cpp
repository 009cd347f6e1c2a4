#include "ozra/result.h"

#include <span>

#include "ozra/system/ntdll.h"

namespace ozra {
namespace {

template <class Value>
struct Row {
    uint32_t key;
    Value value;
};

template <class Value>
const Value* Find(std::span<const Row<Value>> table, uint32_t key) noexcept {
    for (const Row<Value>& row : table) {
        if (row.key == key) {
            return &row.value;
        }
    }
    return nullptr;
}

constexpr std::string_view kUnknownText = "Unknown result code";
constexpr uint32_t kFrameworkFacility = 0;
constexpr uint32_t kPlatformFacility = 1;
constexpr uint32_t kTesselOnlyFacility = 2;
constexpr result_t kWin32Failure = 0x80070000;
constexpr uint32_t kWin32ErrorMask = 0xffff;

constexpr Row<std::string_view> kFrameworkTexts[] = {
    {sOk, "No error"},
    {sFalse, "False"},
    {eNoInterface, "Interface not supported"},
    {eUnexpected, "Unexpected"},
    {eOutOfMemory, "Out of memory"},
    {eNotSupported, "Not supported"},
    {eNotImplemented, "Not implemented"},
    {eBufferTooSmall, "Buffer too small"},
    {eAccessDenied, "Access denied"},
    {eInvalidArgument, "Invalid argument"},
    {eBadCast, "Bad cast"},
    {eNotMatched, "Not matched"},
    {eUnspecified, "Unspecified error"},
    {eNotFound, "Not found"},
    {eFound, "Found"},
    {eLocked, "Locked"},
    {eNotLocked, "Not locked"},
    {eCancelled, "Operation cancelled"},
    {eMethodNotFound, "Method not found"},
    {eStackEmpty, "Stack is empty"},
    {eMediaError, "Media error"},
    {eInvalidSignature, "Invalid signature"},
    {eInvalidVersion, "Invalid version"},
    {eInvalidSize, "Invalid size"},
    {eInvalidType, "Invalid type"},
    {eOutOfRange, "Out of range"},
    {eOutOfSpace, "Out of space"},
    {eNotReady, "Not ready"},
    {eLessThan, "Less than"},
    {eMoreThan, "More than"},
    {eProhibited, "Prohibited"},
    {eAlreadyDone, "Already done"},
    {eNeedReboot, "Need reboot"},
    {eBasesCorrupted, "Bases corrupted"},
    {eInvalidState, "Invalid state"},
    {eNotInitialized, "Not initialized"},
    {eInsufficientResources, "Insufficient resources"},
    {eInvalidResult, "Invalid result"},
    {eUnknownException, "Unknown exception"},
    {eMetaInfoNotFound, "Meta information not found"},
    {eNumericOverflow, "Numerical type overflow"},
    {eFileTooBig, "File is too big"},
    {eTraceLevelOk, "Trace level ok"},
    {eTraceLevelProhibited, "Trace level prohibited"},
    {eClassNotFound, "Class not found"},
    {eSettingsRequired, "Settings are required"},
    {eUnexpectedSettings, "Unexpected settings"},
    {eWrongSettingsType, "Wrong settings type"},
    {eWrongSettingsRevision, "Wrong settings revision"},
    {eSettingsNotFound, "Settings not found"},
    {eUntrustedObject, "Object is untrusted"},
    {eNoCurrentException, "No current exception"},
    {eExceptionWithoutResult, "Exception has no result code"},
    {eExceptionWithSuccess, "Exception with successful result code"},
    {ePropertyNotFound, "Property not found"},
    {eTimeout, "Operation timeout"},
    {eInvalidSymbol, "Invalid symbol"},
    {eNonDecSymbol, "Non dec symbol"},
    {eNonHexSymbol, "Non hex symbol"},
    {eNonBase64Symbol, "Non base64 symbol"},
    {eSyntaxError, "Syntax error"},
    {eGuidSyntaxError, "GUID syntax error"},
    {eOidSyntaxError, "OID syntax error"},
    {eDateTimeSyntaxError, "DateTime syntax error"},
};

constexpr Row<std::string_view> kPlatformTexts[] = {
    {ePlatformError, "Unspecified platform error"},
    {eInvalidHandle, "Invalid handle"},
    {eFileNotFound, "File not found"},
    {ePathNotFound, "Path not found"},
    {eSharingViolation, "Sharing violation"},
    {eAlreadyExists, "Already exists"},
    {eWaitAbandoned, "Wait abandoned"},
    {eSymbolNotFound, "Symbol not found"},
    {eSxsIncorrect, "Sxs is incorrect"},
    {eInvalidPathName, "Invalid path name"},
    {eAnonymousToken, "Cannot open an anonymous level security token"},
    {eInvalidPassword, "Password is invalid"},
    {eModuleNotFound, "Module not found"},
    {eImageBadSignature, "System image bad signature"},
    {eCloudFileRequestAborted, "Cloud file request aborted"},
    {eMemoryMappingFailed, "Memory mapping failed"},
    {eNetworkError, "Network error"},
    {eImageBadFormat, "System image bad format"},
};

constexpr Row<result_t> kWin32Errors[] = {
    {0, sOk},                 // ERROR_SUCCESS
    {1, eNotSupported},       // ERROR_INVALID_FUNCTION
    {2, eFileNotFound},       // ERROR_FILE_NOT_FOUND
    {3, ePathNotFound},       // ERROR_PATH_NOT_FOUND
    {5, eAccessDenied},       // ERROR_ACCESS_DENIED
    {6, eInvalidHandle},      // ERROR_INVALID_HANDLE
    {8, eOutOfMemory},        // ERROR_NOT_ENOUGH_MEMORY
    {21, eNotReady},          // ERROR_NOT_READY
    {24, eInvalidSize},       // ERROR_BAD_LENGTH
    {31, eUnspecified},       // ERROR_GEN_FAILURE
    {32, eSharingViolation},  // ERROR_SHARING_VIOLATION
    {33, eSharingViolation},  // ERROR_LOCK_VIOLATION
    {50, eNotSupported},      // ERROR_NOT_SUPPORTED
    {53, ePathNotFound},      // ERROR_BAD_NETPATH
    {80, eAlreadyExists},     // ERROR_FILE_EXISTS
    {87, eInvalidArgument},   // ERROR_INVALID_PARAMETER
    {111, eBufferTooSmall},   // ERROR_BUFFER_OVERFLOW
    {112, eOutOfSpace},       // ERROR_DISK_FULL
    {122, eBufferTooSmall},   // ERROR_INSUFFICIENT_BUFFER
    {123, eInvalidPathName},  // ERROR_INVALID_NAME
    {126, eModuleNotFound},   // ERROR_MOD_NOT_FOUND
    {127, eSymbolNotFound},   // ERROR_PROC_NOT_FOUND
    {160, eInvalidArgument},  // ERROR_BAD_ARGUMENTS
    {183, eAlreadyExists},    // ERROR_ALREADY_EXISTS
    {193, eImageBadFormat},   // ERROR_BAD_EXE_FORMAT
    {234, eBufferTooSmall},   // ERROR_MORE_DATA
    {267, ePathNotFound},     // ERROR_DIRECTORY
    {393, eCloudFileRequestAborted},
    {637, eImageBadSignature},
    {995, eCancelled},               // ERROR_OPERATION_ABORTED
    {1168, eNotFound},               // ERROR_NOT_FOUND
    {1247, eAlreadyDone},            // ERROR_ALREADY_INITIALIZED
    {1347, eAnonymousToken},         // ERROR_CANT_OPEN_ANONYMOUS
    {1413, eOutOfRange},             // ERROR_INVALID_INDEX
    {1450, eInsufficientResources},  // ERROR_NO_SYSTEM_RESOURCES
    {1460, eTimeout},                // ERROR_TIMEOUT
    {1630, eInvalidType},            // ERROR_UNSUPPORTED_TYPE
    {14001, eSxsIncorrect},          // ERROR_SXS_CANT_GEN_ACTCTX
};

constexpr Row<result_t> kSystemErrors[] = {
    {258, eTimeout},                  // WAIT_TIMEOUT
    {1115, eInvalidState},            // ERROR_SHUTDOWN_IN_PROGRESS
    {1503, eEventLogFileChanged},     // ERROR_EVENTLOG_FILE_CHANGED
    {0x80000005, eBufferTooSmall},    // STATUS_BUFFER_OVERFLOW
    {0x8000000a, eNotReady},          // STATUS_HANDLES_CLOSED
    {0x80090006, eInvalidSignature},  // NTE_BAD_SIGNATURE
    {0x80310000, eLocked},
    {0x80310030, eMediaError},
    {0x80310068, eInvalidSize},
    {0x80310080, eInvalidSize},
    {0x803100b5, eNoInterface},
    {0xc0000008, eInvalidHandle},      // STATUS_INVALID_HANDLE
    {0xc000000d, eInvalidArgument},    // STATUS_INVALID_PARAMETER
    {0xc0000017, eOutOfMemory},        // STATUS_NO_MEMORY
    {0xc0000022, eAccessDenied},       // STATUS_ACCESS_DENIED
    {0xc0000023, eBufferTooSmall},     // STATUS_BUFFER_TOO_SMALL
    {0xc0000043, eSharingViolation},   // STATUS_SHARING_VIOLATION
    {0xc0000055, eSharingViolation},   // STATUS_LOCK_NOT_GRANTED
    {0xc000007f, eOutOfSpace},         // STATUS_DISK_FULL
    {0xc00000a6, eAnonymousToken},     // STATUS_CANT_OPEN_ANONYMOUS
    {0xc00000bb, eNotSupported},       // STATUS_NOT_SUPPORTED
    {0xc00002d1, eImageBadSignature},  // STATUS_SYSTEM_IMAGE_BAD_SIGNATURE
    {0xc000090b, eInvalidArgument},
    {0xc0150002, eSxsIncorrect},  // STATUS_SXS_CANT_GEN_ACTCTX
};

constexpr Row<result_t> kNtStatuses[] = {
    {258, eTimeout},                       // STATUS_TIMEOUT
    {0x80000005, eBufferTooSmall},         // STATUS_BUFFER_OVERFLOW
    {0xc0000001, eUnspecified},            // STATUS_UNSUCCESSFUL
    {0xc0000004, eInvalidSize},            // STATUS_INFO_LENGTH_MISMATCH
    {0xc000001f, eInvalidSize},            // STATUS_INVALID_VIEW_SIZE
    {0xc0000206, eInvalidSize},            // STATUS_INVALID_BUFFER_SIZE
    {0xc0000008, eInvalidHandle},          // STATUS_INVALID_HANDLE
    {0xc000000d, eInvalidArgument},        // STATUS_INVALID_PARAMETER
    {0xc0000017, eOutOfMemory},            // STATUS_NO_MEMORY
    {0xc0000022, eAccessDenied},           // STATUS_ACCESS_DENIED
    {0xc0000023, eBufferTooSmall},         // STATUS_BUFFER_TOO_SMALL
    {0xc0000024, eInvalidType},            // STATUS_OBJECT_TYPE_MISMATCH
    {0xc0000033, eInvalidPathName},        // STATUS_OBJECT_NAME_INVALID
    {0xc0000039, eInvalidPathName},        // STATUS_OBJECT_PATH_INVALID
    {0xc0000034, eFileNotFound},           // STATUS_OBJECT_NAME_NOT_FOUND
    {0xc0000035, eAlreadyExists},          // STATUS_OBJECT_NAME_COLLISION
    {0xc000003a, ePathNotFound},           // STATUS_OBJECT_PATH_NOT_FOUND
    {0xc0000043, eSharingViolation},       // STATUS_SHARING_VIOLATION
    {0xc000007a, eSymbolNotFound},         // STATUS_PROCEDURE_NOT_FOUND
    {0xc0000138, eSymbolNotFound},         // STATUS_ORDINAL_NOT_FOUND
    {0xc0000139, eSymbolNotFound},         // STATUS_ENTRYPOINT_NOT_FOUND
    {0xc0000262, eSymbolNotFound},         // STATUS_DRIVER_ORDINAL_NOT_FOUND
    {0xc0000263, eSymbolNotFound},         // STATUS_DRIVER_ENTRYPOINT_NOT_FOUND
    {0xc000007b, eImageBadFormat},         // STATUS_INVALID_IMAGE_FORMAT
    {0xc000007f, eOutOfSpace},             // STATUS_DISK_FULL
    {0xc000009a, eInsufficientResources},  // STATUS_INSUFFICIENT_RESOURCES
    {0xc00000a3, eNotReady},               // STATUS_DEVICE_NOT_READY
    {0xc00000bb, eNotSupported},           // STATUS_NOT_SUPPORTED
    {0xc0000135, eModuleNotFound},         // STATUS_DLL_NOT_FOUND
    {0xc0000225, eNotFound},               // STATUS_NOT_FOUND
    {0xc0000240, eCancelled},              // STATUS_REQUEST_ABORTED
    {0xc00002d1, eImageBadSignature},      // STATUS_SYSTEM_IMAGE_BAD_SIGNATURE
    {0xc000cf16, eCloudFileRequestAborted},
};

// STATUS_INVALID_PARAMETER_1 to STATUS_INVALID_PARAMETER_12
constexpr uint32_t kFirstInvalidParameter = 0xc00000ef;
constexpr uint32_t kLastInvalidParameter = 0xc00000fa;

constexpr Row<result_t> kToTessel[] = {
    {eNotFound, eTesselNotFound},           {eFileNotFound, eTesselNotFound},
    {ePathNotFound, eTesselNotFound},       {eNotInitialized, eTesselNotInitialized},
    {eAlreadyExists, eTesselAlreadyExists}, {sFalse, sTesselFalse},
};

constexpr Row<result_t> kFromTessel[] = {
    {1, sOk},
    {2, sOk},
    {sTesselFalse, sFalse},
    {eTesselKeyNotFound, eNotFound},
    {eTesselNotFound, eNotFound},
    {eTesselNotInitialized, eNotInitialized},
    {eTesselAlreadyExists, eAlreadyExists},
};

constexpr result_t kFirstTesselOnlyCode = 0x80000240;
constexpr result_t kLastTesselOnlyCode = 0x80000243;

template <class Value>
Value FindOr(std::span<const Row<Value>> table, uint32_t key, Value fallback) noexcept {
    const Value* value = Find(table, key);
    return value ? *value : fallback;
}

result_t FromPlainWin32Error(uint32_t error) noexcept {
    return FindOr<result_t>(kWin32Errors, error, kWin32Failure | error);
}

}  // namespace

std::string_view GetFrameworkResultText(result_t result) noexcept {
    return FindOr<std::string_view>(kFrameworkTexts, result, kUnknownText);
}

std::string_view GetPlatformResultText(result_t result) noexcept {
    return FindOr<std::string_view>(kPlatformTexts, result, kUnknownText);
}

std::string_view GetResultText(result_t result) noexcept {
    switch (Facility(result)) {
        case kFrameworkFacility:
            return GetFrameworkResultText(result);
        case kPlatformFacility:
            return GetPlatformResultText(result);
        default:
            return kUnknownText;
    }
}

result_t ResultFromWin32Error(uint32_t error) noexcept {
    return error <= kWin32ErrorMask ? FromPlainWin32Error(error) : ResultFromHresult(error);
}

uint32_t LastErrorOfFailure() noexcept {
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

result_t ResultFromLastError() noexcept {
    return ResultFromWin32Error(LastErrorOfFailure());
}

result_t ResultFromHresult(uint32_t hresult) noexcept {
    if (Succeeded(hresult)) {
        return sOk;
    }
    const bool wrapsWin32Error = (hresult & 0x0fff0000) == (FACILITY_WIN32 << 16);
    return wrapsWin32Error ? FromPlainWin32Error(hresult & kWin32ErrorMask) : ePlatformError;
}

result_t ResultFromSystemError(uint32_t code) noexcept {
    return FindOr<result_t>(kSystemErrors, code, ResultFromWin32Error(code));
}

result_t ResultFromNtStatus(uint32_t status) noexcept {
    if (const result_t* result = Find<result_t>(kNtStatuses, status)) {
        return *result;
    }
    if (status >= kFirstInvalidParameter && status <= kLastInvalidParameter) {
        return eInvalidArgument;
    }
    if (Succeeded(status)) {
        return sOk;
    }
    const auto toWin32Error = Ntdll().RtlNtStatusToDosError;
    return toWin32Error ? kWin32Failure | (toWin32Error(static_cast<LONG>(status)) & kWin32ErrorMask) : ePlatformError;
}

result_t ResultToTessel(result_t result) noexcept {
    return FindOr<result_t>(kToTessel, result, result);
}

result_t ResultFromTessel(result_t result) noexcept {
    return FindOr<result_t>(kFromTessel, result, result);
}

result_t ResultFromTesselChecked(result_t result) noexcept {
    if (result >= kFirstTesselOnlyCode && result <= kLastTesselOnlyCode) {
        return eUnspecified;
    }
    const result_t converted = ResultFromTessel(result);
    return Facility(converted) == kTesselOnlyFacility ? eUnspecified : converted;
}

}  // namespace ozra
