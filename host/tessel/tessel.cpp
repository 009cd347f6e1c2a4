/*
 * Ties together the root, object space and task manager of one host, and sets its root as the
 * current one from construction to destruction. The destructor drains first, so the host's records
 * go while the root is still set.
 */
#include "host/tessel/tessel.h"

namespace host {

Tessel::Tessel() {
    TesselRoot::Set(&root_);
    RegisterRecords<SettingsRecordBase, TaskSettingsBase, TesselSerializableStrings, ProfileCredentials, ProfileData,
                    cProfile, ProfileTree>();
}

Tessel::~Tessel() {
    Drain();
    TesselRoot::Set(nullptr);
}

ozra::result_t Tessel::GetRoot(TesselRoot** root) {
    *root = &root_;
    return ozra::sOk;
}

ozra::result_t Tessel::GetTesselObject(TesselTaskManager** object) {
    *object = &taskManager_;
    return ozra::sOk;
}

void Tessel::StoreTaskSettings(const std::string& name, const cSerObj& settings) {
    const bool known = ozra::Succeeded(taskManager_.WithProfile(name, [](Profile&) { return ozra::sOk; }));
    // `AddProfile` would replace a known profile and lose its data, hence the look-up first.
    Profile& profile = known ? taskManager_.profile(name) : taskManager_.AddProfile(name);
    OZRA_CHECK_RESULT(profile.record.data.taskSettings.CopyFrom(settings));
}

std::string Tessel::Drain() {
    // Observers go first, since they may hold records themselves. Counting comes last, or the
    // host's own records would be reported.
    objects_.ObserveMessages({});
    taskManager_.ObserveCalls({});
    objects_.TakeMessages();
    taskManager_.RemoveAllProfiles();
    root_.ForgetBlobs();

    const size_t blocks = heap().LiveBlocks();
    const size_t objects = objects_.LiveObjects().size();
    if (blocks + objects == 0) {
        return {};
    }
    return std::to_string(blocks) + " Tessel blocks and " + std::to_string(objects) + " Tessel objects were left";
}

}  // namespace host
