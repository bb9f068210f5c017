// A stand-in for the battle screen as the local human player sees it: registered as "UIGameBattleMain", it
// records the messages it gets and the calls the player makes, and answers from fields a test sets.
#pragma once

#include "battle/hud/screen/HudJugadorLocal.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/FourCC.h"

#include <string>
#include <vector>

// Commands from the player are turned into text lines in m_Calls, which Called searches, while
// queries answer from public flags. The deployment, intro and spectator commands also change the
// flag that the matching query reads, so a later query reflects the earlier command. Messages take
// a separate path through OnMessage, and UI events are kept in their own lists instead of the call
// log.
class CFakeBattleHud final : public IHudJugadorLocal, public CReceptorMsg
{
public:
    CFakeBattleHud() { m_bRegistered = Register(StrHandle("UIGameBattleMain")); }
    ~CFakeBattleHud() { Unregister(); }
    // A copy would run Unregister from its own destructor although it never registered itself, so
    // copying is ruled out.
    CFakeBattleHud(const CFakeBattleHud&) = delete;
    CFakeBattleHud& operator=(const CFakeBattleHud&) = delete;

    void OnMessage(const sMsg* pMsg) override
    {
        // Each message adds one entry to all three lists, so the same index refers to the same
        // message in each. A message 12 followed by a 31 gives the texts empty, then P1's, and the
        // nations empty, then P2's; a 30 fills the text but leaves the nation empty.
        m_Messages.push_back(*pMsg);
        m_MessageTexts.emplace_back(pMsg->m_uMsg == 30 || pMsg->m_uMsg == 31
                                        ? StrHandleGetText(static_cast<StrHandleId>(pMsg->m_P1))
                                        : "");
        m_MessageNations.emplace_back(
            pMsg->m_uMsg == 31 ? StrHandleGetText(static_cast<StrHandleId>(pMsg->m_P2)) : "");
    }

    void SetLocalPlayer(uint32_t uIDJugador) override
    {
        Call("SetLocalPlayer " + std::to_string(uIDJugador));
    }
    bool IsDeploying() const override { return m_bDeploying; }
    void BeginDeployment() override
    {
        Call("BeginDeployment");
        m_bDeploying = true;
    }
    void EndDeployment() override
    {
        Call("EndDeployment");
        m_bDeploying = false;
    }
    void RefreshSelection() override { Call("RefreshSelection"); }
    void ClosePopups() override { Call("ClosePopups"); }
    void ShowPanels(bool bShow) override { Call(bShow ? "ShowPanels 1" : "ShowPanels 0"); }
    bool RunIntroScript(const std::string& file) override
    {
        Call("RunIntroScript " + file);
        // With m_bIntroStarts false the attempt is still logged, but the intro counts as not
        // running, even if an earlier one was.
        m_bIntro = m_bIntroStarts;
        return m_bIntroStarts;
    }
    void StopIntroScript() override
    {
        Call("StopIntroScript");
        m_bIntro = false;
    }
    bool IsIntroRunning() const override { return m_bIntro; }
    bool IsTutorial() const override { return m_bTutorial; }
    bool IsScriptPlayerActive() const override { return m_bScriptActive; }
    bool ScriptPlayerTakes(sUIMsg& msg) override
    {
        // Noted before the answer, so a message the script player declines is listed too; the
        // message itself is left unchanged.
        m_ScriptSaw.push_back(msg.uMsg);
        return m_bScriptTakes;
    }
    bool HandleUIEvent(sUIMsg& msg) override
    {
        m_Handled.push_back(msg);
        return true;
    }
    std::vector<SCirculoTutorial> GetTutorialCircles() const override { return m_Circles; }
    void ActivateDeployButton() override { Call("EJRE activate"); }
    void EnableStartButton() override { Call("ECRE enable"); }
    void ShowPauseIndicator(bool bShow) override { Call(bShow ? "TPAU 1" : "TPAU 0"); }
    bool IsArtilleryFireOn() const override { return m_bArtilleryOn; }
    void EnableOrderButtons(bool bEnable) override { Call(bEnable ? "BARC enable" : "BARC disable"); }
    void WatchAsSpectator() override
    {
        m_bSpectator = true;
        Call("spectator");
    }
    bool IsSpectator() const override { return m_bSpectator; }

    /// The numbers of the messages received, in order.
    std::vector<uint32_t> MessageNumbers() const
    {
        std::vector<uint32_t> out;
        for (const sMsg& msg : m_Messages)
            out.push_back(msg.m_uMsg);
        return out;
    }
    bool Called(const std::string& call) const
    {
        // The whole line must match, arguments included: after ShowPanels(true), "ShowPanels 1" is
        // found and "ShowPanels" is not. For order or repeats, read m_Calls.
        for (const std::string& c : m_Calls)
            if (c == call)
                return true;
        return false;
    }

    bool m_bRegistered = false;
    bool m_bDeploying = false;
    bool m_bIntro = false;
    bool m_bIntroStarts = true;
    bool m_bTutorial = false;
    bool m_bScriptActive = false;
    bool m_bScriptTakes = false;
    bool m_bArtilleryOn = false;
    bool m_bSpectator = false;
    std::vector<SCirculoTutorial> m_Circles;
    std::vector<std::string> m_Calls;
    std::vector<sMsg> m_Messages;
    /// The texts of P1 and of P2 of the floating texts 30 and 31, read while they were delivered.
    std::vector<std::string> m_MessageTexts;
    std::vector<std::string> m_MessageNations;
    std::vector<uint32_t> m_ScriptSaw;
    std::vector<sUIMsg> m_Handled;

private:
    void Call(const std::string& call) { m_Calls.push_back(call); }
};
