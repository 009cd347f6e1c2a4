#pragma once

// Trace statements.
//
//     OZRA_TRACE(Tracer(), kError) << "bl\tcan't open " << path << ": " << ozra::trace::FormatResult{result};
//
// Nothing after the macro is evaluated unless the tracer accepts the level. Writing never throws.

#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "ozra/text/format.h"
#include "ozra/trace/tracer.h"

namespace ozra {
namespace trace {

inline constexpr uint32_t kInitialRecordSize = 512;

/// For skipping work that only feeds the trace. False for a null tracer.
inline bool IsLevelEnabled(ITracer* tracer, TraceLevel level) {
    return tracer && tracer->AllocRecord(level, nullptr, 0) == eTraceLevelOk;
}

/// The holder when the tracer handed out a buffer, else null. An open record must be committed.
inline TraceRecordHolder* OpenRecord(TraceRecordHolder& holder, ITracer* tracer, TraceLevel level) {
    holder.buffer = nullptr;
    if (!tracer || tracer->AllocRecord(level, &holder, kInitialRecordSize) != sOk || !holder.buffer) [[likely]] {
        return nullptr;
    }
    holder.tracer = tracer;
    return &holder;
}

/// Sets the flags of `field` to `flags`.
struct Manipulator {
    uint32_t field;
    uint32_t flags;
};

inline constexpr uint32_t kBaseField = 0xe00;
inline constexpr uint32_t kAdjustField = 0x1c0;
inline constexpr uint32_t kFloatField = 0x3000;

inline constexpr Manipulator dec{kBaseField, 0x200};
inline constexpr Manipulator oct{kBaseField, 0x400};
inline constexpr Manipulator hex{kBaseField, 0x800};
inline constexpr Manipulator left{kAdjustField, 0x40};
inline constexpr Manipulator right{kAdjustField, 0x80};
inline constexpr Manipulator internal{kAdjustField, 0x100};
inline constexpr Manipulator scientific{kFloatField, 0x1000};
inline constexpr Manipulator fixed{kFloatField, 0x2000};
inline constexpr Manipulator showbase{8, 8};

/// Builds a record's text in the tracer's own buffer, and commits it at the latest when it is destroyed.
/// Wide text is written as UTF-8. To write a type of your own, give it a free `operator<<` for this stream.
class TraceRecordStream {
public:
    using value_type = char;

    explicit TraceRecordStream(TraceRecordHolder& holder) noexcept : holder_(&holder), buffer_(holder.buffer) {}
    TraceRecordStream(const TraceRecordStream&) = delete;
    TraceRecordStream& operator=(const TraceRecordStream&) = delete;
    ~TraceRecordStream() { Commit(); }

    /// Lets a temporary stream be passed to a free `operator<<`.
    TraceRecordStream& Self() noexcept { return *this; }

    void Commit() noexcept;
    /// Room for `count` more bytes, or null. A failed growth drops the text written so far.
    char* Reserve(size_t count) noexcept;
    void Write(const char* bytes, size_t count) noexcept;
    void Fill(size_t count) noexcept;
    /// Makes the stream a target of `text::TextWriter`.
    void append(const char* bytes, size_t count) noexcept { Write(bytes, count); }

    uint32_t Flags() const noexcept { return flags_; }
    void SetFlags(uint32_t flags) noexcept { flags_ = flags; }
    /// The width holds for the next item only.
    void SetWidth(uint32_t width) noexcept { width_ = width; }
    void SetPrecision(uint32_t precision) noexcept { precision_ = precision; }
    void SetFill(char fill) noexcept { fill_ = fill; }

    TraceRecordStream& operator<<(const char* text) noexcept;
    TraceRecordStream& operator<<(const char16_t* text) noexcept;
    TraceRecordStream& operator<<(const wchar_t* text) noexcept { return *this << AsUtf16(text); }
    TraceRecordStream& operator<<(std::string_view text) noexcept;
    TraceRecordStream& operator<<(std::u16string_view text) noexcept;
    /// "0x" and hexadecimal digits.
    TraceRecordStream& operator<<(const void* pointer) noexcept;
    TraceRecordStream& operator<<(Manipulator manipulator) noexcept;
    /// An `ozra::Exception` is written with its location, any other as its `what()`.
    TraceRecordStream& operator<<(const std::exception& error) noexcept;

    // Templates, so that nothing gets here by an unintended conversion.
    template <std::same_as<char> T>
    TraceRecordStream& operator<<(T character) noexcept {
        return *this << std::string_view(&character, 1);
    }
    template <std::same_as<bool> T>
    TraceRecordStream& operator<<(T flag) noexcept {
        return *this << static_cast<uint8_t>(flag);
    }
    template <std::floating_point T>
    TraceRecordStream& operator<<(T value) noexcept {
        return FormatDouble(value);
    }
    template <text::Number T>
    TraceRecordStream& operator<<(T value) noexcept {
        return WriteInteger({value, Radix(), Has(showbase)});
    }
    template <class T>
    requires std::is_enum_v<T> TraceRecordStream& operator<<(T value) noexcept {
        return *this << static_cast<std::underlying_type_t<T>>(value);
    }
    template <class T>
    TraceRecordStream& operator<<(const std::optional<T>& value) noexcept {
        return value ? *this << *value : *this << "{nullopt}";
    }
    template <class T>
    TraceRecordStream& operator<<(const text::Formatted<T>& item) noexcept {
        text::TextWriter(*this).Write(item);
        width_ = 0;
        return *this;
    }

private:
    bool Has(Manipulator manipulator) const noexcept { return (flags_ & manipulator.field) == manipulator.flags; }
    uint32_t Radix() const noexcept;
    TraceRecordStream& WriteInteger(const text::IntegerText& integer) noexcept;
    TraceRecordStream& FormatDouble(double value) noexcept;
    template <class WriteBody>
    TraceRecordStream& WritePadded(std::string_view prefix, size_t bodyLength, WriteBody writeBody) noexcept;

    TraceRecordHolder* holder_;
    char* buffer_;
    uint32_t capacity_ = kInitialRecordSize;
    uint32_t length_ = 0;
    uint32_t flags_ = dec.flags | 1;
    uint32_t precision_ = 6;
    uint32_t width_ = 0;
    char fill_ = ' ';
};

/// "0x8000004c (Not found)"
struct FormatResult {
    result_t result;
    std::string_view (*lookUpText)(result_t) = GetResultText;
};
/// "0x0000004c": always eight digits.
struct FormatHex {
    uint32_t value;
};
/// "0x4c": no leading zeros.
struct FormatAddress {
    uint64_t value;
};
/// "76 (0x4c)"
struct FormatValueWithHex {
    int32_t value;
};
/// "system result code: 5"
struct FormatSystemResult {
    uint32_t code;
};
/// "file:line(expression),(condition) failed: "
struct FormatCheckExpression {
    const char* file;
    uint32_t line;
    const char* expression;
    const char* condition;
};

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatResult item) noexcept;
TraceRecordStream& operator<<(TraceRecordStream& stream, FormatHex item) noexcept;
TraceRecordStream& operator<<(TraceRecordStream& stream, FormatAddress item) noexcept;
TraceRecordStream& operator<<(TraceRecordStream& stream, FormatValueWithHex item) noexcept;
TraceRecordStream& operator<<(TraceRecordStream& stream, FormatSystemResult item) noexcept;
TraceRecordStream& operator<<(TraceRecordStream& stream, const FormatCheckExpression& item) noexcept;

/// The condition that a failed-check line names for a result, unless the step names another.
inline constexpr const char* kSucceededCondition = "OZRA_SUCCEEDED(_result)";

namespace detail {

/// Yields `result`, after writing at `kError`, when it is a failure, the failed-check line of `expression` with
/// `condition` and "result = " with the result's code and text.
result_t TraceIfFailed(ITracer* tracer, const char* file, uint32_t line, const char* expression, result_t result,
                       const char* condition = kSucceededCondition);
/// As above, with what the trace shows after "result = " given: the cause of `result` (say the system's error that
/// it was mapped from) and then the message.
template <class Cause, class... Message>
result_t TraceIfFailedBecause(ITracer* tracer, const char* file, uint32_t line, const char* expression,
                              const char* condition, result_t result, const Cause& cause, const Message&... message);
bool TraceIfFalse(ITracer* tracer, const char* file, uint32_t line, const char* expression, bool value);

}  // namespace detail
}  // namespace trace

/// Writes "<name> begin" and, when it is destroyed, "<name> end".
class TraceScope {
public:
    /// Silent until `Begin`.
    explicit TraceScope(TraceLevel level = TraceLevel::kFlow) noexcept : level_(level) {}
    /// Does not even copy the name when the level is disabled.
    TraceScope(ITracer* tracer, std::u16string_view name, TraceLevel level = TraceLevel::kFlow);
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
    ~TraceScope();

    void Begin(intrusive_ptr<ITracer> tracer, std::u16string_view name);

private:
    std::optional<wstring_t> name_;
    intrusive_ptr<ITracer> tracer_;
    TraceLevel level_;
};

}  // namespace ozra

/// `tracer` is a raw or an intrusive pointer and may be null; `level` is an expression of type `TraceLevel`.
/// The switch keeps a following `else` from attaching to the macro's own `if`.
#define OZRA_TRACE_AT(tracer, level)                                                    \
    switch (::ozra::TraceRecordHolder ozraRecord; 0)                                    \
    default:                                                                            \
        if (!::ozra::trace::OpenRecord(ozraRecord, ::std::to_address(tracer), level)) { \
        } else                                                                          \
            ::ozra::trace::TraceRecordStream(ozraRecord).Self()

/// `level` is the name of a `TraceLevel`.
#define OZRA_TRACE(tracer, level) OZRA_TRACE_AT(tracer, ::ozra::TraceLevel::level)

/// Yields the result of `expression`, after writing a failed-check line at `kError` when it is a failure.
#define OZRA_TRACE_IF_FAILED(tracer, expression) \
    ::ozra::trace::detail::TraceIfFailed(::std::to_address(tracer), __FILE__, __LINE__, #expression, (expression))

/// Yields whether `condition` holds, after writing a failed-check line at `kError` when it does not.
#define OZRA_TRACE_IF_FALSE(tracer, condition)                                                     \
    ::ozra::trace::detail::TraceIfFalse(::std::to_address(tracer), __FILE__, __LINE__, #condition, \
                                        static_cast<bool>(condition))

namespace ozra::trace::detail {

template <class Cause, class... Message>
result_t TraceIfFailedBecause(ITracer* tracer, const char* file, uint32_t line, const char* expression,
                              const char* condition, result_t result, const Cause& cause, const Message&... message) {
    if (TraceRecordHolder record; Failed(result) && OpenRecord(record, tracer, TraceLevel::kError)) {
        TraceRecordStream stream(record);
        ((stream << FormatCheckExpression{file, line, expression, condition} << "result = " << cause)
         << ... << message);
    }
    return result;
}

}  // namespace ozra::trace::detail
