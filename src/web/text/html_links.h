#pragma once

// The links of the web-control pages.

#include <string_view>

#include "ozra/types/string.h"

namespace product::web {

/// An anchor whose text is shortened to 40 units. Without `escape`, target and text must already be HTML.
ozra::string_t MakeHtmlLink(bool escape, std::string_view target, std::u16string_view text);
ozra::string_t MakeMailtoLink(std::string_view address, std::string_view subject, std::string_view body);

/// An administrator's plain text as HTML, with its line breaks. [url=target]text[/url] and [url]target[/url] become
/// links when the target is a web, telephone or mail address, and otherwise stay as written.
ozra::string_t PrepareMessage(std::u16string_view message);

}  // namespace product::web
