#include "ui_link/protected_field.h"

#include "platform/base64.h"
#include "product/ui_link/remote_client.h"
#include "tessel/profile.h"

namespace product {
namespace {

using Direction = IProfileFieldProtection::Direction;

/// The field in each of the forms that it goes through.
struct Copies {
    ~Copies() {
        base64.wipe();
        ozra::SecureZero(bytes);
        text.wipe();
    }

    ozra::string_t base64;
    ozra::bytes_t bytes;
    ozra::wstring_t text;
};

}  // namespace

TesselString* FindProtectedField(cSerObj* record) {
    if (auto* profile = record_cast<cProfile>(record)) {
        return &profile->data.credentials.protectedText;
    }
    if (auto* data = record_cast<ProfileData>(record)) {
        return &data->credentials.protectedText;
    }
    auto* credentials = record_cast<ProfileCredentials>(record);
    return credentials ? &credentials->protectedText : nullptr;
}

void DecodeProtectedField(ozra::IServiceLocator* locator, TesselString& field) {
    ozra::intrusive_ptr<IProfileFieldProtection> protection;
    if (field.empty() || ozra::Failed(ozra::QueryService(locator, protection))) {
        return;
    }
    Copies copies;
    copies.base64 = ozra::text::ToUtf8(field.view());
    copies.bytes = ozra::base64::Decode(copies.base64);
    const ozra::result_t result = protection->FromClientBytes(copies.bytes, &copies.text);
    if (result == ozra::eNotSupported) {
        return;
    }
    OZRA_CHECK_RESULT(result);
    OZRA_CHECK_RESULT(protection->Convert(&copies.text, Direction::kToTaskManager));
    field.Wipe();
    OZRA_CHECK_RESULT(field.Assign(copies.text));
}

void EncodeProtectedField(ozra::IServiceLocator* locator, ozra::ITracer* tracer, TesselString& field) {
    ozra::intrusive_ptr<IProfileFieldProtection> protection;
    if (field.empty() || ozra::Failed(ozra::QueryService(locator, protection))) {
        return;
    }
    Copies copies;
    ozra::result_t rc = ozra::sOk;
    {
        ozra::ScopeExitCall wipe([&] { field.Wipe(); });
        copies.text = field.view();
        rc = protection->Convert(&copies.text, Direction::kFromTaskManager);
        if (rc == ozra::eNotSupported) {
            wipe.Dismiss();
            return;
        }
    }
    // A text that the service cannot convert stays out of the record; one that it then cannot export fails the call.
    if (ozra::Failed(OZRA_TRACE_IF_FAILED(tracer, rc))) {
        return;
    }
    OZRA_CHECK_RESULT(protection->ToClientBytes(copies.text, &copies.bytes));
    copies.base64 = ozra::base64::Encode(copies.bytes);
    OZRA_CHECK_RESULT(field.AssignFromNative(copies.base64.c_str(), tessel::CodePage::kNarrow));
}

}  // namespace product
