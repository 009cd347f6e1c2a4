#include "watchdog/tokens/token_provider_factory_impl.h"

#include "watchdog/tokens/token_provider.h"

namespace watchdog::common_services {
namespace {

ozra::result_t Create(const ozra::LocatorBoundBase& factory, TokenProvider::Kind kind, ITokenProvider** provider) try {
    OZRA_CHECK(provider);
    *provider = ozra::MakeObjectIn<TokenProvider>(factory.Allocator(), factory.Locator(), kind).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(factory.Tracer(), "cmn_srv\t");
}

}  // namespace

ozra::result_t TokenProviderFactoryImpl::CreateTokenProvider(ITokenProvider** provider) {
    return Create(*this, TokenProvider::Kind::kReal, provider);
}

ozra::result_t TokenProviderFactoryImpl::CreateFakeTokenProvider(ITokenProvider** provider) {
    return Create(*this, TokenProvider::Kind::kFake, provider);
}

}  // namespace watchdog::common_services
