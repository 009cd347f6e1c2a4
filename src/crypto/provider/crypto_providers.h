/*
 * Defines the providers as thin layers over a shared `ProviderContext`. The hash and random
 * providers call the proxy with the context's handle. The key providers run `MakeKey`, which asks
 * `strategy_` for a generation strategy and a key factory: the first fills a `ContextHandle`, the
 * second turns it into a key object. Generating and importing a key differ only in the function
 * that fills the handle.
 */
#pragma once

#include "crypto/provider/key_factories.h"
#include "platform/checks.h"

/// The four kinds of provider that the factory hands out.
namespace brivan_common::crypto_provider {

template <class Interface>
class CryptoProviderBase : public ozra::Implements<Interface> {
public:
    explicit CryptoProviderBase(SharedContext context) noexcept : context_(std::move(context)) {}

protected:
    ozra::ITracer* Tracer() const noexcept { return context_->Tracer(); }
    ISafeCryptoAPI* GetCryptoAPI() const noexcept { return context_->GetCryptoAPI(); }
    ProviderHandle GetProviderHandle() const noexcept { return context_->GetProviderHandle(); }

    // Copied into the handles made from this provider, so the CryptoAPI context stays open until
    // the last key or hash is gone, even if the provider goes first.
    const SharedContext context_;
};

template <class Interface, class Key>
class CryptoKeyProvider : public CryptoProviderBase<Interface> {
public:
    CryptoKeyProvider(SharedContext context, ozra::intrusive_ptr<IKeyProcessingStrategy<Key>> strategy) noexcept
        : CryptoProviderBase<Interface>(std::move(context)), strategy_(std::move(strategy)) {}

    ozra::result_t OZRA_CALL GenerateCryptoKey(paddingInfo padding, Key** key) override {
        return MakeKey(padding, key, [this](auto* generationStrategy, ContextHandle& keyHandle) {
            return OZRA_TRACE_IF_FAILED_AS(
                this->Tracer(),
                "generationStrategy->GenerateKeyHandle(*GetCryptoAPI(), GetProviderHandle(), keyHandle)",
                generationStrategy->GenerateKeyHandle(keyHandle));
        });
    }

protected:
    // The steps run in a fixed order, and the first failure ends them. `fillHandle` gets the
    // strategy and an empty handle, returns a result code and does its own tracing.
    template <class FillHandle>
    ozra::result_t MakeKey(paddingInfo padding, Key** key, FillHandle fillHandle) {
        ozra::ITracer* tracer = this->Tracer();
        if (!OZRA_TRACE_IF_FALSE(tracer, key)) {
            return ozra::eInvalidArgument;
        }
        ozra::intrusive_ptr<IKeyHandleGenerationStrategy<Key>> generationStrategy;
        OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(
            tracer, "m_keyProcessingStrategy->GetKeyHandleGenerationStrategy(generationStrategy.Ref())",
            strategy_->GetKeyHandleGenerationStrategy(generationStrategy.Ref())));
        // Starts at zero. From here an early return destroys a key that the filling step has
        // already created, for instance when AES generation fails while setting the mode.
        ContextHandle keyHandle(this->context_, ContextHandle::Kind::kKey);
        OZRA_RETURN_IF_FAILED(fillHandle(generationStrategy.get(), keyHandle));
        ozra::intrusive_ptr<ICryptoKeyFactory<Key>> keyFactory;
        OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(tracer,
                                                      "m_keyProcessingStrategy->GetCryptoKeyFactory(keyFactory.Ref())",
                                                      strategy_->GetCryptoKeyFactory(keyFactory.Ref())));
        // Moving leaves zero behind, so the key is destroyed once, by its new owner.
        return keyFactory->CreateCryptoKey(std::move(keyHandle), padding, key);
    }

private:
    // Serves every key of this provider, so whatever belongs to a single key goes into its
    // `ContextHandle`.
    const ozra::intrusive_ptr<IKeyProcessingStrategy<Key>> strategy_;
};

using SymmetricKeysCryptoKeyProvider = CryptoKeyProvider<ISymmetricKeysCryptoKeyProvider, ISymmetricCryptoKey>;

class AsymmetricKeysCryptoKeyProvider
    : public CryptoKeyProvider<IAsymmetricKeysCryptoKeyProvider, IAsymmetricCryptoKey> {
public:
    using CryptoKeyProvider::CryptoKeyProvider;

    ozra::result_t OZRA_CALL ImportCryptoKeyFromData(const ozra::bytes_t& keyData, paddingInfo padding,
                                                     KeyExportMode representationMode,
                                                     IAsymmetricCryptoKey** key) override;
};

class CryptoHashProviderImpl : public CryptoProviderBase<ICryptoHashProvider> {
public:
    CryptoHashProviderImpl(SharedContext context, hashAlgId algoType) noexcept
        : CryptoProviderBase(std::move(context)), algoType_(algoType) {}

    ozra::result_t OZRA_CALL CreateCryptoHash(ICryptoHash** hash) override;

private:
    // Kept here because the context holds the algorithm as a `CryptoAlgorithmId` and has no getter
    // for it.
    const hashAlgId algoType_;
};

class SecureRandomProvider : public CryptoProviderBase<ISecureRandomProvider> {
public:
    using CryptoProviderBase::CryptoProviderBase;

    // The proxy writes straight into the caller's vector. `length` is in bytes: AES key generation
    // asks for 32.
    ozra::result_t OZRA_CALL GenerateRandom(uint32_t length, ozra::bytes_t* bytes) override {
        return GetCryptoAPI()->GenerateRandom(GetProviderHandle(), length, bytes);
    }
};

}  // namespace brivan_common::crypto_provider
