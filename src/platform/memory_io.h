#pragma once

#include "ozra/io.h"
#include "ozra/object/object.h"

/// A stream over a string that somebody else owns. Without a string every operation fails with `eNotInitialized`.
class MemoryIo : public ozra::Implements<ozra::IIO> {
public:
    static constexpr ozra::QueryForm kQueryForm = ozra::QueryForm::kCompare;

    [[nodiscard]] static ozra::result_t Create(ozra::intrusive_ptr<MemoryIo>& io) noexcept;

    /// Starts at position 0. Attach null before the string goes, if anybody may still hold the stream.
    void Attach(ozra::string_t* target) noexcept;

    ozra::result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) override;
    ozra::result_t OZRA_CALL Write(const void* buffer, uint32_t size, uint32_t* written) override;
    ozra::result_t OZRA_CALL Seek(ozra::SeekOrigin origin, int64_t offset, uint64_t* position) override;
    ozra::result_t OZRA_CALL Tell(uint64_t* position) override;
    ozra::result_t OZRA_CALL GetSize(uint64_t* size) override;
    ozra::result_t OZRA_CALL SetSize(uint64_t size) override;
    ozra::result_t OZRA_CALL Flush() override { return ozra::sOk; }

private:
    ozra::string_t& Target() const;
    /// How many of `size` bytes lie between the position and the end.
    uint32_t Available(uint32_t size) const;

    ozra::string_t* target_ = nullptr;
    uint64_t position_ = 0;
};
