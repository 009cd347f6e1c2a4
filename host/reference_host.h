#pragma once

#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/core/allocator.h"
#include "host/core/environment.h"
#include "host/core/locator.h"
#include "host/core/meta_info.h"
#include "host/core/module.h"
#include "host/core/scratch_registry.h"
#include "host/core/tracer.h"
#include "product/class_ids.h"

namespace host {

/// A stand-in for the product's service host: the loaded module, and a locator with the services that it expects.
/// It redirects HKEY_LOCAL_MACHINE, so a process has one at a time.
class ReferenceHost {
public:
    ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;
    ~ReferenceHost();

    Module& module() noexcept { return *module_; }
    Locator& locator() noexcept { return *locator_; }
    Allocator& allocator() noexcept { return *allocator_; }
    Tracer& tracer() noexcept { return *tracer_; }
    Environment& environment() { return Get<Environment>(); }
    MetaInfo& metaInfo() { return Get<MetaInfo>(); }

    /// A folder for files, which goes with the host. It is also the product's %DataFolder%.
    const std::u16string& ScratchFolder() const noexcept { return scratchFolder_; }

    /// Creates a service and serves it under each of its interface ids, in place of whatever had them before.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        const auto service = ozra::MakeObject<T>(std::forward<Args>(args)...);
        locator_->Serve(service);
        services_[typeid(T)] = service;
        return *service;
    }

    /// The service that `Add<T>` made.
    template <class T>
    T& Get() {
        return *std::any_cast<const ozra::intrusive_ptr<T>&>(services_.at(typeid(T)));
    }

    /// Serves these interfaces with one object of the module's class, created when one is first asked for.
    template <class... Interfaces>
    void ServeFromModule(ozra::clsid_t clsid) {
        (locator_->Register(Interfaces::kIid, 0,
                            [this, clsid](ozra::iid_t iid, void** out) { return QueryModuleService(clsid, iid, out); }),
         ...);
    }
    /// Lets go of the objects that `ServeFromModule` has created so far.
    void ReleaseModuleServices();

    /// A new object of the module. Throws on failure.
    template <class I>
    ozra::intrusive_ptr<I> Create(ozra::clsid_t clsid) {
        ozra::intrusive_ptr<I> object;
        OZRA_CHECK_RESULT(module_->CreateInstance(locator_.get(), clsid, I::kIid, object.VoidRef()));
        return object;
    }

    /// Runs at the start of `Shutdown`, last first: for a service to stop its threads and drop the module's objects.
    void AtShutdown(std::function<void()> action) { shutdownActions_.push_back(std::move(action)); }
    /// Runs in `Shutdown` after the module is unloaded. It returns what was left behind, or an empty text.
    void AddLeakCheck(std::function<std::string()> check) { leakChecks_.push_back(std::move(check)); }

    /// Releases every service and unloads the module. Returns a line for each thing that was left behind.
    [[nodiscard]] std::vector<std::string> Shutdown();

private:
    ozra::result_t QueryModuleService(ozra::clsid_t clsid, ozra::iid_t iid, void** out);

    ScratchRegistry registry_;
    std::u16string scratchFolder_;
    std::optional<Module> module_{std::in_place};
    int32_t objectsBefore_ = ozra::ModuleObjectCounter::Value();
    ozra::intrusive_ptr<Allocator> allocator_ = ozra::MakeObject<Allocator>();
    ozra::intrusive_ptr<Tracer> tracer_ = ozra::MakeObject<Tracer>();
    ozra::intrusive_ptr<Locator> locator_ = ozra::MakeObject<Locator>();
    /// Not ordered: with this runtime, `type_index` does not order the types of an unnamed namespace consistently
    /// with the others, so a map would lose a test's own service and never release it.
    std::unordered_map<std::type_index, std::any> services_;
    std::mutex moduleServicesMutex_;
    std::map<ozra::clsid_t, ozra::intrusive_ptr<ozra::IObject>> moduleServices_;
    std::vector<std::function<void()>> shutdownActions_;
    std::vector<std::function<std::string()>> leakChecks_;
};

}  // namespace host
