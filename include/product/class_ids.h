#pragma once

#include "ozra/object/interfaces.h"

/// The classes that `ozraGetObjectFactory` serves.
namespace product::clsid {

// The watchdog's services.
inline constexpr ozra::clsid_t kCommonServicesLib = 0x023dd00f;
inline constexpr ozra::clsid_t kTokenProviderFactory = 0xd7506241;
inline constexpr ozra::clsid_t kUpdateTarget = 0x34b9b61d;

// The product infrastructure.
inline constexpr ozra::clsid_t kStopTaskFacade = 0x8b67eaf4;
inline constexpr ozra::clsid_t kProductRepairController = 0x40e785b6;
inline constexpr ozra::clsid_t kOrbisInfoProviderAsync = 0x9e0b0b55;
inline constexpr ozra::clsid_t kScopedTaskStopperFactory = 0x894970fa;
inline constexpr ozra::clsid_t kEventBroadcaster = 0xc71e4f13;
inline constexpr ozra::clsid_t kEventSink = 0xafea7606;
inline constexpr ozra::clsid_t kProductPersistentStorage = 0x39db7a93;
inline constexpr ozra::clsid_t kPersistentData = 0x5ea71def;
inline constexpr ozra::clsid_t kDetectProcessingModeSettings = 0xc0c942b0;
inline constexpr ozra::clsid_t kInvalidCertificateResolver = 0x7610bb53;
inline constexpr ozra::clsid_t kLocalizationInfoService = 0xf7b490ac;
inline constexpr ozra::clsid_t kHelpLinkProvider = 0xa0571881;
inline constexpr ozra::clsid_t kTrafficProcessingHtmlProvider = 0xc21456dc;
inline constexpr ozra::clsid_t kWcHtmlStubProvider = 0x795cbc4a;
inline constexpr ozra::clsid_t kCloudControlDenyPageProvider = 0x6b1eaa7b;
inline constexpr ozra::clsid_t kInvalidCertificatePageProvider = 0xa23cc89f;
inline constexpr ozra::clsid_t kProductInfoProvider = 0x508be5a8;
inline constexpr ozra::clsid_t kProductInformation = 0x2c465759;
inline constexpr ozra::clsid_t kEventsDispatcher = 0x9c36b77c;
inline constexpr ozra::clsid_t kCourierInstallEventsDispatcher = 0x59ce5e67;
inline constexpr ozra::clsid_t kPolicyControllerProxy = 0x6ef84689;
inline constexpr ozra::clsid_t kRequestResolver = 0xef48748c;
inline constexpr ozra::clsid_t kCryptoModuleTypeProvider = 0x24181fdc;
inline constexpr ozra::clsid_t kCostAwareNetworking = 0xd37b0dd5;
inline constexpr ozra::clsid_t kOrbisNetworkSwitcherAuth = 0x4b9bf1d2;
inline constexpr ozra::clsid_t kLocalizationProvider = 0x665376bd;
inline constexpr ozra::clsid_t kThreatInfoFormatter = 0x289c46e8;
inline constexpr ozra::clsid_t kYaraIocHolder = 0xa6180cda;
inline constexpr ozra::clsid_t kPreventionTaskManager = 0x1c7ce3ef;
inline constexpr ozra::clsid_t kExternalTrustedTimeProvider = 0x08868902;
inline constexpr ozra::clsid_t kConstantGuidProvider = 0x30e0856e;
inline constexpr ozra::clsid_t kProductInstanceId = 0x8b9ff69c;
inline constexpr ozra::clsid_t kServiceModeProvider = 0xab2f334c;
inline constexpr ozra::clsid_t kByteBlobProvider = 0xc7b751ee;
inline constexpr ozra::clsid_t kSettingsController = 0xf704c264;
inline constexpr ozra::clsid_t kSensorIdProvider = 0x4f622588;
inline constexpr ozra::clsid_t kSensorIdUpgrader = 0xe18f61b4;
inline constexpr ozra::clsid_t kStateRelay = 0x7b1f7040;
inline constexpr ozra::clsid_t kNotificationRelay = 0xcdbb2049;
inline constexpr ozra::clsid_t kProfileInfoProvider = 0x21fbed82;
inline constexpr ozra::clsid_t kSyslogConnectionProvider = 0x25b7bb9f;
inline constexpr ozra::clsid_t kVirtualMachineInfoProvider = 0x209655dc;
inline constexpr ozra::clsid_t kCurrentDevice = 0xf81615ef;
inline constexpr ozra::clsid_t kNetworkIsolationEvents = 0xbea724ec;
inline constexpr ozra::clsid_t kSystemShutdownBlockFactory = 0x956e4a28;
inline constexpr ozra::clsid_t kPrincipalResolver = 0x4bcfdda1;
inline constexpr ozra::clsid_t kProductEditionProvider = 0x3658090f;

// The link to the user interface.
inline constexpr ozra::clsid_t kRemoteTesselClientFactory = 0xbdd5f0e1;

}  // namespace product::clsid
