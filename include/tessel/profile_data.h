#pragma once

// The settings of a profile. The module only carries most of these fields for the task manager.

#include "ozra/serialization/anyptr.h"
#include "tessel/settings.h"

struct ProfileOptions : TesselRecord<ProfileOptions, 0xe2b80200> {
    std::array<uint32_t, 3> firstWords = {0, 2, 0};
    std::array<uint16_t, 2> shortWords = {1, 1};
    std::array<uint32_t, 2> secondWords = {1, 1};
    std::array<uint32_t, 7> thirdWords = {};
    uint32_t word = 1;
    std::array<uint32_t, 9> fourthWords = {};
    std::array<uint32_t, 3> lastWords = {3, 2, 2};
    TesselVector<uint8_t> bytes;
};
static_assert(sizeof(ProfileOptions) == 124 && offsetof(ProfileOptions, word) == 60);

struct ProfileCredentials : TesselRecord<ProfileCredentials, 0x161400> {
    uint32_t word = 0;
    TesselString text;
    /// Clients see it as base64, the task manager in the form of `IProfileFieldProtection`.
    TesselString protectedText;
};
static_assert(sizeof(ProfileCredentials) == 36);

struct ProfileRule : TesselRecord<ProfileRule, 0x161a00> {
    uint32_t firstWord = 0;
    TesselString text;
    uint32_t secondWord = 0;
};
static_assert(sizeof(ProfileRule) == 28);

struct ProfileRuleList : TesselRecord<ProfileRuleList, 0x161700, SettingsRecordBase> {
    std::array<uint32_t, 4> words = {};
    TesselVector<ProfileRule> rules;
};
static_assert(sizeof(ProfileRuleList) == 68);

struct ProfileEntry : TesselRecord<ProfileEntry, 0x161800> {
    uint32_t word = 0;
    TesselString text;
};
static_assert(sizeof(ProfileEntry) == 24);

struct ProfileEntryList : TesselRecord<ProfileEntryList, 0x161900> {
    TesselVector<ProfileEntry> entries;
};
static_assert(sizeof(ProfileEntryList) == 20);

struct ProfileExtension : TesselRecord<ProfileExtension, 0x6444d279> {
    struct Block {
        uint32_t word = 1;
        std::array<ozra::owned_anyptr_t, 4> structures;
        std::array<uint32_t, 3> words = {3, 2, 2};
        ozra::wstring_t firstText;
        ozra::wstring_t secondText;
        ozra::vector_t<uint8_t> bytes;
    };

    void* OZRA_CALL GetDataPtr() override { return &block; }

    Block block;
};
static_assert(sizeof(ProfileExtension) == 152);

struct ProfileData : TesselRecord<ProfileData, 0x160a00, SettingsRecordBase> {
    /// The construction value with which to ask for the task's settings alone.
    static constexpr uint32_t kTaskSettingsPart = 1;

    explicit ProfileData(uint32_t value = kTaskSettingsPart) noexcept : constructionValue(value) {}

    void OZRA_CALL Clear() override;

    uint32_t constructionValue;
    std::array<uint32_t, 3> words = {};
    uint32_t word = 1;
    TesselRecordPtr taskSettings;
    ProfileOptions options;
    ProfileCredentials credentials;
    ProfileRuleList ruleList;
    ProfileEntryList entryList;
    ProfileExtension extension;
};
static_assert(sizeof(ProfileData) == 464 && offsetof(ProfileData, taskSettings) == 60 &&
              offsetof(ProfileData, credentials) == 188);
