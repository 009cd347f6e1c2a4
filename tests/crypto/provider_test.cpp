/*
 * Drives the crypto module at two levels: through the provider factory, and directly at the proxy
 * that wraps the system's CryptoAPI and DPAPI. `Provider` tests take a factory from a keyring
 * locator and compare hashes and RSA and AES keys with fixed vectors. `Proxy` tests call the
 * wrapper itself with a context that the fixture opens and closes. `CryptoHandles` tests serve
 * `CountingApi` in the host's locator before they make a factory, so the handles that the
 * providers get and give back pass through its sets, and a chosen call can be failed or held
 * there. The tests without a fixture check the number tables, the RSA blob conversions and the
 * provider name.
 */
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

#include "crypto/keyring/generators.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "crypto/provider/crypto_helpers.h"
#include "crypto/provider/crypto_ids.h"
#include "crypto/provider/crypto_provider_factory.h"
#include "crypto/provider/parameter_values.h"
#include "crypto/provider/rsa_key_blob.h"
#include "crypto/provider/safe_crypto_api_proxy.h"
#include "ozra/text/string_ops.h"
#include "tests/crypto/fixed_key.h"
#include "tests/support/counter.h"
#include "tests/support/freed_blocks.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

namespace {

using namespace ozra;
using namespace brivan_common::crypto_provider;
using namespace test;
using enum TraceLevel;
using enum paddingInfo;

// Members are initialised in the order of their declaration, so `locator_` has to stay above
// `factory_`, which is queried from it. They go in reverse: the key first, then the factory, then
// the locator.
class Provider : public HostTest {
protected:
    // Puts the new key in `key_`, so a test that imports twice and still needs the first key has
    // to copy the pointer before the second import. The defaults describe the common case, a
    // private blob used with PKCS1 padding.
    result_t Import(const bytes_t& blob, paddingInfo padding = PKCS1, KeyExportMode mode = KeyExportMode::kPrivate) {
        return helpers::GetRsaProvider(locator_.get())->ImportCryptoKeyFromData(blob, padding, mode, key_.Ref());
    }

    intrusive_ptr<IServiceLocator> locator_ = product::cryptoutils::CreateSensitiveDataServiceLocator(&locator());
    intrusive_ptr<ICryptoProviderFactory> factory_ = GetInterface<ICryptoProviderFactory>(locator_.get());
    intrusive_ptr<IAsymmetricCryptoKey> key_;
};

class Proxy : public HostTest {
protected:
    // The default member initialisers run before this body, so `api_` exists when the context is
    // opened. A constructor cannot use the ASSERT macros, which return from the function, hence
    // EXPECT.
    Proxy() { EXPECT_OK(api_->OpenAlgorithmProvider(&context_)); }
    // Members are destroyed after this body, so the proxy is still there to take the context back.
    // Keys and hashes made in the context are destroyed by the tests themselves, before they end.
    ~Proxy() override { EXPECT_OK(api_->CloseAlgorithmProvider(context_)); }

    intrusive_ptr<ISafeCryptoAPI> api_ = CreateSafeCryptoAPIProxy(&locator());
    ProviderHandle context_ = 0;
};

/// The real proxy, keeping the handles that it has given and not yet taken back. It fails the call that it is told
/// to fail, as the system does, without a handle, and shows each call that would give one to `beforeGiving`.
class CountingApi : public Implements<ISafeCryptoAPI> {
public:
    explicit CountingApi(IServiceLocator* locator) : real_(CreateSafeCryptoAPIProxy(locator)) {}

    result_t OZRA_CALL GenerateSymmetricKeyFromData(ProviderHandle provider, symmetricKeyAlgId algoType,
                                                    const bytes_t& data, uint32_t flags, KeyHandle* key) override {
        // `__func__` is taken here, in the method, because inside the lambda it would name the
        // lambda's own call operator. The name is what `failing` is compared with, so renaming a
        // method also changes the string a test has to use.
        return Give(__func__, keys, key,
                    [&] { return real_->GenerateSymmetricKeyFromData(provider, algoType, data, flags, key); });
    }
    result_t OZRA_CALL GenerateKeyPair(ProviderHandle provider, asymmetricKeyAlgId algoType, uint32_t flags,
                                       KeyHandle* key) override {
        return Give(__func__, keys, key, [&] { return real_->GenerateKeyPair(provider, algoType, flags, key); });
    }
    // The argument is evaluated before `Take` runs, so the real key is destroyed first and only
    // then struck off the live set. That holds for the hashes and contexts below too.
    result_t OZRA_CALL DestroyKey(KeyHandle key) override { return Take(__func__, keys, key, real_->DestroyKey(key)); }
    result_t OZRA_CALL ImportKey(ProviderHandle provider, const bytes_t& keyData, CryptoAlgorithmId algorithmId,
                                 KeyRepresentation representation, uint32_t flags, KeyHandle* key) override {
        return Give(__func__, keys, key,
                    [&] { return real_->ImportKey(provider, keyData, algorithmId, representation, flags, key); });
    }
    result_t OZRA_CALL ExportKey(KeyHandle key, KeyHandle protectionKey, KeyRepresentation representation,
                                 uint32_t flags, bytes_t* out) override {
        // "ExportKey" fails an export in any form, the two longer names only one form. With
        // `failing` set to "ExportPublic" a private export still reaches the real proxy, while a
        // public one returns `eUnexpected`, which lets a test break either half of exporting a key
        // pair.
        const bool fails = Fails(__func__) ||
                           (representation == KeyRepresentation::kPrivate && Fails("ExportPrivate")) ||
                           (representation == KeyRepresentation::kPublic && Fails("ExportPublic"));
        // A failed export returns without calling the real proxy, so `out` stays as the caller
        // passed it.
        return fails ? eUnexpected : real_->ExportKey(key, protectionKey, representation, flags, out);
    }
    result_t OZRA_CALL CreateHash(ProviderHandle provider, hashAlgId algId, uint32_t flags, HashHandle* hash) override {
        return Give(__func__, hashes, hash, [&] { return real_->CreateHash(provider, algId, flags, hash); });
    }
    result_t OZRA_CALL GetHashParam(HashHandle hash, HashParam type, uint32_t flags, bytes_t* value) override {
        return real_->GetHashParam(hash, type, flags, value);
    }
    result_t OZRA_CALL GetHashValue(HashHandle hash, bytes_t* value) override {
        return Fails(__func__) ? eUnexpected : real_->GetHashValue(hash, value);
    }
    result_t OZRA_CALL GetKeyParam(KeyHandle key, KeyParam type, bytes_t* value, uint32_t flags) override {
        return real_->GetKeyParam(key, type, value, flags);
    }
    result_t OZRA_CALL SetKeyParam(KeyHandle key, KeyParam type, const bytes_t& value, uint32_t flags) override {
        // The key has already been created when this is called, so failing here tests that a half
        // prepared key is destroyed and not leaked.
        return Fails(__func__) ? eUnexpected : real_->SetKeyParam(key, type, value, flags);
    }
    result_t OZRA_CALL HashData(HashHandle hash, const bytes_t& data, uint32_t flags) override {
        return real_->HashData(hash, data, flags);
    }
    result_t OZRA_CALL DestroyHash(HashHandle hash) override {
        return Take(__func__, hashes, hash, real_->DestroyHash(hash));
    }
    result_t OZRA_CALL EncryptBlockable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                        bytes_t* out) override {
        return real_->EncryptBlockable(key, padding, data, flags, out);
    }
    result_t OZRA_CALL DecryptBlockable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                        bytes_t* out) override {
        return real_->DecryptBlockable(key, padding, data, flags, out);
    }
    result_t OZRA_CALL EncryptStreamable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                         bytes_t* out) override {
        return real_->EncryptStreamable(key, padding, data, flags, out);
    }
    result_t OZRA_CALL DecryptStreamable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                         bytes_t* out) override {
        return real_->DecryptStreamable(key, padding, data, flags, out);
    }
    result_t OZRA_CALL GenerateRandom(ProviderHandle provider, uint32_t length, bytes_t* out) override {
        // Random bytes are no handle, so this does not go through `Give`, and `beforeGiving` is
        // not told of it.
        const result_t result = Fails(__func__) ? eUnexpected : real_->GenerateRandom(provider, length, out);
        if (Succeeded(result)) {
            const std::lock_guard lock(mutex_);
            // The bytes are copied into a vector with the standard allocator, not that of `out`,
            // so the record does not itself live in the memory that the caller's buffer uses. The
            // allocator's address is kept apart to show where the buffer came from.
            randoms.emplace_back(Random{{out->begin(), out->end()}, out->get_allocator().get()});
        }
        return result;
    }
    result_t OZRA_CALL OpenAlgorithmProvider(ProviderHandle* provider) override {
        return Give(__func__, contexts, provider, [&] { return real_->OpenAlgorithmProvider(provider); });
    }
    result_t OZRA_CALL CloseAlgorithmProvider(ProviderHandle provider) override {
        return Take(__func__, contexts, provider, real_->CloseAlgorithmProvider(provider));
    }
    result_t OZRA_CALL ProtectData(const bytes_t& data, const bytes_t& entropy, uint32_t flags, bytes_t* out) override {
        return real_->ProtectData(data, entropy, flags, out);
    }
    result_t OZRA_CALL UnprotectData(const bytes_t& data, const bytes_t& entropy, uint32_t flags,
                                     bytes_t* out) override {
        return real_->UnprotectData(data, entropy, flags, out);
    }

    /// Live handles of each kind, and how many were ever given.
    struct Kind {
        // A set, so that giving one handle back twice is noticed on the second erase. Each kind
        // has its own, because a key and a hash may have the same number.
        std::set<uint64_t> live;
        // Only grows, and only on success. It tells "nothing is live because all was given back"
        // from "nothing was ever given".
        size_t given = 0;
    };
    Kind contexts, keys, hashes;
    /// Each random answer, and the memory of the buffer that it went to.
    struct Random {
        std::vector<uint8_t> bytes;
        IAllocator* memory = nullptr;
    };
    std::vector<Random> randoms;
    /// The operation to fail, by its name; "ExportPrivate" and "ExportPublic" fail only the export of that form.
    std::string failing;
    // The default does nothing but is not empty, since `Give` calls it without a check and calling
    // an empty `std::function` throws.
    std::function<void(std::string_view operation)> beforeGiving = [](std::string_view) {};

private:
    bool Fails(const char* operation) const { return failing == operation; }
    template <class Call>
    result_t Give(const char* operation, Kind& kind, const uint64_t* handle, Call call) {
        // Called before `mutex_` is taken, so a test can hold a thread here at a gate while other
        // threads still get through to record their own handles. It runs even for a call that is
        // about to fail.
        beforeGiving(operation);
        if (Fails(operation)) {
            return eUnexpected;
        }
        const result_t result = call();
        // `*handle` is read only after success, since a failed call need not have written it.
        if (Succeeded(result)) {
            const std::lock_guard lock(mutex_);
            kind.live.insert(*handle);
            ++kind.given;
        }
        return result;
    }
    /// A failing give-back still closes the handle, so that nothing is left open whatever the module does.
    result_t Take(const char* operation, Kind& kind, uint64_t handle, result_t result) {
        // The lock covers only the bookkeeping, as the real handle has been closed already by the
        // caller of this method.
        const std::lock_guard lock(mutex_);
        // `erase` returns how many elements it removed: 1 for a live handle, 0 for one that was
        // never given or has been given back before, which fails the test.
        EXPECT_EQ(kind.live.erase(handle), 1U) << "a handle that is not live was given back";
        // Only a success is turned into `eUnexpected`; a real failure keeps its own code, so it is
        // not hidden behind the simulated one.
        return Fails(operation) && Succeeded(result) ? eUnexpected : result;
    }

    const intrusive_ptr<ISafeCryptoAPI> real_;
    // Guards the three `Kind` sets and `randoms`. `failing` and `beforeGiving` are read without
    // it, so a test sets them before it starts the calls that they should affect.
    std::mutex mutex_;
};

// Takes the blob by value, so the shared key constants are not changed and calls can be nested to
// alter two words. `memcpy` is used because the offset need not be aligned, as with `kPrime1 + 8`,
// which is 163. The four bytes from `offset` must lie inside the blob.
bytes_t WithWord(bytes_t blob, size_t offset, uint32_t word) {
    std::memcpy(blob.data() + offset, &word, sizeof(word));
    return blob;
}

TEST_F(Provider, HashesMatchThePublishedVectors) {
    // 56 bytes long. SHA-1 and SHA-256 append at least one padding byte and an 8-byte length, and
    // 56 + 1 + 8 = 65 no longer fits in a 64-byte block, so this message needs a second one, while
    // "abc" needs only one.
    constexpr const char* kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::tuple<hashAlgId, const char*, const char*> vectors[] = {
        {hashAlgId::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {hashAlgId::SHA1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {hashAlgId::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {hashAlgId::SHA256, kTwoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [algorithm, text, digest] : vectors) {
        intrusive_ptr<ICryptoHashProvider> provider;
        ASSERT_OK(factory_->CreateCryptoHashProvider(algorithm, provider.Ref()));
        EXPECT_TRUE(helpers::ComputeDigest(AsBytes(text), *provider) == FromHex(digest)) << digest;
    }
}

TEST_F(Provider, DecryptsWhatAnotherImplementationEncrypted) {
    // The ciphertexts are fixed, not made by the code under test, so a mistake made alike in
    // encrypting and decrypting, such as a wrong byte order, cannot cancel itself out.
    for (const auto& [padding, ciphertext] : {std::pair{PKCS1, kFixedPkcs1Ciphertext}, {OAEP, kFixedOaepCiphertext}}) {
        ASSERT_OK(Import(kFixedKeyPair, padding));
        bytes_t plain;
        ASSERT_OK(key_->Decrypt(ciphertext, &plain));
        EXPECT_EQ(plain, kFixedPlaintext);
        // One byte short of the full ciphertext. The call has to fail, and the next line shows
        // that `plain` still holds the earlier result and not part of a new one.
        EXPECT_TRUE(Failed(key_->Decrypt({ciphertext.begin(), ciphertext.end() - 1}, &plain)));
        EXPECT_EQ(plain, kFixedPlaintext);
    }
    bytes_t exported;
    EXPECT_RESULT(key_->Export(KeyExportMode{5}, &exported), eExceptionWithoutResult);
}

TEST_F(Provider, RsaWorksBlockByBlock) {
    // The modulus has 128 bytes. PKCS1 padding takes 11 of them and leaves 117 for data; OAEP with
    // SHA-1 takes 2 * 20 + 2 = 42 and leaves 86. So 117 bytes fill one block and 118 need two, and
    // 300 are split into 117 + 117 + 66, which gives 3 * 128 = 384.
    const std::tuple<paddingInfo, size_t, size_t> cases[] = {
        {PKCS1, 117, 128}, {PKCS1, 118, 256}, {PKCS1, 300, 384}, {OAEP, 86, 128}, {OAEP, 87, 256}};
    for (const auto& [padding, size, encryptedSize] : cases) {
        bytes_t data(size);
        // Counting bytes, which start again at 0 after 255, make the blocks differ from each
        // other, so blocks that were swapped or repeated would show in the comparison.
        std::iota(data.begin(), data.end(), 0);
        ASSERT_OK(Import(kFixedKeyPair, padding));
        // Holds on to the private key, because the import of the public blob below replaces
        // `key_`. From there on `key_` encrypts and `pair` decrypts.
        const auto pair = key_;
        bytes_t publicBlob, encrypted, decrypted;
        ASSERT_OK(pair->Export(KeyExportMode::kPublic, &publicBlob));
        ASSERT_OK(Import(publicBlob, padding, KeyExportMode::kPublic));
        ASSERT_OK(key_->Encrypt(data, &encrypted));
        EXPECT_EQ(encrypted.size(), encryptedSize);
        ASSERT_OK(pair->Decrypt(encrypted, &decrypted));
        EXPECT_EQ(decrypted, data);
        // Empty input is refused instead of giving an empty ciphertext or one block of padding
        // alone.
        EXPECT_RESULT(key_->Encrypt({}, &encrypted), eExceptionWithoutResult);
    }
}

TEST_F(Provider, MalformedKeyBlobsAreRefused) {
    // The blob starts with six 32-bit words, 24 bytes. The exponent takes bytes 24 to 26, so the
    // modulus starts at 27, the first prime at 27 + 128 = 155 and the second at 155 + 64 = 219.
    // The words at offsets 4, 8, 12, 16 and 20 hold the modulus length in bits and then the byte
    // lengths of exponent, modulus and the two primes.
    constexpr size_t kModulus = 27, kPrime1 = kModulus + 128, kPrime2 = kPrime1 + 64;
    // Tries each shorter beginning of a good blob, from the empty one to the one that lacks its
    // last byte, so each field is cut off at each of its bytes.
    for (size_t size = 0; size < kFixedKeyPair.size(); ++size) {
        EXPECT_RESULT(Import({kFixedKeyPair.begin(), kFixedKeyPair.begin() + size}), eInvalidArgument) << size;
    }
    bytes_t longer = kFixedKeyPair;
    longer.push_back(0);
    bytes_t primeOfOne = kFixedKeyPair;
    // Builds a key whose first prime is 1 and whose modulus is the second prime. Modulus and first
    // prime are zeroed, the last byte of that prime is set to 1 (numbers are stored here with the
    // highest byte first), and the second prime is copied to the low 64 bytes of the modulus. The
    // product of the primes then still equals the modulus, so only a check of the primes
    // themselves can refuse it.
    std::fill(&primeOfOne[kModulus], &primeOfOne[kPrime2], 0);
    primeOfOne[kPrime2 - 1] = 1;
    std::copy_n(&primeOfOne[kPrime2], 64, &primeOfOne[kModulus + 64]);
    bytes_t evenExponent = kFixedKeyPair;
    // Unlike the modulus, the exponent is stored with its lowest byte first, so this byte decides
    // its parity. An even exponent shares the factor 2 with (p - 1)(q - 1) and has no matching
    // private exponent.
    evenExponent[24] = 2;

    // Each blob breaks one rule and names the trace that has to appear. 2048 bits would need 256
    // bytes of modulus, not 128. Primes of 63 and 65 bytes still add up to 128 but are not two
    // halves. An exponent of 5 bytes is present but too long, while one of 0xffffffff is reported
    // as missing, so the check for data comes first. A length of 0xfffffff0 would wrap a 32-bit
    // sum: 27 + 0xfffffff0 gives 11, an offset that looks valid.
    const std::pair<bytes_t, const char*> cases[] = {
        {longer, "Too many data passed"},
        {WithWord(kFixedKeyPair, 4, 2048), "Lengths do not match"},
        {WithWord(WithWord(kFixedKeyPair, 16, 63), 20, 65), "Lengths do not match"},
        {WithWord(kFixedKeyPair, 8, 5), "Public exponent is too large"},
        {WithWord(kFixedKeyPair, 8, 0xffffffff), "No data for public exponent"},
        {WithWord(kFixedKeyPair, 12, 0xfffffff0), "No data for modulus"},
        {WithWord(kFixedKeyPair, 16, 0xfffffff0), "No data for prime1"},
        {WithWord(kFixedKeyPair, 20, 0xfffffff0), "No data for prime2"},
        {WithWord(kFixedKeyPair, kPrime1 + 8, 0), "Invalid modulus or prime numbers"},
        {primeOfOne, "Invalid modulus or prime numbers"},
        {evenExponent, "Invalid modulus or prime numbers"},
    };
    for (const auto& [blob, reason] : cases) {
        // Several cases share a code and even a message, so the traces of the previous blob must
        // go before the next is tried.
        tracer().Clear();
        EXPECT_RESULT(Import(blob), eInvalidArgument) << reason;
        EXPECT_TRUE(Traced(kError, reason));
    }
}

TEST_F(Provider, EachAesKeyIsNewAndKeepsNoChainingState) {
    intrusive_ptr<ISymmetricKeysCryptoKeyProvider> provider;
    ASSERT_OK(factory_->CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId::AES256, provider.Ref()));
    intrusive_ptr<ISymmetricCryptoKey> key, other;
    ASSERT_OK(provider->GenerateCryptoKey(PKCS1, key.Ref()));
    ASSERT_OK(provider->GenerateCryptoKey(PKCS1, other.Ref()));
    bytes_t first, again, byOther, plain;
    ASSERT_OK(key->Encrypt(kFixedPlaintext, &first));
    ASSERT_OK(key->Encrypt(kFixedPlaintext, &again));
    ASSERT_OK(other->Encrypt(kFixedPlaintext, &byOther));
    // Both calls on one key have to start from the same chaining value. If the first left its last
    // ciphertext block behind as the start of the second, `again` would differ from `first`.
    EXPECT_EQ(first, again);
    // The plaintext is the same, so the difference can come only from the random material of each
    // key.
    EXPECT_NE(first, byOther);
    ASSERT_OK(key->Decrypt(first, &plain));
    EXPECT_EQ(plain, kFixedPlaintext);
    EXPECT_RESULT(key->Export(KeyExportMode::kOpaque, &plain), eNotImplemented);
}

TEST_F(Provider, ProvidersAreCachedAndAKeyOutlivesThem) {
    // The two pointers are compared, not what they point to, so the second call has to return the
    // very object that the first one made.
    EXPECT_EQ(helpers::GetSha1Provider(locator_.get()), helpers::GetSha1Provider(locator_.get()));
    // Each creator, with an algorithm and whether it gets somewhere to put the provider.
    const std::pair<const char*, std::function<result_t(uint32_t, bool)>> kCreators[] = {
        {"rsa",
         [this](uint32_t algorithm, bool out) {
             intrusive_ptr<IAsymmetricKeysCryptoKeyProvider> provider;
             return factory_->CreateAsymmetricKeysCryptoKeyProvider(asymmetricKeyAlgId{algorithm},
                                                                    out ? provider.Ref() : nullptr);
         }},
        {"aes",
         [this](uint32_t algorithm, bool out) {
             intrusive_ptr<ISymmetricKeysCryptoKeyProvider> provider;
             return factory_->CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId{algorithm},
                                                                   out ? provider.Ref() : nullptr);
         }},
        {"random",
         [this](uint32_t algorithm, bool out) {
             intrusive_ptr<ISecureRandomProvider> provider;
             return factory_->CreateSecureRandomProvider(randomAlgId{algorithm}, out ? provider.Ref() : nullptr);
         }},
        {"hash",
         [this](uint32_t algorithm, bool out) {
             // Algorithm 1 means "unknown" to the loop below, but 1 is SHA256 among the hashes. So
             // 0 stays 0, SHA1, and 1 becomes 2, the first number without a hash.
             intrusive_ptr<ICryptoHashProvider> provider;
             // The hashes know two algorithms.
             return factory_->CreateCryptoHashProvider(hashAlgId{algorithm == 0 ? 0 : algorithm + 1},
                                                       out ? provider.Ref() : nullptr);
         }},
    };
    for (const auto& [name, create] : kCreators) {
        tracer().Clear();
        // The algorithm is valid here, so the missing output pointer alone causes the refusal. The
        // next call turns this round, with a place for the result but an unknown algorithm, and
        // the last one is right in both.
        EXPECT_RESULT(create(0, false), eInvalidArgument) << name;
        EXPECT_TRUE(Traced(kError, "(provider),(bool) failed: result = false")) << name;
        EXPECT_RESULT(create(1, true), eExceptionWithoutResult) << name;
        EXPECT_OK(create(0, true)) << name;
    }

    ASSERT_OK(Import(kFixedKeyPair));
    // Lets go of the factory and of the locator it came from, and with them the caches. From here
    // on the imported key is what keeps the RSA provider and its context alive.
    factory_.reset();
    locator_.reset();
    // Type 0 is RSA in the module's own numbering. The trace comes from the provider's destructor,
    // so it dates the moment when the last reference goes: not after the two resets above, but
    // after that of the key below.
    constexpr const char* kRsaClosed = "Releasing provider: type = 0; result = 0x0";
    EXPECT_FALSE(Traced(kNotice, kRsaClosed));
    bytes_t plain;
    EXPECT_OK(key_->Decrypt(kFixedPkcs1Ciphertext, &plain));
    key_.reset();
    EXPECT_TRUE(Traced(kNotice, kRsaClosed));
}

// Every context, key and hash that the providers get from the system is given back once what holds it goes, also
// when the call that got it fails afterwards.
using CryptoHandles = HostTest;

TEST_F(CryptoHandles, ProvidersGiveBackEveryContextKeyAndHashAlsoAfterAFailure) {
    const auto api = MakeObject<CountingApi>(&locator());
    // Done before any factory is made, so that the providers reach the system through the counting
    // object.
    locator().Serve(api);
    // Runs one round of the whole module and returns the results in the order of the calls. A step
    // whose object could not be made is left out, so the same round works for whichever call is
    // failing. Everything it makes is local, so when it returns, the factory, providers, keys and
    // hashes are gone and the live sets can be checked.
    const auto use = [&] {
        const auto factory = CreateCryptoProviderFactory(&locator());
        intrusive_ptr<IAsymmetricKeysCryptoKeyProvider> rsa;
        intrusive_ptr<ISymmetricKeysCryptoKeyProvider> aes;
        intrusive_ptr<ICryptoHashProvider> sha;
        intrusive_ptr<ISecureRandomProvider> random;
        std::vector<result_t> results = {
            factory->CreateAsymmetricKeysCryptoKeyProvider(asymmetricKeyAlgId::RSA, rsa.Ref()),
            factory->CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId::AES256, aes.Ref()),
            factory->CreateCryptoHashProvider(hashAlgId::SHA256, sha.Ref()),
            factory->CreateSecureRandomProvider(randomAlgId::Default, random.Ref()),
        };
        intrusive_ptr<IAsymmetricCryptoKey> pair, generated, malformed;
        intrusive_ptr<ISymmetricCryptoKey> secret;
        intrusive_ptr<ICryptoHash> hash;
        bytes_t out;
        if (rsa) {
            results.push_back(rsa->ImportCryptoKeyFromData(kFixedKeyPair, PKCS1, KeyExportMode::kPrivate, pair.Ref()));
            results.push_back(rsa->GenerateCryptoKey(PKCS1, generated.Ref()));
            // This blob is always refused, since 2048 bits do not match its 128 bytes of modulus.
            // It covers an import that ends before the system has given a key.
            results.push_back(rsa->ImportCryptoKeyFromData(WithWord(kFixedKeyPair, 4, 2048), PKCS1,
                                                           KeyExportMode::kPrivate, malformed.Ref()));
        }
        if (pair) {
            results.push_back(pair->Decrypt(kFixedPkcs1Ciphertext, &out));
        }
        if (generated) {
            results.push_back(generated->Export(KeyExportMode::kPrivate, &out));
        }
        if (aes) {
            results.push_back(aes->GenerateCryptoKey(PKCS1, secret.Ref()));
        }
        if (secret) {
            results.push_back(secret->Encrypt(kFixedPlaintext, &out));
        }
        if (sha) {
            results.push_back(sha->CreateCryptoHash(hash.Ref()));
        }
        if (hash) {
            results.push_back(hash->HashData(kFixedPlaintext));
            results.push_back(hash->GetHashValue(&out));
        }
        if (random) {
            results.push_back(random->GenerateRandom(8, &out));
        }
        return results;
    };

    // Four creations, the imported and the generated key, and then, seventh, the malformed import
    // as the one expected refusal. The eight calls after it are decrypt, export, the AES key and
    // its encryption, the three hash calls and the random bytes.
    EXPECT_THAT(use(), testing::ElementsAre(sOk, sOk, sOk, sOk, sOk, sOk, eInvalidArgument, sOk, sOk, sOk, sOk, sOk,
                                            sOk, sOk, sOk));
    for (const CountingApi::Kind* kind : {&api->contexts, &api->keys, &api->hashes}) {
        // Without this an empty live set would prove nothing, as it would also be empty if the
        // providers had never used the counting object.
        EXPECT_GT(kind->given, 0U);
        EXPECT_THAT(kind->live, testing::IsEmpty());
    }
    // Those that give a handle fail without one, the others once a handle has been had: an AES key is given its
    // chaining mode and its starting vector, a key pair is exported, a hash is read.
    for (const char* failing : {"OpenAlgorithmProvider", "GenerateKeyPair", "ImportKey", "GenerateSymmetricKeyFromData",
                                "SetKeyParam", "CreateHash", "ExportKey", "GetHashValue", "GenerateRandom"}) {
        api->failing = failing;
        EXPECT_THAT(use(), testing::Contains(testing::Not(sOk))) << failing;
        for (const CountingApi::Kind* kind : {&api->contexts, &api->keys, &api->hashes}) {
            EXPECT_THAT(kind->live, testing::IsEmpty()) << failing;
        }
    }
}

TEST_F(CryptoHandles, AHandleThatCannotBeGivenBackIsOnlyTraced) {
    const auto api = MakeObject<CountingApi>(&locator());
    locator().Serve(api);
    // A destructor has no result to return, so the trace is the only sign of the failure.
    // 0x80000040 is how the `eUnexpected` from `Take` appears in it. Type 3 is the SHA256 provider
    // made in the block below; the AES provider is released in the same block.
    const std::tuple<const char*, TraceLevel, const char*> kCases[] = {
        {"DestroyKey", kCritical, "CryptoKeyBaseImpl::~CryptoKeyBaseImpl] Failed to destroy key res=0x80000040"},
        {"DestroyHash", kCritical, "CryptoHashImpl::~CryptoHashImpl] Failed to destroy hash0x80000040"},
        {"CloseAlgorithmProvider", kNotice, "~CryptoProviderBase] Releasing provider: type = 3; result = 0x80000040"},
    };
    for (const auto& [failing, level, text] : kCases) {
        SCOPED_TRACE(failing);
        api->failing = failing;
        tracer().Clear();
        {
            // The inner block ends the life of all these objects, so their destructors have run
            // and traced before the checks after it.
            const auto factory = CreateCryptoProviderFactory(&locator());
            intrusive_ptr<ISymmetricKeysCryptoKeyProvider> aes;
            intrusive_ptr<ISymmetricCryptoKey> secret;
            intrusive_ptr<ICryptoHashProvider> sha;
            intrusive_ptr<ICryptoHash> hash;
            bytes_t out;
            ASSERT_OK(factory->CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId::AES256, aes.Ref()));
            ASSERT_OK(aes->GenerateCryptoKey(PKCS1, secret.Ref()));
            EXPECT_OK(secret->Encrypt(kFixedPlaintext, &out));
            ASSERT_OK(factory->CreateCryptoHashProvider(hashAlgId::SHA256, sha.Ref()));
            ASSERT_OK(sha->CreateCryptoHash(hash.Ref()));
            EXPECT_OK(hash->HashData(kFixedPlaintext));
        }
        EXPECT_TRUE(Traced(level, text));
        // The sets are empty even for the failing operation, because `Take` reports the failure
        // only after the real handle has been closed.
        for (const CountingApi::Kind* kind : {&api->contexts, &api->keys, &api->hashes}) {
            EXPECT_THAT(kind->live, testing::IsEmpty());
        }
    }
}

// The generators make nothing of a call that the system refuses: the salt's comes back as a code, the key pair's
// as well once its own catch has traced it.
TEST_F(CryptoHandles, AGeneratorAnswersARefusedCallWithItsCode) {
    const auto api = MakeObject<CountingApi>(&locator());
    locator().Serve(api);
    // The lambda keeps a reference to the factory for as long as it is registered. Each case gets
    // a new factory because providers are cached: an old one might already hold an open provider
    // and would then not ask the system for a context again.
    const auto serveFactory = [this](intrusive_ptr<ICryptoProviderFactory> factory) {
        locator().Register(ICryptoProviderFactory::kIid, 0, [factory](iid_t iid, void** out) {
            return factory ? factory->QueryInterface(iid, out) : eNotFound;
        });
    };
    for (const char* failing : {"OpenAlgorithmProvider", "GenerateRandom"}) {
        SCOPED_TRACE(failing);
        api->failing = failing;
        serveFactory(CreateCryptoProviderFactory(&locator()));
        // Starts with a known text, so the check after the call can show that a refused call
        // leaves the caller's string alone.
        string_t salt("kept");
        EXPECT_RESULT(MakeObject<product::cryptoutils::SensitiveKeysSaltGeneratorImpl>(&locator())->GenerateSalt(&salt),
                      eUnexpected);
        EXPECT_EQ(salt, "kept");
        EXPECT_TRUE(Traced(kError, "SensitiveKeysSaltGeneratorImpl::GenerateSalt] "));
    }
    // Stops the generator at each of its steps that reaches the system: the context, the key pair,
    // and the export of each half. The two export cases matter most, since by then a live key
    // exists that has to be given back.
    for (const char* failing : {"OpenAlgorithmProvider", "GenerateKeyPair", "ExportPrivate", "ExportPublic"}) {
        SCOPED_TRACE(failing);
        api->failing = failing;
        tracer().Clear();
        serveFactory(CreateCryptoProviderFactory(&locator()));
        bytes_t privateBlob, publicBlob;
        EXPECT_RESULT(MakeObject<product::cryptoutils::CommonKeysGeneratorImpl>(&locator())
                          ->GenerateAsymmetricKeyPair(&privateBlob, &publicBlob),
                      eUnexpected);
        EXPECT_TRUE(Traced(kError, "CommonKeysGeneratorImpl::GenerateAsymmetricKeyPair] "));
        EXPECT_FALSE(Traced(kFlow, "Export asymmetric keyPair succeeded"));
    }
    // Replaces the last factory by none, which drops the reference held by the registered lambda.
    // Otherwise its cached provider would still have its context open when the sets are checked.
    serveFactory(nullptr);
    for (const CountingApi::Kind* kind : {&api->contexts, &api->keys, &api->hashes}) {
        EXPECT_THAT(kind->live, testing::IsEmpty());
    }
}

// Each cache is searched, filled and queried under its own lock: two requests for one provider at once get the one
// that the first builds, for which the system gives one context.
// The random seed of an AES key and its chaining start are taken in the host's memory, which sees them wiped.
TEST_F(CryptoHandles, AnAesKeysSeedAndChainingStartAreWipedInTheHostsMemory) {
    const auto api = MakeObject<CountingApi>(&locator());
    locator().Serve(api);
    // Has to exist before the factory, so that it sees the blocks freed in the scope below.
    const test::FreedBlocks freed(allocator());
    {
        // Key and provider live only in this block. The buffers for seed and chaining start are
        // freed by its end, and only freed blocks can be searched for what was left in them.
        const auto factory = CreateCryptoProviderFactory(&locator());
        intrusive_ptr<ISymmetricKeysCryptoKeyProvider> aes;
        ASSERT_OK(factory->CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId::AES256, aes.Ref()));
        intrusive_ptr<ISymmetricCryptoKey> key;
        ASSERT_OK(aes->GenerateCryptoKey(PKCS1, key.Ref()));
    }
    // One AES key asks for random bytes twice: 32 for the seed of a 256-bit key, then 16 for the
    // chaining start, which is the size of an AES block.
    ASSERT_EQ(api->randoms.size(), 2U);
    EXPECT_EQ(api->randoms[0].bytes.size(), 32U);
    EXPECT_EQ(api->randoms[1].bytes.size(), 16U);
    for (const CountingApi::Random& random : api->randoms) {
        // Shows first that the buffer came from the host's allocator. Without that, finding
        // nothing among the host's freed blocks would say nothing about the buffer.
        EXPECT_EQ(random.memory, &allocator());
        EXPECT_FALSE(freed.Held(random.bytes));
    }
}

TEST_F(CryptoHandles, TwoRequestsForOneProviderAtOnceBuildItOnce) {
    const auto api = MakeObject<CountingApi>(&locator());
    locator().Serve(api);
    test::Counter opening;
    test::Gate gate;
    // Runs on the requesting thread just before the real call. It first counts the arrival and
    // then waits, so the test can tell that a request has got this far while it is still held.
    api->beforeGiving = [&](std::string_view operation) {
        if (operation == "OpenAlgorithmProvider") {
            opening.Raise();
            gate.Pass();
        }
    };
    const auto factory = CreateCryptoProviderFactory(&locator());
    intrusive_ptr<ICryptoHashProvider> providers[2];
    // Each request writes to its own pointer, so the two threads share only the factory. The array
    // is declared before the futures and outlives them.
    const auto request = [&](intrusive_ptr<ICryptoHashProvider>& provider) {
        return std::async(std::launch::async,
                          [&] { return factory->CreateCryptoHashProvider(hashAlgId::SHA256, provider.Ref()); });
    };
    std::future<result_t> first = request(providers[0]);
    // The second request is started only when the first is known to be inside the system call.
    // Otherwise either could come first and the two might not overlap at all.
    ASSERT_TRUE(opening.Reaches(1));
    std::future<result_t> second = request(providers[1]);
    // Far longer than a request takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A wait of zero only asks for the state. The second request is still running, and the count
    // of 1 on the next line shows that it waits before the system call, not in it.
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(opening.Value(), 1);

    gate.Open();
    for (std::future<result_t>* call : {&first, &second}) {
        ASSERT_TRUE(test::Ready(*call));
        EXPECT_OK(call->get());
    }
    // The second request finds what the first has put in the cache: the same object, with a single
    // context opened for both.
    EXPECT_EQ(providers[0], providers[1]);
    EXPECT_EQ(api->contexts.given, 1U);
}

// The key is the SHA-256 of "seed"; the ciphertext is that of `openssl enc -aes-256-cbc`, last byte first.
TEST_F(Proxy, ADerivedAesKeyMatchesAnotherImplementationAndTravelsWithoutItsHeader) {
    KeyHandle derived = 0, key = 0;
    ASSERT_OK(api_->GenerateSymmetricKeyFromData(context_, symmetricKeyAlgId::AES256, BytesOf("seed"), 0, &derived));
    bytes_t blob, value, encrypted;
    ASSERT_OK(api_->ExportKey(derived, 0, KeyRepresentation::kPlainText, 0, &blob));
    // The first four bytes, 20 00 00 00, are the key length 32 with the lowest byte first, and the
    // 32 bytes of the key follow. CryptoAPI puts a `BLOBHEADER` before them; the proxy takes it
    // off here and puts it back on import, which is why the import has to name the algorithm.
    EXPECT_EQ(blob, FromHex("2000000019b25856e1c150ca834cffc8b59b23adbd0ec0389e58eb22b3b64768098d002b"));
    ASSERT_OK(api_->ImportKey(context_, blob, CryptoAlgorithmId::kAes256, KeyRepresentation::kPlainText, 0, &key));

    ASSERT_OK(api_->SetKeyParam(key, KeyParam::kMode, ToParameterValue(CipherMode::kCbc), 0));
    // Asking for the default mode after CBC is accepted, and the mode read back is 2. That is the
    // module's own number: the `CipherModeConverter` row {2, 1} turns the system's 1 into it.
    ASSERT_OK(api_->SetKeyParam(key, KeyParam::kMode, ToParameterValue(CipherMode::kDefault), 0));
    ASSERT_OK(api_->GetKeyParam(key, KeyParam::kMode, &value, 0));
    EXPECT_EQ(FromParameterValue(value), 2U);
    ASSERT_OK(api_->GetKeyParam(key, KeyParam::kAlgorithmId, &value, 0));
    EXPECT_EQ(FromParameterValue(value), 1U);
    // There is no row for 9 in the table of key parameters, so the call ends with `eNotFound`.
    EXPECT_RESULT(api_->GetKeyParam(key, KeyParam{9}, &value, 0), eNotFound);
    // AES works in blocks of 16 bytes, and its starting vector must have just that size. With 15
    // the call is refused, and the next one sets sixteen bytes of 1, the vector that the expected
    // ciphertext was made with.
    EXPECT_RESULT(api_->SetKeyParam(key, KeyParam::kInitializationVector, bytes_t(15), 0), eExceptionWithoutResult);
    ASSERT_OK(api_->SetKeyParam(key, KeyParam::kInitializationVector, bytes_t(16, 1), 0));

    ASSERT_OK(api_->EncryptStreamable(key, PKCS1, kFixedPlaintext, 0, &encrypted));
    EXPECT_EQ(encrypted, FromHex("94968ddc3f352801d81a35927d074b50ca02ff0e079e27e5153218bfdd892529"));
    // The raw handles have no owner here, so the test destroys them itself, before the fixture
    // closes the context that they belong to.
    EXPECT_OK(api_->DestroyKey(key));
    EXPECT_OK(api_->DestroyKey(derived));
}

TEST_F(Proxy, AnImportedKeyPairIsExportedAsItCame) {
    // The system exports a private key only if it was imported as exportable, so without this flag
    // the comparison below could not be made.
    constexpr uint32_t kExportable = 1;
    KeyHandle key = 0;
    ASSERT_OK(api_->ImportKey(context_, kFixedKeyPair, CryptoAlgorithmId::kRsa, KeyRepresentation::kPrivate,
                              kExportable, &key));
    bytes_t exported;
    EXPECT_OK(api_->ExportKey(key, 0, KeyRepresentation::kPrivate, 0, &exported));
    EXPECT_EQ(exported, kFixedKeyPair);
    EXPECT_OK(api_->DestroyKey(key));
}

// Few providers have opaque blobs, so the system's own answer is what to expect.
TEST_F(Proxy, AnOpaqueExportIsTheSystemsOwn) {
    KeyHandle handle = 0;
    ASSERT_OK(api_->GenerateKeyPair(context_, asymmetricKeyAlgId::RSA, 0, &handle));
    DWORD size = 0;
    // Asks the system directly with the same kind of key. A null buffer makes `CryptExportKey`
    // return only the size, and `ThrownResult` turns the outcome, good or bad, into the code that
    // the module is expected to give.
    const result_t expected =
        ThrownResult([&] { OZRA_CHECK_SYSTEM(::CryptExportKey(handle, 0, OPAQUEKEYBLOB, 0, nullptr, &size)); });
    EXPECT_OK(api_->DestroyKey(handle));

    const auto keyring = product::cryptoutils::CreateSensitiveDataServiceLocator(&locator());
    intrusive_ptr<IAsymmetricCryptoKey> key;
    ASSERT_OK(helpers::GetRsaProvider(keyring.get())->GenerateCryptoKey(PKCS1, key.Ref()));
    bytes_t blob;
    EXPECT_RESULT(key->Export(KeyExportMode::kOpaque, &blob), expected);
    // The module takes the `BLOBHEADER` off an exported blob, so a successful export is shorter
    // than the system's by its size. After a refusal the output stays empty.
    EXPECT_EQ(blob.size(), Succeeded(expected) ? size - sizeof(BLOBHEADER) : 0);
}

TEST_F(Proxy, AHashKnowsItsAlgorithmAndRefusesEmptyData) {
    HashHandle hash = 0;
    ASSERT_OK(api_->CreateHash(context_, hashAlgId::SHA256, 0, &hash));
    bytes_t value;
    ASSERT_OK(api_->GetHashParam(hash, HashParam::kAlgorithmId, 0, &value));
    // 3 is the module's number for SHA256 in `AlgorithmIdConverter`, not the system's own value,
    // so this also checks the conversion on the way out.
    EXPECT_EQ(FromParameterValue(value), 3U);
    // Hashing no data would be possible, but the proxy refuses it as an argument error before it
    // asks the system.
    EXPECT_RESULT(api_->HashData(hash, {}, 0), eInvalidArgument);
    EXPECT_TRUE(Traced(kError, "(data.size()),(bool) failed: result = false"));
    EXPECT_OK(api_->DestroyHash(hash));
}

TEST_F(Proxy, ProtectedDataNeedsItsEntropy) {
    // The first round protects without entropy. Even then a blob must not open when some entropy
    // is given, so "other" has to fail in both rounds.
    for (const bytes_t& entropy : {bytes_t(), BytesOf("entropy")}) {
        bytes_t sealed, plain;
        ASSERT_OK(api_->ProtectData(kFixedPlaintext, entropy, 0, &sealed));
        EXPECT_TRUE(Failed(api_->UnprotectData(sealed, BytesOf("other"), 0, &plain)));
        ASSERT_OK(api_->UnprotectData(sealed, entropy, 0, &plain));
        EXPECT_EQ(plain, kFixedPlaintext);
        // `plain` is input and output at once here, which is refused before it is touched.
        EXPECT_RESULT(api_->ProtectData(plain, entropy, 0, &plain), eInvalidArgument);
    }
}

// Either input that is also the output would be overwritten while it is read.
TEST_F(Proxy, ProtectionRefusesAnOutputThatIsOneOfItsInputs) {
    using Operation = result_t (OZRA_CALL ISafeCryptoAPI::*)(const bytes_t&, const bytes_t&, uint32_t, bytes_t*);
    // `overEntropy` tells which input is the same object as the output. `check` is the traced text
    // of the failed condition, so its spelling has to match the condition in the proxy letter by
    // letter.
    const struct {
        Operation operation;
        bool overEntropy;
        const char* check;
    } kCases[] = {
        {&ISafeCryptoAPI::ProtectData, false, "data.begin() != outData.begin()"},
        {&ISafeCryptoAPI::ProtectData, true, "enthropy.begin() != outData.begin()"},
        {&ISafeCryptoAPI::UnprotectData, false, "data.data() != outData.data()"},
        {&ISafeCryptoAPI::UnprotectData, true, "enthropy.data() != outData.data()"},
    };
    for (const auto& [operation, overEntropy, check] : kCases) {
        SCOPED_TRACE(check);
        tracer().Clear();
        bytes_t other = BytesOf("other");
        bytes_t shared = kFixedPlaintext;
        // The output is `shared` in each case. With `overEntropy` set, the data is `other` and the
        // entropy is `shared`; without it, the other way round. So just one of the two conditions
        // can fail at a time.
        const bytes_t& data = overEntropy ? other : shared;
        const bytes_t& entropy = overEntropy ? shared : other;
        EXPECT_RESULT((api_.get()->*operation)(data, entropy, 0, &shared), eInvalidArgument);
        // The refusal comes before anything is written, so the input that was also the output
        // still has its content.
        EXPECT_EQ(shared, kFixedPlaintext);
        EXPECT_TRUE(Traced(kError, check));
    }
}

// Data that cannot be protected or unprotected (as the system answers a damaged blob) gives the code of the system's
// error, traced with the name of the operation and of the call.
TEST_F(Proxy, ARefusedProtectionGivesTheSystemsErrorAndNamesTheOperation) {
    DpapiCalls dpapi;
    // `protect` and `unprotect` have the same type, so one replacement serves both. It sets the
    // thread's last error right before it returns FALSE, and that is the error the proxy has to
    // report.
    for (DpapiCalls::Direction* direction : {&dpapi.protect, &dpapi.unprotect}) {
        *direction = [](DATA_BLOB*, DATA_BLOB*, DWORD, DATA_BLOB*) {
            ::SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        };
    }
    // A refused call has not filled in its output block, so there is nothing to free; freeing
    // whatever pointer is in it would be wrong.
    dpapi.free = [](BYTE*) { ADD_FAILURE() << "a block that the system did not give is freed"; };
    const auto api = CreateSafeCryptoAPIProxy(&locator(), dpapi);
    using Operation = result_t (OZRA_CALL ISafeCryptoAPI::*)(const bytes_t&, const bytes_t&, uint32_t, bytes_t*);
    const std::pair<Operation, const char*> kOperations[] = {{&ISafeCryptoAPI::ProtectData, "ProtectData] "},
                                                             {&ISafeCryptoAPI::UnprotectData, "UnprotectData] "}};
    for (const auto& [operation, name] : kOperations) {
        tracer().Clear();
        bytes_t out;
        EXPECT_RESULT((api.get()->*operation)(kFixedPlaintext, BytesOf("entropy"), 0, &out),
                      ResultFromWin32Error(ERROR_INVALID_DATA));
        EXPECT_TRUE(Traced(kError, std::string("SafeCryptoAPIProxyImpl::") + name)) << name;
        // The trace quotes the failed call as it is written in the proxy. The text is the same for
        // both operations, which is why the name of the method is checked as well.
        EXPECT_TRUE(Traced(kError, "func(dataChunk.Cref()")) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
}

TEST_F(Proxy, WhatTheSystemGivesIsWipedBeforeItsBlockIsFreed) {
    // The free function gets only a pointer, so the size of each block is noted when the system
    // hands it out. A block that comes again at the same address overwrites the old size.
    std::map<BYTE*, DWORD> given;
    std::vector<bytes_t> released;
    DpapiCalls dpapi;
    for (DpapiCalls::Direction* direction : {&dpapi.protect, &dpapi.unprotect}) {
        *direction = [&, real = *direction](DATA_BLOB* data, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
            const BOOL succeeded = real(data, entropy, flags, out);
            if (succeeded) {
                given[out->pbData] = out->cbData;
            }
            return succeeded;
        };
    }
    dpapi.free = [&](BYTE* block) {
        // Copies the block in the state in which the proxy gives it up, and has to do so before
        // `LocalFree`, after which the memory may no longer be read. `at` throws for a block that
        // the system never gave.
        released.emplace_back(block, block + given.at(block));
        ::LocalFree(block);
    };
    const auto api = CreateSafeCryptoAPIProxy(&locator(), dpapi);
    bytes_t sealed, plain;
    ASSERT_OK(api->ProtectData(kFixedPlaintext, BytesOf("entropy"), 0, &sealed));
    ASSERT_OK(api->UnprotectData(sealed, BytesOf("entropy"), 0, &plain));
    EXPECT_EQ(plain, kFixedPlaintext);
    EXPECT_FALSE(Succeeded(api->UnprotectData(sealed, BytesOf("other"), 0, &plain)));
    // One block from protecting and one from unprotecting. The attempt with the wrong entropy got
    // no block, so it must not add a third.
    ASSERT_EQ(released.size(), 2U);
    // The sizes show that whole blocks were recorded. The check for zeros below would also pass on
    // an empty vector.
    EXPECT_EQ(released[0].size(), sealed.size());
    EXPECT_EQ(released[1].size(), kFixedPlaintext.size());
    for (const bytes_t& block : released) {
        EXPECT_THAT(block, testing::Each(0));
    }
}

// One lock of the proxy serialises its calls: a protection held inside the system's call holds off the proxy's
// other calls.
TEST_F(Proxy, ACallHeldInsideTheSystemHoldsOffTheOtherCalls) {
    test::Counter entered;
    test::Gate gate;
    DpapiCalls dpapi;
    // The wrapper counts its entry before it waits at the gate, and calls the system only once it
    // is let through. The proxy is then inside a protection for as long as the test wants.
    dpapi.protect = [&, real = dpapi.protect](DATA_BLOB* data, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
        entered.Raise();
        gate.Pass();
        return real(data, entropy, flags, out);
    };
    const auto api = CreateSafeCryptoAPIProxy(&locator(), dpapi);
    bytes_t sealed[2];
    ProviderHandle context = 0;
    std::future<result_t> held =
        std::async(std::launch::async, [&] { return api->ProtectData(kFixedPlaintext, {}, 0, &sealed[0]); });
    ASSERT_TRUE(entered.Reaches(1));
    // One call of the same kind and one that does not use DPAPI at all, to show that the lock
    // belongs to the proxy and not to the operation. Each writes to its own output.
    std::future<result_t> others[] = {
        std::async(std::launch::async, [&] { return api->ProtectData(kFixedPlaintext, {}, 0, &sealed[1]); }),
        std::async(std::launch::async, [&] { return api->OpenAlgorithmProvider(&context); }),
    };
    // Far longer than either takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::future<result_t>& other : others) {
        EXPECT_EQ(other.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    }
    // The second protection has not reached the system, and no context has been written, so both
    // calls are waiting ahead of their work and not in the middle of it.
    EXPECT_EQ(entered.Value(), 1);
    EXPECT_EQ(context, 0U);

    gate.Open();
    ASSERT_TRUE(test::Ready(held));
    EXPECT_OK(held.get());
    for (std::future<result_t>& other : others) {
        ASSERT_TRUE(test::Ready(other));
        EXPECT_OK(other.get());
    }
    // The context was opened by this proxy and not by the fixture, whose destructor closes only
    // its own.
    EXPECT_OK(api->CloseAlgorithmProvider(context));
}

/// Each of our numbers has its row, and the one after the last has none.
template <class Converter>
void ExpectRows(const Converter& converter, std::initializer_list<std::pair<uint32_t, DWORD>> rows, uint32_t absent,
                std::optional<DWORD> absentSystem = std::nullopt) {
    using Ours = std::decay_t<decltype(converter.rows[0].first)>;
    // The way back, from the system's number to ours, is checked only when `absentSystem` is
    // given. Without it the table is tested in one direction.
    for (const auto& [ours, system] : rows) {
        EXPECT_EQ(converter.ToSystem(Ours{ours}), system) << ours;
        if (absentSystem) {
            EXPECT_EQ(converter.FromSystem(system), Ours{ours}) << system;
        }
    }
    // A number without a row has to throw `eNotFound`; returning some default would pass a wrong
    // constant on to the system.
    EXPECT_RESULT(ThrownResult([&] { (void)converter.ToSystem(Ours{absent}); }), eNotFound);
    if (absentSystem) {
        EXPECT_RESULT(ThrownResult([&] { (void)converter.FromSystem(*absentSystem); }), eNotFound);
    }
}

// Callers name the algorithms of their keys and hashes by these numbers.
static_assert(static_cast<uint32_t>(asymmetricKeyAlgId::RSA) == 0 &&
              static_cast<uint32_t>(symmetricKeyAlgId::AES256) == 0 && static_cast<uint32_t>(hashAlgId::SHA1) == 0 &&
              static_cast<uint32_t>(hashAlgId::SHA256) == 1);

TEST(CryptoIds, FollowEveryRowOfTheirTables) {
    ExpectRows(AlgorithmIdConverter, {{0, 0xa400}, {1, 0x6610}, {2, 0x8004}, {3, 0x800c}}, 4, 0x6601);
    ExpectRows(KeyParamConverter, {{0, 8}, {1, 7}, {2, 1}, {3, 4}, {4, 9}}, 5);
    // The numbers of this table start at 1, so both ends are tried: 0 here, and 3 in the next
    // call, which has no rows of its own. The rows cross over, 1 to 2 and 2 to 1, so a number
    // passed on unconverted would be noticed.
    ExpectRows(CipherModeConverter, {{1, 2}, {2, 1}}, 0, 3);
    ExpectRows(CipherModeConverter, {}, 3);
    ExpectRows(HashParamConverter, {{0, 1}, {1, 4}, {2, 2}}, 3);
    ExpectRows(BlobTypeConverter, {{0, 6}, {1, 7}, {2, 8}, {3, 9}}, 4);

    EXPECT_EQ(ToAlgId(asymmetricKeyAlgId::RSA), CryptoAlgorithmId::kRsa);
    EXPECT_EQ(ToAlgId(symmetricKeyAlgId::AES256), CryptoAlgorithmId::kAes256);
    EXPECT_EQ(ToAlgId(hashAlgId::SHA1), CryptoAlgorithmId::kSha1);
    EXPECT_EQ(ToAlgId(hashAlgId::SHA256), CryptoAlgorithmId::kSha256);
    EXPECT_TRUE(Failed(ThrownResult([] { (void)ToAlgId(asymmetricKeyAlgId{1}); })));
    EXPECT_TRUE(Failed(ThrownResult([] { (void)ToAlgId(symmetricKeyAlgId{1}); })));
    EXPECT_TRUE(Failed(ThrownResult([] { (void)ToAlgId(hashAlgId{2}); })));
}

TEST(RsaKeyBlobs, TheExponentKeepsItsSignificantBytesAndOnlyRsaKeysAreConverted) {
    // Copies the words as they lie in memory, lowest byte first on Windows, which is the order
    // that both blob formats use for their header fields.
    const auto words = [](std::initializer_list<uint32_t> values) {
        bytes_t bytes(values.size() * 4);
        std::memcpy(bytes.data(), std::data(values), bytes.size());
        return bytes;
    };
    const auto join = [](bytes_t head, const bytes_t& tail) {
        head.append(tail.begin(), tail.end());
        return head;
    };
    // A CryptoAPI public key of 32 bits: its header, then magic, length and exponent, then the modulus.
    const bytes_t header = {6, 2, 0, 0, 0x00, 0xa4, 0, 0};
    const bytes_t modulus = {1, 2, 3, 4};
    // The values lie on both sides of each byte boundary: 0xff fits in one byte and 0x100 needs
    // two. Only the zero bytes at the high end are dropped, so 0x100 becomes {0, 1} and keeps its
    // low zero, and 65537 keeps the one in the middle.
    const std::pair<uint32_t, bytes_t> kExponents[] = {
        {1, {1}},
        {0xff, {0xff}},
        {0x100, {0, 1}},
        {0xffff, {0xff, 0xff}},
        {0x10000, {0, 0, 1}},
        {65537, {1, 0, 1}},
        {0xffffff, {0xff, 0xff, 0xff}},
        {0x1000000, {0, 0, 0, 1}},
        {0xffffffff, {0xff, 0xff, 0xff, 0xff}},
    };
    for (const auto& [exponent, bytes] : kExponents) {
        // The converted header has six words: magic, 32 bits, the length of the trimmed exponent,
        // 4 bytes of modulus, and zeros for the two primes, which a public key lacks. The exponent
        // keeps its byte order, while the modulus is turned round from {1, 2, 3, 4} to {4, 3, 2,
        // 1}.
        const auto converted = FromCryptoApiBlob(join(join(header, words({0x31415352, 32, exponent})), modulus));
        const bytes_t expected =
            join(join(words({0x31415352, 32, uint32_t(bytes.size()), 4, 0, 0}), bytes), {4, 3, 2, 1});
        EXPECT_EQ(bytes_t(converted.begin(), converted.end()), expected) << exponent;
    }

    // Only the two magic numbers are RSA keys; any other key loses or gains only the CryptoAPI header.
    for (const uint32_t magic : {0x31415351U, 0x31415353U, 0x32415351U, 0x32415353U, 0U}) {
        const bytes_t key = join(words({magic, 32, 3}), modulus);
        const auto exported = FromCryptoApiBlob(join(header, key));
        EXPECT_EQ(bytes_t(exported.begin(), exported.end()), key) << magic;
        // 6 and 0xa400 are the blob type and the algorithm, which return as the first byte and the
        // fifth and sixth bytes of `header`. The result is thus the same blob that the export
        // above was given.
        const auto imported = ToCryptoApiBlob(key, 6, 0xa400, nullptr);
        ASSERT_TRUE(imported) << magic;
        EXPECT_EQ(bytes_t(imported->begin(), imported->end()), join(header, key)) << magic;
    }
    for (const uint32_t magic : {0x31415352U, 0x32415352U}) {
        // With an RSA magic the data is read as an RSA blob, which starts with six words, 24
        // bytes. Here there are only 12 + 4 = 16, so the conversion gives nothing.
        EXPECT_FALSE(ToCryptoApiBlob(join(words({magic, 32, 3}), modulus), 6, 0xa400, nullptr)) << magic;
    }
}

TEST(ProviderName, IsThePrototypesOnlyOnOldSystems) {
    using product_platform::windows::CryptGetRsaAesProviderName;
    // The two arguments are neighbouring version numbers, so they fix the point of the change:
    // 0x0501 still gets the name with the suffix, and 0x0502 is the first without it.
    EXPECT_TRUE(std::wstring_view(CryptGetRsaAesProviderName(0x0501)).ends_with(L" (Prototype)"));
    EXPECT_TRUE(std::wstring_view(CryptGetRsaAesProviderName(0x0502)).ends_with(L"Provider"));
}

}  // namespace
