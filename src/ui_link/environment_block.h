#pragma once

#include <vector>

#include "ozra/types/string.h"
#include "ozra/types/vector.h"
#include "platform/process.h"

namespace product {

/// The environment of a token's user, with nothing inherited from this process.
class EnvironmentBlock {
public:
    /// Throws `SystemException`.
    explicit EnvironmentBlock(HANDLE userToken);

    const char16_t* get() const noexcept { return static_cast<const char16_t*>(block_.get()); }

private:
    ozra::ScopedEnvironmentBlock block_;
};

/// Three-way, with only the letters A to Z folded.
int CompareEnvironmentNames(std::u16string_view left, std::u16string_view right) noexcept;

/// The variables of an environment block, in its order.
class EnvironmentTable {
public:
    static EnvironmentTable Parse(const char16_t* block);

    /// An empty value removes a variable that is there, and adds one that is not.
    void Set(std::u16string_view name, std::u16string_view value);

    ozra::bytes_t ToBlock() const;

private:
    static constexpr char16_t kSeparator = u'=';

    struct Entry {
        ozra::wstring_t name;
        ozra::wstring_t value;
    };

    std::vector<Entry> entries_;
};

}  // namespace product
