#pragma once

#include "ozra/object/object.h"
#include "product/system/shutdown_block.h"

namespace product::system_block {

/// Counts as an object of the module, although it has no reference count of its own.
class ShutdownPreventionActions final : public IShutdownPreventionActions {
public:
    explicit ShutdownPreventionActions(ozra::ITracer* tracer) noexcept : tracer_(tracer) {
        ozra::ModuleObjectCounter::Raise();
    }
    ShutdownPreventionActions(const ShutdownPreventionActions&) = delete;
    ShutdownPreventionActions& operator=(const ShutdownPreventionActions&) = delete;
    ~ShutdownPreventionActions();

    ozra::result_t OZRA_CALL StartAsCurrentUser(const ozra::wstring_t& path, const ozra::wstring_t& commandLine,
                                                ozra::ScopedHandle* process) override;
    ozra::result_t OZRA_CALL Terminate(HANDLE hanlde) override;

private:
    ozra::intrusive_ptr<ozra::ITracer> tracer_;
};

/// A block that runs the product's helper for as long as it lives. Throws when the helper cannot be started.
ozra::intrusive_ptr<ISystemShutdownBlock> MakeShutdownPrevention(ozra::ITracer* tracer,
                                                                 std::shared_ptr<IShutdownPreventionActions> actions);

}  // namespace product::system_block
