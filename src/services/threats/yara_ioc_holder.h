/*
 * Declares the holder that copies a file into a store resolved once at construction, and hands
 * back the name of the copy, which is the source's file name with the time appended.
 */
#pragma once

#include "ozra/object/object.h"
#include "product/system/yara_ioc.h"

namespace product {

class YaraIocHolder : public ozra::Implements<IYaraIocHolder>, public ozra::ServiceLocatorHolder {
public:
    explicit YaraIocHolder(ozra::IServiceLocator* locator)
        : ServiceLocatorHolder(locator), store_(ozra::GetInterface<IIocStorage>(locator, IIocStorage::kYaraPid)) {}

    ozra::result_t OZRA_CALL AddIocFromFile(const ozra::wstring_t& sourcePath, ozra::wstring_t* storedName) override;

private:
    const ozra::intrusive_ptr<IIocStorage> store_;
};

}  // namespace product
