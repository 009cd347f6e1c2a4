#include "host/tessel/tessel.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;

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

/// The slot of a virtual operation, by the compiler's own numbering.
template <class Member>
size_t SlotOf(Member member) {
    return std::bit_cast<std::array<size_t, 2>>(member)[0] / sizeof(void*);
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

    ASSERT_OK(profile.ResetToDefaults());
    EXPECT_EQ(profile.stopMode, 0U);
    EXPECT_EQ(profile.header, 9U);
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
