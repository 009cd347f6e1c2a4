#include "ui_link/remote_tessel_client.h"

#include "platform/checks.h"
#include "platform/product_info.h"
#include "platform/security_context.h"
#include "product/authorization.h"
#include "product/tasks/settings_controller.h"
#include "tessel/profile.h"
#include "tessel/serializer.h"
#include "ui_link/protected_field.h"
#include "ui_link/remote_tessel_client_factory.h"

namespace product {
namespace {

using ozra::bytes_t;
using ozra::result_t;
using ozra::ResultFromTesselChecked;

constexpr uint32_t kUiObjectPid = 19;
constexpr uint32_t kClientObjectPid = 2;
constexpr uint32_t kTextMessageClass = 0x7cf3d716;
constexpr uint32_t kTextMessageId = 0x4eed86ca;
constexpr uint32_t kExitRequest = 21;
constexpr uint32_t kExitReason = 1;

/// Lowers the calling thread's priority while it starts the update task, unless updates are meant to be fast.
/// What it gives back is one of the levels that a thread of any priority class may take, so that the restore cannot
/// fail when the process has changed its class in the meantime.
class UpdatePriorityScope {
public:
    explicit UpdatePriorityScope(std::string_view name, uint32_t state = tessel::request::kRun) {
        if (state == tessel::request::kRun && name == "Updater" &&
            ozra::text::GetFastUpdateSetting(GetProductInfo()) == 0) {
            saved_ = ToCommonLevel(::GetThreadPriority(::GetCurrentThread()));
            SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
        }
    }
    UpdatePriorityScope(const UpdatePriorityScope&) = delete;
    UpdatePriorityScope& operator=(const UpdatePriorityScope&) = delete;
    ~UpdatePriorityScope() { SetPriority(saved_); }

private:
    /// Leaves a failed read as it is.
    static int ToCommonLevel(int priority) noexcept {
        if (priority == THREAD_PRIORITY_ERROR_RETURN) {
            return priority;
        }
        if (priority < THREAD_PRIORITY_IDLE || priority > THREAD_PRIORITY_TIME_CRITICAL) {
            return priority < 0 ? THREAD_PRIORITY_IDLE : THREAD_PRIORITY_TIME_CRITICAL;
        }
        if (priority > THREAD_PRIORITY_IDLE && priority < THREAD_PRIORITY_LOWEST) {
            return THREAD_PRIORITY_LOWEST;
        }
        return priority > THREAD_PRIORITY_HIGHEST ? THREAD_PRIORITY_HIGHEST : priority;
    }
    void SetPriority(int priority) const noexcept {
        if (saved_ != THREAD_PRIORITY_ERROR_RETURN) {
            ::SetThreadPriority(::GetCurrentThread(), priority);
        }
    }

    int saved_ = THREAD_PRIORITY_ERROR_RETURN;
};

template <class T>
result_t SetNumber(TesselObject& object, uint32_t id, T value) {
    return ozra::ResultFromTessel(object.SetProperty(nullptr, id, &value, sizeof(value)));
}

size_t SizeOf(const bytes_t* blob) noexcept {
    return blob ? blob->size() : 0;
}

}  // namespace

RemoteTesselClient::RemoteTesselClient(ozra::IServiceLocator* locator, client_type type, uint32_t pid,
                                       uint32_t sessionId, RemoteTesselClientFactory* factory)
    : MessageReceiverBase(
          locator, type == client_type::OwnProcess ? Receiver::Caller::kOwnProcess : Receiver::Caller::kOtherProcess),
      type_(type),
      sessionId_(sessionId),
      pid_(pid),
      factory_(factory) {
    OZRA_TRACE(Tracer(), kFlow) << "Initialize client, pid: " << pid;
    receiver_->RegisterMessageCallback(type == client_type::Ui ? kUiObjectPid : kClientObjectPid);
    OZRA_TRACE(Tracer(), kFlow) << "Creating client object for pid: " << pid << ", type: " << type
                                << ", session: " << sessionId;
    OZRA_CHECK_RESULT(SetNumber(*Own(), tessel::property::kClientPid, pid));
    OZRA_CHECK_RESULT(SetNumber<int64_t>(*Own(), tessel::property::kClientType, static_cast<int32_t>(type)));
    OZRA_CHECK_RESULT(SetNumber<int64_t>(*Own(), tessel::property::kClientSession, static_cast<int32_t>(sessionId)));
    receiver_->AttachTesselObject();
}

RemoteTesselClient::~RemoteTesselClient() {
    OZRA_TRACE(Tracer(), kFlow) << "Destroy client, pid: " << pid_;
    Tm().ForgetClient(Own());
    if (sessionId_ != kNoSession) {
        OZRA_TRACE(Tracer(), kFlow) << "Destroy nonregistered, pid: " << pid_;
        factory_->OnUiClientDisconnected(this, pid_, sessionId_, true);
    }
}

template <class Call>
result_t RemoteTesselClient::Forward(Call call) try {
    return ResultFromTesselChecked(call());
} catch (...) {
    return ozra::ManageException(Tracer());
}

template <class Call>
result_t RemoteTesselClient::Forward(bytes_t* blob, Call call, Purpose purpose) {
    return Forward([&] {
        TesselRecordPtr record;
        if (SizeOf(blob) != 0 && (ozra::Failed(TesselSerializer::GetFromBlob(Tracer(), record, *blob)) || !record)) {
            return ozra::eInvalidArgument;
        }
        result_t result = ozra::sOk;
        result_t written = ozra::sOk;
        {
            const ozra::ScopeExitCall writeBack([&] {
                if (record) {
                    written = TesselSerializer::PutToBlob(Tracer(), record, blob);
                }
            });
            result = call(record.get());
        }
        return purpose == Purpose::kRead && ozra::Succeeded(result) && ozra::Failed(written) ? written : result;
    });
}

result_t RemoteTesselClient::AddTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) {
    return receiver_->AddTmMessageHandler(requests, handler);
}

result_t RemoteTesselClient::RemoveTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) {
    return receiver_->RemoveTmMessageHandler(requests, handler);
}

result_t RemoteTesselClient::RegisterClient() {
    OZRA_TRACE(Tracer(), kFlow) << "Register client, client pid: " << pid_;
    return ozra::ResultFromTessel(Tm().RegisterClient(Own()));
}

result_t RemoteTesselClient::UnregisterClient() {
    OZRA_TRACE(Tracer(), kFlow) << "Unregister client, client pid: " << pid_;
    if (const uint32_t sessionId = sessionId_.exchange(kNoSession); sessionId != kNoSession) {
        factory_->OnUiClientDisconnected(this, pid_, sessionId, false);
    }
    return ozra::sOk;
}

result_t RemoteTesselClient::GetProfileInfo(const Name& name, bytes_t* blob) {
    OZRA_TRACE(Tracer(), kFlow) << "GetProfileInfo: " << name;
    const auto read = [&](cSerObj* record) {
        const result_t result = Tm().GetProfileInfo(name.c_str(), record);
        if (ozra::Succeeded(result)) {
            EncodeField(record);
        }
        return result;
    };
    return Forward(blob, read, Purpose::kRead);
}

result_t RemoteTesselClient::SetProfileInfo(const Name& name, bytes_t* blob, uint32_t value) {
    OZRA_TRACE(Tracer(), kFlow) << "SetProfileInfo: " << name;
    return Forward(blob, [&](cSerObj* record) {
        if (!record) {
            return ozra::eInvalidArgument;
        }
        if (IsUiClient() && !IsChangeApproved(name.c_str(), *record)) {
            return ozra::eProhibited;
        }
        // The task manager's form of the field must not travel back to the client.
        TesselString* field = FindProtectedField(record);
        TesselString clientText = field ? *field : TesselString();
        const ozra::ScopeExitCall restore([&] {
            if (field) {
                field->Wipe();
                *field = std::move(clientText);
            }
        });
        if (field) {
            DecodeProtectedField(Locator(), *field);
        }
        return Tm().SetProfileInfo(name.c_str(), record, Own(), value);
    });
}

result_t RemoteTesselClient::IsProfileEnabled(const Name& name, bool* enabled) {
    return Forward([&] {
        uint32_t word = 0;
        const result_t result = enabled ? Tm().IsProfileEnabled(name.c_str(), &word) : ozra::eInvalidArgument;
        if (ozra::Succeeded(result)) {
            *enabled = word != 0;
        }
        return result;
    });
}

result_t RemoteTesselClient::EnableProfile(const Name& name, uint8_t enable, uint8_t option) {
    return Forward([&] { return Tm().EnableProfile(name.c_str(), enable, option, Own()); });
}

result_t RemoteTesselClient::DeleteProfile(const Name& name) {
    OZRA_TRACE(Tracer(), kFlow) << "DeleteProfile: " << name;
    return Forward([&] { return Tm().DeleteProfile(name.c_str(), Own()); });
}

result_t RemoteTesselClient::CloneProfile(const Name& name, uint32_t value, bytes_t* blob) {
    OZRA_TRACE(Tracer(), kFlow) << "CloneProfile: " << name;
    return Forward(blob, [&](cSerObj* record) {
        auto* profile = record_cast<cProfile>(record);
        if (!OZRA_TRACE_IF_FALSE_AS(Tracer(), "serializable->isBasedOn(cProfile::eIID)", profile)) {
            return ozra::eInvalidArgument;
        }
        const result_t result = Tm().CloneProfile(name.c_str(), profile, value, Own());
        EncodeField(profile);
        OZRA_TRACE(Tracer(), kFlow) << "CloneProfile: new profile " << profile->name.view();
        return result;
    });
}

result_t RemoteTesselClient::SetProfileState(const Name& name, uint32_t state, uint32_t option, uint32_t wait) {
    OZRA_TRACE(Tracer(), kFlow) << "SetProfileState: " << name << ": " << state;
    return Forward([&] {
        const UpdatePriorityScope priority(name, state);
        return Tm().SetProfileState(name.c_str(), state, Own(), option, wait);
    });
}

result_t RemoteTesselClient::SetProfileStateAsync(const Name& name, uint32_t state, uint32_t option) {
    OZRA_TRACE(Tracer(), kFlow) << "SetProfileStateAsync: " << name << ": " << state;
    return Forward([&] { return Tm().SetProfileState(name.c_str(), state, Own(), option, 0); });
}

result_t RemoteTesselClient::GetSettingsByLevel(const Name& name, int32_t level, uint8_t option, bytes_t* blob) {
    return Forward(
        blob, [&](cSerObj* record) { return Tm().GetSettingsByLevel(name.c_str(), level, option, record); },
        Purpose::kRead);
}

result_t RemoteTesselClient::OpenTask(uint32_t* task, const Name& name, uint32_t option) {
    OZRA_TRACE(Tracer(), kFlow) << "OpenTask: " << name;
    return Forward([&] {
        const UpdatePriorityScope priority(name);
        return Tm().OpenTask(task, name.c_str(), option, Own());
    });
}

result_t RemoteTesselClient::CloseTask(uint32_t task) {
    return Forward([&] { return Tm().CloseTask(task); });
}

// The name only serves the trace and the priority, so a task without one is still forwarded.
result_t RemoteTesselClient::SetTaskState(uint32_t task, uint32_t state, uint32_t option) {
    return Forward([&] {
        TesselSerializableStrings info;
        Tm().GetTaskInfo(task, &info);
        const ozra::string_t name = ozra::text::ToUtf8(info.name.view());
        OZRA_TRACE(Tracer(), kFlow) << "SetTaskState: " << name << ": " << state;
        const UpdatePriorityScope priority(name, state);
        return Tm().SetTaskState(task, state, Own(), option);
    });
}

result_t RemoteTesselClient::GetTaskState(uint32_t task, uint32_t* state) {
    return Forward([&] { return state ? Tm().GetTaskState(task, state) : ozra::eInvalidArgument; });
}

result_t RemoteTesselClient::GetTaskInfo(uint32_t task, bytes_t* blob) {
    return Forward(
        blob, [&](cSerObj* record) { return Tm().GetTaskInfo(task, record); }, Purpose::kRead);
}

result_t RemoteTesselClient::GetTaskDetails(uint32_t task, bytes_t* blob) {
    return Forward(
        blob, [&](cSerObj* record) { return Tm().GetTaskDetails(task, record); }, Purpose::kRead);
}

result_t RemoteTesselClient::AskAction(uint32_t action, uint32_t parameter, bytes_t* blob) {
    OZRA_TRACE(Tracer(), kFlow) << "AskAction: " << action << ": " << parameter << ", " << SizeOf(blob);
    return Forward(blob, [&](cSerObj* record) { return Tm().AskAction(action, parameter, record); });
}

result_t RemoteTesselClient::SysSendMessage(uint32_t messageClass, uint32_t messageId, bytes_t* blob) {
    OZRA_TRACE(Tracer(), kFlow) << "SysSendMessage: " << messageClass << ": " << messageId << ", " << SizeOf(blob);
    return Forward(blob, [&](cSerObj* record) {
        return Tm().SendMessage(messageClass, messageId, 0, record, record ? tessel::kRecordParameter : 0);
    });
}

result_t RemoteTesselClient::ExchangeText(ozra::wstring_t* text) {
    return Forward([&] {
        TesselRoot* root = TesselRoot::Get();
        if (!text || !root) {
            return text ? ozra::eNotInitialized : ozra::eInvalidArgument;
        }
        TesselStringObject* object = nullptr;
        OZRA_RETURN_IF_FAILED(root->CreateString(&object, tessel::kStringKind, 0, 0));
        const TesselObjectHolder owner(object);
        TesselString string = TesselString::FromNative(*text);
        OZRA_RETURN_IF_FAILED(string.CopyToObject(object));

        const result_t result = Tm().SendMessage(kTextMessageClass, kTextMessageId, 0, object, 0);
        OZRA_RETURN_IF_FAILED(result);
        OZRA_RETURN_IF_FAILED(string.AssignFromObject(object));
        text->assign(string.view());
        return result;
    });
}

result_t RemoteTesselClient::Signal() {
    return Forward([&] { return Tm().Signal(); });
}

result_t RemoteTesselClient::Exit() try {
    OZRA_TRACE(Tracer(), kFlow) << "Exit";
    if (IsUiClient() && !IsExitApproved()) {
        return ozra::eProhibited;
    }
    ozra::intrusive_ptr<IExitFacade> exitFacade;
    OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED_AS(Tracer(), "ozra::GetInterface(GetServiceLocator(), exitFacade.Ref())",
                                                  ozra::QueryService(Locator(), exitFacade)));
    const ozra::security::RevertToSelfScope asService;
    return exitFacade->Exit(kExitReason);
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

// A property that cannot be read must not switch the checks off.
bool RemoteTesselClient::IsUiClient() const {
    client_type type = type_;
    const result_t result = Own()->GetProperty(nullptr, tessel::property::kClientType, &type, sizeof(type));
    return (ozra::Succeeded(result) ? type : type_) == client_type::Ui;
}

bool RemoteTesselClient::IsChangeApproved(const char* name, const cSerObj& change) const {
    ozra::intrusive_ptr<ISecurityController> controller;
    const result_t result = ozra::QueryService(Locator(), controller);
    if (result == ozra::eNoInterface) {
        OZRA_TRACE(Tracer(), kDetail) << "approved because ISecurityController not implemented";
        return true;
    }
    OZRA_CHECK_RESULT(result);
    bool approved = false;
    OZRA_CHECK_RESULT(controller->Approve(name, change, &approved));
    return approved;
}

bool RemoteTesselClient::IsExitApproved() const {
    ozra::intrusive_ptr<IUserAuthorizationService> user;
    if (const result_t result = ozra::QueryService(Locator(), user); ozra::Failed(result)) {
        return result == ozra::eNoInterface;
    }
    uint32_t answer = 0;
    return ozra::Succeeded(user->AskUser(kExitRequest, 0, nullptr, &answer)) &&
           answer == IUserAuthorizationService::kConsent;
}

void RemoteTesselClient::EncodeField(cSerObj* record) const {
    if (TesselString* field = FindProtectedField(record)) {
        EncodeProtectedField(Locator(), Tracer(), *field);
    }
}

}  // namespace product
