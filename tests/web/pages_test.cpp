/*
 * Builds the product's pages through the host's factories and compares them with exact text, with
 * their markup or with result codes, and checks the links to the help site. Some tests walk
 * through the host's sample pages, with awkward input or with one service taken away. Others first
 * replace a stored template by a line of placeholders, so that the page shows little more than the
 * values in question and the closing marker comment. The fixtures keep the storage, the page
 * buffer and, for web control, a rule with its messages, which a test changes before it builds.
 */
#include <regex>
#include <set>

#include "host/localization/localization.h"
#include "host/web/sample_pages.h"
#include "host/web/traffic.h"
#include "product/web/help_links.h"
#include "product/web/page_services.h"
#include "tests/support/host_test.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/template_processor.h"

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;

/// What a browser takes for markup: each tag, without the values of its attributes.
std::string Markup(std::string_view page) {
    std::string markup;
    // The outer loop goes from one "<" to the next and the inner one copies up to ">". A quoted
    // value is skipped but its opening quote is kept, so <a href="x">t</a> gives <a href="</a.
    for (size_t i = page.find('<'); i < page.size(); i = page.find('<', i)) {
        for (; i < page.size() && page[i] != '>'; ++i) {
            markup += page[i];
            if (page[i] == '"' || page[i] == '\'') {
                // Without the minimum, a quote that is not closed would set the index to npos. The
                // increment would turn that into 0 and the scan would start over without end.
                i = std::min(page.find(page[i], i + 1), page.size());
            }
        }
    }
    return markup;
}

class Pages : public test::HostTest {
protected:
    // Replaces one of the page templates; call it before the page is built.
    void SetTemplate(std::u16string_view name, std::string_view text) { storage_.SetResource(u"pages", name, text); }

    host::Localization& storage_ = Get<host::Localization>();
    // Kept between calls. Tests put a known word in it to show that a failed call does not write
    // to it.
    string_t page_;
};

TEST_F(Pages, EverySampleIsFilledCompletely) {
    // The pair "<" and ">" is left out, because an ordinary element such as <b> would look like a
    // placeholder that was not filled.
    const web::PlaceholderPattern pattern(
        {{"%", "%"}, {"$", "$"}, {"@", "@"}, {"&", "&"}, {"#", "#"}, {"!", "!"}, {"?", "?"}});
    for (const host::SamplePage& sample : host::SamplePages()) {
        ASSERT_OK(sample.build(*this, {}, &page_)) << sample.name;
        // Finished pages end with a marker comment, so this also shows that the template was
        // processed to its end.
        EXPECT_TRUE(page_.view().ends_with("-->")) << sample.name;
        // Percent-encoded text looks like a placeholder, but starts with a digit.
        for (const web::Placeholder& left : web::TemplateProcessor::CollectPlaceholders(page_, pattern)) {
            EXPECT_LE(left.name.front(), '9') << sample.name << ": " << left.text;
        }
    }
}

TEST_F(Pages, HostileTextAddsNoMarkupAndReadsNoVariable) {
    /// What refuses the text, if anything: the parser of the warning page's links, or the threat's search link,
    /// which takes UTF-8 only.
    struct Case {
        std::string text;
        bool parses = true;
        bool utf8 = true;
    };
    const Case kCases[] = {
        {"http://h/<script>alert(1)</script>"},
        {"http://<img src=x>.<b>/</textarea></a>--><!--"},
        {"http://h/\" onmouseover=\"alert(1)"},
        {"http://h/' onmouseover='alert(1)"},
        {"http://h/@Secret@/@DataFolder@"},
        {"http://h/$Secret$/<Secret>/<ProductVersion>/&UiTheme&/#shield.png#/!top.html!/?alert.css?"},
        {"http://h/?a?b#c#!d!%A%$A$"},
        {"http://h/"
         "%TargetUrl%%WebAddress%%UrlToReport%%CANONIC_REQUEST_URL%%USER_NAME%%VirusName%<CertName><DetectName>"},
        {"http://h/%COMPLAIN_EMAIL%%DENY_MESSAGE%%CONTINUE_PAGE%%IgnoreLinkVisibility%%ProductNameFull%"},
        {std::string("http://h/\xff\xc0<\xe2\x82\"\xf0\x9f>\0<i>", 22), true, false},
        {"http://h/\xed\xa0\x80<\xed\xb0\x80\xf4\x90\x80\x80\xf8\x88\x80\x80\x80", true, false},
        {"http://h/" + std::string(30, 'x') + "\xf0\x9f\x98\x80<u>"},
        {"http://" + std::string(1 << 19, 'a') + "/" + std::string(1 << 19, '%')},
        {"http://[::1/<b>", false},
    };
    // The same word stands behind a variable and a stored text. If any page treated the visitor's
    // text as template text, the word would appear in it.
    environment().Set(u"Secret", u"LEAKED");
    environment().Set(u"DataFolder", u"LEAKED");
    storage_.SetText(u"alert_pages", u"Secret", u"LEAKED");
    tracer().SetLevel(kError);

    for (const host::SamplePage& sample : host::SamplePages()) {
        ASSERT_OK(sample.build(*this, {}, &page_));
        // The sample without special input tells which tags the page has by itself. It is built
        // anew for each page, before its cases.
        const std::string harmless = Markup(page_);
        const std::string_view name = sample.name;
        for (const auto& [text, parses, utf8] : kCases) {
            SCOPED_TRACE(sample.name + (": " + text.substr(0, 80)));
            const string_t hostile(text);
            // The first member gets the text at full length and the others at most a thousand
            // bytes, which shortens only the longest case.
            const string_t others(text.substr(0, 1000));
            page_ = "untouched";
            const result_t result = sample.build(*this, {hostile, others, others, others, others, others}, &page_);
            // Just these pages may refuse, and just for their own reason. The same text must still
            // give a harmless page everywhere else, so a failure of another page is an error here.
            const std::optional<result_t> refusal =
                !parses && name == "web_control_warning"                     ? std::optional(eExceptionWithoutResult)
                : !utf8 && (name == "malware" || name == "unwanted_program") ? std::optional(eInvalidArgument)
                                                                             : std::nullopt;
            if (refusal) {
                EXPECT_RESULT(result, *refusal);
                EXPECT_EQ(page_, "untouched");
                continue;
            }
            ASSERT_OK(result);
            // Equal markup means that no tag or attribute was added. Attribute values may differ,
            // as they are not part of the comparison.
            EXPECT_EQ(Markup(page_), harmless);
            EXPECT_EQ(page_.view().find("LEAKED"), std::string_view::npos);
        }
    }
}

TEST_F(Pages, APageThatLacksAServiceFailsWholeAndLeavesTheTextAsItWas) {
    using Names = std::set<std::string_view>;
    const Names kTraffic = {"custom_root", "gaming_fraud", "harmful_site",  "malicious_site", "malware",
                            "phishing",    "police",       "private_cloud", "untrusted_site", "unwanted_program"};
    // The pages with a help link and product values.
    const Names kLinked = {"custom_root", "malware", "untrusted_site", "unwanted_program"};
    const Names kWebControl = {"web_control_complaint", "web_control_complaint_result", "web_control_deny",
                               "web_control_warning"};
    // Each service is listed with the pages that cannot do without it. The lists are exact both
    // ways: a page that is not listed must still be built while the service is away.
    const struct {
        ozra::iid_t iid;
        std::optional<Names> pages;  ///< Every page when empty.
    } kServices[] = {
        {ILocalizationStorage::kIid, std::nullopt}, {ozra::IEnvironment::kIid, std::nullopt},
        {ILocalizationInfo::kIid, kTraffic},        {IHelpLinkProvider::kIid, kLinked},
        {IBlParameterProvider::kIid, kLinked},      {ILocalizationProvider::kIid, kWebControl},
    };
    tracer().SetLevel(kError);
    for (const auto& [iid, pages] : kServices) {
        for (const host::SamplePage& sample : host::SamplePages()) {
            SCOPED_TRACE(testing::Message() << std::hex << iid << " " << sample.name);
            locator().Withhold(iid);
            page_ = "untouched";
            // The build may throw or return its failure; wrapped like this, both arrive as one
            // result code.
            const result_t result = test::ThrownResult([&] { OZRA_CHECK_RESULT(sample.build(*this, {}, &page_)); });
            // Restored before the checks, so that each round lacks exactly one service.
            locator().Restore(iid);
            if (!pages || pages->contains(sample.name)) {
                EXPECT_RESULT(result, eNotFound);
                EXPECT_EQ(page_, "untouched");
            } else {
                EXPECT_OK(result);
            }
        }
    }
}

TEST_F(Pages, AProviderWithoutAConfigurationFails) {
    // Create makes the bare provider, whereas the other tests get theirs from the host's factory.
    EXPECT_RESULT(Create<IInvalidCertificatePages>(clsid::kInvalidCertificatePageProvider)->GetDenyPage({}, &page_),
                  eExceptionWithoutResult);
}

TEST_F(Pages, CertificatePagesNameTheReason) {
    for (const char16_t* name : {u"certificate_deny.html", u"certificate_warning.html"}) {
        // Both templates are the same, so a difference between the pages comes from the operation.
        // The deny page leaves the placeholder for continuing unfilled although it was given "go";
        // the warning page fills it.
        SetTemplate(name, "%ReasonDescription% %TargetUrl% %IgnoreAndContinueUrl%");
    }
    const auto pages = host::CreateCertificatePages(*this);
    // The bit 0x00100000 does not count, so this value is read as 0x80020003, the untrusted root.
    ASSERT_OK(pages->GetDenyPage({0x80120003, "a<'", "go", ""}, &page_));
    EXPECT_EQ(page_,
              "SslResult_CertVerifyUntrustedRoot a%3C%27 %IgnoreAndContinueUrl%"
              "<!-- VL-TP-ResponseTemplate InvalidCertificate-Deny -->");
    // The trace shows the address without escaping and the whole result in decimal, with the bit
    // that the lookup ignores.
    EXPECT_TRUE(Traced(kFlow, "Deny page is generated for a<'. SSLResult: 2148663299"));
    ASSERT_OK(pages->GetWarningPage({0, "a", "go", ""}, &page_));
    EXPECT_EQ(page_, "SslResult_CertVerifyUnknownError a go<!-- VL-TP-ResponseTemplate InvalidCertificate-Warning -->");
}

TEST_F(Pages, EveryVerificationResultHasItsReason) {
    // The deny page and the certificate stub share one table, but for the stale revocation list.
    const struct {
        // The lookup uses the value masked with 0x800fffff: 0xfff20005 becomes 0x80020005 and
        // finds its row, while 0x00020001 lacks the high bit and gets the unknown error.
        SslResult result;
        std::string_view reason;
        // Takes the reason before it unless a row names its own, so only the differing row has
        // three values.
        std::string_view stubReason = reason;
    } kRows[] = {
        {0x80010001, "SslResult_CertVerifyTrustIsRevoked"},
        {0x80010002, "SslResult_CertVerifyUnknownRevocationStatus"},
        {0x80010003, "SslResult_CertVerifyRevocationIsOfflineOrStale",
         "SslResult_CertVerifyRevocationStatusIsOfflineOrStale"},
        {0x80020001, "SslResult_CertVerifyIncompleteChain"},
        {0x80020002, "SslResult_CertVerifyInvalidToIssueOthers"},
        {0x80020003, "SslResult_CertVerifyUntrustedRoot"},
        {0x80020004, "SslResult_CertVerifySelfSigned"},
        {0x80020005, "SslResult_CertVerifyInvalidSignature"},
        {0x80020006, "SslResult_CertVerifyImproperlyTimeNested"},
        {0x80030001, "SslResult_CertVerifyHasNotPermittedNameConstraint"},
        {0x80030002, "SslResult_CertVerifyNoIssuanceChainPolicy"},
        {0x80030003, "SslResult_CertVerifyHasExcludedNameConstraint"},
        {0x80030004, "SslResult_CertVerifyInvalidNameConstraints"},
        {0x80030005, "SslResult_CertVerifyHasNotSupportedNameConstraint"},
        {0x80030006, "SslResult_CertVerifyHasNotDefinedNameConstraint"},
        {0x80030007, "SslResult_CertVerifyInvalidExtension"},
        {0x80030008, "SslResult_CertVerifyInvalidPolicyConstraints"},
        {0x80030009, "SslResult_CertVerifyInvalidUsage"},
        {0x80040001, "SslResult_CertVerifyInvalidExpirationDate"},
        {0x80080001, "SslResult_CertVerifyUnknownError"},
        {0x80080002, "SslResult_CertVerifyInvalidName"},
        {0x80080003, "SslResult_WeakAlgorithm"},
        {0x80080004, "SslResult_CustomRootCA"},
        // Only the high bit and the low twenty bits choose the row.
        {0xfff20005, "SslResult_CertVerifyInvalidSignature"},
        {0x80180004, "SslResult_CustomRootCA"},
        // Results without a row of their own.
        {0x00020001, "SslResult_CertVerifyUnknownError"},
        {0x80010004, "SslResult_CertVerifyUnknownError"},
        {0x80030000, "SslResult_CertVerifyUnknownError"},
        {0x8003000a, "SslResult_CertVerifyUnknownError"},
        {0x80080005, "SslResult_CertVerifyUnknownError"},
        {0x80000000, "SslResult_CertVerifyUnknownError"},
        {0, "SslResult_CertVerifyUnknownError"},
    };
    SetTemplate(u"certificate_deny.html", "%ReasonDescription%");
    // With an empty template the stub consists of its marker alone, which carries the reason.
    SetTemplate(u"untrusted_site.html", "");
    const auto pages = host::CreateCertificatePages(*this);
    const auto stubs = host::CreateTrafficPages<IInvalidCertificateWebAlertStub>(*this);
    for (const auto& row : kRows) {
        ASSERT_OK(pages->GetDenyPage({row.result, "a", "", ""}, &page_)) << std::hex << row.result;
        EXPECT_EQ(page_, std::string(row.reason) + "<!-- VL-TP-ResponseTemplate InvalidCertificate-Deny -->")
            << std::hex << row.result;
        ASSERT_OK(stubs->GetWebAlertStub({row.result, "a", "", ""}, &page_)) << std::hex << row.result;
        EXPECT_EQ(page_, "<!-- TP Certificate Stub " + std::string(row.stubReason) + " -->") << std::hex << row.result;
    }
}

TEST_F(Pages, TheCloudServiceAndItsGroupAreShownAsText) {
    // Builds the page and takes out the time, up to the next tag, so that two pages built at
    // different moments can be compared.
    const auto build = [this](const host::Visit& visit) {
        string_t page;
        EXPECT_OK(host::CreateCloudControlPage(*this)->GetDenyPage(visit.cloudGroupName, visit.cloudServiceName,
                                                                   {{}, visit.url}, &page));
        // The time has seconds, so it is not compared.
        return std::regex_replace(std::string(page.view()), std::regex("Time</dt><dd>[^<]+"), "Time</dt><dd>");
    };
    // Changes the first occurrence in a copy of the page. The text must be there: otherwise the
    // position is npos and replace throws.
    const auto showing = [](std::string page, const std::string& shown, const std::string& instead) {
        page.replace(page.find(shown), shown.size(), instead);
        return page;
    };
    environment().Set(u"Secret", u"LEAKED");
    host::Visit visit;
    const std::string harmless = build(visit);

    visit.cloudGroupName = "<img src=x onerror=\"alert(1)\">A & B</td>";
    visit.cloudServiceName =
        "%ProductName%%WebAddress%%CloudServiceGroupName%%MessageGeneratedTimestamp%$Heading$@Secret@&UiTheme&"
        "#shield.png#?alert.css?!top.html!<ProductVersion>";
    // The expected page is made from the harmless one by changing two table cells. That shows both
    // that the names are escaped with their placeholders unread, and that nothing else on the page
    // changed.
    EXPECT_EQ(build(visit),
              showing(showing(harmless, "<dd>File sharing</dd>",
                              "<dd>&lt;img src=x onerror=&quot;alert(1)&quot;&gt;A &amp; B&lt;/td&gt;</dd>"),
                      "<dd>Example Drive</dd>",
                      "<dd>%ProductName%%WebAddress%%CloudServiceGroupName%%MessageGeneratedTimestamp%$Heading$"
                      "@Secret@&amp;UiTheme&amp;#shield.png#?alert.css?!top.html!&lt;ProductVersion&gt;</dd>"));
}

TEST_F(Pages, TheCertificateStubShowsTheBlocksOfItsCase) {
    // The bars keep the fields apart, as an empty field means that its block is visible.
    SetTemplate(u"untrusted_site.html",
                "%HeaderAndDescriptionVisibility%|%IgnoreLinkVisibility%|%AdditionalHeaderAndDescriptionVisibility%|"
                "%IgnoreAdditionalLinkVisibility%|%AdditionalInfoUrl%");
    const auto stub = [&](SslResult result, const char* ignoreUrl) {
        EXPECT_OK(host::CreateTrafficPages<IInvalidCertificateWebAlertStub>(*this)->GetWebAlertStub(
            {result, "a.b/<CertName>&", ignoreUrl, ""}, &page_));
        return page_;
    };
    // The style that hides a block, with the bar that follows it.
    const std::string off = "style=\"display:none;\"|";
    const std::string rest =
        "https://help.example.org/21.17/custom-root?site=a.b%2F%3CCertName%3E%26<!-- TP Certificate Stub SslResult_";
    // An ordinary certificate shows the first header and its link and hides the additional pair.
    EXPECT_EQ(stub(0x80010003, "go"), "||" + off + off + rest + "CertVerifyRevocationStatusIsOfflineOrStale -->");
    // For the custom root the pairs change places. 0x80180004 counts as 0x80080004 here too.
    EXPECT_EQ(stub(0x80180004, "go"), off + off + "||" + rest + "CustomRootCA -->");
    // Without an address to continue to, the additional header stays visible and only its link is
    // hidden.
    EXPECT_EQ(stub(0x80080004, ""), off + off + "|" + off + rest + "CustomRootCA -->");
    EXPECT_TRUE(Traced(kFlow, "Web alert stub for CustomRootCA:1"));
}

TEST_F(Pages, SiteStubsFollowTheSourceOfTheDetection) {
    SetTemplate(u"phishing.html", "%DetectSource% %Action%");
    const auto phishing = host::CreateTrafficPages<IAntiPhishingAlertStub>(*this);
    ASSERT_OK(phishing->GetAntiPhishingStub({{}, {}, {}, PhishingSource::kHeuristic}, &page_));
    EXPECT_EQ(page_, "DetectHeuristic ActionWarning<!-- VL-CF-ResponseTemplate AntiPhishingHeuristic -->");
    // A source without a name of its own is shown as unknown and gets the critical look, not the
    // milder one.
    ASSERT_OK(phishing->GetAntiPhishingStub({{}, {}, {}, PhishingSource{3}}, &page_));
    EXPECT_EQ(page_, "DetectUnknown ActionCritical<!-- VL-CF-ResponseTemplate AntiPhishingUnknown -->");

    const auto stubs = host::CreateTrafficPages<IWmufAlertStub>(*this);
    // The last member tells whether the site was found by its address. The dispute link is given
    // in both cases, so a page without it has hidden it.
    const WmufParams byName = {{}, std::string_view("dispute"), false};
    const WmufParams byAddress = {{}, std::string_view("dispute"), true};
    SetTemplate(u"malicious_site.html", "%DetectSource% %FalsePositiveVisibilty% %FalsePositiveWarnUrl%");
    // The "<" at the end of each start belongs to the marker comment, so nothing may stand between
    // the last value and the marker. The dispute link needs the cloud source and a site found by
    // name.
    const std::pair<WmufAntiMalwareParams, const char*> kCases[] = {
        {{byName, {}, WmufSource::kCloud}, "SourceCloud url-section-falsepositive dispute<"},
        {{byAddress, {}, WmufSource::kCloud}, "SourceCloudIpAddress url-section-falsepositive-hidden <"},
        {{byName, {}, WmufSource::kDatabase}, "SourceDatabase url-section-falsepositive-hidden <"},
    };
    for (const auto& [params, start] : kCases) {
        ASSERT_OK(stubs->GetWmufAntiMalwareStub(params, &page_));
        EXPECT_THAT(page_.c_str(), testing::StartsWith(start));
    }

    SetTemplate(u"harmful_site.html", "%WmufHeader%");
    ASSERT_OK(stubs->GetWmufHarmfulStub({byAddress, {}, 113}, &page_));
    EXPECT_EQ(page_, "AdwareHeader<!-- VL-PR-ResponseTemplate WMUF Harmful SourceCloudIpAddress -->");
    SetTemplate(u"blocked_site.html", "%FalsePositiveWarnUrl%");
    ASSERT_OK(stubs->GetWmufStub(byName, &page_));
    EXPECT_EQ(page_, "dispute<!-- VL-PR-ResponseTemplate WMUF Police -->");
    ASSERT_OK(stubs->GetWmufLokusStub(byName, &page_));
    EXPECT_EQ(page_, "<!-- VL-PR-ResponseTemplate WMUF Lokus -->");
}

TEST_F(Pages, APhishingStubLooksAsItsSourceSays) {
    SetTemplate(u"phishing.html",
                "%TitleBackgroudClass%|%PanelBackgroudClass%|%PanelImageClass%|%Action%|%DetailsPart1%|%DetailsPart2%|"
                "%DetectSource%|%CryptoFraudHowToRecognizeVisibility%");
    const std::string warning =
        "title-background-warning|panel-background-warning|panel-image-warning|ActionWarning|DetailsPart1Warning|"
        "DetailsPart2Warning|";
    const std::string critical =
        "title-background-critical|panel-background-critical|panel-image-critical|ActionCritical|"
        "DetailsPart1Critical|DetailsPart2Critical|";
    // Only source 1 looks like a warning. Any number without a name, even the largest, falls back
    // to the critical look. The rows refer to the two strings above, which must therefore outlive
    // the table.
    const struct {
        uint32_t source;
        const std::string& look;
        std::string_view name;
    } kRows[] = {
        {0, critical, "Database"}, {1, warning, "Heuristic"},         {2, critical, "Cloud"},
        {3, critical, "Unknown"},  {0xffffffff, critical, "Unknown"},
    };
    const auto phishing = host::CreateTrafficPages<IAntiPhishingAlertStub>(*this);
    for (const auto& row : kRows) {
        ASSERT_OK(phishing->GetAntiPhishingStub({{}, {}, {}, PhishingSource{row.source}}, &page_)) << row.source;
        // The hint about crypto fraud is hidden for every source, so its style is part of each
        // expected page.
        EXPECT_EQ(page_, row.look + "Detect" + std::string(row.name) +
                             "|style=\"display:none;\"<!-- VL-CF-ResponseTemplate AntiPhishing" +
                             std::string(row.name) + " -->")
            << row.source;
    }
}

TEST_F(Pages, AWmufStubNamesItsSource) {
    SetTemplate(u"malicious_site.html", "%DetectSource%|%FalsePositiveVisibilty%|%FalsePositiveWarnUrl%|");
    // Being found by address hides the dispute link and, for the cloud, changes the shown source,
    // but the marker still says "Cloud". For the database the link is hidden either way, and an
    // unknown source is shown as an empty text.
    const struct {
        uint32_t source;
        bool byAddress;
        std::string_view page, signature;
    } kSources[] = {
        {0, false, "SourceDatabase|url-section-falsepositive-hidden||", "Database"},
        {0, true, "SourceDatabase|url-section-falsepositive-hidden||", "Database"},
        {1, false, "SourceCloud|url-section-falsepositive|dispute|", "Cloud"},
        {1, true, "SourceCloudIpAddress|url-section-falsepositive-hidden||", "Cloud"},
        {2, false, "|url-section-falsepositive|dispute|", "Unknown"},
        {2, true, "|url-section-falsepositive-hidden||", "Unknown"},
    };
    const auto stubs = host::CreateTrafficPages<IWmufAlertStub>(*this);
    for (const auto& [source, byAddress, page, signature] : kSources) {
        const WmufParams site = {{}, std::string_view("dispute"), byAddress};
        ASSERT_OK(stubs->GetWmufAntiMalwareStub({site, {}, WmufSource{source}}, &page_)) << source << byAddress;
        EXPECT_EQ(page_,
                  std::string(page) + "<!-- VL-CF-ResponseTemplate AntiMalware" + std::string(signature) + " -->")
            << source << byAddress;
    }

    SetTemplate(u"harmful_site.html", "%WmufHeader% %WmufDescription% %WmufReason%");
    // 113 is the one category with texts of its own; its neighbours and 0 get the general ones.
    const std::pair<uint16_t, std::string_view> kCategories[] = {
        {113, "AdwareHeader AdwareDescription AdwareReason"},
        {112, "OtherHeader OtherDescription OtherReason"},
        {114, "OtherHeader OtherDescription OtherReason"},
        {0, "OtherHeader OtherDescription OtherReason"},
    };
    for (const auto& [category, page] : kCategories) {
        for (const bool byAddress : {false, true}) {
            // The harmful stub takes no source from its caller, so the marker depends just on how
            // the site was found.
            ASSERT_OK(stubs->GetWmufHarmfulStub({{{}, {}, byAddress}, {}, category}, &page_)) << category;
            EXPECT_EQ(page_, std::string(page) + "<!-- VL-PR-ResponseTemplate WMUF Harmful " +
                                 (byAddress ? "SourceCloudIpAddress" : "SourceCloud") + " -->")
                << category;
        }
    }
}

TEST_F(Pages, TheMalwareStubLinksToTheThreat) {
    SetTemplate(u"download.html", "<b>%VirusName% %VirusSearchLink% <ProductVersion> %FalsePositiveVisibilty%");
    const auto stub = host::CreateTrafficPages<IAntiMalwareAlertStub>(*this);
    // The name is escaped for the place where it stands: "&" becomes "&amp;" in the text and "%26"
    // in the link, where the accented letter is written as its two UTF-8 bytes. The template's own
    // <b> has no value and stays an element, while <ProductVersion> is filled.
    ASSERT_OK(stub->GetAntiMalwareStub({{}, {}, {}, std::string_view("A&\u00e9"), true}, &page_));
    EXPECT_EQ(page_,
              "<b>A&amp;\u00e9 https://threats.example.org/search?name=A%26%C3%A9&version=21.17 21.17 "
              "url-section-falsepositive-hidden<!-- TP AM High danger stub -->");
    // The stub already exists at this point, so the failure shows that the link service is looked
    // up during the call.
    locator().Withhold(IHelpLinkProvider::kIid);
    EXPECT_RESULT(stub->GetAntiMalwareStub({}, &page_), eNotFound);
}

TEST_F(Pages, HelpLinksExpandOnlyWhatIsTrusted) {
    const auto links = Create<IHelpLinkProvider>(clsid::kHelpLinkProvider);
    wstring_t link;
    // The name of a threat is encoded before it enters the link, so a placeholder in it is not
    // read. The name of a help page below is template text, and its <ProductVersion> becomes the
    // version.
    ASSERT_OK(links->GetThreatLink(u"<ProductVersion>", &link));
    EXPECT_EQ(link, u"https://threats.example.org/describe/%3CProductVersion%3E");
    ASSERT_OK(links->GetHelpLink(u"<ProductVersion>.htm", &link));
    EXPECT_EQ(link, u"https://help.example.org/21.17/21.17.htm");

    const auto own = web::ParamMapResolver::Create('<', '>');
    own->SetParam("ProductVersion", "mine");
    // The caller's resolver supplies "mine" instead of the product's version. It knows no
    // HelpPageID, so that placeholder stays in the link.
    ASSERT_OK(links->GetLinkWithParameters(u"OnlineHelpURL", own.get(), &link));
    EXPECT_RESULT(links->GetTemplateLink(u"Absent", &link), eNotFound);
    // A lone surrogate cannot be written as UTF-8. This failure and the one before it must leave
    // the earlier link in place, which the next comparison checks.
    EXPECT_RESULT(links->GetSearchThreatLink(u"\xd800", &link), eInvalidArgument);
    EXPECT_EQ(link, u"https://help.example.org/mine/<HelpPageID>");
}

class WebControl : public Pages {
protected:
    /// The page of a one-line template, without its marker.
    template <class Operation>
    std::string Filled(Operation operation, std::string_view text) {
        // The operation decides which of these templates is read, so all of them get the same
        // text.
        for (const char16_t* name : {u"rule_deny.html", u"rule_warning.html", u"complaint.html"}) {
            SetTemplate(name, text);
        }
        EXPECT_OK(std::invoke(operation, host::CreateWebControlPages(*this), MakeObject<host::RequestUrl>(url_).get(),
                              rule_, messages_, "R&D", "today", &page_));
        // Searches from the end, so that a comment inside the filled text does not cut it short.
        return std::string(page_.view().substr(0, page_.view().rfind("<!--")));
    }

    std::string Denied(std::string_view text) { return Filled(&IWebControlPages::GetDenyPage, text); }

    // Contains a placeholder on purpose: wherever the address is shown, %RULE% must come out as
    // written.
    std::string url_ = "https://a.b.c:8/%RULE%";
    // The name needs escaping, the two numbers end up in the page's marker, and the address for
    // complaints is empty, which leads to a mail link. The last three words are the targets for
    // continuing.
    WebControlRuleInfo rule_ = {{}, u"<Rule>", "", {12, 34}, {}, "page", "site", "domain"};
    // The third message is the body of a complaint, followed by the mail address and the subject.
    WebControlMessages messages_ = {u"", u"", u"%USER_NAME% <%CANONIC_REQUEST_URL%> %RULE%", u"a@b", u"s s"};
};

TEST_F(WebControl, NamesTheRuleAndItsCategories) {
    constexpr const char* kText = "%RULE%|%CONTENT_CATEGORY_LIST%|%TYPE_CATEGORY_LIST%|%USER_NAME%|%DATE%";
    EXPECT_EQ(Denied(kText), "&lt;Rule&gt;|Games, Software downloads|Any kind of data|R&amp;D|today");
    EXPECT_TRUE(page_.view().ends_with("<!-- VL-CF-ResponseTemplate WebControl-12-34 -->"));
    rule_.name.clear();
    // Clearing the name alone also replaces the listed categories by "Any content".
    EXPECT_EQ(Denied(kText), "Default rule|Any content|Any kind of data|R&amp;D|today");
}

TEST_F(WebControl, AMessageKeepsItsPlaceholdersAndItsPunctuation) {
    // Exclamation marks, question marks and number signs stay punctuation in a message, although
    // "!Now!" would be a resource in a page template. Texts and web control values are still
    // filled in, and the address brings its own %RULE% unread.
    messages_.deny = u"Stop!Now! Right?Now? #1# $RuleLabel$ %RULE% for %USER_NAME% at %CANONIC_REQUEST_URL%";
    EXPECT_EQ(Denied("%DENY_MESSAGE%"),
              "Stop!Now! Right?Now? #1# Rule &lt;Rule&gt; for R&amp;D at "
              "<a href=\"https://a.b.c:8/%RULE%\">https://a.b.c:8/%RULE%</a>");
}

TEST_F(WebControl, OutsideTextCannotLeaveTheTargetOfAMessageLink) {
    url_ = "http://h/onclick=x//&";
    // Values inside the target are percent-encoded, so the "&" of the user name cannot start a new
    // parameter, while the message's own "&" is only written as "&amp;". In the link's text the
    // same name is escaped as HTML.
    messages_.deny = u"[url=http://desk/?u=%CANONIC_REQUEST_URL%&n=%USER_NAME%&d=%DATE%]%USER_NAME%[/url]";
    const std::string link =
        "<a href=\"http://desk/?u=http%3A%2F%2Fh%2Fonclick%3Dx%2F%2F%26&amp;n=R%26D&amp;d=today\">R&amp;D</a>";
    EXPECT_EQ(Denied("%DENY_MESSAGE%"), link);
    // The rule's name is template text as well, so it can lead to the whole message.
    rule_.name = u"%DENY_MESSAGE%";
    EXPECT_EQ(Denied("%RULE%"), link);

    rule_.name = u"%CANONIC_REQUEST_URL%";
    rule_.complaintUrl = rule_.continueSiteUrl = url_;
    storage_.SetText(u"alert_pages", u"Visited", u"\"%CANONIC_REQUEST_URL%");
    // Each of these carries the visited address into a link target by a detour, through a value or
    // a stored text. The stored one starts with a quote, which must not close the attribute. What
    // remains has to be a single link without further attributes.
    for (const std::u16string placeholder : {u"%CONTINUE_SITE%", u"%COMPLAIN_EMAIL%", u"%RULE%", u"$Visited$"}) {
        messages_.warning = u"[url=tel:" + placeholder + u"]call[/url]";
        EXPECT_EQ(Markup(Filled(&IWebControlPages::GetWarningPage, "%WARN_MESSAGE%")), "<a href=\"</a") << page_.view();
    }
}

TEST_F(WebControl, AComplaintGoesByMailUnlessTheRuleHasAnAddress) {
    storage_.SetText(u"web_control_task", u"RequestAccessLinkText", u"Ask %DATE%");
    // The body is filled first and encoded as a whole, so the "%RULE%" in the address becomes
    // "%25RULE%25" and survives as text. Even dots and "@" are encoded, and the link's label comes
    // from a stored text with its date filled.
    EXPECT_EQ(Denied("%COMPLAIN_EMAIL%"),
              "<a href=\"mailto:a%40b?subject=s%20s&amp;body=R%26D%20%3Chttps%3A%2F%2Fa%2Eb%2Ec%3A8%2F%25RULE%25%3E%20"
              "%3CRule%3E\">Ask today</a>");
    // An address in the rule takes the place of the mail link. In the attribute just "&" changes,
    // while %URLTOCLAIM% on the complaint page encodes the quote and keeps "&".
    rule_.complaintUrl = "form?'&";
    EXPECT_EQ(Denied("%COMPLAIN_EMAIL%"), "<a href=\"form?'&amp;\">Ask today</a>");
    EXPECT_EQ(Filled(&IWebControlPages::GetComplaintPage, "%URLTOCLAIM% %COMPLAIN_BODY%"),
              "form?%27& R&amp;D &lt;https://a.b.c:8/%RULE%&gt; &lt;Rule&gt;");

    SetTemplate(u"complaint_result.html", "%IS_CLAIM_SENT% %CLAIM_RESULT%");
    // A default result counts as a request that was not sent, and the null second argument does
    // not keep the page from being built.
    ASSERT_OK(host::CreateWebControlPages(*this)->GetComplaintResultPage({}, nullptr, "", &page_));
    EXPECT_THAT(page_.c_str(), testing::StartsWith("false Your request could not be sent."));
}

TEST_F(WebControl, TheWarningOffersPageSiteAndDomain) {
    // The three links widen the scope step by step: the page keeps its full address, the site
    // drops port and path, and the domain also drops the first label and the scheme. The targets
    // come from the rule, the visible texts from the address.
    EXPECT_EQ(Filled(&IWebControlPages::GetWarningPage, "%CONTINUE_PAGE% %CONTINUE_SITE% %CONTINUE_DOMAIN%"),
              "<a href=\"page\">https://a.b.c:8/%RULE%</a> <a href=\"site\">https://a.b.c/*</a> "
              "<a href=\"domain\">*://*.b.c/*</a>");
}

}  // namespace
