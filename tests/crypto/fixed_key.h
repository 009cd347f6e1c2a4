#pragma once

#include <boost/algorithm/hex.hpp>

#include "ozra/types/vector.h"

/// A key from `openssl genrsa 1024` that protects nothing, and what `openssl pkeyutl -encrypt` made with it.
namespace test {

inline ozra::bytes_t FromHex(std::string_view digits) {
    ozra::bytes_t bytes;
    boost::algorithm::unhex(digits.begin(), digits.end(), std::back_inserter(bytes));
    return bytes;
}

inline ozra::bytes_t BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

inline const ozra::bytes_t kFixedPlaintext = BytesOf("made with openssl");

inline const ozra::bytes_t kFixedKeyPair = FromHex(
    "525341320004000003000000800000004000000040000000010001b65dbdecb8453bf67664fdf0593fb4d27741f1158d77e0ca003569fe8b"
    "dc267907d87bbe035fc51315bbf1992ff86fecddffa4a757212528127975f68cf9b982869b96155b0021996a387767b31146c0c97fee0a11"
    "4ff3b8dc4fbc0451b4586bd3a26519d8ae82046a5202976a43485747fd5ef4b2f6148ef480522c80c39967dcd120d43d7e85020b79e06090"
    "c1b8c87bbf9638453f6dd74cb0d0f1d59b8a88fae9ad03b6006890b31c01edfa37f328d09e614f2b56443456d34bcdb56e38cbd36c408172"
    "256cbc76ec60bc93a8ae06d5e9c854f80cb869c4bdde3ee864e78e5069fd81481e4c4af9ab274760f71feec6d9a03f6fb9ebdee6c4467dc3"
    "0e7a55");

inline const ozra::bytes_t kFixedPkcs1Ciphertext = FromHex(
    "996905467b13d4cfaa21fde78caba6b3b65765fd4bc08dac2995f4cf9bb8ac6c3ae36768752f135c6a76da82749e2b7c5392449f7c23f483"
    "9f70b82b57af4e7642b220d94b4e63fa9e601adc88b0fe8cd81f11bc6f29e10e133c3c8fa3b2568fc53313dea430a8be550ac70102e555af"
    "6c67015856f82ed5157b56daa1807a6c");

inline const ozra::bytes_t kFixedOaepCiphertext = FromHex(
    "8200d5a6e44a5734f204a50b1448717ed26737f8bf835bfe46251a475baa43bc65fd5e13193806b50d5f872a27a7c4dee156ecbed553c40d"
    "63fe12827344c12193e1ccf7c2fdc00307bad8e1349299f164e06911d40d4ea042a33120099413f7836d859feff81adb17f6baefefead971"
    "c103b6ce6b10ab5318a6843472379f5b");

/// "ZOTQ" and the SHA-1 of `kFixedPkcs1Ciphertext`.
inline const ozra::bytes_t kFixedTrailer = FromHex("5a4f5451bfe929f9d42d4219239f0b6a682032bd24e52e3c");

}  // namespace test
