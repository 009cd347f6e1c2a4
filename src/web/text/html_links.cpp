#include "web/text/html_links.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "web/text/ascii.h"
#include "web/text/page_text.h"

namespace product::web {
namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t kMaxLinkText = 40;
constexpr std::u16string_view kEllipsis = u"...";

constexpr std::string_view kMarkupOpen = "[url";
constexpr std::string_view kMarkupClose = "[/url]";
constexpr std::string_view kSpaces = " \t\n\v\f\r";
/// The longest address that every browser takes; the limit of the markup's target and of its text.
constexpr size_t kMaxMarkupPart = 2083;

bool IsAllowedLinkScheme(std::string_view target) noexcept {
    constexpr std::string_view kSchemes[] = {"https:", "http:", "tel:", "mailto:"};
    return std::ranges::any_of(kSchemes,
                               [target](std::string_view scheme) { return StartsWithNoCase(target, scheme); });
}

ozra::wstring_t Shorten(std::u16string_view text, bool isHtml) {
    if (text.size() <= kMaxLinkText) {
        return ozra::wstring_t(text);
    }
    text = CutAtCharacter(text, kMaxLinkText - kEllipsis.size());
    // Half of a <br> would swallow the tag that ends the link.
    if (const size_t open = text.find_last_of(u"&<"); isHtml && text.find_first_of(u";>", open) == npos) {
        text = text.substr(0, open);
    }
    return ozra::wstring_t(text) + kEllipsis;
}

/// Finds the markup in a message, each time with the shortest target and text that will do.
class UrlMarkupFinder {
public:
    struct Markup {
        std::string_view target;
        std::string_view text;
        size_t end;
    };

    explicit UrlMarkupFinder(std::string_view message) : message_(message) {
        for (size_t i = 0; i < message.size(); ++i) {
            if (message[i] == '\r' || message[i] == '\n' || (message[i] == '[' && At(i, kMarkupClose))) {
                textEnds_.push_back(i);
            }
        }
    }

    std::optional<Markup> MatchAt(size_t position) const {
        if (!At(position, kMarkupOpen)) {
            return std::nullopt;
        }
        position += kMarkupOpen.size();
        if (const std::optional<Markup> bare = MatchFromBracket(position)) {
            return bare;
        }
        position = SkipSpaces(position);
        if (!At(position, "=")) {
            return std::nullopt;
        }
        const size_t target = SkipSpaces(position + 1);
        const std::string_view reach = message_.substr(target, kMaxMarkupPart + 1);
        for (size_t size = 0; size < reach.size() && kSpaces.find(reach[size]) == npos; ++size) {
            if (std::optional<Markup> markup = MatchFromBracket(target + size)) {
                markup->target = reach.substr(0, size);
                return markup;
            }
        }
        return std::nullopt;
    }

private:
    bool At(size_t position, std::string_view text) const { return StartsWithNoCase(message_.substr(position), text); }

    size_t SkipSpaces(size_t position) const {
        return std::min(message_.find_first_not_of(kSpaces, position), message_.size());
    }

    /// Matches "]text[/url]".
    std::optional<Markup> MatchFromBracket(size_t position) const {
        if (!message_.substr(position).starts_with(']')) {
            return std::nullopt;
        }
        const size_t first = position + 1;
        const auto last = std::ranges::lower_bound(textEnds_, first);
        if (last == textEnds_.end() || message_[*last] != '[' || *last - first > kMaxMarkupPart) {
            return std::nullopt;
        }
        const std::string_view text = message_.substr(first, *last - first);
        return Markup{text, text, *last + kMarkupClose.size()};
    }

    std::string_view message_;
    std::vector<size_t> textEnds_;  ///< Closing markup, and the line ends that a link's text cannot cross.
};

ozra::string_t ConvertUrlMarkup(std::string_view html) {
    const UrlMarkupFinder finder(html);
    ozra::string_t converted;
    size_t copied = 0;
    for (size_t position = html.find('['); position != npos;) {
        const auto markup = finder.MatchAt(position);
        if (markup && IsAllowedLinkScheme(markup->target)) {
            converted += html.substr(copied, position - copied);
            converted += MakeHtmlLink(false, markup->target, platform::util::Utf8ToWide(markup->text));
            copied = markup->end;
        }
        position = html.find('[', markup ? markup->end : position + 1);
    }
    return std::move(converted += html.substr(copied));
}

}  // namespace

ozra::string_t MakeHtmlLink(bool escape, std::string_view target, std::u16string_view text) {
    const auto html = [escape](std::string_view piece) { return escape ? HtmlEscape(piece) : ozra::string_t(piece); };
    return "<a href=\"" + html(target) + "\">" + html(ToPageText(Shorten(text, !escape))).view() + "</a>";
}

ozra::string_t MakeMailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + PercentEncode(address) + "?subject=" + PercentEncode(subject).view() +
           "&body=" + PercentEncode(body).view();
}

ozra::string_t PrepareMessage(std::u16string_view message) {
    ozra::wstring_t html = platform::util::Utf8ToWide(HtmlEscape(ToPageText(message)));
    ozra::text::ReplaceAll(html, u"\r\n", u"<br>");
    return ConvertUrlMarkup(ToPageText(html));
}

}  // namespace product::web
