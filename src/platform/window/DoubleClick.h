// Double clicks made from button presses, with Windows' default time and distance.
#pragma once

#include <cstdint>

namespace platform
{
inline constexpr uint32_t kDoubleClickTimeMs = 500;
/// Width and height of the rectangle, centred on the first press, that holds the second press.
inline constexpr int kDoubleClickWidth = 4;
inline constexpr int kDoubleClickHeight = 4;

class CDoubleClickTracker
{
public:
    /// True when this press of the button completes a double click with the press before it. A press that
    /// completes one does not start the next, so a third quick press is a plain press again.
    bool OnButtonDown(int iButton, int x, int y, uint32_t uTimeMs);
    void Reset() { m_bArmed = false; }

private:
    bool m_bArmed = false; ///< a first press waits for its second
    int m_iButton = 0;
    int m_x = 0;
    int m_y = 0;
    uint32_t m_uTimeMs = 0;
};
} // namespace platform
