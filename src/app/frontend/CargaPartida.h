// The reading of a saved campaign into the game's state service. The campaign state's library sets it when
// it registers the service; the loading mode calls it without knowing the state's type.
#pragma once

#include <string>

class StrHandle;

/// Reads the saved game named by the full path into the state service; false, with the state unchanged and
/// the reason in the text, when it cannot.
using PFNCargarPartida = bool (*)(void* pEstado, const StrHandle& hFichero, std::string& error);

void SetCargarPartida(PFNCargarPartida pfnCargar);
/// Null while no library has set it.
PFNCargarPartida GetCargarPartida();
