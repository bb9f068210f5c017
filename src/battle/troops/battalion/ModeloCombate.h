// The combat model as the battalion reads it: a troop type's table index and class, the four combat values
// the HUD shows and the formation modifier rows.
#pragma once

#include <cstdint>

class CTropaBase;
struct SBatallon;

/// A formation modifier row, read word by word: 0-2 resistances, 3 damage, 4-5 speeds.
struct TModifFormacion
{
    int32_t m_Words[6] = {};
};

class svcModeloCombate
{
public:
    virtual ~svcModeloCombate() = default;
    /// The troop type's index in the combat tables; its class (0 infantry, 1 cavalry, 2 artillery) in clase.
    virtual uint32_t GetTroopTypeIndex(uint32_t tipoTropa, uint32_t& clase) const = 0;
    /// The four combat values of the HUD's troop window.
    virtual void GetHudValues(const SBatallon& batallon, const CTropaBase& tropa, float values[4]) const = 0;
    /// Null for a row the tables do not have.
    virtual const TModifFormacion* GetModifierRow(uint32_t formationKind, uint32_t clase,
                                                  uint32_t rango) const = 0;
};
