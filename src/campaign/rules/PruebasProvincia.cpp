// Whether a province is open to a player's actions, and whether a battalion may be healed in a province or
// where it stands.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

namespace
{
// The kind the military manager expects beside an ID when that ID is a battalion's.
constexpr uint32_t kEfectivoBatallon = 0;
// The kind the map manager expects when the group's ID is an army's.
constexpr uint32_t kAgrupacionEjercito = 0;
} // namespace

bool CEvaluadorReglas::CanCurarBatallon(uint32_t uIDBatallon, uint32_t uIDJugador,
                                        uint32_t uIDProvincia) const
{
    // Eliminated players are refused here too, not just unknown ones.
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    if (pJugador == nullptr || m_svcGestorMilitar == nullptr || m_svcMapaGestion == nullptr)
        return false;
    // A battalion without damage is refused, so a false result does not by itself mean that the
    // province lacks a hospital.
    if (!m_svcGestorMilitar->IsEfectivoDanyado(kEfectivoBatallon, uIDBatallon))
        return false;
    // The province must have location 0 and be held by the player before its country is looked up.
    if (m_svcMapaGestion->GetUbicacionProvincia(uIDProvincia) != 0 || !pJugador->HasProvincia(uIDProvincia))
        return false;
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return false;
    // The hospital stands in the capital of the country the province belongs to now.
    const uint32_t uIDCapital =
        m_svcMapaGestion->GetProvinciaCapitalDePais(pProvincia->GetIDPaisPertenencia());
    // The hospital is sought in the capital, not where the battalion stands, so one building
    // serves every province belonging to that country. A capital of 0 means there is none.
    return uIDCapital != 0 && TieneConstruccionJugador(uIDJugador, "HOSPITAL_CAMPANA", uIDCapital);
}

bool CEvaluadorReglas::CanCurarBatallonEnUbicacion(uint32_t uIDBatallon, uint32_t uIDJugador) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    if (pBatallon == nullptr || m_svcGestorMilitar == nullptr || m_svcMapaGestion == nullptr)
        return false;
    // A battalion outside any group has a province of its own; one inside an army is placed
    // through the army instead.
    if (m_svcGestorMilitar->IsEfectivoSinAgrupacion(kEfectivoBatallon, uIDBatallon))
        return CanCurarBatallon(uIDBatallon, uIDJugador,
                                m_svcGestorMilitar->GetIDProvinciaEfectivo(uIDBatallon, kEfectivoBatallon));
    // For a moving army this is the province it is bound for, which may differ from the one the
    // army itself reports below.
    const uint32_t uIDDestino =
        m_svcMapaGestion->GetIDProvinciaAgrupacion(kAgrupacionEjercito, pBatallon->uIDEjercito);
    if (!CanCurarBatallon(uIDBatallon, uIDJugador, uIDDestino))
        return false;
    // An army on its way must also be able to heal where it stands still.
    const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(pBatallon->uIDEjercito);
    // When the army cannot be found, the destination also stands in for the current province and
    // the second test is skipped.
    const uint32_t uIDActual = pEjercito != nullptr ? pEjercito->GetIDProvincia() : uIDDestino;
    // An army going from province 9 to province 12 needs both to allow healing; one standing in 12
    // is tested once.
    return uIDActual == uIDDestino || CanCurarBatallon(uIDBatallon, uIDJugador, uIDActual);
}

// The player only has to be in the game. Whether the province is theirs is not tested, so callers
// that need ownership must check it themselves.
bool CEvaluadorReglas::IsProvinciaOperativa(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    if (GetJugadorEnJuego(uIDJugador) == nullptr || m_svcMapaGestion == nullptr)
        return false;
    if (m_svcMapaGestion->GetUbicacionProvincia(uIDProvincia) != 0 ||
        m_svcMapaGestion->IsProvinciaInvadida(uIDProvincia))
        return false;
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
    if (pProvincia == nullptr || pProvincia->IsAsediada())
        return false;
    // The state is that of the country the province had at the start, not of the one it belongs to
    // now. States 2, 3 and 5 close the province; other values leave it open.
    const uint32_t uEstado = m_svcMapaGestion->GetEstadoPais(pProvincia->GetIDPaisInicial());
    return uEstado != 2 && uEstado != 3 && uEstado != 5;
}

#include "platform/Safeguards.h"
