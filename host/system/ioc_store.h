#pragma once

#include <atomic>
#include <set>

#include "host/core/call_log.h"
#include "ozra/object/object.h"
#include "product/system/yara_ioc.h"

namespace host {

struct StoredIoc {
    ozra::wstring_t name;
    uint32_t mode = 0;
    uint32_t flags = 0;
    std::vector<std::string> writes;
    std::set<const void*> buffers;  ///< Where the writes came from.
    bool impersonated = false;      ///< Whether the thread acted as a user when it completed the file.
};

/// Keeps each file once it is completed.
class IocStore : public ozra::Implements<product::IIocStorage, product::IIocFolder>, public CallLog<StoredIoc> {
public:
    /// The folder has no id of its own to be served under.
    static constexpr std::array<ozra::iid_t, 1> InterfaceIds() noexcept { return {IIocStorage::kIid}; }

    ozra::result_t OZRA_CALL GetFolder(product::IIocFolder** folder) override;
    ozra::result_t OZRA_CALL CreateIocFile(const ozra::wstring_t& name, uint32_t mode, uint32_t flags,
                                           product::IIocFile** file) override;

    /// The most that a file takes of one write.
    std::atomic<uint32_t> writeLimit = UINT32_MAX;

private:
    class File;
};

}  // namespace host
