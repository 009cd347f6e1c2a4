#include "crypto/keyring/sensitive_key_pair.h"

#include "common/registry_paths.h"
#include "common/scoped_unimpersonate.h"
#include "common/variant_conversions.h"
#include "crypto/keyring/stored_text.h"
#include "crypto/provider/crypto_helpers.h"
#include "ozra/storage.h"
#include "ozra/system/sync.h"
#include "ozra/text/convert.h"
#include "platform/datetime.h"
#include "product/persistent_data.h"

namespace product::cryptoutils {
namespace {

namespace helpers = brivan_common::crypto_provider::helpers;
using Storage = ozra::intrusive_ptr<ozra::IKeyValueStorage>;

constexpr const char* kSalt = "SALT";
constexpr const char* kPublicKeyBlob = "PUBLIC_KEY_BLOB";
constexpr const char* kPrivateKeyBlob = "PRIVATE_KEY_BLOB";

constexpr const char* kGetPublicKeyPrefix =
    "prdt_crphlp\t[ product::cryptoutils::SensitiveKeyPairGetterBase::GetPublicKey ]";

/// Creators take turns. They may be in different modules or processes, so the lock has a name. Any user can take
/// that name first and must not keep the computer from getting its keys: a creator that cannot have it goes on, with
/// only those of its own module held back: they take turns by `section` in any case.
class OZRA_SCOPED_CAPABILITY CreationLock {
public:
    CreationLock(ozra::sync::CriticalSection& section, ozra::ITracer* tracer) OZRA_ACQUIRE(section)
        : section_(section) {
        section_.lock();
        mutex_.reset(::CreateMutexW(nullptr, FALSE, L"Global\\VeltaroLab.ZMT.21.17.SensitiveKeyPair"));
        const DWORD outcome = mutex_ ? ::WaitForSingleObject(mutex_.get(), kTimeLimitMs) : WAIT_FAILED;
        // An owner that died has left, at worst, an incomplete set.
        if (outcome != WAIT_OBJECT_0 && outcome != WAIT_ABANDONED) {
            mutex_.reset();
            OZRA_TRACE(tracer, kWarning) << "prdt_crphlp\tThe key pair's lock is taken, going on without it";
        }
    }
    CreationLock(const CreationLock&) = delete;
    CreationLock& operator=(const CreationLock&) = delete;

    ~CreationLock() OZRA_RELEASE() {
        if (mutex_) {
            ::ReleaseMutex(mutex_.get());
            mutex_.reset();
        }
        section_.unlock();
    }

private:
    static constexpr DWORD kTimeLimitMs = 30'000;

    ozra::sync::CriticalSection& section_;
    ozra::ScopedHandle mutex_;
};

Storage GetStorage(ozra::IServiceLocator* locator, const char* path, bool readOnly) {
    const auto tracer = ozra::GetInterface<ozra::ITracer>(locator);
    OZRA_TRACE(tracer, kFlow) << "prdt_crphlp\t[ product::cryptoutils::GetStorage ]: path: " << path;
    const auto factory = ozra::GetInterface<ozra::IRegistryStorageFactory>(locator);
    const auto access = readOnly ? ozra::StorageAccess::kRead : ozra::StorageAccess::kReadWrite;
    Storage storage;
    OZRA_CHECK_RESULT(factory->CreateStorage3(path, access, true, storage.Ref()));
    return storage;
}

Storage OpenSensitiveDataStorage(ozra::IServiceLocator* locator, bool readOnly) {
    return GetStorage(locator, registry::kKeyringKey, readOnly);
}

/// A stored text, which is wiped when it goes.
class StoredValue {
public:
    StoredValue() = default;
    StoredValue(std::string_view text, ozra::IAllocator* memory)
        : value(ozra::wstring_t(text.data(), text.data() + text.size(), ozra::abi_v1_allocator(memory))) {}
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;
    ~StoredValue() {
        if (value.tag() == ozra::variant_t::kTagOf<ozra::wstring_t>) {
            const_cast<ozra::wstring_t&>(value.get<ozra::wstring_t>()).wipe();
        }
    }

    const ozra::wstring_t& Text() const {
        const auto* text = value.get_if<ozra::wstring_t>();
        OZRA_CHECK(text);
        return *text;
    }

    ozra::variant_t value;
};

/// An empty value is a missing one: that is how a creator marks a set that it has not finished.
SecretText<char> ReadText(ozra::IServiceLocator* locator, const char* name) {
    StoredValue stored;
    OZRA_CHECK_RESULT(OpenSensitiveDataStorage(locator, true)->GetValue(name, &stored.value, 0));
    OZRA_CHECK_RESULT(stored.Text().empty() ? ozra::eNotFound : ozra::sOk);
    SecretText<char> text(ozra::GetInterface<ozra::IAllocator>(locator).get());
    OZRA_CHECK_RESULT(ozra::text::Utf16ToUtf8(stored.Text(), text));
    return text;
}

bool Holds(ozra::IKeyValueStorage& storage, const char* name, const StoredValue& expected) {
    StoredValue stored;
    OZRA_CHECK_RESULT(storage.GetValue(name, &stored.value, 0));
    return stored.Text() == expected.Text();
}

SecretBytes Decode(std::string_view text) {
    SecretBytes bytes;
    OZRA_CHECK_RESULT(ozra::text::Base64Decode(text, bytes));
    return bytes;
}

bool IsKeyEmpty(ozra::ITracer* tracer, const char* name, ozra::IKeyValueStorage& storage) {
    StoredValue stored;
    const ozra::result_t result = storage.GetValue(name, &stored.value, 0);
    const size_t size = ozra::Failed(result) || stored.value.empty() ? 0 : stored.Text().size();
    OZRA_TRACE(tracer, kFlow) << "prdt_crphlp\t[ product::cryptoutils::IsKeyEmpty ]: keyName: " << name
                              << ", size: " << size << ", rc: " << ozra::trace::FormatResult{result};
    if (!ozra::IsNotFoundResult(result)) {
        OZRA_CHECK_RESULT(result);
    }
    return size == 0;
}

bool IsKeyPairIncomplete(ozra::IServiceLocator* locator, ozra::ITracer* tracer) {
    const Storage storage = OpenSensitiveDataStorage(locator, true);
    return IsKeyEmpty(tracer, kPrivateKeyBlob, *storage) || IsKeyEmpty(tracer, kPublicKeyBlob, *storage) ||
           IsKeyEmpty(tracer, kSalt, *storage);
}

SecretBytes DeriveEntropyFromSalt(ozra::IServiceLocator* locator, std::string_view salt) {
    OZRA_CHECK(!salt.empty());
    const auto sha1 = helpers::GetSha1Provider(locator);
    return helpers::ComputeDigest(helpers::ComputeDigest(ozra::AsBytes(salt), *sha1), *sha1);
}

void WriteSensitiveDataKeyNotFoundStatistic(ozra::IServiceLocator* locator) noexcept try {
    constexpr const char* kCount = "KeyPairFoundCount";
    ozra::intrusive_ptr<IPersistentData> data;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, data));
    OZRA_CHECK_RESULT(data->SetField("KeyPairNotFoundDate", ozra::FormatDate(ozra::datetime::Now())));
    ozra::variant_t count = uint32_t{0};
    if (const ozra::result_t result = data->GetField(kCount, &count); !ozra::IsNotFoundResult(result)) {
        OZRA_CHECK_RESULT(result);
    }
    OZRA_CHECK_RESULT(data->SetField(kCount, VariantToUInt32(count) + 1));
} catch (const std::exception&) {
    ozra::ManageExceptionWithLocator(locator,
                                     "prdt_crphlp\t[ product::cryptoutils::WriteSensitiveDataKeyNotFoundStatistic ]");
}

}  // namespace

ozra::result_t SensitiveKeyPairGetterBase::GetPublicKey(ozra::bytes_t* out) try {
    if (!out) {
        return ozra::eInvalidArgument;
    }
    const ScopedUnImpersonate asService(Tracer());
    const SecretText text = ReadText(Locator(), kPublicKeyBlob);
    OZRA_TRACE(Tracer(), kFlow) << kGetPublicKeyPrefix << ": publicKey: " << text.view();
    ReplaceSecret(*out, Decode(text));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kGetPublicKeyPrefix);
}

ozra::result_t SensitiveKeyPairGetterBase::GetPrivateKey(ozra::bytes_t* out) try {
    if (!out) {
        return ozra::eInvalidArgument;
    }
    const ScopedUnImpersonate asService(Tracer());
    const SecretBytes sealed = Decode(ReadText(Locator(), kPrivateKeyBlob));
    ReplaceSecret(*out, helpers::UnProtectData(sealed, DeriveEntropyFromSalt(Locator(), GetSalt()), Locator()));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(
        Locator(), "prdt_crphlp\t[ product::cryptoutils::SensitiveKeyPairGetterBase::GetPrivateKey ]");
}

SecretText<char> SensitiveKeyPairGetterBase::GetSalt() const {
    return ReadText(Locator(), kSalt);
}

SensitiveKeyPairCreatorImpl::SensitiveKeyPairCreatorImpl(ozra::IServiceLocator* locator)
    : SensitiveKeyPairGetterBase(locator) {
    const ScopedUnImpersonate asService(Tracer());
    if (IsKeyPairIncomplete(locator, Tracer())) {
        CompleteKeySet();
    }
}

void SensitiveKeyPairCreatorImpl::CompleteKeySet() const {
    const CreationLock lock(creation_, Tracer());
    if (IsKeyPairIncomplete(Locator(), Tracer())) {
        WriteSensitiveDataKeyNotFoundStatistic(Locator());
        StoreNewKeySet();
    }
}

void SensitiveKeyPairCreatorImpl::StoreNewKeySet() const {
    SecretText<char> salt(Allocator());
    OZRA_CHECK_RESULT(ozra::GetInterface<ISaltGenerator>(Locator())->GenerateSalt(&salt));
    SecretBytes privateBlob(Allocator());
    SecretBytes publicBlob;
    OZRA_CHECK_RESULT(
        ozra::GetInterface<IKeysGenerator>(Locator())->GenerateAsymmetricKeyPair(&privateBlob, &publicBlob));
    const SecretBytes sealed = helpers::ProtectData(privateBlob, DeriveEntropyFromSalt(Locator(), salt), Locator());

    const StoredValue blank("", Allocator());
    const StoredValue saltText(salt, Allocator());
    const StoredValue publicText(ToStoredText(publicBlob), Allocator());
    const StoredValue privateText(ToStoredText(sealed), Allocator());

    // The private key goes first and comes back last, so whichever write fails, the set is seen to be incomplete.
    const Storage storage = OpenSensitiveDataStorage(Locator(), false);
    OZRA_CHECK_RESULT(storage->SetValue(kPrivateKeyBlob, blank.value, 0));
    OZRA_CHECK_RESULT(storage->SetValue(kSalt, saltText.value, 0));
    OZRA_CHECK_RESULT(storage->SetValue(kPublicKeyBlob, publicText.value, 0));
    OZRA_CHECK_RESULT(storage->SetValue(kPrivateKeyBlob, privateText.value, 0));

    // A creator without the lock may have written in between. Whoever wrote the private key last answers for the set.
    const bool mixed = !(Holds(*storage, kSalt, saltText) && Holds(*storage, kPublicKeyBlob, publicText)) &&
                       Holds(*storage, kPrivateKeyBlob, privateText);
    if (mixed) {
        OZRA_CHECK_RESULT(storage->SetValue(kPrivateKeyBlob, blank.value, 0));
        throw ozra::ResultCodeException(OZRA_HERE, "Another creator has changed the key set", ozra::eInvalidState);
    }
}

}  // namespace product::cryptoutils
