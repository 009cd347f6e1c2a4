/*
 * Holds the table that drives the creation tests: each row pairs a class id with how its object is
 * allocated, which interfaces it answers and which services it cannot do without. The creation
 * fixture takes one row at a time, calls its prepare function if there is one, then its entry or
 * the module's export, and compares the outcome with the row. The reload test walks the same table
 * to see that each id was created. Rows are filled by position, so a new field belongs at the end,
 * with a default, or the existing rows shift.
 */
#pragma once

#include <set>
#include <vector>

#include "ozra/object/factory.h"
#include "product/class_ids.h"

namespace test {

/// What a host may rely on about one class. Ids are plain numbers here, so that a mistake in a header shows.
struct ClassRow {
    // Becomes the last part of the test's name, so googletest needs it to be unique within its
    // table and made of ASCII letters, digits or underscores.
    const char* name;
    // Handed to the entry function as it stands. For rows of kClassRows the reload test also asks
    // the module whether it has created this id.
    ozra::clsid_t clsid;
    // Chooses what the tests expect. With kAllocator, failing the first request to the host's
    // allocator must give eOutOfMemory. With kProcessHeap, the factory must leave the output
    // pointer alone when asked for an unknown interface, where the other two set it to null. Must
    // stay declared above usesAllocator, whose default reads it.
    ozra::CreationPath path;
    // Each id is queried on a fresh object and must lead back to the same IObject. Just the listed
    // ids are tried, so an interface that a class gains has to be added here to be covered.
    std::vector<ozra::iid_t> interfaces;
    /// The services without which creation fails, directly or through another of the module's classes, besides
    /// those of the creation path (the tracer and, except on the process heap, the allocator).
    std::set<ozra::iid_t> needs;
    // Adds ITracer to the services whose absence must make creation fail. A class that can be
    // created without a tracer sets it to false, as ConstantGuidProvider does.
    bool usesTracer = true;
    /// For a class that the export does not serve: its own entry, in the library that the test links.
    ozra::GetObjectFactoryFunction entry = nullptr;
    /// Runs before each creation, and gives the locator to use in place of the host's.
    ozra::intrusive_ptr<ozra::IServiceLocator> (*prepare)(ozra::IServiceLocator* host) = nullptr;
    // Follows from the path unless a row says otherwise: kInAllocator and kWithNew give true,
    // kOnHeap gives false. Members are initialised in order of declaration, so path is already set
    // when this default is worked out. DummyEncryptor overrides it: kWithNew would give true, but
    // its row ends in false.
    bool usesAllocator = path != ozra::CreationPath::kProcessHeap;
};

// Short forms that keep a row on one line; the creation tests compare against them too.
inline constexpr auto kInAllocator = ozra::CreationPath::kAllocator;
inline constexpr auto kWithNew = ozra::CreationPath::kOperatorNew;
inline constexpr auto kOnHeap = ozra::CreationPath::kProcessHeap;

// clang-format off
inline const std::vector<ClassRow> kClassRows = {
    {"CommonServicesLib", 0x023dd00f, kInAllocator, {0xcd77c28c}, {}},
    {"TokenProviderFactory", 0xd7506241, kInAllocator, {0x6261ec36}, {}},
    {"UpdateTarget", 0x34b9b61d, kInAllocator, {0xac4ef3f1}, {}},
    {"PersistentData", 0x5ea71def, kWithNew, {0xb4d8464f}, {}},
    {"LocalizationInfoService", 0xf7b490ac, kInAllocator, {0x01c01373}, {}},
    {"LocalizationProvider", 0x665376bd, kOnHeap, {0x47a5b0d6}, {0x6dd4bcbb, 0x465ebe3f, 0x9e168f3f}},
    {"InvalidCertificateResolver", 0x7610bb53, kInAllocator, {0x22bc64b0, 0x10598812, 0xee049343, 0x42467a72, 0xecb44b2c, 0xd911a094, 0xf9a5508b}, {0x5553fb2b, 0x25121127}},
    {"HelpLinkProvider", 0xa0571881, kInAllocator, {0xa6cfd6d7}, {0x01c01373, 0x465ebe3f, 0x6dd4bcbb, 0x9e168f3f}},
    {"TrafficProcessingHtmlProvider", 0xc21456dc, kInAllocator, {0xecb44b2c, 0x9a21d8ca, 0xa10dc218, 0x6da74886, 0x713a540d}, {}},
    {"WcHtmlStubProvider", 0x795cbc4a, kInAllocator, {0x1a712a53, 0x133f2101}, {}},
    {"CloudControlDenyPageProvider", 0x6b1eaa7b, kInAllocator, {0x323ca418, 0xc76ab8d1}, {}},
    {"InvalidCertificatePageProvider", 0xa23cc89f, kInAllocator, {0x80b5d7c3, 0x396bec19}, {}},
    {"EventsDispatcher", 0x9c36b77c, kOnHeap, {0xc9be0ca0, 0x3c543fdc}, {}},
    {"StateRelay", 0x7b1f7040, kOnHeap, {0x1664d398, 0x404f5a82}, {}},
    {"NotificationRelay", 0xcdbb2049, kOnHeap, {0xfc765696, 0x0e6f4b6f}, {}},
    {"EventSink", 0xafea7606, kWithNew, {0x2ef12f6e}, {0x0e6f4b6f, 0x0eecd30a, 0x0f2aec11, 0x1f9d4bac, 0x41ea17a5, 0x48b02388, 0x4b789bee, 0x50ef5a38, 0x5553fb2b, 0x73cb9c49, 0xddcf4737, 0xef9425bb}},
    {"ProductPersistentStorage", 0x39db7a93, kWithNew, {0x50230714}, {0x0eecd30a}},
    {"DetectProcessingModeSettings", 0xc0c942b0, kWithNew, {0x8a1c6519}, {}},
    {"ProductInfoProvider", 0x508be5a8, kInAllocator, {0xe6358e60}, {}},
    {"ProductInformation", 0x2c465759, kOnHeap, {0x68b14765}, {}},
    {"CryptoModuleTypeProvider", 0x24181fdc, kOnHeap, {0x06d930fb}, {}},
    {"ConstantGuidProvider", 0x30e0856e, kOnHeap, {0x0034576f}, {}, false},
    {"ProductInstanceId", 0x8b9ff69c, kOnHeap, {0x53e702d1}, {}},
    {"ServiceModeProvider", 0xab2f334c, kOnHeap, {0xd3280b53, 0xc6f9c603}, {}},
    {"ByteBlobProvider", 0xc7b751ee, kOnHeap, {0x79da0e99}, {}},
    {"SensorIdProvider", 0x4f622588, kOnHeap, {0xa0ca1edd, 0x52fcf222}, {0x0eecd30a}},
    {"SensorIdUpgrader", 0xe18f61b4, kOnHeap, {0x2d08d87c}, {}},
    {"VirtualMachineInfoProvider", 0x209655dc, kOnHeap, {0xcdf27f0d, 0x7e714b6e}, {}},
    {"CurrentDevice", 0xf81615ef, kOnHeap, {0x649c40e5}, {}},
    {"PrincipalResolver", 0x4bcfdda1, kOnHeap, {0xba7295a1}, {0xb40a643b, 0x6dd4bcbb}},
    {"ProductEditionProvider", 0x3658090f, kOnHeap, {0xa8d9c462}, {0x6dd4bcbb}},
    {"StopTaskFacade", 0x8b67eaf4, kInAllocator, {0xdc095985}, {}},
    {"ScopedTaskStopperFactory", 0x894970fa, kWithNew, {0x33b0cab1}, {}},
    {"PreventionTaskManager", 0x1c7ce3ef, kOnHeap, {0x0dff2873}, {0x4b789bee, 0x474be67e}},
    {"SettingsController", 0xf704c264, kOnHeap, {0xf6c00038}, {}},
    {"ProfileInfoProvider", 0x21fbed82, kOnHeap, {0x534bfc10}, {}},
    {"RemoteTesselClientFactory", 0xbdd5f0e1, kInAllocator, {0x07f616c9, 0x7d3d1feb, 0x0ef191f5, 0xec6c3a30, 0xebb6f7b7, 0xfe614bf3}, {}},
    {"ProductRepairController", 0x40e785b6, kInAllocator, {0xb7472f74}, {}},
    {"OrbisInfoProviderAsync", 0x9e0b0b55, kWithNew, {0x18b9f6dc, 0x37b6b48e}, {}},
    {"EventBroadcaster", 0xc71e4f13, kWithNew, {0x0663c521, 0xf65c7ca3}, {}},
    {"CourierInstallEventsDispatcher", 0x59ce5e67, kOnHeap, {0xf069c2bc, 0x5047f182, 0x88d2d2df}, {0x0707fe14, 0x9cca5603}},
    {"PolicyControllerProxy", 0x6ef84689, kOnHeap, {0x972e09ff, 0x11a55d9e, 0xabb0a9ce, 0x6055a7e0}, {}},
    {"RequestResolver", 0xef48748c, kOnHeap, {0xee0eade2}, {0xee0eade2}},
    {"CostAwareNetworking", 0xd37b0dd5, kOnHeap, {0x0013d1d5}, {0x0707fe14}},
    {"OrbisNetworkSwitcherAuth", 0x4b9bf1d2, kOnHeap, {0x21f27395}, {0x474be67e, 0x21c6453e}},
    {"ThreatInfoFormatter", 0x289c46e8, kOnHeap, {0x6aae98dc}, {0x47a5b0d6, 0xc32cab85, 0xf1bfafee, 0x6dd4bcbb, 0x465ebe3f, 0x9e168f3f}},
    {"YaraIocHolder", 0xa6180cda, kOnHeap, {0xdebe8a25}, {0x484d7a39}},
    {"ExternalTrustedTimeProvider", 0x08868902, kOnHeap, {0x96a2e859}, {0x41750592, 0x7c1a1510}},
    {"SyslogConnectionProvider", 0x25b7bb9f, kOnHeap, {0x7b1d5b10}, {}},
    {"NetworkIsolationEvents", 0xbea724ec, kOnHeap, {0x4ca74adb, 0x5c18226e}, {0x9cca5603, 0x73cb9c49, 0x047b4555}},
    {"SystemShutdownBlockFactory", 0x956e4a28, kOnHeap, {0xed7a9320}, {}},
};
// clang-format on

}  // namespace test
