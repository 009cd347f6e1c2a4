/*
 * Turns records into bytes and back through the root. Put calls the root twice, first with an
 * empty buffer to learn the size and then to fill one of that size, while Get needs a single call.
 * Both trace the result before they act on it, so failures show up as well.
 */
#include "tessel/serializer.h"

namespace {

constexpr const char* kTag = "SerToBlob\t";

ozra::result_t Serialize(const cSerObj* record, std::span<uint8_t> buffer, uint32_t* size) {
    TesselRoot* root = TesselRoot::Get();
    if (!root) {
        return ozra::eNotInitialized;
    }
    return record ? root->Serialize(record, ozra::kAnySerId, buffer.data(), buffer.size(), size, tessel::kBinaryFormat)
                  : ozra::eTesselNotInitialized;
}

}  // namespace

ozra::result_t TesselSerializer::Put(const TraceContext& trace, const cSerObj* record, Blob* blob) try {
    const auto id = static_cast<int32_t>(trace.serId);
    uint32_t size = 0;
    ozra::result_t result = Serialize(record, {}, &size);
    OZRA_TRACE(trace.tracer, kDetail) << kTag << trace.operation << ": get size " << id
                                      << ", rc = " << ozra::trace::FormatHex{result};
    OZRA_RETURN_IF_FAILED(result);

    // Filled apart from the caller's blob, which changes only in the final swap. It takes the
    // blob's allocator because swapping containers with unequal allocators is not generally
    // allowed.
    Blob bytes(size, blob->get_allocator());
    result = Serialize(record, bytes, &size);
    OZRA_TRACE(trace.tracer, kDetail) << kTag << trace.operation << ": serialize " << id << ", size " << size
                                      << ", rc = " << ozra::trace::FormatHex{result};
    OZRA_RETURN_IF_FAILED(result);
    // The second call may report another size than the first: if 100 bytes were announced and 80
    // written, 80 remain. The minimum keeps a larger report from growing the result.
    bytes.resize(std::min<size_t>(size, bytes.size()));
    blob->swap(bytes);
    return result;
} catch (const std::exception&) {
    return ozra::ManageException(trace.tracer);
}

ozra::result_t TesselSerializer::Get(const TraceContext& trace, cSerObj** record, std::span<const uint8_t> blob) {
    TesselRoot* root = TesselRoot::Get();
    const ozra::result_t result = root ? root->Deserialize(record, blob.data(), blob.size(), 0) : ozra::eNotInitialized;
    OZRA_TRACE(trace.tracer, kDetail) << kTag << trace.operation << ": " << static_cast<int32_t>(trace.serId)
                                      << ", rc = " << ozra::trace::FormatHex{result};
    return result;
}
