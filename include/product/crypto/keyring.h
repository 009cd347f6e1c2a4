#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

/// The computer's key pair for stored secrets, and what is done with it. Safe to call from any thread.
namespace product::cryptoutils {

/// Works in place, and leaves the data as it was on failure. Empty data stays empty.
/// When the computer runs in safe mode every operation answers `sFalse` and does nothing.
struct IEncryptor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xbf813ab3;

    virtual ozra::result_t OZRA_CALL EncryptData(ozra::bytes_t* data) = 0;
    /// `eInvalidArgument` for data that does not end with the trailer of `EncryptData`.
    virtual ozra::result_t OZRA_CALL DecryptData(ozra::bytes_t* data) = 0;
    /// `sOk` or `sFalse`.
    virtual ozra::result_t OZRA_CALL IsDataEncrypted(const ozra::bytes_t& data) = 0;
};

/// Reads the stored key blobs anew on each call.
struct ISensitiveKeyPairGetter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x3eff88c0;

    virtual ozra::result_t OZRA_CALL GetPublicKey(ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL GetPrivateKey(ozra::bytes_t* out) = 0;
};

struct IKeysGenerator : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x6a47f58d;

    virtual ozra::result_t OZRA_CALL GenerateAsymmetricKeyPair(ozra::bytes_t* privateBlob,
                                                               ozra::bytes_t* publicBlob) = 0;
};

struct ISaltGenerator : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xbf920533;

    /// 64 random bytes as base64 without padding.
    virtual ozra::result_t OZRA_CALL GenerateSalt(ozra::string_t* salt) = 0;
};

}  // namespace product::cryptoutils
