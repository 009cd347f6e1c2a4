#pragma once

// A profile is a task with its settings. The task manager keeps them in a tree.

#include <vector>

#include "tessel/profile_data.h"

/// What identifies a profile, and the state of its task.
struct TesselSerializableStrings : TesselRecord<TesselSerializableStrings, 0x160c00> {
    static constexpr uint32_t kTaskActive = 0x100000;  ///< Of `state`.
    static constexpr uint32_t kUserDefined = 0x10;     ///< Of `flags`.

    void OZRA_CALL Clear() override;

    /// A null or empty text matches every profile.
    bool NameMatches(const char* text) const { return !text || *text == '\0' || name.MatchesName(text); }
    bool IsActive() const noexcept { return (state & kTaskActive) != 0; }

    uint32_t word = 0xffffffff;
    TesselString type;
    TesselString name;
    TesselString thirdText;
    uint32_t firstWord = 0xffffffff;
    uint32_t stopMode = 0;   ///< Not 0 for a task that is stopped by disabling its profile.
    uint32_t resetMode = 0;  ///< Not 0 for a profile that a reset of the settings always includes.
    uint32_t flags = 0;
    uint32_t fifthWord = 0;
    uint32_t state = 0;
    std::array<uint32_t, 5> lastWords = {};
};
static_assert(sizeof(TesselSerializableStrings) == 92 && offsetof(TesselSerializableStrings, state) == 68);

struct cProfile : TesselRecord<cProfile, 0x160d00, TesselSerializableStrings> {
    void OZRA_CALL Clear() override;

    uint32_t partMask = 0x300;
    ProfileData data{0x397};
    TesselRecordPtr ownedRecord;
    TesselString firstText;
    std::array<uint32_t, 7> words = {0, 0, 1, 0, 0, 0, 0};
    TesselString secondText;
};
static_assert(sizeof(cProfile) == 616 && offsetof(cProfile, data) == 96);

struct ProfileTextRecord : TesselRecord<ProfileTextRecord, 0x160600> {
    void OZRA_CALL Clear() override;

    TesselString firstText;
    TesselString secondText;
    TesselString thirdText;
    uint32_t word = 0xffffffff;
    TesselVector<uint32_t> numbers;
};
static_assert(sizeof(ProfileTextRecord) == 60);

struct ProfileTree;

struct ProfileChildList : TesselRecord<ProfileChildList, 0x161000> {
    void OZRA_CALL Clear() override { items.clear(); }

    TesselVector<TesselOwnedPtr<ProfileTree>> items;
};
static_assert(sizeof(ProfileChildList) == 20);

struct ProfileTree : TesselRecord<ProfileTree, 0x160e00, cProfile> {
    /// The children become new records, so the source may be one of the old ones.
    ozra::result_t OZRA_CALL AssignFrom(const cSerObj& other, bool exact, bool dryRun) override;

    ProfileChildList children;
    TesselVector<ProfileTextRecord> texts;
};
static_assert(sizeof(ProfileTree) == 648);

/// Tests all children of a node before any grandchild. Null when nothing matches.
const ProfileTree* FindProfile(const ProfileTree& node, const char* name, bool checkSelf);

/// Appends the names of the tree, each node before its children.
void CollectProfileNames(const ProfileTree& tree, std::vector<ozra::string_t>& names);
