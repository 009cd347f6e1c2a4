#include "host/storage/registry_storage.h"
#include "ozra/text/string_ops.h"
#include "tessel/object_holder.h"
#include "tests/support/freed_blocks.h"
#include "tests/ui_link/ui_link_test.h"

namespace {

using namespace ozra;
using namespace product;
using testing::ElementsAre;
using testing::IsEmpty;

using Words = std::vector<uintptr_t>;

/// A task manager that knows its operations only by their slots.
struct NumberedSlots : TesselObject {
#define NUMBERED_SLOT(z, slot, unused)                                                                       \
    virtual result_t OZRA_CALL Slot##slot(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e) { \
        return onCall ? onCall(slot, {a, b, c, d, e}) : sOk;                                                 \
    }
    BOOST_PP_REPEAT_FROM_TO(2, 47, NUMBERED_SLOT, )

    std::function<result_t(size_t slot, Words arguments)> onCall;
};

class NumberedProvider : public Implements<ITesselObjectProvider> {
public:
    explicit NumberedProvider(host::TesselObjectSpace& space) : object(space) {}
    result_t OZRA_CALL GetTesselObject(TesselTaskManager** out) override {
        *out = reinterpret_cast<TesselTaskManager*>(&object);
        return sOk;
    }

    host::TesselObjectImpl<NumberedSlots> object;
};

class ExitFacade : public Implements<IExitFacade> {
public:
    result_t OZRA_CALL Exit(const uint32_t& reason) override {
        EXPECT_FALSE(test::IsImpersonating());
        reasons.push_back(reason);
        return sOk;
    }

    std::vector<uint32_t> reasons;
};

/// The task manager's form of a text is the prefix and the text. What it makes takes its memory from `memory`, and
/// what it replaces it wipes.
class FieldProtection : public Implements<IProfileFieldProtection> {
public:
    result_t OZRA_CALL ToClientBytes(const wstring_t& text, bytes_t* bytes) override {
        *bytes = bytes_t(text.begin(), text.end(), abi_v1_allocator(memory));
        return exportAnswer;
    }
    result_t OZRA_CALL FromClientBytes(const bytes_t& bytes, wstring_t* text) override {
        *text = wstring_t(text::MultibyteToUtf16(AsText(bytes)).view(), abi_v1_allocator(memory));
        return answer;
    }
    result_t OZRA_CALL Convert(wstring_t* text, Direction direction) override {
        // One block, wiped as it goes, as the module's own copies are.
        std::u16string converted;
        converted.reserve(prefix.size() + text->size());
        if (direction == Direction::kToTaskManager) {
            converted.append(prefix).append(text->view());
        } else {
            converted.append(text->view().substr(prefix.size()));
        }
        text->wipe();
        *text = wstring_t(converted, abi_v1_allocator(memory));
        SecureZero(converted.data(), converted.capacity() * sizeof(char16_t));
        return answer;
    }

    result_t answer = sOk;
    result_t exportAnswer = sOk;
    std::u16string prefix = u"tm:";
    IAllocator* memory = nullptr;
};

uintptr_t Word(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

class RemoteClient : public test::UiLinkTest {
protected:
    /// As a host does that knows an operation only by its slot.
    static result_t CallSlot(const Client& client, size_t slot, Words arguments = {}) {
        using Operation = result_t(OZRA_CALL*)(void*, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
        arguments.resize(4);
        const Operation operation = (*reinterpret_cast<Operation**>(client.get()))[slot];
        return operation(client.get(), arguments[0], arguments[1], arguments[2], arguments[3]);
    }
    void Remove(iid_t iid) {
        locator().Register(iid, 0, [](iid_t, void**) { return eNoInterface; });
    }
};

TEST_F(RemoteClient, EachOperationReachesItsSlotWithItsArguments) {
    NumberedSlots& taskManager = Add<NumberedProvider>(tessel_.objects()).object;
    Client client = NewOwnClient();
    const string_t nameText = "Name";
    bytes_t blobBytes = ToBlob(cProfile());
    uint32_t outWord = 0;

    const uintptr_t name = Word(&nameText), text = Word(nameText.c_str()), blob = Word(&blobBytes);
    const uintptr_t own = Word(OwnObject()), out = Word(&outWord);
    constexpr uintptr_t kRecord = 0xffff0001, kAnyPointer = 0xffff0002;
    const struct {
        size_t slot;
        Words arguments;
        size_t target;
        Words forwarded;
    } rows[] = {
        {10, {}, 27, {own}},
        {12, {name, blob}, 2, {text, kRecord}},
        {13, {name, blob, 5}, 3, {text, kRecord, own, 5}},
        {14, {name, out}, 5, {text, kAnyPointer}},
        {15, {name, 5, 6}, 4, {text, 5, 6, own}},
        {16, {name}, 6, {text, own}},
        {17, {name, 5, blob}, 9, {text, kRecord, 5, own}},
        {18, {name, 5, 6, 7}, 7, {text, 5, own, 6, 7}},
        {19, {name, 5, 6, 7}, 7, {text, 5, own, 6, 0}},
        {20, {name, 5, 6, blob}, 10, {text, 5, 6, kRecord}},
        {21, {out, name, 5}, 12, {out, text, 5, own}},
        {22, {5}, 13, {5}},
        {23, {5, 6, 7}, 15, {5, 6, own, 7}},
        {24, {5, out}, 14, {5, out}},
        {25, {5, blob}, 16, {5, kRecord}},
        {26, {5, blob}, 17, {5, kRecord}},
        {27, {5, 6, blob}, 20, {5, 6, kRecord}},
        {30, {}, 42, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        int calls = 0;
        taskManager.onCall = [&](size_t slot, Words arguments) {
            if (slot != row.target) {
                EXPECT_TRUE(row.slot == 23 && slot == 16);
                return sOk;
            }
            ++calls;
            for (size_t i = 0; i < row.forwarded.size(); ++i) {
                if (row.forwarded[i] == kRecord) {
                    EXPECT_EQ(reinterpret_cast<cSerObj*>(arguments[i])->GetSerId(), 0x160d00U);
                } else if (row.forwarded[i] != kAnyPointer) {
                    EXPECT_EQ(arguments[i], row.forwarded[i]) << "argument " << i;
                }
            }
            return result_t{0x80000241};
        };
        EXPECT_RESULT(CallSlot(client, row.slot, row.arguments), row.slot == 10 ? 0x80000241 : eUnspecified);
        EXPECT_EQ(calls, 1);
    }

    Words last;
    taskManager.onCall = [&](size_t slot, Words arguments) {
        last = {slot, arguments[0]};
        return sOk;
    };
    client.reset();
    EXPECT_THAT(last, ElementsAre(28, own));
}

TEST_F(RemoteClient, MessagesCarryRecordsAndTextsBothWays) {
    const Client client = NewOwnClient();
    tessel_.objects().ObserveMessages([](uint32_t messageClass, uint32_t messageId, void* parameter) {
        if (messageClass == 0x7cf3d716 && messageId == 0x4eed86ca) {
            TesselString text;
            OZRA_CHECK_RESULT(text.AssignFromObject(static_cast<TesselStringObject*>(parameter)));
            return TesselString::FromNative(text.ToWide() + u"!")
                .CopyToObject(static_cast<TesselStringObject*>(parameter));
        }
        if (parameter) {
            static_cast<TaskSettingsBase*>(parameter)->word = messageClass * 10 + messageId;
        }
        return parameter ? eTesselNotFound : sOk;
    });

    bytes_t blob;
    EXPECT_OK(CallSlot(client, 28, {1, 2, Word(&blob)}));
    blob = ToBlob(TaskSettingsBase());
    EXPECT_RESULT(client->SysSendMessage(1, 2, &blob), eNotFound);
    EXPECT_EQ(FromBlob<TaskSettingsBase>(blob).word, 12U);
    wstring_t text = u"hello";
    EXPECT_OK(CallSlot(client, 29, {Word(&text)}));
    EXPECT_EQ(text, u"hello!");

    const auto carries = [](serid_t serId) { return testing::Field(&host::TesselMessage::serId, serId); };
    EXPECT_THAT(tessel_.objects().TakeMessages(), ElementsAre(carries(0), carries(0x200), carries(0)));
}

TEST_F(RemoteClient, OnlyAReadFailsWhenItsRecordCannotBeWrittenBack) {
    const Client client = NewOwnClient();
    bytes_t blob = ToBlob(ProfileCredentials());
    tasks_.ObserveCalls([this](const std::string&) {
        tessel_.heap().FailRequest(1);
        return sOk;
    });
    EXPECT_RESULT(client->GetProfileInfo("Edr", &blob), eOutOfMemory);
    EXPECT_OK(client->AskAction(1, 2, &blob));
    EXPECT_FALSE(tessel_.heap().FailurePending());
}

TEST_F(RemoteClient, ARefusalNeverReachesTheTaskManager) {
    const Client ui = NewUiClient();
    const Client own = NewOwnClient();
    bytes_t empty;
    bytes_t garbage = {1, 2, 3};
    bytes_t data = ToBlob(ProfileData());
    EXPECT_RESULT(own->SetProfileInfo("Edr", &empty, 0), eInvalidArgument);
    EXPECT_RESULT(own->SetProfileInfo("Edr", &garbage, 0), eInvalidArgument);
    EXPECT_RESULT(own->CloneProfile("Edr", 0, &empty), eInvalidArgument);
    EXPECT_RESULT(own->CloneProfile("Edr", 0, &data), eInvalidArgument);

    security_.approves = false;
    EXPECT_RESULT(ui->SetProfileInfo("Edr", &data, 0), eProhibited);
    tessel_.objects().BreakProperty(0x205011ff);
    EXPECT_RESULT(ui->SetProfileInfo("Edr", &data, 0), eProhibited);
    locator().Withhold(ISecurityController::kIid);
    EXPECT_RESULT(ui->SetProfileInfo("Edr", &data, 0), eNotFound);
    EXPECT_THAT(tasks_.TakeCalls(), IsEmpty());

    EXPECT_OK(own->SetProfileInfo("Edr", &data, 0));
    locator().Restore(ISecurityController::kIid);
    Remove(ISecurityController::kIid);
    EXPECT_OK(ui->SetProfileInfo("Edr", &data, 0));
}

TEST_F(RemoteClient, OnlyAUserInterfaceNeedsConsentToExit) {
    const Client ui = NewUiClient();
    EXPECT_RESULT(ui->Exit(), eNotFound);
    EXPECT_THAT(user_.TakeQuestions(), ElementsAre(testing::FieldsAre(21, 0, u"")));

    auto& exit = Add<ExitFacade>();
    const test::ScopedImpersonation asUser;
    for (const auto& [answer, result] : {std::pair(0, sOk), {2, sOk}, {1, eUnexpected}}) {
        user_.Answer(answer, result);
        EXPECT_RESULT(ui->Exit(), eProhibited);
    }
    EXPECT_THAT(exit.reasons, IsEmpty());
    EXPECT_OK(CallSlot(NewOwnClient(), 31));
    Remove(IUserAuthorizationService::kIid);
    EXPECT_OK(ui->Exit());
    EXPECT_THAT(exit.reasons, ElementsAre(1, 1));
}

TEST_F(RemoteClient, AClientNeverSeesTheTaskManagersFormOfTheProtectedField) {
    auto& protection = Add<FieldProtection>();
    const Client client = NewOwnClient();
    const TesselString& stored = tasks_.profile("Edr").record.data.credentials.protectedText;
    const auto field = [](const bytes_t& blob) {
        return FromBlob<cProfile>(blob).data.credentials.protectedText.ToNative();
    };
    cProfile profile;
    profile.data.credentials.protectedText = TesselString::FromNative("c2Vj\r\ncmV0");

    bytes_t blob = ToBlob(profile);
    ASSERT_OK(client->SetProfileInfo("Edr", &blob, 0));
    EXPECT_EQ(stored.ToNative(), "tm:secret");
    EXPECT_EQ(field(blob), "c2Vj\r\ncmV0");
    ASSERT_OK(client->GetProfileInfo("Edr", &blob));
    EXPECT_EQ(field(blob), "c2VjcmV0");
    ASSERT_OK(client->CloneProfile("Edr", 0, &blob));
    EXPECT_EQ(field(blob), "c2VjcmV0");

    protection.answer = eUnexpected;
    EXPECT_RESULT(client->SetProfileInfo("Edr", &blob, 0), eUnexpected);
    ASSERT_OK(client->GetProfileInfo("Edr", &blob));
    EXPECT_EQ(field(blob), "");
    protection.answer = sOk;
    protection.exportAnswer = eUnexpected;
    EXPECT_RESULT(client->GetProfileInfo("Edr", &blob), eUnexpected);
    EXPECT_EQ(field(blob), "");
    protection.exportAnswer = sOk;

    protection.answer = eNotSupported;
    blob = ToBlob(profile);
    ASSERT_OK(client->SetProfileInfo("Edr", &blob, 0));
    ASSERT_OK(client->GetProfileInfo("Edr", &blob));
    EXPECT_EQ(field(blob), "c2Vj\r\ncmV0");
}

TEST_F(RemoteClient, NoFormOfTheProtectedFieldIsLeftInAFreedBlock) {
    auto& protection = Add<FieldProtection>();
    protection.memory = &allocator();
    protection.prefix = u"the task manager's form of ";
    const Client client = NewOwnClient();
    cProfile profile;
    profile.data.credentials.protectedText = TesselString::FromNative("c2VjcmV0");
    const std::function<result_t(bytes_t&)> calls[] = {
        [&](bytes_t& blob) { return client->SetProfileInfo("Edr", &blob, 0); },
        [&](bytes_t& blob) { return client->GetProfileInfo("Edr", &blob); },
        [&](bytes_t& blob) { return client->CloneProfile("Edr", 0, &blob); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        bytes_t blob = ToBlob(profile);
        const test::FreedBlocks tesselBlocks(tessel_.objects().heap());
        const test::FreedBlocks hostBlocks(allocator());
        ASSERT_OK(calls[i](blob)) << i;
        EXPECT_EQ(FromBlob<cProfile>(blob).data.credentials.protectedText.ToNative(), "c2VjcmV0") << i;
        for (const test::FreedBlocks* freed : {&tesselBlocks, &hostBlocks}) {
            EXPECT_FALSE(freed->Held(u"secret")) << i;
            EXPECT_FALSE(freed->Held("secret")) << i;
        }
    }
    EXPECT_EQ(tasks_.profile("Edr").record.data.credentials.protectedText.ToNative(),
              "the task manager's form of secret");
}

TEST_F(RemoteClient, TheUpdaterStartsBelowNormalPriorityUnlessUpdatesAreFast) {
    const Client client = NewOwnClient();
    int during = 0;
    tasks_.ObserveCalls([&](const std::string&) {
        during = ::GetThreadPriority(::GetCurrentThread());
        return sOk;
    });
    const auto priorityOf = [&](result_t result) { return result == sOk ? during : INT_MAX; };
    constexpr int kOwn = THREAD_PRIORITY_ABOVE_NORMAL;
    ASSERT_TRUE(::SetThreadPriority(::GetCurrentThread(), kOwn));
    const ScopeExitCall restore([] { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL); });
    EXPECT_EQ(priorityOf(client->SetProfileState("Updater", 1, 0, 0)), kOwn);

    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\environment)", "FastUpdate",
                           wstring_t(u"0"));
    uint32_t task = 0;
    EXPECT_EQ(priorityOf(client->SetProfileState("Updater", 1, 0, 0)), -1);
    EXPECT_EQ(priorityOf(client->OpenTask(&task, "Updater", 0)), -1);
    EXPECT_EQ(priorityOf(client->SetTaskState(task, 1, 0)), -1);
    EXPECT_EQ(priorityOf(client->SetTaskState(task, 4, 0)), kOwn);
    EXPECT_EQ(priorityOf(client->SetProfileStateAsync("Updater", 1, 0)), kOwn);
    EXPECT_EQ(priorityOf(client->SetProfileState("Edr", 1, 0, 0)), kOwn);
    // Only the update task itself, by its exact name.
    for (const char* name : {"Updater$1", "updater", "Update"}) {
        tasks_.AddProfile(name);
        EXPECT_EQ(priorityOf(client->SetProfileState(name, 1, 0, 0)), kOwn) << name;
    }
}

// The levels between those of the normal classes are those of the real-time class.
TEST_F(RemoteClient, TheUpdaterGivesBackALevelThatEveryPriorityClassTakes) {
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\environment)", "FastUpdate",
                           wstring_t(u"0"));
    const Client client = NewOwnClient();
    const struct {
        DWORD priorityClass;
        int before;
        int after;
    } rows[] = {
        {NORMAL_PRIORITY_CLASS, -15, -15}, {NORMAL_PRIORITY_CLASS, -2, -2},   {NORMAL_PRIORITY_CLASS, -1, -1},
        {NORMAL_PRIORITY_CLASS, 0, 0},     {NORMAL_PRIORITY_CLASS, 1, 1},     {NORMAL_PRIORITY_CLASS, 2, 2},
        {NORMAL_PRIORITY_CLASS, 15, 2},    {REALTIME_PRIORITY_CLASS, -7, -2}, {REALTIME_PRIORITY_CLASS, -3, -2},
        {REALTIME_PRIORITY_CLASS, 3, 2},   {REALTIME_PRIORITY_CLASS, 6, 2},   {REALTIME_PRIORITY_CLASS, -15, -15},
        {REALTIME_PRIORITY_CLASS, 15, 2},
    };
    const ScopeExitCall restore([] {
        ::SetPriorityClass(::GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        ASSERT_TRUE(::SetPriorityClass(::GetCurrentProcess(), row.priorityClass));
        ASSERT_TRUE(::SetThreadPriority(::GetCurrentThread(), row.before));
        ASSERT_EQ(::GetThreadPriority(::GetCurrentThread()), row.before);
        EXPECT_OK(client->SetProfileState("Updater", 1, 0, 0));
        EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), row.after);
    }
}

TEST_F(RemoteClient, TheTaskManagerLearnsEachClientsKindPidAndSession) {
    const auto factory = Factory<IClientTmFacadeFactory>();
    const auto client = [&](uint8_t flag) {
        Client made;
        OZRA_CHECK_RESULT(factory->CreateClientTmFacade(77, {.flag = flag}, made.Ref()));
        return made;
    };
    const auto receiver = [&] {
        intrusive_ptr<ITesselMessageReceiver> made;
        OZRA_CHECK_RESULT(Factory<ITesselMessageReceiverFactory>()->CreateMessageReceiver(made.Ref()));
        return made;
    };
    // What each client's own object says of it: the pid that it was made for, its kind and its session.
    struct Identity {
        uint32_t pid;
        uint32_t kind;
        int64_t session;
    };
    constexpr int64_t kNoSession = -1;
    const struct {
        std::function<intrusive_ptr<IObject>()> make;
        uint32_t creationPid;
        std::optional<Identity> identity;
    } rows[] = {
        // The session's user interface is the one of the first user session, whatever session the caller is in.
        {[&] { return NewUiClient(); }, 19, Identity{0, 0, 1}},
        {[&] { return NewOwnClient(); }, 2, Identity{::GetCurrentProcessId(), 3, kNoSession}},
        {[&] { return client(0); }, 2, Identity{77, 1, kNoSession}},
        {[&] { return client(1); }, 2, Identity{77, 2, kNoSession}},
        {receiver, 0, std::nullopt},
    };
    for (const auto& [make, creationPid, expected] : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << (expected ? expected->kind : ~0U));
        const intrusive_ptr<IObject> made = make();
        EXPECT_EQ(tessel_.objects().CreationPid(OwnObject()), creationPid);
        if (expected) {
            int64_t session = 0;
            EXPECT_OK(OwnObject()->GetProperty(nullptr, tessel::property::kClientSession, &session, sizeof(session)));
            EXPECT_EQ(session, expected->session);
            EXPECT_EQ(OwnObject()->GetWordProperty(tessel::property::kClientPid), expected->pid);
            EXPECT_EQ(OwnObject()->GetWordProperty(tessel::property::kClientType), expected->kind);
        }
    }
}

}  // namespace
