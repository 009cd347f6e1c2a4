#pragma once

#include <map>
#include <string>

#include "ozra/object/object.h"
#include "product/feature_flags.h"

namespace host {

/// Every feature is on, except where `answers` says otherwise. Set them before the module asks.
class FeatureFlags : public ozra::Implements<product::IFeatureFlags> {
public:
    ozra::result_t OZRA_CALL IsEnabled(const char* name, uint32_t length) override {
        const auto found = answers.find({name, length});
        return found != answers.end() ? found->second : ozra::sOk;
    }

    std::map<std::string, ozra::result_t> answers;
};

}  // namespace host
