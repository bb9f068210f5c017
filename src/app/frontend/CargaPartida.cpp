// The routine that reads a saved campaign, as the campaign state's library sets it.
#include "app/frontend/CargaPartida.h"

namespace
{
PFNCargarPartida g_pfnCargarPartida = nullptr;
} // namespace

void SetCargarPartida(PFNCargarPartida pfnCargar)
{
    g_pfnCargarPartida = pfnCargar;
}

PFNCargarPartida GetCargarPartida()
{
    return g_pfnCargarPartida;
}

#include "platform/Safeguards.h"
