#include "services/identity/service_mode_provider.h"

namespace product {
namespace {

ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, ServiceMode mode) noexcept {
    switch (mode) {
        case ServiceMode::kNormal:
            return stream << "Normal";
        case ServiceMode::kSbs:
            return stream << "Sbs";
        default:
            return stream << static_cast<uint8_t>(mode);
    }
}

}  // namespace

ServiceModeProvider::ServiceModeProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << "product::ServiceModeProvider::ServiceModeProvider: Default product service mode = "
                                << mode_.load();
}

ozra::result_t ServiceModeProvider::GetMode(ServiceMode* mode) {
    if (!mode) {
        return ozra::eInvalidArgument;
    }
    *mode = mode_;
    return ozra::sOk;
}

ozra::result_t ServiceModeProvider::SetMode(ServiceMode mode) {
    OZRA_TRACE(Tracer(), kFlow) << "product::ServiceModeProvider::SetMode: New product service mode = " << mode;
    mode_.exchange(mode);
    return ozra::sOk;
}

}  // namespace product
