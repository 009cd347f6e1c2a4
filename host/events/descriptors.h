#pragma once

namespace host {

class MetaInfo;
class Tessel;

/// The plain events and reports. Fields of a kind that descriptors lack (narrow texts, digests, optional values) are
/// copied with their structure but have no row.
void RegisterEventDescriptors(MetaInfo& metaInfo);
/// The reports that are Tessel records.
void RegisterReportRecords(Tessel& tessel);

}  // namespace host
