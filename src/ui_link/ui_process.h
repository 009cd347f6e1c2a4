#pragma once

// What it takes to start a user-interface process again.

#include <memory>
#include <string>

#include "ozra/system/scoped_handle.h"
#include "ozra/system/windows.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

struct SessionInfoRecord {
    uint32_t sessionId = 0;
    ozra::wstring_t path;
    ozra::wstring_t commandLine;
    /// Why it is not started again when it ends without unregistering, as its name or its session decided at the
    /// registration; empty when it may be.
    std::string whyNotRestarted;
    /// The process that registered, held from then on: while it is open, its pid names no other process.
    std::shared_ptr<const ozra::ScopedHandle> process;
    /// The SID of the session's user when it registered.
    ozra::bytes_t sessionUser;
    /// The facade whose end it is: only that one acts on it.
    const void* owner = nullptr;
};

/// An executable of this module's folder, open without sharing write or delete access: until the handle goes, nobody
/// can change, replace, move or delete the file that was checked.
struct HeldImage {
    ozra::wstring_t path;  ///< Where the file lies, as the file system names it.
    ozra::ScopedFileHandle file;
};

/// The command line with which the process at `path` comes back: hidden, in place of with its splash screen.
/// Throws when neither the process monitor nor the task manager knows it.
ozra::wstring_t GetClientStartInfo(ozra::IServiceLocator* locator, ozra::ITracer* tracer, uint32_t pid,
                                   std::u16string_view path);

/// The product's user-interface executable file name.
const ozra::wstring_t& UiExecutableName();

/// Starts the process as the user of its terminal session, with that user's `token`. Throws on failure.
void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record, HANDLE token);

}  // namespace product
