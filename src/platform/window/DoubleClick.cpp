// Double-click detection over press time and position.
#include "platform/window/DoubleClick.h"

#include <cstdlib>

namespace platform
{
bool CDoubleClickTracker::OnButtonDown(int iButton, int x, int y, uint32_t uTimeMs)
{
    // Unsigned difference: correct across the wrap of the millisecond clock.
    if (m_bArmed && iButton == m_iButton && uTimeMs - m_uTimeMs <= kDoubleClickTimeMs &&
        std::abs(x - m_x) <= kDoubleClickWidth / 2 && std::abs(y - m_y) <= kDoubleClickHeight / 2)
    {
        m_bArmed = false;
        return true;
    }
    m_bArmed = true;
    m_iButton = iButton;
    m_x = x;
    m_y = y;
    m_uTimeMs = uTimeMs;
    return false;
}
} // namespace platform

#include "platform/Safeguards.h"
