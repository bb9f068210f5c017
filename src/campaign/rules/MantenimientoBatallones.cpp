// What a battalion costs to keep: its troop's upkeep, its food lowered by quest rewards, and the share of
// it paid where the battalion stands.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "core/containers/KeyedPoolList.h"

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
    mantenimiento.iComida = sRiquezas::TruncateToAmount(static_cast<float>(pDef->uGastoComida) * fComida);
    mantenimiento.iDinero = static_cast<int32_t>(pDef->uGastoDinero);
    return mantenimiento;
}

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
    default:
        return mantenimiento;
    }
}

#include "platform/Safeguards.h"
