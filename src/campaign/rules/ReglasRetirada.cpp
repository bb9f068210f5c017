// Retreat of an army caught in a land conflict: whether it may retreat, which neighbours can take it, and
// how likely the retreat is against its pursuer.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Arms by troop-type bits, tested in this order.
constexpr uint32_t kBitsArtilleria = 0x3F000;  // bits 12 to 17
// The masks do not overlap and leave some bits out, such as bit 6 and bits 18 to 21. A troop type
// made only of those belongs to no arm here.
constexpr uint32_t kBitsCaballeria = 0xC00F80; // bits 7 to 11, 22 and 23
constexpr uint32_t kBitsInfanteria = 0x3F;     // bits 0 to 5
constexpr uint32_t kAgrupacionesEnemigas = 3;
} // namespace

// The result is the plain mean over battalions, whatever their size. With an infantry factor of 6
// and an artillery factor of 3, two infantry battalions and one of artillery give (6 + 6 + 3) / 3
// = 5. An unknown or empty army gives 0.
float CEvaluadorReglas::GetFactorArmaEjercito(
    uint32_t uIDEjercito, const TCapturasPorHuida::TFactorExitoDesplazamientoEjercito& factores) const
{
    const CEjercito* pEjercito =
        m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetEjercito(uIDEjercito) : nullptr;
    if (pEjercito == nullptr)
        return 0.0f;
    CKeyedPoolList batallones(true);
    pEjercito->GetBatallones(batallones);
    // Guards the division at the end, which would otherwise be by zero.
    if (batallones.GetCount() == 0)
        return 0.0f;
    float fSuma = 0.0f;
    for (const CKeyedPoolList::SNode* pNodo = batallones.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        const uint32_t uTipo = m_svcGestorMilitar->GetTipoTropaBatallon(pNodo->m_data);
        // The first matching arm wins, so a type with both artillery and cavalry bits counts as
        // artillery. A type matching none adds 0 but is still counted in the divisor and pulls the
        // mean down.
        if ((uTipo & kBitsArtilleria) != 0)
            fSuma += factores.fArtilleria;
        else if ((uTipo & kBitsCaballeria) != 0)
            fSuma += factores.fCaballeria;
        else if ((uTipo & kBitsInfanteria) != 0)
            fSuma += factores.fInfanteria;
    }
    return fSuma / static_cast<float>(batallones.GetCount());
}

// Neighbours are added to the caller's list, which is not cleared first, so pass an empty one to
// get only this province's exits. Nothing is added when the province is unknown or its location
// code is not 0.
void CEvaluadorReglas::GetProvinciasRetirada(uint32_t uIDJugador, uint32_t uIDProvincia,
                                             CKeyedPoolList& provincias) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr || m_svcMapaGestion->GetUbicacionProvincia(uIDProvincia) != 0)
        return;
    CKeyedPoolList adyacentes(true);
    pProvincia->GetProvinciasAdyacentes(adyacentes);
    for (const CKeyedPoolList::SNode* pNodo = adyacentes.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        const CProvincia* pVecina = m_svcMapaGestion->GetProvincia(pNodo->m_data);
        // Room is tested for this player before ownership, so even a friendly province is no
        // refuge when full.
        if (pVecina == nullptr || pVecina->GetPlazasLibres(uIDJugador) == 0)
            continue;
        const uint32_t uIDPropietario = pVecina->GetIDJugadorPaisActual();
        // An own province takes the army only if no group is counted there under
        // kAgrupacionesEnemigas. Any other needs an owner and more than 1 turn of passage left:
        // with 2 turns it qualifies, with 1 it does not. Without the relations service, only own
        // provinces remain.
        const bool bAcoge =
            uIDPropietario == uIDJugador
                ? pVecina->GetNumAgrupaciones(kAgrupacionesEnemigas, false) == 0
                : uIDPropietario != 0 && m_svcGestorRelaciones != nullptr &&
                      m_svcGestorRelaciones->GetTurnosPermisoPaso(uIDJugador, uIDPropietario) > 1;
        if (bAcoge)
            provincias.Insert(pNodo->m_data);
    }
}

// Needs a player still in the game, a known province with location code 0 and at least one
// neighbour that can take the army.
bool CEvaluadorReglas::CanRetirarse(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pJugador == nullptr || pProvincia == nullptr ||
        m_svcMapaGestion->GetUbicacionProvincia(uIDProvincia) != 0)
        return false;
    // A home capital is held, never left.
    if (pProvincia->GetCapital() != nullptr && pJugador->GetIDPaisInicial() == pProvincia->GetIDPaisInicial())
        return false;
    // Building the real list, and not a separate test, keeps this answer in step with the
    // provinces GetProvinciasRetirada offers.
    CKeyedPoolList provincias(true);
    GetProvinciasRetirada(uIDJugador, uIDProvincia, provincias);
    return provincias.GetCount() != 0;
}

// A separate question from the odds: GetProbabilidadRetirada does not ask it, so the caller has to
// decide first whether there is a pursuer.
bool CEvaluadorReglas::PuedePerseguir(uint32_t uIDJugador) const
{
    return GetJugadorEnJuego(uIDJugador) != nullptr && TieneTecnologiaJugador(uIDJugador, "CABALLERIA_BASICA");
}

// With an escape factor of 50, a pursuit factor of 30, a destination value of 10 and an origin
// value of 5, the sum runs 20, 30, 35 and ends at 85. The result is not held within a range here,
// so it may be negative or exceed the top of the scale.
float CEvaluadorReglas::GetProbabilidadRetirada(uint32_t uIDEjercito, uint32_t uIDPerseguidor,
                                                uint32_t uIDOrigen, uint32_t uIDDestino) const
{
    const TCapturasPorHuida& capturas = m_ReglasResBatalla.capturasPorHuida;
    const float fHuida = GetFactorArmaEjercito(uIDEjercito, capturas.porcentajeExitoHuida);
    // A pursuer id that finds no army gives 0, so nothing is subtracted.
    const float fPersecucion = GetFactorArmaEjercito(uIDPerseguidor, capturas.porcentajeExitoPersecucion);
    // The player is derived from the retreating army, not from the pursuer; 0 means it could not
    // be found.
    const uint32_t uIDJugador =
        m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetAgrupacionVirtual(0, uIDEjercito) : 0;
    // Ownership goes by GetIDJugadorImperio, whereas GetProvinciasRetirada goes by
    // GetIDJugadorPaisActual. An unknown province or player counts as not own, so the foreign
    // modifiers apply.
    const auto EsPropia = [&](uint32_t uIDProvincia)
    {
        const CProvincia* pProvincia =
            m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
        return pProvincia != nullptr && uIDJugador != 0 && pProvincia->GetIDJugadorImperio() == uIDJugador;
    };
    const TCapturasPorHuida::TModificadoresExitoHuida& mod = capturas.modificadoresExitoHuida;
    const float fOrigen = EsPropia(uIDOrigen) ? mod.fProvOrigenPropia : mod.fProvOrigenNoPropia;
    const float fDestino = EsPropia(uIDDestino) ? mod.fProvDestinoPropia : mod.fProvDestinoNoPropia;
    // The retreat factor counts twice, added last as the rules sum it.
    float fResultado = (fHuida - fPersecucion) + fDestino;
    // Float addition depends on its order, so merging or reordering these steps can change the
    // last digits of the result.
    fResultado = fResultado + fOrigen;
    return fResultado + fHuida;
}

#include "platform/Safeguards.h"
