#include "services/storage/persistent_data_impl.h"

#include "common/registry_paths.h"
#include "common/scoped_unimpersonate.h"

namespace product {

ozra::result_t PersistentDataImpl::GetField(const ozra::string_t& name, ozra::variant_t* value) try {
    if (!value) {
        return ozra::eInvalidArgument;
    }
    const ScopedUnImpersonate asService(Tracer());
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    OZRA_CHECK_RESULT(OpenStorage(true, storage.Ref()));

    if (const ozra::result_t result = storage->GetValue(name.c_str(), value, 0); ozra::Failed(result)) {
        OZRA_TRACE(Tracer(), kError) << "product::PersistentDataImpl::GetField: can't read field '" << name
                                     << "' with error: " << ozra::trace::FormatResult{result};
        return result;
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(
        Locator(), "product::PersistentDataImpl::GetField: failed with field name \"", name, "\". ");
}

ozra::result_t PersistentDataImpl::SetField(const ozra::string_t& name, const ozra::variant_t& value) try {
    const ScopedUnImpersonate asService(Tracer());
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    OZRA_CHECK_RESULT(OpenStorage(false, storage.Ref()));

    OZRA_CHECK_RESULT(storage->SetValue(name.c_str(), value, 0));
    OZRA_TRACE(Tracer(), kFlow) << "product::PersistentDataImpl::SetField: set \"" << name << "\" to " << value;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(
        Locator(), "product::PersistentDataImpl::SetField: failed with field name \"", name, "\". ");
}

ozra::result_t PersistentDataImpl::OpenStorage(bool readOnly, ozra::IKeyValueStorage** storage) const {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(Locator());
    ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registryFactory;
    OZRA_CHECK_RESULT(ozra::QueryService(Locator(), registryFactory));

    const auto flags = readOnly ? ozra::StorageAccess::kRead : ozra::StorageAccess::kWrite;
    return OZRA_TRACE_IF_FAILED(tracer, registryFactory->CreateStorage3(registry::kDataKey, flags, true, storage));
}

}  // namespace product
