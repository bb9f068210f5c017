// IBattleScreen: what the battle's script managers call on the land-battle screen; the screen implements it.
#pragma once

#include <cstdint>

class CUI;

class IBattleScreen
{
public:
    /// Loads the sequence script into the screen's sequencer and starts it now or as soon as it is idle.
    virtual bool StartSequence(const char* pszScript, bool bNow) = 0;
    /// Ends the sequencer's sequence when asked, and forgets the loaded script.
    virtual void StopSequence(bool bStop) = 0;
    /// The troop control bar and the troop selector.
    virtual void ShowBattleControls(bool bShow) = 0;
    virtual void ShowPlayersBar(bool bShow) = 0;
    virtual void ShowMinimap(bool bShow) = 0;
    /// Side 1 attackers, 0 defenders.
    virtual void ShowSideTroops(bool bShow, uint32_t uBando) = 0;
    virtual void ShowFriendlyTroops(bool bShow) = 0;
    virtual void ShowEnemyTroops(bool bShow) = 0;
    /// A ground circle; an identifier already drawn keeps its first circle.
    virtual void AddCircle3D(uint32_t uID, float fX, float fZ, float fRadius) = 0;
    virtual void RemoveCircle3D(uint32_t uID) = 0;
    /// The screen itself, under which tutorial windows and message boxes open.
    virtual CUI* GetScreenUI() = 0;

protected:
    ~IBattleScreen() = default;
};
