// What the battle screen does for the local human battle player: the deployment, the intro script and the
// tutorial's script player, its pop-ups and panels, its start, pause and order buttons, and its watcher's
// form.
#include "battle/hud/adapters/HudBattlefield.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/runtime/FourCC.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kTPAU = FourCC("TPAU");
} // namespace

void CUIGameBattleMain::BeginDeployment()
{
    StartDeployment();
}

void CUIGameBattleMain::ClosePopups()
{
    HideCursorWindow(true);
}

void CUIGameBattleMain::ShowPanels(bool bShow)
{
    ShowBattleControls(bShow);
    ShowMinimap(bShow);
}

bool CUIGameBattleMain::RunIntroScript(const std::string& file)
{
    return StartSequence(file.c_str(), true);
}

void CUIGameBattleMain::StopIntroScript()
{
    StopSequence(true);
}

bool CUIGameBattleMain::IsIntroRunning() const
{
    return m_bSecuencia;
}

bool CUIGameBattleMain::IsScriptPlayerActive() const
{
    const CUI_LUABattleSequencer* pSec = GetSequencer();
    return pSec != nullptr && pSec->IsSequencing();
}

bool CUIGameBattleMain::ScriptPlayerTakes(sUIMsg& msg)
{
    // The screen's own handler showed it to the script player already; only the verdict is asked here.
    const CUI_LUABattleSequencer* pSec = GetSequencer();
    return pSec != nullptr && pSec->IsUIMessageBlocked(msg);
}

std::vector<IHudJugadorLocal::SCirculoTutorial> CUIGameBattleMain::GetTutorialCircles() const
{
    std::vector<SCirculoTutorial> out;
    for (const SCircle3D& c : m_Circles)
        out.push_back({c.fX, c.fZ, c.fRadius});
    return out;
}

void CUIGameBattleMain::ActivateDeployButton()
{
    if (CUIC* pBoton = CUI::GetControl(kEJRE))
        pBoton->SetActive(true);
    // Only a network battle comes here: the dialogs that watch its session are armed with the first wait,
    // hidden until the battles differ, a player leaves or the session is lost.
    for (const uint32_t uId : {kSEED, kPDRP, kDISC})
        if (CUIC* pDialogo = CUI::GetControl(uId))
            pDialogo->SetActive(true);
}

void CUIGameBattleMain::EnableStartButton()
{
    if (CUIC* pBoton = CUI::GetControl(kECRE))
        pBoton->SetActive(true);
}

void CUIGameBattleMain::ShowPauseIndicator(bool bShow)
{
    if (CUIC* pIndicador = CUI::GetControl(kTPAU))
        pIndicador->SetActive(bShow);
}

bool CUIGameBattleMain::IsArtilleryFireOn() const
{
    const auto* pBarra = dynamic_cast<const CUIC_BarraControlTropa*>(CUI::GetControl(kBARC));
    return pBarra != nullptr && pBarra->IsButtonPressed(kANCA);
}

void CUIGameBattleMain::EnableOrderButtons(bool bEnable)
{
    auto* pBarra = dynamic_cast<CUIC_BarraControlTropa*>(CUI::GetControl(kBARC));
    if (pBarra == nullptr)
        return;
    if (bEnable)
        pBarra->EnableAllOrdersAndRefresh(m_Grupos.Get());
    else
        pBarra->DisableAllOrdersAndRefresh(m_Grupos.Get());
}

void CUIGameBattleMain::WatchAsSpectator()
{
    m_bEspectador = true;
    m_uIDJugador = 0;
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (auto* pContador = Control<CUIC_ContadorBajasCombate>(kCBAJ);
        pContador != nullptr && pCampo != nullptr)
        pContador->SetBandos(pCampo->GetJugadorBando(0), pCampo->GetJugadorBando(1));
    RebuildMinimapIcons();
    ShowBattleControls(false);
    for (const uint32_t uId : {FourCC("BESC"), FourCC("RETI")})
        if (CUIC* pControl = CUI::GetControl(uId))
            pControl->SetActive(false);
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
    // Only the minimap answers.
    m_CtrlsEnabled = 2;
}
