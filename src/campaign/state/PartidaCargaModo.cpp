// A saved game read for the loading mode, and the generators' states it leaves, kept until the campaign it
// starts has been set up.
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "core/runtime/Random.h"
#include "platform/CrtRand.h"

namespace
{
struct SAleatorios
{
    bool bGuardados = false;
    uint32_t uSemilla = 0;
    uint32_t uCrt = 0;
};
SAleatorios g_Aleatorios;
} // namespace

bool CargarPartidaDeModo(void* pEstado, const StrHandle& hFichero, std::string& error)
{
    if (pEstado == nullptr)
    {
        error = "there is no campaign state";
        return false;
    }
    if (!CargarPartida(*static_cast<CEstadoJuego*>(pEstado), hFichero, &error))
        return false;
    g_Aleatorios = {true, RandomGetSeed(), platform::CrtGetState()};
    return true;
}

void RestaurarAleatoriosDeCarga()
{
    if (!g_Aleatorios.bGuardados)
        return;
    RandomSetSeed(g_Aleatorios.uSemilla);
    platform::CrtSrand(g_Aleatorios.uCrt);
    g_Aleatorios.bGuardados = false;
}

void DescartarAleatoriosDeCarga()
{
    g_Aleatorios.bGuardados = false;
}

#include "platform/Safeguards.h"
