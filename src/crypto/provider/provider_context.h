#pragma once

#include <memory>

#include "ozra/object/object.h"
#include "product/crypto/safe_crypto_api.h"

namespace brivan_common::crypto_provider {

/// An open CryptoAPI context. A provider shares it with its keys and hashes, whose handles die with it.
class ProviderContext {
public:
    ProviderContext(ozra::ITracer* tracer, ISafeCryptoAPI* proxy, CryptoAlgorithmId type);
    ProviderContext(const ProviderContext&) = delete;
    ProviderContext& operator=(const ProviderContext&) = delete;
    ~ProviderContext();

    ozra::ITracer* Tracer() const noexcept { return tracer_.get(); }
    ISafeCryptoAPI* GetCryptoAPI() const noexcept { return proxy_.get(); }
    ProviderHandle GetProviderHandle() const noexcept { return handle_; }

private:
    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<ISafeCryptoAPI> proxy_;
    const CryptoAlgorithmId type_;
    ProviderHandle handle_ = 0;
};

using SharedContext = std::shared_ptr<const ProviderContext>;

/// Owns a key or a hash of a context, from the moment when the proxy stores its handle.
class ContextHandle {
public:
    enum class Kind { kKey, kHash };

    ContextHandle(SharedContext context, Kind kind) noexcept : context_(std::move(context)), kind_(kind) {}
    ContextHandle(ContextHandle&& other) noexcept
        : context_(other.context_), kind_(other.kind_), handle_(std::exchange(other.handle_, 0)) {}
    ~ContextHandle();

    const ProviderContext& Context() const noexcept { return *context_; }
    ISafeCryptoAPI& Api() const noexcept { return *context_->GetCryptoAPI(); }
    uint64_t get() const noexcept { return handle_; }
    uint64_t* Ref() noexcept { return &handle_; }

private:
    const SharedContext context_;
    const Kind kind_;
    uint64_t handle_ = 0;
};

}  // namespace brivan_common::crypto_provider
