// IBattleHudController: what the HUD's controls ask of the battle screen controller.
#pragma once

#include <cstdint>

class CUIC;

class IBattleHudController
{
public:
    /// Whether the troop control bar is shown; the orders are refreshed only then.
    virtual bool IsBarraCtrlTropaVisible() const = 0;
    /// Slides the cursor information window out; with `bForce` even while the cursor stays over it.
    virtual void HideCursorWindow(bool bForce) = 0;
    /// The screen's control of that four-character identifier, or null.
    virtual CUIC* GetControl(uint32_t uId) const = 0;

protected:
    ~IBattleHudController() = default;
};
