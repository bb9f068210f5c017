/*
 * Answers questions about the current battle from the scenario that the virtual
 * GetEscenarioBatalla supplies, so a derived state only has to provide the data. Players, groups,
 * reinforcements, losses and retreat permissions come from the conflict inside the scenario,
 * reached through one helper, while each side's units come from the scenario itself. Nothing is
 * cached: every query fetches the scenario again. Without one, the answers are false, 0, null or
 * an empty name, and the methods that fill a set leave it as it was. Those methods add to the
 * caller's set and never clear it.
 */
#include "campaign/state/EstadoJuegoService.h"

uint8_t svcEstadoJuego::GetTipoControlJugador(const StrHandle& hTipo)
{
    if (hTipo == StrHandle("JUGADOR_LOCAL_HUMANO"))
        return 1;
    if (hTipo == StrHandle("JUGADOR_LOCAL_ORDENADOR"))
        return 2;
    if (hTipo == StrHandle("JUGADOR_RED"))
        return 3;
    return 0;
}

namespace
{
// The pointer leads into the scenario itself, so it is good only for the current query and must
// not be kept once the scenario is replaced.
const TInfoConflicto* Conflicto(const svcEstadoJuego& estado)
{
    const svcEstadoJuego::sEscenarioBatalla* pEscenario = estado.GetEscenarioBatalla();
    return pEscenario != nullptr ? &pEscenario->infoEscenarioBatalla : nullptr;
}

// Goes from player to side to name; a miss at either lookup gives an empty handle.
StrHandle NombreBando(const svcEstadoJuego& estado, uint32_t uIDJugador)
{
    const SJugador* pJugador = estado.GetJugador(uIDJugador);
    const SBando* pBando = pJugador != nullptr ? estado.GetBando(pJugador->uIDBando) : nullptr;
    return pBando != nullptr ? pBando->hNombre : StrHandle();
}
} // namespace

bool svcEstadoJuego::EsJugadorDefensor(uint32_t uIDJugador) const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr && pInfo->setJugDefensores.Contains(uIDJugador);
}

uint32_t svcEstadoJuego::GetNumJugAtacantes() const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr ? pInfo->setJugAtacantes.GetCount() : 0;
}

uint32_t svcEstadoJuego::GetNumJugDefensores() const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr ? pInfo->setJugDefensores.GetCount() : 0;
}

// A 0 can mean a position past the end or no scenario at all; GetNumJugAtacantes gives the number
// of valid positions.
uint32_t svcEstadoJuego::GetJugAtacante(uint32_t uIndex) const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr ? pInfo->setJugAtacantes.GetAt(uIndex) : 0;
}

uint32_t svcEstadoJuego::GetJugDefensor(uint32_t uIndex) const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr ? pInfo->setJugDefensores.GetAt(uIndex) : 0;
}

bool svcEstadoJuego::EsRetiradaPosible(uint32_t uIDJugador) const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    if (pInfo == nullptr)
        return false;
    // Anyone who is not an attacker gets the defenders' permission, even a player in neither set,
    // so callers should ask only about players in the battle.
    return pInfo->setJugAtacantes.Contains(uIDJugador) ? pInfo->bRetiradaAtacantePosible
                                                        : pInfo->bRetiradaDefensorPosible;
}

bool svcEstadoJuego::EsEfectivoDestruido(uint32_t uIDEfectivo) const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    // Both sides are searched because the caller does not say which one the unit fought for.
    return pInfo != nullptr && (pInfo->setEfecAtacantesDestruidos.Contains(uIDEfectivo) ||
                                pInfo->setEfecDefensoresDestruidos.Contains(uIDEfectivo));
}

void svcEstadoJuego::GetRefuerzosAtacantes(CIdSet& out) const
{
    if (const TInfoConflicto* pInfo = Conflicto(*this))
        out.InsertAll(pInfo->setRefuerzosAtacantes);
}

void svcEstadoJuego::GetRefuerzosDefensores(CIdSet& out) const
{
    if (const TInfoConflicto* pInfo = Conflicto(*this))
        out.InsertAll(pInfo->setRefuerzosDefensores);
}

void svcEstadoJuego::GetAgrupAtacantes(CIdSet& out) const
{
    if (const TInfoConflicto* pInfo = Conflicto(*this))
        out.InsertAll(pInfo->setAgrupAtacantes);
}

void svcEstadoJuego::GetAgrupDefensoras(CIdSet& out) const
{
    if (const TInfoConflicto* pInfo = Conflicto(*this))
        out.InsertAll(pInfo->setAgrupDefensoras);
}

// Read from the scenario, not the conflict: the conflict names armies and fleets, and the scenario
// holds them expanded into units.
void svcEstadoJuego::GetEfecAtacantes(CIdSet& out) const
{
    if (const sEscenarioBatalla* pEscenario = GetEscenarioBatalla())
        out.InsertAll(pEscenario->setEfecAtacantes);
}

void svcEstadoJuego::GetEfecDefensores(CIdSet& out) const
{
    if (const sEscenarioBatalla* pEscenario = GetEscenarioBatalla())
        out.InsertAll(pEscenario->setEfecDefensores);
}

// The location decides whether the identifiers are looked up as armies or as fleets; any other
// location adds nothing, and unknown groups are skipped. Two armies of 3 and 4 battalions add 7
// identifiers, without their commanders, who are not in setBatallones. The two sets must be
// different objects, since one is walked while the other grows.
void svcEstadoJuego::GetEfectivosDeAgrupaciones(int32_t ubicacion, const CIdSet& setAgrupaciones,
                                                CIdSet& out) const
{
    for (uint32_t uID : setAgrupaciones)
    {
        if (ubicacion == TInfoConflicto::kTierra)
        {
            if (const SEjercito* pEjercito = GetEjercito(uID))
                out.InsertAll(pEjercito->setBatallones);
        }
        else if (ubicacion == TInfoConflicto::kMar)
        {
            if (const TFlota* pFlota = GetFlota(uID))
                out.InsertAll(pFlota->setBarcos);
        }
    }
}

// The pointer refers to an element of the scenario's set and is what NextEfecAtacante expects
// back. The set must not change during the walk, so collect units first if they are to be marked
// destroyed, as marking takes them out of it.
const uint32_t* svcEstadoJuego::FirstEfecAtacante() const
{
    const sEscenarioBatalla* pEscenario = GetEscenarioBatalla();
    return pEscenario != nullptr ? pEscenario->setEfecAtacantes.First() : nullptr;
}

const uint32_t* svcEstadoJuego::NextEfecAtacante(const uint32_t* pEfectivo) const
{
    const sEscenarioBatalla* pEscenario = GetEscenarioBatalla();
    return pEscenario != nullptr ? pEscenario->setEfecAtacantes.Next(pEfectivo) : nullptr;
}

// The same walk over the defenders; a pointer from one side's set must not be passed to the other
// side's Next method.
const uint32_t* svcEstadoJuego::FirstEfecDefensor() const
{
    const sEscenarioBatalla* pEscenario = GetEscenarioBatalla();
    return pEscenario != nullptr ? pEscenario->setEfecDefensores.First() : nullptr;
}

const uint32_t* svcEstadoJuego::NextEfecDefensor(const uint32_t* pEfectivo) const
{
    const sEscenarioBatalla* pEscenario = GetEscenarioBatalla();
    return pEscenario != nullptr ? pEscenario->setEfecDefensores.Next(pEfectivo) : nullptr;
}

StrHandle svcEstadoJuego::GetNombreAtacante() const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    // Only the leading attacker counts, even if setJugAtacantes holds several players, and the
    // name is that of the player's side, not of the player.
    return pInfo != nullptr ? NombreBando(*this, pInfo->uIDJugAtacante) : StrHandle();
}

StrHandle svcEstadoJuego::GetNombreDefensor() const
{
    const TInfoConflicto* pInfo = Conflicto(*this);
    return pInfo != nullptr ? NombreBando(*this, pInfo->uIDJugDefensor) : StrHandle();
}

#include "platform/Safeguards.h"
