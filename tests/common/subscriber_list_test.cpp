#include "common/subscriber_list.h"

#include "tests/support/host_test.h"

namespace {

using namespace ozra;

struct IListener : IObject {
    static constexpr iid_t kIid = 0x5ab5c7b1;
};

class Listener : public Implements<IListener> {};

// A subscriber that leaves during its own call cannot be waited for there. When no event can be made for the wait, or
// the wait fails, it has left all the same, the caller hears of no failure, and no later walk calls it.
TEST(SubscriberLists, LeavingSucceedsWhenItsWaitCannotBeMadeOrFails) {
    const struct {
        result_t created;
        result_t waited;
    } rows[] = {{eInsufficientResources, sOk}, {sOk, eInvalidHandle}};
    for (const auto& [created, waited] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << created << " " << waited);
        int waits = 0;
        SubscriberList list(SubscriberWaitCalls{
            .create = [created](sync::Event& event) { return Succeeded(created) ? event.Create(false) : created; },
            .wait =
                [&waits, waited](HANDLE /*event*/) {
                    ++waits;
                    return waited;
                },
        });
        const auto listener = MakeObject<Listener>();
        ASSERT_OK(list.Subscribe(listener.get()));
        int calls = 0;
        result_t left = eUnexpected;
        const auto notify = [&](Listener& /*called*/) {
            if (++calls == 1) {
                left = list.UnsubscribeAndWait(listener.get());
            }
        };
        list.ForEach<Listener>(notify);
        EXPECT_OK(left);
        EXPECT_EQ(waits, Succeeded(created) ? 1 : 0);
        list.ForEach<Listener>(notify);
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
