#include "tests/support/host_test.h"

namespace test {
namespace {

std::string Describe(ozra::result_t result) {
    std::string text;
    ozra::text::TextWriter(text) << "0x" << ozra::text::Hex(result) << " (" << ozra::GetResultText(result) << ")";
    return text;
}

}  // namespace

HostTest::~HostTest() {
    EXPECT_THAT(Shutdown(), testing::IsEmpty());
    if (HasFailure()) {
        constexpr size_t kTail = 4000;
        const std::string trace = tracer().Text();
        std::cout << "The trace ends with:\n" << trace.substr(trace.size() - std::min(trace.size(), kTail));
    }
}

testing::AssertionResult HostTest::Traced(ozra::TraceLevel level, std::string_view text) {
    return testing::AssertionResult(tracer().Contains(level, text))
           << "looked for \"" << text << "\" at level " << static_cast<uint32_t>(level);
}

testing::AssertionResult ResultIs(const char* expression, const char* /*expectedText*/, ozra::result_t actual,
                                  ozra::result_t expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << expression << " gave " << Describe(actual) << ", not " << Describe(expected);
}

bool IsImpersonating() {
    ozra::ScopedHandle token;
    return ::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.Ref()) ||
           ::GetLastError() != ERROR_NO_TOKEN;
}

}  // namespace test

void ozra::types::PrintTo(const string_t& text, std::ostream* stream) {
    *stream << testing::PrintToString(std::string(text.view()));
}

void ozra::types::PrintTo(const wstring_t& text, std::ostream* stream) {
    PrintTo(text::ToUtf8(text), stream);
}

void ozra::PrintTo(StorageAccess access, std::ostream* stream) {
    switch (access) {
        case StorageAccess::kRead:
            *stream << "kRead";
            return;
        case StorageAccess::kWrite:
            *stream << "kWrite";
            return;
        case StorageAccess::kReadWrite:
            *stream << "kReadWrite";
            return;
        case StorageAccess::kReadAgentKey:
            *stream << "kReadAgentKey";
            return;
    }
    *stream << "StorageAccess{" << static_cast<uint32_t>(access) << "}";
}
