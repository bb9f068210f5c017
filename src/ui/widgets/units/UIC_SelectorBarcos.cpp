// The naval HUD's ship selector.
#include "ui/widgets/units/UIC_SelectorBarcos.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "core/containers/KeyedPoolList.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <algorithm>
#include <string>

namespace
{
void ReadPoint(const CSBNode& node, int32_t (&point)[2])
{
    point[0] = node.GetChild("X").GetInt(0);
    point[1] = node.GetChild("Y").GetInt(0);
}
} // namespace

CUIC_SelectorBarcos::CUIC_SelectorBarcos(CProc* pParent) : CUIC(pParent) {}

CUIC_SelectorBarcos::~CUIC_SelectorBarcos() = default;

// The three blocks INIT_POS, INIT_POS2 and SEPARADOR must be present, while a key missing inside
// one of them falls back to 0.
bool CUIC_SelectorBarcos::ReadParams(const CSBNode& node, sUICSelectorBarcosInitParams& params)
{
    ReadBaseParams(node, params);
    const CSBNode pos = node.GetChild("INIT_POS");
    if (pos.IsEmpty())
        return false;
    ReadPoint(pos, params.initPos);
    const CSBNode pos2 = node.GetChild("INIT_POS2");
    if (pos2.IsEmpty())
        return false;
    ReadPoint(pos2, params.initPos2);
    const CSBNode separador = node.GetChild("SEPARADOR");
    if (separador.IsEmpty())
        return false;
    params.uMaxBarcos = static_cast<uint32_t>(separador.GetChild("MAX_BARCOS").GetInt(0));
    params.uSeparacion = static_cast<uint32_t>(separador.GetChild("SEPARACION").GetInt(0));
    return true;
}

bool CUIC_SelectorBarcos::Start(const CSBNode& params)
{
    sUICSelectorBarcosInitParams record;
    return ReadParams(params, record) && Init(record);
}

bool CUIC_SelectorBarcos::Init(const sUICSelectorBarcosInitParams& params)
{
    CUIC::Init(params);
    std::copy(std::begin(params.initPos), std::end(params.initPos), m_initPos);
    std::copy(std::begin(params.initPos2), std::end(params.initPos2), m_initPos2);
    m_uMaxBarcos = params.uMaxBarcos;
    m_uSeparacion = params.uSeparacion;
    // The base's outcome is taken from m_bInit rather than from the return value of its Init.
    return m_bInit;
}

void CUIC_SelectorBarcos::Stop()
{
    // Only the list of pointers is emptied here; the buttons are not killed one by one as Populate
    // and RemoveShip do.
    if (m_bInit)
        m_Barcos.clear();
    CUIC::Stop();
}

void CUIC_SelectorBarcos::Resume()
{
    for (CUIC_BotonInfoBarco* pButton : m_Barcos)
        pButton->Resume();
    CUIC::Resume();
}

void CUIC_SelectorBarcos::Suspend()
{
    for (CUIC_BotonInfoBarco* pButton : m_Barcos)
        pButton->Suspend();
    CUIC::Suspend();
}

void CUIC_SelectorBarcos::SetActive(bool bActive)
{
    for (CUIC_BotonInfoBarco* pButton : m_Barcos)
        pButton->SetActive(bActive);
    CUIC::SetActive(bActive);
}

// Relays the buttons' messages upwards under the selector's own id. For button messages the ship
// goes into Param(1): a select from the button of ship 12 leaves with the selector as sender and
// 12 in Param(1). Kinds not listed are dropped, and the original message is left unchanged because
// a copy is sent.
void CUIC_SelectorBarcos::OnChildMessage(sUIMsg& msg)
{
    sUIMsg copy = msg;
    copy.uSender = m_uFliID;
    switch (msg.uMsg)
    {
    case MSG_GAME_BUTTON_RELEASE:
        // The press hid the button's tooltip.
        if (CUIC_BotonInfoBarco* pButton = FindButton(msg.uSender))
            if (CUIC_ZonaSensible* pZone = pButton->GetZone();
                pZone != nullptr && pZone->GetToolTip() != nullptr)
                pZone->GetToolTip()->SetActive(true);
        // A release is forwarded like the other button messages once the tooltip is back.
        [[fallthrough]];
    case MSG_GAME_BUTTON_SELECT:
    case MSG_GAME_BUTTON_NO_SELECT:
    case MSG_GAME_BUTTON_DBCLICK:
    case MSG_GAME_BUTTON_DOWN:
        copy.Param(1) = msg.uSender;
        break;
    case MSG_MOUSE_ENTER:
        // Mouse entry is passed on without the ship's id, so Param(1) keeps what the button sent.
        break;
    default:
        return;
    }
    SendMessage(copy);
}

// Takes the campaign id of a ship, not its battle id. The handle is empty when the ship is unknown
// or a service is absent.
StrHandle CUIC_SelectorBarcos::StylePrefix(uint32_t uIDCampana) const
{
    const svcEstadoJuego* pEstado = m_EstadoJuego.Get();
    const TBarco* pBarco = pEstado != nullptr ? pEstado->GetBarco(uIDCampana) : nullptr;
    if (pBarco == nullptr || m_DefBarcos.Get() == nullptr)
        return StrHandle();
    return m_DefBarcos.Get()->MakeClavePaisBarco(pBarco->uIdxIDDef);
}

// Makes a button whose control id is the ship's battle id, which FindButton, Insert and
// GetShipIdAt all rely on. It returns null when the style is unknown or creation fails, and it
// does not add the button to m_Barcos: the caller fills it, then calls Insert and LayoutButtons.
CUIC_BotonInfoBarco* CUIC_SelectorBarcos::CreateShipButton(uint32_t uIDBarco, const StrHandle& hStyle)
{
    const auto* pStyle = dynamic_cast<const CUIC_BotonInfoBarco::sUICBotonInfoBarcoInitParams*>(
        GetUIStyle(UI_STYLE_BTNBARCO, hStyle));
    if (pStyle == nullptr)
        return nullptr;
    auto* pButton = dynamic_cast<CUIC_BotonInfoBarco*>(
        CreateControlUnder(StrHandle("UIC_BOTONINFOBARCO"), this, uIDBarco));
    if (pButton == nullptr)
        return nullptr;
    if (!pButton->Init(*pStyle))
    {
        // A button that failed to initialise is already under the selector, so it has to be killed
        // and not just forgotten.
        pButton->Kill();
        return nullptr;
    }
    // Resume and Suspend reach only the buttons already in m_Barcos, so a new one has to take over
    // the selector's present state here.
    if (IsSuspended())
        pButton->Suspend();
    else
        pButton->Resume();
    pButton->SetActive(m_bIsActive);
    return pButton;
}

// Keeps m_Barcos in ascending order of ship id, whatever order ships arrive in: with 3, 7 and 9
// present, 8 goes before 9. Positions on screen follow this order, so LayoutButtons must run
// afterwards.
void CUIC_SelectorBarcos::Insert(CUIC_BotonInfoBarco* pButton)
{
    const auto after = std::upper_bound(m_Barcos.begin(), m_Barcos.end(), pButton,
                                        [](const CUIC_BotonInfoBarco* pA, const CUIC_BotonInfoBarco* pB)
                                        { return pA->m_uFliID < pB->m_uFliID; });
    m_Barcos.insert(after, pButton);
}

// The first button's width stands for all of them; an empty list has nothing to place.
void CUIC_SelectorBarcos::LayoutButtons()
{
    if (!m_Barcos.empty())
        LayoutButtons(m_Barcos.front()->GetWidth());
}

// The first half of the maximum, rounded down, fills the first row and the rest the second. With a
// maximum of 7, width 60 and separation 4, three buttons stand at x, x + 64 and x + 128 from
// m_initPos, and the fourth starts at m_initPos2. A maximum of 0 or 1 puts them all in the second
// row.
void CUIC_SelectorBarcos::LayoutButtons(int32_t iWidth)
{
    const int32_t iStep = iWidth + static_cast<int32_t>(m_uSeparacion);
    const uint32_t uFirstRow = m_uMaxBarcos / 2;
    int32_t iX1 = m_initPos[0];
    int32_t iX2 = m_initPos2[0];
    for (size_t i = 0; i < m_Barcos.size(); ++i)
    {
        if (i < uFirstRow)
        {
            m_Barcos[i]->SetPosition(iX1, m_initPos[1]);
            iX1 += iStep;
        }
        else
        {
            // Buttons past the maximum carry on along the second row.
            m_Barcos[i]->SetPosition(iX2, m_initPos2[1]);
            iX2 += iStep;
        }
    }
}

// Rebuilds the whole selector for one player: the old buttons go, the campaign gives the ships of
// the player's side, and the battle gives each one's present state.
void CUIC_SelectorBarcos::Populate(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
    // Hidden as they go: under a suspended screen (a battle's last frame) a killed button is never taken
    // off and would stay drawn.
    for (CUIC_BotonInfoBarco* pButton : m_Barcos)
    {
        pButton->SetEstrellas(0);
        pButton->SetActive(false);
        pButton->Kill();
    }
    m_Barcos.clear();

    const svcEstadoJuego* pEstado = m_EstadoJuego.Get();
    const IShipSource* pBarcos = m_GestorBarcos.Get();
    // Without either service the selector stays empty, since the old buttons are already gone.
    if (pEstado == nullptr || pBarcos == nullptr)
        return;
    CKeyedPoolList campana(true);
    if (pEstado->EsJugadorAtacante(uIDJugador))
        pEstado->GetBarcosAtacantes(campana);
    else
        pEstado->GetBarcosDefensores(campana);

    // Stays null unless the receiver is a parent control of this type; the side flags are then
    // skipped and the buttons are still built.
    auto* pBar = m_Receiver.bParentCtrl ? dynamic_cast<CUIC_BarraControlBarcos*>(m_Receiver.pUIC) : nullptr;
    for (const CKeyedPoolList::SNode* pNode = campana.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const StrHandle hPrefix = StylePrefix(pNode->m_data);
        // The campaign list holds campaign ids, while buttons are keyed by battle id. An id of 0
        // means there is no battle ship to show, so the entry is skipped, as are ships out of
        // play.
        const uint32_t uIDBarco = pBarcos->GetIDBarcoBatalla(pNode->m_data);
        SShipView barco;
        if (uIDBarco == 0 || !pBarcos->GetBarco(uIDBarco, barco) || barco.IsFueraJuego())
            continue;
        CUIC_BotonInfoBarco* pButton = CreateShipButton(
            uIDBarco, StrHandle(std::string_view(std::string(hPrefix.Text()) + "_INFO_TROPA")));
        if (pButton == nullptr)
            continue;
        pButton->SetActive(true);
        pButton->SetEstrellas(barco.GetLevel());
        pButton->SetRecarga(0, barco.fRecarga[0]);
        pButton->SetRecarga(1, barco.fRecarga[1]);
        pButton->SetVelocidad(barco.fVelocidad);
        // The conditions are passed in the order 0, 2, 1, not by rising index. AddShip and
        // RefreshCondition use the same order, and all three have to agree or a bar would change
        // meaning on refresh.
        pButton->SetBarras(barco.fCondicion[0], barco.fCondicion[2], barco.fCondicion[1]);
        if (pBar != nullptr)
        {
            pBar->SetSideFlag(0, barco.uSideFlag[0]);
            pBar->SetSideFlag(1, barco.uSideFlag[1]);
        }
        Insert(pButton);
    }
    LayoutButtons();
}

// Adds one ship during the battle without rebuilding the others. A ship that already has a button
// is ignored, so repeated calls make no duplicates.
void CUIC_SelectorBarcos::AddShip(uint32_t uIDBarco)
{
    const IShipSource* pBarcos = m_GestorBarcos.Get();
    SShipView barco;
    if (FindButton(uIDBarco) != nullptr || pBarcos == nullptr || !pBarcos->GetBarco(uIDBarco, barco))
        return;
    const StrHandle hPrefix = StylePrefix(barco.uIDCampana);
    if (barco.uFueraJuego[0] != 0)
        return;
    CUIC_BotonInfoBarco* pButton =
        CreateShipButton(uIDBarco, StrHandle(std::string_view(std::string(hPrefix.Text()) + "_INFO_TROPA")));
    if (pButton == nullptr)
        return;
    pButton->SetBarras(barco.fCondicion[0], barco.fCondicion[2], barco.fCondicion[1]);
    pButton->SetActive(true);
    Insert(pButton);
    LayoutButtons();
}

void CUIC_SelectorBarcos::RemoveShip(uint32_t uIDBarco)
{
    const auto found =
        std::find_if(m_Barcos.begin(), m_Barcos.end(),
                     [uIDBarco](const CUIC_BotonInfoBarco* p) { return p->m_uFliID == uIDBarco; });
    if (found == m_Barcos.end())
        return;
    (*found)->SetActive(false);
    (*found)->Kill();
    // Only buttons after the removed one have to close the gap, so removing the last needs no new
    // layout. The erased iterator is no longer valid, so the width comes from the one erase
    // returns.
    const auto next = m_Barcos.erase(found);
    if (next != m_Barcos.end())
        LayoutButtons((*next)->GetWidth());
}

// The index counts along the ascending ship ids, first row before second; 0 means no button there.
uint32_t CUIC_SelectorBarcos::GetShipIdAt(uint32_t uIndex) const
{
    return uIndex < m_Barcos.size() ? m_Barcos[uIndex]->m_uFliID : 0;
}

// Null for a ship without a button, which lets the press, reload and speed calls below ignore such
// ships quietly.
CUIC_BotonInfoBarco* CUIC_SelectorBarcos::FindButton(uint32_t uIDBarco) const
{
    for (CUIC_BotonInfoBarco* pButton : m_Barcos)
        if (pButton->m_uFliID == uIDBarco)
            return pButton;
    return nullptr;
}

void CUIC_SelectorBarcos::PressShip(uint32_t uIDBarco)
{
    if (CUIC_BotonInfoBarco* pButton = FindButton(uIDBarco))
        pButton->Press(false);
}

void CUIC_SelectorBarcos::ReleaseShip(uint32_t uIDBarco)
{
    if (CUIC_BotonInfoBarco* pButton = FindButton(uIDBarco))
        pButton->Release();
}

// Reads the condition afresh from the ship source, whereas SetReload and SetSpeed show the value
// their caller hands over. If the ship can't be read, the bars keep their last values.
void CUIC_SelectorBarcos::RefreshCondition(uint32_t uIDBarco)
{
    CUIC_BotonInfoBarco* pButton = FindButton(uIDBarco);
    SShipView barco;
    if (pButton != nullptr && m_GestorBarcos.Get() != nullptr &&
        m_GestorBarcos.Get()->GetBarco(uIDBarco, barco))
        pButton->SetBarras(barco.fCondicion[0], barco.fCondicion[2], barco.fCondicion[1]);
}

void CUIC_SelectorBarcos::SetReload(uint32_t uIDBarco, int32_t iSide, float fFraction)
{
    if (CUIC_BotonInfoBarco* pButton = FindButton(uIDBarco))
        pButton->SetRecarga(iSide, fFraction);
}

void CUIC_SelectorBarcos::SetSpeed(uint32_t uIDBarco, float fValue)
{
    if (CUIC_BotonInfoBarco* pButton = FindButton(uIDBarco))
        pButton->SetVelocidad(fValue);
}

#include "platform/Safeguards.h"
