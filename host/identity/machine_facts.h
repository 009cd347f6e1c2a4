#pragma once

#include "ozra/object/object.h"
#include "product/identity/product_information.h"
#include "product/identity/sensor_id.h"

namespace host {

/// What other components of the product would know about this computer. Set the members before use.
class MachineFacts
    : public ozra::Implements<product::IApplicationInformation, product::xdr::sensor_id::IVirtualMachineTypeProvider,
                              product::xdr::sensor_id::IUniqueIdProvider> {
public:
    ozra::result_t OZRA_CALL GetApplicationInfoList(ozra::vector_t<product::ApplicationRecord>* list) override {
        *list = applications;
        return applicationsResult;
    }
    ozra::result_t OZRA_CALL GetVmType(int32_t* type) override {
        if (ozra::Failed(vmTypeResult)) {
            return vmTypeResult;
        }
        *type = vmType;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetUniqueId(ozra::guid_t* id) override {
        *id = uniqueId;
        return uniqueId.empty() ? ozra::eNotReady : ozra::sOk;
    }

    ozra::vector_t<product::ApplicationRecord> applications = {{1}};
    /// What the list answers; a failure still hands out `applications`.
    ozra::result_t applicationsResult = ozra::sOk;
    int32_t vmType = 0;
    /// A failure leaves the type unwritten.
    ozra::result_t vmTypeResult = ozra::sOk;
    ozra::guid_t uniqueId;
};

}  // namespace host
