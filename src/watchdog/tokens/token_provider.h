#pragma once

#include "ozra/object/object.h"
#include "product/watchdog/token_provider.h"
#include "watchdog/tokens/wts_api.h"

namespace watchdog::common_services {

class TokenProvider : public ozra::Implements<ITokenProvider>, public ozra::LocatorBoundBase {
public:
    enum class Kind { kReal, kFake };

    TokenProvider(ozra::IServiceLocator* locator, Kind kind, SystemCalls calls = SystemCalls::Load())
        : LocatorBoundBase(locator), kind_(kind), api_(Tracer(), std::move(calls)) {}

    ozra::result_t OZRA_CALL GetUserToken(IToken** token) override;
    ozra::result_t OZRA_CALL GetSpecificUserToken(const ozra::wstring_t& account, const ozra::wstring_t& password,
                                                  IToken** token) override;
    ozra::result_t OZRA_CALL GetCurrentThreadToken(IToken** token) override;
    ozra::result_t OZRA_CALL GetSelfToken(IToken** token) override;

    const WTSApi& Api() const noexcept { return api_; }

private:
    template <class Token, class... Args>
    ozra::result_t Make(IToken** token, const Args&... args);

    const Kind kind_;
    const WTSApi api_;
};

}  // namespace watchdog::common_services
