#pragma once

#include <map>
#include <mutex>

#include "ozra/object/object.h"
#include "ozra/serialization/meta_info.h"

namespace host {

/// The descriptors that the host knows.
class MetaInfo : public ozra::Implements<ozra::IMetaInfoProvider, ozra::IMetaInfoProviderFallback> {
public:
    ozra::result_t OZRA_CALL GetDescriptor(ozra::serid_t serId, const ozra::SerObjDescriptor** descriptor) override {
        const std::lock_guard lock(mutex_);
        const auto found = descriptors_.find(serId);
        if (found == descriptors_.end()) {
            return ozra::eMetaInfoNotFound;
        }
        *descriptor = found->second;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL FindDescriptor(ozra::serid_t serId, const ozra::SerObjDescriptor** descriptor) override {
        return GetDescriptor(serId, descriptor);
    }

    template <class... Types>
    void Register() {
        const std::lock_guard lock(mutex_);
        ((descriptors_[Types::kSerId] = ozra::SerObjDescriptorImpl<Types>::GetDescriptor()), ...);
    }

private:
    std::mutex mutex_;
    std::map<ozra::serid_t, const ozra::SerObjDescriptor*> descriptors_;
};

}  // namespace host
