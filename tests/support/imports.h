#pragma once

namespace test {

/// Points every entry of the import tables of the test program, of the C++ runtime and of the loaded module that
/// names the system's call `system` at `watched`, which must take the same arguments and end in `system`. The module
/// may have been loaded again since the last time, with a fresh table, so a watch calls this each time it starts.
void RedirectImports(const void* system, void* watched);

}  // namespace test
