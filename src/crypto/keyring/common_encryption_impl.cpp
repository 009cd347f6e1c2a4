#include "crypto/keyring/common_encryption_impl.h"

#include <cstring>

#include "crypto/provider/crypto_helpers.h"
#include "platform/checks.h"

namespace product::cryptoutils {
namespace {

namespace provider = brivan_common::crypto_provider;
using provider::KeyExportMode;

constexpr const char* kEncryptPrefix = "prdt_crphlp\t[product::cryptoutils::CommonEncryptionImpl::EncryptDataImpl] ";

}  // namespace

ozra::result_t EncryptionOperation::Apply(const ozra::bytes_t& data, ozra::bytes_t* out) {
    const bool encrypting = mode_ == KeyExportMode::kPublic;
    SecretBytes operationKeyData(owner_.Allocator());
    OZRA_CHECK_RESULT(encrypting ? KeyGetter().GetPublicKey(&operationKeyData)
                                 : KeyGetter().GetPrivateKey(&operationKeyData));
    OZRA_CHECK(provider_);
    ozra::intrusive_ptr<provider::IAsymmetricCryptoKey> operationKey;
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(
        owner_.Tracer(),
        "m_provider->ImportCryptoKeyFromData(operationKeyData.Cref(), "
        "brivan_common::crypto_provider::paddingInfo::PKCS1, GetExportMode(), operationKey.Ref())",
        provider_->ImportCryptoKeyFromData(operationKeyData, provider::paddingInfo::PKCS1, mode_, operationKey.Ref())));
    if (!OZRA_TRACE_IF_FALSE(owner_.Tracer(), operationKey)) {
        return ozra::eInvalidArgument;
    }
    return encrypting ? operationKey->Encrypt(data, out) : operationKey->Decrypt(data, out);
}

ISensitiveKeyPairGetter& EncryptionOperation::KeyGetter() {
    const ozra::sync::Hold lock(mutex_);
    if (!keyGetter_) {
        keyGetter_ = ozra::GetInterface<ISensitiveKeyPairGetter>(owner_.Locator());
    }
    return *keyGetter_;
}

bool IsSafeMode() noexcept {
    return ::GetSystemMetrics(SM_CLEANBOOT) != 0;
}

CommonEncryptionImpl::CommonEncryptionImpl(ozra::IServiceLocator* locator, bool safeMode)
    : LocatorBoundBase(locator),
      safeMode_(safeMode),
      hashProvider_(provider::helpers::GetSha1Provider(locator)),
      encryption_(*this, provider::helpers::GetRsaProvider(locator), KeyExportMode::kPublic),
      decryption_(*this, provider::helpers::GetRsaProvider(locator), KeyExportMode::kPrivate) {}

ozra::result_t CommonEncryptionImpl::EncryptData(ozra::bytes_t* data) try {
    if (const auto answer = TrivialAnswer(data)) {
        return *answer;
    }
    ozra::bytes_t encrypted;
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(Tracer(), "ApplyEncryptorOperation(*m_encryptionOperation, data)",
                                                  encryption_.Apply(*data, &encrypted)));
    const EncryptedBlobTrailer trailer = TrailerFor(encrypted);
    encrypted.append(trailer.tag.begin(), trailer.tag.end());
    encrypted.append(trailer.digest.begin(), trailer.digest.end());
    ReplaceSecret(*data, encrypted);
    OZRA_TRACE(Tracer(), kFlow) << kEncryptPrefix << "\t successful encryption";
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(Locator(), kEncryptPrefix);
}

ozra::result_t CommonEncryptionImpl::DecryptData(ozra::bytes_t* data) try {
    if (const auto answer = TrivialAnswer(data)) {
        return *answer;
    }
    OZRA_TRACE(Tracer(), kDetail)
        << "prdt_crphlp\t[product::cryptoutils::CommonEncryptionImpl::DecryptDataImpl] \t non-trivial decryption case";
    if (!HasValidTrailer(*data)) {
        return ozra::eInvalidArgument;
    }
    SecretBytes plain(Allocator());
    OZRA_RETURN_IF_FAILED(decryption_.Apply({data->begin(), data->end() - sizeof(EncryptedBlobTrailer)}, &plain));
    ReplaceSecret(*data, plain);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(Locator());
}

ozra::result_t CommonEncryptionImpl::IsDataEncrypted(const ozra::bytes_t& data) try {
    return !safeMode_ && HasValidTrailer(data) ? ozra::sOk : ozra::sFalse;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(Locator());
}

std::optional<ozra::result_t> CommonEncryptionImpl::TrivialAnswer(const ozra::bytes_t* data) const {
    if (safeMode_) {
        return ozra::sFalse;
    }
    if (!data) {
        return ozra::eInvalidArgument;
    }
    if (data->empty()) {
        OZRA_TRACE(Tracer(), kFlow) << "Invalid size or marshaling has been failed";
        return ozra::sOk;
    }
    return std::nullopt;
}

EncryptedBlobTrailer CommonEncryptionImpl::TrailerFor(std::span<const uint8_t> ciphertext) const {
    const SecretBytes digest = provider::helpers::ComputeDigest(ciphertext, *hashProvider_);
    EncryptedBlobTrailer trailer;
    OZRA_CHECK(digest.size() == trailer.digest.size());
    digest.copy_to(trailer.digest.data());
    return trailer;
}

bool CommonEncryptionImpl::HasValidTrailer(std::span<const uint8_t> data) const {
    EncryptedBlobTrailer found;
    if (data.size() <= sizeof(found)) {
        return false;
    }
    const auto ciphertext = data.first(data.size() - sizeof(found));
    std::memcpy(&found, data.data() + ciphertext.size(), sizeof(found));
    return found.tag == EncryptedBlobTrailer::kTag && found.digest == TrailerFor(ciphertext).digest;
}

DummyProductEncryptor::DummyProductEncryptor(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << "prdt_crphlp\t[ product::cryptoutils::DummyProductEncryptor::DummyProductEncryptor ]"
                                << "Dummy product encryptor created";
}

}  // namespace product::cryptoutils
