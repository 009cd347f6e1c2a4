/*
 * Puts the Windows CryptoAPI and data protection behind one interface that reports failures as
 * result codes. System calls are made in bodies passed to `Run`, which holds `mutex_` and turns a
 * standard exception into a code. `Produce` adds a checked output to that, `Extend` lets the body
 * append to what the output held, and `WithKeyCopy` gives it a temporary duplicate of the key. A
 * caller opens a provider first, makes or imports keys and hashes with it, uses and destroys them,
 * and closes the provider last. Parameters and algorithm ids are translated between the
 * interface's values and the system's on the way.
 */
#include "crypto/provider/safe_crypto_api_proxy.h"

#include "crypto/provider/ciphers.h"
#include "crypto/provider/parameter_values.h"
#include "crypto/provider/rsa_key_blob.h"
#include "crypto/provider/secret_bytes.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/checks.h"
#include "platform/os_version.h"

namespace product_platform::windows {

// Windows XP, 5.1 or 0x0501, registers the provider with "(Prototype)" in its name, and later
// systems without it. A wrong name makes the acquisition fail.
const wchar_t* CryptGetRsaAesProviderName(uint32_t osVersion) noexcept {
    constexpr uint32_t kWindowsServer2003 = 0x0502;
    return osVersion >= kWindowsServer2003 ? L"Microsoft Enhanced RSA and AES Cryptographic Provider"
                                           : L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)";
}

const wchar_t* CryptGetRsaAesProviderName() {
    return CryptGetRsaAesProviderName(ozra::GetOsVersionMajorMinor());
}

}  // namespace product_platform::windows

namespace brivan_common::crypto_provider {
namespace {

using ozra::bytes_t;
using ozra::result_t;
using ozra::SensitiveByteVector;
using ScopedCryptoHash = ozra::UniqueHandle<ozra::NullHandleTraits<HCRYPTHASH, ::CryptDestroyHash>>;

constexpr const char* kPrefix = "crypto_provider\t[brivan_common::crypto_provider::SafeCryptoAPIProxyImpl::";

// `CryptGenKey` reads the key length in bits from the upper half of its flags: 1024 << 16 is
// 0x04000000. An algorithm other than RSA fails the check.
DWORD GetKeyLengthFlag(asymmetricKeyAlgId algoType) {
    constexpr DWORD kRsaBits = 1024;
    OZRA_CHECK(algoType == asymmetricKeyAlgId::RSA);
    return kRsaBits << 16;
}

// Compares start addresses only. An empty input passes, since two empty vectors may share a null
// pointer.
bool Distinct(const bytes_t& input, const bytes_t& output) noexcept {
    return input.empty() || input.data() != output.data();
}

// Handles belong to the caller: what the methods return has to come back through `DestroyKey`,
// `DestroyHash` or `CloseAlgorithmProvider`, as the object keeps no list of them.
class SafeCryptoAPIProxyImpl : public ozra::Implements<ISafeCryptoAPI> {
public:
    SafeCryptoAPIProxyImpl(ozra::IServiceLocator* locator, DpapiCalls dpapi)
        : tracer_(ozra::GetInterface<ozra::ITracer>(locator)),
          memory_(ozra::GetInterface<ozra::IAllocator>(locator).get()),
          dpapi_(std::move(dpapi)) {}

    result_t OZRA_CALL GenerateSymmetricKeyFromData(ProviderHandle provider, symmetricKeyAlgId algoType,
                                                    const bytes_t& data, uint32_t flags, KeyHandle* key) override {
        return Produce(__func__, key, [&]() OZRA_REQUIRES(mutex_) {
            const ALG_ID algorithm = AlgorithmIdConverter.ToSystem(ToAlgId(algoType));
            // The key derives from the SHA-256 digest of `data`, so the same bytes, algorithm and
            // flags give the same key. The hash must live until `CryptDeriveKey` returns, and goes
            // at the end of the body, still under the lock.
            ScopedCryptoHash hash;
            OZRA_CHECK_SYSTEM(CryptCreateHash(provider, CALG_SHA_256, 0, 0, hash.Ref()));
            OZRA_CHECK_SYSTEM(CryptHashData(hash.get(), data.data(), data.size(), 0));
            HCRYPTKEY hKey = 0;
            OZRA_CHECK_SYSTEM_AS(
                "CryptDeriveKey( static_cast<HCRYPTPROV>(algoProvider), "
                "AlgorithmIdConverter::ConvertLeft(symmetricKeyAlgId::ToAlgId(algoType)), "
                "static_cast<HCRYPTHASH>(hHash), flags | 0x00000001, &hKey)",
                CryptDeriveKey(provider, algorithm, hash.get(), flags | CRYPT_EXPORTABLE, &hKey));
            return hKey;
        });
    }

    result_t OZRA_CALL GenerateKeyPair(ProviderHandle provider, asymmetricKeyAlgId algoType, uint32_t flags,
                                       KeyHandle* key) override {
        return Produce(__func__, key, [&]() OZRA_REQUIRES(mutex_) {
            const ALG_ID algorithm = AlgorithmIdConverter.ToSystem(ToAlgId(algoType));
            HCRYPTKEY hKey = 0;
            // The upper half of the caller's `flags` must be clear. A length there would mix with
            // 1024 bit by bit: 2048 | 1024 asks for 3072.
            OZRA_CHECK_SYSTEM(
                CryptGenKey(provider, algorithm, flags | CRYPT_EXPORTABLE | GetKeyLengthFlag(algoType), &hKey));
            return hKey;
        });
    }

    result_t OZRA_CALL DestroyKey(KeyHandle key) override {
        return Run(__func__, [&]() OZRA_REQUIRES(mutex_) { OZRA_CHECK_SYSTEM(CryptDestroyKey(key)); });
    }

    result_t OZRA_CALL ImportKey(ProviderHandle provider, const bytes_t& keyData, CryptoAlgorithmId algorithmId,
                                 KeyRepresentation representation, uint32_t flags, KeyHandle* key) override try {
        // The conversion does not use the system's cryptography, so it runs before the lock is
        // taken and its arithmetic holds up no other call. What it throws is outside `Run`, hence
        // the method's own handler.
        const auto blob = ToCryptoApiBlob(keyData, BlobTypeConverter.ToSystem(representation),
                                          AlgorithmIdConverter.ToSystem(algorithmId), tracer_.get());
        if (!blob) {
            return ozra::eInvalidArgument;
        }
        return Produce(__func__, key, [&]() OZRA_REQUIRES(mutex_) {
            HCRYPTKEY hKey = 0;
            // Unlike the generated keys, an imported one is exportable only if the caller's
            // `flags` say so.
            OZRA_CHECK_SYSTEM(CryptImportKey(provider, blob->data(), blob->size(), 0, flags, &hKey));
            return hKey;
        });
    } catch (const std::exception&) {
        return Fail(__func__);
    }

    result_t OZRA_CALL ExportKey(KeyHandle key, KeyHandle protectionKey, KeyRepresentation representation,
                                 uint32_t flags, bytes_t* out) override {
        return Produce(__func__, out, [&]() OZRA_REQUIRES(mutex_) {
            const DWORD blobType = BlobTypeConverter.ToSystem(representation);
            return FromCryptoApiBlob(Query([&](BYTE* buffer, DWORD* size) {
                OZRA_CHECK_SYSTEM(CryptExportKey(key, protectionKey, blobType, flags, buffer, size));
            }));
        });
    }

    result_t OZRA_CALL CreateHash(ProviderHandle provider, hashAlgId algId, uint32_t flags, HashHandle* hash) override {
        return Produce(__func__, hash, [&]() OZRA_REQUIRES(mutex_) {
            const ALG_ID algorithm = AlgorithmIdConverter.ToSystem(ToAlgId(algId));
            HCRYPTHASH hHash = 0;
            OZRA_CHECK_SYSTEM(CryptCreateHash(provider, algorithm, 0, flags, &hHash));
            return hHash;
        });
    }

    result_t OZRA_CALL GetHashParam(HashHandle hash, HashParam type, uint32_t flags, bytes_t* value) override {
        return Produce(__func__, value, [&]() OZRA_REQUIRES(mutex_) {
            const DWORD parameter = HashParamConverter.ToSystem(type);
            auto bytes = Query([&](BYTE* buffer, DWORD* size) {
                OZRA_CHECK_SYSTEM(CryptGetHashParam(hash, parameter, buffer, size, flags));
            });
            // Here the bytes are one of the system's algorithm ids, and the caller expects the
            // interface's.
            if (type == HashParam::kAlgorithmId) {
                ConvertBack(AlgorithmIdConverter, bytes);
            }
            return bytes;
        });
    }

    result_t OZRA_CALL GetHashValue(HashHandle hash, bytes_t* value) override {
        // A failure is traced under the name `GetHashParam`, whose `__func__` is the one passed
        // on.
        return GetHashParam(hash, HashParam::kValue, 0, value);
    }

    result_t OZRA_CALL GetKeyParam(KeyHandle key, KeyParam type, bytes_t* value, uint32_t flags) override {
        return Produce(__func__, value, [&]() OZRA_REQUIRES(mutex_) {
            const DWORD parameter = KeyParamConverter.ToSystem(type);
            auto bytes = Query([&](BYTE* buffer, DWORD* size) {
                OZRA_CHECK_SYSTEM(CryptGetKeyParam(key, parameter, buffer, size, flags));
            });
            // Two parameters have an equivalent in the interface; the bytes of the others go out
            // as the system gave them.
            if (type == KeyParam::kAlgorithmId) {
                ConvertBack(AlgorithmIdConverter, bytes);
            } else if (type == KeyParam::kMode) {
                ConvertBack(CipherModeConverter, bytes);
            }
            return bytes;
        });
    }

    result_t OZRA_CALL SetKeyParam(KeyHandle key, KeyParam type, const bytes_t& value, uint32_t flags) override {
        return Run(__func__, [&]() OZRA_REQUIRES(mutex_) {
            const DWORD parameter = KeyParamConverter.ToSystem(type);
            const auto set = [&](const bytes_t& bytes) {
                OZRA_CHECK_SYSTEM(CryptSetKeyParam(key, parameter, bytes.data(), flags));
            };
            // The algorithm id and the mode are translated to the system's numbers first.
            // `CipherMode::kDefault` makes no call at all, so the key keeps the mode that it has.
            // An initialization vector may be longer than a block, of which the system reads one
            // block; other values must be exactly a DWORD.
            if (type == KeyParam::kAlgorithmId) {
                set(ToParameterValue(AlgorithmIdConverter.ToSystem(FromParameterValue<CryptoAlgorithmId>(value))));
            } else if (type != KeyParam::kMode) {
                // The system is not told the size.
                OZRA_CHECK(type == KeyParam::kInitializationVector ? value.size() >= GetBlockLength(key)
                                                                   : value.size() == sizeof(DWORD));
                set(value);
            } else if (const auto mode = FromParameterValue<CipherMode>(value); mode != CipherMode::kDefault) {
                set(ToParameterValue(CipherModeConverter.ToSystem(mode)));
            }
        });
    }

    result_t OZRA_CALL HashData(HashHandle hash, const bytes_t& data, uint32_t flags) override {
        if (!OZRA_TRACE_IF_FALSE(tracer_, data.size())) {
            return ozra::eInvalidArgument;
        }
        return Run(__func__, [&]() OZRA_REQUIRES(mutex_) {
            OZRA_CHECK_SYSTEM(CryptHashData(hash, data.data(), data.size(), flags));
        });
    }

    result_t OZRA_CALL DestroyHash(HashHandle hash) override {
        return Run(__func__, [&]() OZRA_REQUIRES(mutex_) { OZRA_CHECK_SYSTEM(CryptDestroyHash(hash)); });
    }

    result_t OZRA_CALL EncryptBlockable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                        bytes_t* out) override {
        // Works on the caller's key itself, whereas the streamable calls work on a duplicate. The
        // ciphertext goes behind whatever `*out` already holds.
        return Extend(__func__, out, [&](SensitiveByteVector& output) OZRA_REQUIRES(mutex_) {
            const Cipher cipher(key, padding, flags);
            OZRA_TRACE(tracer_, kFlow) << kPrefix << "EncryptBlockable] Encryption Started " << data.size()
                                       << "\t blockLength " << cipher.BlockLength() << "\t paddingLength "
                                       << cipher.PaddingLength();
            cipher.EncryptBlocks(data, output);
        });
    }

    result_t OZRA_CALL DecryptBlockable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                        bytes_t* out) override {
        return Extend(__func__, out, [&](SensitiveByteVector& output) OZRA_REQUIRES(mutex_) {
            const Cipher cipher(key, padding, flags);
            OZRA_TRACE(tracer_, kFlow) << kPrefix << "DecryptBlockable] Decryption Started " << data.size()
                                       << "\t blockLength " << cipher.BlockLength();
            cipher.DecryptBlocks(data, output);
        });
    }

    result_t OZRA_CALL EncryptStreamable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                         bytes_t* out) override {
        return WithKeyCopy(__func__, "Encryption", key, out,
                           [&](HCRYPTKEY copy, SensitiveByteVector& output)
                               OZRA_REQUIRES(mutex_) { Cipher(copy, padding, flags).EncryptChunk(data, output); });
    }

    result_t OZRA_CALL DecryptStreamable(KeyHandle key, paddingInfo padding, const bytes_t& data, uint32_t flags,
                                         bytes_t* out) override {
        return WithKeyCopy(__func__, "Decryption", key, out,
                           [&](HCRYPTKEY copy, SensitiveByteVector& output)
                               OZRA_REQUIRES(mutex_) { Cipher(copy, padding, flags).DecryptChunk(data, output); });
    }

    result_t OZRA_CALL GenerateRandom(ProviderHandle algoProvider, uint32_t length, bytes_t* out) override {
        return Produce(__func__, out, [&]() OZRA_REQUIRES(mutex_) {
            SensitiveByteVector data(length, memory_);
            // A length of 0 gives an empty result without asking the system.
            if (length != 0) {
                OZRA_CHECK_SYSTEM(CryptGenRandom(static_cast<HCRYPTPROV>(algoProvider), (DWORD)length, data.data()));
            }
            return data;
        });
    }

    result_t OZRA_CALL OpenAlgorithmProvider(ProviderHandle* provider) override {
        return Produce(__func__, provider, [&]() OZRA_REQUIRES(mutex_) {
            HCRYPTPROV phProv = 0;
            // `CRYPT_VERIFYCONTEXT` with a null container name gives a context without stored
            // keys: what is generated or imported in it is not kept after the release. The quoted
            // text is only what the trace shows.
            OZRA_CHECK_SYSTEM_AS(
                "CryptAcquireContextW( &phProv, 0, product_platform::windows::CryptGetRsaAesProviderName(), 24, "
                "0xF0000000)",
                CryptAcquireContextW(&phProv, nullptr, product_platform::windows::CryptGetRsaAesProviderName(),
                                     PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
            return phProv;
        });
    }

    result_t OZRA_CALL CloseAlgorithmProvider(ProviderHandle provider) override {
        // Keys and hashes made with the provider should be destroyed first, since their handles do
        // not outlast the context.
        return Run(__func__, [&]() OZRA_REQUIRES(mutex_) { OZRA_CHECK_SYSTEM(CryptReleaseContext(provider, 0)); });
    }

    result_t OZRA_CALL ProtectData(const bytes_t& data, const bytes_t& entropy, uint32_t flags, bytes_t* out) override {
        // A null `out` skips this test and is refused in `Produce`. Empty `data` or `entropy`
        // passes whatever its address.
        if (out && !(CheckDistinct(data, *out, "data.begin() != outData.begin()") &&
                     CheckDistinct(entropy, *out, "enthropy.begin() != outData.begin()"))) {
            return ozra::eInvalidArgument;
        }
        return Produce(__func__, out,
                       [&]() OZRA_REQUIRES(mutex_) { return CallDpapi(dpapi_.protect, data, entropy, flags); });
    }

    // The `entropy` has to equal the one given to `ProtectData`, or the system cannot recover the
    // data.
    result_t OZRA_CALL UnprotectData(const bytes_t& data, const bytes_t& entropy, uint32_t flags,
                                     bytes_t* out) override {
        if (out && !(CheckDistinct(data, *out, "data.data() != outData.data()") &&
                     CheckDistinct(entropy, *out, "enthropy.data() != outData.data()"))) {
            return ozra::eInvalidArgument;
        }
        return Produce(__func__, out,
                       [&]() OZRA_REQUIRES(mutex_) { return CallDpapi(dpapi_.unprotect, data, entropy, flags); });
    }

private:
    // Takes no exception as an argument, so it is called from catch blocks, where the current one
    // is still at hand.
    result_t Fail(const char* operation) const noexcept {
        return ozra::ManageException(tracer_.get(), kPrefix, operation, "] ");
    }

    /// Runs `body` under the lock. Every call of the system's cryptography is made in such a body.
    template <class Body>
    result_t Run(const char* operation, Body body) OZRA_EXCLUDES(mutex_) try {
        // Being local to the try block, the lock is released before the handler runs, so `Fail`
        // traces without it.
        const ozra::sync::Hold lock(mutex_);
        // A body reports failure by throwing alone; when it returns, the result is success.
        body();
        return ozra::sOk;
    } catch (const std::exception&) {
        return Fail(operation);
    }

    /// The same for a body whose value, a handle or bytes, goes to `out`.
    template <class Output, class Body>
    result_t Produce(const char* operation, Output* out, Body body) OZRA_EXCLUDES(mutex_) {
        // Checked before the body runs, so a null `out` cannot leave a new handle without an
        // owner.
        if (!OZRA_TRACE_IF_FALSE(tracer_, out)) {
            return ozra::eInvalidArgument;
        }
        return Run(operation, [&]() OZRA_REQUIRES(mutex_) {
            // `*out` changes only once the body has returned, so a body that throws leaves it
            // alone. Bytes go through `ReplaceSecret`, which wipes the block they replace; a
            // handle is simply assigned, and the old value is not released.
            if constexpr (std::is_same_v<Output, bytes_t>) {
                ReplaceSecret(*out, body());  // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
            } else {
                *out = body();
            }
        });
    }

    /// The same for a body that appends to a copy of `*out`.
    template <class Body>
    result_t Extend(const char* operation, bytes_t* out, Body body) OZRA_EXCLUDES(mutex_) {
        return Produce(operation, out, [&]() OZRA_REQUIRES(mutex_) {
            // `Produce` has already refused a null `out`. With 16 bytes in `*out` and 32 appended
            // by the body, the caller gets 48. The old bytes stay in place until the body has
            // finished, so its input may be `*out` itself.
            SensitiveByteVector output(out->begin(), out->end(), memory_);
            body(output);
            return output;
        });
    }

    /// The copy keeps the chaining state of one call out of the next.
    template <class Body>
    result_t WithKeyCopy(const char* operation, const char* direction, HCRYPTKEY handle, bytes_t* out, Body body)
        OZRA_EXCLUDES(mutex_) {
        return Extend(operation, out, [&](SensitiveByteVector& output) OZRA_REQUIRES(mutex_) {
            OZRA_TRACE(tracer_, kFlow) << kPrefix << operation << "] Streamable " << direction
                                       << " Started\t key=" << ozra::trace::FormatAddress{handle};
            HCRYPTKEY handleCopy = 0;
            OZRA_CHECK_SYSTEM(CryptDuplicateKey(handle, 0, 0, &handleCopy));
            // Set up right after the duplication, so the copy is destroyed even when `body`
            // throws, and still under the lock.
            const ozra::ScopeExitCall destroy([&]() OZRA_REQUIRES(mutex_) { DestroyKeyCopy(handleCopy); });
            body(handleCopy, output);
        });
    }

    // Runs at scope exit, perhaps while an exception unwinds, so a failure is traced and not
    // thrown. The operation's result is unaffected.
    void DestroyKeyCopy(HCRYPTKEY copy) const noexcept OZRA_REQUIRES(mutex_) {
        if (!::CryptDestroyKey(copy)) {
            // Read at once, before the tracing can make a call that overwrites it.
            const DWORD error = ::GetLastError();
            OZRA_TRACE(tracer_, kError)
                << "crypto_provider\t[brivan_common::crypto_provider::`anonymous-namespace'::CreateScopedHandle::"
                   "<lambda_bedf63212df31b3dcf70123d19640033>::operator ()] Failed to delete handle="
                << ozra::trace::FormatAddress{copy} << " " << ozra::trace::FormatAddress{error};
        }
    }

    /// Has `call(buffer, &size)` give the size first and then the bytes.
    template <class Call>
    SensitiveByteVector Query(Call call) const OZRA_REQUIRES(mutex_) {
        // With a null buffer the system only reports the size. The second answer may be shorter
        // than the first, so the vector is cut: 100 announced and 80 written leaves 80. One lock
        // covers both calls, so no other method of this object comes in between.
        DWORD size = 0;
        call(nullptr, &size);
        SensitiveByteVector bytes(size, memory_);
        call(bytes.data(), &size);
        bytes.resize(size);
        return bytes;
    }

    template <class Table>
    static void ConvertBack(const Table& converter, SensitiveByteVector& value) {
        // Written over the start of `value`, whose length stays as it is, so `value` needs room
        // for the converted number.
        std::ranges::copy(ToParameterValue(converter.FromSystem(FromParameterValue(value))), value.begin());
    }

    bool CheckDistinct(const bytes_t& input, const bytes_t& output, const char* condition) const {
        return OZRA_TRACE_IF_FALSE_AS(tracer_, condition, Distinct(input, output));
    }

    /// One call is always enough, since a vector holds no more than a blob does.
    SensitiveByteVector CallDpapi(const DpapiCalls::Direction& func, const bytes_t& data, const bytes_t& entropy,
                                  DWORD flags) const OZRA_REQUIRES(mutex_) {
        // The sizes go into the DWORD fields of `DATA_BLOB`, which a longer vector would overflow.
        static_assert(bytes_t::max_size() <= MAXDWORD);
        // Empty data gives an empty result in both directions, so it survives a round trip without
        // the system.
        if (data.empty()) {
            return {};
        }
        // `DATA_BLOB` has no const form. The casts rely on `func` leaving its inputs unchanged,
        // and a substitute given through `DpapiCalls` must do so too.
        DATA_BLOB dataChunk = {data.size(), const_cast<BYTE*>(data.data())};
        DATA_BLOB entropyChunk = {entropy.size(), const_cast<BYTE*>(entropy.data())};
        DATA_BLOB outChunk = {};
        OZRA_CHECK_SYSTEM_AS(
            "func(dataChunk.Cref(), enthropyChunks[enthropyIt++ % enthropyChunks.size()].Cref(), *outChunk)",
            func(&dataChunk, &entropyChunk, flags, &outChunk));
        // Reached only after success, when there is a block to free. It runs once the return value
        // has copied the bytes, or when that copy throws, and wipes before it frees because the
        // block may hold plaintext.
        const ozra::ScopeExitCall release([&] {
            ozra::SecureZero(outChunk.pbData, outChunk.cbData);
            dpapi_.free(outChunk.pbData);
        });
        return {outChunk.pbData, outChunk.pbData + outChunk.cbData, memory_};
    }

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::abi_v1_allocator memory_;
    const DpapiCalls dpapi_;
    ozra::sync::CriticalSection mutex_;  ///< Serialises every call of the system's cryptography.
};

}  // namespace

ozra::intrusive_ptr<ISafeCryptoAPI> CreateSafeCryptoAPIProxy(ozra::IServiceLocator* locator, DpapiCalls dpapi) {
    return ozra::MakeObject<SafeCryptoAPIProxyImpl>(locator, std::move(dpapi));
}

}  // namespace brivan_common::crypto_provider
