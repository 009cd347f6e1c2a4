#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/system/trusted_time.h"

namespace product {

/// Caches the date of the bases until an update or a rollback may have changed them.
class ExternalTrustedTimeProviderImpl : public ozra::Implements<IExternalTrustedTimeProvider>,
                                        public ozra::ServiceLocatorHolder {
public:
    explicit ExternalTrustedTimeProviderImpl(ozra::IServiceLocator* locator);
    ~ExternalTrustedTimeProviderImpl();

    ozra::result_t OZRA_CALL GetLastKnownTrustedTimeUtc(uint64_t* time) override;

private:
    class Listener;

    /// Runs under the lock, so that a reset that comes meanwhile is not undone by an older date.
    ozra::result_t ReadTrustedTime(uint64_t& time) const OZRA_REQUIRES(lock_);
    ozra::result_t OnTaskStateChanged(std::string_view taskType, const TaskStateValue& state) OZRA_EXCLUDES(lock_);

    const ozra::intrusive_ptr<update::IBasesInfoFacade> bases_;
    ozra::sync::CriticalSection lock_;
    std::optional<uint64_t> cached_ OZRA_GUARDED_BY(lock_);
    ozra::intrusive_ptr<ITaskStateEventSource> source_;
    const ozra::intrusive_ptr<Listener> listener_;
};

}  // namespace product
