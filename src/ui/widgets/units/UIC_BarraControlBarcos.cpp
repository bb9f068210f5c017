// The naval HUD's ship control bar and orders panel.
#include "ui/widgets/units/UIC_BarraControlBarcos.h"

#include "app/services/GestorVentanaTutorial.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <bit>
#include <initializer_list>
#include <tuple>

namespace
{
// These codes serve as button ids and as order codes. FindButton compares them with m_uFliID,
// which comes from the "ID" value of each button block, so a block with another number leaves its
// button out of every rule written for that code.
constexpr uint32_t kBLCN = FourCC("BLCN");
constexpr uint32_t kMETR = FourCC("METR");
constexpr uint32_t kFUEG = FourCC("FUEG");
constexpr uint32_t kBABO = FourCC("BABO");
constexpr uint32_t kESTR = FourCC("ESTR");
constexpr uint32_t kABAB = FourCC("ABAB");
constexpr uint32_t kAEST = FourCC("AEST");
constexpr uint32_t kFOLL = FourCC("FOLL");
constexpr uint32_t kABOR = FourCC("ABOR");
constexpr uint32_t kZSEN = FourCC("ZSEN");
constexpr uint32_t kBarZoneEvents = 7; ///< pointer move, enter and leave

// Grows the total so that it also covers the rectangle moved by the offset. With a total of 100 to
// 100 across, a rectangle from 5 to 45 and an offset of 100, left stays min(100, 105) = 100 and
// right becomes max(100, 145) = 145.
void AddRect(SUIRect& total, const SUIRect& rect, int32_t iDX, int32_t iDY)
{
    total.left = std::min(total.left, rect.left + iDX);
    total.top = std::min(total.top, rect.top + iDY);
    total.right = std::max(total.right, rect.right + iDX);
    total.bottom = std::max(total.bottom, rect.bottom + iDY);
}

/// The area of a blinking-button block; false when the block cannot be read as a button.
bool ButtonRect(const CSBNode& node, SUIRect& rect)
{
    CUIC_BotonTexto::sUICBotonTextoInitParams params;
    if (!ReadBotonTextoParams(node, params))
        return false;
    rect = params.rAreaZona;
    return true;
}

/// An action block: its "ID" and its button ("PARAMS").
bool ReadAction(const CSBNode& block, CSBNode& button, uint32_t& uID, SUIRect& total, const int32_t (&pos)[2])
{
    // An absent block counts as a failure here, so each action read through this function is
    // mandatory for the panel.
    if (block.IsEmpty())
        return false;
    // The id and the button are written before the button is checked, so on a false return the
    // outputs may already be changed and the caller has to drop them.
    uID = static_cast<uint32_t>(block.GetChild("ID").GetInt(0));
    button = block.GetChild("PARAMS");
    SUIRect rect;
    if (button.IsEmpty() || !ButtonRect(button, rect))
        return false;
    AddRect(total, rect, pos[0], pos[1]);
    return true;
}

// Reads one group of buttons into two parallel lists, where ids[i] belongs to botones[i]. One
// unreadable entry fails the whole group and leaves the entries before it in the lists, so a
// caller must discard the record on false.
bool ReadGroup(const CSBNode& block, bool bRelative, CUIC_PanelOrdenesBarcos::sGrupoParams& group,
               SUIRect& total, const int32_t (&pos)[2])
{
    if (block.IsEmpty())
        return false;
    const CSBNode initPos = block.GetChild("INIT_POS");
    // The group offset is demanded just for a relative panel. A fixed one may omit it and gets 0,
    // 0.
    if (bRelative && initPos.IsEmpty())
        return false;
    group.initPos[0] = initPos.GetChild("X").GetInt(0);
    group.initPos[1] = initPos.GetChild("Y").GetInt(0);
    const CSBNode list = block.GetChild("BOTONES");
    if (list.IsEmpty())
        return false;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        const CSBNode button = entry.GetChild("PARAMS");
        SUIRect rect;
        if (button.IsEmpty() || !ButtonRect(button, rect))
            return false;
        group.botones.push_back(button);
        group.ids.push_back(static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)));
        // A fixed panel states its area itself, so group buttons extend the total just in relative
        // mode. A button whose left is 5, in a group at 20 on a panel at 100, counts from 125.
        if (bRelative)
            AddRect(total, rect, pos[0] + group.initPos[0], pos[1] + group.initPos[1]);
    }
    return true;
}

template <class T> void ResumeControlIf(T* pControl)
{
    if (pControl != nullptr)
        pControl->Resume();
}
template <class T> void SuspendControlIf(T* pControl)
{
    if (pControl != nullptr)
        pControl->Suspend();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Orders panel

CUIC_PanelOrdenesBarcos::CUIC_PanelOrdenesBarcos(CProc* pParent) : CUIC(pParent) {}

CUIC_PanelOrdenesBarcos::~CUIC_PanelOrdenesBarcos() = default;

// Fills the record without creating any control, so a bad node is refused before anything exists.
// The order matters in two places: the position and the starting area must be set before the
// groups and actions extend them, and the stop id must be read before it is copied to the anchor
// bar.
bool CUIC_PanelOrdenesBarcos::ReadParams(const CSBNode& node, sUICPanelOrdenesBarcosInitParams& params)
{
    ReadBaseParams(node, params);
    // A panel that does not say otherwise is relative: its controls are shifted by the panel's X
    // and Y after creation.
    params.bRelative = node.GetChild("RELATIVE").GetBool(true);
    if (params.bRelative)
    {
        params.pos[0] = node.GetChild("X").GetInt(0);
        params.pos[1] = node.GetChild("Y").GetInt(0);
        // The area starts as an empty rectangle at the panel's own position. Starting from 0, 0
        // instead would stretch it to the screen corner, because AddRect can only grow it.
        params.totalSize = SUIRect{params.pos[0], params.pos[1], params.pos[0], params.pos[1]};
    }
    else
    {
        params.totalSize = SUIRect{node.GetChild("X").GetInt(0), node.GetChild("Y").GetInt(0),
                                   node.GetChild("SX").GetInt(1024), node.GetChild("SY").GetInt(768)};
    }
    if (!ReadGroup(node.GetChild("TIPO_ATAQUE"), params.bRelative, params.tipoAtaque, params.totalSize,
                   params.pos) ||
        !ReadGroup(node.GetChild("ACCION_ATAQUE"), params.bRelative, params.accionAtaque, params.totalSize,
                   params.pos))
        return false;
    const CSBNode parar = node.GetChild("ACCION_PARAR");
    if (!ReadAction(parar, params.parar, params.uIDParar, params.totalSize, params.pos))
        return false;
    // The anchor bar's block lies inside the stop action and must be readable, although Init later
    // accepts a panel whose bar could not be created.
    const CSBNode ancla = parar.GetChild("BARRA_ANCLA");
    if (ancla.IsEmpty() || !ReadBarraPorcentajeParams(ancla, params.barraAncla))
        return false;
    // The bar takes the stop button's id. FindButton looks through buttons alone, so that id still
    // leads to the stop button.
    params.uIDBarraAncla = params.uIDParar;
    // These are the coordinates the bar takes while the stop button is down. SetAnchored hands
    // them to SetPosition unchanged, so they are a position and not a distance.
    params.deltaAncla[0] = ancla.GetChild("PULSADO_X").GetInt(0);
    params.deltaAncla[1] = ancla.GetChild("PULSADO_Y").GetInt(0);
    if (!ReadAction(node.GetChild("ACCION_SEGUIR"), params.seguir, params.uIDSeguir, params.totalSize,
                    params.pos) ||
        !ReadAction(node.GetChild("ACCION_ABORDAR"), params.abordar, params.uIDAbordar, params.totalSize,
                    params.pos))
        return false;
    const CSBNode rango = node.GetChild("ACCION_AMPLITUD_RANGO");
    const CSBNode slider = rango.GetChild("PARAMS");
    if (rango.IsEmpty() || slider.IsEmpty() || !ReadSliderParams(slider, params.amplitudRango))
        return false;
    params.uIDAmplitudRango = static_cast<uint32_t>(rango.GetChild("ID").GetInt(0));
    const CUIC_Bitmap::sUICBitmapInitParams& track = params.amplitudRango.bitmapFondo;
    AddRect(params.totalSize, SUIRect{track.iXPos, track.iYPos, track.iAncho, track.iAlto}, params.pos[0],
            params.pos[1]);
    return true;
}

// The record is parsed completely first, so a node that cannot be read returns false before Init
// has touched the panel.
bool CUIC_PanelOrdenesBarcos::Start(const CSBNode& params)
{
    sUICPanelOrdenesBarcosInitParams record;
    return ReadParams(params, record) && Init(record);
}

// Shifts a control from where its own parameters put it, and does nothing for a fixed panel or a
// null control. The shift adds to the current position, so calling it twice moves the control
// twice, which CreateGroup relies on.
void CUIC_PanelOrdenesBarcos::Place(CUIC* pControl, int32_t iDX, int32_t iDY) const
{
    if (pControl != nullptr && m_bRelative)
        pControl->SetPosition(pControl->GetX() + iDX, pControl->GetY() + iDY);
}

CUIC_BotonIntermitente* CUIC_PanelOrdenesBarcos::CreateButton(const CSBNode& node, uint32_t uID)
{
    // The cast gives null both when creation fails and when the created control is of another
    // type. Place accepts that null, and the callers test the returned pointer.
    auto* pButton =
        dynamic_cast<CUIC_BotonIntermitente*>(CreateChildControl("UIC_BOTONINTERMITENTE", this, node, uID));
    Place(pButton, m_initPos[0], m_initPos[1]);
    return pButton;
}

// Builds the buttons in list order and gives up at the first failure. Those already built stay in
// the group, where KillParts finds them.
bool CUIC_PanelOrdenesBarcos::CreateGroup(sInfoBotones& group, const sGrupoParams& params)
{
    group.initPos[0] = params.initPos[0];
    group.initPos[1] = params.initPos[1];
    for (size_t i = 0; i < params.botones.size(); ++i)
    {
        CUIC_BotonIntermitente* pButton = CreateButton(params.botones[i], params.ids[i]);
        if (pButton == nullptr)
            return false;
        // CreateButton has already added the panel's position, so this second shift adds the
        // group's. A button at 5 in a group at 20 on a panel at 100 ends at 125, which agrees with
        // the area computed by ReadGroup.
        Place(pButton, group.initPos[0], group.initPos[1]);
        // A button enters the list after the null test, so the group lists hold no null and the
        // loops over them can dereference without checking.
        group.botones.push_back(pButton);
    }
    return true;
}

// Builds the whole panel or nothing: the zone, both groups, the three single buttons and the
// slider are required, and if one fails the parts made so far are killed and false is returned.
// The position and the relative flag are stored first because Place and CreateButton read them.
bool CUIC_PanelOrdenesBarcos::Init(const sUICPanelOrdenesBarcosInitParams& params)
{
    CUIC::Init(params);
    m_initPos[0] = params.pos[0];
    m_initPos[1] = params.pos[1];
    m_totalSize = params.totalSize;
    m_bRelative = params.bRelative;

    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    bool bOk = m_pZonaSensible != nullptr;
    if (bOk)
    {
        m_pZonaSensible->m_uFliID = kZSEN;
        CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
        // The zone spans the whole panel area. Its rectangle later tells OnChildMessage whether
        // the pointer has left the panel or merely moved between buttons.
        zone.rZona = m_totalSize;
        zone.uEventos = kBarZoneEvents;
        bOk = m_pZonaSensible->Init(zone);
    }
    // The short circuit stops at the first failed step, so the second group is not attempted once
    // the first has failed.
    bOk = bOk && CreateGroup(m_tipoAtaque, params.tipoAtaque) &&
          CreateGroup(m_accionAtaque, params.accionAtaque);
    if (bOk)
    {
        // The single buttons and the slider are all attempted before they are tested together
        // below. A failure among them needs no separate exit, since KillParts handles whatever was
        // made.
        m_pParar = CreateButton(params.parar, params.uIDParar);
        m_pBtnSeguir = CreateButton(params.seguir, params.uIDSeguir);
        m_pBtnAbordar = CreateButton(params.abordar, params.uIDAbordar);
        m_pAmplitudRango = CreateChildControl<CUIC_Slider>("UIC_SLIDER", this);
        if (m_pAmplitudRango != nullptr)
        {
            m_pAmplitudRango->m_uFliID = params.uIDAmplitudRango;
            // A slider that cannot be initialised is treated like one that was not created: the
            // test below expects the pointer to be null after KillChild.
            if (!m_pAmplitudRango->Init(params.amplitudRango))
                KillChild(m_pAmplitudRango);
        }
        Place(m_pAmplitudRango, m_initPos[0], m_initPos[1]);
        bOk = m_pParar != nullptr && m_pBtnSeguir != nullptr && m_pBtnAbordar != nullptr &&
              m_pAmplitudRango != nullptr;
    }
    if (!bOk)
    {
        // The parts must be killed before Stop, because Stop clears the pointers and the lists,
        // after which there would be nothing left to reach them by.
        KillParts();
        Stop();
        return false;
    }
    // The anchor bar is optional.
    m_pBarraAncla =
        CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraAncla, params.uIDBarraAncla);
    Place(m_pBarraAncla, m_initPos[0], m_initPos[1]);
    // Keeps the bar's resting position from its parameters, so that ReleaseStop can put it back
    // after SetAnchored has moved it.
    m_BarraAncla[0] = params.barraAncla.iXPos;
    m_BarraAncla[1] = params.barraAncla.iYPos;
    m_DeltaAncla[0] = params.deltaAncla[0];
    m_DeltaAncla[1] = params.deltaAncla[1];
    m_bBarcoSelected = false;
    m_uOrders = 0;
    return true;
}

// Destroys the children, unlike Stop, which just forgets them. Init uses it to undo a partly built
// panel, so the single controls may be null here.
void CUIC_PanelOrdenesBarcos::KillParts()
{
    for (sInfoBotones* pGroup : {&m_tipoAtaque, &m_accionAtaque})
    {
        for (CUIC_BotonIntermitente* pButton : pGroup->botones)
            pButton->Kill();
        pGroup->botones.clear();
    }
    KillChild(m_pParar);
    KillChild(m_pBtnSeguir);
    KillChild(m_pBtnAbordar);
    KillChild(m_pAmplitudRango);
    KillChild(m_pBarraAncla);
    KillChild(m_pZonaSensible);
    // This pointer refers to a button of the ammunition group, which has just been killed, so it
    // must not outlive the group.
    m_pBotonTipoAtaquePulsado = nullptr;
}

// Drops the references to the children without killing them, and returns the selection and the
// orders to their initial state. Nothing is cleared when the panel was not initialised, but the
// base Stop still runs.
void CUIC_PanelOrdenesBarcos::Stop()
{
    if (m_bInit)
    {
        m_tipoAtaque.botones.clear();
        m_accionAtaque.botones.clear();
        m_pParar = nullptr;
        m_pBtnSeguir = nullptr;
        m_pBtnAbordar = nullptr;
        m_pAmplitudRango = nullptr;
        m_pBarraAncla = nullptr;
        m_pZonaSensible = nullptr;
        m_pBotonTipoAtaquePulsado = nullptr;
        m_bBarcoSelected = false;
        m_uOrders = 0;
    }
    CUIC::Stop();
}

// Calls the function on the group buttons first and then on each single control that exists. Every
// call receives a plain control, so functions passed in can take a CUIC reference.
template <class F> void CUIC_PanelOrdenesBarcos::ForEachChild(F f) const
{
    for (const sInfoBotones* pGroup : {&m_tipoAtaque, &m_accionAtaque})
        for (CUIC_BotonIntermitente* pButton : pGroup->botones)
            f(*pButton);
    // The members have different pointer types, so the list type has to be spelled out; a bare
    // braced list could not deduce a common one.
    for (CUIC* pChild : std::initializer_list<CUIC*>{m_pParar, m_pBtnSeguir, m_pBtnAbordar, m_pAmplitudRango,
                                                     m_pBarraAncla, m_pZonaSensible})
        if (pChild != nullptr)
            f(*pChild);
}

void CUIC_PanelOrdenesBarcos::SetButtonsEnabled(CUIC_BotonIntermitente* pButton, bool bEnabled)
{
    if (pButton != nullptr)
        pButton->Enable(bEnabled);
}

// Resumes everything and then narrows it again. The blanket pass also wakes buttons whose orders
// are not available, so the stored flags are applied last when a ship is selected; applied
// earlier, they would be undone.
void CUIC_PanelOrdenesBarcos::Resume()
{
    ForEachChild([](CUIC& child) { child.Resume(); });
    // Follow and board need a ship to act for, so without a selection they are resumed but
    // disabled.
    SetButtonsEnabled(m_pBtnSeguir, m_bBarcoSelected);
    SetButtonsEnabled(m_pBtnAbordar, m_bBarcoSelected);
    CUIC::Resume();
    if (m_bBarcoSelected)
        SetAvailableOrders(m_uOrders);
}

// Lifts the stop button and returns the anchor bar to its resting place.
void CUIC_PanelOrdenesBarcos::ReleaseStop()
{
    if (m_pParar == nullptr)
        return;
    // The pressed state has to be read before Release. The bar is moved back just when the button
    // was down, the state in which SetAnchored moves it.
    if (m_pParar->IsPressed() && m_pBarraAncla != nullptr)
        m_pBarraAncla->SetPosition(m_BarraAncla[0], m_BarraAncla[1]);
    m_pParar->Release();
}

void CUIC_PanelOrdenesBarcos::Suspend()
{
    if (m_pBarraAncla != nullptr)
        m_pBarraAncla->SetActive(false);
    // The stop button is let go while the children are still running, before the pass below
    // suspends them.
    if (m_bBarcoSelected)
        ReleaseStop();
    ForEachChild([](CUIC& child) { child.Suspend(); });
    CUIC::Suspend();
}

// Shows or hides the panel with its children, with one exception: the two auto-fire buttons stay
// hidden when the panel is shown.
void CUIC_PanelOrdenesBarcos::SetActive(bool bActive)
{
    for (const sInfoBotones* pGroup : {&m_tipoAtaque, &m_accionAtaque})
        for (CUIC_BotonIntermitente* pButton : pGroup->botones)
            pButton->SetActive(bActive);
    // The group loop has just shown the auto-fire buttons too, so they are hidden again here.
    // SetAutoFire brings one back when its side fires automatically.
    if (bActive)
        for (uint32_t uID : {kABAB, kAEST})
            if (CUIC_BotonIntermitente* pButton = FindButton(uID))
                pButton->SetActive(false);
    for (CUIC* pChild : std::initializer_list<CUIC*>{m_pParar, m_pBtnSeguir, m_pBtnAbordar, m_pAmplitudRango,
                                                     m_pBarraAncla, m_pZonaSensible})
        if (pChild != nullptr)
            pChild->SetActive(bActive);
    CUIC::SetActive(bActive);
}

CUIC_BotonIntermitente* CUIC_PanelOrdenesBarcos::FindButton(uint32_t uID) const
{
    // Groups come before the single buttons, so if two buttons shared an id the first in the
    // ammunition group would win, then the attack group.
    for (const sInfoBotones* pGroup : {&m_tipoAtaque, &m_accionAtaque})
        for (CUIC_BotonIntermitente* pButton : pGroup->botones)
            if (pButton->m_uFliID == uID)
                return pButton;
    for (CUIC_BotonIntermitente* pButton : {m_pParar, m_pBtnSeguir, m_pBtnAbordar})
        if (pButton != nullptr && pButton->m_uFliID == uID)
            return pButton;
    return nullptr;
}

// Compares addresses and not ids, so it accepts any control pointer, and null gives false because
// the group holds no null.
bool CUIC_PanelOrdenesBarcos::IsTipoAtaque(const CUIC* pControl) const
{
    for (const CUIC_BotonIntermitente* pButton : m_tipoAtaque.botones)
        if (pButton == pControl)
            return true;
    return false;
}

// Stores the flags and brings each button in line with them. With 0x41 the cannonball button and
// the stop button run, while grapeshot, fire, follow, board and the range slider are suspended and
// both broadsides are disabled. The flags are stored first because IsOn reads the member and not
// the argument.
void CUIC_PanelOrdenesBarcos::SetAvailableOrders(uint32_t uFlags)
{
    m_uOrders = uFlags;
    for (auto [uID, uBit] : {std::pair{kBLCN, ORDEN_BALA_CANON}, std::pair{kMETR, ORDEN_METRALLA},
                             std::pair{kFUEG, ORDEN_FUEGO}})
    {
        CUIC_BotonIntermitente* pButton = FindButton(uID);
        if (pButton == nullptr)
            continue;
        // Ammunition buttons are touched just when their state has to change, so repeating the
        // same flags makes no further Resume or Suspend call on them.
        if (IsOn(uBit) && pButton->IsSuspended())
            pButton->Resume();
        else if (!IsOn(uBit) && !pButton->IsSuspended())
            pButton->Suspend();
    }
    for (auto [uFire, uAuto, uBit] :
         {std::tuple{kBABO, kABAB, ORDEN_DISPARO_BABOR}, std::tuple{kESTR, kAEST, ORDEN_DISPARO_ESTRIBOR}})
    {
        CUIC_BotonIntermitente* pFire = FindButton(uFire);
        if (IsOn(uBit))
        {
            CUIC_BotonIntermitente* pAuto = FindButton(uAuto);
            // An auto-fire button that is visible but not pressed is hidden once its side can fire
            // by hand. A pressed one stays, since automatic fire is still on.
            if (pAuto != nullptr && pAuto->IsActive() && !pAuto->IsPressed())
            {
                pAuto->SetActive(false);
                // A button has gone from under a pointer that may not have moved, so the hover has
                // to be worked out again.
                if (IUIInput* pInput = GetUIPorts().pInput)
                    pInput->UpdateHover();
            }
            if (pFire != nullptr)
            {
                pFire->Enable(true);
                pFire->Release();
            }
        }
        else if (pFire != nullptr)
        {
            pFire->Enable(false);
        }
    }
    // A cleared bit hides the auto-fire button, but a set bit does not show it; that is left to
    // SetAutoFire.
    for (auto [uAuto, uBit] : {std::pair{kABAB, ORDEN_AUTO_BABOR}, std::pair{kAEST, ORDEN_AUTO_ESTRIBOR}})
        if (CUIC_BotonIntermitente* pAuto = FindButton(uAuto); pAuto != nullptr && !IsOn(uBit))
            pAuto->SetActive(false);
    for (auto [pButton, uBit] :
         {std::pair{m_pBtnSeguir, ORDEN_SEGUIR}, std::pair{m_pBtnAbordar, ORDEN_ABORDAR}})
    {
        if (pButton == nullptr)
            continue;
        if (IsOn(uBit))
            pButton->Resume();
        else
            pButton->Suspend();
    }
    if (m_pParar != nullptr)
    {
        if (IsOn(ORDEN_PARAR))
        {
            m_pParar->Resume();
        }
        else
        {
            if (m_pBarraAncla != nullptr)
                m_pBarraAncla->SetActive(false);
            // The stop button is released before it is suspended, so the anchor bar is back in its
            // resting place when the order becomes available again.
            if (m_bBarcoSelected)
                ReleaseStop();
            m_pParar->Suspend();
        }
    }
    if (m_pAmplitudRango != nullptr)
    {
        if (IsOn(ORDEN_RANGO))
            m_pAmplitudRango->Resume();
        else
            m_pAmplitudRango->Suspend();
    }
}

// Makes the button for 0, 1 or 2 the pressed ammunition. Index 1 releases the previous button and
// presses the grapeshot one; an index outside that range leaves no current button.
void CUIC_PanelOrdenesBarcos::SetAttackType(int32_t iIndex)
{
    // While the current ammunition button is suspended the choice is frozen, and the call changes
    // nothing.
    if (m_pBotonTipoAtaquePulsado != nullptr && m_pBotonTipoAtaquePulsado->IsSuspended())
        return;
    // With -1 the old button is forgotten but not released here.
    if (iIndex != -1 && m_pBotonTipoAtaquePulsado != nullptr)
        m_pBotonTipoAtaquePulsado->Release();
    static constexpr uint32_t kCodes[] = {kBLCN, kMETR, kFUEG};
    CUIC_BotonIntermitente* pButton = iIndex >= 0 && iIndex < 3 ? FindButton(kCodes[iIndex]) : nullptr;
    m_pBotonTipoAtaquePulsado = pButton;
    if (pButton != nullptr)
        pButton->Press(false);
}

// Shows and presses the side's auto-fire button, or hides it. No order is sent from here, so
// OnChildMessage sends or forwards its own message alongside the call.
void CUIC_PanelOrdenesBarcos::SetAutoFire(bool bEstribor, bool bOn)
{
    if (CUIC_BotonIntermitente* pButton = FindButton(bEstribor ? kAEST : kABAB))
    {
        pButton->SetActive(bOn);
        if (bOn)
            pButton->Press(false);
    }
    // The button may have appeared or vanished under a resting pointer, so the hover is refreshed
    // in both cases.
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->UpdateHover();
}

// Scales the fraction by the slider's maximum and cuts off the decimals: 0.25 with a maximum of
// 200 gives 50, and 0.5 with a maximum of 25 gives 12.
void CUIC_PanelOrdenesBarcos::SetRangeFraction(float fFraction)
{
    if (m_pAmplitudRango != nullptr)
        m_pAmplitudRango->SetValue(
            static_cast<int32_t>(fFraction * static_cast<float>(m_pAmplitudRango->GetMaximum())));
}

// Shows the anchored state on the stop button. The progress bar is hidden first in every case,
// even without a selected ship, and SetAnchorProgress shows it again.
void CUIC_PanelOrdenesBarcos::SetAnchored(bool bOn)
{
    if (m_pBarraAncla != nullptr)
        m_pBarraAncla->SetActive(false);
    if (!m_bBarcoSelected || m_pParar == nullptr)
        return;
    if (!bOn)
    {
        ReleaseStop();
        return;
    }
    // A ship with no order besides stop does not get the button pressed. Flags of 0x01 leave zero
    // after the mask and return here, while 0x43 leaves 0x42 and goes on.
    if ((m_uOrders & ~static_cast<uint32_t>(ORDEN_PARAR)) == 0)
        return;
    // The bar moves just on the change from released to pressed, so this must be tested before
    // Press below.
    if (!m_pParar->IsPressed() && m_pBarraAncla != nullptr)
        m_pBarraAncla->SetPosition(m_DeltaAncla[0], m_DeltaAncla[1]);
    m_pParar->Press(true);
}

void CUIC_PanelOrdenesBarcos::SetAnchorProgress(float fFraction)
{
    if (m_pBarraAncla == nullptr)
        return;
    m_pBarraAncla->SetValue(BarValueFromFraction(fFraction, m_pBarraAncla->GetMaxValue()));
    // Each progress report also makes the bar visible, so a report that arrives after SetAnchored
    // shows it again.
    m_pBarraAncla->SetActive(true);
}

void CUIC_PanelOrdenesBarcos::SetBroadsideBlink(bool bEstribor, bool bOn)
{
    // The blink goes to the manual broadside button, not to the auto-fire button of that side.
    if (CUIC_BotonIntermitente* pButton = FindButton(bEstribor ? kESTR : kBABO))
        pButton->SetBlinking(bOn);
}

// The flag must be set before the two cancel calls, because CancelTarget chooses its branch by it.
// Selecting a ship therefore also sends two order messages, follow 0 and board 0.
void CUIC_PanelOrdenesBarcos::SelectShip()
{
    m_bBarcoSelected = true;
    CancelFollow();
    CancelBoarding();
}

void CUIC_PanelOrdenesBarcos::ClearSelection()
{
    // Cleared first so that the cancel calls below disable follow and board instead of enabling
    // them.
    m_bBarcoSelected = false;
    SetBroadsideBlink(false, false);
    SetBroadsideBlink(true, false);
    if (m_pParar != nullptr)
        m_pParar->Unselect();
    CancelFollow();
    CancelBoarding();
}

void CUIC_PanelOrdenesBarcos::CancelTarget(CUIC_BotonIntermitente* pButton, uint32_t uBit, uint32_t uCode,
                                           bool bUnselect)
{
    if (pButton != nullptr)
    {
        // With a ship selected and the order available, the button becomes usable and released.
        // With a ship but without the order it is left alone, and without a ship it is disabled.
        if (m_bBarcoSelected && IsOn(uBit))
        {
            pButton->Enable(true);
            pButton->Release();
        }
        else if (!m_bBarcoSelected)
        {
            if (bUnselect)
                pButton->Unselect();
            pButton->Enable(false);
        }
    }
    // Sent in every case, even when the button is null, so the receiver is told to leave the
    // target mode whatever the panel looks like.
    SendOrder(uCode, 0);
}

void CUIC_PanelOrdenesBarcos::CancelFollow()
{
    CancelTarget(m_pBtnSeguir, ORDEN_SEGUIR, kFOLL, false);
}

void CUIC_PanelOrdenesBarcos::CancelBoarding()
{
    CancelTarget(m_pBtnAbordar, ORDEN_ABORDAR, kABOR, true);
}

// Sends the panel's own order: the code goes in parameter 1, the value in parameter 2, and the
// sender is the fixed panel code instead of m_uFliID.
void CUIC_PanelOrdenesBarcos::SendOrder(uint32_t uCode, uint32_t uValue)
{
    sUIMsg msg;
    msg.uMsg = MSG_GAME_PANEL_ORDENES_PRESSED;
    msg.uSender = kIDPanel;
    msg.Param(1) = uCode;
    msg.Param(2) = uValue;
    SendMessage(msg);
}

// Turns a child's message into one the panel's receiver understands. A copy is prepared with the
// panel as sender and the child's id in parameter 1, and each case then adjusts it, updates the
// buttons, and either breaks to send the copy or returns to send nothing more.
void CUIC_PanelOrdenesBarcos::OnChildMessage(sUIMsg& msg)
{
    if (const svcGestorVentanaTutorial* pFiltro = m_Filtro.Get())
    {
        // The tutorial is asked before any button changes, so a message it blocks has no effect on
        // the panel's state and goes no further.
        ITutorialSequence* pSequence = pFiltro->m_pLuaManagerTutorial;
        if (pSequence != nullptr && pSequence->IsSequencing() && pSequence->IsUIMessageBlocked(msg))
            return;
    }
    const uint32_t uFrom = msg.uSender;
    sUIMsg copy = msg;
    copy.uSender = m_uFliID;
    copy.Param(1) = uFrom;
    CUIC_BotonIntermitente* pFrom = FindButton(uFrom);
    switch (msg.uMsg)
    {
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
        break;
    case MSG_MOUSE_R_RELEASE:
    {
        // The right button has a meaning on the two manual broadsides alone, where it switches
        // that side to automatic fire.
        if (uFrom != kESTR && uFrom != kBABO)
            return;
        const bool bEstribor = uFrom == kESTR;
        if (pFrom != nullptr)
        {
            pFrom->Enable(false);
            pFrom->Enable(true);
        }
        SetAutoFire(bEstribor, true);
        // The order carries the auto-fire code with value 1. The method then returns, so the
        // original right click is not forwarded as well.
        SendOrder(bEstribor ? kAEST : kABAB, 1);
        return;
    }
    case MSG_GAME_BUTTON_SELECT:
        // The pointer's place stays in the parameters unless a broadside names its side.
        copy.Param(1) = msg.Param(1);
        copy.uSender = kIDPanel;
        if (uFrom == kABAB || uFrom == kBABO || uFrom == kAEST || uFrom == kESTR)
        {
            // The manual and automatic buttons of one side are reported under the same broadside
            // code, with 1 for entering.
            copy.Param(1) = uFrom == kABAB || uFrom == kBABO ? kBABO : kESTR;
            copy.Param(2) = 1;
        }
        else if ((uFrom == kABOR || uFrom == kFOLL) && m_bBarcoSelected && pFrom != nullptr &&
                 !pFrom->IsPressed())
        {
            pFrom->Select(true);
        }
        break;
    case MSG_GAME_BUTTON_NO_SELECT:
    {
        if (uFrom == kABAB || uFrom == kBABO || uFrom == kAEST || uFrom == kESTR)
        {
            const uint32_t uSide = uFrom == kABAB || uFrom == kBABO ? kBABO : kESTR;
            // For a broadside the sender is the side itself, and parameter 2 is 0 to end what the
            // select message began with 1.
            copy.uSender = uSide;
            copy.Param(1) = uSide;
            copy.Param(2) = 0;
        }
        else if (uFrom == kABOR || uFrom == kFOLL)
        {
            if (m_bBarcoSelected && pFrom != nullptr)
                pFrom->Unselect();
            copy.uSender = uFrom;
        }
        int32_t iX = 0;
        int32_t iY = 0;
        IUIInput* pInput = GetUIPorts().pInput;
        if (pInput != nullptr && m_pZonaSensible != nullptr && pInput->GetMousePosition(iX, iY))
        {
            const SUIRect& rect = m_pZonaSensible->GetRect();
            // The comparisons are strict, so a pointer exactly on the edge is still inside.
            // Outside, the panel code replaces the sender set above, which tells leaving the panel
            // from moving to another button.
            if (iX < rect.left || iX > rect.right || iY < rect.top || iY > rect.bottom)
                copy.uSender = kIDPanel;
        }
        break;
    }
    case MSG_GAME_BUTTON_RELEASE:
        if (uFrom == kABAB || uFrom == kAEST)
        {
            const bool bEstribor = uFrom == kAEST;
            if (pFrom != nullptr && pFrom->IsPressed())
            {
                // A click on a pressed auto-fire button ends automatic fire. The button is hidden
                // and the copy goes out with value 0.
                SetAutoFire(bEstribor, false);
                copy.Param(2) = 0;
                break;
            }
            if (pFrom != nullptr)
                pFrom->Press(true);
            // Switching on sends its own order with value 1 and returns, so the click produces one
            // message and not two.
            SendOrder(uFrom, 1);
            return;
        }
        if (uFrom == kBABO || uFrom == kESTR)
        {
            // Firing by hand takes away the same side's auto-fire button, port for port and
            // starboard for starboard, and the click is still forwarded.
            if (CUIC_BotonIntermitente* pAuto = FindButton(uFrom == kBABO ? kABAB : kAEST))
                pAuto->SetActive(false);
            break;
        }
        if (uFrom == kABOR || uFrom == kFOLL)
        {
            // Without a selected ship the click is forwarded as it is and the button does not
            // change.
            if (!m_bBarcoSelected || pFrom == nullptr)
                break;
            copy.uSender = kIDPanel;
            // Follow and board work as switches: a released button is pressed and sends 1 to start
            // choosing a target, and a pressed one is released and sends 0.
            if (pFrom->IsPressed())
            {
                pFrom->Release();
                copy.Param(2) = 0;
            }
            else
            {
                pFrom->Press(true);
                copy.Param(2) = 1;
            }
            break;
        }
        if (pFrom != nullptr && IsTipoAtaque(pFrom))
        {
            if (!pFrom->IsPressed())
            {
                // A click on the pressed ammunition keeps it.
                pFrom->Press(false);
                return;
            }
            // Ammunition is exclusive, so the earlier button is lifted before the new one is
            // remembered.
            if (m_pBotonTipoAtaquePulsado != nullptr && m_pBotonTipoAtaquePulsado != pFrom)
                m_pBotonTipoAtaquePulsado->Release();
            m_pBotonTipoAtaquePulsado = pFrom;
            pFrom->Press(false);
        }
        break;
    case MSG_GAME_SLIDER_UP:
    case MSG_GAME_SLIDER_DOWN:
    case MSG_GAME_SLIDER_DRAG:
    {
        if (m_pAmplitudRango == nullptr || uFrom != m_pAmplitudRango->m_uFliID)
            return;
        // The value is taken from the slider's minimum: with limits of 10 and 60, a value of 35
        // gives 25 / 50 = 0.5.
        const int32_t iRange = m_pAmplitudRango->GetMaximum() - m_pAmplitudRango->GetMinimum();
        // A slider without a range is at its start.
        const float fFraction =
            iRange == 0 ? 0.0f
                        : static_cast<float>(m_pAmplitudRango->GetValue() - m_pAmplitudRango->GetMinimum()) /
                              static_cast<float>(iRange);
        // Message parameters are whole numbers, so the float travels as its bit pattern, 0.5 as
        // 0x3F000000. The receiver must cast the bits back; a numeric conversion would give a huge
        // value.
        copy.Param(3) = std::bit_cast<uint32_t>(fFraction);
        break;
    }
    default:
        // Messages of other kinds stop here and are not passed on.
        return;
    }
    SendMessage(copy);
}

// ---------------------------------------------------------------------------------------------------------
// Ship control bar

CUIC_BarraControlBarcos::CUIC_BarraControlBarcos(CProc* pParent) : CUIC(pParent) {}

CUIC_BarraControlBarcos::~CUIC_BarraControlBarcos() = default;

bool CUIC_BarraControlBarcos::ReadParams(const CSBNode& node, sUICBarraControlBarcosInitParams& params)
{
    ReadBaseParams(node, params);
    const CSBNode zona = node.GetChild("ZONA");
    if (zona.IsEmpty())
        return false;
    const int32_t iX = zona.GetChild("X").GetInt(0);
    const int32_t iY = zona.GetChild("Y").GetInt(0);
    // The node gives a size and the record wants edges: X 10 with SX 300 gives left 10 and right
    // 310.
    params.zona = SUIRect{iX, iY, iX + zona.GetChild("SX").GetInt(0), iY + zona.GetChild("SY").GetInt(0)};
    const CSBNode selector = node.GetChild("SELECTOR");
    if (selector.IsEmpty() || !CUIC_SelectorBarcos::ReadParams(selector, params.selector))
        return false;
    params.uIDSelector = static_cast<uint32_t>(selector.GetChild("ID").GetInt(0));
    const CSBNode panel = node.GetChild("PANEL_ORDENES");
    if (panel.IsEmpty())
        return false;
    params.uIDPanel = static_cast<uint32_t>(panel.GetChild("ID").GetInt(0));
    return CUIC_PanelOrdenesBarcos::ReadParams(panel, params.panel);
}

// Parses everything, then creates the selector and, once that is ready, the orders panel. Both are
// required, and a failure of either removes both.
bool CUIC_BarraControlBarcos::Start(const CSBNode& params)
{
    sUICBarraControlBarcosInitParams record;
    if (!ReadParams(params, record))
        return false;
    CUIC::Init(record);
    m_pSelector = dynamic_cast<CUIC_SelectorBarcos*>(
        CreateControlUnder(StrHandle("UIC_SELECTORBARCOS"), this, record.uIDSelector));
    bool bOk = m_pSelector != nullptr && m_pSelector->Init(record.selector);
    if (bOk)
    {
        m_pPanelOrdenes = dynamic_cast<CUIC_PanelOrdenesBarcos*>(
            CreateControlUnder(StrHandle("UIC_PANELORDENESBARCOS"), this, record.uIDPanel));
        bOk = m_pPanelOrdenes != nullptr && m_pPanelOrdenes->Init(record.panel);
    }
    if (!bOk)
    {
        // The children are killed before Stop for the same reason as in the panel: Stop clears the
        // pointers.
        KillChild(m_pSelector);
        KillChild(m_pPanelOrdenes);
        Stop();
        return false;
    }
    return true;
}

// Forgets the children without killing them; m_uIDBarco keeps its value.
void CUIC_BarraControlBarcos::Stop()
{
    if (m_bInit)
    {
        m_pZonaSensible = nullptr;
        m_pSelector = nullptr;
        m_pPanelOrdenes = nullptr;
        m_pControlInfo = nullptr;
    }
    CUIC::Stop();
}

template <class F> void CUIC_BarraControlBarcos::ForEachChild(F f) const
{
    for (CUIC* pChild :
         std::initializer_list<CUIC*>{m_pZonaSensible, m_pSelector, m_pPanelOrdenes, m_pControlInfo})
        if (pChild != nullptr)
            f(*pChild);
}

void CUIC_BarraControlBarcos::Resume()
{
    // While the ship source reports a pause, the bar and its children stay suspended, so the
    // caller has to resume the bar again after the pause. Without a source the bar resumes
    // normally.
    if (m_GestorBarcos.Get() != nullptr && m_GestorBarcos.Get()->IsPausa())
        return;
    ForEachChild([](CUIC& child) { child.Resume(); });
    CUIC::Resume();
}

void CUIC_BarraControlBarcos::Suspend()
{
    ForEachChild([](CUIC& child) { child.Suspend(); });
    CUIC::Suspend();
}

void CUIC_BarraControlBarcos::SetActive(bool bActive)
{
    ForEachChild([bActive](CUIC& child) { child.SetActive(bActive); });
    CUIC::SetActive(bActive);
}

// Passes the message on with sender and parameters unchanged, so receivers see the ids that the
// selector and the panel chose.
void CUIC_BarraControlBarcos::OnChildMessage(sUIMsg& msg)
{
    sUIMsg copy = msg;
    SendMessage(copy);
}

void CUIC_BarraControlBarcos::Populate(uint32_t uIDJugador)
{
    if (m_pSelector != nullptr)
        m_pSelector->Populate(uIDJugador);
    if (m_pPanelOrdenes != nullptr)
    {
        // No ship is chosen yet after filling the selector, so the panel starts with every order
        // off.
        m_pPanelOrdenes->SetAvailableOrders(0);
        m_pPanelOrdenes->SetAttackType(-1);
    }
}

void CUIC_BarraControlBarcos::SelectShip(uint32_t uIDBarco)
{
    // The id is stored before the ship is looked up, so it is kept even if the source does not
    // know the ship. In that case the selector is still pressed, while the panel is not switched
    // to the selected state.
    m_uIDBarco = uIDBarco;
    if (m_pSelector != nullptr)
        m_pSelector->PressShip(uIDBarco);
    SShipView barco;
    if (m_pPanelOrdenes == nullptr || m_GestorBarcos.Get() == nullptr ||
        !m_GestorBarcos.Get()->GetBarco(uIDBarco, barco))
        return;
    m_pPanelOrdenes->SelectShip();
    // The panel is switched to the ship first, and then the bar takes over that ship's current
    // anchor value.
    m_pPanelOrdenes->SetAnchorProgress(barco.fAncla);
}

void CUIC_BarraControlBarcos::DeselectShip(uint32_t uIDBarco)
{
    m_uIDBarco = 0;
    if (m_pSelector != nullptr)
        m_pSelector->ReleaseShip(uIDBarco);
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->ClearSelection();
}

void CUIC_BarraControlBarcos::RemoveShip(uint32_t uIDBarco)
{
    if (m_pSelector != nullptr)
        m_pSelector->RemoveShip(uIDBarco);
    // Losing a ship other than the current one leaves the orders panel as it is.
    if (uIDBarco == m_uIDBarco && m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->ClearSelection();
}

uint32_t CUIC_BarraControlBarcos::GetShipIdAt(uint32_t uIndex) const
{
    // 0 stands for no ship, the same value that m_uIDBarco has while nothing is selected.
    return m_pSelector != nullptr ? m_pSelector->GetShipIdAt(uIndex) : 0;
}

void CUIC_BarraControlBarcos::SetAvailableOrders(uint32_t uFlags)
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetAvailableOrders(uFlags);
}

void CUIC_BarraControlBarcos::SetAttackType(int32_t iIndex)
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetAttackType(iIndex);
}

void CUIC_BarraControlBarcos::SetAutoFire(bool bEstribor, bool bOn)
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetAutoFire(bEstribor, bOn);
}

void CUIC_BarraControlBarcos::SetRangeFraction(float fFraction)
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetRangeFraction(fFraction);
}

void CUIC_BarraControlBarcos::SetAnchored(bool bOn)
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetAnchored(bOn);
}

void CUIC_BarraControlBarcos::SetAnchorProgress(uint32_t uIDBarco, float fFraction)
{
    // Progress may be reported for any ship, but the panel shows one, so reports for the others
    // are dropped.
    if (uIDBarco == m_uIDBarco && m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetAnchorProgress(fFraction);
}

void CUIC_BarraControlBarcos::SetBroadsideBlink(uint32_t uIDBarco, bool bEstribor, bool bOn)
{
    // The same filter as for the anchor progress: a broadside of another ship does not blink on
    // the panel.
    if (uIDBarco == m_uIDBarco && m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->SetBroadsideBlink(bEstribor, bOn);
}

void CUIC_BarraControlBarcos::CancelFollow()
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->CancelFollow();
}

void CUIC_BarraControlBarcos::CancelBoarding()
{
    if (m_pPanelOrdenes != nullptr)
        m_pPanelOrdenes->CancelBoarding();
}

void CUIC_BarraControlBarcos::RefreshCondition(uint32_t uIDBarco)
{
    if (m_pSelector != nullptr)
        m_pSelector->RefreshCondition(uIDBarco);
}

void CUIC_BarraControlBarcos::SetReload(uint32_t uIDBarco, int32_t iSide, float fFraction)
{
    if (m_pSelector != nullptr)
        m_pSelector->SetReload(uIDBarco, iSide, fFraction);
}

void CUIC_BarraControlBarcos::SetSpeed(uint32_t uIDBarco, float fValue)
{
    if (m_pSelector != nullptr)
        m_pSelector->SetSpeed(uIDBarco, fValue);
}

void CUIC_BarraControlBarcos::SetControlInfo(const SShipView* pBarco)
{
    if (m_pControlInfo == nullptr)
        return;
    // Null means there is no ship to show, which empties the information panel.
    if (pBarco != nullptr)
        m_pControlInfo->SetDatos(*pBarco);
    else
        m_pControlInfo->Clear();
}

#include "platform/Safeguards.h"
