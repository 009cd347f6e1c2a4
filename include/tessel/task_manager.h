#pragma once

#include "ozra/object/service_access.h"
#include "tessel/object.h"

namespace product {
struct ITaskManager;
}

namespace tessel {

/// What a task can be asked to do.
namespace request {
inline constexpr uint32_t kRun = 1;
inline constexpr uint32_t kStop = 4;
inline constexpr uint32_t kPause = 0x800002;
}  // namespace request

/// The task manager sends this, with the profile's `TesselSerializableStrings`, when the state of a task changes.
inline constexpr uint32_t kTaskStateMessageClass = 0xc5f5a72e;
inline constexpr uint32_t kTaskStateMessageId = 4096;

/// It sends this before it goes away.
inline constexpr uint32_t kLifetimeMessageClass = 0xa4094ca0;
inline constexpr uint32_t kReleaseMessageId = 0x3e82504e;

/// The level of the settings with which the product was installed.
inline constexpr int32_t kDefaultSettingsLevel = -2;
/// The last argument of `SetProfileInfo` when the record is the settings of the profile's task.
inline constexpr uint32_t kAllSettings = 0xffffffff;

}  // namespace tessel

/// The legacy task manager. `client` is the Tessel object of whoever asks, or null for the module itself.
struct TesselTaskManager : TesselObject {
    /// The kind of `record` selects what is read: the profile, its subtree, its data or its task's settings.
    virtual ozra::result_t OZRA_CALL GetProfileInfo(const char* name, cSerObj* record) = 0;
    virtual ozra::result_t OZRA_CALL SetProfileInfo(const char* name, cSerObj* record, TesselObject* client,
                                                    uint32_t value) = 0;
    virtual ozra::result_t OZRA_CALL EnableProfile(const char* name, uint32_t enable, uint32_t option,
                                                   TesselObject* client) = 0;
    virtual ozra::result_t OZRA_CALL IsProfileEnabled(const char* name, uint32_t* enabled) = 0;
    virtual ozra::result_t OZRA_CALL DeleteProfile(const char* name, TesselObject* client) = 0;
    /// Does not wait for the new state when `wait` is 0.
    virtual ozra::result_t OZRA_CALL SetProfileState(const char* name, uint32_t request, TesselObject* client,
                                                     uint32_t option, uint32_t wait) = 0;
    TESSEL_OWN_RESERVED_SLOTS(8, 8)
    virtual ozra::result_t OZRA_CALL CloneProfile(const char* name, cSerObj* profile, uint32_t value,
                                                  TesselObject* client) = 0;
    virtual ozra::result_t OZRA_CALL GetSettingsByLevel(const char* name, int32_t level, uint32_t option,
                                                        cSerObj* record) = 0;
    TESSEL_OWN_RESERVED_SLOTS(11, 11)
    virtual ozra::result_t OZRA_CALL OpenTask(uint32_t* task, const char* name, uint32_t option,
                                              TesselObject* client) = 0;
    virtual ozra::result_t OZRA_CALL CloseTask(uint32_t task) = 0;
    virtual ozra::result_t OZRA_CALL GetTaskState(uint32_t task, uint32_t* state) = 0;
    virtual ozra::result_t OZRA_CALL SetTaskState(uint32_t task, uint32_t request, TesselObject* client,
                                                  uint32_t option) = 0;
    virtual ozra::result_t OZRA_CALL GetTaskInfo(uint32_t task, cSerObj* record) = 0;
    virtual ozra::result_t OZRA_CALL GetTaskDetails(uint32_t task, cSerObj* record) = 0;
    TESSEL_OWN_RESERVED_SLOTS(18, 19)
    virtual ozra::result_t OZRA_CALL AskAction(uint32_t action, uint32_t parameter, cSerObj* record) = 0;
    TESSEL_OWN_RESERVED_SLOTS(21, 26)
    virtual ozra::result_t OZRA_CALL RegisterClient(TesselObject* client) = 0;
    virtual ozra::result_t OZRA_CALL ForgetClient(TesselObject* client) = 0;
    TESSEL_OWN_RESERVED_SLOTS(29, 41)
    virtual ozra::result_t OZRA_CALL Signal() = 0;
    TESSEL_OWN_RESERVED_SLOTS(43, 45)
    virtual ozra::result_t OZRA_CALL GetTaskManager(product::ITaskManager** taskManager) = 0;

    ozra::result_t SetProfileStateAsync(const char* name, uint32_t request) {
        return SetProfileState(name, request, nullptr, 0, 0);
    }
};

struct ITesselObjectProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x4b789bee;

    /// The object is borrowed.
    virtual ozra::result_t OZRA_CALL GetTesselObject(TesselTaskManager** object) = 0;
};

namespace SharedUtils {

/// The object that a provider's `GetTesselObject` gives. Throws when that fails or gives null.
template <class Provider, class Object>
Object* GetRequiredInterface(Provider& provider, ozra::result_t (OZRA_CALL Provider::*get)(Object**)) {
    Object* object = nullptr;
    OZRA_CHECK_RESULT((provider.*get)(&object));
    OZRA_CHECK(object);
    return object;
}

template <class Provider>
auto* GetRequiredInterface(const ozra::intrusive_ptr<Provider>& provider) {
    return GetRequiredInterface(*provider, &Provider::GetTesselObject);
}

}  // namespace SharedUtils
