#include "host/tessel/tessel.h"
#include "product/tasks/kept_settings.h"
#include "product/tasks/prevention.h"
#include "tests/support/host_test.h"
#include "tests/support/slots.h"

namespace {

using namespace ozra;
using test::SlotOf;

struct Padded : TesselRecord<Padded, 1> {
    uint64_t wide = 0;
    uint32_t narrow = 0;
};
struct AfterPadding : TesselRecord<AfterPadding, 2, Padded> {
    uint32_t first = 0;
};
static_assert(offsetof(AfterPadding, first) == sizeof(Padded));

using TesselRecords = test::HostTest;

ProfileTree Node(const char* name, std::initializer_list<ProfileTree> children = {}) {
    ProfileTree node;
    node.name = TesselString::FromNative(name);
    for (const ProfileTree& child : children) {
        node.children.items.push_back(TesselOwnedPtr<ProfileTree>(child));
    }
    return node;
}

std::vector<string_t> Names(const ProfileTree& tree) {
    std::vector<string_t> names;
    CollectProfileNames(tree, names);
    return names;
}

TEST(TesselTables, OperationsStandInTheirSlots) {
    using System = TesselSystemTable;
    const std::pair<size_t, size_t> slots[] = {
        {SlotOf(&System::GetWordProperty), 4},
        {SlotOf(&System::CreateChild), 19},
        {SlotOf(&System::ReleaseObject), 23},
        {SlotOf(&System::SendMessage), 28},
        {SlotOf(&System::DeliverRecord), 31},
        {SlotOf(&System::CreateString), 45},
        {SlotOf(&System::AllocateBlock), 52},
        {SlotOf(&System::GetTextProperty), 57},
        {SlotOf(&System::GetPointerProperty), 62},
        {SlotOf(&System::SetPointerProperty), 64},
        {SlotOf(&System::RegisterHandlers), 70},
        {SlotOf(&System::UnregisterHandlers), 72},
        {SlotOf(&TesselRoot::CreateFunction), 14},
        {SlotOf(&TesselRoot::FindType), 29},
        {SlotOf(&TesselRoot::Deserialize), 34},
        {SlotOf(&TesselStringObject::Export), 2},
        {SlotOf(&TesselStringObject::Import), 5},
        {SlotOf(&TesselStringObject::GetExportSize), 10},
        {SlotOf(&cSerObj::ResetToDefaults), 7},
        {SlotOf(&cSerObj::GetConstDataPtr), 11},
        {SlotOf(&TesselTaskManager::GetTaskManager), 46},
        {SlotOf(&product::ITaskManager::OpenProfile), 8},
        {SlotOf(&product::ITaskProfile::GetSettings), 7},
        {SlotOf(&product::ITaskProfile::GetProperty), 16},
    };
    for (const auto& [actual, expected] : slots) {
        EXPECT_EQ(actual, expected);
    }
}

// What the task manager reads of each record: its id, its size and the kinds that it claims.
TEST_F(TesselRecords, EachRecordHasItsIdSizeAndKinds) {
    const SettingsRecordBase settingsBase;
    const TaskSettingsBase taskSettings;
    const product::xdr::PreventionSettings prevention;
    const ProfileData data;
    const ProfileOptions options;
    const ProfileCredentials credentials;
    const ProfileRuleList ruleList;
    const ProfileRule rule;
    const ProfileEntryList entryList;
    const ProfileEntry entry;
    const ProfileExtension extension;
    const TesselSerializableStrings strings;
    const cProfile profile;
    const ProfileTree tree;
    const ProfileChildList children;
    const ProfileTextRecord text;
    const product::KeptEntry kept;
    const product::KeptLongEntry keptLong;
    const struct {
        const cSerObj& record;
        serid_t serId;
        uint32_t size;
        std::vector<serid_t> bases;
    } rows[] = {
        {settingsBase, 0x600, 40, {}},
        {taskSettings, 0x200, 48, {0x600}},
        {prevention, 0xe81a0780, 84, {0x200, 0x600}},
        {data, 0x160a00, 464, {0x600}},
        {options, 0xe2b80200, 124, {}},
        {credentials, 0x161400, 36, {}},
        {ruleList, 0x161700, 68, {0x600}},
        {rule, 0x161a00, 28, {}},
        {entryList, 0x161900, 20, {}},
        {entry, 0x161800, 24, {}},
        {extension, 0x6444d279, 152, {}},
        {strings, 0x160c00, 92, {}},
        {profile, 0x160d00, 616, {0x160c00}},
        {tree, 0x160e00, 648, {0x160d00, 0x160c00}},
        {children, 0x161000, 20, {}},
        {text, 0x160600, 60, {}},
        {kept, 0x6f06d399, 24, {}},
        {keptLong, 0xb6243eee, 48, {}},
    };
    for (const auto& [record, serId, size, bases] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << serId);
        EXPECT_EQ(record.GetSerId(), serId);
        EXPECT_EQ(record.GetSize(), size);
        EXPECT_TRUE(record.IsKindOf(0xffffffff));
        for (const auto& other : rows) {
            const bool claimed = other.serId == serId || std::ranges::count(bases, other.serId) != 0;
            EXPECT_EQ(record.IsKindOf(other.serId), claimed) << std::hex << other.serId;
        }
    }
}

// A profile is exchanged in memory, so the place of each field read below is part of its format.
static_assert(offsetof(cProfile, header) == 4 && offsetof(cProfile, word) == 8);
static_assert(offsetof(cProfile, firstWord) == 48 && offsetof(cProfile, stopMode) == 52 &&
              offsetof(cProfile, resetMode) == 56 && offsetof(cProfile, flags) == 60 &&
              offsetof(cProfile, fifthWord) == 64 && offsetof(cProfile, state) == 68 &&
              offsetof(cProfile, lastWords) == 72 && offsetof(cProfile, partMask) == 92);
static_assert(offsetof(cProfile, data.header) == 100 && offsetof(cProfile, data.constructionValue) == 136 &&
              offsetof(cProfile, data.words) == 140 && offsetof(cProfile, data.word) == 152);
static_assert(offsetof(cProfile, data.options.header) == 164 && offsetof(cProfile, data.options.firstWords) == 168 &&
              offsetof(cProfile, data.options.shortWords) == 180 &&
              offsetof(cProfile, data.options.secondWords) == 184 &&
              offsetof(cProfile, data.options.thirdWords) == 192 && offsetof(cProfile, data.options.word) == 220 &&
              offsetof(cProfile, data.options.fourthWords) == 224 && offsetof(cProfile, data.options.lastWords) == 260);
static_assert(offsetof(cProfile, data.extension.header) == 412 &&
              offsetof(cProfile, data.extension.block.word) == 416 &&
              offsetof(cProfile, data.extension.block.words) == 468 && offsetof(cProfile, words) == 576);

TEST_F(TesselRecords, AProfileStartsWithItsDefaults) {
    using testing::Each;
    using testing::ElementsAre;
    const cProfile profile;
    // The base record: its header, the word before the strings and the block of eleven words.
    EXPECT_EQ(profile.header, 1U);
    EXPECT_EQ(profile.word, 0xffffffffU);
    EXPECT_EQ(profile.firstWord, 0xffffffffU);
    EXPECT_EQ(profile.stopMode, 0U);
    EXPECT_EQ(profile.resetMode, 0U);
    EXPECT_EQ(profile.flags, 0U);
    EXPECT_EQ(profile.fifthWord, 0U);
    EXPECT_EQ(profile.state, 0U);
    EXPECT_THAT(profile.lastWords, Each(0U));
    EXPECT_EQ(profile.partMask, 0x300U);
    // The profile data: its own settings base, the construction value, three words and one.
    EXPECT_EQ(profile.data.header, 1U);
    EXPECT_EQ(profile.data.constructionValue, 0x397U);
    EXPECT_THAT(profile.data.words, Each(0U));
    EXPECT_EQ(profile.data.word, 1U);
    // Its nested record of options.
    const ProfileOptions& options = profile.data.options;
    EXPECT_EQ(options.header, 1U);
    EXPECT_THAT(options.firstWords, ElementsAre(0, 2, 0));
    EXPECT_THAT(options.shortWords, ElementsAre(1, 1));
    EXPECT_THAT(options.secondWords, ElementsAre(1, 1));
    EXPECT_THAT(options.thirdWords, Each(0U));
    EXPECT_EQ(options.word, 1U);
    EXPECT_THAT(options.fourthWords, Each(0U));
    EXPECT_THAT(options.lastWords, ElementsAre(3, 2, 2));
    // Its extension record: the header and the first word of its block, then the three words after the holders.
    EXPECT_EQ(profile.data.extension.header, 1U);
    EXPECT_EQ(profile.data.extension.block.word, 1U);
    EXPECT_THAT(profile.data.extension.block.words, ElementsAre(3, 2, 2));
    EXPECT_THAT(profile.words, ElementsAre(0, 0, 1, 0, 0, 0, 0));
}

TEST_F(TesselRecords, AssignmentCopiesTheSharedBaseUnlessExact) {
    TaskSettingsBase source;
    source.secondGroup[15] = 7;
    source.header = 5;
    ProfileData target(151);

    EXPECT_RESULT(target.AssignFrom(source, true, false), 0x800000c0);
    EXPECT_OK(target.AssignFrom(source, false, true));
    EXPECT_EQ(target.secondGroup[15], 0);
    EXPECT_OK(source.AssignTo(target, false));
    EXPECT_EQ(target.secondGroup[15], 7);
    EXPECT_EQ(target.constructionValue, 151U);
    EXPECT_EQ(target.header, 1U);
    EXPECT_RESULT(target.AssignFrom(cProfile(), false, false), 0x8000005d);
}

TEST_F(TesselRecords, AFailedCopyChangesNothingAndLeaksNothing) {
    ProfileTree source = Node("root", {Node("a", {Node("x")})});
    source.type = TesselString::FromNative("type");
    ASSERT_OK(source.data.taskSettings.CopyFrom(TaskSettingsBase()));
    ProfileTree tree = Node("old", {Node("child")});
    cProfile profile = Node("old");

    host::Allocator& heap = Get<host::Tessel>().heap();
    for (cProfile* target : {&profile, static_cast<cProfile*>(&tree)}) {
        size_t n = 1;
        for (; heap.FailRequest(n), Failed(target->AssignFrom(source, true, false)); ++n) {
            ASSERT_TRUE(target->name.view() == u"old" && target->type.empty()) << n;
        }
        EXPECT_TRUE(n > 1 && heap.FailurePending());
        heap.FailRequest(0);
        EXPECT_NE(target->data.taskSettings.get(), source.data.taskSettings.get());
    }
    source.children.items[0]->name.Erase();
    EXPECT_THAT(Names(tree), testing::ElementsAre("root", "a", "x"));
    ASSERT_OK(tree.AssignFrom(*tree.children.items[0].get(), true, false));
    EXPECT_THAT(Names(tree), testing::ElementsAre("a", "x"));
}

TEST_F(TesselRecords, ARecordPointerFollowsTheTypeOfItsSource) {
    TesselRecordPtr pointer;
    const cProfile profile;
    ASSERT_OK(pointer.Create(0x200));
    EXPECT_TRUE(pointer.Assign(pointer.get()));
    EXPECT_TRUE(pointer.Assign(&profile));
    EXPECT_EQ(pointer->GetSize(), 616U);

    const Padded unknown;
    EXPECT_FALSE(pointer.Assign(&unknown));
    EXPECT_EQ(pointer->GetSerId(), 0x160d00U);
    EXPECT_RESULT(TesselOwnedPtr<ProfileTree>().Assign(&profile), eInvalidArgument);
    EXPECT_TRUE(pointer.Assign(nullptr));
    EXPECT_FALSE(pointer);
}

TEST_F(TesselRecords, ClearKeepsSomeFieldsAndResetOnlyTheHeader) {
    cProfile profile = Node("name");
    profile.header = 9;
    profile.stopMode = profile.flags = profile.state = 2;
    profile.words.fill(4);
    profile.data.words.fill(4);
    profile.data.extension.block.firstText = u"text";

    profile.Clear();
    EXPECT_TRUE(profile.name.empty() && profile.data.extension.block.firstText.empty());
    EXPECT_THAT((std::array{profile.stopMode, profile.flags, profile.state}), testing::ElementsAre(2, 0, 0));
    EXPECT_THAT(profile.words, testing::ElementsAre(0, 0, 1, 4, 0, 0, 0));
    EXPECT_THAT(profile.data.words, testing::ElementsAre(0, 0, 4));

    // Every reset makes the defaults again and keeps the header that the record has then.
    const cProfile fresh;
    for (const uint32_t header : {9U, 11U}) {
        SCOPED_TRACE(header);
        profile.header = header;
        profile.stopMode = 2;
        profile.words.fill(4);
        profile.data.words.fill(4);
        profile.data.extension.block.firstText = u"text";
        ASSERT_OK(profile.ResetToDefaults());
        EXPECT_EQ(profile.header, header);
        EXPECT_EQ(profile.stopMode, fresh.stopMode);
        EXPECT_EQ(profile.words, fresh.words);
        EXPECT_EQ(profile.data.words, fresh.data.words);
        EXPECT_TRUE(profile.data.extension.block.firstText.empty());
    }

    ProfileTextRecord text;
    text.firstText = TesselString::FromNative("first");
    text.secondText = TesselString::FromNative("second");
    text.thirdText = TesselString::FromNative("third");
    text.word = 7;
    const uint32_t numbers[] = {1, 2};
    ASSERT_OK(text.numbers.Assign(numbers));
    text.Clear();
    EXPECT_TRUE(text.firstText.empty() && text.secondText.empty() && text.numbers.empty());
    EXPECT_TRUE(text.thirdText.view() == u"third");
    EXPECT_EQ(text.word, 0xffffffffU);
}

TEST_F(TesselRecords, ASearchTestsChildrenBeforeGrandchildren) {
    const ProfileTree tree = Node("root", {Node("a", {Node("twin"), Node("deep")}), Node("twin")});
    EXPECT_THAT(Names(tree), testing::ElementsAre("root", "a", "twin", "deep", "twin"));
    EXPECT_EQ(FindProfile(tree, "twin", true), tree.children.items[1].get());
    EXPECT_EQ(FindProfile(tree, "deep", true), tree.children.items[0]->children.items[1].get());
    EXPECT_EQ(FindProfile(tree, "", true), &tree);
    EXPECT_EQ(FindProfile(tree, "root", false), nullptr);
}

}  // namespace
