#include "ozra/trace/trace.h"

#include <algorithm>
#include <cstdio>

#include "ozra/exception.h"

namespace ozra {
namespace trace {
namespace {

constexpr std::string_view kNullText = "(null)";

}  // namespace

void TraceRecordStream::Commit() noexcept {
    buffer_ = nullptr;
    if (char* record = std::exchange(holder_->buffer, nullptr)) {
        holder_->tracer->CommitRecord(record, length_);
    }
}

char* TraceRecordStream::Reserve(size_t count) noexcept {
    if (!buffer_ || count > UINT32_MAX - length_) {
        return nullptr;
    }
    const uint32_t needed = length_ + count;
    if (needed > capacity_) {
        capacity_ = std::max(2 * capacity_, needed);
        const result_t result = holder_->tracer->AllocRecord(TraceLevel::kEnlargeRecord, holder_, capacity_);
        buffer_ = holder_->buffer;
        if (Failed(result) || !buffer_) {
            capacity_ = length_ = 0;
            return nullptr;
        }
    }
    return buffer_ + std::exchange(length_, needed);
}

void TraceRecordStream::Write(const char* bytes, size_t count) noexcept {
    if (char* room = Reserve(count)) {
        std::copy_n(bytes, count, room);
    }
}

void TraceRecordStream::Fill(size_t count) noexcept {
    if (char* room = Reserve(count)) {
        std::fill_n(room, count, fill_);
    }
}

template <class WriteBody>
TraceRecordStream& TraceRecordStream::WritePadded(std::string_view prefix, size_t bodyLength,
                                                  WriteBody writeBody) noexcept {
    const size_t length = prefix.size() + bodyLength;
    const size_t padding = width_ > length ? width_ - length : 0;
    Fill(Has(left) || Has(internal) ? 0 : padding);
    Write(prefix.data(), prefix.size());
    Fill(Has(internal) ? padding : 0);
    writeBody();
    Fill(Has(left) ? padding : 0);
    width_ = 0;
    return *this;
}

TraceRecordStream& TraceRecordStream::operator<<(const char* text) noexcept {
    return *this << (text ? text : kNullText);
}

TraceRecordStream& TraceRecordStream::operator<<(const char16_t* text) noexcept {
    return text ? *this << std::u16string_view(text) : *this << kNullText;
}

TraceRecordStream& TraceRecordStream::operator<<(std::string_view text) noexcept {
    return WritePadded({}, text.size(), [&] { Write(text.data(), text.size()); });
}

TraceRecordStream& TraceRecordStream::operator<<(std::u16string_view text) noexcept {
    return WritePadded({}, text.size(), [&] {
        if (char* room = Reserve(text::Utf8Length(text))) {
            text::WriteUtf8(text, room);
        }
    });
}

TraceRecordStream& TraceRecordStream::operator<<(const void* pointer) noexcept {
    return *this << FormatAddress{reinterpret_cast<uintptr_t>(pointer)};
}

TraceRecordStream& TraceRecordStream::operator<<(Manipulator manipulator) noexcept {
    flags_ = (flags_ & ~manipulator.field) | manipulator.flags;
    return *this;
}

TraceRecordStream& TraceRecordStream::operator<<(const std::exception& error) noexcept {
    const auto* described = dynamic_cast<const Exception*>(&error);
    return described ? *this << described->FormatWithLocation() : *this << error.what();
}

uint32_t TraceRecordStream::Radix() const noexcept {
    if (Has(oct)) {
        return 8;
    }
    return Has(hex) ? 16 : 10;
}

TraceRecordStream& TraceRecordStream::WriteInteger(const text::IntegerText& integer) noexcept {
    const std::string_view digits = integer.Digits();
    return WritePadded(integer.Prefix(), digits.size(), [&] { Write(digits.data(), digits.size()); });
}

TraceRecordStream& TraceRecordStream::FormatDouble(double value) noexcept {
    char text[128];
    const int length = std::snprintf(text, sizeof(text), Has(scientific) ? "%*.*e" : "%*.*f",
                                     static_cast<int>(std::exchange(width_, 0)), static_cast<int>(precision_), value);
    Write(text, std::clamp<int>(length, 0, sizeof(text) - 1));
    return *this;
}

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatResult item) noexcept {
    stream << FormatHex{item.result};
    const std::string_view text = item.lookUpText ? item.lookUpText(item.result) : std::string_view();
    return text.empty() ? stream : stream << " (" << text << ")";
}

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatHex item) noexcept {
    return stream << "0x" << text::Hex(item.value);
}

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatAddress item) noexcept {
    return stream << "0x" << text::Hex64(item.value);
}

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatValueWithHex item) noexcept {
    return stream << text::Formatted<int32_t>{item.value, {}} << " ("
                  << FormatAddress{static_cast<uint32_t>(item.value)} << ")";
}

TraceRecordStream& operator<<(TraceRecordStream& stream, FormatSystemResult item) noexcept {
    return stream << "system result code: " << item.code;
}

TraceRecordStream& operator<<(TraceRecordStream& stream, const FormatCheckExpression& item) noexcept {
    return stream << item.file << ":" << text::Decimal(item.line, 0) << "(" << item.expression << "),("
                  << item.condition << ") failed: ";
}

namespace detail {

result_t TraceIfFailed(ITracer* tracer, const char* file, uint32_t line, const char* expression, result_t result,
                       const char* condition) {
    return TraceIfFailedBecause(tracer, file, line, expression, condition, result, FormatResult{result});
}

bool TraceIfFalse(ITracer* tracer, const char* file, uint32_t line, const char* expression, bool value) {
    if (!value) {
        OZRA_TRACE(tracer, kError) << FormatCheckExpression{file, line, expression, "bool"} << "result = false";
    }
    return value;
}

}  // namespace detail
}  // namespace trace

TraceScope::TraceScope(ITracer* tracer, std::u16string_view name, TraceLevel level) : level_(level) {
    if (trace::IsLevelEnabled(tracer, level)) {
        Begin(tracer, name);
    }
}

TraceScope::~TraceScope() {
    if (name_) {
        OZRA_TRACE_AT(tracer_, level_) << *name_ << " end";
    }
}

void TraceScope::Begin(intrusive_ptr<ITracer> tracer, std::u16string_view name) {
    tracer_ = std::move(tracer);
    name_ = wstring_t(name);
    OZRA_TRACE_AT(tracer_, level_) << *name_ << " begin";
}

}  // namespace ozra
