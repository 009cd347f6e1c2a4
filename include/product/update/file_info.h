#pragma once

#include "ozra/serialization/descriptor.h"

namespace product::update {

/// One file of an update.
struct FileInfo {
    static constexpr ozra::serid_t kSerId = 0x224bc44f;

    FileInfo() = default;
    FileInfo(ozra::wstring_t name, ozra::wstring_t folder) : filename(std::move(name)), path(std::move(folder)) {}

    ozra::wstring_t filename;
    ozra::wstring_t path;
    uint32_t status = 0;
    ozra::wstring_t applyReaction;
    uint64_t applyPeriod = 0;
    uint32_t fileType = 0;
    ozra::wstring_t fixName;
};

}  // namespace product::update

OZRA_DESCRIBE(product::update::FileInfo, "FileInfo", OZRA_FIELD("filename", filename), OZRA_FIELD("path", path),
              OZRA_FIELD("status", status), OZRA_FIELD("apply_reaction", applyReaction),
              OZRA_FIELD("apply_period", applyPeriod), OZRA_FIELD("file_type", fileType),
              OZRA_FIELD("fix_name", fixName));

namespace product::update {

inline ozra::result_t GetFileInfoDescriptor(const ozra::SerObjDescriptor** descriptor) {
    return ozra::VectorOpsImpl<FileInfo>().GetElementDescriptor(descriptor);
}

}  // namespace product::update
