#pragma once

// What it takes to start a user-interface process again.

#include "ozra/system/windows.h"
#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"

namespace product {

struct SessionInfoRecord {
    uint32_t sessionId = 0;
    ozra::wstring_t path;
    ozra::wstring_t commandLine;
};

/// The command line with which the process at `path` comes back: hidden, in place of with its splash screen.
/// Throws when neither the process monitor nor the task manager knows it.
ozra::wstring_t GetClientStartInfo(ozra::IServiceLocator* locator, ozra::ITracer* tracer, uint32_t pid,
                                   std::u16string_view path);

/// Whether the file is the product's user-interface executable beside this module.
bool IsUiModule(const ozra::wstring_t& path);

/// Starts the process as the user of its terminal session. Throws on failure.
void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record);

}  // namespace product
