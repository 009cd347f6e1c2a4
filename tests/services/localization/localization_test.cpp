#include "host/localization/localization.h"

#include <future>
#include <thread>

#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;

class EchoParameters : public Implements<ILocalizerParameterProvider> {
public:
    result_t OZRA_CALL GetParameter(const wstring_t& name, wstring_t* value) override {
        *value = u"value of " + name;
        return sOk;
    }
};

class FailingEnvironment : public Implements<IEnvironment> {
public:
    result_t OZRA_CALL ExpandEnvironmentVars(const wstring_t& text, wstring_t* expanded) override {
        *expanded = text;
        return std::exchange(next_, sOk);
    }

private:
    result_t next_ = eAccessDenied;
};

/// Fills in the record as for German, and then fails.
class HalfDetectingLanguages : public Implements<ILanguageNameProvider> {
public:
    result_t OZRA_CALL DetectLocalization(const string_t&, LocalizationInfo* info) override {
        *info = {13, "AT", "de"};
        return eAccessDenied;
    }
    result_t OZRA_CALL GetLanguageName(uint32_t, string_t*) override { return eNotFound; }
};

class Localization : public test::HostTest {
protected:
    intrusive_ptr<ILocalizationProvider> NewProvider() {
        return Create<ILocalizationProvider>(clsid::kLocalizationProvider);
    }

    host::Localization& storage_ = Get<host::Localization>();
    wstring_t text_;
};

TEST_F(Localization, EachScopeIsOpenedOnceAndAMissingKeyComesBackAsTheText) {
    storage_.SetText(u"scope", u"Key", u"Text");
    const auto provider = NewProvider();
    ASSERT_OK(provider->GetStringFromLocalizer(u"scope", u"Key", &text_));
    EXPECT_EQ(text_, u"Text");

    EXPECT_RESULT(provider->GetStringFromLocalizer(u"scope", u"Absent", &text_), eNotFound);
    EXPECT_EQ(text_, u"Absent");
    EXPECT_TRUE(Traced(kError, "Failed to get localized string for key: 'Absent' in scope: 'scope'."));
    // A localizer that fails for a key stays open for the others.
    ASSERT_OK(provider->GetStringFromLocalizer(u"scope", u"Key", &text_));
    EXPECT_EQ(storage_.OpenedLocalizers(), 1U);

    EXPECT_RESULT(provider->GetStringFromLocalizer(u"Scope", u"Key", &text_), eNotFound);
    EXPECT_EQ(storage_.OpenedLocalizers(), 2U);
}

TEST_F(Localization, ParametersServeOneCallOnly) {
    storage_.SetText(u"scope", u"Key", u"<{Name}>");
    const auto provider = NewProvider();
    const auto parameters = MakeObject<EchoParameters>();
    ASSERT_OK(provider->GetStringFromLocalizerWithParameters(u"scope", u"Key", parameters.get(), &text_));
    EXPECT_EQ(text_, u"<value of Name>");
    EXPECT_RESULT(provider->GetStringFromLocalizer(u"scope", u"Key", &text_), eNotImplemented);

    // Between calls, also after a failed one, the localizer's parameter provider reaches no caller's parameters.
    wstring_t value;
    for (const char16_t* key : {u"Key", u"Absent"}) {
        SCOPED_TRACE(text::ToUtf8(key).c_str());
        static_cast<void>(provider->GetStringFromLocalizerWithParameters(u"scope", key, parameters.get(), &text_));
        EXPECT_RESULT(storage_.AskParametersOfLastLocalizer(u"Name", &value), eNotImplemented);
    }
}

TEST_F(Localization, AScopeThatFailedToOpenIsTriedAgain) {
    storage_.SetText(u"scope", u"Key", u"Text");
    Add<FailingEnvironment>();
    const auto provider = NewProvider();
    EXPECT_RESULT(provider->GetStringFromLocalizer(u"scope", u"Key", &text_), eAccessDenied);
    EXPECT_OK(provider->GetStringFromLocalizer(u"scope", u"Key", &text_));
}

// Nor does a language that cannot be told or a localizer that does not open leave anything cached.
TEST_F(Localization, AScopeWhoseLocalizerFailedIsOpenedAgain) {
    for (const auto fail : {&host::Localization::FailNextDetection, &host::Localization::FailNextOpening}) {
        storage_.SetText(u"scope", u"Key", u"Text");
        const auto provider = NewProvider();
        const size_t opened = storage_.OpenedLocalizers();
        (storage_.*fail)(eAccessDenied);
        EXPECT_RESULT(provider->GetStringFromLocalizer(u"scope", u"Key", &text_), eAccessDenied);
        EXPECT_EQ(storage_.OpenedLocalizers(), opened);
        for (int call = 0; call < 2; ++call) {
            text_.clear();
            EXPECT_OK(provider->GetStringFromLocalizer(u"scope", u"Key", &text_));
            EXPECT_EQ(text_, u"Text");
            EXPECT_EQ(storage_.OpenedLocalizers(), opened + 1);
        }
    }
}

/// Gives its tag for every parameter. The first call waits until the test opens the gate, when there is one.
class TaggedParameters : public Implements<ILocalizerParameterProvider> {
public:
    explicit TaggedParameters(const char16_t* tag, const test::Gate* gate = nullptr)
        : tag_(tag), gate_(std::move(gate)) {}

    result_t OZRA_CALL GetParameter(const wstring_t& /*name*/, wstring_t* value) override {
        asked.Raise();
        if (gate_) {
            gate_->Pass();
        }
        *value = tag_;
        return sOk;
    }

    test::Counter asked;

private:
    const char16_t* const tag_;
    const test::Gate* const gate_;
};

// The provider's lock is held across the localizer's call, and with it the parameters of that call: a call held
// there holds off every other, which would otherwise put its own parameters in its place.
TEST_F(Localization, ACallHeldInsideTheLocalizerHoldsOffTheOthers) {
    storage_.SetText(u"scope", u"Key", u"<{Name}>");
    const auto provider = NewProvider();
    test::Gate gate;
    const auto held = MakeObject<TaggedParameters>(u"first", &gate);
    const auto other = MakeObject<TaggedParameters>(u"second");
    wstring_t firstText, secondText;
    std::future<result_t> first = std::async(std::launch::async, [&] {
        return provider->GetStringFromLocalizerWithParameters(u"scope", u"Key", held.get(), &firstText);
    });
    ASSERT_TRUE(held->asked.Reaches(1));
    std::future<result_t> second = std::async(std::launch::async, [&] {
        return provider->GetStringFromLocalizerWithParameters(u"scope", u"Key", other.get(), &secondText);
    });
    // Far longer than a call takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(other->asked.Value(), 0);

    gate.Open();
    for (std::future<result_t>* call : {&first, &second}) {
        ASSERT_TRUE(test::Ready(*call));
        EXPECT_OK(call->get());
    }
    EXPECT_EQ(firstText, u"<first>");
    EXPECT_EQ(secondText, u"<second>");
}

TEST_F(Localization, InfoFallsBackToEnglishAndFailsOnlyWithoutAService) {
    storage_.SetLanguage({13, "AT", "de"});
    const auto service = Create<ILocalizationInfo>(clsid::kLocalizationInfoService);
    LocalizationInfo info;
    const auto fields = [&info] { return std::tuple(info.languageIndex, info.region, info.language); };
    ASSERT_OK(service->GetLocalizationInfo(&info));
    EXPECT_EQ(fields(), std::tuple(13U, "AT", "de"));

    locator().Withhold(ILanguageNameProvider::kIid);
    EXPECT_RESULT(service->GetLocalizationInfo(&info), eNotFound);
    EXPECT_EQ(fields(), std::tuple(13U, "AT", "de"));
    locator().Restore(ILanguageNameProvider::kIid);

    // An environment or a storage that fails gives English too, also after the storage filled in part of the record.
    const auto fallsBack = [&](const char* what) {
        SCOPED_TRACE(what);
        tracer().Clear();
        info = {13, "AT", "de"};
        ASSERT_OK(service->GetLocalizationInfo(&info));
        EXPECT_EQ(fields(), std::tuple(8U, "", "en"));
        EXPECT_TRUE(Traced(kError, "0x80000045 (Access denied)"));
    };
    environment().FailExpansions(eAccessDenied);
    fallsBack("environment");
    environment().FailExpansions(sOk);
    Add<HalfDetectingLanguages>();
    fallsBack("storage");

    environment().Unset(u"Localization");
    ASSERT_OK(service->GetLocalizationInfo(&info));
    EXPECT_EQ(fields(), std::tuple(8U, "", "en"));
    EXPECT_TRUE(Traced(kError, "localization_helpers.cpp"));
}

}  // namespace
