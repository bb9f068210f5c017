// The save-game file, until its writer and reader are built: both fail with one log line.
#include "campaign/state/PartidaGuardada.h"

#include "platform/Log.h"

bool GuardarPartida(CEstadoJuego& /*estado*/, const StrHandle& /*hFichero*/)
{
    platform::LogNotBuilt("save-game writer");
    return false;
}

bool CargarPartida(CEstadoJuego& /*estado*/, const StrHandle& /*hFichero*/)
{
    platform::LogNotBuilt("save-game reader");
    return false;
}

#include "platform/Safeguards.h"
