#include "services/identity/product_edition_provider.h"

#include <algorithm>

#include "platform/checks.h"

namespace product {
namespace {

using namespace ozra;

constexpr const char16_t* kVariable = u"%ProductEdition%";
/// In the order of `ProductEdition`.
constexpr std::u16string_view kEditionNames[] = {u"ZMT", u"Anvil", u"ZMTS"};

ProductEdition ReadEdition(IEnvironment& environment) {
    wstring_t name;
    OZRA_CHECK_RESULT_MSG(environment.ExpandEnvironmentVars(kVariable, &name), "Failed to expand '", kVariable, "'");
    if (name.empty() || name == kVariable) {
        return ProductEdition::kZmt;
    }
    const auto* found = std::find(std::begin(kEditionNames), std::end(kEditionNames), name.view());
    if (found == std::end(kEditionNames)) {
        throw CheckFailedException(OZRA_HERE) << "Unknown product edition: " << name;
    }
    return static_cast<ProductEdition>(found - kEditionNames);
}

}  // namespace

ProductEditionProvider::ProductEditionProvider(IServiceLocator* locator)
    : ServiceLocatorHolder(locator),
      environment_(GetInterface<IEnvironment>(locator)),
      edition_(ReadEdition(*environment_)) {
    OZRA_TRACE(Tracer(), kFlow) << "product::ProductEditionProvider::ProductEditionProvider: Product edition: "
                                << kEditionNames[static_cast<size_t>(edition_)];
}

result_t ProductEditionProvider::GetEdition(ProductEdition* edition) {
    if (!edition) {
        return eInvalidArgument;
    }
    *edition = edition_;
    return sOk;
}

}  // namespace product
