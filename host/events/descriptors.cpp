#include "host/events/descriptors.h"

#include "host/core/meta_info.h"
#include "host/events/report_service.h"
#include "product/events/edr_connector.h"
#include "product/events/file_integrity_monitor.h"
#include "product/events/log_inspector.h"
#include "product/events/prevention.h"
#include "product/events/quarantine.h"
#include "product/events/web_control.h"
#include "product/scheduler.h"

#define FIELD(member) OZRA_FIELD(#member, member)
#define HEADER HOST_REPORT_HEADER_FIELDS
#define TOTALS FIELD(totals.count), FIELD(totals.startTime), FIELD(totals.lastTime)

#define PREVENTION_EVENT \
    FIELD(processId), FIELD(path), FIELD(name), FIELD(user), FIELD(auditMode), FIELD(notBlocked), FIELD(balloon)
#define PREVENTION_REPORT                                                                                              \
    HEADER, FIELD(application.user), FIELD(application.userKind), FIELD(application.displayName),                      \
        FIELD(application.folder), FIELD(application.processId), FIELD(application.path), FIELD(application.fileName), \
        FIELD(application.name), FIELD(application.digest16), FIELD(application.digest32)
#define DOCUMENT_REPORT PREVENTION_REPORT, FIELD(documentDigest32), FIELD(documentDigest16), FIELD(documentPath)
#define QUARANTINE_EVENT FIELD(initiator), FIELD(deleted), FIELD(detail.number), FIELD(detail.text)
#define QUARANTINE_REPORT                                                                                \
    HEADER, FIELD(objectPath), FIELD(digest16), FIELD(digest32), FIELD(detailText), FIELD(detailNumber), \
        FIELD(taskDescription)
#define TEXT_REPORT HEADER, FIELD(text)

// clang-format off
#define DESCRIBED_TYPES(X)                                                                                     \
    X(Schedule, FIELD(mode), FIELD(executeTime))                                                               \
                                                                                                               \
    X(StartProcessBlockedEvent, PREVENTION_EVENT)                                                              \
    X(OpenDocumentBlockedEvent, PREVENTION_EVENT, FIELD(documentPath))                                         \
    X(LoadScriptBlockedEvent, PREVENTION_EVENT, FIELD(documentPath))                                           \
    X(StartProcessBlockedReport, PREVENTION_REPORT)                                                            \
    X(OpenDocumentBlockedReport, DOCUMENT_REPORT)                                                              \
    X(LoadScriptBlockedReport, DOCUMENT_REPORT)                                                                \
                                                                                                               \
    X(QuarantineSuccessEvent, QUARANTINE_EVENT, FIELD(needsRestart))                                           \
    X(QuarantineFailureEvent, QUARANTINE_EVENT, FIELD(result))                                                 \
    X(PreventionQuarantineSuccessReport, QUARANTINE_REPORT)                                                    \
    X(PreventionQuarantineDeleteReport, QUARANTINE_REPORT)                                                     \
    X(PreventionQuarantineDeleteOnRebootReport, QUARANTINE_REPORT)                                             \
    X(PreventionQuarantineFailedReport, QUARANTINE_REPORT, FIELD(result))                                      \
    X(SandboxQuarantineSuccessReport, QUARANTINE_REPORT)                                                       \
    X(SandboxQuarantineDeleteReport, QUARANTINE_REPORT)                                                        \
    X(SandboxQuarantineDeleteOnRebootReport, QUARANTINE_REPORT)                                                \
    X(SandboxQuarantineFailedReport, QUARANTINE_REPORT, FIELD(result))                                         \
                                                                                                               \
    X(WebControlComplaintReport, HEADER, FIELD(user), FIELD(firstText), FIELD(secondText))                     \
                                                                                                               \
    X(BruteForceEvent, FIELD(text))                                                                            \
    X(EventLogAbuseEvent, FIELD(text))                                                                         \
    X(NewServiceEvent, FIELD(text))                                                                            \
    X(ExplicitCredentialsEvent, FIELD(text))                                                                   \
    X(ForgedKerberosEvent, FIELD(text))                                                                        \
    X(AdminGroupChangeEvent, FIELD(text))                                                                      \
    X(NetworkLogonEvent, FIELD(text))                                                                          \
    X(UnresolvedLocalUserEvent, FIELD(text))                                                                   \
    X(CustomDetectionEvent, FIELD(text), FIELD(details))                                                       \
    X(BruteForceReport, TEXT_REPORT, FIELD(index))                                                             \
    X(EventLogAbuseReport, TEXT_REPORT, FIELD(index))                                                          \
    X(NewServiceReport, TEXT_REPORT, FIELD(index))                                                             \
    X(ExplicitCredentialsReport, TEXT_REPORT, FIELD(index))                                                    \
    X(ForgedKerberosReport, TEXT_REPORT, FIELD(index))                                                         \
    X(AdminGroupChangeReport, TEXT_REPORT, FIELD(index))                                                       \
    X(NetworkLogonReport, TEXT_REPORT, FIELD(index))                                                           \
    X(LogInspectorUnresolvedUserReport, TEXT_REPORT)                                                           \
    X(LogInspectorCustomReport, TEXT_REPORT, FIELD(details))                                                   \
    X(LogInspectorAggregationStartReport, TEXT_REPORT)                                                         \
    X(LogInspectorAggregationEndReport, TEXT_REPORT, TOTALS)                                                   \
                                                                                                               \
    X(ConnectorConnectedEvent)                                                                                 \
    X(ConnectorFailedEvent, FIELD(reason))                                                                     \
    X(AgentCertificateEvent, FIELD(kind))                                                                      \
    X(ConnectorStateNotice)                                                                                    \
    X(TundraConnectorErrorReport, TEXT_REPORT)                                                                 \
    X(TundraConnectorServerCertificateReport, TEXT_REPORT)                                                     \
    X(TundraConnectorAgentCertificateReport, TEXT_REPORT, FIELD(flag))                                         \
    X(TundraConnectorConnectedReport, TEXT_REPORT)                                                             \
                                                                                                               \
    X(FileChangeEvent, FIELD(severity), FIELD(description), FIELD(ruleName), FIELD(detail), FIELD(flag),       \
      FIELD(value), FIELD(object))                                                                             \
    X(ObjectsNotFoundEvent, FIELD(ruleName), FIELD(description), FIELD(severity))                              \
    X(FileChangedReport, HEADER, FIELD(severity), FIELD(detail), FIELD(description), FIELD(ruleScopes),        \
      FIELD(object))                                                                                           \
    X(FileChangeAggregationStartReport, HEADER, FIELD(severity), FIELD(aggregation), FIELD(description),       \
      FIELD(object))                                                                                           \
    X(FileChangeAggregationEndReport, HEADER, FIELD(severity), FIELD(description), FIELD(ruleScopes),          \
      FIELD(object), FIELD(detail), TOTALS)                                                                    \
    X(ObjectsNotFoundReport, HEADER, FIELD(description), FIELD(ruleScopes), FIELD(objects))
// clang-format on

#define DESCRIBE(Type, ...) OZRA_DESCRIBE(product::Type, #Type, __VA_ARGS__);
DESCRIBED_TYPES(DESCRIBE)

void host::RegisterEventDescriptors(MetaInfo& metaInfo) {
#define REGISTER(Type, ...) metaInfo.Register<product::Type>();
    DESCRIBED_TYPES(REGISTER)
}
