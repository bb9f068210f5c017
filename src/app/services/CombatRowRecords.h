// The rows of the combat model that the campaign reads as well as the battle: damage rows by remaining
// strength and formation modifier rows.
#pragma once

#include <cstdint>

/// A damage row of a class and level, for troops of at least m_Soldados soldiers; 100 points to a soldier.
struct TDescDanTropa
{
    struct TRango
    {
        int32_t m_Min = 0;
        int32_t m_Max = 0;
    };
    int32_t m_Soldados = 100;
    TRango m_DisRng[3];
    TRango m_Cue;
    TRango m_Car;
    int32_t m_Placeholder[16] = {};
};

/// A formation modifier row: added to a troop's resistances and damage modifiers; the speed in percent.
struct TModifFormacion
{
    int32_t m_ResDis = 0;
    int32_t m_ResCar = 0;
    int32_t m_ResCue = 0;
    int32_t m_DanDis = 0;
    int32_t m_DanCar = 0;
    int32_t m_DanCue = 0;
    int32_t m_Vel = 0; ///< ignored for artillery
    int32_t m_Placeholder[16] = {};

    /// The row read as the file lays it out, one 32-bit word each (0-2 resistances, 3-5 damage, 6 speed);
    /// 0 past the named words.
    int32_t Word(uint32_t index) const
    {
        const int32_t words[] = {m_ResDis, m_ResCar, m_ResCue, m_DanDis, m_DanCar, m_DanCue, m_Vel};
        return index < 7 ? words[index] : 0;
    }
};
