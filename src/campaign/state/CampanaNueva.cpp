// BuildNewCampaign: a new campaign's initial state, in the order the campaign start-up builds it.
#include "campaign/state/CampanaNueva.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/MapDefs.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Provinces come first because CreatePais resolves its initial provinces and its capital among the
// records already created. One definition that yields 0, a duplicate province for example, stops
// the build and leaves the earlier records in place.
bool CrearMapa(CEstadoJuego& estado)
{
    const CEstadoJuego::SServicios& servicios = estado.GetServicios();
    if (servicios.mapa.pDefProvincias == nullptr || servicios.mapa.pDefPaises == nullptr)
        return false;
    CDatosMapaGestion& mapa = estado.GetDatosMapa();
    for (const auto& pDef : servicios.mapa.pDefProvincias->GetDefs())
        if (mapa.CreateProvincia(pDef->uIdxIDThis) == 0)
            return false;
    for (const auto& pDef : servicios.mapa.pDefPaises->GetDefs())
        if (mapa.CreatePais(pDef->uIdxIDThis) == 0)
            return false;
    return true;
}

// The single-player data is read only after the action confirms a new single-player game. Without
// start-up data, or with another action, no player matches and all become computer players.
bool EsImperioLocal(const svcDatosArranque* pArranque, const sDefJugador& def)
{
    return pArranque != nullptr && pArranque->m_uAccion == svcDatosArranque::ACTION_NEW_SINGLE &&
           pArranque->un.m_SCreaSingle.uLocalPlayerEmpire == def.uIdxIDPaisGobernado;
}

// Works in two passes: first every player with its quartered battalions, then the armies and
// fleets of each. The provinces must already exist, since CrearAcuartelados looks them up.
bool CrearJugadores(CEstadoJuego& estado)
{
    const CEstadoJuego::SServicios& servicios = estado.GetServicios();
    if (servicios.pDefJugadores == nullptr)
        return false;
    const StrHandle hHumano("JUGADOR_LOCAL_HUMANO");
    const StrHandle hOrdenador("JUGADOR_LOCAL_ORDENADOR");
    for (const auto& pDef : servicios.pDefJugadores->GetDefs())
    {
        const bool bHumano = EsImperioLocal(servicios.pDatosArranque, *pDef);
        const uint32_t uID = estado.AddJugador(pDef->uIdxIDThis, bHumano ? hHumano : hOrdenador);
        if (uID == 0)
            return false;
        CrearAcuartelados(estado, *pDef, uID);
    }
    for (SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        if (!estado.CrearEjercitosIniciales(p->uIDJugador) || !estado.CrearFlotasIniciales(p->uIDJugador))
            return false;
    return true;
}

// Uses pDefJugadores without testing it, relying on CrearJugadores having succeeded first. Each
// side takes its name from the player definition and receives that one player.
bool CrearBandos(CEstadoJuego& estado)
{
    for (const auto& pDef : estado.GetServicios().pDefJugadores->GetDefs())
    {
        const uint32_t uBando = estado.AddBando(pDef->hName);
        const SJugador* pJugador = estado.GetJugadorPorIdxDef(pDef->uIdxIDThis);
        if (uBando == 0 || pJugador == nullptr)
            return false;
        estado.AddJugadorABando(uBando, pJugador->uIDJugador);
    }
    return true;
}
} // namespace

void CrearAcuartelados(CEstadoJuego& estado, const sDefJugador& def, uint32_t uIDJugador)
{
    for (const sDefJugador::sBatallonesAcuartelados& entrada : def.listBatallonesAcuartelados)
    {
        const sProvincia* pProvincia = estado.GetDatosMapa().GetProvinciaPorIdxDef(entrada.uIdxProvincia);
        for (const sDefJugador::sBatallon& batallon : entrada.idxDefBatallones)
        {
            // A missing province is a reason in itself, so the branch that raises the battalion is
            // reached only with a valid pProvincia. The province is looked up once per entry, and
            // its absence logs every battalion of that entry.
            const char* pszFalta = pProvincia == nullptr
                                       ? "no such province"
                                       : FaltaEnBatallonInicial(estado.GetServicios(), batallon);
            if (pszFalta != nullptr)
                platform::LogLine(std::string(def.hName ? def.hName.Text() : "?") + ": quartered battalion " +
                                  (batallon.hName ? batallon.hName.Text() : "?") + " skipped: " + pszFalta);
            else
                CrearBatallonInicial(estado, batallon, pProvincia->uIDThis, uIDJugador);
        }
    }
}

bool BuildNewCampaign(CEstadoJuego& estado)
{
    if (!CrearMapa(estado) || !CrearJugadores(estado) || !CrearBandos(estado))
        return false;
    // Relations and quests come last, once players and sides are in place. A false result can
    // leave a partly built state behind.
    estado.InitRelaciones();
    return estado.InitQuests();
}

#include "platform/Safeguards.h"
