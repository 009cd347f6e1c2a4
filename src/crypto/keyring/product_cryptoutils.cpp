#include "crypto/keyring/product_cryptoutils.h"

#include "crypto/provider/secret_bytes.h"
#include "ozra/manage_exception.h"
#include "ozra/text/convert.h"
#include "platform/base64.h"

namespace product::cryptoutils {
namespace {

template <class I>
ozra::intrusive_ptr<I> Require(ozra::IServiceLocator* locator) {
    ozra::intrusive_ptr<I> service;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, service));
    OZRA_CHECK(service);
    return service;
}

ozra::result_t Seal(const ozra::wstring_t& text, ICredentialService* service, ozra::bytes_t* output) noexcept try {
    const auto withTerminator = ozra::AsBytes(std::u16string_view(text.c_str(), text.size() + 1));
    return InvokeEncryptGuarded({withTerminator.begin(), withTerminator.end(), text.get_allocator()}, service, output);
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

}  // namespace

ozra::result_t QueryStringDecryptor(ozra::IServiceLocator* locator, ozra::intrusive_ptr<IEncryptor>& out) {
    return ozra::QueryService(locator, out);
}

ozra::result_t DecryptStringInPlace(ozra::wstring_t& text, IEncryptor* encryptor) {
    // Each copy takes the memory of the text, as a secret's copies are seen where the secret is.
    SecretText narrow(ozra::string_t(text.get_allocator()));
    OZRA_RETURN_IF_FAILED(ozra::text::Utf16ToUtf8(text, narrow));
    OZRA_RETURN_IF_FAILED(ozra::text::Base64DecodeInto(narrow, encryptor));
    SecretText plain(ozra::wstring_t(text.get_allocator()));
    plain.reserve(narrow.size());  // Growing would leave a part of the text behind.
    ozra::text::Utf8ToUtf16(narrow, plain);
    return ozra::AssignText(text, plain.view());
}

ozra::result_t InvokeEncryptGuarded(const ozra::SensitiveByteVector& bytes, ICredentialService* service,
                                    ozra::bytes_t* output) noexcept try {
    return service ? service->Encrypt(bytes, output) : ozra::eInvalidArgument;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::result_t ProcessSensitiveString(const ozra::wstring_t& text, ozra::IServiceLocator* locator,
                                      ozra::bytes_t* output) {
    return locator ? Seal(text, Require<ICredentialService>(locator).get(), output) : ozra::eInvalidArgument;
}

ozra::result_t ProcessBase64SensitiveString(const ozra::wstring_t& text, ozra::IServiceLocator* locator,
                                            ozra::bytes_t* output) {
    if (!locator) {
        return ozra::eInvalidArgument;
    }
    const auto encryptor = Require<IEncryptor>(locator);
    const auto service = Require<ICredentialService>(locator);
    SecretText plain(text);
    OZRA_RETURN_IF_FAILED(DecryptStringInPlace(plain, encryptor.get()));
    return Seal(plain, service.get(), output);
}

}  // namespace product::cryptoutils
