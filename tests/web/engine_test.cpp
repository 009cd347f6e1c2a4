#include <random>
#include <regex>

#include "host/localization/localization.h"
#include "host/web/page_services.h"
#include "tests/support/host_test.h"
#include "web/engine/get_localizer.h"
#include "web/engine/html_generator.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/template_processor.h"

namespace {

using namespace ozra;
using namespace product;
using namespace product::web;
using enum TraceLevel;
using Mode = TemplateProcessor::Mode;

TEST(PlaceholderPattern, HasTheMatchesOfItsRegularExpression) {
    const vector_t<TagPair> tags = {{"%", "%"}, {"<", ">"}, {"$", "$"}, {"?", "?"}, {"<<", "a."}};
    const std::regex expression(BuildTagsRegex(tags).c_str());
    const PlaceholderPattern pattern(tags);
    const std::string pieces[] = {"%", "%", "<", "<<", ">", "$", "?", "a", "_", ".", "-", "\xe9", std::string(49, '7')};

    std::minstd_rand random;
    size_t matches = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 60; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        std::set<Placeholder> expected;
        for (std::sregex_iterator match(text.begin(), text.end(), expression), end; match != end; ++match) {
            const auto whole =
                std::find_if(match->begin() + 1, match->end(), [](auto& group) { return group.matched; });
            expected.insert({{whole[1].first, whole[1].second}, {whole->first, whole->second}});
        }
        ASSERT_EQ(TemplateProcessor::CollectPlaceholders(text, pattern), expected) << text;
        matches += expected.size();
    }
    EXPECT_GT(matches, 300U);
}

string_t Processed(string_t text, const std::map<std::string, std::string>& values, Mode mode = Mode::kRepeated) {
    const Params percent = ParamMapResolver::Create();
    const Params dollar = ParamMapResolver::Create('$', '$');
    for (const auto& [name, value] : values) {
        (name.starts_with("Key") ? dollar : percent)->SetParam(name, value);
    }
    TemplateProcessor::Process(text, CompositeResolver::Create({percent, dollar}).get(), mode);
    return text;
}

TEST(TemplateProcessor, ValuesAreTemplateTextExceptInASinglePass) {
    EXPECT_EQ(Processed("$%A%$ %A% $B$ %% %C%", {{"A", "Key"}, {"B", "b"}, {"Key", "text"}}), "text Key $B$ %% %C%");
    EXPECT_EQ(Processed("%A% 5%off%A%", {{"A", "a"}}), "a 5%offa");
    EXPECT_EQ(Processed("%A%%B%", {{"A", "x%B%y"}, {"B", "z"}}), "xzyz");
    EXPECT_EQ(Processed("%A%B% %B%", {{"A", "x%"}, {"B", "b"}}), "xb b");
    EXPECT_EQ(Processed("%A%%B%", {{"A", "x%B%y"}, {"B", "%B%"}}, Mode::kSinglePass), "x%B%y%B%");
}

TEST(TemplateProcessor, ReplacesEveryOccurrenceByAShorterOrLongerValue) {
    const std::string_view text = "%A%%A%-%BB%%A%";
    const std::pair<std::map<std::string, std::string>, std::string_view> cases[] = {
        {{{"A", ""}, {"BB", ""}}, "-"},
        {{{"A", "a"}, {"BB", "bbbbbb"}}, "aa-bbbbbba"},
        {{{"A", "aaaaaaa"}, {"BB", "b"}}, "aaaaaaaaaaaaaa-baaaaaaa"},
        {{{"A", "%BB%"}, {"BB", "bb"}}, "bbbb-bbbb"},
    };
    for (const auto& [values, expected] : cases) {
        EXPECT_EQ(Processed(string_t(text), values), expected) << expected;
    }
}

TEST(TemplateProcessor, RefusesAmbiguousAndEndlessTemplates) {
    EXPECT_THROW(Processed("%A% $A$", {}), RuntimeError);
    EXPECT_RESULT(test::ThrownResult([] { Processed("%A%", {{"A", "%B%"}, {"B", "x%A%"}}); }), eOutOfRange);
    std::string bomb;
    while (bomb.size() < 100'000) {
        bomb += "%A%";
    }
    EXPECT_RESULT(test::ThrownResult([&] { Processed("%A%", {{"A", bomb}}); }), eInvalidSize);
}

TEST(UrlParams, TheDigestIsShortenedBeforeItIsEscaped) {
    const auto digest = [](const std::string& url) {
        string_t text = "%UrlToReportDigest%";
        TemplateProcessor::Process(text, MakeObject<UrlParamResolver>(url, "").get(), Mode::kSinglePass);
        return text;
    };
    const std::string start(36, 'x');
    EXPECT_EQ(digest(start + "<>\"'"), start + "%3C%3E%22%27");
    EXPECT_EQ(digest(start + "abc'd"), start + "abc%27&lt;...&gt;");
    EXPECT_EQ(digest(start + "abc\u00e9"), start + "abc&lt;...&gt;");
}

TEST(Locale, FallsBackToTheLanguageAndThenToTheUser) {
    EXPECT_EQ(FindLocaleId(8, "gb"), 0x0809U);
    EXPECT_EQ(FindLocaleId(8, "XX"), 0x2409U);
    EXPECT_EQ(FindLocaleId(7, ""), 0x0413U);
    EXPECT_EQ(FindLocaleId(39, "US"), 0x0400U);
}

class CustomProduct : public Implements<IProductNameCustomization, IResourceUseObserver> {
public:
    result_t OZRA_CALL Reserved3() override { return eNotImplemented; }
    result_t OZRA_CALL Reserved4() override { return eNotImplemented; }
    result_t OZRA_CALL Reserved5() override { return eNotImplemented; }
    result_t OZRA_CALL GetProductName(wstring_t* name) override { return AssignText(*name, u"Custom"); }
    result_t OZRA_CALL OnResourceUsed(const wstring_t& section, const wstring_t& name, const wstring_t& text) override {
        used.push_back(section + u"/" + name.view() + u"=" + text.view());
        return sOk;
    }

    std::vector<wstring_t> used;
};

class Generator : public test::HostTest {
protected:
    string_t Generated(std::string_view text, uint32_t languageIndex = kEnglishLanguageIndex) {
        const LocalizationInfo info = {languageIndex, "", "xx"};
        storage_.SetLanguage(info);
        storage_.SetResource(u"t", u"page", text);
        return HtmlGenerator::GenerateFromResource(&locator(), info, {{u"shared"}, {u"t", u"b", u"q", u"i"}},
                                                   {u"page", u"own"}, "")
            .Generate(params_.get());
    }

    host::Localization& storage_ = Get<host::Localization>();
    const Params params_ = ParamMapResolver::Create();
};

TEST_F(Generator, KnowsEachKindOfPlaceholder) {
    storage_.SetText(u"own", u"A", u"own {Date}");
    storage_.SetText(u"shared", u"A", u"hidden");
    storage_.SetText(u"shared", u"ProductName_ZMT_Full", u"Full");
    storage_.SetResource(u"i", u"a.b.PNG", "\xff\xfe");
    storage_.SetResource(u"i", u"logo", "");
    storage_.SetResource(u"q", u"style", "plain $A$");
    storage_.SetResource(u"q\\custom", u"style", "hidden");
    storage_.SetResource(u"b\\custom", u"script", "custom");
    params_->SetParam("ProductNameBrandless", "mine");

    EXPECT_EQ(Generated("?style? !script! $Absent$"), "plain own Date custom $Absent$");
    EXPECT_TRUE(Traced(kWarning, "Cannot find localized value for Absent"));
    EXPECT_TRUE(Traced(kWarning, "Unsupported parameter Date"));
    EXPECT_EQ(Generated("#a.b.PNG# #logo#"), "data:image/PNG;base64,//4= data:image/;base64,");
    EXPECT_EQ(Generated("%ProductNameFull% %ProductNameBrandless% @ProductType@ @Unset@"), "Full mine ZMT @Unset@");
    EXPECT_EQ(Generated("$Language$ $TextDirection$ $TextBeginning$ $TextEnding$", 10), "xx rtl right left");
    EXPECT_EQ(Generated("&UiTheme& &Other& $TextDirection$"), "light &Other& ltr");
    Get<host::PageServices>().SetTheme(UiTheme::kDark);
    EXPECT_EQ(Generated("&UiTheme&"), "dark");
    locator().Withhold(IUiThemeProvider::kIid);
    EXPECT_EQ(Generated("&UiTheme&"), "&UiTheme&");
    EXPECT_RESULT(test::ThrownResult([&] { Generated("Stop!Now!"); }), eNotFound);
}

TEST_F(Generator, UsesTheOptionalServices) {
    auto& product = Add<CustomProduct>();
    storage_.SetText(u"shared", u"A", u"a");
    storage_.SetResource(u"b\\custom", u"script", "s");
    EXPECT_EQ(Generated("%ProductNameFull% $A$ !script!"), "Custom a s");
    EXPECT_TRUE(Traced(kFlow, "htmlg\tUsing customized localized product name"));
    EXPECT_EQ(product.used, (std::vector<wstring_t>{u"shared/A=a", u"b\\custom/script="}));
}

}  // namespace
