#include "ui_link/environment_block.h"

#include <userenv.h>

#include "ozra/exception.h"
#include "ozra/text/string_ops.h"

namespace product {

EnvironmentBlock::EnvironmentBlock(HANDLE userToken) {
    if (!::CreateEnvironmentBlock(block_.Ref(), userToken, FALSE)) {
        const DWORD error = ozra::LastErrorOfFailure();
        throw ozra::SystemException(error, "::CreateEnvironmentBlock(&m_environment, userToken, 0)");
    }
}

int CompareEnvironmentNames(std::u16string_view left, std::u16string_view right) noexcept {
    return ozra::text::CompareNoCase(left, right);
}

EnvironmentTable EnvironmentTable::Parse(const char16_t* block) {
    EnvironmentTable table;
    while (block && *block != u'\0') {
        const std::u16string_view entry = block;
        const std::u16string_view name = entry.substr(0, entry.find(kSeparator));
        table.entries_.push_back(
            {ozra::wstring_t(name), ozra::wstring_t(entry.substr(std::min(name.size() + 1, entry.size())))});
        block += entry.size() + 1;
    }
    return table;
}

void EnvironmentTable::Set(std::u16string_view name, std::u16string_view value) {
    const auto found = std::ranges::find_if(
        entries_, [name](const Entry& entry) { return CompareEnvironmentNames(entry.name, name) == 0; });
    if (found == entries_.end()) {
        entries_.push_back({ozra::wstring_t(name), ozra::wstring_t(value)});
    } else if (value.empty()) {
        entries_.erase(found);
    } else {
        found->value = value;
    }
}

ozra::bytes_t EnvironmentTable::ToBlock() const {
    ozra::wstring_t block;
    for (const Entry& entry : entries_) {
        block += entry.name;
        block += kSeparator;
        block += entry.value;
        block += u'\0';
    }
    block += u'\0';
    const auto bytes = ozra::AsBytes(block.view());
    return {bytes.begin(), bytes.end()};
}

}  // namespace product
