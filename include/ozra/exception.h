#pragma once

// Inside the module, failures travel as exceptions; manage_exception.h turns them into codes at the boundary.
//
//     OZRA_CHECK_RESULT(storage->Flush());
//     throw ozra::RuntimeError(OZRA_HERE) << "no template for " << name;

#include <exception>
#include <stdexcept>

#include "ozra/text/format.h"
#include "ozra/types/small_string.h"

/// The file and line arguments of an exception.
#define OZRA_HERE __FILE__, __LINE__

namespace ozra {
namespace types {
class ValueHolder;
}

inline constexpr const char* kExpressionFailed = "Expression failed";

/// An operating-system error code, where a plain number would be taken for a result code.
struct OsError {
    uint32_t code;
};

/// Carries a source position, a message, named properties and the call stack. Copies share their data.
class exception : public std::exception {
public:
    /// The frames of the capture, the constructors and the check helper.
    static constexpr uint32_t kOwnFrames = 5;

    exception(const char* file, uint32_t line, std::string_view message, uint32_t framesToSkip = kOwnFrames);
    exception(const exception& other) noexcept;
    exception& operator=(const exception&) = delete;
    ~exception() override;

    /// Position, message, properties and call stack.
    const char* what() const noexcept override;

    /// Replaces the value of a key that is already there. A key has at most 31 characters.
    void AddProperty(std::string_view key, int32_t value) noexcept;
    void AddProperty(std::string_view key, uint32_t value) noexcept;
    void AddProperty(std::string_view key, int64_t value) noexcept;
    void AddProperty(std::string_view key, uint64_t value) noexcept;
    void AddProperty(std::string_view key, std::string_view value) noexcept;
    void AddProperty(std::string_view key, types::ValueHolder value) noexcept;

    /// "ozra.result", else the mapped "os.result", else `eExceptionWithoutResult`.
    result_t GetResultCode() const noexcept;
    const char* File() const noexcept { return file_; }
    uint32_t Line() const noexcept { return line_; }

protected:
    /// No message and no call stack.
    exception(const char* file, uint32_t line) noexcept : file_(file), line_(line) {}

    void SetResultCode(result_t result) noexcept;
    void SetOsError(OsError error) noexcept;

private:
    struct Data;

    const char* file_;
    uint32_t line_;
    Data* data_ = nullptr;
};

/// Adds a message for display, which `operator<<` extends.
class Exception : public exception {
public:
    Exception(const char* file, uint32_t line) noexcept : exception(file, line) {}
    Exception(const char* file, uint32_t line, std::u16string_view displayMessage)
        : exception(file, line), display_(displayMessage) {}

    virtual wstring_t GetMessage() const;
    /// "<message>. At <file>(<line>) "; empty when there is no memory for it.
    wstring_t FormatWithLocation() const noexcept;

    /// Each byte of a C string becomes one unit; a narrow range is multibyte text of the C locale.
    void Append(const char* text);
    void Append(std::string_view text);
    void Append(std::u16string_view text) { display_.append(text); }
    template <class T>
    requires text::Number<T> || requires(T item) { item.spec; }
    void Append(const T& item) {
        SmallString12<char16_t> piece;
        text::TextWriter(piece).Write(item);
        Append(piece.view());
    }

protected:
    /// Captures the call stack.
    Exception(const char* file, uint32_t line, std::string_view message);

private:
    wstring_t display_;
};

/// Keeps the exception's own type, so that `throw E(...) << value` throws an `E`.
template <class E, class T>
requires std::derived_from<std::remove_cvref_t<E>, Exception> E && operator<<(E&& error, const T& item) {
    error.Append(item);
    return std::forward<E>(error);
}

/// Joins a class to its base and hands it the base's constructors.
template <class Derived, class Base>
class ExceptionBase : public Base {
public:
    using Base::Base;
};

class CheckFailedException : public ExceptionBase<CheckFailedException, Exception> {
public:
    using ExceptionBase::ExceptionBase;
};

class RuntimeError : public ExceptionBase<RuntimeError, Exception> {
public:
    using ExceptionBase::ExceptionBase;
};

class ResultCodeException : public ExceptionBase<ResultCodeException, Exception> {
public:
    ResultCodeException(const char* file, uint32_t line, std::string_view message, result_t result);
    /// For a failed system call: the code is the mapped error.
    ResultCodeException(const char* file, uint32_t line, OsError error);
    /// Without a call stack.
    ResultCodeException(const char* file, uint32_t line, result_t result) noexcept;

    /// "<display message>: 0x8000004c (Not found)"
    wstring_t GetMessage() const override;
};

class CheckResultFailedException : public ExceptionBase<CheckResultFailedException, ResultCodeException> {
public:
    using ExceptionBase::ExceptionBase;
};

class InvalidResultException : public ExceptionBase<InvalidResultException, ResultCodeException> {
public:
    using ExceptionBase::ExceptionBase;
};

class InvalidArgumentException : public ExceptionBase<InvalidArgumentException, ResultCodeException> {
public:
    InvalidArgumentException(std::string_view message, const char* file, uint32_t line)
        : ExceptionBase(file, line, message, eInvalidArgument) {}
};

/// Describes a system code in the system's own words. It has no source position.
class SystemException : public ExceptionBase<SystemException, ResultCodeException> {
public:
    SystemException(uint32_t systemCode, std::string_view expression);

    uint32_t SystemCode() const noexcept { return systemCode_; }

protected:
    SystemException(const char* file, uint32_t line, std::string_view message, result_t result, uint32_t systemCode = 0)
        : ExceptionBase(file, line, message, result), systemCode_(systemCode) {}

private:
    uint32_t systemCode_;
};

class GetInterfaceException : public exception {
public:
    GetInterfaceException(const char* file, uint32_t line, iid_t iid, uint32_t pid, result_t result);
};

class BadQueryInterfaceException : public exception {
public:
    BadQueryInterfaceException(const char* file, uint32_t line, iid_t iid);
};

class CreateInstanceException : public exception {
public:
    CreateInstanceException(clsid_t clsid, result_t result, const char* file, uint32_t line);
};

namespace datetime {

class TimeSystemError : public SystemException {
public:
    TimeSystemError(const char* file, uint32_t line, std::string_view message, result_t result, uint32_t systemCode = 0)
        : SystemException(file, line, message, result, systemCode) {}
};

}  // namespace datetime

namespace text {

class bad_base64_character_exception : public exception {
public:
    bad_base64_character_exception(const char* file, uint32_t line)
        : exception(file, line, "Invalid base64 character encountered") {}
};

}  // namespace text

namespace network {

class UrlSyntaxError : public std::logic_error {
public:
    using logic_error::logic_error;
};

}  // namespace network

[[noreturn]] void ThrowBadCast();

namespace detail {

[[noreturn]] void ThrowCheckFailed(const char* file, uint32_t line);
[[noreturn]] void ThrowResultFailed(const char* file, uint32_t line, result_t result);
[[noreturn]] void ThrowLastError(const char* file, uint32_t line);
[[noreturn]] void ThrowSystemError(const char* expression);

inline result_t CheckResult(const char* file, uint32_t line, result_t result) {
    if (Failed(result)) [[unlikely]] {
        ThrowResultFailed(file, line, result);
    }
    return result;
}

}  // namespace detail
}  // namespace ozra

namespace windows_helpers {

class WindowsErrorException : public ozra::ExceptionBase<WindowsErrorException, ozra::ResultCodeException> {
public:
    using ExceptionBase::ExceptionBase;
};

}  // namespace windows_helpers

/// Throws `CheckFailedException`, which has no result code, unless `condition` holds.
#define OZRA_CHECK(condition) ((condition) ? void() : ::ozra::detail::ThrowCheckFailed(OZRA_HERE))
/// Throws `CheckResultFailedException` for a failure; otherwise yields the result.
#define OZRA_CHECK_RESULT(expression) ::ozra::detail::CheckResult(OZRA_HERE, (expression))
/// Throws `CheckResultFailedException` with the thread's last error unless `condition` holds.
#define OZRA_CHECK_WIN32(condition) ((condition) ? void() : ::ozra::detail::ThrowLastError(OZRA_HERE))
/// Throws `SystemException` with the thread's last error and the text of `condition` unless it holds.
#define OZRA_CHECK_SYSTEM(condition) ((condition) ? void() : ::ozra::detail::ThrowSystemError(#condition))
