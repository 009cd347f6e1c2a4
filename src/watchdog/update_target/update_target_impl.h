#pragma once

#include "ozra/object/object.h"
#include "product/update/update_target.h"

namespace product::update {

class UpdateTarget : public ozra::Implements<IUpdateTarget>, public ozra::LocatorBoundBase {
public:
    explicit UpdateTarget(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetUpdateTarget(uint32_t* target) override;
    ozra::result_t OZRA_CALL GetHarborUpdateTarget(uint32_t* target) override;
    ozra::result_t OZRA_CALL GetCommonUpdateTarget(uint32_t* target) override;
    ozra::result_t OZRA_CALL GetStandaloneUpdateTarget(uint32_t* target) override;

private:
    ozra::result_t GetComputerTarget(const char* operation, uint32_t* target);

    std::atomic<uint32_t> computerTarget_ = 0;  ///< 0 until it is computed.
};

}  // namespace product::update
