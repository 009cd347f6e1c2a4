#pragma once

#include "ozra/object/object.h"
#include "product/identity/fixed_values.h"

class ConstantGuidProvider : public ozra::Implements<product::IConstantGuidProvider> {
public:
    explicit ConstantGuidProvider(ozra::IServiceLocator* /*locator*/) noexcept {}

    ozra::result_t OZRA_CALL GetGuid(GUID* guid) override {
        if (!guid) {
            return ozra::eInvalidArgument;
        }
        *guid = {0x5b83d1f6, 0x0c47, 0x4e92, {0xa1, 0x6d, 0x38, 0xf2, 0x7b, 0x90, 0xc4, 0x5e}};
        return ozra::sOk;
    }
};

class ByteBlobProvider : public ozra::Implements<product::IByteBlobProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit ByteBlobProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL GetBlob(const ozra::byte_range_t& input, ozra::bytes_t* output) override try {
        if (!output) {
            return ozra::eInvalidArgument;
        }
        output->assign(input.first, input.last);
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }
};
