#include "crypto/keyring/sensitive_data_service_locator.h"

#include "crypto/keyring/keyring_factory.h"
#include "crypto/keyring/kvdb_persistent_storage.h"
#include "crypto/provider/crypto_provider_factory.h"
#include "crypto/provider/safe_crypto_api_proxy.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/checks.h"
#include "product/crypto/keyring.h"

/// How traces name the creation of a keyring object.
#define KEYRING_STEP(clsid, object)                                                                                    \
    "ozra::CreateInstanceDirect( ozraGetObjectFactory_ProductCryptoKeyRingHelper, this, product::cryptoutils::" #clsid \
    ", " #object ".Ref())"

namespace product::cryptoutils {
namespace {

namespace provider = brivan_common::crypto_provider;

/// The id under which a locator answers `QueryInterface`.
struct IQueryableLocator : ozra::IServiceLocator {
    static constexpr ozra::iid_t kIid = 0x84b5bc07;
};

/// Keyring objects hold this locator, so it caches none of them; what it does cache holds no locator of ours.
class SensitiveDataServiceLocator : public ozra::Implements<IQueryableLocator> {
public:
    explicit SensitiveDataServiceLocator(ozra::IServiceLocator* parent) : parent_(parent) {
        OZRA_CHECK(parent_);
        static_cast<void>(ozra::QueryService(parent, tracer_));
    }

    ozra::result_t OZRA_CALL GetInterface(ozra::iid_t iid, uint32_t pid, void** out) override try {
        if (!out) {
            return ozra::eInvalidArgument;
        }
        *out = nullptr;
        return GetService(iid, pid, out);
    } catch (const std::exception&) {
        return ozra::ManageException(tracer_.get(), "prdt_crphlp\t");
    }

private:
    ozra::result_t GetService(ozra::iid_t iid, uint32_t pid, void** out) {
        switch (iid) {
            case ISensitiveKeyPairGetter::kIid:
                return OZRA_TRACE_IF_FAILED(tracer_, CreateInKeyring(CLSID_SensitiveKeyPairGetter, iid, out));
            case IKeysGenerator::kIid:
                return OZRA_TRACE_IF_FAILED_AS(tracer_, KEYRING_STEP(CLSID_KeysGenerator, keysGenerator),
                                               CreateInKeyring(CLSID_KeysGenerator, iid, out));
            case IEncryptor::kIid:
                return OZRA_TRACE_IF_FAILED_AS(tracer_, KEYRING_STEP(CLSID_Encryptor, encryptor),
                                               CreateInKeyring(CLSID_Encryptor, iid, out));
            case ISaltGenerator::kIid:
                return OZRA_TRACE_IF_FAILED_AS(tracer_, KEYRING_STEP(CLSID_SaltGenerator, saltProvider),
                                               CreateInKeyring(CLSID_SaltGenerator, iid, out));
            case provider::ISafeCryptoAPI::kIid:
                return provider::CreateSafeCryptoAPIProxy(this)->QueryInterface(iid, out);
            case provider::ICryptoProviderFactory::kIid:
                return GetProviderFactory(out);
            case ozra::IKeyValueStorage::kIid:
                return GetPersistentStorage(out);
            default:
                return parent_->GetInterface(iid, pid, out);
        }
    }

    ozra::result_t CreateInKeyring(ozra::clsid_t clsid, ozra::iid_t iid, void** out) {
        ozra::intrusive_ptr<ozra::IObject> object;
        OZRA_RETURN_IF_FAILED(
            ozra::CreateInstanceDirect(ozraGetObjectFactory_ProductCryptoKeyRingHelper, this, clsid, object));
        return object->QueryInterface(iid, out);
    }

    ozra::result_t GetProviderFactory(void** out) {
        const ozra::sync::Hold lock(mutex_);
        if (!providerFactory_) {
            providerFactory_ = provider::CreateCryptoProviderFactory(this);
        }
        return providerFactory_->QueryInterface(provider::ICryptoProviderFactory::kIid, out);
    }

    ozra::result_t GetPersistentStorage(void** out) {
        const ozra::sync::Hold lock(mutex_);
        if (!persistentStorage_) {
            OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(
                tracer_, "CreateReadOnlyDataKVDBPersistentStorage(m_parent, m_persistentStorage)",
                CreateReadOnlyDataKVDBPersistentStorage(parent_.get(), persistentStorage_)));
        }
        return persistentStorage_->QueryInterface(ozra::IKeyValueStorage::kIid, out);
    }

    const ozra::intrusive_ptr<ozra::IServiceLocator> parent_;
    ozra::intrusive_ptr<ozra::ITracer> tracer_;
    ozra::sync::CriticalSection mutex_;
    ozra::intrusive_ptr<provider::ICryptoProviderFactory> providerFactory_ OZRA_GUARDED_BY(mutex_);
    ozra::intrusive_ptr<ozra::IKeyValueStorage> persistentStorage_ OZRA_GUARDED_BY(mutex_);
};

}  // namespace

ozra::result_t CreateSensitiveDataServiceLocatorWD(ozra::IServiceLocator* parent, ozra::IServiceLocator** out) noexcept
    try {
    OZRA_CHECK(out);
    *out = ozra::MakeObject<SensitiveDataServiceLocator, ozra::CreationPath::kOperatorNew>(parent).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(parent, "[ product::cryptoutils::CreateSensitiveDataServiceLocatorWD] ");
}

ozra::intrusive_ptr<ozra::IServiceLocator> CreateSensitiveDataServiceLocator(ozra::IServiceLocator* parent) {
    ozra::intrusive_ptr<ozra::IServiceLocator> locator;
    OZRA_CHECK_RESULT(CreateSensitiveDataServiceLocatorWD(parent, locator.Ref()));
    return locator;
}

}  // namespace product::cryptoutils
