#pragma once

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/product_persistent_storage.h"

class ProductPersistentStorageImpl : public ozra::Implements<product::IProductPersistentStorage>,
                                     public ozra::LocatorBoundBase {
public:
    explicit ProductPersistentStorageImpl(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL SetValue(const char* name, const ozra::variant_t& value, uint32_t flags) override;
    ozra::result_t OZRA_CALL GetValue(const char* name, ozra::variant_t* value, uint32_t flags) override;
    ozra::result_t OZRA_CALL CreateStorage(const char* name, ozra::IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL SaveStorage(ozra::IKeyValueStorage* storage) override;
    ozra::result_t OZRA_CALL DeleteStorage(const char* name) override;
    ozra::result_t OZRA_CALL LoadStorage(const char* name, ozra::IKeyValueStorage** storage) override;
    ozra::result_t OZRA_CALL Flush() override;

private:
    ozra::intrusive_ptr<ozra::IKeyValueStorage> MakeXmlStorage(const char* name) const;

    /// Runs `operation` under the lock; an exception becomes its result.
    template <class Operation>
    ozra::result_t Locked(Operation operation);

    const ozra::intrusive_ptr<ozra::IKeyValueStorage> inner_ OZRA_PT_GUARDED_BY(lock_);
    ozra::sync::CriticalSection lock_;
};
