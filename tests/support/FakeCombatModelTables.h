// Combat model tables set by hand: one descriptor, one damage row and one formation row for every type,
// class and rank, with charge distances and an artillery damage value; each read is counted.
#pragma once

#include "app/services/CombatModelTables.h"
#include "app/services/CombatRowRecords.h"
#include "campaign/state/records/UnitRecords.h"

/// A battalion's figures of s soldiers that fire up to 200 paces and fight in melee, walking at 2.
inline void DescriptorTiradores(TDescTropa& d, uint32_t s)
{
    d.m_uUnidades = s;
    d.m_VidaActual = d.m_VidaTotal = static_cast<int32_t>(s * 100);
    d.m_uFlagsAccionesDisponibles = 0x40 | 0x80;
    d.m_fRngDis[0] = 50.0f;
    d.m_fRngDis[1] = 100.0f;
    d.m_fRngDis[2] = 200.0f;
    d.m_uPrecDis[0] = d.m_uPrecDis[1] = d.m_uPrecDis[2] = 50;
    d.m_uPrecCue = 50;
    d.m_fVelNor = 2.0f;
}

class CFakeCombatModelTables final : public ICombatModelTables
{
public:
    const TDescTropa& GetTroopDesc(uint32_t /*tipoTropa*/, uint32_t /*level*/) const override { return desc; }
    const TDescDanTropa& GetDamageRow(uint32_t clase, uint32_t /*soldiers*/, uint32_t /*level*/) const override
    {
        return clase <= 1 ? fila : filaVacia;
    }
    const TModifFormacion* GetModifierRow(uint32_t estadoFormacion, uint32_t /*clase*/,
                                          uint32_t /*rango*/) const override
    {
        return estadoFormacion == 16 ? &formacionCuadro : &formacion;
    }
    float GetChargeDistMin(uint32_t /*clase*/, uint32_t /*level*/) const override { return fCargaMin; }
    float GetChargeDistMax(uint32_t /*clase*/, uint32_t /*level*/) const override { return fCargaMax; }
    uint32_t GetArtilleryDamage(uint32_t /*tipoTropa*/, uint32_t /*level*/, uint32_t value) const override
    {
        return value == 1 ? uDanoArtilleria : 0;
    }

    TDescTropa desc;
    TDescDanTropa fila;
    TDescDanTropa filaVacia;
    TModifFormacion formacion;       ///< every formation but the square
    TModifFormacion formacionCuadro; ///< the square (16)
    float fCargaMin = 0.0f;
    float fCargaMax = 0.0f;
    uint32_t uDanoArtilleria = 0;

    /// Damage rows that give the three range bands and melee some weight.
    void FilasDeTiradores()
    {
        fila.m_DisRng[0] = {10, 20};
        fila.m_DisRng[1] = {6, 10};
        fila.m_DisRng[2] = {2, 6};
        fila.m_Cue = {40, 80};
    }
};
