#include "product/tasks/kept_settings.h"
#include "tests/support/task_test.h"

namespace {

using namespace ozra;
using namespace product;
using testing::ElementsAre;

/// A file holds nothing but the name of its root profile, which is its path.
class SettingsFiles : public Implements<ISettingsExporter, ISettingsImporter> {
public:
    result_t OZRA_CALL Export(const wstring_t& path) override { return path == u"full" ? eOutOfSpace : sOk; }
    result_t OZRA_CALL Read(const wstring_t& path, ProfileTree* settings) override {
        return path == u"missing" ? eFileNotFound : settings->name.Assign(path);
    }
    result_t OZRA_CALL Apply(const ProfileTree& settings) override {
        applied.push_back(settings.name.ToNative());
        return sOk;
    }

    std::vector<string_t> applied;
};

class SettingsController : public test::TaskTest {
protected:
    template <class Old, class Fresh>
    const Fresh& Reset(const Old& old, const Fresh& defaults) {
        tessel_.RegisterRecords<Fresh>();
        tessel_.SetTaskSettings("Updater", old);
        host::Profile& profile = tasks_.profile("Updater");
        EXPECT_OK(profile.defaults.taskSettings.CopyFrom(defaults));
        EXPECT_OK(controller_->ResetAllSettings());
        return *record_cast<Fresh>(profile.record.data.taskSettings.get());
    }

    intrusive_ptr<ISettingsController> controller_ = Create<ISettingsController>(clsid::kSettingsController);
};

TEST_F(SettingsController, FailuresComeBackAsCodes) {
    EXPECT_RESULT(controller_->Export(u""), eInvalidPathName);
    EXPECT_RESULT(controller_->Import(nullptr), eInvalidPathName);
    EXPECT_RESULT(controller_->Export(u"file"), eNotFound);
    Add<SettingsFiles>();
    EXPECT_OK(controller_->Export(u"file"));
    EXPECT_RESULT(controller_->Export(u"full"), eOutOfSpace);
    EXPECT_RESULT(controller_->Import(u"missing"), eFileNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "bl\tqrnmain::SettingsControllerImpl::Import end"));
}

TEST_F(SettingsController, AnImportNeedsApprovalOrAuthorization) {
    auto& files = Add<SettingsFiles>();
    EXPECT_OK(controller_->Import(u"approved"));
    security_.approves = false;
    EXPECT_RESULT(controller_->Import(u"refused"), eAccessDenied);

    authorization_.Answer(sFalse);
    EXPECT_OK(controller_->ImportWithAuthentication(u"free", token_));
    security_.requirement = {17, true};
    EXPECT_RESULT(controller_->ImportWithAuthentication(u"unprotected", token_), eProhibited);
    authorization_.Answer(eAccessDenied);
    EXPECT_RESULT(controller_->ImportWithAuthentication(u"denied", token_), eAccessDenied);
    authorization_.Answer(sOk);
    EXPECT_OK(controller_->ImportWithAuthentication(u"authorized", token_));

    EXPECT_THAT(files.applied, ElementsAre("approved", "free", "authorized"));
    EXPECT_THAT(authorization_.TakeRequests(), testing::Each(testing::FieldsAre(token_, 17)));
}

TEST_F(SettingsController, AResetWritesOnlyTheProfilesThatAllowIt) {
    user_.Answer(0);
    EXPECT_RESULT(controller_->ResetAllSettings(), eAccessDenied);
    EXPECT_THAT(user_.TakeQuestions(), ElementsAre(testing::FieldsAre(31, 2, u"")));
    EXPECT_THAT(tasks_.TakeCalls(), testing::IsEmpty());

    user_.Answer(2);
    tasks_.AddProfile("Custom", "Product", "ods").record.flags = 0x10;
    tasks_.AddProfile("Marked", "Protection").record.resetMode = 1;
    tasks_.AddProfile("CustomUpdater", "Product", "updater").record.flags = 0x10;
    tasks_.AddProfile("Capitals", "Product", "ODS");
    std::vector<std::string> written;
    tasks_.ObserveCalls([&](const std::string& call) {
        EXPECT_FALSE(test::IsImpersonating());
        if (const std::string_view prefix = "SetProfileInfo "; call.starts_with(prefix)) {
            written.push_back(call.substr(prefix.size()));
        }
        return sOk;
    });
    const test::ScopedImpersonation asUser;
    EXPECT_OK(controller_->ResetAllSettings());
    EXPECT_TRUE(test::IsImpersonating());
    EXPECT_THAT(written, ElementsAre("Product 0", "Protection 0", "File_Monitoring 0", "Marked 0", "Scan_My_Computer 0",
                                     "Updater 0"));

    // A profile that cannot be written ends the reset: those before it have their defaults, the later ones are left.
    written.clear();
    tasks_.ObserveCalls([&](const std::string& call) {
        if (const std::string_view prefix = "SetProfileInfo "; call.starts_with(prefix)) {
            written.push_back(call.substr(prefix.size()));
        }
        return call == "SetProfileInfo Marked 0" ? eTesselNotFound : sOk;
    });
    EXPECT_RESULT(controller_->ResetAllSettings(), eNotFound);
    EXPECT_THAT(written, ElementsAre("Product 0", "Protection 0", "File_Monitoring 0", "Marked 0"));
}

TEST_F(SettingsController, AResetKeepsSomeFieldsOfTwoKinds) {
    SettingsWithKeptSection section;
    section.foreignHead[0] = 1;
    section.text = TesselString::FromNative("text");
    section.section.longEntries.push_back({}).texts[2] = TesselString::FromNative("entry");
    const auto& keptSection = Reset(section, SettingsWithKeptSection());
    EXPECT_EQ(keptSection.foreignHead[0], 0);
    EXPECT_EQ(keptSection.text.ToNative(), "text");
    ASSERT_EQ(keptSection.section.longEntries.size(), 1U);
    EXPECT_EQ(keptSection.section.longEntries[0].texts[2].ToNative(), "entry");

    SettingsWithKeptWords words;
    words.firstWord = words.secondWord = words.foreignMiddle[0] = 7;
    const auto& keptWords = Reset(words, SettingsWithKeptWords());
    EXPECT_EQ(keptWords.firstWord + keptWords.secondWord + keptWords.foreignMiddle[0], 14U);

    EXPECT_THAT(Reset(words, SettingsWithKeptSection()).foreignHead, testing::Each(0));
    tessel_.SetTaskSettings("Updater", section);
    tasks_.profile("Updater").defaults.taskSettings.reset();
    EXPECT_OK(controller_->ResetAllSettings());
}

}  // namespace
