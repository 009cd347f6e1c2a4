/*
 * Checks the life of an object from its class entry to its last Release. Each kind of entry leads
 * through a factory to an object, and the kinds differ in where the memory comes from, in what a
 * failed query does to the out pointer and in the line traced when construction throws.
 * ModuleObjectCounter must rise and fall with the objects, so the tests compare it with its value
 * at the start.
 */
#include <thread>

#include "ozra/object/factory.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Objects = test::HostTest;

struct IFirst : IObject {
    static constexpr iid_t kIid = 1;
};
struct ISecond : IObject {
    static constexpr iid_t kIid = 2;
    virtual uint32_t OZRA_CALL Answer(uint32_t question) = 0;
};
struct ISecondEx : ISecond {
    static constexpr iid_t kIid = 3;
};

class Thing : public Implements<IFirst, ISecond, ISecondEx>, public LocatorBoundBase {
public:
    explicit Thing(IServiceLocator* locator) : LocatorBoundBase(locator) {}
    // Runs before the base destructors, so the value shows whether the object still counts while
    // it is being destroyed. It goes to a static member because the object is gone when the test
    // reads it.
    ~Thing() { counterInDestructor = ModuleObjectCounter::Value(); }
    uint32_t OZRA_CALL Answer(uint32_t question) override { return question + 1; }

    static inline int32_t counterInDestructor = 0;
};

struct SingleFormThing : Thing {
    static constexpr QueryForm kQueryForm = QueryForm::kSingleInterface;
    using Thing::Thing;
};
struct Throwing : Thing {
    explicit Throwing(IServiceLocator* locator) : Thing(locator) { OZRA_CHECK_RESULT(eNotReady); }
};
// Its constructor succeeds and the failure comes afterwards as a returned code, so there is no
// exception to translate.
struct FailingLate : Thing {
    using Thing::Thing;
    static result_t FinalConstruct() { return eLocked; }
};

// Looks the class up in a table of one entry, then has the factory build the object and query it
// for ISecond. A failure at either step comes back as its code.
result_t CreateFrom(const ClassEntry& entry, IServiceLocator& locator, intrusive_ptr<ISecond>& out) {
    intrusive_ptr<IObjectFactory> factory;
    OZRA_RETURN_IF_FAILED(GetObjectFactory({&entry, 1}, &locator, entry.clsid, factory.Ref()));
    return factory->CreateInstance(&locator, ISecond::kIid, out.VoidRef());
}

TEST_F(Objects, EachPathHasItsMemoryAndItsMissAndIsCountedToTheEnd) {
    const struct {
        ClassEntry entry;
        size_t hostBlocks;
        bool missClears;
    } cases[] = {
        {AllocatorClass<Thing>(1), 1, true},
        {OperatorNewClass<Thing>(2), 0, true},
        {OperatorNewClass<SingleFormThing>(3), 0, false},
        {HeapClass<Thing>(4), 0, false},
        {CheckedHeapClass<Thing>(5), 0, false},
    };
    const int32_t before = ModuleObjectCounter::Value();
    for (const auto& [entry, hostBlocks, missClears] : cases) {
        SCOPED_TRACE(entry.clsid);
        intrusive_ptr<ISecond> object;
        ASSERT_OK(CreateFrom(entry, locator(), object));
        EXPECT_EQ(allocator().LiveBlocks(), hostBlocks);
        EXPECT_EQ(query_interface_cast<ISecondEx>(object.get()).get(), object.get());
        EXPECT_THROW(query_interface_cast<ITracer>(object.get()), BadQueryInterfaceException);

        // A marker that is not null tells a miss that clears the pointer from one that leaves it
        // alone.
        void* out = this;
        EXPECT_RESULT(object->QueryInterface(99, &out), eNoInterface);
        EXPECT_EQ(out, missClears ? nullptr : this);

        object.reset();
        EXPECT_EQ(Thing::counterInDestructor, before + 1);
        EXPECT_EQ(ModuleObjectCounter::Value(), before);
    }
}

TEST_F(Objects, AnotherCompilerCanCallASlotAsAPlainFunction) {
    const intrusive_ptr<ISecond> object = MakeObject<Thing>(&locator());
    using Slot = uint32_t(__cdecl*)(void* self, uint32_t question);
    // The object's first word points to its slot table. IObject's three operations take slots 0 to
    // 2, so Answer is 3, called with the object as an ordinary first argument.
    EXPECT_EQ((*reinterpret_cast<Slot**>(object.get()))[3](object.get(), 41), 42U);
}

TEST_F(Objects, AFailedConstructionBecomesItsCode) {
    const std::pair<ClassEntry, const char*> cases[] = {
        {AllocatorClass<Throwing>(1), "Exception during object construction: 0x80000063"},
        {OperatorNewClass<Throwing>(2), "Can't create object0x80000063"},
        {HeapClass<Throwing>(3), "Object2Factory0x80000063"},
        {CheckedHeapClass<Throwing>(4), "Can't create object. Properties:\nozra.clsid=4\n"},
    };
    intrusive_ptr<ISecond> object;
    for (const auto& [entry, line] : cases) {
        EXPECT_RESULT(CreateFrom(entry, locator(), object), eNotReady);
        EXPECT_TRUE(Traced(TraceLevel::kError, line));
    }
    EXPECT_RESULT(CreateFrom(AllocatorClass<FailingLate>(5), locator(), object), eLocked);
    allocator().FailRequest(1);
    EXPECT_RESULT(CreateFrom(AllocatorClass<Thing>(6), locator(), object), eOutOfMemory);
    // Finding no allocator at all is reported as eNotFound, apart from the eOutOfMemory of one
    // that fails.
    locator().Withhold(IAllocator::kIid);
    EXPECT_RESULT(CreateFrom(AllocatorClass<Thing>(7), locator(), object), eNotFound);
    EXPECT_FALSE(object);
}

TEST_F(Objects, ThreadsShareTheCount) {
    const auto object = MakeObject<Thing>(&locator());
    const auto churn = [&] {
        // Each pass adds and drops a reference while the other thread does the same; a lost update
        // would leave the count wrong or destroy the object early.
        for (int i = 0; i < 200000; ++i) {
            const intrusive_ptr<Thing> copy = object;
        }
    };
    std::thread other(churn);
    churn();
    other.join();
    // Release returns the count that remains, so this pair reads it: 1, the reference held by
    // object.
    object->AddRef();
    EXPECT_EQ(object->Release(), 1U);
}

}  // namespace
