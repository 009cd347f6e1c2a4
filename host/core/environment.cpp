#include "host/core/environment.h"

namespace host {

ozra::result_t Environment::ExpandEnvironmentVars(const ozra::wstring_t& text, ozra::wstring_t* expanded) try {
    const std::lock_guard lock(mutex_);
    std::u16string result;
    for (std::u16string_view rest = text; !rest.empty();) {
        const size_t close = rest.front() == u'%' ? rest.find(u'%', 1) : std::u16string_view::npos;
        const auto found =
            close != std::u16string_view::npos ? variables_.find(rest.substr(1, close - 1)) : variables_.end();
        result += found != variables_.end() ? found->second : rest.substr(0, 1);
        rest.remove_prefix(found != variables_.end() ? close + 1 : 1);
    }
    expanded->assign(result);
    return failure_;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

void Environment::Set(std::u16string_view name, std::u16string_view value) {
    const std::lock_guard lock(mutex_);
    variables_[std::u16string(name)] = value;
}

void Environment::Unset(std::u16string_view name) {
    const std::lock_guard lock(mutex_);
    variables_.erase(std::u16string(name));
}

}  // namespace host
