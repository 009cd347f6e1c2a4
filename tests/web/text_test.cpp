#include <cstdio>
#include <map>

#include "tests/support/host_test.h"
#include "web/text/html_links.h"
#include "web/text/page_text.h"
#include "web/text/url_parser.h"

namespace {

using namespace product::web;

/// The eight parts between bars and then the flags, or the complaint.
std::string Parsed(std::u16string_view url) try {
    UrlParts parts;
    ParseUrl(url, parts);
    ozra::string_t text;
    for (const auto part :
         {parts.scheme, parts.user, parts.password, parts.host, parts.port, parts.path, parts.query, parts.fragment}) {
        text += ToPageText(part) + "|";
    }
    return std::string(text.view()) + (parts.emptyUser ? "u" : "") + (parts.emptyPassword ? "p" : "") +
           (parts.emptyQuery ? "q" : "") + (parts.emptyFragment ? "f" : "");
} catch (const ozra::network::UrlSyntaxError& error) {
    return error.what();
}

TEST(UrlParser, SplitsOrRefusesEachForm) {
    const std::pair<const char16_t*, const char*> kCases[] = {
        {u"", "||||||||"},
        {u"uRl:", "||||||||"},
        {u"https://me:p:w@h:8443/a/b?q=1#f", "https|me|p:w|h|8443|a/b|q=1|f|"},
        {u"url:http://a:b@c@h/", "http|c||h|||||"},
        {u"http://:@h:/", "http|||h|||||up"},
        {u"me:pw@h", "|me|pw|h|||||"},
        {u"h:8080/index", "|||h|8080|index|||"},
        {u"index.html/x", "|||index.html||x|||"},
        {u"MAILTO:a@b?s", "MAILTO|||||a@b|s||"},
        {u"urn:isbn:123", "urn|||||isbn:123|||"},
        {u"http://[::1]:80/", "http|||[::1]|80||||"},
        {u"a?b#c?d", "|||a|||b|c?d|"},
        {u"x?#", "|||x|||||qf"},
        {u"http://", "No authority information or path present after URL scheme"},
        {u":pw@h", "URL string can not contain password without a user name"},
        {u"http://[::1/", "Host name is specified the IPv6 address, which is not closed by ']'"},
        {u"h:", "If URL without scheme contains a colon after host it must contain a port after colon"},
        {u":80", "URL string can not contain port without a host name or address"},
        {u"http://me@/", "URL string con not contain user information without a host name or address"},
        // The shortest prefix, mail form and authority, and one unit less.
        {u"URL", "|||URL|||||"},
        {u"mailto:", "mailto||||||||"},
        {u"mailt:x", "mailt|||||x|||"},
        {u"a://", "No authority information or path present after URL scheme"},
        {u"a:/", "If URL without scheme contains a colon after host it must contain a port after colon"},
    };
    for (const auto& [url, expected] : kCases) {
        EXPECT_EQ(Parsed(url), expected) << ToPageText(url).view();
    }
}

TEST(UrlParser, TheDomainIsTheLastTwoLabels) {
    const std::pair<const char16_t*, const char*> kCases[] = {{u"https://a.b.c/x.y", "b.c"},
                                                              {u"b.c:80", "b.c"},
                                                              {u"host", "host"},
                                                              {u"http://a.b./", ""},
                                                              {u"mailto:a@b.c", ""}};
    for (const auto& [url, expected] : kCases) {
        EXPECT_EQ(ToPageText(GetDomainFromHost(url)), expected);
    }
}

TEST(PageText, BrokenTextIsRepairedAndWholeCharactersStayWhole) {
    EXPECT_EQ(ToPageText(u"\xd800<\U0001f600\xdc00"), "\ufffd<\U0001f600\ufffd");
    EXPECT_EQ(CutAtCharacter("a\U0001f600b", 4), "a");
    EXPECT_EQ(CutAtCharacter("a\U0001f600b", 5), "a\U0001f600");

    const std::u16string wide(36, u'x');
    const std::string start = "<a href=\"&quot;\">" + std::string(36, 'x');
    EXPECT_EQ(MakeHtmlLink(true, "\"", wide + u"<bcd"), start + "&lt;bcd</a>");
    EXPECT_EQ(MakeHtmlLink(true, "\"", wide + u"<bcde"), start + "&lt;...</a>");
    EXPECT_EQ(MakeHtmlLink(true, "\"", wide + u"\U0001f600cde"), start + "...</a>");
}

TEST(PageText, EveryByteIsEscapedAndEncodedByItsRule) {
    const std::map<char, std::string> kEntities = {{'&', "&amp;"}, {'"', "&quot;"}, {'<', "&lt;"}, {'>', "&gt;"}};
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const std::string alone(1, byte);
        const bool plain = value >= 128 || (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') ||
                           (value >= 'a' && value <= 'z');
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%%%02X", value);
        EXPECT_EQ(PercentEncode(alone), plain ? alone : std::string(hex)) << value;

        const auto entity = kEntities.find(byte);
        EXPECT_EQ(HtmlEscape(alone), entity != kEntities.end() ? entity->second : alone) << value;
    }
    EXPECT_EQ(HtmlEscape("a&<\"'>&amp;"), "a&amp;&lt;&quot;'&gt;&amp;amp;");
    EXPECT_EQ(PercentEncode("a b@c\xc3\xa9"), "a%20b%40c\xc3\xa9");
}

TEST(Messages, MarkupBecomesALinkOnlyForSafeTargets) {
    const std::pair<std::u16string, std::string> kCases[] = {
        {u"[url=https://h/p]rules[/url]\r\n<b>", "<a href=\"https://h/p\">rules</a><br>&lt;b&gt;"},
        {u"[URL = Tel:1]a[/URL] [url]http://h/[/url]", "<a href=\"Tel:1\">a</a> <a href=\"http://h/\">http://h/</a>"},
        {u"[url=http://h/\"x]y[/url]", "<a href=\"http://h/&quot;x\">y</a>"},
        {u"[url=javascript:x][url]http://h[/url]", "[url=javascript:x][url]http://h[/url]"},
        {u"[url=http://h x]y[/url] [url=http://h]a\nb[/url] [url",
         "[url=http://h x]y[/url] [url=http://h]a\nb[/url] [url"},
        {u"[url=tel:1]" + std::u16string(35, u'x') + u"\r\nmore[/url]",
         "<a href=\"tel:1\">" + std::string(35, 'x') + "...</a>"},
        {u"[url=tel:1]" + std::u16string(2084, u'x') + u"[/url]", "[url=tel:1]" + std::string(2084, 'x') + "[/url]"},
    };
    for (const auto& [message, expected] : kCases) {
        EXPECT_EQ(PrepareMessage(message), expected);
    }
}

TEST(Messages, OnlyFourSchemesInAnyCaseMakeALink) {
    for (const char16_t* target :
         {u"https://h/", u"HTTPS://h/", u"http://h/", u"HtTp://h/", u"tel:1", u"TEL:1", u"mailto:a@b", u"MailTo:a@b"}) {
        const std::string link = ToPageText(target).c_str();
        EXPECT_EQ(PrepareMessage(u"[url=" + std::u16string(target) + u"]a[/url]"), "<a href=\"" + link + "\">a</a>")
            << link;
    }
    for (const char16_t* target : {u"ftp://h/", u"file:///c:/", u"javascript:x", u"mailt:a@b", u"tel1", u"https//h/",
                                   u"xhttps://h/", u"http//h/", u"mailtoa@b", u"data:text/html,x"}) {
        const std::u16string markup = u"[url=" + std::u16string(target) + u"]a[/url]";
        EXPECT_EQ(PrepareMessage(markup), ToPageText(markup).c_str()) << ToPageText(target).c_str();
    }
    // A target or a text of up to 2083 characters is read as one.
    const std::u16string longest(2083, u'x');
    EXPECT_EQ(PrepareMessage(u"[url=tel:" + longest.substr(4) + u"]a[/url]"),
              "<a href=\"tel:" + std::string(2079, 'x') + "\">a</a>");
    EXPECT_EQ(PrepareMessage(u"[url=tel:" + longest.substr(3) + u"]a[/url]"),
              "[url=tel:" + std::string(2080, 'x') + "]a[/url]");
    EXPECT_EQ(PrepareMessage(u"[url=tel:1]" + longest + u"[/url]"),
              "<a href=\"tel:1\">" + std::string(37, 'x') + "...</a>");
}

}  // namespace
