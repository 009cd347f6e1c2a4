#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"

/// What another module of the product does with the keyring library. Both throw on failure.
namespace host {

/// Gives the computer its key pair, unless it has one.
void EnsureKeyPair(ozra::IServiceLocator* locator);

/// A password as settings hold it.
ozra::wstring_t ToStoredCredential(ozra::IServiceLocator* locator, std::u16string_view password);

}  // namespace host
