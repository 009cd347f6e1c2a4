#include "services/system/system_shutdown_prevention_impl.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/module.h"
#include "platform/process.h"

namespace product::system_block {
namespace {

using namespace ozra;

constexpr const char* kConstructor =
    "[product::system_block::`anonymous-namespace'::ShutdownPrevention::ShutdownPrevention]: ";
constexpr const char* kDestructor =
    "[product::system_block::`anonymous-namespace'::ShutdownPrevention::~ShutdownPrevention]: ";

wstring_t HelperPath() {
    wstring_t path = GetModuleDirectory();
    text::AppendPath(path, u"shutdown_prevention");
    return path;
}

class ShutdownPrevention : public Implements<ISystemShutdownBlock> {
public:
    ShutdownPrevention(ITracer* tracer, std::shared_ptr<IShutdownPreventionActions> actions)
        : tracer_(tracer), actions_(std::move(actions)) {
        OZRA_TRACE(tracer_, kFlow) << kConstructor << "Try to start shutdown prevention process as current user";
        OZRA_TRACE(tracer_, kNotice) << kConstructor << "Start [" << commandLine_ << "]";
        const result_t result = actions_->StartAsCurrentUser(path_, commandLine_, &helper_);
        OZRA_CHECK_RESULT_MSG(result, kConstructor, "Failed to start shutdown prevention process as current user",
                              "; winErr = 0x", text::Hex(result));
    }

    ~ShutdownPrevention() {
        if (Failed(actions_->Terminate(helper_.get()))) {
            OZRA_TRACE(tracer_, kError) << kDestructor << "Failed to terminate shutdown prevention process";
        }
    }

private:
    const intrusive_ptr<ITracer> tracer_;
    const std::shared_ptr<IShutdownPreventionActions> actions_;
    const wstring_t path_ = HelperPath();
    const wstring_t commandLine_ = QuoteCommandLine(path_, u"--reason=2");
    ScopedHandle helper_;
};

}  // namespace

ShutdownPreventionActions::~ShutdownPreventionActions() {
    tracer_.reset();
    ModuleObjectCounter::Lower();
}

result_t ShutdownPreventionActions::StartAsCurrentUser(const wstring_t& path, const wstring_t& commandLine,
                                                       ScopedHandle* process) try {
    const TraceScope scope(tracer_.get(), u"[product::system_block::ShutdownPreventionActions::StartAsCurrentUser]: ");
    return process ? StartProcess(path, commandLine, *process) : eInvalidArgument;
} catch (const std::exception&) {
    return ManageException(tracer_.get());
}

// The parameter's spelling is part of the trace.
result_t ShutdownPreventionActions::Terminate(HANDLE hanlde) try {
    const TraceScope scope(tracer_.get(), u"[product::system_block::ShutdownPreventionActions::Terminate]: ");
    CHECK_WINDOWS_CALL(::TerminateProcess(hanlde, static_cast<UINT>(-1)));
    return sOk;
} catch (const std::exception&) {
    return ManageException(tracer_.get());
}

intrusive_ptr<ISystemShutdownBlock> MakeShutdownPrevention(ITracer* tracer,
                                                           std::shared_ptr<IShutdownPreventionActions> actions) {
    return MakeObject<ShutdownPrevention>(tracer, std::move(actions));
}

}  // namespace product::system_block
