#include "platform/prefix_tracer.h"

#include "ozra/object/object.h"

namespace ozra {
namespace {

/// Hands out the part of the inner tracer's buffer that follows the prefix.
class PrefixTracer : public Implements<ITracer> {
public:
    PrefixTracer(ITracer* inner, std::string_view prefix) : inner_(inner), prefix_(prefix) {}

    result_t OZRA_CALL AllocRecord(TraceLevel level, TraceRecordHolder* holder, uint32_t size) override {
        if (!holder) {
            return inner_->AllocRecord(level, nullptr, size);
        }
        if (size > UINT32_MAX - prefix_.size()) {
            return eOutOfMemory;
        }
        TraceRecordHolder whole{holder->buffer ? holder->buffer - prefix_.size() : nullptr, inner_.get()};
        const result_t result = inner_->AllocRecord(level, &whole, size + prefix_.size());
        holder->buffer = whole.buffer ? whole.buffer + prefix_.view().copy(whole.buffer, prefix_.size()) : nullptr;
        return result;
    }

    result_t OZRA_CALL CommitRecord(char* buffer, uint32_t length) override {
        return inner_->CommitRecord(buffer - prefix_.size(), length + prefix_.size());
    }

private:
    intrusive_ptr<ITracer> inner_;
    string_t prefix_;
};

}  // namespace

intrusive_ptr<ITracer> MakePrefixTracer(ITracer* tracer, std::string_view prefix) {
    if (!tracer || prefix.empty()) {
        return tracer;
    }
    return MakeObject<PrefixTracer>(tracer, prefix);
}

}  // namespace ozra
