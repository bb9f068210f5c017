// game::SAI_Character, a computer battle player's character (how aggressive it is and how much it cares for
// the battlefield's objectives), and game::SAI_InfluencePoint, one point of the influence that weighs its
// interests.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CAI_Interes;

struct SAI_InfluencePoint
{
    TVector2 center{};
    TVector2 radius{}; ///< x: radius of full influence; y: radius at which it has fallen to zero
    float intensity = 0.0f;
};

struct SAI_Character
{
    void SetBando(int32_t iBando) { m_bando = iBando; }
    void SetAttack(bool bAttack) { m_bAttack = bAttack; }
    void SetProtect(bool bProtect) { m_bProtect = bProtect; }
    /// The objective kind an interest of that kind leads to; -1 for a value that is no interest kind.
    static int32_t GetFirstObjectiveKind(const CAI_Interes& interest);

    /// Draws the starting character from the C-runtime sequence (never the game's shared generator), by side
    /// and hints.
    void Randomise();
    /// The drawn character weighed by the current fight power and victory state; then the character runs.
    void Init();
    /// Once per step: back towards the drawn values, weighed by who is winning, then the influence points.
    void Update();
    /// The influence points of the current interests and own groups.
    void RebuildInfluencePoints();

    float m_fdata[2] = {0.0f, 0.0f}; ///< [0] aggressiveness, [1] attachment to objectives
    float m_fLastData[2] = {0.0f, 0.0f};
    float m_fOriginalData[2] = {0.0f, 0.0f};
    int32_t m_formation = 4;
    int32_t m_bando = 3;
    bool m_bAttack = false;
    bool m_bProtect = false;
    bool m_ok = false;
    std::vector<SAI_InfluencePoint> m_InfluencePoints;
};
} // namespace game
