#include "watchdog/tokens/token_provider.h"

#include "crypto/keyring/product_cryptoutils.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "crypto/provider/secret_bytes.h"
#include "ozra/system/sync.h"

#define TOKEN_TRACE(level, className) \
    OZRA_TRACE(Tracer(), level) << "wdtoken\t`anonymous-namespace'::" #className "::" << __func__ << ": "

namespace watchdog::common_services {
namespace {

using ozra::result_t;

constexpr const char* kTag = "wdtoken\t";

/// Keeps its provider alive, and with it the libraries behind `Api`.
class TokenBase : public ozra::Implements<IToken>, public ozra::LocatorBoundBase {
public:
    explicit TokenBase(TokenProvider* provider) : LocatorBoundBase(provider->Locator()), provider_(provider) {}

protected:
    const WTSApi& Api() const noexcept { return provider_->Api(); }

private:
    const ozra::intrusive_ptr<TokenProvider> provider_;
};

class UserTokenImpl : public TokenBase {
public:
    using TokenBase::TokenBase;

    result_t OZRA_CALL Impersonate() override try {
        const result_t result = Api().ImpersonateToUser();
        if (ozra::Failed(result)) {
            TOKEN_TRACE(kError, UserTokenImpl) << "failed to impersonate";
        }
        return result;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), kTag);
    }
};

class CurrentThreadTokenImpl : public TokenBase {
public:
    explicit CurrentThreadTokenImpl(TokenProvider* provider) : TokenBase(provider) {
        if (ozra::Failed(Api().GetCurrentThreadToken(token_))) {
            TOKEN_TRACE(kError, CurrentThreadTokenImpl) << "failed to get current thread token";
        }
    }

    result_t OZRA_CALL Impersonate() override {
        const result_t result = Api().Impersonate(token_.get());
        if (ozra::Failed(result)) {
            TOKEN_TRACE(kError, CurrentThreadTokenImpl) << "failed to impersonate";
        }
        return result;
    }

private:
    ozra::ScopedHandle token_;
};

class FakeToken : public TokenBase {
public:
    using TokenBase::TokenBase;

    result_t OZRA_CALL Impersonate() override {
        TOKEN_TRACE(kFlow, FakeToken) << "skipping impersonate";
        return ozra::sOk;
    }
};

class SelfToken : public TokenBase {
public:
    using TokenBase::TokenBase;

    result_t OZRA_CALL Impersonate() override { return Api().RevertToSelf(); }
};

class SpecificUserToken : public TokenBase {
public:
    SpecificUserToken(TokenProvider* provider, const ozra::wstring_t& account, const ozra::wstring_t& password)
        : TokenBase(provider), account_(account), storedPassword_(password) {
        const auto sensitiveDataLocator = product::cryptoutils::CreateSensitiveDataServiceLocator(Locator());
        OZRA_CHECK_RESULT(product::cryptoutils::QueryStringDecryptor(sensitiveDataLocator.get(), encryptor_));
        OZRA_CHECK(encryptor_);
    }

    ~SpecificUserToken() {
        if (profile_) {
            Api().UnloadProfile(token_.get(), profile_);
        }
    }

    result_t OZRA_CALL Impersonate() override try {
        const ozra::sync::Hold lock(mutex_);
        return token_ ? ImpersonateInternal() : DoLoginAndImpersonate();
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), kTag);
    }

private:
    result_t DoLoginAndImpersonate() OZRA_REQUIRES(mutex_) {
        TOKEN_TRACE(kFlow, SpecificUserToken) << "try impersonate as " << account_;
        const AccountName name = SplitAccountName(account_);
        ozra::ScopedHandle token;
        if (const result_t result = Logon(name, token); ozra::Failed(result)) {
            TOKEN_TRACE(kError, SpecificUserToken) << "can't logon as " << account_;
            return result;
        }
        if (const result_t result = Api().LoadProfileForUser(name, token.get(), profile_); ozra::Failed(result)) {
            TOKEN_TRACE(kError, SpecificUserToken) << "can't load user profile for " << account_;
            return result;
        }
        token_ = std::move(token);
        return ImpersonateInternal();
    }

    result_t Logon(const AccountName& name, ozra::ScopedHandle& token) const {
        SecretText password(storedPassword_);
        OZRA_CHECK_RESULT(product::cryptoutils::DecryptStringInPlace(password, encryptor_.get()));
        return Api().Logon(name, password, token);
    }

    result_t ImpersonateInternal() const OZRA_REQUIRES(mutex_) {
        const result_t result = Api().ImpersonateLoggedOnUser(token_.get());
        if (ozra::Failed(result)) {
            TOKEN_TRACE(kError, SpecificUserToken) << "failed to impersonate as logged on user " << account_;
        } else {
            TOKEN_TRACE(kFlow, SpecificUserToken) << "impersonated as user " << account_;
        }
        return result;
    }

    ozra::intrusive_ptr<product::cryptoutils::IEncryptor> encryptor_;
    const ozra::wstring_t account_;
    const ozra::wstring_t storedPassword_;
    ozra::sync::CriticalSection mutex_;
    ozra::ScopedHandle token_ OZRA_GUARDED_BY(mutex_);  ///< Kept only together with its profile.
    HANDLE profile_ OZRA_GUARDED_BY(mutex_) = nullptr;
};

}  // namespace

template <class Token, class... Args>
result_t TokenProvider::Make(IToken** token, const Args&... args) try {
    OZRA_CHECK(token);
    *token = ozra::MakeObjectIn<Token>(Allocator(), this, args...).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kTag);
}

result_t TokenProvider::GetUserToken(IToken** token) {
    return Make<UserTokenImpl>(token);
}

result_t TokenProvider::GetSpecificUserToken(const ozra::wstring_t& account, const ozra::wstring_t& password,
                                             IToken** token) {
    return Make<SpecificUserToken>(token, account, password);
}

result_t TokenProvider::GetCurrentThreadToken(IToken** token) {
    return kind_ == Kind::kFake ? Make<FakeToken>(token) : Make<CurrentThreadTokenImpl>(token);
}

result_t TokenProvider::GetSelfToken(IToken** token) {
    return Make<SelfToken>(token);
}

}  // namespace watchdog::common_services
