// IHudJugadorLocal: what the local human battle player asks of the battle screen: its deployment, intro
// script, tutorial state, pop-ups and panels, its own input handling and its buttons.
#pragma once

#include "ui/framework/service/UIMsg.h"

#include <cstdint>
#include <string>
#include <vector>

class IHudJugadorLocal
{
public:
    /// A ground circle the tutorial script set.
    struct SCirculoTutorial
    {
        float fX;
        float fZ;
        float fRadio;
    };

    virtual void SetLocalPlayer(uint32_t uIDJugador) = 0;
    virtual bool IsDeploying() const = 0;
    /// Reads the deployment definitions and lets the player place the troops.
    virtual void BeginDeployment() = 0;
    virtual void EndDeployment() = 0;
    /// The troop strip 'STRO' shows the selection again.
    virtual void RefreshSelection() = 0;
    virtual void ClosePopups() = 0;
    virtual void ShowPanels(bool bShow) = 0;
    /// False when the script does not exist or does not start.
    virtual bool RunIntroScript(const std::string& file) = 0;
    virtual void StopIntroScript() = 0;
    virtual bool IsIntroRunning() const = 0;
    virtual bool IsTutorial() const = 0;
    /// The tutorial's script player is sequencing.
    virtual bool IsScriptPlayerActive() const = 0;
    /// The script player sees the event first; true when it takes it.
    virtual bool ScriptPlayerTakes(sUIMsg& msg) = 0;
    /// The screen's own input handling; true when consumed.
    virtual bool HandleUIEvent(sUIMsg& msg) = 0;
    virtual std::vector<SCirculoTutorial> GetTutorialCircles() const = 0;

    /// 'EJRE': the deployment button of a network battle.
    virtual void ActivateDeployButton() = 0;
    /// 'ECRE': the start button of a network battle.
    virtual void EnableStartButton() = 0;
    /// 'TPAU': the pause indicator.
    virtual void ShowPauseIndicator(bool bShow) = 0;
    /// 'BARC': the state of its artillery-fire button 'ANCA'.
    virtual bool IsArtilleryFireOn() const = 0;
    /// 'BARC': its buttons for the player's group manager, off while paused.
    virtual void EnableOrderButtons(bool bEnable) = 0;
    /// The screen of a battle nobody here plays: the counters and minimap of both sides, no troop strip,
    /// order bar, menu or retreat button, and the battlefield's clicks passed on without making orders.
    virtual void WatchAsSpectator() = 0;
    virtual bool IsSpectator() const = 0;

protected:
    ~IHudJugadorLocal() = default;
};
