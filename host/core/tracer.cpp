#include "host/core/tracer.h"

#include <algorithm>

namespace host {

ozra::result_t Tracer::AllocRecord(ozra::TraceLevel level, ozra::TraceRecordHolder* holder, uint32_t size) {
    const bool enlarge = level == ozra::TraceLevel::kEnlargeRecord;
    if (!enlarge && level > threshold_) {
        return ozra::eTraceLevelProhibited;
    }
    if (!holder) {
        return ozra::eTraceLevelOk;
    }
    if (enlarge && size > sizeLimit_) {
        return ozra::eOutOfMemory;
    }

    const std::lock_guard lock(mutex_);
    auto node = open_.extract(enlarge ? holder->buffer : open_.emplace(nullptr, Line{level, {}}).first->first);
    if (!node) {
        return ozra::eInvalidArgument;
    }
    node.mapped().text.resize(size);
    node.key() = holder->buffer = node.mapped().text.data();
    open_.insert(std::move(node));
    return ozra::sOk;
}

ozra::result_t Tracer::CommitRecord(char* buffer, uint32_t length) {
    std::unique_lock lock(mutex_);
    const auto node = open_.extract(buffer);
    if (!node) {
        return ozra::eInvalidArgument;
    }
    lines_.push_back({node.mapped().level, node.mapped().text.substr(0, length)});
    if (!observer_) {
        return ozra::sOk;
    }
    const Line line = lines_.back();
    const std::function<void(const Line&)> observer = observer_;
    lock.unlock();
    observer(line);
    return ozra::sOk;
}

void Tracer::ObserveLines(std::function<void(const Line&)> observer) {
    const std::lock_guard lock(mutex_);
    observer_.swap(observer);
}

std::vector<Tracer::Line> Tracer::Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

bool Tracer::Contains(ozra::TraceLevel level, std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

std::string Tracer::Text() const {
    std::string text;
    for (const Line& line : Lines()) {
        text += std::to_string(static_cast<uint32_t>(line.level)) + ' ' + line.text + '\n';
    }
    return text;
}

void Tracer::Clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

size_t Tracer::OpenRecords() const {
    const std::lock_guard lock(mutex_);
    return open_.size();
}

}  // namespace host
