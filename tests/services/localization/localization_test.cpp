#include "host/localization/localization.h"

#include "tests/support/host_test.h"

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
}

TEST_F(Localization, AScopeThatFailedToOpenIsTriedAgain) {
    storage_.SetText(u"scope", u"Key", u"Text");
    Add<FailingEnvironment>();
    const auto provider = NewProvider();
    EXPECT_RESULT(provider->GetStringFromLocalizer(u"scope", u"Key", &text_), eAccessDenied);
    EXPECT_OK(provider->GetStringFromLocalizer(u"scope", u"Key", &text_));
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

    environment().Unset(u"Localization");
    ASSERT_OK(service->GetLocalizationInfo(&info));
    EXPECT_EQ(fields(), std::tuple(8U, "", "en"));
    EXPECT_TRUE(Traced(kError, "localization_helpers.cpp"));
}

}  // namespace
