#include "ozra/exception.h"

#include <atomic>
#include <memory>
#include <typeinfo>

#include "ozra/call_stack.h"
#include "ozra/system/system_error.h"
#include "ozra/types/value_holder.h"

namespace ozra {
namespace {

constexpr std::string_view kResultKey = "ozra.result";
constexpr std::string_view kOsResultKey = "os.result";
constexpr std::string_view kIidKey = "ozra.iid";

struct Property {
    SmallString32 key;
    types::ValueHolder value;
};

template <class T>
bool WriteIfHeld(text::TextWriter<SmallString12<char>>& writer, const types::ValueHolder& holder) {
    const T* value = holder.get_if<T>();
    if (value) {
        writer << *value;
    }
    return value != nullptr;
}

template <class... Printable>
void WriteValue(text::TextWriter<SmallString12<char>>& writer, const types::ValueHolder& holder) {
    if (!(WriteIfHeld<Printable>(writer, holder) || ...)) {
        writer << "<typeid=" << holder.TypeId() << ">";
    }
}

}  // namespace

wstring_t DescribeSystemCode(uint32_t code) {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    ScopedLocalMemory<wchar_t> buffer;
    const DWORD length = ::FormatMessageW(kFlags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                          reinterpret_cast<wchar_t*>(buffer.Ref()), 0, nullptr);
    const std::u16string_view message(AsUtf16(buffer.get()), length);
    wstring_t result;
    if (!result.try_assign(message.data(), message.find_last_not_of(u"\r\n.") + 1)) {
        return u"<Exception display text conversion error>";
    }
    return result;
}

struct exception::Data {
    types::ValueHolder* Find(std::string_view key) noexcept {
        for (Property& property : properties) {
            if (property.key.view() == key) {
                return &property.value;
            }
        }
        return nullptr;
    }

    template <class T>
    const T* FindValue(std::string_view key) noexcept {
        const types::ValueHolder* holder = Find(key);
        return holder ? holder->get_if<T>() : nullptr;
    }

    SmallString12<char> message;
    SmallString12<char> what;
    CallStack stack;
    vector_t<Property> properties;
    std::atomic<uint32_t> references{1};
};

exception::exception(const char* file, uint32_t line, std::string_view message, uint32_t framesToSkip)
    : file_(file), line_(line) {
    auto data = std::make_unique<Data>();
    data->message.assign(message);
    data->stack.Capture(framesToSkip);
    data_ = data.release();
}

exception::exception(const exception& other) noexcept
    : std::exception(other), file_(other.file_), line_(other.line_), data_(other.data_) {
    if (data_) {
        ++data_->references;
    }
}

exception::~exception() {
    if (data_ && --data_->references == 0) {
        delete data_;
    }
}

const char* exception::what() const noexcept {
    if (!data_) {
        return "Unknown exception";
    }
    if (data_->what.empty()) {
        text::TextWriter writer(data_->what);
        writer << file_ << "(" << line_ << "): " << data_->message.view() << ".";
        writer << (data_->properties.empty() ? " " : " Properties:\n");
        for (const Property& property : data_->properties) {
            writer << property.key.view() << "=";
            WriteValue<int32_t, uint32_t, int64_t, uint64_t, string_t>(writer, property.value);
            writer << "\n";
        }
        writer << "Call stack:\n";
        data_->stack.WriteTo(data_->what);
    }
    return data_->what.c_str();
}

void exception::AddProperty(std::string_view key, int32_t value) noexcept {
    AddProperty(key, types::ValueHolder::Of(value));
}

void exception::AddProperty(std::string_view key, uint32_t value) noexcept {
    AddProperty(key, types::ValueHolder::Of(value));
}

void exception::AddProperty(std::string_view key, int64_t value) noexcept {
    AddProperty(key, types::ValueHolder::Of(value));
}

void exception::AddProperty(std::string_view key, uint64_t value) noexcept {
    AddProperty(key, types::ValueHolder::Of(value));
}

void exception::AddProperty(std::string_view key, std::string_view value) noexcept {
    AddProperty(key, types::ValueHolder::Of(string_t(value)));
}

void exception::AddProperty(std::string_view key, types::ValueHolder value) noexcept {
    if (!data_) {
        data_ = std::make_unique<Data>().release();
    }
    if (types::ValueHolder* present = data_->Find(key)) {
        *present = std::move(value);
    } else {
        data_->properties.push_back({SmallString32(key), std::move(value)});
    }
}

result_t exception::GetResultCode() const noexcept {
    if (!data_) {
        return eExceptionWithoutResult;
    }
    if (const auto* result = data_->FindValue<int32_t>(kResultKey)) {
        return static_cast<result_t>(*result);
    }
    const auto* error = data_->FindValue<uint32_t>(kOsResultKey);
    return error ? ResultFromWin32Error(*error) : eExceptionWithoutResult;
}

void exception::SetResultCode(result_t result) noexcept {
    AddProperty(kResultKey, static_cast<int32_t>(result));
}

void exception::SetOsError(OsError error) noexcept {
    AddProperty(kOsResultKey, error.code);
}

Exception::Exception(const char* file, uint32_t line, std::string_view message) : exception(file, line, message) {}

wstring_t Exception::GetMessage() const {
    return display_;
}

wstring_t Exception::FormatWithLocation() const noexcept try {
    wstring_t result = GetMessage();
    text::TextWriter(result) << ". At " << File() << "(" << Line() << ") ";
    return result;
} catch (const std::bad_alloc&) {
    return {};
}

void Exception::Append(const char* text) {
    for (; text && *text; ++text) {
        display_.push_back(static_cast<uint8_t>(*text));
    }
}

void Exception::Append(std::string_view text) {
    display_.append(text::MultibyteToUtf16(text));
}

ResultCodeException::ResultCodeException(const char* file, uint32_t line, std::string_view message, result_t result)
    : ExceptionBase(file, line, message) {
    SetResultCode(result);
}

ResultCodeException::ResultCodeException(const char* file, uint32_t line, OsError error)
    : ExceptionBase(file, line, kExpressionFailed) {
    SetOsError(error);
}

ResultCodeException::ResultCodeException(const char* file, uint32_t line, result_t result) noexcept
    : ExceptionBase(file, line) {
    SetResultCode(result);
}

wstring_t ResultCodeException::GetMessage() const {
    wstring_t message = Exception::GetMessage();
    const result_t result = GetResultCode();
    text::TextWriter(message) << (message.empty() ? "0x" : ": 0x") << text::Hex(result) << " (" << GetResultText(result)
                              << ")";
    return message;
}

SystemException::SystemException(uint32_t systemCode, std::string_view expression)
    : ExceptionBase("", 0, ResultFromSystemError(systemCode)), systemCode_(systemCode) {
    *this << "System error: 0x" << text::Hex(systemCode) << ". " << DescribeSystemCode(systemCode) << ". Expression: '"
          << expression << "'";
}

GetInterfaceException::GetInterfaceException(const char* file, uint32_t line, iid_t iid, uint32_t pid, result_t result)
    : exception(file, line, "Can't get interface") {
    AddProperty(kIidKey, iid);
    AddProperty("ozra.serviceKey", pid);
    SetResultCode(result);
}

BadQueryInterfaceException::BadQueryInterfaceException(const char* file, uint32_t line, iid_t iid)
    : exception(file, line, "Can't query interface") {
    AddProperty(kIidKey, iid);
}

CreateInstanceException::CreateInstanceException(clsid_t clsid, result_t result, const char* file, uint32_t line)
    : exception(file, line, "Can't create object") {
    AddProperty("ozra.clsid", clsid);
    SetResultCode(result);
}

void ThrowBadCast() {
    throw std::bad_cast();
}

namespace detail {

void ThrowCheckFailed(const char* file, uint32_t line) {
    throw CheckFailedException(file, line);
}

void ThrowResultFailed(const char* file, uint32_t line, result_t result) {
    throw CheckResultFailedException(file, line, kExpressionFailed, result);
}

// The error is read first: allocating the exception may change it.
void ThrowLastError(const char* file, uint32_t line) {
    const OsError error{LastErrorOfFailure()};
    throw CheckResultFailedException(file, line, error);
}

void ThrowSystemError(const char* expression) {
    const uint32_t error = LastErrorOfFailure();
    throw SystemException(error, expression);
}

}  // namespace detail
}  // namespace ozra
