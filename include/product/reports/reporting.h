#pragma once

// How a report names the process behind an event.

#include "ozra/serialization/descriptor.h"

namespace product::reporting {

enum class ApplicationKind : int32_t { kNone = -1, kUnknownProcess = 0, kSystem = 1, kRegular = 3 };

struct Application {
    ApplicationKind type = ApplicationKind::kNone;
    uint64_t pid = 0;
    ozra::wstring_t name;         ///< The file name of the program.
    ozra::wstring_t path;         ///< Its folder.
    ozra::wstring_t description;  ///< For `kRegular` only.
};
static_assert(sizeof(Application) == 112 && offsetof(Application, pid) == 8);

enum class UserKind : uint32_t { kUnknown = 0, kSessionUser = 1, kProcessAccount = 2, kServiceAccount = 3 };

struct User {
    ozra::wstring_t name;  ///< "domain\name", or the name alone.
    UserKind type = UserKind::kUnknown;
};
static_assert(sizeof(User) == 36);

}  // namespace product::reporting
