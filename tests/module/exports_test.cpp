/*
 * Checks the module from outside, as a loader and a host see it: the PE headers and export table
 * of the loaded image, then how the factory export treats unknown classes, null arguments and
 * module lifetime. The header checks read the mapped image directly; the others call the entry
 * through the fixture.
 */
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Exports = test::HostTest;

// Offsets in a loaded image count from its base, and the module handle is that base address.
template <class T>
const T* InImage(HMODULE image, uint32_t offset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(image) + offset);
}

TEST_F(Exports, TheImageIsProtectedAndHasExactlyThree) {
    const HMODULE image = module().Handle();
    const auto& header =
        InImage<IMAGE_NT_HEADERS32>(image, InImage<IMAGE_DOS_HEADER>(image, 0)->e_lfanew)->OptionalHeader;
    EXPECT_EQ(header.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_TRUE(header.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(header.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);

    const auto* exports =
        InImage<IMAGE_EXPORT_DIRECTORY>(image, header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    std::vector<std::string> names;
    for (const uint32_t name : std::span(InImage<uint32_t>(image, exports->AddressOfNames), exports->NumberOfNames)) {
        // Each entry of the name table is itself an offset, to a zero-terminated string.
        names.emplace_back(InImage<char>(image, name));
    }
    // Counts functions apart from names, so an export by ordinal alone would show too.
    EXPECT_EQ(exports->NumberOfFunctions, 3U);
    EXPECT_THAT(names, testing::UnorderedElementsAre("ozraGetObjectFactory", "ozraCanUnloadModule", "GetTracer"));
    EXPECT_EQ(FindExport<ITracer*(OZRA_CALL*)()>(image, "GetTracer")(), nullptr);
}

TEST_F(Exports, AnUnknownClassGivesANullFactory) {
    // Starts out as a non-null pointer, so the null check below proves that the call wrote it.
    auto* factory = reinterpret_cast<IObjectFactory*>(this);
    EXPECT_RESULT(module().Entry()(&locator(), 0x12345678, &factory), eNotImplemented);
    EXPECT_EQ(factory, nullptr);
    EXPECT_RESULT(module().Entry()(&locator(), product::clsid::kPersistentData, nullptr), eInvalidArgument);
}

TEST_F(Exports, EachFactoryIsFreshAndKeepsTheModuleLoaded) {
    intrusive_ptr<IObjectFactory> first;
    intrusive_ptr<IObjectFactory> second;
    // A null locator is accepted here; it is CreateInstance that refuses it.
    ASSERT_OK(module().Entry()(nullptr, product::clsid::kPersistentData, first.Ref()));
    ASSERT_OK(module().Entry()(nullptr, product::clsid::kPersistentData, second.Ref()));
    EXPECT_NE(first, second);

    intrusive_ptr<IObject> object;
    EXPECT_RESULT(first->CreateInstance(nullptr, IObject::kIid, object.VoidRef()), eInvalidArgument);
    first.reset();
    // The second factory still holds the module.
    EXPECT_FALSE(module().CanUnload());
    second.reset();
    EXPECT_TRUE(module().CanUnload());
}

}  // namespace
