/*
 * Gives out localized texts and resources, set in memory or read from files under one folder.
 * OpenLocalizer binds a Localizer to a section and a parameter provider; the Localizer then asks
 * its owner for the stored text or bytes and fills in the placeholders itself. Texts load from
 * texts.ini once, at the first lookup, while resource files are read at each request that memory
 * can't answer. One mutex guards the maps, the language and the failures armed for the next call.
 */
#include "host/localization/localization.h"

#include <utility>

#include "ozra/text/convert.h"
#include "platform/file_io.h"
#include "platform/memory_io.h"

namespace host {
namespace {

class ResourceStream : public MemoryIo {
public:
    // The stream is attached to its own member, so the bytes live exactly as long as the stream
    // that reads them.
    explicit ResourceStream(ozra::string_t bytes) : bytes_(std::move(bytes)) { Attach(&bytes_); }

private:
    ozra::string_t bytes_;
};

std::u16string JoinPath(std::u16string folder, std::u16string_view name) {
    // The append calls return an lvalue reference, so without the move the result would be copied.
    return std::move(folder.append(u"\\").append(name));
}

std::optional<ozra::string_t> ReadWholeFile(const std::u16string& path) {
    ozra::intrusive_ptr<ozra::IIO> file;
    // Whatever the reason an open fails, the file counts as absent.
    if (ozra::Failed(ozra::CreateIOFromFile(path.c_str(), ozra::open_flags::kRead | ozra::open_flags::kShareRead,
                                            ozra::OpenExisting, 0, file.Ref()))) {
        return std::nullopt;
    }
    ozra::string_t bytes;
    const auto memory = ozra::MakeObject<MemoryIo>();
    memory->Attach(&bytes);
    OZRA_CHECK_RESULT(ozra::CopyStream(*file, *memory));
    return bytes;
}

}  // namespace

// Holds a reference to its owner, whose mutex the destructor still needs. The owner keeps only a
// bare pointer back, in lastLocalizer_, so the two don't keep each other alive.
class Localization::Localizer : public ozra::Implements<product::ILocalizer> {
public:
    Localizer(Localization* owner, std::u16string_view section, product::ILocalizerParameterProvider* parameters)
        : owner_(owner), section_(section), parameters_(parameters) {}
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;
    ~Localizer() {
        const std::lock_guard lock(owner_->mutex_);
        // Clears the pointer only if no later localizer has replaced it. With A opened before B,
        // releasing A leaves B in place, and releasing B leaves none.
        if (owner_->lastLocalizer_ == this) {
            owner_->lastLocalizer_ = nullptr;
        }
    }

    ozra::result_t OZRA_CALL GetText(const ozra::wstring_t& key, ozra::wstring_t* text) override try {
        // This is a copy, taken under the owner's lock, which is free again before the parameter
        // provider is called.
        const std::optional<std::u16string> stored = owner_->FindText(section_, key);
        if (!stored) {
            return ozra::eNotFound;
        }
        ozra::wstring_t filled;
        std::u16string_view rest = *stored;
        // For "Hi {name}!" open is 3 and close is 8, so the parameter is the 4 characters from 4,
        // and "!" is left for the next round. An opening brace with no closing one ends the loop
        // and stays in the text. Values go straight to filled, so braces inside them aren't
        // expanded.
        for (size_t open = 0, close = 0; (close = rest.find(u'}', open = rest.find(u'{'))) != rest.npos;) {
            ozra::wstring_t value;
            OZRA_RETURN_IF_FAILED(
                parameters_->GetParameter(ozra::wstring_t(rest.substr(open + 1, close - open - 1)), &value));
            filled.append(rest.substr(0, open)).append(value);
            rest.remove_prefix(close + 1);
        }
        // The output is written only here, so a parameter failure leaves it untouched.
        text->assign(filled.append(rest));
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }

    ozra::result_t OZRA_CALL OpenResource(const ozra::wstring_t& name, ozra::IIO** stream) override try {
        std::optional<ozra::string_t> bytes = owner_->FindResource(section_, name);
        if (!bytes) {
            return ozra::eNotFound;
        }
        *stream = ozra::MakeObject<ResourceStream>(std::move(*bytes)).Detach();
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }

    ozra::result_t OZRA_CALL HasResource(const ozra::wstring_t& name) override {
        ozra::intrusive_ptr<ozra::IIO> stream;
        // Opens the resource and drops it, so a file is read whole just to learn that it exists.
        return OpenResource(name, stream.Ref());
    }

private:
    friend Localization;

    const ozra::intrusive_ptr<Localization> owner_;
    const std::u16string section_;
    const ozra::intrusive_ptr<product::ILocalizerParameterProvider> parameters_;
};

ozra::result_t Localization::OpenLocalizer(const ozra::wstring_t& section, const product::LocalizationInfo& /*info*/,
                                           product::ILocalizerParameterProvider* parameters,
                                           product::ILocalizer** localizer) try {
    // GetText calls the provider without checking it. As this test comes first, a refused call
    // doesn't use up a failure armed by FailNextOpening.
    if (!parameters) {
        return ozra::eInvalidArgument;
    }
    {
        const std::lock_guard lock(mutex_);
        if (ozra::Failed(nextOpening_)) {
            // The exchange resets the member, so an armed failure is delivered once and the next
            // opening works again.
            return std::exchange(nextOpening_, ozra::sOk);
        }
    }
    auto opened = ozra::MakeObject<Localizer>(this, section, parameters);
    {
        const std::lock_guard lock(mutex_);
        lastLocalizer_ = opened.get();
    }
    *localizer = opened.Detach();
    ++openedLocalizers_;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::result_t Localization::AskParametersOfLastLocalizer(const ozra::wstring_t& name, ozra::wstring_t* value) {
    const std::lock_guard lock(mutex_);
    // The lock stays held during the call: the localizer's destructor needs it too, so the
    // provider can't be released in the middle.
    return lastLocalizer_ ? lastLocalizer_->parameters_->GetParameter(name, value) : ozra::eNotFound;
}

ozra::result_t Localization::DetectLocalization(const ozra::string_t& /*folder*/, product::LocalizationInfo* info) {
    const std::lock_guard lock(mutex_);
    if (ozra::Failed(nextDetection_)) {
        return std::exchange(nextDetection_, ozra::sOk);
    }
    *info = language_;
    return ozra::sOk;
}

void Localization::FailNextDetection(ozra::result_t result) {
    const std::lock_guard lock(mutex_);
    nextDetection_ = result;
}

void Localization::FailNextOpening(ozra::result_t result) {
    const std::lock_guard lock(mutex_);
    nextOpening_ = result;
}

ozra::result_t Localization::GetLanguageName(uint32_t languageIndex, ozra::string_t* name) {
    const std::lock_guard lock(mutex_);
    if (languageIndex != language_.languageIndex) {
        return ozra::eNotFound;
    }
    name->assign(language_.language);
    return ozra::sOk;
}

void Localization::SetText(std::u16string_view section, std::u16string_view key, std::u16string_view text) {
    const std::lock_guard lock(mutex_);
    sections_[std::u16string(section)][std::u16string(key)] = text;
}

void Localization::SetResource(std::u16string_view location, std::u16string_view name, std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    // The key has the form location\name, the same path that FindResource builds for its search.
    resources_[JoinPath(std::u16string(location), name)] = bytes;
}

void Localization::SetLanguage(const product::LocalizationInfo& info) {
    const std::lock_guard lock(mutex_);
    language_ = info;
}

std::optional<std::u16string> Localization::FindText(const std::u16string& section, std::u16string_view key) {
    const std::lock_guard lock(mutex_);
    // The flag is set before loading, so a missing texts.ini isn't looked for again.
    if (!std::exchange(textsLoaded_, true)) {
        LoadTexts();
    }
    const Texts& texts = sections_[section];
    const auto found = texts.find(key);
    return found != texts.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<ozra::string_t> Localization::FindResource(const std::u16string& location, std::u16string_view name) {
    const std::u16string path = JoinPath(location, name);
    const std::lock_guard lock(mutex_);
    const auto found = resources_.find(path);
    // Bytes set in memory win over a file. Otherwise location\name is read below folder_ and not
    // kept, so a changed file shows at the next request.
    return found != resources_.end() ? found->second : ReadWholeFile(JoinPath(folder_, path));
}

// Lines are [section], key=text or key="text". What `SetText` has set already stays.
void Localization::LoadTexts() {
    // The caller must hold mutex_. A missing file reads as empty and adds no texts.
    const ozra::wstring_t file =
        platform::util::Utf8ToWide(ReadWholeFile(JoinPath(folder_, u"texts.ini")).value_or(""));
    std::u16string section;
    for (std::u16string_view rest = file; !rest.empty();) {
        const std::u16string_view line = rest.substr(0, rest.find_first_of(u"\r\n"));
        // Takes off the line and one separator; the minimum covers a last line without one. In
        // "a=1\r\nb=2" the first step drops 4 characters, and the "\n" then yields an empty line
        // that matches neither branch.
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        if (line.starts_with(u'[')) {
            // Drops the first and last characters: "[Main]" has 6, so 4 are kept from position 1.
            section = line.substr(1, line.size() - 2);
        } else if (const size_t sign = line.find(u'='); sign != line.npos && !line.starts_with(u';')) {
            // Only the first equals sign splits the line, so a text may contain more of them.
            // Spaces around it are kept.
            const std::u16string_view text = line.substr(sign + 1);
            // With emplace the first of two equal keys in a section of the file wins, too. For a
            // quoted text the outer characters are cut off and quotes inside it stay.
            sections_[section].emplace(line.substr(0, sign),
                                       text.starts_with(u'"') ? text.substr(1, text.size() - 2) : text);
        }
    }
}

}  // namespace host
