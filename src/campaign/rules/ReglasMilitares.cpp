// Ship upkeep, building costs and build times, the places of barracks and ports, and whether a battalion may
// be upgraded.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"

#include <cstdint>

// Only money and food are filled in; the other riches keep their default. An index with no
// definition gives a default sRiquezas rather than an error, so callers cannot tell it from a ship
// without upkeep. The player is ignored: the base amount is the same for everyone.
sRiquezas CEvaluadorReglas::GetMantenimientoBaseBarco(uint32_t /*uIDJugador*/, uint32_t uIdxDefBarco) const
{
    const sDefBarco* pDef = BuscarDefBarco(uIdxDefBarco);
    if (pDef == nullptr)
        return {};
    sRiquezas base;
    base.iDinero = static_cast<int32_t>(pDef->uGastoDinero);
    base.iComida = static_cast<int32_t>(pDef->uGastoComida);
    return base;
}

// The base upkeep is scaled by the crew factor, then a ship in no fleet (fleet id 0) pays only the
// moored share of that. With a base of 100 money, fTripulacion 0.5 and fAcuartelado 40, a moored
// ship costs 100 * 0.5 = 50, then 40 percent of it, 20. The same ship in a fleet costs 50.
sRiquezas CEvaluadorReglas::GetMantenimientoBarco(uint32_t uIDJugador, uint32_t uIDBarco) const
{
    const TBarco* pBarco = BuscarBarco(uIDBarco);
    if (pBarco == nullptr)
        return {};
    sRiquezas mantenimiento = GetMantenimientoBaseBarco(uIDJugador, pBarco->uIdxIDDef) * pBarco->fTripulacion;
    // The moored share is written as a percentage like the battalions' location shares.
    if (pBarco->uIDFlota == 0)
        mantenimiento =
            AplicarPorcentaje(mantenimiento, m_ReglasGen.reglasMantenimientoBarcoUbic.fAcuartelado);
    return mantenimiento;
}

// The price is looked up through the player's definition index, not the player id, so the same
// building may cost differently from one definition to another.
sRiquezas CEvaluadorReglas::GetCosteConstruccionJugador(uint32_t uIDJugador,
                                                        uint32_t uIdxDefConstruccion) const
{
    const SJugador* pJugador =
        m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetJugador(uIDJugador) : nullptr;
    sRiquezas coste;
    // Index 0 stands for no building. When a guard fails the cost stays at its default, which
    // reads as free, so check the player and building before trusting a zero.
    if (uIdxDefConstruccion != 0 && pJugador != nullptr && m_Servicios.pDefJugadores != nullptr)
        m_Servicios.pDefJugadores->GetCosteConstruccion(coste, pJugador->uIdxIDDef, uIdxDefConstruccion);
    return coste;
}

// An unknown troop gives 0 turns, the same answer as a definition that holds 0. GetTurnosBarco and
// GetTurnosConstruccion follow the same rule.
uint32_t CEvaluadorReglas::GetTurnosTropa(uint32_t /*uIDJugador*/, uint32_t uIdxDefTropa) const
{
    const sDefTropa* pDef = BuscarDefTropa(uIdxDefTropa);
    return pDef != nullptr ? pDef->uTurnos : 0;
}

uint32_t CEvaluadorReglas::GetTurnosBarco(uint32_t /*uIDJugador*/, uint32_t uIdxDefBarco) const
{
    const sDefBarco* pDef = BuscarDefBarco(uIdxDefBarco);
    return pDef != nullptr ? pDef->uTurnos : 0;
}

uint32_t CEvaluadorReglas::GetTurnosConstruccion(uint32_t /*uIDJugador*/, uint32_t uIdxDefConstruccion) const
{
    const sDefConstruccion* pDef = m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetDef(uIdxDefConstruccion)
                                       : nullptr;
    return pDef != nullptr ? pDef->uTurnos : 0;
}

// The building index is turned into its text key, the key finds the rule record, and the key again
// picks which variant of the record to read. A building other than the three barracks gives 0.
uint32_t CEvaluadorReglas::GetCapacidadCuartel(uint32_t uIdxDefConstruccion) const
{
    if (m_Servicios.pIdxDefsConverter == nullptr)
        return 0;
    const StrHandle& hClave =
        m_Servicios.pIdxDefsConverter->GetIDFromIdx(uIdxDefConstruccion, DEFCTX_CONSTRUCCIONES);
    // An empty key skips the rule lookup and falls into the same null exit as a key without a
    // rule.
    const TReglaConstruccion* pRegla = hClave ? GetReglaConstruccion(hClave) : nullptr;
    if (pRegla == nullptr)
        return 0;
    // The variant must match the key: the others in the same record stay 0, so reading the wrong
    // one would report no room at all.
    if (hClave == StrHandle("CUARTEL_ELITE"))
        return pRegla->cuartelElite.uMaxEspacioCuartel;
    if (hClave == StrHandle("CUARTEL_AVANZADO"))
        return pRegla->cuartelAvanzado.uMaxEspacioCuartel;
    if (hClave == StrHandle("CUARTEL_BASICO"))
        return pRegla->cuartelBasico.uMaxEspacioCuartel;
    return 0;
}

// Unlike barracks, a port takes its room from the technology tied to the building, so the limit is
// found in the technology rules and not in the building rules.
uint32_t CEvaluadorReglas::GetCapacidadPuerto(uint32_t uIdxDefConstruccion) const
{
    if (m_Servicios.pIdxDefsConverter == nullptr || m_Servicios.pDefTecnologias == nullptr)
        return 0;
    // From here on the index is a technology index and must be converted in the technology
    // context; the building index would name something else there.
    const uint32_t uIdxTecnologia =
        m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdxDefConstruccion);
    const StrHandle& hClave = m_Servicios.pIdxDefsConverter->GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS);
    const TReglaTecnologia* pRegla = hClave ? GetReglaTecnologia(hClave) : nullptr;
    if (pRegla == nullptr)
        return 0;
    if (hClave == StrHandle("INFRAESTRUCTURA_NAVAL"))
        return pRegla->infraestructuraNaval.uMaxEspacioPuerto;
    if (hClave == StrHandle("ORGANIZACION_NAVAL"))
        return pRegla->organizacionNaval.uMaxEspacioPuerto;
    if (hClave == StrHandle("ARMADA_MODERNA"))
        return pRegla->armadaModerna.uMaxEspacioPuerto;
    return 0;
}

bool CEvaluadorReglas::CanMejorarBatallon(uint32_t uIDBatallon, bool bCheckExperiencia) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    const sDefTropa* pDef = pBatallon != nullptr ? BuscarDefTropa(pBatallon->uIdxIDDef) : nullptr;
    // A missing battalion also leaves pDef null, so this one test is what makes the use of
    // pBatallon below valid. An upgrade index of 0 means the troop has nothing to become.
    if (pDef == nullptr || pDef->uIdxDefTropaUpgrade == 0)
        return false;
    // Reaching the threshold is enough: if it is 300, a battalion with 300 passes and one with 299
    // does not. With bCheckExperiencia false only the existence of an upgrade counts.
    return !bCheckExperiencia || pBatallon->uExperiencia >= GetExpSiguienteRangoMando(pBatallon->TipoTropa);
}

#include "platform/Safeguards.h"
