#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/reference_host.h"
#include "ozra/storage.h"

namespace test {

/// Gives each test a fresh reference host with the module loaded, and fails it when anything is left behind.
/// A derived fixture's members are destroyed before that check.
class HostTest : public testing::Test, protected host::ReferenceHost {
protected:
    ~HostTest() override;

    /// For `EXPECT_TRUE(Traced(...))`.
    testing::AssertionResult Traced(ozra::TraceLevel level, std::string_view text);

    /// Makes strings and vectors take their memory from the host.
    ozra::abi_v1_allocator HostMemory() { return ozra::abi_v1_allocator(&allocator()); }
};

/// For `EXPECT_RESULT`.
testing::AssertionResult ResultIs(const char* expression, const char* /*expectedText*/, ozra::result_t actual,
                                  ozra::result_t expected);

/// The code that `action` throws, or `sOk`.
template <class Action>
ozra::result_t ThrownResult(Action action) try {
    action();
    return ozra::sOk;
} catch (...) {
    return ozra::ManageException(nullptr);
}

/// Makes the calling thread impersonate the process's own account, at `level`, for a scope.
class ScopedImpersonation {
public:
    explicit ScopedImpersonation(SECURITY_IMPERSONATION_LEVEL level = SecurityImpersonation) {
        OZRA_CHECK_WIN32(::ImpersonateSelf(level));
    }
    ScopedImpersonation(const ScopedImpersonation&) = delete;
    ScopedImpersonation& operator=(const ScopedImpersonation&) = delete;
    ~ScopedImpersonation() { ::RevertToSelf(); }
};

/// Whether the calling thread has a token, also one that may not be opened.
bool IsImpersonating();

}  // namespace test

namespace ozra::types {
void PrintTo(const string_t& text, std::ostream* stream);
void PrintTo(const wstring_t& text, std::ostream* stream);
}  // namespace ozra::types

namespace ozra {
/// By its name, and by its number when it has none.
void PrintTo(StorageAccess access, std::ostream* stream);
}  // namespace ozra

/// Compare result codes and show them with their texts.
#define EXPECT_RESULT(expression, expected) EXPECT_PRED_FORMAT2(::test::ResultIs, expression, expected)
#define ASSERT_RESULT(expression, expected) ASSERT_PRED_FORMAT2(::test::ResultIs, expression, expected)
#define EXPECT_OK(expression) EXPECT_RESULT(expression, ::ozra::sOk)
#define ASSERT_OK(expression) ASSERT_RESULT(expression, ::ozra::sOk)

/// Mocks an interface operation that returns a result. The further arguments are the types of its parameters.
#define MOCK_OPERATION(name, ...) MOCK_METHOD(::ozra::result_t, name, (__VA_ARGS__), (override, Calltype(OZRA_CALL)))
