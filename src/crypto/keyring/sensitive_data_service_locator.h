#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/object/intrusive_ptr.h"

namespace product::cryptoutils {

/// A locator that serves the keyring, the cryptographic services beneath it and the keyring's read-only storage,
/// and passes every other request to `parent`. Safe to call from any thread.
[[nodiscard]] ozra::result_t CreateSensitiveDataServiceLocatorWD(ozra::IServiceLocator* parent,
                                                                 ozra::IServiceLocator** out) noexcept;

/// The same, throwing on failure.
ozra::intrusive_ptr<ozra::IServiceLocator> CreateSensitiveDataServiceLocator(ozra::IServiceLocator* parent);

}  // namespace product::cryptoutils
