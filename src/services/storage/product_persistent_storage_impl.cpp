#include "services/storage/product_persistent_storage_impl.h"

#include "common/storage_copy.h"
#include "ozra/xml_io_storage.h"

using namespace ozra;

ProductPersistentStorageImpl::ProductPersistentStorageImpl(IServiceLocator* locator)
    : LocatorBoundBase(locator), inner_(GetInterface<IKeyValueStorage>(locator)) {}

template <class Operation>
result_t ProductPersistentStorageImpl::Locked(Operation operation) try {
    const ozra::sync::Hold lock(lock_);
    return operation();
} catch (const std::exception&) {
    return ManageException(nullptr);
}

result_t ProductPersistentStorageImpl::SetValue(const char* name, const variant_t& value, uint32_t flags) {
    return name ? Locked([&]() OZRA_REQUIRES(lock_) { return inner_->SetValue(name, value, flags); })
                : eInvalidArgument;
}

result_t ProductPersistentStorageImpl::GetValue(const char* name, variant_t* value, uint32_t flags) {
    return name && value ? Locked([&]() OZRA_REQUIRES(lock_) { return inner_->GetValue(name, value, flags); })
                         : eInvalidArgument;
}

result_t ProductPersistentStorageImpl::CreateStorage(const char* name, IKeyValueStorage** storage) try {
    if (!name || !storage) {
        return eInvalidArgument;
    }
    *storage = MakeXmlStorage(name).Detach();
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

result_t ProductPersistentStorageImpl::SaveStorage(IKeyValueStorage* storage) try {
    if (!storage) {
        return eInvalidArgument;
    }
    string_t name;
    OZRA_CHECK_RESULT(product::ReadStorageName(*storage, name));

    const ozra::sync::Hold lock(lock_);
    intrusive_ptr<IKeyValueStorage> sub;
    OZRA_CHECK_RESULT(inner_->CreateSubStorage(name.c_str(), sub.Ref()));
    OZRA_CHECK_RESULT(product::CopyStorage(*storage, *sub));
    return sOk;
} catch (const std::exception&) {
    return ManageException(nullptr);
}

result_t ProductPersistentStorageImpl::DeleteStorage(const char* name) {
    return name ? Locked([&]() OZRA_REQUIRES(lock_) { return inner_->DeleteSubStorage(name); }) : eInvalidArgument;
}

result_t ProductPersistentStorageImpl::LoadStorage(const char* name, IKeyValueStorage** storage) {
    if (!name || !storage) {
        return eInvalidArgument;
    }
    return Locked([&]() OZRA_REQUIRES(lock_) {
        intrusive_ptr<IKeyValueStorage> sub;
        OZRA_CHECK_RESULT(inner_->OpenSubStorage(name, sub.Ref()));
        intrusive_ptr<IKeyValueStorage> copy = MakeXmlStorage(name);
        OZRA_CHECK_RESULT(product::CopyStorage(*sub, *copy));
        *storage = copy.Detach();
        return sOk;
    });
}

result_t ProductPersistentStorageImpl::Flush() {
    return Locked([&]() OZRA_REQUIRES(lock_) { return inner_->Flush(); });
}

intrusive_ptr<IKeyValueStorage> ProductPersistentStorageImpl::MakeXmlStorage(const char* name) const {
    intrusive_ptr<IXmlIoStorageFactory> factory;
    OZRA_CHECK_RESULT(QueryService(Locator(), factory));
    intrusive_ptr<IKeyValueStorage> storage;
    OZRA_CHECK_RESULT(factory->CreateStorage(nullptr, name, storage.Ref()));
    return storage;
}
