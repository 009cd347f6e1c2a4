#include "host/events/process_monitor.h"
#include "platform/module.h"
#include "tests/ui_link/ui_link_test.h"
#include "ui_link/remote_tessel_client_factory.h"

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;
using testing::ElementsAre;
using testing::IsEmpty;

uint64_t now = 0;

class Visibility : public Implements<IUiProcessVisibility> {
public:
    MOCK_OPERATION(SetInvisible, uint32_t, uint32_t);
};

/// This process plays the user interface, and a restart only notes its command line.
class ClientFactory : public test::UiLinkTest {
protected:
    ClientFactory() { now = datetime::Now(); }

    void KnowProcess() {
        Get<host::ProcessMonitor>().AddProcess({.pid = pid_, .info = {{}, u"ui -splash x-splash", {}}});
    }
    result_t Register(Client& client) { return factory_->CreateUiTmFacadeForProcess(pid_, client.Ref()); }
    /// Whether the process was started again.
    bool Crash() {
        started_.clear();
        Client client;
        EXPECT_OK(Register(client));
        client.reset();
        return !started_.empty();
    }

    const uint32_t pid_ = ::GetCurrentProcessId();
    std::vector<wstring_t> started_;
    intrusive_ptr<RemoteTesselClientFactory> factory_ = MakeObject<RemoteTesselClientFactory>(
        &locator(), [] { return now; },
        [this](ITracer*, const SessionInfoRecord& record) { started_.push_back(record.commandLine); });
};

TEST_F(ClientFactory, ThreeRestartsThenTenMinutesOfQuiet) {
    KnowProcess();
    for (int i = 0; i < 3; ++i) {
        now += 9 * datetime::kTicksPerMinute;
        EXPECT_TRUE(Crash());
    }
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_TRUE(Traced(kError, ", try number 0, last restart time invalid(18446744073709551615)"));

    const uint64_t last = now;
    for (const uint64_t time : {last + 10 * datetime::kTicksPerMinute, last - datetime::kTicksPerHour}) {
        now = time;
        EXPECT_FALSE(Crash());
    }
    EXPECT_TRUE(Traced(kError, "Has tried to restart 3 times. Will have to wait"));
    now = last + 10 * datetime::kTicksPerMinute + 1;
    EXPECT_TRUE(Crash());
}

TEST_F(ClientFactory, ARefusedSecondClientLeavesTheFirstAlone) {
    KnowProcess();
    EXPECT_CALL(Add<Visibility>(), SetInvisible(pid_, 1)).WillOnce(testing::Return(eUnexpected));
    Client first;
    Client second;
    ASSERT_OK(Register(first));
    EXPECT_RESULT(Register(second), eAlreadyExists);
    EXPECT_FALSE(second);
    EXPECT_THAT(started_, IsEmpty());
    first.reset();
    EXPECT_EQ(started_.size(), 1U);
}

TEST_F(ClientFactory, NothingRestartsAfterAnOrderlyEndOrAShutdown) {
    KnowProcess();
    Client client;
    ASSERT_OK(Register(client));
    EXPECT_OK(client->UnregisterClient());

    Client next;
    ASSERT_OK(Register(next));
    EXPECT_OK(client->UnregisterClient());
    ASSERT_OK(factory_->CreateOwnProcessTmFacade(client.Ref()));
    client.reset();

    EXPECT_OK(factory_->Shutdown());
    next.reset();
    EXPECT_TRUE(Traced(kError, "Host shutdown, not need to restart client"));
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_RESULT(Register(client), eProhibited);
    EXPECT_RESULT(factory_->CreateUiTmFacadeForSession(client.Ref()), eProhibited);

    ASSERT_OK(factory_->CreateClientTmFacade(77, {.flag = 1}, client.Ref()));
    int64_t session = 0;
    EXPECT_OK(OwnObject()->GetProperty(nullptr, 0x2050100e, &session, sizeof(session)));
    EXPECT_EQ(session, -1);
    EXPECT_EQ(OwnObject()->GetWordProperty(0x20401fff), 77U);
    EXPECT_EQ(OwnObject()->GetWordProperty(0x205011ff), 2U);
}

TEST_F(ClientFactory, TheTaskManagerKnowsTheArgumentsOfAnUnknownProcess) {
    Client client;
    EXPECT_RESULT(Register(client), eExceptionWithoutResult);
    EXPECT_FALSE(tracer().Contains(kWarning, "disconnected unexpectedly"));

    ASSERT_OK(tasks_.SetProperty(nullptr, 0x2090100c, "-splash \xc3\xa9", 10));
    ASSERT_TRUE(Crash());
    wstring_t path;
    ASSERT_OK(GetModuleFileNameWide(nullptr, path));
    EXPECT_EQ(started_[0], u"\"" + path + u"\" -hidden \u00e9");
}

TEST_F(ClientFactory, AFailedConstructionLeavesNothingBehind) {
    for (const uint32_t property : {0x2050100e, 0x20c01001}) {
        tessel_.objects().BreakProperty(property);
        Client client;
        EXPECT_RESULT(factory_->CreateUiTmFacadeForSession(client.Ref()), ePropertyNotFound);
        EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());
    }
}

}  // namespace
