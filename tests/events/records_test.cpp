/*
 * Pins down the names of notification ids and the in-memory behaviour of the report records:
 * parsing an address text, growing a vector of records, assigning one record to another,
 * rebuilding derived fields by hooks, and the defaults of a detection record. Many checks read
 * fields at byte offsets from the start of an object, so moving a member breaks them even if its
 * name stays. Refused input is tried on records that already hold values, to show that nothing
 * changes.
 */
#include "tests/events/sink_test.h"
#include "tests/support/holder_words.h"

namespace test {
namespace {

using Records = HostTest;

TEST(NotifyIds, HaveTheirNamesAndOthersSaySo) {
    // The lowest id with a name; -2 below it already takes the fallback text, with its sign.
    EXPECT_EQ(ToString(enNotifyIds{-1}), u"eNotify_InvalideTaskId");
    EXPECT_EQ(ToString(enNotifyIds{3303}), u"eNotify_HarborServerBinding_ProductBindingDisabled");
    // 205 lies in the gap between 101 and 206, so the answer is a sentence with the decimal value
    // and not the name of a neighbour.
    EXPECT_EQ(ToString(enNotifyIds{205}), u"convert to string undefined. type:'enNotifyIds' value:205");
    EXPECT_EQ(ToString(enNotifyIds{-2}), u"convert to string undefined. type:'enNotifyIds' value:-2");
}

TEST(NotifyIds, EveryListedIdHasItsNameAndNoOtherHasOne) {
    // The test's own copy of the names, keyed by id. Spellings such as Denyed and Backupped are
    // compared letter by letter, so a name can change only here and in ToString together. The
    // views point at string literals, which outlive the map.
    const std::map<int32_t, std::u16string_view> kNames = {
        {-1, u"eNotify_InvalideTaskId"},
        {0, u"eNotify_None"},
        {57, u"eNotify_Product_InvalidSslCertificate"},
        {60, u"eNotify_Product_IncompatibleWebsiteExcluded"},
        {70, u"eNotify_Product_InvalidCertificateIgnoredByUser"},
        {101, u"eNotify_Any_InternalError"},
        {206, u"eNotify_Product_BasesAbsentOrInvalid"},
        {207, u"eNotify_Product_BasesVeryOld"},
        {208, u"eNotify_Product_BasesOld"},
        {209, u"eNotify_Product_AutorunOff"},
        {210, u"eNotify_Product_AutoUpdateOff"},
        {211, u"eNotify_Product_SelfDefenceOff"},
        {212, u"eNotify_Product_TaskCantBeExecuted"},
        {213, u"eNotify_Product_ActionBlockedBySelfDefence"},
        {214, u"eNotify_Product_ProtectionComponentsOff"},
        {215, u"eNotify_Product_ComputerInSafeMode"},
        {216, u"eNotify_Product_ThreatsUntreated"},
        {217, u"eNotify_Product_ReportCleaned"},
        {218, u"eNotify_Product_SettingsChanged"},
        {219, u"eNotify_Product_GroupPolicyApplied"},
        {220, u"eNotify_Product_GroupPolicyDeactivated"},
        {221, u"eNotify_Product_TaskStarted"},
        {222, u"eNotify_Product_TaskStopped"},
        {223, u"eNotify_Product_TaskCompleted"},
        {224, u"eNotify_Product_ServiceRestartNeeded_Obsolete"},
        {225, u"eNotify_Product_ComputerRestartNeeded"},
        {228, u"eNotify_Product_DumpsWereSent"},
        {231, u"eNotify_Product_AdvancedDisinfectionNeeded"},
        {232, u"eNotify_Product_AdvancedDisinfectionStarted"},
        {233, u"eNotify_Product_AdvancedDisinfectionFinished"},
        {235, u"eNotify_Product_Started"},
        {236, u"eNotify_Product_Stopped"},
        {237, u"eNotify_Product_LastCrashed"},
        {245, u"eNotify_Product_SystemSupportLimited"},
        {246, u"eNotify_Product_PreviousEntityUninstallationFailed"},
        {249, u"eNotify_Product_WiFiControlRestrictedByOS"},
        {301, u"eNotify_AV_ObjectProcessed"},
        {302, u"eNotify_AV_MalwareDetected"},
        {303, u"eNotify_AV_RiskwareDetected"},
        {306, u"eNotify_AV_ObjectCured"},
        {307, u"eNotify_AV_ObjectDeleted"},
        {308, u"eNotify_AV_ObjectBackuped"},
        {310, u"eNotify_AV_ObjectNotBackupped"},
        {312, u"eNotify_AV_NotDisinfected"},
        {313, u"eNotify_AV_CantBeDeleted"},
        {314, u"eNotify_AV_ObjectNotProcessed"},
        {315, u"eNotify_AV_ObjectSkipped"},
        {317, u"eNotify_AV_ProcessingError"},
        {318, u"eNotify_AV_ArchiveDetected"},
        {319, u"eNotify_AV_PackedObjectDetected"},
        {320, u"eNotify_AV_ObjectEncrypted"},
        {321, u"eNotify_AV_ObjectDamaged"},
        {322, u"eNotify_AV_ArchiveWithPasswordDetected"},
        {323, u"eNotify_AV_ObjectWillBeDeletedOnReboot"},
        {324, u"eNotify_AV_ObjectWillBeCuredOnReboot"},
        {327, u"eNotify_AV_ObjectOvewrittenByCured"},
        {329, u"eNotify_AV_ObjectRenamed"},
        {330, u"eNotify_AV_Allowed"},
        {331, u"eNotify_AV_Denied"},
        {332, u"eNotify_AV_PossibleThreat"},
        {335, u"eNotify_AV_ObjectRestoredFromBackup"},
        {336, u"eNotify_AV_ObjectNotRestoredFromBackup"},
        {340, u"eNotify_AV_ObjectTrustedByLokus"},
        {341, u"eNotify_AV_ObjectLoadDenied"},
        {342, u"eNotify_AV_ObjectDeletedAccordingToSettings"},
        {343, u"eNotify_AV_QuarantineStorageFull"},
        {344, u"eNotify_AV_QuarantineStorageThreshold"},
        {345, u"eNotify_AV_ObjectRestoredFromQuarantine"},
        {346, u"eNotify_AV_ObjectNotRestoredFromQuarantine"},
        {347, u"eNotify_AV_ObjectDeletedFromQuarantine"},
        {348, u"eNotify_AV_ObjectNotDeletedFromQuarantine"},
        {349, u"eNotify_AV_ObjectWasDeletedOnReboot"},
        {350, u"eNotify_AV_ObjectWasCuredOnReboot"},
        {361, u"eNotify_WAV_LinkProcessed"},
        {362, u"eNotify_WAV_DangerousLinkBlocked"},
        {363, u"eNotify_WAV_DangerousLinkOpened"},
        {364, u"eNotify_WAV_DangerousLinkMissed"},
        {370, u"eNotify_WAV_UrlTrustedByLokus"},
        {371, u"eNotify_WAV_CryptoFraudLinkBlocked"},
        {372, u"eNotify_WAV_CryptoFraudLinkOpened"},
        {373, u"eNotify_WAV_CryptoFraudLinkMissed"},
        {401, u"eNotify_Hips_AppPlacedInTrustedGroup"},
        {402, u"eNotify_Hips_AppPlacedInLimitedGroup"},
        {403, u"eNotify_Hips_AppActivityRuleApplied"},
        {407, u"eNotify_Hips_AppActivityRuleDetected"},
        {452, u"eNotify_SW2_ProcessTerminated"},
        {453, u"eNotify_SW2_ProcessCantBeTerminated"},
        {455, u"eNotify_SW2_RollbackCompleted"},
        {456, u"eNotify_SW2_RollbackWasNotPerformed"},
        {457, u"eNotify_SW2_FileRestored"},
        {458, u"eNotify_SW2_RegistryValueRestored"},
        {459, u"eNotify_SW2_RegistryValueDeleted"},
        {501, u"eNotify_AAC_Blocked"},
        {502, u"eNotify_AAC_Skipped"},
        {503, u"eNotify_AAC_FakeQX_UserRequest"},
        {504, u"eNotify_AAC_UnresolvedUserName"},
        {601, u"eNotify_Firewall_Allowed"},
        {602, u"eNotify_Firewall_Denyed"},
        {603, u"eNotify_Firewall_Detected"},
        {651, u"eNotify_Ids_NetworkAttackDetected"},
        {701, u"eNotify_EntAppCtl_Allowed"},
        {702, u"eNotify_EntAppCtl_Denyed"},
        {703, u"eNotify_EntAppCtl_TestDenyed"},
        {704, u"eNotify_EntAppCtl_TestAllowed"},
        {706, u"eNotify_EntAppCtl_FakeQX_UserRequest"},
        {707, u"eNotify_EntAppCtl_SettingsError"},
        {708, u"eNotify_EntAppCtl_SettingsFixed"},
        {710, u"eNotify_EntAppCtl_PostponedModule"},
        {711, u"eNotify_EntAppCtl_UnresolvedUserName"},
        {751, u"eNotify_WebCtl_Allowed"},
        {752, u"eNotify_WebCtl_Denyed"},
        {753, u"eNotify_WebCtl_WarningVerdict"},
        {754, u"eNotify_WebCtl_WarningContentAccessed"},
        {755, u"eNotify_WebCtl_FakeQX_UserRequest"},
        {756, u"eNotify_WebCtl_WebSessionCreated"},
        {757, u"eNotify_WebCtl_UnresolvedUserName"},
        {801, u"eNotify_DevCtl_Allowed"},
        {802, u"eNotify_DevCtl_Denyed"},
        {803, u"eNotify_DevCtl_TemporaryAccessActivated"},
        {804, u"eNotify_DevCtl_FakeQX_UserRequest"},
        {805, u"eNotify_DevCtl_FakeQX_DevicePlugged"},
        {806, u"eNotify_DevCtl_FakeQX_DeviceUnplugged"},
        {807, u"eNotify_DevCtl_FakeQX_DevicePlugDenied"},
        {808, u"eNotify_DevCtl_FileOperation"},
        {809, u"eNotify_DevCtl_NetworkConnectionDenyed"},
        {810, u"eNotify_DevCtl_UnresolvedUserName"},
        {811, u"eNotify_DevCtl_AllowedUntrusted"},
        {901, u"eNotify_FLE_InitialEncryptionStarted"},
        {902, u"eNotify_FLE_InitialEncryptionFinished"},
        {903, u"eNotify_FLE_InitialEncryptionInterrupted"},
        {904, u"eNotify_FLE_InitialEncryptionFailed"},
        {905, u"eNotify_FLE_InitialEncryptionResumed"},
        {910, u"eNotify_FLE_FileEncryptionStarted"},
        {911, u"eNotify_FLE_FileEncryptionFinished"},
        {912, u"eNotify_FLE_FileEncryptionFailed"},
        {913, u"eNotify_FLE_FileSkipped"},
        {914, u"eNotify_FLE_FileEncryptionInterrupted"},
        {931, u"eNotify_FLE_CryptoArchiveCreationFailed"},
        {940, u"eNotify_FLE_FileAccessBlocked"},
        {950, u"eNotify_FLE_PortableModeActivated"},
        {951, u"eNotify_FLE_PortableModeActivationFailed"},
        {952, u"eNotify_FLE_PortableModeDeactivated"},
        {953, u"eNotify_FLE_PortableModeDeactivationFailed"},
        {1001, u"eNotify_Update_SourceSelected"},
        {1002, u"eNotify_Update_ProxySelected"},
        {1003, u"eNotify_Update_DownloadFileStarted"},
        {1004, u"eNotify_Update_FileDownloaded"},
        {1005, u"eNotify_Update_NewFileInstalled"},
        {1006, u"eNotify_Update_FileUpdated"},
        {1007, u"eNotify_Update_FileRolledBack"},
        {1008, u"eNotify_Update_StartInstallFilesForUpdate"},
        {1009, u"eNotify_Update_StartInstallFilesForRetranslation"},
        {1010, u"eNotify_Update_StartCopyFilesForRollback"},
        {1011, u"eNotify_Update_ComponentIsNotUpdated"},
        {1012, u"eNotify_Update_ComponentIsNotRetranslated"},
        {1013, u"eNotify_Update_GeneratingFileListToDownload"},
        {1014, u"eNotify_Update_ErrorLocalDisk"},
        {1015, u"eNotify_Update_ErrorNetworking"},
        {1016, u"eNotify_Update_UserCancelled"},
        {1017, u"eNotify_Update_CantRunTwoTaskSimultaneously"},
        {1018, u"eNotify_Update_ErrorValidation"},
        {1019, u"eNotify_Update_ErrorConsolex"},
        {1020, u"eNotify_Update_NothingToUpdate"},
        {1021, u"eNotify_Update_NotAllComponentsAreUpdated"},
        {1022, u"eNotify_Update_RetranslationSuccessful"},
        {1023, u"eNotify_Update_UpdateSuccessRetranslationFail"},
        {1301, u"eNotify_FLDE_DiskEncryptionStarted"},
        {1302, u"eNotify_FLDE_DiskEncryptionFinished"},
        {1303, u"eNotify_FLDE_DiskEncryptionInterrupted"},
        {1304, u"eNotify_FLDE_DiskEncryptionContinued"},
        {1305, u"eNotify_FLDE_DiskEncryptionError"},
        {1306, u"eNotify_FLDE_UserDeclinedPolicy"},
        {1307, u"eNotify_FLDE_DiskConversionSkipped"},
        {1308, u"eNotify_FLDE_DiskConversionActiveState"},
        {1309, u"eNotify_FLDE_DiskConversionPassiveState"},
        {1310, u"eNotify_FLDE_EncryptionModuleLoadedSuccessfully"},
        {1311, u"eNotify_FLDE_EncryptionModuleLoadFailed"},
        {1312, u"eNotify_FLDE_PolicyCantBeApplied"},
        {1330, u"eNotify_FDE_AccountAdded"},
        {1331, u"eNotify_FDE_AccountDeleted"},
        {1332, u"eNotify_FDE_AccountPasswordChanged"},
        {1333, u"eNotify_FDE_AuthSucceeded"},
        {1334, u"eNotify_FDE_AuthFailed"},
        {1335, u"eNotify_FDE_PasswordRecoverySucceeded"},
        {1336, u"eNotify_FDE_PasswordRecoveryFailed"},
        {1337, u"eNotify_FDE_AccountAddSkipped_Exists"},
        {1338, u"eNotify_FDE_AccountReplaceSkipped_DoesntExist"},
        {1339, u"eNotify_FDE_AccountDeleteSkipped_DoesntExist"},
        {1340, u"eNotify_FDE_AccountTaskFailed"},
        {1341, u"eNotify_FDE_UpgradeSucceeded"},
        {1342, u"eNotify_FDE_UpgradeFailed"},
        {1343, u"eNotify_FDE_UpgradeRollbackSucceeded"},
        {1344, u"eNotify_FDE_UpgradeRollbackFailed"},
        {1345, u"eNotify_FDE_WindowsRecoveryDriversRenewalFailed"},
        {1346, u"eNotify_FDE_WindowsRecoveryDriversUninstallFailed"},
        {1370, u"eNotify_Bitlocker_RecoveryUpdated"},
        {1371, u"eNotify_Bitlocker_PasswordUpdated"},
        {1372, u"eNotify_Bitlocker_RecoveryKeyStoredOnRemovableDrive"},
        {1401, u"eNotify_MIT_InstallationError"},
        {1402, u"eNotify_MIT_InstallationSuccess"},
        {1403, u"eNotify_MIT_RebootRequired"},
        {2000, u"eNotify_Product_LocalAuthorizationEvent"},
        {2001, u"eNotify_Product_SuspiciousNetActivityEvent"},
        {2002, u"eNotify_Product_IntegrityCheckWarning"},
        {2003, u"eNotify_Product_SslConnectionBrokenEvent"},
        {2020, u"eNotify_Product_OrbisEnabled"},
        {2021, u"eNotify_Product_OrbisDisabled"},
        {2022, u"eNotify_Product_OrbisAccessible"},
        {2023, u"eNotify_Product_OrbisInaccessible"},
        {2024, u"eNotify_Product_OrbisUseRelevantLaws"},
        {2050, u"eNotify_KbdAuth_AuthorizationSucceeded"},
        {2051, u"eNotify_KbdAuth_AuthorizationFailed"},
        {2052, u"eNotify_KbdAuth_AuthorizationError"},
        {2071, u"eNotify_OrbisInfoEnabled"},
        {2072, u"eNotify_OrbisInfoDisabled"},
        {2073, u"eNotify_OrbisEnabledByPolicy"},
        {2074, u"eNotify_OrbisDisabledByPolicy"},
        {2075, u"eNotify_OrbisEnabledByUser"},
        {2076, u"eNotify_OrbisDisabledByUser"},
        {2077, u"eNotify_OrbisAgreementChanged_OrbisEnabled"},
        {2078, u"eNotify_OrbisAgreementChanged_OrbisDisabled"},
        {2079, u"eNotify_OrbisAgreementIsNotSupportedByPolicy_OrbisEnabled"},
        {2080, u"eNotify_OrbisAgreementIsNotSupportedByPolicy_OrbisDisabled"},
        {2100, u"eNotify_AntiAPT_TundraServerAnavailable"},
        {2101, u"eNotify_AntiAPT_TundraServerConnected"},
        {2102, u"eNotify_AntiAPT_TundraServerConnectionRestored"},
        {2103, u"eNotify_AntiAPT_TundraTasksDoesntWork"},
        {2104, u"eNotify_AntiAPT_TundraTasksWorks"},
        {2105, u"eNotify_AntiAPT_TundraAppLaunchBlocked"},
        {2106, u"eNotify_AntiAPT_TundraDocumentOpenBlocked"},
        {2107, u"eNotify_AntiAPT_TundraNetworkIsolationActivated"},
        {2108, u"eNotify_AntiAPT_TundraNetworkIsolationDeactivated"},
        {2109, u"eNotify_AntiAPT_TundraFileQuarantined"},
        {2110, u"eNotify_AntiAPT_TundraFileRestoredFromQuarantine"},
        {2111, u"eNotify_AntiAPT_TundraFileDeleted"},
        {2112, u"eNotify_AntiAPT_TundraProcessTerminated"},
        {2113, u"eNotify_AntiAPT_TundraProgramExecuted"},
        {2150, u"eNotify_Patch_UpdateProcessStarted"},
        {2151, u"eNotify_Patch_Installing"},
        {2152, u"eNotify_Patch_Installed"},
        {2153, u"eNotify_Patch_InstallationError"},
        {2154, u"eNotify_Patch_RollingBack"},
        {2155, u"eNotify_Patch_RolledBack"},
        {2156, u"eNotify_Patch_RollBackError"},
        {2200, u"eNotify_AMSI_AppBlackListed"},
        {2201, u"eNotify_AMSI_Reported"},
        {2210, u"eNotify_CASB_Application_Started"},
        {2211, u"eNotify_CASB_Network_Service_Connected"},
        {2212, u"eNotify_CASB_Application_Network_Activity_Blocked"},
        {2213, u"eNotify_CASB_Network_Service_Connection_Blocked"},
        {2214, u"eNotify_CASB_Statistics"},
        {2251, u"eNotify_WIPE_Object_Deleted"},
        {2252, u"eNotify_WIPE_Object_Deletion_Failed"},
        {2253, u"eNotify_WIPE_Statistics"},
        {2551, u"eNotify_Prevention_Process_Start_Blocked"},
        {2552, u"eNotify_Prevention_Process_Start_Blocked_Audit_Mode"},
        {2553, u"eNotify_Prevention_Object_Blocked"},
        {2554, u"eNotify_Prevention_Object_Blocked_Audit_Mode"},
        {2555, u"eNotify_Prevention_Object_Quarantine_Success"},
        {2556, u"eNotify_Prevention_Object_Quarantine_Failed"},
        {2557, u"eNotify_Prevention_ObjectQuarantineDelete"},
        {2558, u"eNotify_Prevention_ObjectQuarantineDeleteOnReboot"},
        {2559, u"eNotify_Prevention_Script_Execution_Blocked"},
        {2560, u"eNotify_Prevention_Script_Execution_Blocked_Audit_Mode"},
        {2561, u"eNotify_Prevention_Process_Start_Not_Blocked"},
        {2562, u"eNotify_Prevention_Object_Not_Blocked"},
        {2563, u"eNotify_Prevention_Script_Execution_Not_Blocked"},
        {2602, u"eNotify_Sandbox_Object_Quarantine_Success"},
        {2603, u"eNotify_Sandbox_Object_Quarantine_Failed"},
        {2604, u"eNotify_Sandbox_ObjectQuarantineDelete"},
        {2605, u"eNotify_Sandbox_ObjectQuarantineDeleteOnReboot"},
        {2606, u"eNotify_Sandbox_Request"},
        {2607, u"eNotify_Sandbox_InternalError"},
        {2608, u"eNotify_Sandbox_ResultByCache"},
        {2609, u"eNotify_Sandbox_LocalCachePurged"},
        {2610, u"eNotify_Sandbox_TaskSubmitSucceeded"},
        {2611, u"eNotify_Sandbox_TaskSubmitFailed"},
        {2612, u"eNotify_Sandbox_QueueSizeExceeded"},
        {2613, u"eNotify_Sandbox_WrongCertificate"},
        {2614, u"eNotify_Sandbox_NodeUnavailable"},
        {2615, u"eNotify_Sandbox_ThreatsDetected"},
        {2616, u"eNotify_Sandbox_ThreatsNotDetected"},
        {2617, u"eNotify_Sandbox_ProcessingError"},
        {2618, u"eNotify_Sandbox_SaturationError"},
        {2619, u"eNotify_Sandbox_AsyncDetect_Incident_QX"},
        {2651, u"eNotify_IocScan_Report"},
        {2652, u"eNotify_IocScan_Start"},
        {2653, u"eNotify_IocScan_Stop"},
        {2700, u"eNotify_NetworkIsolationStarted"},
        {2701, u"eNotify_NetworkIsolationStopped"},
        {2750, u"eNotify_TP_ConnectionWasBlocked"},
        {2800, u"eNotify_LogInspector_DetectedBruteForce"},
        {2801, u"eNotify_LogInspector_DetectedWindowsEventLogAbuse"},
        {2802, u"eNotify_LogInspector_DetectedNewServiceInstalled"},
        {2803, u"eNotify_LogInspector_DetectedExplicitCredentials"},
        {2804, u"eNotify_LogInspector_DetectedPossibleKerberosForged"},
        {2805, u"eNotify_LogInspector_DetectedChangesPrivilegedAdmGroup"},
        {2806, u"eNotify_LogInspector_DetectedNetworkLogonSession"},
        {2807, u"eNotify_LogInspector_DetectedCustom"},
        {2808, u"eNotify_LogInspector_DetectedCustomAgregationStart"},
        {2809, u"eNotify_LogInspector_DetectedCustomAgregationEnd"},
        {2810, u"eNotify_LogInspector_UnresolvedLocalUserReport"},
        {2850, u"eNotify_TundraConnector_ServerConnectionError"},
        {2851, u"eNotify_TundraConnector_WrongCertificateServer"},
        {2852, u"eNotify_TundraConnector_WrongCertificateAgent"},
        {2853, u"eNotify_TundraConnector_SuccessfullyConnected"},
        {2900, u"eNotify_FileIntegrityMonitor_FileChanged"},
        {2901, u"eNotify_FileIntegrityMonitor_AggregationStart"},
        {2902, u"eNotify_FileIntegrityMonitor_AggregationEnd"},
        {2903, u"eNotify_FileIntegrityMonitor_NotFoundObjects"},
        {2950, u"eNotify_SystemIntegrityMonitor_FileChanged"},
        {2951, u"eNotify_SystemIntegrityMonitor_RegistryChanged"},
        {2952, u"eNotify_SystemIntegrityMonitor_DeviceChanged"},
        {2953, u"eNotify_SystemIntegrityMonitor_NotFoundObjects"},
        {2954, u"eNotify_SystemIntegrityMonitor_ProcessingError"},
        {2955, u"eNotify_SystemIntegrityMonitor_AggregationStart"},
        {2956, u"eNotify_SystemIntegrityMonitor_AggregationEnd"},
        {2957, u"eNotify_SystemIntegrityMonitor_SnapshotCreated"},
        {2958, u"eNotify_SystemIntegrityMonitor_SnapshotUpdated"},
        {2959, u"eNotify_SystemIntegrityMonitor_FileChangeBlocked"},
        {2960, u"eNotify_SystemIntegrityMonitor_RegistryChangeBlocked"},
        {2961, u"eNotify_SystemIntegrityMonitor_OperationNotBlocked"},
        {2962, u"eNotify_SystemIntegrityMonitor_OperationNotBlockedForTrustedUser"},
        {2963, u"eNotify_SystemIntegrityMonitor_AggregationStartedForBlockedOperations"},
        {2964, u"eNotify_SystemIntegrityMonitor_UnresolvedUserName"},
        {3050, u"eNotify_AnvilConnector_ServerConnectionError"},
        {3051, u"eNotify_AnvilConnector_WrongCertificateServer"},
        {3052, u"eNotify_AnvilConnector_WrongCertificateAgent"},
        {3053, u"eNotify_AnvilConnector_SuccessfullyConnected"},
        {3101, u"eNotify_VestraHaldiConnection_UnavailableFirstTimeWarning"},
        {3102, u"eNotify_VestraHaldiConnection_UnavailableWarning"},
        {3103, u"eNotify_VestraHaldiConnection_UnavailableCritical"},
        {3104, u"eNotify_VestraHaldiConnection_ConnectionRestoring"},
        {3105, u"eNotify_VestraHaldiConnection_Connected"},
        {3151, u"eNotify_VestraSvmConnection_ConnectionUnavailable"},
        {3152, u"eNotify_VestraSvmConnection_Connected"},
        {3181, u"eNotify_VestraVirtualMachine_TemplateNeedsUpdate"},
        {3200, u"eNotify_PlcChecker_ConnectionError"},
        {3201, u"eNotify_PlcChecker_InvestigateSuccess"},
        {3202, u"eNotify_PlcChecker_CheckSuccess"},
        {3203, u"eNotify_PlcChecker_FirmwareMismatch"},
        {3204, u"eNotify_PlcChecker_SettingsRequired"},
        {3250, u"eNotify_SiemTelemetry_ServerConnectionError"},
        {3251, u"eNotify_SiemTelemetry_WrongCertificateServer"},
        {3252, u"eNotify_SiemTelemetry_WrongCertificateAgent"},
        {3253, u"eNotify_SiemTelemetry_SuccessfullyConnected"},
        {3300, u"eNotify_HarborServerBinding_ProductBindedToHarborServer"},
        {3301, u"eNotify_HarborServerBinding_ProductHasBeenBlocked"},
        {3302, u"eNotify_HarborServerBinding_ProductRebindedToHarborServer"},
        {3303, u"eNotify_HarborServerBinding_ProductBindingDisabled"},
    };
    // Builds the text expected for an id without a name. Digits and minus sign are ASCII, so
    // widening each char to a char16_t unit is a complete conversion; 58 gives a sentence that
    // ends in value:58.
    const auto undefined = [](int32_t value) {
        const std::string digits = std::to_string(value);
        return u"convert to string undefined. type:'enNotifyIds' value:" + std::u16string(digits.begin(), digits.end());
    };
    // The range begins two below the lowest listed id, -1, and ends beyond the highest, 3303, so
    // the gaps and both edges are covered. An id that gains a name without a row in the table
    // fails here. The bound has to grow with the table once ids pass 3400.
    for (int32_t value = -3; value <= 3400; ++value) {
        const auto found = kNames.find(value);
        EXPECT_EQ(ToString(enNotifyIds{value}),
                  found != kNames.end() ? std::u16string(found->second) : undefined(value))
            << value;
    }
    // The ends of the type lie far outside the table and check the sign and the full ten digits:
    // INT32_MIN has to end in value:-2147483648.
    for (const int32_t value : {INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(ToString(enNotifyIds{value}), undefined(value));
    }
}

TEST_F(Records, AnAddressIsReadFromTextAndARefusedTextChangesNothing) {
    // Four spellings of one address. 10 times 2^24 plus 1 is 167772161, 0xA000001 is the same
    // number in hexadecimal, and the leading zero makes 012 octal, which is 10. The word at 8
    // becomes 4 for the version, and the word at 12 holds the address with the first part of the
    // text uppermost.
    for (const char* text : {"10.0.0.1", "167772161", "0xA000001", "012.0.00.01"}) {
        // A new record for each spelling, so a value left by the one before cannot pass for a
        // result.
        NetworkAddressRecord record;
        EXPECT_TRUE(record.SetFromText(text)) << text;
        ExpectFields(&record, {U32(8, 4), U32(12, 0x0a000001)});
    }

    NetworkAddressRecord record;
    // An address with an embedded version 4 part stays version 6. The four decimal parts fill the
    // lowest 32 bits, 0a000001, and the group ffff lies directly above them.
    ASSERT_TRUE(record.SetFromText("::ffff:10.0.0.1"));
    ExpectFields(&record, {U32(8, 6), U64(24, 0xffff0a000001), U64(32, 0), Text(44, u"")});
    // The address is kept as two 64-bit halves, the lower one first: groups 5 to 8 are at offset
    // 24 and groups 1 to 4 at 32, each with its first group uppermost.
    ASSERT_TRUE(record.SetFromText("1:2:3:4:5:6:7:8"));
    ExpectFields(&record, {U32(8, 6), U64(24, 0x0005000600070008), U64(32, 0x0001000200030004)});
    // The record still holds the eight groups from before, so this also shows that a new text
    // clears the half that it leaves at zero.
    ASSERT_TRUE(record.SetFromText("::1"));
    ExpectFields(&record, {U64(24, 1), U64(32, 0)});
    // The value that the refused texts must leave alone. Its scope has 15 characters, the longest
    // that is accepted.
    ASSERT_TRUE(record.SetFromText("fe80::1%fifteen-letters"));
    for (const char* text :
         {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "08.1.1.1", "4294967296", "1.2.3.4:80", "1:2:3:4:5:6:7",
          "1:2:3:4:5:6:7:8:9", "1::2:3:4:5:6:7:8", "1::2::3", "12345::", "::2%", "::2%sixteen--letters", "1.2.3.4%a"}) {
        EXPECT_FALSE(record.SetFromText(text)) << text;
    }
    // Checked once after the whole list, since a single refusal that wrote to the record would be
    // enough to spoil it. The version 4 word stays 0, although several of the refused texts begin
    // with valid decimal parts.
    ExpectFields(&record,
                 {U32(8, 6), U32(12, 0), U64(24, 1), U64(32, 0xfe80000000000000), Text(44, u"fifteen-letters")});
}

// The numbers behind the less plain pairs: 0377 is 255 and 0400 is 256, as are 0xff and 0x100. An
// embedded version 4 part takes the place of two groups, so six groups before it make eight and
// seven make nine. Its decimal parts may have three digits but not four, even if the extra ones
// are zeros.
TEST_F(Records, EachLimitOfAnAddressTextHoldsOnBothSides) {
    // Each pair: the last text inside a limit, and the first beyond it.
    const std::pair<const char*, const char*> kLimits[] = {
        {"1.2.3.255", "1.2.3.256"},
        {"255.0.0.1", "256.0.0.1"},
        {"0377.0.0.1", "0400.0.0.1"},
        {"0xff.0.0.1", "0x100.0.0.1"},
        {"07.0.0.1", "08.0.0.1"},
        {"1.2.3.4", "1.2.3.4.5"},
        {"ffff::", "fffff::"},
        {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8:9"},
        {"1::3:4:5:6:7:8", "1::2:3:4:5:6:7:8"},
        {"::1.2.3.255", "::1.2.3.256"},
        {"::1.2.3.001", "::1.2.3.0001"},
        {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:7:1.2.3.4"},
        {"::1%a", "::1%"},
        {"::1%fifteen-letters", "::1%sixteen--letters"},
    };
    // Trying both sides catches a limit that is off by one in either direction: a check that is
    // too strict fails on the first text, one that is too lax on the second.
    for (const auto& [inside, beyond] : kLimits) {
        NetworkAddressRecord record;
        EXPECT_TRUE(record.SetFromText(inside)) << inside;
        // The text beyond the limit gets a record of its own, so its refusal does not depend on
        // what the first text has stored.
        EXPECT_FALSE(NetworkAddressRecord().SetFromText(beyond)) << beyond;
    }
}

TEST_F(Records, AFullAddressVectorGrowsToTwiceItsCountAndTwoAndKeepsItsElements) {
    // An empty vector that is full at count 0 grows to 2 * 0 + 2 = 2. Full again at count 2, it
    // grows to 2 * 2 + 2 = 6.
    TesselVector<NetworkAddressRecord> addresses;
    NetworkAddressRecord scoped;
    ASSERT_TRUE(scoped.SetFromText("fe80::1%eth0"));
    // The element with a scope text goes in first, so it is the one that has to survive the move
    // into the larger storage.
    addresses.push_back(scoped);
    addresses.push_back(NetworkAddressRecord(IPv4Address{7}));
    EXPECT_EQ(addresses.capacity(), 2U);
    // The third element finds both places taken and forces the second growth. A record made
    // without an address has version 0.
    addresses.push_back(NetworkAddressRecord());
    EXPECT_EQ(addresses.capacity(), 6U);
    ASSERT_EQ(addresses.size(), 3U);
    // An element takes 56 bytes, so the version words of the three lie at 8, 64 and 120. Reading
    // them from the start of the data proves that the elements are contiguous and in the order of
    // insertion.
    ExpectFields(addresses.data(), {U32(8, 6), Text(44, u"eth0"), U32(56 + 8, 4), U32(56 + 12, 7), U32(112 + 8, 0)});
}

TEST_F(Records, AnAddressRecordIsCopiedOnlyFromItsOwnKindAndARefusalChangesNothing) {
    NetworkAddressRecord source;
    ASSERT_TRUE(source.SetFromText("fe80::1%eth0"));
    NetworkAddressRecord target(IPv4Address{7});
    // The state of the target before any copy: version 4, address 7, nothing in the version 6
    // part. It is compared after each call that must not write.
    const std::vector<Field> untouched = {U32(8, 4), U32(12, 7), U64(24, 0), U64(32, 0), Text(44, u"")};

    // With the last argument true the call answers whether the assignment would succeed and copies
    // nothing, so success and an unchanged target belong together here.
    EXPECT_OK(target.AssignFrom(source, true, true));
    ExpectFields(&target, untouched);
    const NetworkEndpoint endpoint;
    const NetworkReportPart part;
    // The casts give both list elements one type; two different pointer types would not form a
    // list to loop over.
    for (const cSerObj* other : {static_cast<const cSerObj*>(&endpoint), static_cast<const cSerObj*>(&part)}) {
        // The second argument decides how strictly the kinds are compared, and it also picks the
        // code of the refusal: 0x800000c0 when the kind has to match exactly, 0x8000005d when a
        // related one would do but this one is not related.
        EXPECT_RESULT(target.AssignFrom(*other, true, false), 0x800000c0);
        EXPECT_RESULT(target.AssignFrom(*other, false, false), 0x8000005d);
        // Inside the loop, so that a partial copy is tied to the source and the mode that caused
        // it.
        ExpectFields(&target, untouched);
    }

    ASSERT_OK(target.AssignFrom(source, true, false));
    // The source's text is changed after the copy. The target must still read eth0, which shows
    // that it has a text of its own and does not share the source's.
    ASSERT_OK(source.ipv6.scopeText.AssignFromNative(u"other"));
    // The version 4 address 7 is gone: the copy takes over the source's zero at offset 12 as well
    // and not just the part that its version uses.
    ExpectFields(&target, {U32(8, 6), U32(12, 0), U64(24, 1), U64(32, 0xfe80000000000000), Text(44, u"eth0")});

    NetworkReportPart report;
    // Three different values, so that two fields exchanged in the copy would be seen.
    report.firstBytes = 1;
    report.lastBytes = 2;
    report.length = 3;
    NetworkReportPart copy;
    ASSERT_OK(copy.AssignFrom(report, true, false));
    ExpectFields(&copy, {U32(8, 1), U32(12, 2), U32(16, 3)});
    // The refusal works in the other direction too, from an address to a report part, and again
    // leaves the three values as they were.
    EXPECT_RESULT(copy.AssignFrom(source, false, false), 0x8000005d);
    ExpectFields(&copy, {U32(8, 1), U32(12, 2), U32(16, 3)});
}

TEST_F(Records, FieldHooksRebuildTheScopeTextAndTheLegacyAddress) {
    IdsReportEvent report;
    // Gives the scope a text that does not match its number, so that a rebuilt text can be told
    // from one left alone.
    ASSERT_TRUE(report.address.SetFromText("::1%eth0"));
    NetworkEndpoint& endpoint = report.address.ipv6;
    // The largest 32-bit value. Written as a signed number it would come out as -1, so the
    // expected text also fixes the unsigned conversion.
    endpoint.scopeId = 4294967295;
    // This call has to leave the text at eth0, although the number has changed.
    endpoint.OnFieldHook(nullptr, 7);
    ExpectFields(&endpoint, {Text(28, u"eth0")});
    // The second hook with the same argument does rebuild the text from the number, which replaces
    // eth0.
    endpoint.OnSecondFieldHook(nullptr, 7);
    ExpectFields(&endpoint, {Text(28, u"4294967295")});
    endpoint.scopeId = 3;
    // Called with 3, the first hook rebuilds the text as well. Code that changes the number
    // directly has to run the fitting hook afterwards, or text and number disagree.
    endpoint.OnFieldHook(nullptr, 3);
    ExpectFields(&endpoint, {U32(24, 3), Text(28, u"3")});

    // The older form of the address is a bare version 4 value. The hook turns it into a full
    // address record, and the version 6 value and scope text from the start of the test are
    // cleared.
    report.legacyAddress = {0x01020304};
    report.OnFieldHook(nullptr, 9);
    ExpectFields(&report.address, {U32(8, 4), U32(12, 0x01020304), U64(24, 0), Text(44, u"")});
}

// A detection record is exchanged in memory, so the place of each field read below is part of its format. Its header
// asserts the places of its own fields; those of the bases that it shares with other records are asserted here.
static_assert(offsetof(DetectReportEventBase, header) == 4 && offsetof(DetectReportEventBase, action) == 64 &&
              offsetof(DetectReportEventBase, headIndex) == 68 && offsetof(DetectReportEventBase, object) == 476);
// The settings holder has just the four bytes between 40 and 44, and the two groups before it have
// 16 bytes each. A wider member or a new one in front of them would move the later places and stop
// the build here.
static_assert(offsetof(WebAvObjectReportPart, firstGroup) == 8 && offsetof(WebAvObjectReportPart, secondGroup) == 24 &&
              offsetof(WebAvObjectReportPart, settingsHolder) == 40 && offsetof(WebAvObjectReportPart, word) == 44);

TEST_F(Records, ADetectionRecordStartsWithItsDefaults) {
    using testing::Each;
    // A record fresh from its constructor. The values below that are not zero are the ones that
    // clearing the memory would get wrong.
    const DetectReportEventBase record;
    EXPECT_EQ(record.header, 1U);
    EXPECT_EQ(record.action, 1U);
    // The three signed fields checked in this part, headIndex, scanIndex and objectValue, start at
    // -1, so a 0 found in one of them was put there.
    EXPECT_EQ(record.headIndex, -1);
    EXPECT_EQ(record.scanKind, 1U);
    EXPECT_EQ(record.scanIndex, -1);
    EXPECT_EQ(record.objectValue, -1);
    // Both decisions start from the same value, 512, so an untouched record shows no difference
    // between them.
    EXPECT_EQ(record.decision, 512U);
    EXPECT_EQ(record.finalDecision, 512U);
    EXPECT_EQ(record.scale, 10000U);
    EXPECT_EQ(record.lastEventWord, 1U);

    // The part that describes the object: each of its fields after the header, most of them zero.
    const WebAvObjectReportPart& object = record.object;
    // Each holds for the whole group, so a single element that is not zero fails the check.
    EXPECT_THAT(object.firstGroup, Each(0));
    EXPECT_THAT(object.secondGroup, Each(0));
    EXPECT_FALSE(object.settingsHolder);
    EXPECT_EQ(object.word, 1U);
    // Here the whole group is 1, whereas in the two byte groups that follow just the first element
    // is.
    EXPECT_THAT(object.switches, Each(1U));
    EXPECT_THAT(object.switchBytes, ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(object.lastSwitches, ElementsAre(1, 0));
    EXPECT_THAT(object.modes, ElementsAre(4, 15, 9216));
    // This group and the next have the same pattern. They are checked separately, because they are
    // separate members and may drift apart.
    EXPECT_THAT(object.firstWordGroup, ElementsAre(1, 1, 0, 1, 0));
    EXPECT_THAT(object.secondWordGroup, ElementsAre(1, 1, 0, 1, 0));
    EXPECT_THAT(object.limits, ElementsAre(1, 0, 100, 0, 1));
    EXPECT_EQ(object.firstListWord, 0U);
    // The list is compared as the raw words of its holder, so it must consist of zeros throughout
    // and not merely report that it is empty. The other two lists, the text and the numbers are
    // read in the same way.
    EXPECT_THAT(WordsOf(object.firstList), Each(0U));
    EXPECT_EQ(object.secondListWord, 0U);
    EXPECT_THAT(WordsOf(object.secondList), Each(0U));
    EXPECT_EQ(object.thirdListWord, 0U);
    EXPECT_THAT(WordsOf(object.thirdList), Each(0U));
    EXPECT_THAT(object.wordsBeforeExtension, ElementsAre(0, 0, 1));
    EXPECT_FALSE(object.extension);
    EXPECT_EQ(object.index, -1);
    EXPECT_THAT(object.wordsBeforeText, Each(0U));
    EXPECT_THAT(WordsOf(object.text), Each(0U));
    // Of the eleven words four are not zero: the third and the fifth are 1, the eighth is 1000 and
    // the last is 3. ElementsAre also fixes the count, so an added word fails here as well.
    EXPECT_THAT(object.wordsAfterText, ElementsAre(0, 0, 1, 0, 1, 0, 0, 1000, 0, 0, 3));
    EXPECT_THAT(object.options, ElementsAre(0, 15, 1, 0));
    EXPECT_THAT(object.bytesBeforeNumbers, ElementsAre(1, 0, 0));
    EXPECT_THAT(WordsOf(object.numbers), Each(0U));
    EXPECT_THAT(object.bytesAfterNumbers, ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(object.lastWords, ElementsAre(0, 1, 0));
    // The only default in this group that is not zero is the last byte.
    EXPECT_THAT(object.lastBytes, ElementsAre(0, 0, 0, 0, 1));
}

// The source is a different kind of detection record that shares a part with the target. The test
// shows what is copied, what is kept and that the copy does not depend on the source's lifetime.
TEST_F(Records, AShorterDetectionRecordFillsTheCommonPartDeeply) {
    DetectReportEventBase target;
    // Set to something other than the default 512, so that a target which was reset during the
    // assignment would be noticed.
    target.decision = 16;
    // Marks the target's optional value as present beforehand. The source does not set this mark,
    // and the copy has to take it away.
    target.optionalValue.present = 1;
    {
        // The source lives in a scope of its own and is destroyed before the target is read. A
        // text, list or extension that the target merely borrowed would be gone by then.
        WebAvReportPart source;
        source.objectName = TesselString::FromNative(u"name");
        // A value without the mark that it is present. The target must not take over the 5.
        source.optionalValue.value = 5;
        // push_back returns the new element, so its text can be set in place. This puts a text
        // inside a list inside the object, the deepest level that the copy has to reach.
        source.object.thirdList.push_back({}).text = TesselString::FromNative(u"part");
        source.object.extension = TesselOwnedPtr(WebAvObjectExtension());
        // An exact match of the kinds is asked for first and refused. The same source is accepted
        // in the next step, where a related kind will do.
        EXPECT_RESULT(target.AssignFrom(source, true, false), 0x800000c0);
        ASSERT_OK(target.AssignFrom(source, false, false));
    }
    // The name has arrived. The optional value at 328 and its mark at 336 are zero, so neither the
    // source's 5 nor the target's earlier mark has survived. The decision at 908 is still 16,
    // because it is outside the part that the two records share.
    ExpectFields(&target, {Text(72, u"name"), U64(328, 0), U32(336, 0), U32(908, 16)});
    // Read through the target's own list after the source has gone, with the text at offset 12 of
    // the first element.
    ExpectFields(target.object.thirdList.data(), {Text(12, u"part")});
    EXPECT_TRUE(target.object.extension);
    // A record that is not related is refused even in the looser mode, with the other of the two
    // codes.
    EXPECT_RESULT(target.AssignFrom(NetworkReportPart(), false, false), 0x8000005d);
}

}  // namespace
}  // namespace test
