#pragma once

// The one field of a profile that clients see as base64 and the task manager in a form of its own.
// Neither conversion does anything to an empty field, or without `IProfileFieldProtection`.

#include "ozra/trace/tracer.h"
#include "tessel/record.h"

namespace product {

/// Null when `record`, which may be null, has none.
TesselString* FindProtectedField(cSerObj* record);

/// To the task manager's form. A failure throws.
void DecodeProtectedField(ozra::IServiceLocator* locator, TesselString& field);

/// To the client's form. Every failure leaves the field empty: one of the conversion is traced, one of the export
/// throws.
void EncodeProtectedField(ozra::IServiceLocator* locator, ozra::ITracer* tracer, TesselString& field);

}  // namespace product
