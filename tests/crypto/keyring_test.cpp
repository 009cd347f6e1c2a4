#include "host/crypto/keyring.h"

#include <future>
#include <thread>

#include "crypto/keyring/common_encryption_impl.h"
#include "crypto/keyring/keyring_factory.h"
#include "crypto/keyring/product_cryptoutils.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "crypto/keyring/stored_text.h"
#include "crypto/provider/crypto_helpers.h"
#include "host/crypto/credential_service.h"
#include "host/storage/memory_storage.h"
#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "product/key_value_database.h"
#include "tests/crypto/fixed_key.h"
#include "tests/support/counter.h"
#include "tests/support/freed_blocks.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product::cryptoutils;
using namespace test;
using enum TraceLevel;
namespace provider = brivan_common::crypto_provider;

constexpr const char* kDataKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data)";
constexpr const char* kKeyringKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data\SensitiveDataMetaInfo)";

class FaultyStorage : public host::MemoryStorage {
public:
    result_t OZRA_CALL SetValue(const char* name, const variant_t& value, uint32_t flags) override {
        if (std::string_view(name) == "PUBLIC_KEY_BLOB" && std::exchange(rivalWritesSalt, false)) {
            EXPECT_OK(MemoryStorage::SetValue("SALT", wstring_t(u"the rival's"), 0));
        }
        return --writesUntilFailure == 0 ? eMediaError : MemoryStorage::SetValue(name, value, flags);
    }

    int writesUntilFailure = 0;
    bool rivalWritesSalt = false;
};

/// Keeps the keyring's key in memory and every other key in the registry.
class FaultyRegistry : public host::RegistryStorageFactory {
public:
    result_t OZRA_CALL CreateStorage3(const char* path, const StorageAccess& flags, bool create,
                                      IKeyValueStorage** storage) override {
        EXPECT_FALSE(IsImpersonating());
        if (std::string_view(path) != kKeyringKey) {
            return RegistryStorageFactory::CreateStorage3(path, flags, create, storage);
        }
        *storage = intrusive_ptr(keyring).Detach();
        return sOk;
    }

    intrusive_ptr<FaultyStorage> keyring = MakeObject<FaultyStorage>();
};

class DataFile : public Implements<product::IKeyValueDatabaseFactory, product::IKeyValueDatabase> {
public:
    result_t OZRA_CALL Open(const wstring_t& path, product::IKeyValueDatabase** database) override {
        opened = path;
        *database = intrusive_ptr(this).Detach();
        return sOk;
    }

    result_t OZRA_CALL Get(const byte_range_t& key, bytes_t& value, product::RecordIndex& /*index*/) override {
        EXPECT_EQ(AsText({key.first, key.last}), "product.cryptoutils.SensitiveKeyPairGetterImpl");
        value = BytesOf(record);
        return record.empty() ? eNotFound : sOk;
    }

    wstring_t opened;
    std::string record;
};

class Keyring : public HostTest {
protected:
    template <class I>
    intrusive_ptr<I> Service() {
        return GetInterface<I>(keyring_.get());
    }

    result_t RunCreator() {
        return ThrownResult([&] { host::EnsureKeyPair(&locator()); });
    }

    bytes_t Encrypted(bytes_t data) {
        EXPECT_OK(Service<IEncryptor>()->EncryptData(&data));
        return data;
    }

    bool Decrypts(bytes_t data) { return Service<IEncryptor>()->DecryptData(&data) == sOk && data == kFixedPlaintext; }

    static void Store(const char* name, std::string_view text) {
        host::SetRegistryValue(kKeyringKey, name, platform::util::Utf8ToWide(text));
    }

    /// Stores the salt "salt" and `privateKey` protected with its entropy, the SHA-1 of the SHA-1 of the salt,
    /// computed elsewhere.
    void StorePrivateKey(const bytes_t& privateKey) {
        const bytes_t entropy = FromHex("36f75abc6d500dfa6e905046fd8be5e115812dd0");
        Store("SALT", "salt");
        Store("PRIVATE_KEY_BLOB", ToStoredText(provider::helpers::ProtectData(privateKey, entropy, keyring_.get())));
    }
    void StoreFixedPrivateKey() { StorePrivateKey(kFixedKeyPair); }

    static bytes_t FixedBlob() {
        bytes_t blob = kFixedPkcs1Ciphertext;
        blob.append(kFixedTrailer.begin(), kFixedTrailer.end());
        return blob;
    }

    static uint32_t CreationCount() { return host::GetRegistryValue(kDataKey, "KeyPairFoundCount").get<uint32_t>(); }

    intrusive_ptr<IServiceLocator> keyring_ = CreateSensitiveDataServiceLocator(&locator());
};

TEST_F(Keyring, TheFirstCreatorStoresASetAndLaterOnesKeepIt) {
    bytes_t publicKey, privateKey;
    EXPECT_RESULT(Service<ISensitiveKeyPairGetter>()->GetPublicKey(&publicKey), eFileNotFound);
    ASSERT_OK(RunCreator());
    ASSERT_OK(Service<ISensitiveKeyPairGetter>()->GetPublicKey(&publicKey));
    ASSERT_OK(Service<ISensitiveKeyPairGetter>()->GetPrivateKey(&privateKey));
    EXPECT_THAT(AsText(publicKey), testing::AllOf(testing::StartsWith("RSA1"), testing::SizeIs(155)));
    EXPECT_THAT(AsText(privateKey), testing::AllOf(testing::StartsWith("RSA2"), testing::SizeIs(283)));
    EXPECT_EQ(host::GetRegistryValue(kKeyringKey, "SALT").get<wstring_t>().size(), 86U);
    EXPECT_EQ(host::GetRegistryValue(kDataKey, "KeyPairNotFoundDate").get<wstring_t>().size(), 19U);

    const bytes_t secret = Encrypted(kFixedPlaintext);
    ASSERT_OK(RunCreator());
    EXPECT_TRUE(Decrypts(secret));
    EXPECT_EQ(CreationCount(), 1U);

    Store("SALT", "");
    ASSERT_OK(RunCreator());
    EXPECT_FALSE(Decrypts(secret));
    EXPECT_EQ(CreationCount(), 2U);
}

TEST_F(Keyring, ACountThatCannotBeReadIsNotStartedAgain) {
    ASSERT_OK(RunCreator());
    Store("SALT", "");
    host::SetRegistryValue(kDataKey, "KeyPairFoundCount", uint32_t{5});
    const auto data = MakeObject<host::RefusedField>(GetInterface<product::IPersistentData>(&locator()));
    data->refused = "KeyPairFoundCount";
    locator().Serve(data);
    ASSERT_OK(RunCreator());
    EXPECT_TRUE(Traced(TraceLevel::kError, "WriteSensitiveDataKeyNotFoundStatistic"));
    EXPECT_EQ(CreationCount(), 5U);
}

TEST_F(Keyring, AValueThatCannotBeReadIsNotReplaced) {
    FaultyStorage& storage = *Add<FaultyRegistry>().keyring;
    const ScopedImpersonation asUser;
    ASSERT_OK(RunCreator());
    const bytes_t secret = Encrypted(kFixedPlaintext);
    storage.FailReads(eAccessDenied);
    EXPECT_RESULT(RunCreator(), eAccessDenied);
    storage.FailReads(sOk);
    EXPECT_TRUE(Decrypts(secret));
    EXPECT_EQ(CreationCount(), 1U);
    EXPECT_TRUE(IsImpersonating());
}

TEST_F(Keyring, AValueThatIsNoTextFailsItsReaderAndIsNotTakenForAMissingOne) {
    ASSERT_OK(RunCreator());
    const auto getter = Service<ISensitiveKeyPairGetter>();
    using Read = result_t (OZRA_CALL ISensitiveKeyPairGetter::*)(bytes_t*);
    const std::pair<const char*, Read> kValues[] = {{"PUBLIC_KEY_BLOB", &ISensitiveKeyPairGetter::GetPublicKey},
                                                    {"PRIVATE_KEY_BLOB", &ISensitiveKeyPairGetter::GetPrivateKey},
                                                    {"SALT", &ISensitiveKeyPairGetter::GetPrivateKey}};
    for (const auto& [name, read] : kValues) {
        SCOPED_TRACE(name);
        const variant_t stored = host::GetRegistryValue(kKeyringKey, name);
        host::SetRegistryValue(kKeyringKey, name, uint32_t{5});
        bytes_t key;
        EXPECT_RESULT((getter.get()->*read)(&key), eExceptionWithoutResult);
        EXPECT_TRUE(key.empty());
        host::SetRegistryValue(kKeyringKey, name, stored);
        EXPECT_OK((getter.get()->*read)(&key));
    }
}

TEST_F(Keyring, TheNextCreatorRepairsAFailureAtEachWrite) {
    FaultyStorage& storage = *Add<FaultyRegistry>().keyring;
    ASSERT_OK(RunCreator());
    for (int write = 1; write <= 4; ++write) {
        SCOPED_TRACE(write);
        ASSERT_OK(storage.SetValue("SALT", wstring_t(), 0));
        storage.writesUntilFailure = write;
        EXPECT_RESULT(RunCreator(), eMediaError);
        bytes_t privateKey;
        EXPECT_RESULT(Service<ISensitiveKeyPairGetter>()->GetPrivateKey(&privateKey), eNotFound);
        ASSERT_OK(RunCreator());
        EXPECT_TRUE(Decrypts(Encrypted(kFixedPlaintext)));
    }
}

TEST_F(Keyring, CreatorsAtTheSameTimeAgreeOnOneSet) {
    std::vector<bytes_t> secrets(3);
    {
        std::vector<std::jthread> creators;
        for (bytes_t& secret : secrets) {
            creators.emplace_back([&] {
                EXPECT_OK(RunCreator());
                secret = Encrypted(kFixedPlaintext);
            });
        }
    }
    EXPECT_EQ(CreationCount(), 1U);
    for (const bytes_t& secret : secrets) {
        EXPECT_TRUE(Decrypts(secret));
    }
}

TEST_F(Keyring, WhoeverTakesTheLocksNameCanNeitherStopACreatorNorLeaveAMixedSet) {
    // Another test program may be holding the name as a mutex for a moment.
    ScopedHandle squatter;
    test::PollUntil([&] {
        squatter.reset(::CreateEventW(nullptr, TRUE, FALSE, L"Global\\VeltaroLab.ZMT.21.17.SensitiveKeyPair"));
        return static_cast<bool>(squatter);
    });
    ASSERT_TRUE(squatter);
    Add<FaultyRegistry>().keyring->rivalWritesSalt = true;
    EXPECT_RESULT(RunCreator(), eInvalidState);
    EXPECT_TRUE(Traced(kWarning, "going on without it"));
    ASSERT_OK(RunCreator());
    EXPECT_TRUE(Decrypts(Encrypted(kFixedPlaintext)));
}

TEST_F(Keyring, DecryptsAStoredSecretAndLeavesDamagedOnesAlone) {
    StoreFixedPrivateKey();
    const auto encryptor = Service<IEncryptor>();
    const bytes_t blob = FixedBlob();
    EXPECT_OK(encryptor->IsDataEncrypted(blob));
    {
        // Neither the plaintext nor the private key that gave it is left in a freed block.
        test::FreedBlocks freed(allocator());
        bytes_t plain = blob;
        ASSERT_OK(encryptor->DecryptData(&plain));
        freed.Stop();
        EXPECT_EQ(plain, kFixedPlaintext);
        SecureZero(plain);
        EXPECT_FALSE(freed.Held(kFixedPlaintext));
        EXPECT_FALSE(freed.Held(std::span(kFixedKeyPair).last(16)));
    }

    for (size_t i = 0; i < blob.size(); ++i) {
        bytes_t altered = blob;
        altered[i] ^= 1;
        for (const bytes_t& damaged : {altered, bytes_t(blob.begin() + i / 2 + 1, blob.end() - i / 3)}) {
            bytes_t data = damaged;
            EXPECT_RESULT(encryptor->IsDataEncrypted(data), sFalse) << i;
            EXPECT_RESULT(encryptor->DecryptData(&data), eInvalidArgument) << i;
            EXPECT_EQ(data, damaged);
        }
    }

    Store("SALT", "pepper");
    bytes_t data = blob;
    EXPECT_TRUE(Failed(encryptor->DecryptData(&data)));
    EXPECT_TRUE(Traced(kError, "helpers::UnProtectData protectedData size="));
    EXPECT_RESULT(encryptor->EncryptData(&data), eFileNotFound);
    EXPECT_EQ(data, blob);
}

TEST_F(Keyring, AStoredKeyThatCannotBeImportedFailsTheOperationAtThatStep) {
    StorePrivateKey(BytesOf("no key"));
    Store("PUBLIC_KEY_BLOB", ToStoredText(BytesOf("no key")));
    const auto encryptor = Service<IEncryptor>();
    constexpr const char* kImport = "m_provider->ImportCryptoKeyFromData(operationKeyData.Cref()";
    // The system judges the keys, and refuses these with an error of its own.
    bytes_t data = FixedBlob();
    EXPECT_TRUE(Failed(encryptor->DecryptData(&data)));
    EXPECT_EQ(data, FixedBlob());
    EXPECT_TRUE(Traced(kError, kImport));

    tracer().Clear();
    data = kFixedPlaintext;
    EXPECT_TRUE(Failed(encryptor->EncryptData(&data)));
    EXPECT_EQ(data, kFixedPlaintext);
    EXPECT_TRUE(Traced(kError, kImport));
    EXPECT_TRUE(Traced(kError, "ApplyEncryptorOperation(*m_encryptionOperation, data)"));
}

TEST_F(Keyring, EncryptedDataIsOneByteOrMoreWithItsTrailer) {
    const auto joined = [](const char* head, const char* tag, const char* digest) {
        bytes_t bytes = FromHex(head);
        const bytes_t tail = BytesOf(tag), sum = FromHex(digest);
        bytes.append(tail.begin(), tail.end());
        bytes.append(sum.begin(), sum.end());
        return bytes;
    };
    // One zero byte and its SHA-1 behind the tag; the tag and the SHA-1 of nothing.
    const bytes_t smallest = joined("00", "ZOTQ", "5ba93c9db0cff93f52b521d7420e43f6eda2784f");
    ASSERT_EQ(smallest.size(), 25U);
    const auto encryptor = Service<IEncryptor>();
    EXPECT_OK(encryptor->IsDataEncrypted(smallest));
    for (const bytes_t& data : {joined("", "ZOTQ", "da39a3ee5e6b4b0d3255bfef95601890afd80709"),
                                joined("00", "ZOTR", "5ba93c9db0cff93f52b521d7420e43f6eda2784f"),
                                bytes_t(smallest.begin(), smallest.end() - 1)}) {
        EXPECT_RESULT(encryptor->IsDataEncrypted(data), sFalse) << data.size();
        bytes_t copy = data;
        EXPECT_RESULT(encryptor->DecryptData(&copy), eInvalidArgument) << data.size();
        EXPECT_EQ(copy, data);
    }
}

TEST_F(Keyring, EmptyDataAndSafeModeChangeNothing) {
    bytes_t data;
    EXPECT_OK(Service<IEncryptor>()->EncryptData(&data));
    EXPECT_OK(Service<IEncryptor>()->DecryptData(&data));
    EXPECT_TRUE(data.empty());

    intrusive_ptr<IEncryptor> idle[] = {MakeObject<CommonEncryptionImpl>(keyring_.get(), true), {}};
    ASSERT_OK(
        CreateInstanceDirect(ozraGetObjectFactory_ProductCryptoKeyRingHelper, keyring_.get(), 0x22eb553e, idle[1]));
    for (const auto& encryptor : idle) {
        data = FixedBlob();
        EXPECT_RESULT(encryptor->EncryptData(&data), sFalse);
        EXPECT_RESULT(encryptor->DecryptData(&data), sFalse);
        EXPECT_RESULT(encryptor->IsDataEncrypted(data), sFalse);
        EXPECT_EQ(data, FixedBlob());
    }
}

/// Passes every request on; the first for the key-pair getter waits until the test opens the gate.
class HoldingLocator : public Implements<IServiceLocator> {
public:
    explicit HoldingLocator(IServiceLocator* inner) : inner_(inner) {}

    result_t OZRA_CALL GetInterface(iid_t iid, uint32_t pid, void** out) override {
        if (iid == ISensitiveKeyPairGetter::kIid) {
            getters.Raise();
            if (getters.Value() == 1) {
                gate.Pass();
            }
        }
        return inner_->GetInterface(iid, pid, out);
    }

    Counter getters;
    test::Gate gate;

private:
    const intrusive_ptr<IServiceLocator> inner_;
};

// The encryptor fetches its key getter under its lock: two first uses at once fetch it once.
TEST_F(Keyring, TwoFirstUsesAtOnceFetchTheKeyGetterOnce) {
    ASSERT_OK(RunCreator());
    const auto holding = MakeObject<HoldingLocator>(keyring_.get());
    const auto encryptor = MakeObject<CommonEncryptionImpl>(holding.get(), false);
    bytes_t data[] = {kFixedPlaintext, kFixedPlaintext};
    const auto encrypt = [&](bytes_t& bytes) {
        return std::async(std::launch::async, [&] { return encryptor->EncryptData(&bytes); });
    };
    std::future<result_t> first = encrypt(data[0]);
    ASSERT_TRUE(holding->getters.Reaches(1));
    std::future<result_t> second = encrypt(data[1]);
    // Far longer than an encryption takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    holding->gate.Open();
    for (std::future<result_t>* call : {&first, &second}) {
        ASSERT_TRUE(Ready(*call));
        EXPECT_OK(call->get());
    }
    EXPECT_EQ(holding->getters.Value(), 1);
    EXPECT_TRUE(Decrypts(data[0]));
    EXPECT_TRUE(Decrypts(data[1]));
}

TEST_F(Keyring, NoSecretIsLeftInAFreedBlockOrATraceEvenWhenMemoryRunsOut) {
    test::FreedBlocks freed(allocator());
    ASSERT_OK(RunCreator());
    constexpr std::u16string_view kPassword = u"a password that is too long to lie inside its string";
    const string_t narrow = text::ToUtf8(kPassword);
    const wstring_t stored(host::ToStoredCredential(&locator(), kPassword).view(), HostMemory());

    bool failedSomewhere = true;
    for (size_t n = 1; failedSomewhere; ++n) {
        bytes_t data(narrow.begin(), narrow.end(), HostMemory());
        bytes_t sealed;
        allocator().FailRequest(n);
        const result_t result = ThrownResult([&] {
            OZRA_CHECK_RESULT(Service<IEncryptor>()->EncryptData(&data));
            OZRA_CHECK_RESULT(ProcessBase64SensitiveString(stored, keyring_.get(), &sealed));
        });
        failedSomewhere = !allocator().FailurePending();
        EXPECT_RESULT(result, failedSomewhere ? eOutOfMemory : sOk) << n;
        if (data.size() == narrow.size()) {
            EXPECT_EQ(AsText(data), narrow.view());
            SecureZero(data);
        }
    }
    allocator().FailRequest(0);

    bytes_t privateKey;
    ASSERT_OK(Service<ISensitiveKeyPairGetter>()->GetPrivateKey(&privateKey));
    freed.Stop();
    const std::string prime(AsText(privateKey).substr(privateKey.size() - 16));
    const wstring_t wideSalt = host::GetRegistryValue(kKeyringKey, "SALT").get<wstring_t>();
    const string_t salt = text::ToUtf8(wideSalt);
    bytes_t saltBytes;
    ASSERT_OK(text::Base64Decode(salt, saltBytes));
    const std::string secrets[] = {std::string(narrow.view().substr(0, 10)),
                                   std::string(AsText(AsBytes(kPassword.substr(0, 10)))),
                                   prime,
                                   {prime.rbegin(), prime.rend()},
                                   std::string(salt.view()),
                                   std::string(AsText(AsBytes(wideSalt.view()))),
                                   std::string(AsText(saltBytes))};
    for (const std::string& secret : secrets) {
        EXPECT_FALSE(freed.Held(secret)) << testing::PrintToString(secret);
        EXPECT_EQ(tracer().Text().find(secret), std::string::npos) << testing::PrintToString(secret);
    }
}

TEST_F(Keyring, CredentialsReachTheHostsServiceAsPlainText) {
    const auto& service = Get<host::CredentialService>();
    bytes_t sealed;
    for (const wstring_t text : {u"", u"p\u00e4ss \U0001F511"}) {
        ASSERT_OK(ProcessSensitiveString(text, keyring_.get(), &sealed));
        EXPECT_EQ(service.Unseal(sealed), text);
        ASSERT_OK(ProcessBase64SensitiveString(host::ToStoredCredential(&locator(), text), keyring_.get(), &sealed));
        EXPECT_EQ(service.Unseal(sealed), text);
    }
    sealed.clear();
    EXPECT_RESULT(ProcessBase64SensitiveString(u"not base64!", keyring_.get(), &sealed), eInvalidArgument);
    // Base64 of bytes that the keyring did not encrypt: no trailer.
    EXPECT_RESULT(ProcessBase64SensitiveString(u"cGxhaW4", keyring_.get(), &sealed), eInvalidArgument);
    EXPECT_RESULT(ProcessSensitiveString(u"", nullptr, &sealed), eInvalidArgument);
    locator().Withhold(product::ICredentialService::kIid);
    EXPECT_RESULT(ThrownResult([&] { return ProcessSensitiveString(u"", keyring_.get(), &sealed); }), eNotFound);
    EXPECT_TRUE(sealed.empty());
}

/// A credential service that fails by throwing.
class ThrowingCredentialService : public Implements<product::ICredentialService> {
public:
    result_t OZRA_CALL Encrypt(const SensitiveByteVector& /*credential*/, bytes_t* /*sealed*/) override {
        throw std::bad_alloc();
    }
};

TEST_F(Keyring, CredentialsFailWithTheCodeOfTheirServiceOrOfItsAbsence) {
    // An encryptor in safe mode leaves the stored bytes as they are, and they are then the text.
    locator().Serve(MakeObject<CommonEncryptionImpl>(keyring_.get(), true));
    bytes_t sealed;
    ASSERT_OK(ProcessBase64SensitiveString(u"cGxhaW4", &locator(), &sealed));
    EXPECT_EQ(Get<host::CredentialService>().Unseal(sealed), u"plain");

    const auto throwing = MakeObject<ThrowingCredentialService>();
    locator().Serve(throwing);
    sealed.clear();
    EXPECT_RESULT(ProcessSensitiveString(u"x", &locator(), &sealed), eOutOfMemory);
    EXPECT_RESULT(ProcessBase64SensitiveString(u"cGxhaW4", &locator(), &sealed), eOutOfMemory);

    // A locator that answers success without a service.
    locator().Register(product::ICredentialService::kIid, 0, [](iid_t, void** out) {
        *out = nullptr;
        return sOk;
    });
    EXPECT_RESULT(ThrownResult([&] { return ProcessSensitiveString(u"x", &locator(), &sealed); }),
                  eExceptionWithoutResult);
    EXPECT_RESULT(ThrownResult([&] { return ProcessBase64SensitiveString(u"cGxhaW4", &locator(), &sealed); }),
                  eExceptionWithoutResult);
    EXPECT_TRUE(sealed.empty());
}

TEST_F(Keyring, AServiceOfTheKeyringThatCannotBeMadeIsTracedAndAnsweredWithItsCode) {
    const std::pair<iid_t, const char*> kServices[] = {
        {IKeysGenerator::kIid, "product::cryptoutils::CLSID_KeysGenerator, keysGenerator.Ref())"},
        {IEncryptor::kIid, "product::cryptoutils::CLSID_Encryptor, encryptor.Ref())"},
        {ISaltGenerator::kIid, "product::cryptoutils::CLSID_SaltGenerator, saltProvider.Ref())"},
    };
    for (const auto& [iid, step] : kServices) {
        SCOPED_TRACE(step);
        tracer().Clear();
        intrusive_ptr<IObject> service;
        allocator().FailRequest(1);
        EXPECT_RESULT(keyring_->GetInterface(iid, 0, service.VoidRef()), eOutOfMemory);
        EXPECT_FALSE(allocator().FailurePending());
        allocator().FailRequest(0);
        EXPECT_FALSE(service);
        EXPECT_TRUE(Traced(kError, step));
    }
}

TEST_F(Keyring, TheLocatorCachesOnlyTheFactoryAndPassesOnWhatItDoesNotKnow) {
    EXPECT_EQ(Service<provider::ICryptoProviderFactory>(), Service<provider::ICryptoProviderFactory>());
    EXPECT_NE(Service<provider::ISafeCryptoAPI>(), Service<provider::ISafeCryptoAPI>());
    EXPECT_EQ(Service<ITracer>().get(), &tracer());
    intrusive_ptr<ITracer> second;
    EXPECT_RESULT(QueryService(keyring_.get(), second, 2), eNotFound);
    // The host's answer comes back as it is, whatever failure it is.
    constexpr iid_t kOther = 0x5eed0001;
    locator().Register(kOther, 7, [](iid_t, void**) { return eAccessDenied; });
    intrusive_ptr<IObject> other;
    EXPECT_RESULT(keyring_->GetInterface(kOther, 7, other.VoidRef()), eAccessDenied);
    intrusive_ptr<IObjectFactory> factory;
    EXPECT_RESULT(module().Entry()(&locator(), CLSID_SensitiveKeyPairCreator, factory.Ref()), eNotImplemented);
}

TEST_F(Keyring, TheDataFilesRecordIsServedReadOnlyOnceItCanBeRead) {
    auto& file = Add<DataFile>();
    intrusive_ptr<IKeyValueStorage> storage;
    environment().Unset(u"DataFolder");
    EXPECT_RESULT(QueryService(keyring_.get(), storage), eExceptionWithoutResult);
    environment().Set(u"DataFolder", u"C:\\Data");
    EXPECT_RESULT(QueryService(keyring_.get(), storage), eNotFound);
    EXPECT_EQ(file.opened, u"C:\\Data\\data");
    file.record = "not XML";
    EXPECT_RESULT(QueryService(keyring_.get(), storage), eMediaError);

    const auto written = MakeObject<host::MemoryStorage>("Keys");
    ASSERT_OK(written->SetValue("SALT", wstring_t(u"salt"), 0));
    ASSERT_OK(written->SetValue("PRIVATE_KEY_BLOB", wstring_t(u"a private key"), 0));
    file.record = written->ToXml();
    test::FreedBlocks freed;
    ASSERT_OK(QueryService(keyring_.get(), storage));
    freed.Stop();
    // The record whole: the host's reader wipes what it read, and keeps only the record's pieces.
    EXPECT_FALSE(freed.Held(file.record));
    EXPECT_EQ(storage, Service<IKeyValueStorage>());
    EXPECT_RESULT(storage->SetValue("SALT", wstring_t(u"other"), 0), eNotImplemented);
    variant_t value;
    ASSERT_OK(storage->GetValue("SALT", &value, 0));
    EXPECT_EQ(value.get<wstring_t>(), u"salt");
}

}  // namespace
