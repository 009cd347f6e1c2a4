/*
 * Opens and closes the CryptoAPI context and destroys the keys and hashes made in it, all through
 * the proxy.
 */
#include "crypto/provider/provider_context.h"

namespace brivan_common::crypto_provider {

ProviderContext::ProviderContext(ozra::ITracer* tracer, ISafeCryptoAPI* proxy, CryptoAlgorithmId type)
    : tracer_(tracer), proxy_(proxy), type_(type) {
    OZRA_CHECK(proxy_);
    // If this throws, the destructor does not run, so a context that never opened is not closed.
    OZRA_CHECK_RESULT(proxy_->OpenAlgorithmProvider(&handle_));
}

ProviderContext::~ProviderContext() {
    const ozra::result_t result = proxy_->CloseAlgorithmProvider(handle_);
    OZRA_TRACE(tracer_, kNotice)
        << "crypto_provider\t[brivan_common::crypto_provider::CryptoProviderBase::~CryptoProviderBase] "
        << "Releasing provider: type = " << ozra::trace::hex << type_ << "; result = 0x" << result;
}

ContextHandle::~ContextHandle() {
    // Never filled, or moved from.
    if (handle_ == 0) {
        return;
    }
    // The handle is a plain number, so `kind_` has to tell which call frees it. `context_` is
    // released only after this body, so the context is still open here.
    const bool isKey = kind_ == Kind::kKey;
    if (const ozra::result_t result = isKey ? Api().DestroyKey(handle_) : Api().DestroyHash(handle_);
        ozra::Failed(result)) {
        OZRA_TRACE(context_->Tracer(), kCritical)
            << "crypto_provider\t[brivan_common::crypto_provider::"
            << (isKey ? "CryptoKeyBaseImpl::~CryptoKeyBaseImpl] Failed to destroy key res="
                      : "CryptoHashImpl::~CryptoHashImpl] Failed to destroy hash")
            << ozra::trace::FormatResult{result};
    }
}

}  // namespace brivan_common::crypto_provider
