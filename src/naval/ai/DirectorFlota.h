// CDirectorFlota: the fleet director of a naval battle, as far as the ships' controllers and states call it.
// Until the fleet AI comes it is active on no side and a replan request asks nothing of anyone.
#pragma once

#include <array>
#include <cstdint>

class CDirectorFlota
{
public:
    virtual ~CDirectorFlota() = default;

    /// Whether the director plans for that side (0 defending, 1 attacking).
    bool IsActive(int32_t iBando) const { return iBando >= 0 && iBando < 2 && m_bActive[static_cast<size_t>(iBando)]; }
    /// Asks for a new plan at the director's next step.
    virtual void RequestReplan() {}

    std::array<bool, 2> m_bActive{};
};
