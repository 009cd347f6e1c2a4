/*
 * Checks the template engine from its parts up to whole pages: the pattern that finds tagged
 * names, the processor that puts values in their place, the locale lookup, and the generator that
 * joins the resolvers. The first half calls the engine directly, with small parameter maps or
 * resolvers made in place. The second half runs on the host fixture, where a test first puts
 * services, texts and resources in place and then asks for a resource or a page. Many failures
 * come out as exceptions, which a helper turns into the result code to compare.
 */
#include <random>
#include <regex>

#include "host/localization/localization.h"
#include "host/web/page_services.h"
#include "tests/support/host_test.h"
#include "web/engine/get_localizer.h"
#include "web/engine/html_generator.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/template_processor.h"
#include "web/engine/template_resource_data_provider.h"

namespace {

using namespace ozra;
using namespace product;
using namespace product::web;
using enum TraceLevel;
using Mode = TemplateProcessor::Mode;

// Takes the standard regular expression built from the same tags as the reference, and asks the
// pattern class to find the same placeholders in random text.
TEST(PlaceholderPattern, HasTheMatchesOfItsRegularExpression) {
    // The last pair is the hard one. "<<" begins like "<", so both must be tried at the same
    // place, and "a." consists of characters that a name may hold too: in "<<7a." the name first
    // takes "7a." and must give back two characters to end as "7".
    const vector_t<TagPair> tags = {{"%", "%"}, {"<", ">"}, {"$", "$"}, {"?", "?"}, {"<<", "a."}};
    const std::regex expression(BuildTagsRegex(tags).c_str());
    const PlaceholderPattern pattern(tags);
    // The run of 49 digits brings names to the limit of fifty: one more word character still makes
    // a name, two more do not. The hyphen and the byte above ASCII cannot be part of a name.
    const std::string pieces[] = {"%", "%", "<", "<<", ">", "$", "?", "a", "_", ".", "-", "\xe9", std::string(49, '7')};

    // A generator without a seed argument starts from the same state on each run, so a failing
    // text comes up again.
    std::minstd_rand random;
    size_t matches = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 60; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        // In a set, equal placeholders count once and the order in which they were found does not
        // matter.
        std::set<Placeholder> expected;
        for (std::sregex_iterator match(text.begin(), text.end(), expression), end; match != end; ++match) {
            // Each tag pair adds two groups, the whole placeholder and the name inside it, and
            // only the pair that matched has its groups set. For "<a>" groups 1 and 2 are unset,
            // group 3 is "<a>" and group 4 is "a", so the first set group is the whole and the
            // next one the name.
            const auto whole =
                std::find_if(match->begin() + 1, match->end(), [](auto& group) { return group.matched; });
            expected.insert({{whole[1].first, whole[1].second}, {whole->first, whole->second}});
        }
        ASSERT_EQ(TemplateProcessor::CollectPlaceholders(text, pattern), expected) << text;
        matches += expected.size();
    }
    // Without this bound the test would also pass if neither side found anything. It asks for more
    // than one placeholder per round on average.
    EXPECT_GT(matches, 300U);
}

// Fills a copy of the text from two joined maps. Values whose name starts with "Key" answer
// between dollar signs and the others between percent signs, so {"Key", "text"} fills $Key$ but
// leaves %Key% alone. The copy lets callers compare the result with what they passed in.
string_t Processed(string_t text, const std::map<std::string, std::string>& values, Mode mode = Mode::kRepeated) {
    const Params percent = ParamMapResolver::Create();
    const Params dollar = ParamMapResolver::Create('$', '$');
    for (const auto& [name, value] : values) {
        (name.starts_with("Key") ? dollar : percent)->SetParam(name, value);
    }
    TemplateProcessor::Process(text, CompositeResolver::Create({percent, dollar}).get(), mode);
    return text;
}

// The map holds a value for every name tried, the refused ones included. Text that stays as it was
// therefore shows that the name was not recognised, not that its value was absent.
TEST(TemplateProcessor, ANameIsOneToFiftyWordCharactersOrDots) {
    const std::string longest(50, 'n');
    const std::pair<std::string, bool> kNames[] = {
        {"n", true}, {longest, true}, {"a.b_9Z", true}, {longest + "n", false},
        {"", false}, {"a-b", false},  {"a b", false},   {"\xc3\xa9", false},
    };
    for (const auto& [name, known] : kNames) {
        const string_t text("%" + name + "%");
        EXPECT_EQ(Processed(text, {{name, "value"}}), known ? string_t("value") : text) << name;
    }
}

TEST(PlaceholderPattern, EscapesExactlyTheCharactersThatARegularExpressionReads) {
    // Three copies of the character show that each occurrence gets its backslash, not just the
    // first.
    for (const char c : std::string_view("^[.${*(+)|?<>")) {
        EXPECT_EQ(EscapeRegexChars(std::string(3, c)), std::string("\\") + c + "\\" + c + "\\" + c) << c;
    }
    for (const char c : std::string_view("]}\\-/%#!&@a_9")) {
        EXPECT_EQ(EscapeRegexChars(std::string(1, c)), std::string(1, c)) << c;
    }
    const TagPair tags[] = {{"%", "%"}, {"<", ">"}};
    // The tag pairs become alternatives in the order given, each with an outer group for the whole
    // and an inner one for the name. The search for the matched group in the first test counts on
    // this numbering.
    EXPECT_EQ(BuildTagsRegex(tags), R"((%([\w\.]{1,50})%)|(\<([\w\.]{1,50})\>))");
}

TEST(TemplateProcessor, ValuesAreTemplateTextExceptInASinglePass) {
    // The inner %A% becomes "Key", which turns its surroundings into $Key$ and then into "text".
    // $B$ stays because B has a value between percent signs only, %% because its name is empty,
    // and %C% because nothing knows it.
    EXPECT_EQ(Processed("$%A%$ %A% $B$ %% %C%", {{"A", "Key"}, {"B", "b"}, {"Key", "text"}}), "text Key $B$ %% %C%");
    // The percent sign that ends %off% also starts the last %A%. Since %off% has no value, its
    // sign is still free to open the placeholder after it.
    EXPECT_EQ(Processed("%A% 5%off%A%", {{"A", "a"}}), "a 5%offa");
    EXPECT_EQ(Processed("%A%%B%", {{"A", "x%B%y"}, {"B", "z"}}), "xzyz");
    // A value can complete a placeholder together with the text behind it: "x%" followed by "B%"
    // gives "x%B%", which then becomes "xb".
    EXPECT_EQ(Processed("%A%B% %B%", {{"A", "x%"}, {"B", "b"}}), "xb b");
    // In a single pass the inserted text is not read again, so the %B% that comes from either
    // value stays, and a value that names itself does no harm.
    EXPECT_EQ(Processed("%A%%B%", {{"A", "x%B%y"}, {"B", "%B%"}}, Mode::kSinglePass), "x%B%y%B%");
}

// Values of other lengths than their placeholders move everything behind them, so a stale position
// would show at once. With "a" and "bbbbbb", %A% shrinks from three characters to one while %BB%
// grows from four to six.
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
    string_t text("%A%");
    // The missing resolver is reported before the text is touched.
    EXPECT_THROW(TemplateProcessor::Process(text, nullptr), CheckFailedException);
    EXPECT_EQ(text, "%A%");
    try {
        // One name between two kinds of tags is refused even though neither placeholder has a
        // value here.
        Processed("%A% $A$", {});
        ADD_FAILURE() << "a name with two kinds of tags was taken";
    } catch (const RuntimeError& error) {
        EXPECT_THAT(text::ToUtf8(error.GetMessage()).view(),
                    testing::HasSubstr("Placeholder name [A] used with different tags"));
    }
    // A and B name each other, and each turn adds an "x", so there is no end to reach. The
    // processor has to give up with an error instead of looping.
    EXPECT_RESULT(test::ThrownResult([] { Processed("%A%", {{"A", "%B%"}, {"B", "x%A%"}}); }), eOutOfRange);
    // The loop stops at 33,334 copies, which are 100,002 bytes. Replacing each of them by the
    // whole value again would take over three billion bytes, so the size has to be refused before
    // such a text is built.
    std::string bomb;
    while (bomb.size() < 100'000) {
        bomb += "%A%";
    }
    EXPECT_RESULT(test::ThrownResult([&] { Processed("%A%", {{"A", bomb}}); }), eInvalidSize);
}

/// Throws for the name "Bad", between percent signs.
class ThrowingResolver : public TaggedResolver<> {
public:
    ThrowingResolver() noexcept : TaggedResolver('%', '%') {}

private:
    bool ResolveName(std::string_view name, string_t& value) override {
        if (name == "Bad") {
            throw ResultCodeException(OZRA_HERE, eAccessDenied);
        }
        // Any other name gets a value, so part of the page could already have been filled when
        // "Bad" throws.
        value = "good";
        return true;
    }
};

// The exception must reach the caller unchanged, and the page must keep its original text
// whichever of the two placeholders comes first. A processor that wrote its progress into the
// caller's string would fail here.
TEST(TemplateProcessor, WhatAResolverThrowsEndsTheProcessing) {
    const auto resolver = MakeObject<ThrowingResolver>();
    for (const char* text : {"%Bad% %A%", "%A% %Bad%"}) {
        string_t page(text);
        try {
            TemplateProcessor::Process(page, resolver.get());
            ADD_FAILURE() << "the resolver's exception was lost for " << text;
        } catch (const ResultCodeException& error) {
            EXPECT_RESULT(error.GetResultCode(), eAccessDenied);
        }
        EXPECT_EQ(page, text);
    }
}

// The limit is forty bytes of the unescaped address. 36 plus 4 characters stay whole although
// escaping makes them 48, while 36 plus 5 are cut to forty and get the mark. In the last case the
// cut would fall inside a two-byte character, so that character is left out whole and 39 bytes
// remain.
TEST(UrlParams, TheDigestIsShortenedBeforeItIsEscaped) {
    const auto digest = [](const std::string& url) {
        string_t text = "%UrlToReportDigest%";
        // One pass keeps the escaped address from being read as template text: "%3C%3E" contains
        // "%3C%", which has the form of a placeholder.
        TemplateProcessor::Process(text, MakeObject<UrlParamResolver>(url, "").get(), Mode::kSinglePass);
        return text;
    };
    const std::string start(36, 'x');
    EXPECT_EQ(digest(start + "<>\"'"), start + "%3C%3E%22%27");
    EXPECT_EQ(digest(start + "abc'd"), start + "abc%27&lt;...&gt;");
    EXPECT_EQ(digest(start + "abc\u00e9"), start + "abc&lt;...&gt;");
}

// The region is matched without regard to case. An unknown or empty region gives the row of the
// language, and an index past the last language, which is 38, gives the user's default locale
// 0x0400.
TEST(Locale, FallsBackToTheLanguageAndThenToTheUser) {
    EXPECT_EQ(FindLocaleId(8, "gb"), 0x0809U);
    EXPECT_EQ(FindLocaleId(8, "XX"), 0x2409U);
    EXPECT_EQ(FindLocaleId(7, ""), 0x0413U);
    EXPECT_EQ(FindLocaleId(39, "US"), 0x0400U);
}

TEST(Locale, EachLanguageAndRegionHasItsRow) {
    struct Row {
        uint32_t localeId;
        std::string region;  ///< Empty for the language's own row.
    };
    // The row with the empty region is the answer for a region that has no row. It need not come
    // first: language 7 lists BE before it, and language 8 has it in the middle.
    const std::vector<std::pair<uint32_t, std::vector<Row>>> kLanguages = {
        {0, {{0x0401, ""}, {0x3801, "AE"}}},
        {1, {{0x041c, ""}}},
        {2, {{0x0402, ""}}},
        {3, {{0x0404, ""}, {0x0c04, "HK"}, {0x1004, "SG"}, {0x1404, "MO"}}},
        {4, {{0x0804, ""}}},
        {5, {{0x0405, ""}}},
        {6, {{0x0406, ""}}},
        {7, {{0x0813, "BE"}, {0x0413, ""}}},
        {8,
         {{0x0409, "US"},
          {0x0809, "GB"},
          {0x0c09, "AU"},
          {0x1009, "CA"},
          {0x1409, "NZ"},
          {0x1809, "IE"},
          {0x1c09, "ZA"},
          {0x2009, "JM"},
          {0x0455, "MY"},
          {0x2409, ""},
          {0x2c09, "TT"},
          {0x3009, "ZW"},
          {0x3409, "PH"}}},
        {9, {{0x0425, ""}}},
        {10, {{0x0429, ""}}},
        {11, {{0x040b, ""}}},
        {12, {{0x040c, ""}, {0x080c, "BE"}, {0x0c0c, "CA"}, {0x100c, "CH"}, {0x140c, "LU"}, {0x180c, "MC"}}},
        {13, {{0x0407, ""}, {0x0807, "CH"}, {0x0c07, "AT"}, {0x1007, "LU"}, {0x1407, "LI"}}},
        {14, {{0x0408, ""}}},
        {15, {{0x040e, ""}}},
        {16, {{0x0421, ""}}},
        {17, {{0x083c, ""}}},
        {18, {{0x0410, ""}, {0x0810, "CH"}}},
        {19, {{0x0411, ""}}},
        {20, {{0x043f, ""}}},
        {21, {{0x0412, ""}}},
        {22, {{0x0427, ""}}},
        {23, {{0x0426, ""}}},
        {24, {{0x042f, ""}}},
        {25, {{0x0414, ""}}},
        {26, {{0x0416, ""}, {0x0416, "BR"}}},
        {27, {{0x0415, ""}}},
        {28, {{0x0419, ""}}},
        {29, {{0x0418, ""}}},
        {30,
         {{0x040a, ""},
          {0x080a, "MX"},
          {0x100a, "GT"},
          {0x140a, "CR"},
          {0x180a, "PA"},
          {0x1c0a, "DO"},
          {0x200a, "VE"},
          {0x240a, "CO"},
          {0x280a, "PE"},
          {0x2c0a, "AR"},
          {0x300a, "EC"},
          {0x340a, "CL"},
          {0x380a, "UY"},
          {0x3c0a, "PY"},
          {0x400a, "BO"},
          {0x440a, "SV"},
          {0x480a, "HN"},
          {0x4c0a, "NI"},
          {0x500a, "PR"}}},
        {31, {{0x0c1a, ""}}},
        {32, {{0x081a, ""}}},
        {33, {{0x0424, ""}}},
        {34, {{0x041d, ""}}},
        {35, {{0x041f, ""}}},
        {36, {{0x0422, ""}}},
        {37, {{0x042a, ""}}},
        {38, {{0x041e, ""}}},
    };
    for (const auto& [language, rows] : kLanguages) {
        const auto own = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.region.empty(); });
        // This must stop the test rather than just record a failure, because the iterator is
        // dereferenced below.
        ASSERT_NE(own, rows.end()) << language;
        for (const Row& row : rows) {
            std::string lower = row.region;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
            EXPECT_EQ(FindLocaleId(language, row.region), row.region.empty() ? own->localeId : row.localeId)
                << language << " " << row.region;
            EXPECT_EQ(FindLocaleId(language, lower), row.region.empty() ? own->localeId : row.localeId)
                << language << " " << lower;
        }
        EXPECT_EQ(FindLocaleId(language, "XX"), own->localeId) << language;
        // A single letter must not match as the start of a region, as "U" would for "US" in
        // language 8 or "UY" in language 30.
        EXPECT_EQ(FindLocaleId(language, "U"), own->localeId) << language;
    }
    // 39 is the first index past the table, and the largest value shows that a huge index does not
    // wrap round into it. A region that another language knows makes no difference.
    for (const uint32_t language : {39U, 0xffffffffU}) {
        EXPECT_EQ(FindLocaleId(language, ""), 0x0400U) << language;
        EXPECT_EQ(FindLocaleId(language, "US"), 0x0400U) << language;
    }
}

/// A storage whose every resource has the same size and reads as zeros, which no file needs to hold.
class SizedResources : public Implements<ILocalizationStorage> {
public:
    // Detach passes the reference of the new object to the caller. The localizer and its streams
    // refer back to this storage without owning it, so the storage must outlive them.
    result_t OZRA_CALL OpenLocalizer(const wstring_t& /*section*/, const LocalizationInfo& /*info*/,
                                     ILocalizerParameterProvider* /*parameters*/, ILocalizer** localizer) override {
        *localizer = MakeObject<Localizer>(*this).Detach();
        return sOk;
    }

    uint64_t size = 0;
    uint64_t read = 0;     ///< Bytes handed out so far.
    uint64_t shortBy = 0;  ///< How many bytes of the size a read leaves out.
    // What each read returns. A failure comes back before any byte is written or counted.
    result_t readAnswer = sOk;

private:
    // Keeps no position, so each read starts again at the beginning. A caller that read the
    // resource twice would show up as a count in the owner that is larger than the size.
    class Stream : public Implements<IIO> {
    public:
        explicit Stream(SizedResources& owner) : owner_(owner) {}
        // The minimum is taken in 64 bits and narrowed afterwards, since a size of 2^32 narrowed
        // first would become 0. With a size of 16 and one byte left out, a request for 16 bytes
        // gets 15. The number left out must not exceed the size, or the subtraction wraps.
        result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) override {
            OZRA_RETURN_IF_FAILED(owner_.readAnswer);
            *read = static_cast<uint32_t>(std::min<uint64_t>(size, owner_.size - owner_.shortBy));
            std::memset(buffer, 0, *read);
            owner_.read += *read;
            return sOk;
        }
        result_t OZRA_CALL Write(const void*, uint32_t, uint32_t*) override { return eNotImplemented; }
        result_t OZRA_CALL Seek(SeekOrigin, int64_t, uint64_t*) override { return eNotImplemented; }
        result_t OZRA_CALL Tell(uint64_t*) override { return eNotImplemented; }
        // Reports the full size even when reads leave bytes out, which is how a test makes the two
        // disagree.
        result_t OZRA_CALL GetSize(uint64_t* size) override {
            *size = owner_.size;
            return sOk;
        }
        result_t OZRA_CALL SetSize(uint64_t) override { return eNotImplemented; }
        result_t OZRA_CALL Flush() override { return eNotImplemented; }

    private:
        SizedResources& owner_;
    };

    class Localizer : public Implements<ILocalizer> {
    public:
        explicit Localizer(SizedResources& owner) : owner_(owner) {}
        result_t OZRA_CALL GetText(const wstring_t&, wstring_t*) override { return eNotFound; }
        result_t OZRA_CALL OpenResource(const wstring_t& /*name*/, IIO** stream) override {
            *stream = MakeObject<Stream>(owner_).Detach();
            return sOk;
        }
        result_t OZRA_CALL HasResource(const wstring_t& /*name*/) override { return sOk; }

    private:
        SizedResources& owner_;
    };
};

class ResourceSize : public test::HostTest {};

TEST_F(ResourceSize, AResourceIsReadWholeBelowOneHundredMebibytes) {
    auto& storage = Add<SizedResources>();
    const TemplateResourceDataProviderImpl resources(&locator(), {}, u"pages");
    // The limit itself, 100 times 1,048,576 bytes, is already refused. 2^32 is there because its
    // low 32 bits are zero: a size cut to 32 bits would pass for an empty resource.
    const struct {
        uint64_t size;
        bool read;
    } kSizes[] = {{0, true}, {104'857'599, true}, {104'857'600, false}, {uint64_t(1) << 32, false}};
    for (const auto& [size, read] : kSizes) {
        storage.size = size;
        // The count adds up over reads and has to start anew for each size.
        storage.read = 0;
        bytes_t bytes;
        const result_t result = test::ThrownResult([&] { bytes = resources.GetData(u"big.png"); });
        EXPECT_EQ(Succeeded(result), read) << size;
        EXPECT_EQ(bytes.size(), read ? size : 0) << size;
        // For a refused size this asks for zero bytes read, so the size must be checked before the
        // content is fetched.
        EXPECT_EQ(storage.read, read ? size : 0) << size;
    }
}

TEST_F(ResourceSize, AResourceThatCannotBeReadWholeIsNotGiven) {
    auto& storage = Add<SizedResources>();
    const TemplateResourceDataProviderImpl resources(&locator(), {}, u"pages");
    storage.size = 16;
    // A short read has no failure code of its own and ends in the general one, while a failed read
    // passes its own code on.
    const struct {
        uint64_t shortBy;
        result_t answer;
        result_t result;
    } kReads[] = {{1, sOk, eExceptionWithoutResult}, {0, eMediaError, eMediaError}};
    for (const auto& [shortBy, answer, result] : kReads) {
        storage.shortBy = shortBy;
        storage.readAnswer = answer;
        // The byte put in beforehand shows that the failure came as an exception: a returned
        // value, even an empty one, would have replaced it.
        bytes_t bytes = {7};
        EXPECT_RESULT(test::ThrownResult([&] { bytes = resources.GetData(u"page.html"); }), result) << shortBy;
        EXPECT_EQ(bytes, bytes_t{7}) << shortBy;
    }
}

// Offers two optional services in one object: it names the product, and it notes each reported use
// as "section/name=text" in the order of the calls.
class CustomProduct : public Implements<IProductNameCustomization, IResourceUseObserver> {
public:
    result_t OZRA_CALL GetProductName(wstring_t* name) override { return AssignText(*name, u"Custom"); }
    result_t OZRA_CALL OnResourceUsed(const wstring_t& section, const wstring_t& name, const wstring_t& text) override {
        used.push_back(section + u"/" + name.view() + u"=" + text.view());
        return sOk;
    }

    std::vector<wstring_t> used;
};

class Generator : public test::HostTest {
protected:
    // Stores the text as the page to generate and then generates it. The sections serve different
    // tags: "b" is read for !script!, "q" for ?style? and "i" for #logo#, while texts come from
    // "own" before "shared". Stored resources stay, so a test may set them once and generate many
    // pages.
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
    // The custom subsection counts for !script!, which has no other source here, but not for
    // ?style?, which still takes its text from "q".
    storage_.SetResource(u"q\\custom", u"style", "hidden");
    storage_.SetResource(u"b\\custom", u"script", "custom");
    params_->SetParam("ProductNameBrandless", "mine");

    // The style resource is itself a template: its $A$ becomes the text of the page's own section,
    // in which the unsupported {Date} shrinks to its bare name. A text that cannot be found is
    // traced and its placeholder stays.
    EXPECT_EQ(Generated("?style? !script! $Absent$"), "plain own Date custom $Absent$");
    EXPECT_TRUE(Traced(kWarning, "Cannot find localized value for Absent"));
    EXPECT_TRUE(Traced(kWarning, "Unsupported parameter Date"));
    // The image type is whatever follows the last dot, in its original case, and is empty for a
    // name without a dot. Empty content gives an empty but complete data address.
    EXPECT_EQ(Generated("#a.b.PNG# #logo#"), "data:image/PNG;base64,//4= data:image/;base64,");
    // The full name is looked up as ProductName_ZMT_Full, with the product type in the middle. A
    // variable that is not set leaves its placeholder in the page.
    EXPECT_EQ(Generated("%ProductNameFull% %ProductNameBrandless% @ProductType@ @Unset@"), "Full mine ZMT @Unset@");
    EXPECT_EQ(Generated("$Language$ $TextDirection$ $TextBeginning$ $TextEnding$", 10), "xx rtl right left");
    EXPECT_EQ(Generated("&UiTheme& &Other& $TextDirection$"), "light &Other& ltr");
    Get<host::PageServices>().SetTheme(UiTheme::kDark);
    EXPECT_EQ(Generated("&UiTheme&"), "dark");
    // A theme provider that fails, and one that is absent, both leave the placeholder as it is and
    // do not fail the page.
    Get<host::PageServices>().SetTheme(UiTheme::kDark, eNotReady);
    EXPECT_EQ(Generated("&UiTheme&"), "&UiTheme&");
    locator().Withhold(IUiThemeProvider::kIid);
    EXPECT_EQ(Generated("&UiTheme&"), "&UiTheme&");
    // "!Now!" is read as a resource. Unlike a missing text, a missing resource ends the
    // generation.
    EXPECT_RESULT(test::ThrownResult([&] { Generated("Stop!Now!"); }), eNotFound);

    // A value that is not whole UTF-16 still makes a page that any browser reads.
    environment().Set(u"Broken", u"a\xd800");
    // The literal is split because "b" is a hexadecimal digit, which would otherwise become part
    // of the escape before it.
    storage_.SetText(u"shared", u"Lone",
                     u"\xdc00"
                     u"b");
    EXPECT_EQ(Generated("@Broken@ $Lone$"), "a\ufffd \ufffdb");
}

TEST_F(Generator, UsesTheOptionalServices) {
    auto& product = Add<CustomProduct>();
    storage_.SetText(u"shared", u"A", u"a");
    storage_.SetResource(u"b\\custom", u"script", "s");
    EXPECT_EQ(Generated("%ProductNameFull% $A$ !script!"), "Custom a s");
    EXPECT_TRUE(Traced(kFlow, "htmlg\tUsing customized localized product name"));
    // A text is reported with its value, a resource with an empty one although its content is "s".
    // The custom product name and the page's own template are not reported.
    EXPECT_EQ(product.used, (std::vector<wstring_t>{u"shared/A=a", u"b\\custom/script="}));
}

}  // namespace
