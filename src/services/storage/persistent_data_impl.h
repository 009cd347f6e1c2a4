#pragma once

#include "ozra/object/object.h"
#include "ozra/storage.h"
#include "product/persistent_data.h"

namespace product {

/// Keeps each field as a value of the product's protected Data key. Nothing is cached.
class PersistentDataImpl : public ozra::Implements<IPersistentData>, public ozra::LocatorBoundBase {
public:
    explicit PersistentDataImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL GetField(const ozra::string_t& name, ozra::variant_t* value) override;
    ozra::result_t OZRA_CALL SetField(const ozra::string_t& name, const ozra::variant_t& value) override;

private:
    ozra::result_t OpenStorage(bool readOnly, ozra::IKeyValueStorage** storage) const;
};

}  // namespace product
