/*
 * Checks how exceptions turn into result codes and into text. ThrownResult runs a function that
 * throws and yields the code that its exception maps to, while ManageExceptionWithLocator also
 * writes a trace line through the locator's tracer. The other tests read the text itself: messages
 * with their location, properties and call stacks. Memory, interfaces and the capture of frames
 * are taken away or replaced in turn, to show what is left of the text without them.
 */
#include <cstdio>

#include "ozra/call_stack.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Exceptions = test::HostTest;
using test::ThrownResult;
using testing::HasSubstr;

TEST_F(Exceptions, EachKindHasItsCode) {
    EXPECT_RESULT(ManageException(nullptr), eNoCurrentException);
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK_RESULT(eLocked); }), eLocked);
    // Closing a null handle fails and sets the thread's last error, which the macro turns into the
    // matching code.
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK_WIN32(::CloseHandle(nullptr)); }), eInvalidHandle);
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK(false); }), eExceptionWithoutResult);
    // A thrown success code must not be passed on as it is, or the caller would take the failure
    // for a success.
    EXPECT_RESULT(ThrownResult([] { throw ResultCodeException(OZRA_HERE, sFalse); }), eExceptionWithSuccess);
    EXPECT_RESULT(ThrownResult([] { throw BadQueryInterfaceException(OZRA_HERE, 1); }), eExceptionWithoutResult);
    EXPECT_RESULT(ThrownResult([] { throw CreateInstanceException(1, eLocked, OZRA_HERE); }), eLocked);
    EXPECT_RESULT(ThrownResult([] { throw CreateInstanceException(1, sFalse, OZRA_HERE); }), eExceptionWithSuccess);
    EXPECT_RESULT(ThrownResult([] { throw std::bad_alloc(); }), eOutOfMemory);
    EXPECT_RESULT(ThrownResult(ThrowBadCast), eBadCast);
    EXPECT_RESULT(ThrownResult([] { throw std::length_error(""); }), eInvalidSize);
    EXPECT_RESULT(ThrownResult([] { throw std::out_of_range(""); }), eOutOfRange);
    EXPECT_RESULT(ThrownResult([] { throw std::invalid_argument(""); }), eInvalidArgument);
    EXPECT_RESULT(ThrownResult([] { throw std::runtime_error(""); }), eExceptionWithoutResult);
    EXPECT_RESULT(ThrownResult([] { throw 1; }), eUnknownException);
}

TEST_F(Exceptions, NestedOnesAreTracedAndTheOutermostDecides) {
    try {
        try {
            throw std::out_of_range("inner");
        } catch (...) {
            std::throw_with_nested(InvalidResultException("a.cpp", 7, eFileNotFound) << "Cannot open " << u"x" << -3);
        }
    } catch (...) {
        // The outer exception gives the code, eFileNotFound, and not the inner one, which alone
        // would give eOutOfRange. The prefix parts are joined as text, so "step ", 2 and ": "
        // print as "step 2: ".
        EXPECT_RESULT(ManageExceptionWithLocator(&locator(), "step ", 2, ": "), eFileNotFound);
    }
    EXPECT_EQ(tracer().Text(), "300 step 2: Cannot open x-3: 0x80010102 (File not found). At a.cpp(7) inner\n");
}

TEST_F(Exceptions, WhatListsPropertiesAndFrames) {
    locator().Withhold(ITracer::kIid);
    try {
        GetInterface<ITracer>(&locator());
        FAIL() << "nothing was thrown";
    } catch (const GetInterfaceException& error) {
        // The result prints as a signed decimal: -2147483572 is 0x8000004c.
        EXPECT_THAT(
            error.what(),
            HasSubstr(
                "): Can't get interface. "
                "Properties:\nozra.iid=1861431963\nozra.serviceKey=0\nozra.result=-2147483572\nCall stack:\n 0# "));
        EXPECT_THAT(error.what(), testing::ContainsRegex(R"(# ozra_tests\.exe!\w+-\w+-\w+-\w+-\w+,\d+!\w+\n)"));
    }

    ozra::exception original("a.cpp", 1, "m");
    original.AddProperty("key", int64_t{-1});
    // A copy shares its properties with the original, so a change made through this temporary
    // shows in original.what(). The new value replaces the old one under the same key even though
    // its type differs.
    ozra::exception(original).AddProperty("key", "replaced");
    EXPECT_THAT(original.what(), testing::StartsWith("a.cpp(1): m. Properties:\nkey=replaced\nCall stack:\n"));
    EXPECT_STREQ(CheckFailedException(OZRA_HERE).what(), "Unknown exception");
}

/// Its message comes from the host's memory, so that a test can take that memory away.
class HostMessageException : public Exception {
public:
    HostMessageException(abi_v1_allocator memory) noexcept : Exception("a.cpp", 7), memory_(std::move(memory)) {}
    wstring_t GetMessage() const override { return wstring_t(u"longer than the inline buffer", memory_); }

private:
    abi_v1_allocator memory_;
};

// Without memory for the message or for its location the text is empty, never a message without its location.
TEST_F(Exceptions, AMessageWithoutMemoryForItsLocationIsEmpty) {
    // Request 1 is for the message, which is too long for the inline buffer, and request 2 comes
    // when the location is added. 0 lets every request succeed.
    const struct {
        size_t failedRequest;
        std::u16string_view expected;
    } rows[] = {
        {1, u""},
        {2, u""},
        {0, u"longer than the inline buffer. At a.cpp(7) "},
    };
    for (const auto& [failedRequest, expected] : rows) {
        SCOPED_TRACE(failedRequest);
        allocator().FailRequest(failedRequest);
        EXPECT_EQ(HostMessageException(HostMemory()).FormatWithLocation(), expected);
        // Proves that the request chosen to fail was really made; otherwise an empty text could
        // have another cause.
        EXPECT_FALSE(allocator().FailurePending());
    }
}

/// Hands out a frame in this program and one in memory that belongs to no module.
USHORT NTAPI CaptureTwoFrames(ULONG /*framesToSkip*/, ULONG /*framesToCapture*/, void** frames, ULONG* /*hash*/) {
    frames[0] = reinterpret_cast<void*>(&CaptureTwoFrames);
    frames[1] = ::GetProcessHeap();
    return 2;
}

// A frame outside every module is its bare address, and without the system's capture there are no frames.
TEST_F(Exceptions, AFrameOutsideEveryModuleIsABareAddress) {
    CallStack stack(CaptureTwoFrames);
    stack.Capture(0);
    SmallString12<char> text;
    stack.WriteTo(text);
    char bare[32];
    // The cast keeps 32 bits, which is the whole address in a 32-bit process.
    std::snprintf(bare, sizeof(bare), " 1# %x\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(::GetProcessHeap())));
    EXPECT_THAT(text.c_str(), testing::ContainsRegex(R"(^ 0# ozra_tests\.exe!\w+-\w+-\w+-\w+-\w+,\d+!\w+\n)"));
    EXPECT_THAT(text.c_str(), testing::EndsWith(bare));

    CallStack none(nullptr);
    none.Capture(0);
    SmallString12<char> empty;
    none.WriteTo(empty);
    EXPECT_EQ(empty.view(), "");
}

TEST_F(Exceptions, ASystemExceptionUsesTheSystemsWords) {
    // Two codes appear: the system's error 5 and, after the expression, the result that it maps
    // to. The system supplies the wording between them, so the pattern matches only where that is
    // English.
    const std::string message(text::ToUtf8(SystemException(ERROR_ACCESS_DENIED, "Open()").GetMessage()).view());
    EXPECT_THAT(
        message,
        testing::MatchesRegex(
            R"(System error: 0x00000005\. Access .*denied\. Expression: 'Open\(\)': 0x80000045 \(Access denied\))"));
}

}  // namespace
