#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ozra/object/object.h"

namespace host {

/// Keeps every record in memory.
class Tracer : public ozra::Implements<ozra::ITracer> {
public:
    struct Line {
        ozra::TraceLevel level;
        std::string text;
    };

    ozra::result_t OZRA_CALL AllocRecord(ozra::TraceLevel level, ozra::TraceRecordHolder* holder,
                                         uint32_t size) override;
    ozra::result_t OZRA_CALL CommitRecord(char* buffer, uint32_t length) override;

    /// Refuses the levels above `level`. At first every level is accepted.
    void SetLevel(ozra::TraceLevel level) { threshold_ = level; }
    /// Refuses to enlarge a record beyond `size` bytes.
    void LimitRecordSize(uint32_t size) { sizeLimit_ = size; }
    /// Sees each line once it is kept, on the thread that wrote it and outside the tracer's lock, so it may trace
    /// and call the module itself.
    void ObserveLines(std::function<void(const Line&)> observer);

    std::vector<Line> Lines() const;
    /// Whether a line of this level contains `text`.
    bool Contains(ozra::TraceLevel level, std::string_view text) const;
    /// All lines, each after its level.
    std::string Text() const;
    void Clear();
    size_t OpenRecords() const;

private:
    std::atomic<ozra::TraceLevel> threshold_ = ozra::TraceLevel::kDetail;
    std::atomic<uint32_t> sizeLimit_ = UINT32_MAX;
    mutable std::mutex mutex_;
    std::map<const char*, Line> open_;
    std::vector<Line> lines_;
    std::function<void(const Line&)> observer_;
};

}  // namespace host
