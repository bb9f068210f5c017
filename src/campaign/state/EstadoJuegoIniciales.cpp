// CEstadoJuego: a player's initial armies and fleets, raised from its definition. An entry that names a
// province, troop, ship or instance the definitions lack is skipped with one log line: no unit is ever
// built from a definition that is not there.
#include "campaign/state/CampanaNueva.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "platform/Log.h"

#include <string>

namespace
{
void LogSkipped(const sDefJugador& def, const char* pszKind, const StrHandle& hName, const char* pszWhy)
{
    // An empty handle is written as a question mark, since the log line must be built even for an
    // entry without a name.
    platform::LogLine(std::string(def.hName ? def.hName.Text() : "?") + ": initial " + pszKind + " " +
                      (hName ? hName.Text() : "?") + " skipped: " + pszWhy);
}
/// The country's variant of a ship definition, else the definition itself; 0 when it does not exist.
uint32_t BarcoDelPais(const svcDefBarcos* pBarcos, uint32_t uIdxBarco, uint32_t uIdxPais)
{
    if (uIdxBarco == 0 || pBarcos == nullptr || pBarcos->GetDef(uIdxBarco) == nullptr)
        return 0;
    // Variants are looked up by string identifier, hence the conversion from the index. If ship 12
    // has variant 30 for the country the result is 30, and without a variant it stays 12.
    const uint32_t uVariante = pBarcos->GetIdxDefPais(pBarcos->GetIDFromIdx(uIdxBarco), uIdxPais);
    return uVariante != 0 ? uVariante : uIdxBarco;
}
} // namespace

// Returns the reason as text, and null when nothing is missing, so a non-null result means the
// entry has to be skipped. The texts are literals and need no release.
const char* FaltaEnBatallonInicial(const CEstadoJuego::SServicios& servicios,
                                   const sDefJugador::sBatallon& entrada)
{
    const bool bTropa = entrada.uIdxBatallon != 0 && servicios.pDefTropas != nullptr &&
                        servicios.pDefTropas->GetDef(entrada.uIdxBatallon) != nullptr;
    if (!bTropa)
        return "no such troop";
    // An instance is optional: index 0 passes even when there is no instance catalogue. An index
    // other than 0 must exist.
    const bool bInstancia = entrada.uIdxInstBatallon == 0 ||
                            (servicios.pDefInstTropas != nullptr &&
                             servicios.pDefInstTropas->GetDef(entrada.uIdxInstBatallon) != nullptr);
    return bInstancia ? nullptr : "no such troop instance";
}

// Expects an entry that FaltaEnBatallonInicial has already accepted, as it does not check the
// troop definition itself. The battalion is first created plain in the province, and the instance
// is then applied on top of it, so the order cannot be reversed.
uint32_t CrearBatallonInicial(CEstadoJuego& estado, const sDefJugador::sBatallon& entrada,
                              uint32_t uIDProvincia, uint32_t uIDJugador)
{
    const uint32_t uID = estado.AddBatallonEnProvincia(entrada.uIdxBatallon, uIDProvincia, uIDJugador);
    SBatallon* pBatallon = estado.GetBatallon(uID);
    if (pBatallon != nullptr && entrada.uIdxInstBatallon != 0 && estado.GetServicios().pDefInstTropas)
        estado.GetServicios().pDefInstTropas->ApplyInstance(entrada.uIdxInstBatallon, entrada.hName,
                                                            *pBatallon);
    return uID;
}

// Shared first step of the creation of armies and fleets. Null covers a missing player, a missing
// catalogue and an index without a definition.
const sDefJugador* CEstadoJuego::DefDeJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && m_Servicios.pDefJugadores != nullptr
               ? m_Servicios.pDefJugadores->GetDef(pJugador->uIdxIDDef)
               : nullptr;
}


bool CEstadoJuego::CrearEjercitosIniciales(uint32_t uIDJugador)
{
    const sDefJugador* pDef = DefDeJugador(uIDJugador);
    // A player without a definition simply has no initial armies. Every path returns true, so the
    // result does not tell whether entries were skipped.
    if (pDef == nullptr)
        return true;
    for (const sDefJugador::sEjercitos& entrada : pDef->listEjercitosIniciales)
    {
        const sProvincia* pProvincia = m_DatosMapaGestion.GetProvinciaPorIdxDef(entrada.uIdxProvincia);
        // The province is tested first, so it is the reason logged when the commander is missing
        // too. A fault in either drops the whole army, because its battalions would have no leader
        // or place.
        const char* pszFalta = pProvincia == nullptr ? "no such province" : FaltaEnBatallonInicial(m_Servicios, entrada.mando);
        if (pszFalta != nullptr)
        {
            LogSkipped(*pDef, "army", entrada.hName, pszFalta);
            continue;
        }
        // The commander must exist before the army, which takes both its leader and its name from
        // it. The name is read after any instance has been applied.
        const uint32_t uMando = CrearBatallonInicial(*this, entrada.mando, pProvincia->uIDThis, uIDJugador);
        const SBatallon* pMando = GetBatallon(uMando);
        if (pMando == nullptr)
            continue;
        const uint32_t uEjercito = AddEjercito(uIDJugador, pMando->hNombre, uMando, pProvincia->uIDThis);
        for (const sDefJugador::sBatallon& batallon : entrada.idxDefBatallones)
        {
            // A bad battalion costs only itself; the army and its remaining battalions are still
            // raised.
            if (const char* pszFaltaBatallon = FaltaEnBatallonInicial(m_Servicios, batallon))
            {
                LogSkipped(*pDef, "battalion", batallon.hName, pszFaltaBatallon);
                continue;
            }
            // One refused by its commander's limit stays among the province's units.
            AddBatallonAEjercito(uEjercito, CrearBatallonInicial(*this, batallon, pProvincia->uIDThis, uIDJugador),
                                 true);
        }
    }
    return true;
}

// Follows the same plan as CrearEjercitosIniciales: the flagship first, then the fleet around it,
// then the other ships. It also returns true on every path.
bool CEstadoJuego::CrearFlotasIniciales(uint32_t uIDJugador)
{
    const sDefJugador* pDef = DefDeJugador(uIDJugador);
    if (pDef == nullptr)
        return true;
    for (const sDefJugador::sFlotas& entrada : pDef->listFlotasIniciales)
    {
        const sProvincia* pProvincia = m_DatosMapaGestion.GetProvinciaPorIdxDef(entrada.uIdxProvincia);
        // The entry type is shared with the armies, so uIdxBatallon holds a ship definition here.
        // It is exchanged for the variant of the country the player governs, and 0 means no such
        // ship exists.
        const uint32_t uInsignia = BarcoDelPais(m_Servicios.pDefBarcos, entrada.mando.uIdxBatallon, pDef->uIdxIDPaisGobernado);
        if (pProvincia == nullptr || uInsignia == 0)
        {
            LogSkipped(*pDef, "fleet", entrada.hName, pProvincia == nullptr ? "no such province" : "no such ship");
            continue;
        }
        const uint32_t uBarco = AddBarco(uIDJugador, uInsignia, pProvincia->uIDThis);
        // A fleet needs its flagship, so AddFlota is not tried when the ship could not be added.
        // Either failure ends in 0 and skips the rest of the entry.
        const uint32_t uFlota = uBarco != 0 ? AddFlota(uIDJugador, uBarco, entrada.hName, pProvincia->uIDThis) : 0;
        if (uFlota == 0)
            continue;
        for (const sDefJugador::sBatallon& barco : entrada.idxDefBarcos)
        {
            const uint32_t uIdxBarco = BarcoDelPais(m_Servicios.pDefBarcos, barco.uIdxBatallon, pDef->uIdxIDPaisGobernado);
            // The log line carries the fleet's name, which tells where in the definition the bad
            // ship entry stands. The other ships are still added.
            if (uIdxBarco == 0)
                LogSkipped(*pDef, "ship of", entrada.hName, "no such ship");
            else
                AddBarcoEnFlota(uFlota, uIdxBarco);
        }
    }
    return true;
}

#include "platform/Safeguards.h"
