#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Exceptions = test::HostTest;
using test::ThrownResult;
using testing::HasSubstr;

TEST_F(Exceptions, EachKindHasItsCode) {
    EXPECT_RESULT(ManageException(nullptr), eNoCurrentException);
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK_RESULT(eLocked); }), eLocked);
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK_WIN32(::CloseHandle(nullptr)); }), eInvalidHandle);
    EXPECT_RESULT(ThrownResult([] { OZRA_CHECK(false); }), eExceptionWithoutResult);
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
        EXPECT_THAT(
            error.what(),
            HasSubstr(
                "): Can't get interface. "
                "Properties:\nozra.iid=1861431963\nozra.serviceKey=0\nozra.result=-2147483572\nCall stack:\n 0# "));
        EXPECT_THAT(error.what(), testing::ContainsRegex(R"(# ozra_tests\.exe!\w+-\w+-\w+-\w+-\w+,\d+!\w+\n)"));
    }

    ozra::exception original("a.cpp", 1, "m");
    original.AddProperty("key", int64_t{-1});
    ozra::exception(original).AddProperty("key", "replaced");
    EXPECT_THAT(original.what(), testing::StartsWith("a.cpp(1): m. Properties:\nkey=replaced\nCall stack:\n"));
    EXPECT_STREQ(CheckFailedException(OZRA_HERE).what(), "Unknown exception");
}

TEST_F(Exceptions, ASystemExceptionUsesTheSystemsWords) {
    const std::string message(text::ToUtf8(SystemException(ERROR_ACCESS_DENIED, "Open()").GetMessage()).view());
    EXPECT_THAT(
        message,
        testing::MatchesRegex(
            R"(System error: 0x00000005\. Access .*denied\. Expression: 'Open\(\)': 0x80000045 \(Access denied\))"));
}

}  // namespace
