// What holds for every class of the module. A new class joins by adding its row to class_rows.h.

#include "tests/module/class_rows.h"
#include "tests/support/host_test.h"

namespace test {
namespace {

using namespace ozra;

constexpr iid_t kUnknownIid = 0x12345678;

class Creation : public HostTest, public testing::WithParamInterface<ClassRow> {
protected:
    /// Creates and drops an object, and checks that nothing stays behind either way.
    result_t TryCreate(iid_t iid = IObject::kIid) {
        const size_t blocks = allocator().LiveBlocks();
        intrusive_ptr<IObject> object;
        const result_t result = module().CreateInstance(&locator(), GetParam().clsid, iid, object.VoidRef());
        EXPECT_EQ(static_cast<bool>(object), Succeeded(result));
        object.reset();
        ReleaseModuleServices();
        EXPECT_TRUE(module().CanUnload());
        EXPECT_EQ(allocator().LiveBlocks(), blocks);
        return result;
    }
};

TEST_P(Creation, AnswersItsInterfacesAndNoOther) {
    EXPECT_RESULT(TryCreate(kUnknownIid), eNoInterface);

    const auto object = Create<IObject>(GetParam().clsid);
    EXPECT_FALSE(module().CanUnload());
    for (const iid_t iid : GetParam().interfaces) {
        intrusive_ptr<IObject> found;
        ASSERT_OK(object->QueryInterface(iid, found.VoidRef())) << std::hex << iid;
        EXPECT_EQ(query_interface_cast<IObject>(found.get()), object) << std::hex << iid;
    }
}

TEST_P(Creation, HasItsKindOfFactory) {
    intrusive_ptr<IObjectFactory> factory;
    ASSERT_OK(module().Entry()(&locator(), GetParam().clsid, factory.Ref()));
    void* out = this;
    EXPECT_RESULT(factory->QueryInterface(kUnknownIid, &out), eNoInterface);
    EXPECT_EQ(out, GetParam().path == kOnHeap ? this : nullptr);
}

TEST_P(Creation, FailsCleanlyWithoutANeededService) {
    std::set<iid_t> expected = GetParam().needs;
    if (GetParam().usesTracer) {
        expected.insert(ITracer::kIid);
    }
    if (GetParam().path != kOnHeap) {
        expected.insert(IAllocator::kIid);
    }

    locator().TakeRequests();
    ASSERT_OK(TryCreate());
    std::set<iid_t> needed;
    for (const iid_t iid : locator().TakeRequests()) {
        SCOPED_TRACE(testing::Message() << "without 0x" << std::hex << iid);
        locator().Withhold(iid);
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
        if (allocator().FailurePending()) {
            EXPECT_OK(result);
            EXPECT_TRUE(n > 1 || GetParam().path != kInAllocator);
            break;
        }
        if (n == 1 && GetParam().path == kInAllocator) {
            EXPECT_RESULT(result, eOutOfMemory);
        }
    }
    allocator().FailRequest(0);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, Creation, testing::ValuesIn(kClassRows),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace test
