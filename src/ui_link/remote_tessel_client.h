#pragma once

#include "product/ui_link/remote_client.h"
#include "ui_link/base_tessel_message_receiver.h"

namespace product {

class RemoteTesselClientFactory;

enum class client_type : int32_t { Ui, Client, FlaggedClient, OwnProcess };

inline constexpr uint32_t kNoSession = 0xffffffff;

/// Forwards one client's requests to the task manager, with its own Tessel object as the caller.
class RemoteTesselClient : public MessageReceiverBase<IRemoteTesselClient, ITesselMessageReceiver> {
public:
    RemoteTesselClient(ozra::IServiceLocator* locator, client_type type, uint32_t pid, uint32_t sessionId,
                       RemoteTesselClientFactory* factory);
    ~RemoteTesselClient();

    /// For a facade that the factory refused: its end is nobody's business.
    void Disown() noexcept { sessionId_ = kNoSession; }

    result_t OZRA_CALL AddTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) override;
    result_t OZRA_CALL RemoveTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) override;
    result_t OZRA_CALL RegisterClient() override;
    result_t OZRA_CALL UnregisterClient() override;
    result_t OZRA_CALL GetProfileInfo(const Name& name, ozra::bytes_t* blob) override;
    result_t OZRA_CALL SetProfileInfo(const Name& name, ozra::bytes_t* blob, uint32_t value) override;
    result_t OZRA_CALL IsProfileEnabled(const Name& name, bool* enabled) override;
    result_t OZRA_CALL EnableProfile(const Name& name, uint8_t enable, uint8_t option) override;
    result_t OZRA_CALL DeleteProfile(const Name& name) override;
    result_t OZRA_CALL CloneProfile(const Name& name, uint32_t value, ozra::bytes_t* blob) override;
    result_t OZRA_CALL SetProfileState(const Name& name, uint32_t state, uint32_t option, uint32_t wait) override;
    result_t OZRA_CALL SetProfileStateAsync(const Name& name, uint32_t state, uint32_t option) override;
    result_t OZRA_CALL GetSettingsByLevel(const Name& name, int32_t level, uint8_t option,
                                          ozra::bytes_t* blob) override;
    result_t OZRA_CALL OpenTask(uint32_t* task, const Name& name, uint32_t option) override;
    result_t OZRA_CALL CloseTask(uint32_t task) override;
    result_t OZRA_CALL SetTaskState(uint32_t task, uint32_t state, uint32_t option) override;
    result_t OZRA_CALL GetTaskState(uint32_t task, uint32_t* state) override;
    result_t OZRA_CALL GetTaskInfo(uint32_t task, ozra::bytes_t* blob) override;
    result_t OZRA_CALL GetTaskDetails(uint32_t task, ozra::bytes_t* blob) override;
    result_t OZRA_CALL AskAction(uint32_t action, uint32_t parameter, ozra::bytes_t* blob) override;
    result_t OZRA_CALL SysSendMessage(uint32_t messageClass, uint32_t messageId, ozra::bytes_t* blob) override;
    result_t OZRA_CALL ExchangeText(ozra::wstring_t* text) override;
    result_t OZRA_CALL Signal() override;
    result_t OZRA_CALL Exit() override;

private:
    /// The record is all that a read gives, so a read fails when the record cannot be written back.
    enum class Purpose { kAct, kRead };

    /// Turns the Tessel code of `call()`, or its exception, into a result.
    template <class Call>
    result_t Forward(Call call);
    /// The same for `call(record)`, with the record of the blob, or null.
    template <class Call>
    result_t Forward(ozra::bytes_t* blob, Call call, Purpose purpose = Purpose::kAct);

    bool IsUiClient() const;
    bool IsChangeApproved(const char* name, const cSerObj& change) const;
    bool IsExitApproved() const;
    void EncodeField(cSerObj* record) const;

    ozra::ITracer* Tracer() const noexcept { return receiver_->Tracer(); }
    ozra::IServiceLocator* Locator() const noexcept { return receiver_->Locator(); }
    TesselObject* Own() const noexcept { return receiver_->OwnObject(); }
    TesselTaskManager& Tm() const noexcept { return receiver_->TaskManager(); }

    const client_type type_;
    std::atomic<uint32_t> sessionId_;
    const uint32_t pid_;
    const ozra::intrusive_ptr<RemoteTesselClientFactory> factory_;
};

}  // namespace product
