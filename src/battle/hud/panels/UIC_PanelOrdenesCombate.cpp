// The combat order panels.
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"

#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/BattleHudController.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/UIChildCreation.h"

namespace
{
constexpr uint32_t kPanelZoneEvents = 0x1FFF7;
constexpr int32_t kPrioridadFondo = 5;

constexpr uint32_t kDESA = FourCC("DESA");
constexpr uint32_t kBPAR = FourCC("BPAR");
constexpr uint32_t kBMDF = FourCC("BMDF");
constexpr uint32_t kBMAG = FourCC("BMAG");
constexpr uint32_t kBTGW = FourCC("BTGW");
constexpr uint32_t kBTGR = FourCC("BTGR");
constexpr uint32_t kBHPO = FourCC("BHPO");
constexpr uint32_t kREFU = FourCC("REFU");
constexpr uint32_t kZBCT = FourCC("ZBCT");
constexpr uint32_t kTAGR = FourCC("TAGR");
constexpr uint32_t kTATR = FourCC("TATR");
constexpr uint32_t kBFCO = FourCC("BFCO");
constexpr uint32_t kBFCD = FourCC("BFCD");
constexpr uint32_t kBFLT = FourCC("BFLT");
constexpr uint32_t kBFLD = FourCC("BFLD");
constexpr uint32_t kBFLS = FourCC("BFLS");
constexpr uint32_t kVICG = FourCC("VICG");

/// The group arrangements, by preview index.
constexpr uint32_t kGrupos[6] = {FourCC("GIAC"), FourCC("GCIA"), FourCC("GACI"),
                                 FourCC("GTGA"), FourCC("GTGB"), FourCC("GTGC")};
/// The exclusive commands, and the one that any of them releases as well.
constexpr uint32_t kExclusivos[4] = {kBACC, kBADI, kBIRA, kDESA};

/// Bits kept when only formations may be given: 0-5, 12, 15 and 20-31.
constexpr uint32_t kSoloFormaciones = 0xFFF0903Fu;
// Bits 0 to 4 are the ones Refresh reads for the formation buttons; they are cleared when only
// actions may be given.
constexpr uint32_t kBitsFormacion = 0x1Fu;

bool Bit(uint32_t uFlags, uint32_t uBit)
{
    return (uFlags & (1u << uBit)) != 0;
}

// The result is also the preview index handed to ShowFormation, so the order of kGrupos matters:
// GTGA gives 3. -1 means the sender is not an arrangement button.
int32_t GroupIndex(uint32_t uId)
{
    for (int32_t i = 0; i < 6; ++i)
        if (kGrupos[i] == uId)
            return i;
    return -1;
}

// Running means enabled and suspended means disabled, which is separate from being visible. Null
// is accepted so that the result of FindButton or an absent background can be passed without a
// test.
void SetRunning(CUIC* pControl, bool bRunning)
{
    if (pControl == nullptr)
        return;
    if (bRunning)
        pControl->Resume();
    else
        pControl->Suspend();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// The framed panel.

CUIC_PanelOrdenesCombate::CUIC_PanelOrdenesCombate(CProc* pParent) : CUIC(pParent) {}

CUIC_PanelOrdenesCombate::~CUIC_PanelOrdenesCombate()
{
    m_pImgFondo = nullptr;
    m_pZonaSensible = nullptr;
}

bool CUIC_PanelOrdenesCombate::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    const CSBNode fondo = params.GetChild("FONDO");
    // The background is optional. Without it the panel starts with neither a picture nor a
    // sensitive zone, which is why later methods test both pointers.
    if (!fondo.IsEmpty())
    {
        // The control is created by class name, so the cast also rejects a result that is not a
        // bitmap.
        m_pImgFondo = dynamic_cast<CUIC_Bitmap*>(CreateChildControl("UIC_BITMAP", this, fondo, m_uFliID));
        if (m_pImgFondo == nullptr)
        {
            Stop();
            return false;
        }
        m_pImgFondo->SetPriority(kPrioridadFondo);
        m_pImgFondo->SetActive(false);
        m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
        CUIC_ZonaSensible::sUICZonaSensibleInitParams zona;
        // The zone covers the picture exactly, given as left, top, right and bottom: a picture at
        // x 10 with a width of 200 gives 10 and 210.
        zona.rZona = {m_pImgFondo->GetX(), m_pImgFondo->GetY(), m_pImgFondo->GetX() + m_pImgFondo->GetWidth(),
                      m_pImgFondo->GetY() + m_pImgFondo->GetHeight()};
        zona.uEventos = kPanelZoneEvents;
        if (m_pZonaSensible == nullptr || !m_pZonaSensible->Init(zona))
        {
            // Both children must be killed before Stop, because Stop clears the pointers that lead
            // to them.
            KillChild(m_pZonaSensible);
            KillChild(m_pImgFondo);
            Stop();
            return false;
        }
    }
    return m_bInit;
}

void CUIC_PanelOrdenesCombate::Stop()
{
    m_pImgFondo = nullptr;
    m_pZonaSensible = nullptr;
    CUIC::Stop();
}

void CUIC_PanelOrdenesCombate::Resume()
{
    CUIC::Resume();
    SetRunning(m_pImgFondo, true);
    SetRunning(m_pZonaSensible, true);
}

void CUIC_PanelOrdenesCombate::Suspend()
{
    CUIC::Suspend();
    SetRunning(m_pImgFondo, false);
    SetRunning(m_pZonaSensible, false);
}

void CUIC_PanelOrdenesCombate::SetActive(bool bActive)
{
    // The zone is created only together with the picture, so it is looked at only inside this
    // test.
    if (m_pImgFondo != nullptr)
    {
        m_pImgFondo->SetActive(bActive);
        if (m_pZonaSensible != nullptr)
            m_pZonaSensible->SetActive(bActive);
    }
    CUIC::SetActive(bActive);
}

// ---------------------------------------------------------------------------------------------------------
// The commander's panel.

CUIC_PanelOrdenesCombateMando::CUIC_PanelOrdenesCombateMando(CProc* pParent)
    : CUIC_PanelOrdenesCombate(pParent)
{
}

CUIC_PanelOrdenesCombateMando::~CUIC_PanelOrdenesCombateMando()
{
    m_CtrlInfo.accionesGenerales.clear();
}

bool CUIC_PanelOrdenesCombateMando::Start(const CSBNode& params)
{
    // The base builds the frame first; if it fails, it has already cleaned up and no button exists
    // yet.
    if (!CUIC_PanelOrdenesCombate::Start(params))
        return false;
    const CSBNode list = params.GetChild("BOTONES_ACCIONES_GENERALES");
    const uint32_t uCount = list.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        const auto uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
        CUIC* pBoton = CreateChildControl("UIC_BOTONTEXTO", this, entry, uId);
        if (pBoton == nullptr)
        {
            // The buttons made so far are killed through the list, then the frame's children. Stop
            // has to come last because it empties the list and clears both pointers.
            for (CUIC* pMade : m_CtrlInfo.accionesGenerales)
                pMade->Kill();
            KillChild(m_pZonaSensible);
            KillChild(m_pImgFondo);
            Stop();
            return false;
        }
        pBoton->SetPriority(1);
        // Buttons start hidden and appear with the panel through SetActive.
        pBoton->SetActive(false);
        m_CtrlInfo.accionesGenerales.push_back(pBoton);
    }
    m_uIDPlayer = 0;
    return m_bInit;
}

void CUIC_PanelOrdenesCombateMando::Stop()
{
    // Only the references are dropped; the buttons are not killed here.
    m_CtrlInfo.accionesGenerales.clear();
    m_uIDPlayer = 0;
    CUIC_PanelOrdenesCombate::Stop();
}

void CUIC_PanelOrdenesCombateMando::Resume()
{
    for (CUIC* pBoton : m_CtrlInfo.accionesGenerales)
        pBoton->Resume();
    CUIC_PanelOrdenesCombate::Resume();
}

void CUIC_PanelOrdenesCombateMando::Suspend()
{
    for (CUIC* pBoton : m_CtrlInfo.accionesGenerales)
        pBoton->Suspend();
    CUIC_PanelOrdenesCombate::Suspend();
}

void CUIC_PanelOrdenesCombateMando::SetActive(bool bActive)
{
    for (CUIC* pBoton : m_CtrlInfo.accionesGenerales)
        pBoton->SetActive(bActive);
    CUIC_PanelOrdenesCombate::SetActive(bActive);
}

void CUIC_PanelOrdenesCombateMando::OnChildMessage(sUIMsg& msg)
{
    // Messages from children are dropped while the panel is not initialised; otherwise they go on
    // unchanged, as a copy, so the caller's message is not touched.
    if (!m_bInit)
        return;
    sUIMsg copy = msg;
    SendMessage(copy);
}

// ---------------------------------------------------------------------------------------------------------
// The troop orders panel.

CUIC_PanelOrdenesCombateTropa::CUIC_PanelOrdenesCombateTropa(CProc* pParent) : CUIC(pParent) {}

CUIC_PanelOrdenesCombateTropa::~CUIC_PanelOrdenesCombateTropa()
{
    m_ControlesAcciones.Reset(false);
    m_ControlesTacticas[0].Reset(false);
    m_ControlesTacticas[1].Reset(false);
}

bool CUIC_PanelOrdenesCombateTropa::Start(const CSBNode& params)
{
    // A second Start on a running panel succeeds without creating the buttons again.
    if (m_bInit)
        return true;
    const CSBNode acciones = params.GetChild("ACCIONES");
    const CSBNode tacticas = params.GetChild("TACTICAS");
    const CSBNode tropas = tacticas.GetChild("TROPAS");
    const CSBNode grupos = tacticas.GetChild("GRUPOS");
    // The base start comes first in the test, and all three lists must be present: a panel with
    // actions but no group tactics does not start.
    if (!CUIC::Start(params) || acciones.IsEmpty() || tropas.IsEmpty() || grupos.IsEmpty())
    {
        Stop();
        return false;
    }
    m_ControlesAcciones.Init(this, this);
    // The controls have to exist before ShowButton and EnableButton are called, since both look
    // the button up and silently do nothing when it is not found.
    m_ControlesAcciones.CreateControls(acciones);
    // The starting look is the one Refresh gives when there is nothing to command: kBMDF and kBTGW
    // visible but disabled, their partners hidden.
    ShowButton(kBMDF, true);
    EnableButton(kBMDF, false);
    ShowButton(kBMAG, false);
    ShowButton(kBHPO, false);
    ShowButton(kBTGW, true);
    EnableButton(kBTGW, false);
    ShowButton(kBTGR, false);
    m_ControlesTacticas[0].Init(this, this);
    m_ControlesTacticas[0].CreateControls(tropas);
    m_ControlesTacticas[1].Init(this, this);
    m_ControlesTacticas[1].CreateControls(grupos);
    m_iTacticaSeleccionada = TACTICA_TROPAS;
    m_ControlesTacticas[0].SetActive(true);
    m_ControlesTacticas[1].SetActive(false);
    // All three sets begin suspended; Refresh later enables buttons one by one from the selection.
    m_ControlesAcciones.SetRunning(false);
    m_ControlesTacticas[0].SetRunning(false);
    m_ControlesTacticas[1].SetRunning(false);
    SetOrderGroups(true, true, true);
    return m_bInit;
}

void CUIC_PanelOrdenesCombateTropa::Stop()
{
    if (m_bInit)
    {
        // The buttons die with the panel's node.
        m_ControlesAcciones.Reset(false);
        m_ControlesTacticas[0].Reset(false);
        m_ControlesTacticas[1].Reset(false);
    }
    CUIC::Stop();
}

void CUIC_PanelOrdenesCombateTropa::Resume()
{
    CUIC::Resume();
    // Reinforcements stay disabled after every resume until SetReinforcementsAvailable enables
    // them again.
    EnableButton(kREFU, false);
    EnableButton(kZBCT, true);
}

void CUIC_PanelOrdenesCombateTropa::Suspend()
{
    CUIC::Suspend();
    m_ControlesAcciones.SetRunning(false);
    // Any value other than TACTICA_GRUPOS selects set 0, so the index cannot leave the array.
    m_ControlesTacticas[m_iTacticaSeleccionada == TACTICA_GRUPOS ? 1 : 0].SetRunning(false);
}

void CUIC_PanelOrdenesCombateTropa::SetActive(bool bActive)
{
    CUIC::SetActive(bActive);
    m_ControlesAcciones.SetActive(bActive);
    // Only the selected tactics set follows the panel; activating both would put the hidden tab on
    // show.
    m_ControlesTacticas[m_iTacticaSeleccionada == TACTICA_GRUPOS ? 1 : 0].SetActive(bActive);
}

// Actions are searched first, then troop tactics, then group tactics, and the first control found
// wins. The result is null both for an unknown identifier and for a control that is not a
// CUIC_Boton.
CUIC_Boton* CUIC_PanelOrdenesCombateTropa::FindButton(uint32_t uId) const
{
    CUIC* pControl = m_ControlesAcciones.GetControl(uId);
    if (pControl == nullptr)
        pControl = m_ControlesTacticas[0].GetControl(uId);
    if (pControl == nullptr)
        pControl = m_ControlesTacticas[1].GetControl(uId);
    return dynamic_cast<CUIC_Boton*>(pControl);
}

void CUIC_PanelOrdenesCombateTropa::EnableButton(uint32_t uId, bool bEnable) const
{
    SetRunning(FindButton(uId), bEnable);
}

void CUIC_PanelOrdenesCombateTropa::ShowButton(uint32_t uId, bool bShow) const
{
    if (CUIC_Boton* pBoton = FindButton(uId))
        pBoton->SetActive(bShow);
}

void CUIC_PanelOrdenesCombateTropa::ReleaseIfEnabled(uint32_t uId) const
{
    CUIC_Boton* pBoton = FindButton(uId);
    // A suspended button is left as it is, so callers that want a release must do it before
    // disabling the button.
    if (pBoton != nullptr && !pBoton->IsSuspended())
        pBoton->Release();
}

// The two kinds of button are judged differently: an action button must be pressed and enabled,
// while for a tactics button being pressed is enough. A button found among the actions settles the
// answer without looking at the tactics.
bool CUIC_PanelOrdenesCombateTropa::IsButtonPressed(uint32_t uId) const
{
    if (const auto* pAccion = dynamic_cast<const CUIC_Boton*>(m_ControlesAcciones.GetControl(uId)))
        return pAccion->IsPressed() && !pAccion->IsSuspended();
    for (const game::UICFactory& set : m_ControlesTacticas)
        if (const auto* pTactica = dynamic_cast<const CUIC_Boton*>(set.GetControl(uId)))
            return pTactica->IsPressed();
    return false;
}

void CUIC_PanelOrdenesCombateTropa::SetReinforcementsAvailable(bool bAvailable)
{
    CUIC_Boton* pRefuerzos = FindButton(kREFU);
    SetRunning(pRefuerzos, bAvailable);
    // Blinking follows availability, but only if the button is of the blinking kind; a plain
    // button is just enabled or disabled.
    if (auto* pBlink = dynamic_cast<CUIC_BotonIntermitente*>(pRefuerzos))
        pBlink->SetBlinking(bAvailable);
}

// The flags are only stored here. The buttons change at the next Refresh, so a caller that wants
// an immediate effect must ask for one.
void CUIC_PanelOrdenesCombateTropa::SetOrderGroups(bool bTacticas, bool bFormaciones, bool bAcciones)
{
    m_bTactGrpEnabled = bTacticas;
    m_bFormacionesEnabled = bFormaciones;
    m_bAccionesOrdenes = bAcciones;
}

void CUIC_PanelOrdenesCombateTropa::RefreshOrders(const IHudGroups* pGrupos)
{
    if (m_UIGameBattleMain != nullptr && m_UIGameBattleMain->IsBarraCtrlTropaVisible())
    {
        // The release comes before Refresh because Refresh may disable these buttons, and
        // ReleaseIfEnabled would then skip them and leave them pressed.
        for (uint32_t uId : kExclusivos)
            ReleaseIfEnabled(uId);
        Refresh(pGrupos);
    }
    // This is done even when the troop bar is hidden and nothing was refreshed.
    ShowButton(kBHPO, false);
}

void CUIC_PanelOrdenesCombateTropa::Refresh(const IHudGroups* pGrupos)
{
    if (m_UIGameBattleMain == nullptr || !m_UIGameBattleMain->IsBarraCtrlTropaVisible())
        return;
    constexpr uint32_t kSel = ISelectionGroups::kGrupoSeleccion;
    const bool A = m_bAccionesOrdenes;
    const bool F = m_bFormacionesEnabled;
    const bool bActive = IsPanelRunning();
    // Without a group service each of these tests answers false, so the code below needs no null
    // checks of its own.
    const auto test = [pGrupos](bool (IHudGroups::*pTest)(uint32_t) const)
    { return pGrupos != nullptr && (pGrupos->*pTest)(kSel); };

    // The flags stay 0 when the panel is not running or there are no groups, which disables every
    // button that depends on a bit.
    uint32_t uFlags = 0;
    if (bActive && pGrupos != nullptr)
    {
        uFlags = pGrupos->GetActionFlags(kSel, true, false);
        // The masks apply when exactly one order group is allowed. With actions only, 0x208F
        // becomes 0x2080: bits 0 to 3 go, while bits 7 and 13 still allow kBACC and, outside melee
        // phase 3, kBPAR. With neither group allowed the flags are left alone, since the A and F
        // tests below already disable the buttons.
        if (A && !F)
            uFlags &= ~kBitsFormacion;
        else if (F && !A)
            uFlags &= kSoloFormaciones;
    }
    const bool bNonEmpty = pGrupos != nullptr && pGrupos->GetNumTropas(kSel) != 0;
    const bool bAllArtillery = test(&IHudGroups::AllArtillery);
    const bool bMelee3 = test(&IHudGroups::AllInMeleePhase3);
    const bool bMelee1 = test(&IHudGroups::AllInMeleePhase1Engaged);
    const bool bMelee4 = test(&IHudGroups::AllInMeleePhase4);

    // The two tab buttons are enabled whatever the selection, so the player can change tab even
    // with nothing to command.
    EnableButton(kTAGR, true);
    EnableButton(kTATR, true);
    EnableButton(kBADI, A && Bit(uFlags, 6));
    EnableButton(kBACC, A && Bit(uFlags, 7));
    EnableButton(kBPAR, A && Bit(uFlags, 13) && !bMelee3);
    EnableButton(kBIRA, A && Bit(uFlags, 17));
    EnableButton(kDESA, A && Bit(uFlags, 12));

    // Formations need the troop tab, permission, and a selection in none of the three melee phases
    // tested.
    if (m_iTacticaSeleccionada != TACTICA_GRUPOS && F && !bMelee3 && !bMelee1 && !bMelee4)
    {
        // Any of the bits 0, 1 and 2 enables the single button kBFLT, while kBFLD and kBFLS stay
        // hidden. Flags of 0x0A, bits 1 and 3, enable kBFLT and kBFCO but not kBFCD; an
        // all-artillery selection would lose kBFLT.
        const bool bLinea = (Bit(uFlags, 0) || Bit(uFlags, 1) || Bit(uFlags, 2)) && !bAllArtillery;
        EnableButton(kBFCO, Bit(uFlags, 3));
        EnableButton(kBFLS, false);
        EnableButton(kBFLD, false);
        EnableButton(kBFLT, bLinea);
        ShowButton(kBFLT, true);
        ShowButton(kBFLD, false);
        ShowButton(kBFLS, false);
        EnableButton(kBFCD, Bit(uFlags, 4));
    }
    else
    {
        // These buttons are only disabled here; their visibility is left as the last refresh set
        // it.
        for (uint32_t uId : {kBFCO, kBFCD, kBFLT, kBFLD, kBFLS})
            EnableButton(uId, false);
    }

    const bool bG2 =
        bActive && test(&IHudGroups::HasSeveralTroops) && m_iTacticaSeleccionada == TACTICA_GRUPOS;

    // The mode pairs belong to the troop tab, so all four are hidden on any other.
    if (m_iTacticaSeleccionada != TACTICA_TROPAS)
    {
        for (uint32_t uId : {kBTGR, kBTGW, kBMDF, kBMAG})
            ShowButton(uId, false);
    }
    else if (bActive && A && bNonEmpty)
    {
        if (!bAllArtillery && !bMelee1 && !bMelee4)
        {
            // One troop in run mode is enough to show kBTGR for the whole selection. Its partner
            // is hidden, so the pair appears as one button with two states.
            const bool bRun = test(&IHudGroups::AnyRunMode);
            const uint32_t uShown = bRun ? kBTGR : kBTGW;
            EnableButton(uShown, true);
            ShowButton(uShown, true);
            ShowButton(bRun ? kBTGW : kBTGR, false);
        }
        else
        {
            ShowButton(kBTGW, true);
            ShowButton(kBTGR, false);
            EnableButton(kBTGW, false);
            EnableButton(kBTGR, false);
        }
        // As with running, one troop in defensive mode decides the button shown. An all-artillery
        // selection falls to the last branch, where kBMDF is visible but disabled.
        if (test(&IHudGroups::AnyDefensiveMode) && !bAllArtillery)
        {
            EnableButton(kBMDF, true);
            ShowButton(kBMDF, true);
            ShowButton(kBMAG, false);
        }
        else if (!bAllArtillery)
        {
            EnableButton(kBMAG, true);
            ShowButton(kBMAG, true);
            ShowButton(kBMDF, false);
        }
        else
        {
            EnableButton(kBMDF, false);
            ShowButton(kBMDF, true);
            ShowButton(kBMAG, false);
        }
    }
    else
    {
        // With nothing selected, no permission for actions or the panel not running, the pairs
        // return to the disabled look that Start gives them.
        ShowButton(kBMDF, true);
        EnableButton(kBMDF, false);
        ShowButton(kBMAG, false);
        ShowButton(kBTGW, true);
        EnableButton(kBTGW, false);
        ShowButton(kBTGR, false);
    }

    const bool bArtDispara = test(&IHudGroups::AnyArtilleryInRangedAttack);
    const bool bArtNoDispara = test(&IHudGroups::AnyArtilleryNotInRangedAttack);
    // While the panel runs, artillery in either state enables the button. When it does not run,
    // there must be at least one piece that is not in a ranged attack.
    const bool bArtilleria =
        bActive ? A && (bArtNoDispara || bArtDispara) : A && test(&IHudGroups::AnyArtillery) && bArtNoDispara;
    EnableButton(kANCA, bArtilleria);
    CUIC_Boton* pAnca = FindButton(kANCA);
    if (bArtilleria && pAnca != nullptr && !pAnca->IsSuspended())
    {
        // The button mirrors the guns' state; its look is the refresh's, not a press's.
        if (bArtDispara)
            pAnca->SetPressedFlag(true);
        else
            pAnca->Release();
    }

    for (uint32_t uId : kGrupos)
        EnableButton(uId, bG2);
}

void CUIC_PanelOrdenesCombateTropa::ShowTacticas(int32_t iTactica)
{
    m_ControlesTacticas[0].SetActive(iTactica == TACTICA_TROPAS);
    m_ControlesTacticas[1].SetActive(iTactica == TACTICA_GRUPOS);
    // Refresh reads this value, so callers switch the tab first and refresh afterwards; this
    // method does not refresh by itself.
    m_iTacticaSeleccionada = iTactica;
}

void CUIC_PanelOrdenesCombateTropa::ShowFormationPreview(uint32_t uIndex) const
{
    if (m_UIGameBattleMain == nullptr)
        return;
    // The current cursor window is hidden before the formation preview is looked up and shown.
    m_UIGameBattleMain->HideCursorWindow(true);
    if (auto* pVentana =
            dynamic_cast<CUIC_VentanaInfoCursorBatallaGrupos*>(m_UIGameBattleMain->GetControl(kVICG)))
        pVentana->ShowFormation(uIndex);
}

void CUIC_PanelOrdenesCombateTropa::OnChildMessage(sUIMsg& msg)
{
    // The result of the press is written into this copy, so the message the caller holds stays as
    // it was.
    sUIMsg copy = msg;
    const uint32_t uSender = copy.uSender;
    switch (copy.uMsg)
    {
    case MSG_GAME_BUTTON_SELECT:
        if (const int32_t iIndex = GroupIndex(uSender); iIndex >= 0)
            ShowFormationPreview(static_cast<uint32_t>(iIndex));
        break;
    case MSG_GAME_BUTTON_NO_SELECT:
        if (GroupIndex(uSender) >= 0 && m_UIGameBattleMain != nullptr)
            if (CUIC* pVentana = m_UIGameBattleMain->GetControl(kVICG))
                pVentana->SetActive(false);
        break;
    case MSG_GAME_BUTTON_DOWN:
        if (uSender == kBACC || uSender == kBADI || uSender == kBIRA)
        {
            // The others are released only if the sender ended up pressed: pressing kBADI releases
            // kBACC, kBIRA and kDESA. The message stops here and is not sent on.
            const CUIC_Boton* pSender = FindButton(uSender);
            if (pSender != nullptr && pSender->IsPressed())
                for (uint32_t uId : kExclusivos)
                    if (uId != uSender)
                        if (CUIC_Boton* pOther = FindButton(uId))
                            pOther->Release();
            return;
        }
        // The press of a two-state button is swallowed; the order goes out with its release,
        // further down.
        if (uSender == kBMDF || uSender == kBMAG || uSender == kBTGW || uSender == kBTGR)
            return;
        break;
    case MSG_GAME_BUTTON_RELEASE:
    {
        // Each of a two-state pair hands over to the other.
        const uint32_t uPair = uSender == kBMAG   ? kBMDF
                               : uSender == kBMDF ? kBMAG
                               : uSender == kBTGR ? kBTGW
                               : uSender == kBTGW ? kBTGR
                                                  : 0;
        // The sender is hidden and its partner shown and enabled at once, without waiting for a
        // refresh: releasing kBTGW brings up kBTGR. The break lets the message go on to the
        // receiver.
        if (uPair != 0)
        {
            ShowButton(uSender, false);
            ShowButton(uPair, true);
            EnableButton(uPair, true);
            if (CUIC_Boton* pPair = FindButton(uPair))
                pPair->SetInAreaFlag(true);
            break;
        }
        if (uSender == kTAGR)
        {
            ShowTacticas(TACTICA_GRUPOS);
            // Refresh hides these too, but it returns early when the troop bar is not visible, so
            // hiding them here makes the tab change complete in that case as well.
            for (uint32_t uId : {kBMDF, kBMAG, kBTGR, kBTGW})
                ShowButton(uId, false);
            Refresh(m_Grupos.Get());
            return;
        }
        if (uSender == kTATR)
        {
            // The tab must change before Refresh, which then restores the mode pairs for the troop
            // tab. Tab changes are handled inside the panel and are not sent on.
            ShowTacticas(TACTICA_TROPAS);
            Refresh(m_Grupos.Get());
            return;
        }
        if (uSender == kBHPO)
            return;
        break;
    }
    default:
        break;
    }
    // The low byte of parameter 2 is replaced by the sender's pressed state and the upper 24 bits
    // are kept: 0x123456FF becomes 0x12345601 for a pressed button and 0x12345600 otherwise.
    copy.Param(2) = (copy.Param(2) & ~0xFFu) | (IsButtonPressed(uSender) ? 1u : 0u);
    SendMessage(copy);
}

#include "platform/Safeguards.h"
