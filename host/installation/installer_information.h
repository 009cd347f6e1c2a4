#pragma once

#include "ozra/object/object.h"
#include "product/installer_information.h"

namespace host {

/// Knows one product, whose patches are set before the module asks.
class InstallerInformation : public ozra::Implements<product::IInstallerInformation> {
public:
    ozra::result_t OZRA_CALL GetInstalledPatches(const ozra::guid_t& product,
                                                 ozra::vector_t<ozra::guid_t>* installed) override {
        if (product != productCode) {
            return ozra::eNotFound;
        }
        installed->assign(patches.begin(), patches.end());
        return ozra::sOk;
    }

    ozra::guid_t productCode;
    ozra::vector_t<ozra::guid_t> patches;
};

}  // namespace host
