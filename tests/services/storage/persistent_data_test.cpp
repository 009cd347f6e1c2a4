/*
 * Checks that named fields are written to and read from a protected registry key, and that this
 * happens under the service's own identity even when the calling thread acts as a user. The first
 * tests use real storage; the later ones put a mock in front of it to see under which identity it
 * is opened, and make the opening or the change of identity fail. In each case the thread must end
 * up as the user again.
 */
#include "product/persistent_data.h"

#include "host/storage/registry_storage.h"
#include "tests/support/host_test.h"
#include "tests/support/refused_revert.h"

namespace {

using namespace ozra;
using enum TraceLevel;

class MockRegistry : public Implements<IRegistryStorageFactory> {
public:
    MOCK_OPERATION(Reserved3);
    MOCK_OPERATION(Reserved4);
    MOCK_OPERATION(CreateStorage3, const char*, const StorageAccess&, bool, IKeyValueStorage**);
};

class PersistentData : public test::HostTest {
protected:
    // Called anew for each operation, so a value that is read back must come from the storage and
    // not from the object's memory.
    intrusive_ptr<product::IPersistentData> NewObject() {
        return Create<product::IPersistentData>(product::clsid::kPersistentData);
    }
};

TEST_F(PersistentData, AFieldLivesInTheProtectedKey) {
    ASSERT_OK(NewObject()->SetField("KeyPairFoundCount", uint32_t{7}));
    EXPECT_TRUE(Traced(kFlow, "product::PersistentDataImpl::SetField: set \"KeyPairFoundCount\" to 7"));
    EXPECT_EQ(host::GetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data)", "KeyPairFoundCount")
                  .get<uint32_t>(),
              7U);

    // Long and outside ASCII, so a fixed buffer or a narrowing conversion would show.
    const wstring_t date(std::u16string(300, u'\u00e9'));
    ASSERT_OK(NewObject()->SetField("KeyPairNotFoundDate", date));
    ASSERT_OK(NewObject()->SetField("DynamicVM", true));
    variant_t value;
    ASSERT_OK(NewObject()->GetField("KeyPairNotFoundDate", &value));
    EXPECT_EQ(value.get<wstring_t>(), date);
    ASSERT_OK(NewObject()->GetField("DynamicVM", &value));
    EXPECT_TRUE(value.get<bool>());
}

TEST_F(PersistentData, AMissingFieldLeavesTheValueAlone) {
    // Preset to a value that must survive: a failed read may not clear or replace what the caller
    // holds.
    variant_t value = uint32_t{5};
    EXPECT_RESULT(NewObject()->GetField("Absent", &value), eFileNotFound);
    EXPECT_EQ(value.get<uint32_t>(), 5U);
    EXPECT_TRUE(Traced(kError, "GetField: can't read field 'Absent' with error: 0x80010102 (File not found)"));
}

TEST_F(PersistentData, ActsAsTheServiceAndRestoresTheUserAlsoOnFailure) {
    auto& registry = Add<MockRegistry>();
    // Reading asks for read access and writing for write access, once each.
    for (const StorageAccess access : {StorageAccess::kRead, StorageAccess::kWrite}) {
        EXPECT_CALL(registry, CreateStorage3(testing::_, access, true, testing::_)).WillOnce([] {
            // Checked inside the call, since this is the moment when the identity counts.
            // Afterwards the thread is the user again.
            EXPECT_FALSE(test::IsImpersonating());
            return eAccessDenied;
        });
    }

    const test::ScopedImpersonation asUser;
    variant_t value;
    EXPECT_RESULT(NewObject()->GetField("Name", &value), eAccessDenied);
    EXPECT_RESULT(NewObject()->SetField("Name", value), eAccessDenied);
    // Both operations failed, and the user's identity was put back on those paths as well.
    EXPECT_TRUE(test::IsImpersonating());
    EXPECT_TRUE(Traced(kError, "),(OZRA_SUCCEEDED(_result)) failed: result = 0x80000045"));
    EXPECT_TRUE(Traced(kError,
                       "SetField: failed with field name \"Name\". 0x80000045 (Access denied). At "
                       "src/services/storage/persistent_data_impl.cpp("));
}

// A thread that cannot act as the service touches no storage: both operations fail with the system's error, traced
// with the field's name, and the thread goes on as the user.
TEST_F(PersistentData, AThreadThatCannotActAsTheServiceOpensNothing) {
    auto& registry = Add<MockRegistry>();
    EXPECT_CALL(registry, CreateStorage3).Times(0);
    const test::ScopedImpersonation asUser;
    {
        // Lives only in this block, so the refusal ends before the identity is checked below.
        const test::RefusedRevertToSelf refusal(ERROR_ACCESS_DENIED);
        variant_t value = uint32_t{5};
        EXPECT_RESULT(NewObject()->GetField("Name", &value), eAccessDenied);
        EXPECT_EQ(value.get<uint32_t>(), 5U);
        EXPECT_RESULT(NewObject()->SetField("Name", value), eAccessDenied);
        // One refused attempt for each operation; neither tries again.
        EXPECT_EQ(refusal.Refused(), 2);
    }
    EXPECT_TRUE(test::IsImpersonating());
    for (const char* operation : {"GetField", "SetField"}) {
        EXPECT_TRUE(Traced(kError, std::string(operation) +
                                       ": failed with field name \"Name\". 0x80000045 (Access denied). At "
                                       "src/common/scoped_unimpersonate.cpp("));
    }
}

}  // namespace
