#pragma once

#include "ozra/system/ntdll.h"
#include "ozra/types/small_string.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace ozra {

/// Return addresses, with what a symbol server needs to resolve them after their modules are gone.
class CallStack {
public:
    using CaptureFunction = decltype(NtdllEntries::RtlCaptureStackBackTrace);

    /// Captures through ntdll's entry, when the system has it.
    CallStack() noexcept : CallStack(Ntdll().RtlCaptureStackBackTrace) {}
    /// Without a function nothing is captured.
    explicit CallStack(CaptureFunction capture) noexcept : capture_(capture) {}

    /// Frame 0 is this function itself.
    void Capture(uint32_t framesToSkip);

    /// One line for each frame: " 0# module!debug id!offset", or the bare address.
    void WriteTo(SmallString12<char>& text) const;

private:
    struct Module {
        string_t name;
        string_t debugId;
        uint64_t base = 0;
        uint64_t size = 0;
    };

    static result_t Describe(const void* address, Module& module);

    const Module* FirstModuleAfter(uint64_t address) const noexcept;
    const Module* FindModule(uint64_t address) const noexcept;

    CaptureFunction capture_;
    vector_t<uint64_t> frames_;
    vector_t<Module> modules_;  ///< Sorted by base.
};

}  // namespace ozra
