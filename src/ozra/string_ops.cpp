#include "ozra/text/string_ops.h"

#include <algorithm>
#include <boost/algorithm/string/replace.hpp>

#include "ozra/scope_exit.h"

namespace ozra {
namespace {

int Sign(std::strong_ordering order) noexcept {
    return static_cast<int>(order > 0) - static_cast<int>(order < 0);
}

template <class Char>
int CompareFolded(std::basic_string_view<Char> left, std::basic_string_view<Char> right) noexcept {
    const auto fold = [](Char c) {
        const uint32_t unit = static_cast<std::make_unsigned_t<Char>>(c);
        return unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit;
    };
    return Sign(std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end(),
                                                       [&](Char a, Char b) { return fold(a) <=> fold(b); }));
}

}  // namespace

int CompareTextRange(std::u16string_view left, std::u16string_view right) noexcept {
    return Sign(left <=> right);
}

namespace text {

int CompareNoCase(std::u16string_view left, std::u16string_view right) noexcept {
    return CompareFolded(left, right);
}

int CompareNoCase(std::string_view left, std::string_view right) noexcept {
    return CompareFolded(left, right);
}

std::u16string_view FindText(std::u16string_view haystack, std::u16string_view needle) noexcept {
    return haystack.substr(std::min(haystack.find(needle), haystack.size()), needle.size());
}

void ReplaceAll(wstring_t& text, std::u16string_view what, std::u16string_view with) {
    wstring_t result(text.get_allocator());
    boost::algorithm::replace_all_copy(std::back_inserter(result), text.view(), what, with);
    text = std::move(result);
}

std::u16string_view PathFileName(std::u16string_view path) noexcept {
    if (const size_t separator = path.find_last_of(u"\\/"); separator != std::u16string_view::npos) {
        return path.substr(separator + 1);
    }
    return path.size() >= 2 && path[1] == u':' ? path.substr(2) : path;
}

PathParts SplitPath(std::u16string_view path) noexcept {
    const std::u16string_view fileName = PathFileName(path);
    std::u16string_view folder = path.substr(0, path.size() - fileName.size());
    if (folder.size() > 1 && EndsWithSeparator(folder) && folder[folder.size() - 2] != u':') {
        folder.remove_suffix(1);
    }
    return {folder, fileName};
}

bool EndsWithSeparator(std::u16string_view path) noexcept {
    return path.ends_with(u'\\') || path.ends_with(u'/');
}

void AppendPath(wstring_t& path, std::u16string_view component) {
    if (component.empty()) {
        return;
    }
    const bool needsSeparator = !path.empty() && !EndsWithSeparator(path);
    const size_t joint = path.size();
    // The component goes first, while it is still valid if it lies inside the path.
    path.append(component);
    if (needsSeparator) {
        ScopeExitCall undo([&] { path.erase(joint); });
        path.insert(joint, u"\\");
        undo.Dismiss();
    }
}

}  // namespace text
}  // namespace ozra
