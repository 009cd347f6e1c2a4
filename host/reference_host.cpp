#include "host/reference_host.h"

#include <filesystem>

#include "host/installers.h"

namespace host {
namespace {

std::u16string MakeScratchFolder() {
    const auto folder = std::filesystem::temp_directory_path() / ("hx_host-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.u16string();
}

uint32_t References(ozra::IObject& object) {
    object.AddRef();
    return object.Release();
}

}  // namespace

ReferenceHost::ReferenceHost() : scratchFolder_(MakeScratchFolder()) {
    locator_->Serve(allocator_);
    locator_->Serve(tracer_);
    Add<MetaInfo>();
    Add<Environment>();
    environment().Set(u"ProductFolder", ProgramFolder());
    environment().Set(u"DataFolder", scratchFolder_);
    InstallServices(*this);
}

ReferenceHost::~ReferenceHost() {
    if (module_) {
        static_cast<void>(Shutdown());
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder_, ignored);
}

// The object is created outside the lock, since its constructor asks for other services.
ozra::result_t ReferenceHost::QueryModuleService(ozra::clsid_t clsid, ozra::iid_t iid, void** out) {
    std::unique_lock lock(moduleServicesMutex_);
    ozra::intrusive_ptr<ozra::IObject> service = moduleServices_[clsid];
    lock.unlock();
    if (!service) {
        ozra::intrusive_ptr<ozra::IObject> created;
        OZRA_RETURN_IF_FAILED(module_->CreateInstance(locator_.get(), clsid, ozra::IObject::kIid, created.VoidRef()));
        const std::lock_guard again(moduleServicesMutex_);
        auto& shared = moduleServices_[clsid];
        service = shared = shared ? shared : created;
    }
    return service->QueryInterface(iid, out);
}

// A destructor may ask for a service once more, so this goes on until none is left.
void ReferenceHost::ReleaseModuleServices() {
    for (bool more = true; more;) {
        decltype(moduleServices_) released;
        const std::lock_guard lock(moduleServicesMutex_);
        released.swap(moduleServices_);
        more = !released.empty();
    }
}

std::vector<std::string> ReferenceHost::Shutdown() {
    for (; !shutdownActions_.empty(); shutdownActions_.pop_back()) {
        shutdownActions_.back()();
    }
    ReleaseModuleServices();
    locator_->Clear();
    services_.clear();

    std::vector<std::string> left;
    const auto note = [&left](size_t count, const char* what) {
        if (count != 0) {
            left.push_back(std::to_string(count) + what);
        }
    };
    if (!module_->CanUnload()) {
        left.emplace_back("objects of the module are still alive");
    }
    module_.reset();

    for (const auto& check : std::exchange(leakChecks_, {})) {
        if (std::string leak = check(); !leak.empty()) {
            left.push_back(std::move(leak));
        }
    }
    constexpr int32_t kStillHeld = 3;  // The allocator, the tracer and the locator.
    note(ozra::ModuleObjectCounter::Value() - objectsBefore_ - kStillHeld, " objects of the host are still alive");
    note(References(*allocator_) + References(*tracer_) + References(*locator_) - kStillHeld,
         " references on the allocator, tracer or locator were not released");
    note(allocator_->LiveBlocks(), " blocks were not returned to the allocator");
    note(tracer_->OpenRecords(), " trace records were not committed");
    return left;
}

}  // namespace host
