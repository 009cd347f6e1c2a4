// Stands in for the programs that the module starts: writes its process id and command line to the file named in
// HX_CHILD_RECORD, and as the shutdown helper then waits to be ended.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    const char* path = std::getenv("HX_CHILD_RECORD");
    std::FILE* record = path ? std::fopen(path, "wb") : nullptr;
    if (!record) {
        return EXIT_FAILURE;
    }
    std::fprintf(record, "%lu %s\n", ::GetCurrentProcessId(), ::GetCommandLineA());
    std::fclose(record);
    if (std::strstr(::GetCommandLineA(), "--reason")) {
        ::Sleep(60000);
    }
    return EXIT_SUCCESS;
}
