#pragma once

#include "product/events/event_sink.h"

namespace product {

/// Throws when the host lacks a service that the processor needs.
///
/// A processor is seen only by the sink and its aggregators, so its operations may throw: the sink traces that.
using CreateProcessorFunction = ozra::intrusive_ptr<ITaskEventProcessor>(ozra::IServiceLocator* locator);

CreateProcessorFunction CreateAntiAptEventProcessor;
CreateProcessorFunction CreateCasbEventProcessor;
CreateProcessorFunction CreateEacEventProcessor;
CreateProcessorFunction CreateEdrTundraEventProcessor;
CreateProcessorFunction CreateFileIntegrityMonitorEventProcessor;
CreateProcessorFunction CreateFirewallEventProcessor;
CreateProcessorFunction CreateHipsEventProcessor;
CreateProcessorFunction CreateIdsEventProcessor;
CreateProcessorFunction CreateLogInspectorEventProcessor;
CreateProcessorFunction CreateMacSpoofingProtectionEventProcessor;
CreateProcessorFunction CreatePreventionEventProcessor;
CreateProcessorFunction CreateQuarantineEventProcessor;
CreateProcessorFunction CreateUpdaterEventProcessor;
CreateProcessorFunction CreateWebAVEventProcessor;
CreateProcessorFunction CreateWebControlEventProcessor;
CreateProcessorFunction CreateWipeEventProcessor;
CreateProcessorFunction CreateYaraEventProcessor;

}  // namespace product
