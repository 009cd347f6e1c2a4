#pragma once

#include "ozra/object/object.h"
#include "product/identity/sensor_id.h"

namespace product::xdr::sensor_id {

class SensorIdUpgrader : public ozra::Implements<ISensorIdUpgrader>, public ozra::ServiceLocatorHolder {
public:
    explicit SensorIdUpgrader(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL Reserved3() override { return ozra::sOk; }
    ozra::result_t OZRA_CALL Reserved4(uint32_t /*first*/, uint32_t /*second*/, uint32_t /*third*/) override {
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL Upgrade(IUpgradeStore* oldStore, IUpgradeStore* newStore) override;
};

}  // namespace product::xdr::sensor_id
