// A troop AI that answers the movement engine with fixed codes, gives slot i to soldier i and counts the
// calls it gets.
#pragma once

#include "battle/movement/engines/MotorDirectory.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"

#include <cstdint>

class CFakeTropaAI final : public CTropaAI
{
public:
    /// Finds the troop's soldiers in the directory, which must outlive the fake.
    CFakeTropaAI(game::svcDatosTropa& datos, const game::IMotorDirectory& soldiers)
        : CTropaAI(datos), m_Soldiers(soldiers)
    {
    }

    int32_t ClassifyOrientation(float /*heading*/) override
    {
        ++m_Classified;
        return m_Turn;
    }
    int32_t ClassifyDirection(const TVector2& /*from*/, const TVector2& /*to*/) override
    {
        ++m_Classified;
        return m_Turn;
    }
    int32_t ChooseAssignMode(const CFormacion& /*newFormation*/, int32_t /*giro*/) const override
    {
        return m_Mode;
    }
    void AssignSlots(const CFormacion& /*formation*/, int32_t mode) override
    {
        m_LastMode = mode;
        ++m_Assigned;
        int32_t slot = 0;
        for (const uint32_t id : Datos().m_Unidades)
            if (game::svcDatosUnidad* soldier = m_Soldiers.FindUnidad(id))
                soldier->m_RefUbicIndex = slot++;
    }
    void OrderAllSoldiersToGo() override { ++m_OrderedToGo; }
    void RecomputeCombatModifiers() override { ++m_Recomputed; }
    bool IsMeleeCharge() const override { return m_MeleeCharge; }

    int32_t m_Turn = kGiroMismoFrente;
    int32_t m_Mode = 0;
    bool m_MeleeCharge = false;
    int32_t m_LastMode = -1;
    int m_Classified = 0;
    int m_Assigned = 0;
    int m_OrderedToGo = 0;
    int m_Recomputed = 0;

private:
    const game::IMotorDirectory& m_Soldiers;
};
