// The battle AI's fight-power record: what a battalion, or a group summed up, brings to each kind of fight.
#pragma once

namespace game
{
/// Trivially copyable: the script values copy it byte for byte.
struct SAI_FightPower
{
    float m_melee = 0.0f;
    float m_charge = 0.0f;
    float m_distance = 0.0f;
    float m_post = 0.0f;   ///< holding a position; not part of the global value
    float m_global = 0.0f; ///< derived by UpdateGlobal, never stored

    // Inline: groups sum their members' records on every AI cycle.
    /// The global value from the parts: melee and charge count half each, distance whole.
    void UpdateGlobal() { m_global = (m_melee + m_charge) * 0.5f + m_distance; }
    void Zero();
    void Add(const SAI_FightPower& other)
    {
        m_melee += other.m_melee;
        m_charge += other.m_charge;
        m_distance += other.m_distance;
        m_post += other.m_post;
        UpdateGlobal();
    }
    /// Each part times 1 / x.
    void Divide(float x);

    static SAI_FightPower Sum(const SAI_FightPower& a, const SAI_FightPower& b)
    {
        SAI_FightPower sum = a;
        sum.Add(b);
        return sum;
    }
    /// By the global values.
    static bool Less(const SAI_FightPower& a, const SAI_FightPower& b);
};
} // namespace game
