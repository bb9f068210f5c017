// The battle HUD tests' fixture: the interface fixture with the HUD's controls registered, a fake battle
// world under a holder proc, a fake controller and a parent control that keeps what its children send.
#pragma once

#include "../../ui/UIFixture.h"
#include "../../ui/widgets/TroopButtonBlocks.h"
#include "battle/hud/BattleHud.h"
#include "battle/hud/screen/BattleHudController.h"
#include "support/FakeBattleWorld.h"

#include <map>
#include <vector>

/// The battle screen controller as the HUD's controls see it.
class CFakeHudController final : public IBattleHudController
{
public:
    bool IsBarraCtrlTropaVisible() const override { return m_bBarraVisible; }
    void HideCursorWindow(bool bForce) override { m_Hides.push_back(bForce); }
    CUIC* GetControl(uint32_t uId) const override
    {
        const auto found = m_Controls.find(uId);
        return found == m_Controls.end() ? nullptr : found->second;
    }

    bool m_bBarraVisible = true;
    std::vector<bool> m_Hides;
    std::map<uint32_t, CUIC*> m_Controls;
};

/// A parent control that keeps every message its children send.
class CHudRecorder final : public CUIC
{
public:
    explicit CHudRecorder(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

class HudFixture : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterBattleHudCreators();
        troop_blocks::WriteRanks(m_Dir.Path().string());
        m_pHolder = new CFakeBattleWorldHolder(nullptr, &m_World);
        m_pRecorder = new CHudRecorder(m_pHolder);
        m_pRecorder->m_uFliID = FourCC("SCRN");
    }

    /// A control of the key under the recorder, reporting to it, started from the block.
    template <class T>
    T* MakeUnder(const char* key, uint32_t uId, const std::string& block, bool* pStarted = nullptr)
    {
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(key, m_pRecorder));
        EXPECT_NE(pControl, nullptr);
        if (pControl == nullptr)
            return nullptr;
        pControl->m_uFliID = uId;
        pControl->SetReceiverControl(m_pRecorder);
        const bool bStarted = pControl->Start(ParseSbText(block));
        if (pStarted != nullptr)
            *pStarted = bStarted;
        else
            EXPECT_TRUE(bStarted) << block;
        return pControl;
    }

    CFakeBattleWorld m_World;
    CFakeBattleWorldHolder* m_pHolder = nullptr;
    CHudRecorder* m_pRecorder = nullptr;
    CFakeHudController m_Controller;
};
