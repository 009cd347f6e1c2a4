#include <future>
#include <thread>

#include "services/tasks/prevention_rules.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/patience.h"
#include "tests/support/task_test.h"

namespace {

using namespace ozra;
using namespace product::xdr;
using enum PreventionType;
using testing::ElementsAre;
using testing::IsEmpty;

PreventionRule Rule(const char16_t* text, uint8_t digest16 = 0, uint8_t digest32 = 0) {
    PreventionRule rule;
    rule.text = text;
    rule.digest16[15] = digest16;
    rule.digest32[31] = digest32;
    return rule;
}

class Prevention : public test::TaskTest {
protected:
    PreventionRuleLists Settings(PreventionType type) {
        PreventionRuleLists lists;
        EXPECT_OK(manager_->GetSettings(&lists, type));
        return lists;
    }

    intrusive_ptr<IPreventionTaskManager> manager_ =
        Create<IPreventionTaskManager>(product::clsid::kPreventionTaskManager);
};

TEST(PreventionHash, CoversEveryFieldButTheValueOfADigest) {
    PreventionRule rule = Rule(u"ab", 0, 9);
    rule.extraText = u"c";
    rule.word = 0x01020304;
    rule.flag1 = 5;
    rule.flag2 = 6;
    EXPECT_EQ(rule.Hash(), 0x2902a600U);
    EXPECT_EQ(Rule(u"a", 1).Hash(), Rule(u"a", 0, 2).Hash());
    EXPECT_NE(Rule(u"a", 1).Hash(), Rule(u"a").Hash());
}

TEST_F(Prevention, TundraRulesAreFoldedInTheOrderOfTheirHashes) {
    const vector_t<PreventionRule> rules = {Rule(u"a", 0, 1), Rule(u"b"), Rule(u"a", 2), Rule(u"a", 3, 4), Rule(u"c")};
    ASSERT_OK(manager_->AddRules(rules, kTundra));
    ASSERT_OK(manager_->AddRule(Rule(u"a", 5), kTundra));

    const PreventionRuleLists lists = Settings(kTundra);
    EXPECT_TRUE(lists.rules.empty());
    std::vector<std::string> folded;
    for (const NormalizedPreventionRule& rule : lists.normalizedRules) {
        folded.push_back(char(rule.text[0]) + std::to_string(rule.digest16List.size()) +
                         std::to_string(rule.digest32List.size()));
    }
    EXPECT_THAT(folded, ElementsAre("a12", "c00", "b00", "a10"));
}

TEST_F(Prevention, OtherRulesAreStoredAsTheyAreAndNoneIsLost) {
    constexpr size_t kEach = 30;
    const auto add = [this] {
        for (size_t i = 0; i < kEach; ++i) {
            EXPECT_OK(manager_->AddRule(Rule(u"a"), kAnvil));
        }
    };
    std::thread other(add);
    add();
    other.join();
    EXPECT_EQ(Settings(kAnvil).rules.size(), 2 * kEach);
    EXPECT_TRUE(Settings(kAnvil).normalizedRules.empty());
    EXPECT_TRUE(Settings(kDefault).rules.empty());
}

TEST_F(Prevention, EachTypeNamesItsProfile) {
    const std::pair<uint16_t, const char*> rows[] = {
        {0, "PreventionTask"},
        {1, "TundraPreventionTask"},
        {2, "AnvilPreventionTask"},
    };
    for (const auto& [type, name] : rows) {
        PreventionRuleLists lists;
        EXPECT_OK(manager_->GetSettings(&lists, PreventionType{type}));
        EXPECT_THAT(tasks_.TakeCalls(), ElementsAre(std::string("GetProfileInfo ") + name));
    }
    for (const uint16_t type : {3, 0xffff}) {
        PreventionRuleLists lists;
        EXPECT_RESULT(manager_->GetSettings(&lists, PreventionType{type}), eExceptionWithoutResult);
        EXPECT_TRUE(Traced(TraceLevel::kError, "Unexpected prevention type (" + std::to_string(type) + ")"));
        EXPECT_THAT(tasks_.TakeCalls(), IsEmpty());
    }
}

TEST_F(Prevention, NothingIsWrittenAfterAFailedRead) {
    EXPECT_RESULT(manager_->AddRule(Rule(u"a"), PreventionType{3}), eExceptionWithoutResult);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Unexpected prevention type (3)"));
    tessel_.SetTaskSettings("PreventionTask", TaskSettingsBase());
    EXPECT_RESULT(manager_->AddRule(Rule(u"a"), kDefault), eExceptionWithoutResult);
    tasks_.RemoveProfile("PreventionTask");
    EXPECT_RESULT(manager_->AddRule(Rule(u"a"), kDefault), eNotFound);
    EXPECT_THAT(tasks_.TakeCalls(), testing::Each("GetProfileInfo PreventionTask"));

    FailCalls("SetProfileInfo TundraPreventionTask -1", eTesselNotInitialized);
    EXPECT_RESULT(manager_->AddRules({}, kTundra), eNotInitialized);
}

TEST_F(Prevention, OnlyAnAuthorizedStopPausesTheTask) {
    ASSERT_OK(tasks_.SetActive("PreventionTask", true));
    EXPECT_TRUE(Failed(manager_->StopTask(nullptr, kDefault)));
    EXPECT_THAT(authorization_.TakeRequests(), IsEmpty());
    for (const auto& [answer, expected] : {std::pair(sFalse, eProhibited), {eAccessDenied, eAccessDenied}}) {
        authorization_.Answer(answer);
        EXPECT_RESULT(manager_->StopTask(token_, kDefault), expected);
    }
    EXPECT_RESULT(manager_->IsTaskRunning(kDefault), sOk);

    authorization_.Answer(sOk);
    EXPECT_OK(manager_->StopTask(token_, kDefault));
    EXPECT_THAT(authorization_.TakeRequests(), testing::Each(testing::FieldsAre(token_, 42)));
    locator().Withhold(product::ITaskManager::kIid);
    EXPECT_RESULT(manager_->IsTaskRunning(kDefault), sFalse);
    EXPECT_THAT(tasks_.TakeCalls(), ElementsAre("SetProfileState PreventionTask 8388610", "GetTaskManager"));
    // A task manager that cannot be reached is no answer about the task.
    FailCalls("GetTaskManager", eAccessDenied);
    EXPECT_RESULT(manager_->IsTaskRunning(kDefault), eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "bl_prev\tproduct::xdr::PreventionTaskManager::IsTaskRunning "));
}

// Each change reads the settings, adds to them and writes them back under the manager's lock, and a stop pauses the
// task under it too: held between the read and the write, a change holds off the others, so none loses another's
// rules.
TEST_F(Prevention, AChangeHeldBeforeItsWriteHoldsOffTheOtherChangesAndTheStop) {
    ASSERT_OK(tasks_.SetActive("AnvilPreventionTask", true));
    authorization_.Answer(sOk);
    test::Counter reads, held;
    test::Gate gate;
    tasks_.ObserveCalls([&](const std::string& call) {
        if (call == "GetProfileInfo AnvilPreventionTask") {
            reads.Raise();
        } else if (call.starts_with("SetProfileInfo AnvilPreventionTask") && held.Value() == 0) {
            held.Raise();
            gate.Pass();
        }
        return sOk;
    });
    std::future<result_t> first =
        std::async(std::launch::async, [&] { return manager_->AddRule(Rule(u"first"), kAnvil); });
    ASSERT_TRUE(held.Reaches(1));
    std::future<result_t> others[] = {
        std::async(std::launch::async, [&] { return manager_->AddRules({Rule(u"second")}, kAnvil); }),
        std::async(std::launch::async, [&] { return manager_->StopTask(token_, kAnvil); }),
    };
    // Far longer than either takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(reads.Value(), 1);
    EXPECT_THAT(tasks_.TakeCalls(), testing::Not(testing::Contains(testing::StartsWith("SetProfileState"))));

    gate.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    for (std::future<result_t>& other : others) {
        ASSERT_TRUE(test::Ready(other));
        EXPECT_OK(other.get());
    }
    tasks_.ObserveCalls({});
    std::vector<std::u16string> texts;
    for (const PreventionRule& rule : Settings(kAnvil).rules) {
        texts.emplace_back(rule.text.view());
    }
    EXPECT_THAT(texts, testing::UnorderedElementsAre(u"first", u"second"));
}

}  // namespace
