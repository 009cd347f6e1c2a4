#pragma once

#include "host/tessel/root.h"
#include "host/tessel/task_manager.h"

namespace host {

/// The host's Tessel layer, as `host.Get<Tessel>()`. While it lives, its root is that of this executable too.
///
///     tessel.RegisterRecords<Report>();
///     ...
///     EXPECT_EQ(tessel.objects().TakeMessages().at(0).As<Report>().level, 1U);
class Tessel : public ozra::Implements<ITesselRootProvider, ITesselObjectProvider> {
public:
    Tessel();
    ~Tessel();

    ozra::result_t OZRA_CALL GetRoot(TesselRoot** root) override;
    ozra::result_t OZRA_CALL GetTesselObject(TesselTaskManager** object) override;

    /// It can be told to fail. The host's own records and copies live on it too.
    Allocator& heap() noexcept { return objects_.heap(); }
    TesselObjectSpace& objects() noexcept { return objects_; }
    TesselRootImpl& root() noexcept { return root_; }
    TaskManager& taskManager() noexcept { return taskManager_; }

    /// Lets the root create, copy and serialize records of these types.
    template <class... Records>
    void RegisterRecords() {
        root_.Register<Records...>();
    }

    /// Gives the task of a profile these settings, adding the profile if need be.
    template <class Record>
    void SetTaskSettings(const std::string& name, const Record& settings) {
        RegisterRecords<Record>();
        StoreTaskSettings(name, settings);
    }

    /// Lets go of the host's own records, and says what else is still there.
    std::string Drain();

private:
    void StoreTaskSettings(const std::string& name, const cSerObj& settings);

    TesselObjectSpace objects_;
    TesselRootImpl root_{objects_};
    TaskManager taskManager_{objects_};
};

}  // namespace host
