// CUIC_BotonInfoOficial: the officer information button; it behaves as the combatant button it derives
// from, with two picture offsets nothing sets.
#pragma once

#include "ui/widgets/units/UIC_BotonInfoCombatiente.h"

#include <cstdint>

class CUIC_BotonInfoOficial final : public CUIC_BotonInfoCombatiente
{
public:
    explicit CUIC_BotonInfoOficial(CProc* pParent) : CUIC_BotonInfoCombatiente(pParent) {}

    void Stop() override
    {
        if (m_bInit)
            CUIC_BotonInfoCombatiente::Stop();
    }
    uint32_t GetTipoCombatiente() const override { return 0; }

    int32_t m_iDXBitOficial = 0;
    int32_t m_iDYBitOficial = 0;
};
