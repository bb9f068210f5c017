// CMundoConflictos: the province, player and controller operations of a conflict's outcome over the
// services as they stand. Every player of the campaign state has its player object, so a player looked up
// without one (a stale identifier) is given nothing and takes nothing.
#include "campaign/conflicts/MundoConflictos.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <string>

// Passes each question or order of the conflict evaluator on to the province or player object, a
// service or a state record, and gives a fixed neutral answer when that target is missing. Objects
// are looked up anew on each call and not kept, so every call sees what earlier ones changed. The
// orders without a return value do nothing in that case and give the caller no sign of it.
// Controllers arrive through a separate setter, which has to be called before a human player can
// be told from a computer one.
bool CMundoConflictos::HayFuerzas(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = Provincia(uIDProvincia);
    return pProvincia != nullptr && pProvincia->HayFuerzas();
}

void CMundoConflictos::OrdenarAgrupaciones(uint32_t uIDProvincia, const CIdSet& grupos,
                                           std::vector<uint32_t>& out) const
{
    if (const CProvincia* pProvincia = Provincia(uIDProvincia))
    {
        pProvincia->OrdenarAgrupaciones(grupos, out);
        return;
    }
    // Without the province object all the groups still come out, in the set's own order, so a
    // caller walking the list misses none.
    out.assign(grupos.begin(), grupos.end());
}

bool CMundoConflictos::AceptaRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                                      uint32_t uIDGanador) const
{
    const CProvincia* pProvincia = Provincia(uIDProvincia);
    return pProvincia != nullptr && pProvincia->AceptaRetirada(uIDAgrupacion, uIDPerdedor, uIDGanador);
}

// Takes the same arguments as AceptaRetirada but carries the withdrawal out. An unknown province
// answers false, which the caller must read as a group that has not moved.
bool CMundoConflictos::AcogerRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                                      uint32_t uIDGanador)
{
    CProvincia* pProvincia = Provincia(uIDProvincia);
    return pProvincia != nullptr && pProvincia->AcogerRetirada(uIDAgrupacion, uIDPerdedor, uIDGanador);
}

// Const only protects the pointer to the map, so this one lookup serves both the queries and the
// calls that change a province.
CProvincia* CMundoConflictos::Provincia(uint32_t uIDProvincia) const
{
    return m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
}

void CMundoConflictos::DevolverAgrupacion(uint32_t uIDEjercito, uint32_t uIDDesde, uint32_t uIDHacia)
{
    // Both services are needed, and the group must be found too, before anything moves; otherwise
    // it could leave one province without reaching the other.
    if (m_pMilitar == nullptr || m_pMapa == nullptr)
        return;
    // An identifier without an army record is looked up as kind 1. Kind 0 also proves that the
    // state is present, which the record update at the end relies on.
    const uint32_t uTipo = m_pEstado != nullptr && m_pEstado->GetEjercito(uIDEjercito) != nullptr ? 0 : 1;
    CAgrupacionMilitar* pGrupo = m_pMilitar->GetAgrupacion(uTipo, uIDEjercito);
    if (pGrupo == nullptr)
        return;
    m_pMapa->QuitarAgrupacionDeProvincia(pGrupo, uIDDesde);
    m_pMapa->ColocarAgrupacion(pGrupo, uIDHacia, TVector3{});
    // Placing writes the army's position only; its record must name the province it now stands in.
    if (SEjercito* pEjercito = uTipo == 0 ? m_pEstado->GetEjercito(uIDEjercito) : nullptr)
        pEjercito->actProv.uIDProvincia = uIDHacia;
}

void CMundoConflictos::GetProvinciasAdyacentes(uint32_t uIDProvincia, std::vector<uint32_t>& out) const
{
    // Earlier contents are dropped first, so an unknown province leaves an empty list rather than
    // an old one.
    out.clear();
    const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    CKeyedPoolList provincias(true);
    pProvincia->GetProvinciasAdyacentes(provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
}

void CMundoConflictos::ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    // A capital still held by its own country is besieged rather than taken.
    if (m_pMapa != nullptr)
        m_pMapa->ConquistarProvincia(uIDJugador, uIDProvincia, true);
}

// The players service is held as const, yet it hands out a player that can be changed, which the
// captures and prisoner orders need.
CJugador* CMundoConflictos::Jugador(uint32_t uIDJugador) const
{
    return m_pJugadores != nullptr ? m_pJugadores->GetJugadorMutable(uIDJugador) : nullptr;
}

// Reads the siege from the state's province record, so it works without the map service, while
// LevantarAsedio needs the map. An unknown province looks the same as one not under siege.
uint32_t CMundoConflictos::GetAsediador(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    return pProvincia != nullptr ? pProvincia->infoAsedio.uIDJugador : 0;
}

void CMundoConflictos::LevantarAsedio(uint32_t uIDProvincia)
{
    if (CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr)
        pProvincia->TerminarAsedio();
}

void CMundoConflictos::CapturarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t& uPrisioneros,
                                        uint32_t& uSoldados)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
    {
        pJugador->CapturarBatallonesDeEjercito(uIDEjercito, uPrisioneros, uSoldados);
        return;
    }
    // Without the player object a taken army's soldiers are counted and it is lost.
    uPrisioneros = 0;
    uSoldados = 0;
    // The soldiers are counted before the army is removed, because its battalion list is needed
    // for the sum. Battalions of 40 and 25 give 65 soldiers and 0 prisoners.
    if (const SEjercito* pEjercito = m_pEstado != nullptr ? m_pEstado->GetEjercito(uIDEjercito) : nullptr)
        for (uint32_t uID : pEjercito->setBatallones)
            if (const SBatallon* pBatallon = m_pEstado->GetBatallon(uID))
                uSoldados += pBatallon->Atributos.m_uUnidades;
    if (m_pMilitar != nullptr)
        m_pMilitar->EliminarEjercito(uIDEjercito, false);
}

uint32_t CMundoConflictos::CapturarBarcos(uint32_t uIDJugador, const CIdSet& barcos)
{
    CJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr ? pJugador->CapturarBarcos(barcos) : 0;
}

void CMundoConflictos::AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
        pJugador->AjusticiarPrisioneros(uIDPerdedor, uPrisioneros);
}

// Without the player object the answer is 0, so no units go back to the loser.
uint32_t CMundoConflictos::DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    CJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr ? pJugador->DesterrarPrisioneros(uIDPerdedor, uPrisioneros) : 0;
}

// The counters live in the state's player record, so this works without the player object. A code
// other than the three outcome codes changes nothing.
void CMundoConflictos::ContarBatalla(uint32_t uIDJugador, uint32_t uCodigo)
{
    SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    TInfoBatallas& batallas = pJugador->infoBatallas;
    if (uCodigo == kVictoria)
        ++batallas.uNumGanadas;
    else if (uCodigo == kDerrota)
        ++batallas.uNumPerdidas;
    else if (uCodigo == kHuida)
        ++batallas.uNumHuidas;
}

// A player without a controller counts as a computer's, and so does everyone until
// SetControladores has been given a lookup.
bool CMundoConflictos::EsOrdenador(uint32_t uIDJugador) const
{
    const CAIGestionJugadorBase* pControlador = m_pControl != nullptr ? m_pControl->GetControlador(uIDJugador) : nullptr;
    return pControlador == nullptr || pControlador->EsOrdenador();
}

// An unknown player is reported as not eliminated, so false does not prove that the player exists.
bool CMundoConflictos::IsEliminado(uint32_t uIDJugador) const
{
    if (m_pJugadores != nullptr)
    {
        const CJugador* pJugador = m_pJugadores->GetJugador(uIDJugador);
        return pJugador != nullptr && pJugador->IsEliminado();
    }
    return false;
}

#include "platform/Safeguards.h"
