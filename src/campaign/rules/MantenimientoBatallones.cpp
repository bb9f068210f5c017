// What a battalion costs to keep: its troop's upkeep, its food lowered by quest rewards, and the share of
// it paid where the battalion stands; and what an army costs, battalion by battalion.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"

#include <set>

namespace
{
// The unit kind and the group kind as the military service and the map service take them.
constexpr uint32_t kUpkeepBatallon = 0;
constexpr uint32_t kUpkeepEjercito = 0;
} // namespace

// Food starts at factor 1 and is multiplied by the percentage of each won, active quest, so the
// percentage is the part still paid, not the cut. Two quests at 50 leave 0.25, and a uGastoComida
// of 10 gives 2.5, truncated to 2. Money ignores quests, and the other amounts stay as
// constructed. An unknown troop index costs nothing.
sRiquezas CEvaluadorReglas::GetMantenimientoTropa(uint32_t uIDJugador, uint32_t uIdxDefTropa) const
{
    const sDefTropa* pDef = BuscarDefTropa(uIdxDefTropa);
    if (pDef == nullptr)
        return {};
    float fComida = 1.0f;
    if (m_svcGestorQuests != nullptr)
    {
        CKeyedPoolList quests(true);
        m_svcGestorQuests->GetQuestsDeJugador(uIDJugador, quests);
        for (const CKeyedPoolList::SNode* pNode = quests.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        {
            const CQuest* pQuest = m_svcGestorQuests->GetQuest(pNode->m_data);
            if (pQuest != nullptr && pQuest->IsGanadoActivo())
                fComida = fComida *
                          static_cast<float>(pQuest->m_Recompensas.consumoComidaTropas.uPorcentaje) * 0.01f;
        }
    }
    sRiquezas mantenimiento;
    // Truncation comes once, after all quest factors are multiplied in, so several rewards don't
    // each lose a fraction.
    mantenimiento.iComida = sRiquezas::TruncateToAmount(static_cast<float>(pDef->uGastoComida) * fComida);
    mantenimiento.iDinero = static_cast<int32_t>(pDef->uGastoDinero);
    return mantenimiento;
}

// Prices a troop type for a location given as a code, without needing an existing battalion. No
// life share is applied, unlike in GetMantenimientoBatallon.
sRiquezas CEvaluadorReglas::GetMantenimientoTropaUbicacion(uint32_t uIDJugador, uint32_t uIdxDefTropa,
                                                           uint32_t uUbicacion) const
{
    const sRiquezas mantenimiento = GetMantenimientoTropa(uIDJugador, uIdxDefTropa);
    const TReglasMantenimientoBatallonUbicacion& reglas = m_ReglasGen.reglasMantenimientoBatallonUbic;
    switch (uUbicacion)
    {
    case 0:
        return AplicarPorcentaje(mantenimiento, reglas.fAcuartelado);
    case 1:
        return AplicarPorcentaje(mantenimiento, reglas.fProvPropia);
    case 2:
        return AplicarPorcentaje(mantenimiento, reglas.fPropAjena);
    case 3:
        return AplicarPorcentaje(mantenimiento, reglas.fEmbarcado);
    // A location code above 3 charges the full upkeep with no percentage applied.
    default:
        return mantenimiento;
    }
}

// Works out the location from the battalion's state, takes the matching percentage of its troop's
// upkeep and scales that by the life it has left. A battalion at 30 of 40 life pays 0.75 of the
// amount, and one whose total life is 0 pays nothing. The province matters just for telling own
// land from foreign land.
sRiquezas CEvaluadorReglas::GetMantenimientoBatallon(uint32_t uIDJugador, uint32_t uIDBatallon,
                                                     uint32_t uIDProvincia) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    if (pBatallon == nullptr)
        return {};
    const TReglasMantenimientoBatallonUbicacion& reglas = m_ReglasGen.reglasMantenimientoBatallonUbic;
    // The garrison rate is the starting value and holds for a battalion outside an army, and also
    // when there is no military service to ask.
    float fPorcentaje = reglas.fAcuartelado;
    if (m_svcGestorMilitar != nullptr &&
        !m_svcGestorMilitar->IsEfectivoSinAgrupacion(kUpkeepBatallon, uIDBatallon))
    {
        const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(pBatallon->uIDEjercito);
        const CJugador* pJugador =
            m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
        // Transport is tested before the province: an army carried by a fleet pays the embarked
        // rate even if the province passed in belongs to the player.
        if (pEjercito != nullptr && pEjercito->GetIDFlotaTransporte() != 0)
            fPorcentaje = reglas.fEmbarcado;
        else if (pJugador != nullptr && pJugador->HasProvincia(uIDProvincia))
            fPorcentaje = reglas.fProvPropia;
        else
            fPorcentaje = reglas.fPropAjena;
    }
    return AplicarPorcentaje(GetMantenimientoTropa(uIDJugador, pBatallon->uIdxIDDef), fPorcentaje) *
           GetFraccionVida(*pBatallon);
}

// Finds the province for GetMantenimientoBatallon: the unit's own if it is in no army, otherwise
// that of its army. The province stays 0 when the service needed is absent.
sRiquezas CEvaluadorReglas::GetMantenimientoBatallonUbicacion(uint32_t uIDJugador, uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    if (pBatallon == nullptr)
        return {};
    uint32_t uIDProvincia = 0;
    // The two military calls take kind and id in opposite orders. Both are plain uint32_t, so a
    // swap would compile unnoticed.
    if (m_svcGestorMilitar != nullptr &&
        m_svcGestorMilitar->IsEfectivoSinAgrupacion(kUpkeepBatallon, uIDBatallon))
        uIDProvincia = m_svcGestorMilitar->GetIDProvinciaEfectivo(uIDBatallon, kUpkeepBatallon);
    else if (m_svcMapaGestion != nullptr)
        uIDProvincia = m_svcMapaGestion->GetIDProvinciaAgrupacion(kUpkeepEjercito, pBatallon->uIDEjercito);
    return GetMantenimientoBatallon(uIDJugador, uIDBatallon, uIDProvincia);
}

// Adds up the commanding battalion and the listed ones, each priced where it stands. An unknown
// army, or no military service, gives an empty cost.
sRiquezas CEvaluadorReglas::GetMantenimientoEjercito(uint32_t uIDJugador, uint32_t uIDEjercito) const
{
    const CEjercito* pEjercito =
        m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetEjercito(uIDEjercito) : nullptr;
    if (pEjercito == nullptr)
        return {};
    CKeyedPoolList batallones(true);
    pEjercito->GetBatallones(batallones);
    sRiquezas total;
    // Ids already charged. The commander is added apart from the list, so if the list holds it as
    // well it is still paid once.
    std::set<uint32_t> contados;
    const auto Sumar = [&](uint32_t uIDBatallon)
    {
        // Id 0 stands for no battalion, so an army without a commander adds nothing here.
        if (uIDBatallon != 0 && contados.insert(uIDBatallon).second)
            total += GetMantenimientoBatallonUbicacion(uIDJugador, uIDBatallon);
    };
    Sumar(pEjercito->GetIDMando());
    for (const CKeyedPoolList::SNode* pNode = batallones.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        Sumar(pNode->m_data);
    return total;
}

#include "platform/Safeguards.h"
