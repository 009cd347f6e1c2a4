#include <future>

#include "tests/support/patience.h"
#include "tests/ui_link/ui_link_test.h"

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;

class Handler : public Implements<ITesselMessageHandler> {
public:
    result_t OZRA_CALL Handle(uint32_t messageClass, uint32_t, uint64_t, bytes_t* blob, bool* decided) override {
        classes.push_back(messageClass);
        return action ? action(*blob, *decided) : sOk;
    }

    std::vector<uint32_t> classes;
    std::function<result_t(bytes_t& blob, bool& decided)> action;
};

class MessageReceiver : public test::UiLinkTest {
protected:
    MessageReceiver() { EXPECT_OK(Factory<ITesselMessageReceiverFactory>()->CreateMessageReceiver(receiver_.Ref())); }

    result_t Send(uint32_t messageClass, uint32_t id = 0) {
        return tasks_.SendMessage(messageClass, id, 0, nullptr, 0);
    }

    intrusive_ptr<Handler> handler_ = MakeObject<Handler>();
    intrusive_ptr<ITesselMessageReceiver> receiver_;
};

TEST_F(MessageReceiver, AClassHasOneHandlerAndOneSource) {
    const auto other = MakeObject<Handler>();
    TesselObject* root = &tessel_.root();
    ASSERT_OK(receiver_->AddTaskManagerHandler(1, 1, handler_.get()));
    ASSERT_OK(receiver_->AddOwnHandler(1, 2, handler_.get()));
    ASSERT_OK(receiver_->AddSourceHandler(1, 3, reinterpret_cast<uintptr_t>(root), handler_.get()));
    EXPECT_RESULT(receiver_->AddOwnHandler(1, 1, other.get()), eAlreadyExists);
    EXPECT_RESULT(receiver_->RemoveHandler(1, other.get()), eNotFound);
    EXPECT_RESULT(receiver_->AddSourceHandler(1, 4, 0, other.get()), eInvalidArgument);
    EXPECT_RESULT(receiver_->RemoveHandler(4, other.get()), eNotFound);

    for (TesselObject* sender : {root, OwnObject(), static_cast<TesselObject*>(&tasks_)}) {
        for (const uint32_t messageClass : {1, 2, 3}) {
            sender->SendMessage(messageClass, 0, 0, nullptr, 0);
        }
    }
    EXPECT_OK(receiver_->RemoveHandler(1, handler_.get()));
    EXPECT_OK(Send(1));
    EXPECT_THAT(handler_->classes, testing::ElementsAre(3, 2, 1));

    uint32_t word = 0;
    EXPECT_RESULT(receiver_->GetObjectProperty(uint64_t{1} << 32, &word), eInvalidArgument);
    ASSERT_OK(root->SetProperty(nullptr, 0x21400080, "\7\0\0", 4));
    EXPECT_OK(receiver_->GetObjectProperty(reinterpret_cast<uintptr_t>(root), &word));
    EXPECT_EQ(word, 7U);
}

TEST_F(MessageReceiver, AHandlerAnswersThroughTheParameterAndItsResult) {
    ASSERT_OK(receiver_->AddTaskManagerHandler(0, 1, handler_.get()));
    handler_->action = [](bytes_t& blob, bool& decided) {
        auto record = FromBlob<TaskSettingsBase>(blob);
        record.word += 10;
        blob = ToBlob(record);
        decided = true;
        return sOk;
    };
    TaskSettingsBase parameter;
    EXPECT_RESULT(tasks_.SendRecord(1, 0, parameter), 1);
    EXPECT_EQ(parameter.word, 11U);

    handler_->action = [](bytes_t& blob, bool&) { return blob.empty() ? eNotFound : sOk; };
    EXPECT_RESULT(Send(1), eTesselNotFound);
    EXPECT_TRUE(Traced(kError, "Failed to decide, rc 0x8000004c"));
}

TEST_F(MessageReceiver, TheEndOfTheTaskManagerRemovesEveryHandler) {
    EXPECT_OK(Send(0xa4094ca0));
    EXPECT_TRUE(Traced(kWarning, "No handler found"));
    ASSERT_OK(receiver_->AddTaskManagerHandler(1, 1, handler_.get()));
    ASSERT_OK(receiver_->AddTaskManagerHandler(1, 0xa4094ca0, handler_.get()));

    EXPECT_OK(Send(0xa4094ca0, 0x3e82504e));
    EXPECT_THAT(handler_->classes, testing::ElementsAre(0xa4094ca0));
    EXPECT_EQ(tessel_.objects().RouteCount(), 0U);
    EXPECT_RESULT(receiver_->RemoveHandler(1, handler_.get()), eNotFound);
}

TEST_F(MessageReceiver, ItMayBeReleasedWhileAHandlerRuns) {
    ASSERT_OK(receiver_->AddTaskManagerHandler(1, 1, handler_.get()));
    handler_->action = [this](bytes_t&, bool&) {
        EXPECT_TRUE(test::Ready(std::async(std::launch::async, [this] { receiver_.reset(); })));
        EXPECT_FALSE(module().CanUnload());
        return eUnexpected;
    };
    EXPECT_RESULT(Send(1), eUnexpected);
    EXPECT_TRUE(Traced(kError, "Failed to process message, rc 0x80000040"));
    EXPECT_THAT(tessel_.objects().LiveObjects(), testing::IsEmpty());
}

TEST_F(MessageReceiver, AnotherProcessCannotMakeTheServiceCallAnAddressOfItsChoice) {
    const Client ui = NewUiClient();
    TesselObject* root = &tessel_.root();
    const auto sender = reinterpret_cast<uintptr_t>(root);
    ASSERT_OK(root->SetProperty(nullptr, 0x21400080, "\7\0\0", 4));
    uint32_t word = 0;
    EXPECT_RESULT(ui->GetObjectProperty(0x1000, &word), eInvalidArgument);
    EXPECT_OK(ui->GetObjectProperty(reinterpret_cast<uintptr_t>(static_cast<TesselObject*>(&tasks_)), &word));

    ASSERT_OK(ui->AddSourceHandler(1, 1, sender, handler_.get()));
    handler_->action = [&](bytes_t&, bool&) { return ui->GetObjectProperty(sender, &word); };
    EXPECT_OK(root->SendMessage(1, 0, 0, nullptr, 0));
    EXPECT_EQ(word, 7U);
    EXPECT_RESULT(ui->GetObjectProperty(sender, &word), eInvalidArgument);
    EXPECT_OK(NewOwnClient()->GetObjectProperty(sender, &word));
}

TEST_F(MessageReceiver, AListIsAddedAndRemovedWholeOrNotAtAll) {
    const Client client = NewOwnClient();
    ASSERT_OK(client->AddTmMessageHandler({{1, 1}, {0, 2}}, handler_.get()));
    EXPECT_RESULT(client->AddTmMessageHandler({{1, 3}, {1, 2}}, handler_.get()), eAlreadyExists);
    EXPECT_RESULT(client->RemoveTmMessageHandler({{1, 1}, {1, 3}}, handler_.get()), eNotFound);
    for (int round = 0; round < 2; ++round) {
        Send(1);
        Send(2);
        Send(3);
        EXPECT_RESULT(client->RemoveTmMessageHandler({{1, 1}, {0, 2}}, handler_.get()), round == 0 ? sOk : eNotFound);
    }
    EXPECT_THAT(handler_->classes, testing::ElementsAre(1, 2));
}

TEST_F(MessageReceiver, ARefusedRegistrationKeepsNoHandlerAndARefusedRemovalKeepsNoneEither) {
    constexpr result_t kRefusal = eTesselNotFound;
    auto& space = tessel_.objects();
    space.routeAnswer = [](uint32_t messageClass, bool adding) { return adding && messageClass == 2 ? kRefusal : sOk; };
    EXPECT_RESULT(receiver_->AddOwnHandler(1, 2, handler_.get()), eNotFound);
    EXPECT_TRUE(Traced(kError, "Failed to register message handler for class 2, rc 0x8000004c"));
    const Client client = NewOwnClient();
    EXPECT_RESULT(client->AddTmMessageHandler({{1, 1}, {1, 2}}, handler_.get()), eNotFound);

    // Nothing of the failed registrations is kept: each may be made again.
    space.routeAnswer = nullptr;
    EXPECT_OK(receiver_->AddOwnHandler(1, 2, handler_.get()));
    EXPECT_OK(client->AddTmMessageHandler({{1, 1}, {1, 2}}, handler_.get()));

    space.routeAnswer = [](uint32_t, bool adding) { return adding ? sOk : kRefusal; };
    EXPECT_RESULT(receiver_->RemoveHandler(2, handler_.get()), eNotFound);
    EXPECT_RESULT(client->RemoveTmMessageHandler({{1, 1}, {1, 2}}, handler_.get()), eNotFound);
    space.routeAnswer = nullptr;
    EXPECT_RESULT(receiver_->RemoveHandler(2, handler_.get()), eNotFound);
    EXPECT_TRUE(Traced(kWarning, "Handler for class 2 not registered"));
    EXPECT_OK(client->AddTmMessageHandler({{1, 1}, {1, 2}}, handler_.get()));
}

}  // namespace
