// What holds for every class of the module. A new class joins by adding its row to class_rows.h.

#include "tests/module/local_class_rows.h"
#include "tests/support/host_test.h"

namespace test {
namespace {

using namespace ozra;

// Must stay out of every row's interfaces, since both the factory and the object are expected to
// refuse it.
constexpr iid_t kUnknownIid = 0x12345678;

class Creation : public HostTest, public testing::WithParamInterface<ClassRow> {
protected:
    // A row's own entry wins; without one the class comes from the export of the loaded module.
    GetObjectFactoryFunction Entry() { return GetParam().entry ? GetParam().entry : module().Entry(); }

    // The same locator serves the entry and the factory. The factory is released on return, so the
    // object has to live on without it.
    result_t CreateObject(iid_t iid, intrusive_ptr<IObject>& object) {
        const auto services =
            GetParam().prepare ? GetParam().prepare(&locator()) : intrusive_ptr<IServiceLocator>(&locator());
        intrusive_ptr<IObjectFactory> factory;
        OZRA_RETURN_IF_FAILED(Entry()(services.get(), GetParam().clsid, factory.Ref()));
        return factory->CreateInstance(services.get(), iid, object.VoidRef());
    }

    /// Objects of a linked library count with the host's own.
    bool ObjectsAlive() {
        // The module answers for its own objects. Those of a linked library raise the counter of
        // the test program instead, so that counter is compared with its value at the start of the
        // test.
        return !module().CanUnload() || (GetParam().entry && ModuleObjectCounter::Value() != hostObjects_);
    }

    /// Creates and drops an object, and checks that nothing stays behind either way.
    result_t TryCreate(iid_t iid = IObject::kIid) {
        const size_t blocks = allocator().LiveBlocks();
        intrusive_ptr<IObject> object;
        const result_t result = CreateObject(iid, object);
        // A failed creation must leave the pointer null, and a successful one must set it.
        EXPECT_EQ(static_cast<bool>(object), Succeeded(result));
        // The object goes first, then the module's services; counting earlier would report both as
        // left behind.
        object.reset();
        ReleaseModuleServices();
        EXPECT_FALSE(ObjectsAlive());
        EXPECT_EQ(allocator().LiveBlocks(), blocks);
        return result;
    }

    const int32_t hostObjects_ = ModuleObjectCounter::Value();
};

TEST_P(Creation, AnswersItsInterfacesAndNoOther) {
    EXPECT_RESULT(TryCreate(kUnknownIid), eNoInterface);

    intrusive_ptr<IObject> object;
    ASSERT_OK(CreateObject(IObject::kIid, object));
    EXPECT_TRUE(ObjectsAlive());
    for (const iid_t iid : GetParam().interfaces) {
        intrusive_ptr<IObject> found;
        ASSERT_OK(object->QueryInterface(iid, found.VoidRef())) << std::hex << iid;
        // Asking any interface for IObject must give the one pointer that identifies the object.
        EXPECT_EQ(query_interface_cast<IObject>(found.get()), object) << std::hex << iid;
    }
}

TEST_P(Creation, HasItsKindOfFactory) {
    intrusive_ptr<IObjectFactory> factory;
    ASSERT_OK(Entry()(&locator(), GetParam().clsid, factory.Ref()));
    // A marker that is not null, to show whether the refused query wrote to it.
    void* out = this;
    EXPECT_RESULT(factory->QueryInterface(kUnknownIid, &out), eNoInterface);
    EXPECT_EQ(out, GetParam().path == kOnHeap ? this : nullptr);
}

TEST_P(Creation, FailsCleanlyWithoutANeededService) {
    std::set<iid_t> expected = GetParam().needs;
    if (GetParam().usesTracer) {
        expected.insert(ITracer::kIid);
    }
    if (GetParam().usesAllocator) {
        expected.insert(IAllocator::kIid);
    }

    // Drops what was asked for earlier, so that the next list holds the requests of one successful
    // creation.
    locator().TakeRequests();
    ASSERT_OK(TryCreate());
    std::set<iid_t> needed;
    for (const iid_t iid : locator().TakeRequests()) {
        SCOPED_TRACE(testing::Message() << "without 0x" << std::hex << iid);
        locator().Withhold(iid);
        // With one service withheld at a time, a failure marks that service as needed.
        // SensorIdProvider, on the process heap, must end up with 0x0eecd30a and the tracer.
        if (Failed(TryCreate())) {
            needed.insert(iid);
        }
        locator().Restore(iid);
    }
    EXPECT_EQ(needed, expected);
}

TEST_P(Creation, SurvivesTheFailureOfEachHostAllocation) {
    for (size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "request " << n << " fails");
        allocator().FailRequest(n);
        const result_t result = TryCreate();
        // The armed failure was not reached, so creation made fewer than n requests and every one
        // has been tried. With two requests, n = 1 and n = 2 fail one each and n = 3 ends the
        // loop.
        if (allocator().FailurePending()) {
            EXPECT_OK(result);
            EXPECT_TRUE(n > 1 || GetParam().path != kInAllocator);
            break;
        }
        if (n == 1 && GetParam().path == kInAllocator) {
            EXPECT_RESULT(result, eOutOfMemory);
        }
    }
    // Disarms the failure that is still pending, so that it cannot hit a later allocation.
    allocator().FailRequest(0);
}

constexpr auto kRowName = [](const auto& row) { return row.param.name; };
INSTANTIATE_TEST_SUITE_P(EveryClass, Creation, testing::ValuesIn(kClassRows), kRowName);
INSTANTIATE_TEST_SUITE_P(EveryLocalClass, Creation, testing::ValuesIn(kLocalClassRows), kRowName);

}  // namespace
}  // namespace test
