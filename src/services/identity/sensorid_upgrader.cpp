#include "services/identity/sensorid_upgrader.h"

#include "common/storage_copy.h"

namespace product::xdr::sensor_id {
namespace {

constexpr const char* kUpgrade = "SensorId\tproduct::xdr::sensor_id::SensorIdUpgrader::Upgrade: ";

}  // namespace

ozra::result_t SensorIdUpgrader::Upgrade(IUpgradeStore* oldStore, IUpgradeStore* newStore) try {
    if (!oldStore || !newStore) {
        return ozra::eInvalidArgument;
    }
    OZRA_TRACE(Tracer(), kFlow) << kUpgrade << "KeyValueStorage upgrade started";
    const ozra::wstring_t name = u"product.xdr.sensor_id.SensorIdProviderImpl";

    ozra::intrusive_ptr<ozra::IKeyValueStorage> oldStorage;
    const ozra::result_t opened = oldStore->OpenStorage(name, oldStorage.Ref());
    if (opened == ozra::eNotFound) {
        OZRA_TRACE(Tracer(), kWarning) << kUpgrade << "No old storage found";
        return ozra::sOk;
    }
    OZRA_CHECK_RESULT(opened);

    ozra::intrusive_ptr<ozra::IKeyValueStorage> newStorage;
    OZRA_CHECK_RESULT(newStore->OpenStorage(name, newStorage.Ref()));
    OZRA_CHECK_RESULT(ClearSubStorages(*newStorage));
    OZRA_CHECK_RESULT(CopyStorage(*oldStorage, *newStorage));
    OZRA_TRACE(Tracer(), kFlow) << "Upgrade done";
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kUpgrade);
}

}  // namespace product::xdr::sensor_id
