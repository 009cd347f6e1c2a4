#pragma once

#include "tessel/record.h"

/// Turns records into the root's blobs and back. Returns Tessel codes; a failure leaves the blob as it was.
/// `tracer` may be null.
class TesselSerializer {
public:
    using Blob = ozra::vector_t<uint8_t>;

    template <class T>
    [[nodiscard]] static ozra::result_t PutToBlobT(ozra::ITracer* tracer, const T& record, Blob* blob) {
        return Put({tracer, "PutToBlob", T::kSerId}, &record, blob);
    }
    /// `eTesselNotInitialized` without a record.
    [[nodiscard]] static ozra::result_t PutToBlob(ozra::ITracer* tracer, const TesselRecordPtr& record, Blob* blob) {
        return Put({tracer, "PutToBlob cSerObj", ozra::kAnySerId}, record.get(), blob);
    }

    /// Fills an existing record.
    template <std::derived_from<cSerObj> T>
    [[nodiscard]] static ozra::result_t GetFromBlob(ozra::ITracer* tracer, T& record, std::span<const uint8_t> blob) {
        cSerObj* target = &record;
        return Get({tracer, "GetFromBlob", T::kSerId}, &target, blob);
    }
    /// Makes a new record, of the blob's type, in place of the one held.
    [[nodiscard]] static ozra::result_t GetFromBlob(ozra::ITracer* tracer, TesselRecordPtr& record,
                                                    std::span<const uint8_t> blob) {
        return Get({tracer, "GetFromBlob cSerObj", ozra::kAnySerId}, record.Ref(), blob);
    }

private:
    struct TraceContext {
        ozra::ITracer* tracer;
        const char* operation;
        ozra::serid_t serId;
    };

    static ozra::result_t Put(const TraceContext& trace, const cSerObj* record, Blob* blob);
    static ozra::result_t Get(const TraceContext& trace, cSerObj** record, std::span<const uint8_t> blob);
};
