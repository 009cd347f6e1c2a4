/*
 * Hands out providers and keeps one for each algorithm asked for, as long as the factory lives.
 * Each public method passes a build function to `Provide`, which searches that kind's cache under
 * the cache's own lock and builds only on a miss. `Make` gives each new provider its own
 * `ProviderContext`, while the proxy, allocator and tracer are shared. Exceptions from building
 * stop in `Provide` and leave it as result codes.
 */
#include "crypto/provider/crypto_provider_factory.h"

#include <map>

#include "crypto/provider/crypto_ids.h"
#include "crypto/provider/crypto_providers.h"
#include "ozra/system/sync.h"

namespace brivan_common::crypto_provider {
namespace {

using ozra::result_t;

// At namespace scope: clang drops what a member template of a class says about its locks.
template <class Algorithm, class Interface>
struct Cache {
    // Held while a provider is built too, so that two threads asking for the same algorithm at
    // once get the same object.
    ozra::sync::CriticalSection mutex;
    std::map<Algorithm, ozra::intrusive_ptr<Interface>> providers OZRA_GUARDED_BY(mutex);
};

class CryptoProviderFactoryImpl : public ozra::Implements<ICryptoProviderFactory> {
public:
    explicit CryptoProviderFactoryImpl(ozra::IServiceLocator* locator)
        : proxy_(ozra::GetInterface<ISafeCryptoAPI>(locator)),
          allocator_(ozra::GetInterface<ozra::IAllocator>(locator)),
          tracer_(ozra::GetInterface<ozra::ITracer>(locator)) {}

    // Takes the lock of the random providers inside its own; nothing takes the two in the other order.
    result_t OZRA_CALL CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId algoType,
                                                            ISymmetricKeysCryptoKeyProvider** provider) override {
        // `__func__` is read here, outside the lambda, so that the trace names the public method.
        return Provide(__func__, symmetric_, algoType, provider, [&] {
            ozra::intrusive_ptr<ISecureRandomProvider> random;
            // This is the cached provider that other callers of `CreateSecureRandomProvider` get.
            // A failure throws out of the lambda, and no symmetric provider is cached.
            OZRA_CHECK_RESULT(CreateSecureRandomProvider(randomAlgId::Default, random.Ref()));
            return Make<SymmetricKeysCryptoKeyProvider>(
                ToAlgId(algoType), CreateAESCBCKeyFactory(tracer_.get(), random.get(), allocator_.get()));
        });
    }

    result_t OZRA_CALL CreateAsymmetricKeysCryptoKeyProvider(asymmetricKeyAlgId algoType,
                                                             IAsymmetricKeysCryptoKeyProvider** provider) override {
        return Provide(__func__, asymmetric_, algoType, provider, [&] {
            return Make<AsymmetricKeysCryptoKeyProvider>(ToAlgId(algoType), CreateRSAKeyFactory(tracer_.get()));
        });
    }

    result_t OZRA_CALL CreateCryptoHashProvider(hashAlgId algId, ICryptoHashProvider** provider) override {
        // The algorithm goes in twice: converted for the context, and unchanged for `CreateHash`,
        // which the provider calls with a `hashAlgId`.
        return Provide(__func__, hash_, algId, provider,
                       [&] { return Make<CryptoHashProviderImpl>(ToAlgId(algId), algId); });
    }

    result_t OZRA_CALL CreateSecureRandomProvider(randomAlgId algoType, ISecureRandomProvider** provider) override {
        return Provide(__func__, random_, algoType, provider, [&] {
            OZRA_CHECK(algoType == randomAlgId::Default);
            return Make<SecureRandomProvider>(CryptoAlgorithmId::kRandom);
        });
    }

private:
    // The context opens its CryptoAPI handle in its constructor, so a failure there throws before
    // any provider exists.
    template <class Provider, class... Args>
    ozra::intrusive_ptr<Provider> Make(CryptoAlgorithmId type, Args&&... args) const {
        return ozra::MakeObjectIn<Provider>(allocator_.get(),
                                            std::make_shared<ProviderContext>(tracer_.get(), proxy_.get(), type),
                                            std::forward<Args>(args)...);
    }

    // The caller gets a reference of its own: a copy of the cached pointer is detached into
    // `*provider`, and the cache keeps the original.
    template <class Algorithm, class Interface, class Build>
    result_t Provide(const char* operation, Cache<Algorithm, Interface>& cache, Algorithm algorithm,
                     Interface** provider, Build build) try {
        if (!OZRA_TRACE_IF_FALSE(tracer_, provider)) {
            return ozra::eInvalidArgument;
        }
        const ozra::sync::Hold lock(cache.mutex);
        auto found = cache.providers.find(algorithm);
        if (found == cache.providers.end()) {
            // `build()` runs before the insertion. If it throws, the map stays as it was and the
            // next call tries again.
            found = cache.providers.emplace(algorithm, build()).first;
        }
        *provider = ozra::intrusive_ptr(found->second).Detach();
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(
            tracer_.get(), "crypto_provider\t[brivan_common::crypto_provider::CryptoProviderFactoryImpl::", operation,
            "] ");
    }

    const ozra::intrusive_ptr<ISafeCryptoAPI> proxy_;
    const ozra::intrusive_ptr<ozra::IAllocator> allocator_;
    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    Cache<symmetricKeyAlgId, ISymmetricKeysCryptoKeyProvider> symmetric_;
    Cache<asymmetricKeyAlgId, IAsymmetricKeysCryptoKeyProvider> asymmetric_;
    Cache<hashAlgId, ICryptoHashProvider> hash_;
    Cache<randomAlgId, ISecureRandomProvider> random_;
};

}  // namespace

ozra::intrusive_ptr<ICryptoProviderFactory> CreateCryptoProviderFactory(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<CryptoProviderFactoryImpl>(locator);
}

}  // namespace brivan_common::crypto_provider
