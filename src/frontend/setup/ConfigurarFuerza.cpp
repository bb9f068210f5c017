// The purchase page shared by the fleet and army screens.
#include "frontend/setup/ConfigurarFuerza.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/menu/UIMainMenu.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include <cstdio>
#include <iterator>

namespace
{
// Counted in calls of UpdateLoading, not in time, so how long the wait lasts depends on how often
// the main menu updates.
constexpr uint32_t kLoadingTicks = 20;
constexpr uint32_t kCredits = FourCC("W_CS");
constexpr uint32_t kTitle = FourCC("W_MT");
constexpr uint32_t kNotice = FourCC("MBOX");
constexpr uint32_t kLoading = FourCC("LOAD");
constexpr uint32_t kLoadingText = FourCC("TLOA");
// The order is a contract with ShowPanel: entry 0 takes the description and entry i takes
// pValores[i - 1], so 'W_PC' shows pValores[0] and 'W_PF' shows pValores[5]. Moving an entry moves
// the figure shown in it.
constexpr uint32_t kPanel[] = {FourCC("W_DS"), FourCC("W_PC"), FourCC("W_PD"), FourCC("W_PV"),
                               FourCC("W_PS"), FourCC("W_PN"), FourCC("W_PF")};
} // namespace

// The first prefix character lands in the top byte and the units digit in the lowest: "BA" with 12
// gives the bytes 'B', 'A', '1', '2'. Just the last two decimal digits are kept, so 100 gives the
// same id as 0. The prefix must have at least two characters.
uint32_t NumberedId(const char* pszPrefix, uint32_t uNumber)
{
    // Going through unsigned char keeps a character above 0x7F from being sign-extended over the
    // other bytes.
    return (static_cast<uint32_t>(static_cast<unsigned char>(pszPrefix[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(pszPrefix[1])) << 16) |
           ((0x30u + (uNumber / 10) % 10) << 8) | (0x30u + uNumber % 10);
}

// The table of class keys is kept by pointer and not copied, so it must outlive the screen and
// hold at least uClases entries.
CUIConfigurarFuerza::CUIConfigurarFuerza(uint32_t uPage, uint32_t uSlots, const char* const* ppClases,
                                         uint32_t uClases)
    : m_uPage(uPage), m_uNumSlots(uSlots), m_ppClases(ppClases), m_uNumClases(uClases)
{
}

// Builds the id of each class button and compares, so button 'BA01' goes with m_ppClases[0] and
// 'BA02' with m_ppClases[1]. IsClassButton rests on the null given for other controls.
const char* CUIConfigurarFuerza::ClassKeyOf(uint32_t uFli) const
{
    for (uint32_t i = 0; i < m_uNumClases; ++i)
        if (uFli == NumberedId("BA", i + 1))
            return m_ppClases[i];
    return nullptr;
}

uint32_t CUIConfigurarFuerza::Country() const
{
    const sDefJugador* pJugador =
        m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(m_uIdxJugador) : nullptr;
    return pJugador != nullptr ? pJugador->uIdxIDPaisGobernado : 0;
}

CUIConfigurarFuerza::~CUIConfigurarFuerza()
{
    // The pictures are the main menu's children and go with it.
    m_vIconos.clear();
    m_vPanel.clear();
    if (IsSubscribed(1))
        Unsubscribe(1);
}

CNetPeer* CUIConfigurarFuerza::SessionPeer() const
{
    // The peer the screen listens to, once subscribed; the messages it handles came from that one.
    return GetPeer() != nullptr ? GetPeer() : GetNetPeer();
}

bool CUIConfigurarFuerza::InNetworkSession() const
{
    const CNetPeer* pPeer = SessionPeer();
    return pPeer != nullptr && pPeer->IsInSession();
}

// Before Attach has supplied the menu manager the answer is null, as it may be for an id the page
// lacks; callers that use the control directly have to test it.
CUIC* CUIConfigurarFuerza::Control(uint32_t uId) const
{
    return m_pGestorMenus != nullptr ? m_pGestorMenus->GetControl(m_uPage, uId) : nullptr;
}

void CUIConfigurarFuerza::SetText(uint32_t uId, const StrHandle& hText)
{
    SetTextOf(Control(uId), hText);
}

void CUIConfigurarFuerza::SetNumber(uint32_t uId, uint32_t uValue)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(uValue));
    SetText(uId, StrHandle(text));
}

void CUIConfigurarFuerza::ShowControl(uint32_t uId, bool bShow)
{
    if (CUIC* pControl = Control(uId))
        pControl->SetActive(bShow);
}

void CUIConfigurarFuerza::ShowCredits()
{
    char text[32];
    // Right-aligned in eight places: 1500 is written with four spaces before it. The credits pass
    // through int, so a value above INT_MAX would show as negative.
    std::snprintf(text, sizeof(text), "%8d", static_cast<int>(m_uCreditos));
    SetText(kCredits, StrHandle(text));
}

void CUIConfigurarFuerza::ShowPanel(const uint32_t* pValores, const StrHandle& hDesc)
{
    // The description first, then the figures.
    for (size_t i = 0; i < std::size(kPanel); ++i)
        if (pValores == nullptr)
            SetText(kPanel[i], StrHandle(" "));
        else if (i == 0)
            SetText(kPanel[i], hDesc);
        else
            SetNumber(kPanel[i], pValores[i - 1]);
}

// Sets the text and also makes the box visible; a caller that just wants the text prepared must
// hide the box afterwards, as FinishSetup does.
void CUIConfigurarFuerza::ShowNotice(const char* pszKey)
{
    CUIC* pBox = Control(kNotice);
    if (pBox == nullptr)
        return;
    const StrHandle hText = GetLocalizedText(StrHandle(pszKey));
    if (auto* pMsgBox = dynamic_cast<CUIC_MessageBox*>(pBox))
        pMsgBox->SetText(hText);
    else
        SetTextOf(pBox, hText);
    pBox->SetActive(true);
}

void CUIConfigurarFuerza::Attach(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu)
{
    // Pictures of an earlier set-up go first, while the lists still name them; otherwise a second
    // set-up would add its icons to the old ones.
    KillPictures();
    m_pGestorMenus = pGestorMenus;
    m_pMainMenu = pMainMenu;
}

void CUIConfigurarFuerza::FindServices(const CProcTree& tree)
{
    m_pDatosArranque = tree.FindService<svcDatosArranque>();
    m_pLanzador = tree.FindService<svcLanzadorPartidaRapida>();
    m_pDefJugadores = tree.FindService<svcDefJugadores>();
}

// Needs Attach to have run, because the count texts and anchors are looked up through the menu
// manager. The slot list is rebuilt, so pointers to earlier slots no longer hold.
void CUIConfigurarFuerza::BeginSetup(uint32_t uIdxJugador, uint32_t uCreditos, bool bRemoto)
{
    m_uIdxActual = 0;
    m_uFliIDPulsado = 0;
    m_uCreditos = uCreditos;
    m_bMsgRemotoRecv = bRemoto;
    m_uIdxJugador = uIdxJugador;
    m_uTicksLoading = 0;
    m_vSlots.assign(m_uNumSlots, TSlot{});
    for (uint32_t i = 0; i < m_uNumSlots; ++i)
    {
        TSlot& slot = m_vSlots[i];
        slot.uFliID = NumberedId("BB", i + 1);
        slot.pTextUnidades = Control(NumberedId("NT", i + 1));
        // The 'P_' bitmap serves as a position marker for the slot's icon; without one the slot
        // keeps 0, 0.
        if (const auto* pAnchor = dynamic_cast<const CUIC_Bitmap*>(Control(NumberedId("P_", i + 1))))
        {
            slot.iX = pAnchor->GetX();
            slot.iY = pAnchor->GetY();
        }
        DrawSlot(slot);
    }
}

void CUIConfigurarFuerza::FinishSetup(const char* pszSinUnidades, const char* pszTitulo)
{
    ShowCredits();
    ShowControl(kLoading, false);
    ShowControl(kLoadingText, false);
    // ShowNotice activates the box, so the hiding has to come after it. The text then stays loaded
    // for a later showing.
    ShowNotice(pszSinUnidades);
    ShowControl(kNotice, false);
    SetText(kTitle, GetLocalizedText(StrHandle(pszTitulo)));
}

// The picture is created as a child of the main menu, and the pointer returned does not own it. A
// control that is not a bitmap or fails Init is killed here, so no half-made child stays behind.
CUIC_Bitmap* CUIConfigurarFuerza::MakePicture(const StrHandle& hStyle, bool bShown)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (m_pMainMenu == nullptr || !CopyUIStyle(UI_STYLE_BITMAP, hStyle, params))
        return nullptr;
    CProc* pProc = CObjectFactory::Create("UIC_BITMAP", m_pMainMenu);
    auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(pProc);
    if (pBitmap == nullptr || !pBitmap->Init(params))
    {
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    pBitmap->SetActive(bShown);
    return pBitmap;
}

void CUIConfigurarFuerza::AddIcon(uint32_t uIdx, const StrHandle& hStyle)
{
    // Made hidden; DrawSlot places and shows it once a slot holds units of that definition.
    if (CUIC_Bitmap* pBitmap = MakePicture(hStyle, false))
        m_vIconos.push_back({pBitmap, uIdx});
}

// Icons are matched by definition, so slot.uIdx must still be set when the count falls to 0, or
// the icon would not be found and would stay visible. RemoveUnit and Reset therefore draw before
// they clear the index.
void CUIConfigurarFuerza::DrawSlot(const TSlot& slot)
{
    const bool bShown = slot.uUnidades > 0;
    for (const TImagen& icono : m_vIconos)
        if (icono.uIdx == slot.uIdx && slot.uIdx != 0 && icono.pBitmap != nullptr)
        {
            icono.pBitmap->SetPosition(slot.iX, slot.iY);
            icono.pBitmap->SetActive(bShown);
        }
    if (slot.pTextUnidades != nullptr)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(slot.uUnidades));
        SetTextOf(slot.pTextUnidades, StrHandle(text));
        slot.pTextUnidades->SetActive(bShown);
    }
}

void CUIConfigurarFuerza::ReleaseButton(uint32_t uFli)
{
    if (auto* pBoton = dynamic_cast<CUIC_Boton*>(Control(uFli)))
        pBoton->Release();
}

void CUIConfigurarFuerza::PressButton(uint32_t uFli)
{
    if (auto* pBoton = dynamic_cast<CUIC_Boton*>(Control(uFli)))
        pBoton->Press(false);
}

bool CUIConfigurarFuerza::IsButtonPressed(uint32_t uFli) const
{
    const auto* pBoton = dynamic_cast<const CUIC_Boton*>(Control(uFli));
    return pBoton != nullptr && pBoton->IsPressed();
}

const CUIConfigurarFuerza::TSlot* CUIConfigurarFuerza::FindSlotButton(uint32_t uFli) const
{
    for (const TSlot& slot : m_vSlots)
        if (slot.uFliID == uFli)
            return &slot;
    return nullptr;
}

// With nothing chosen, pressing 'BA01' stores its definition and button; pressing it again skips
// the block and leaves both at 0. A slot button sells one unit and also ends with no choice, so it
// is not remembered as pressed. The members change last, so SellFromSlot and ShowInfo still see
// the earlier selection.
void CUIConfigurarFuerza::Choose(uint32_t uFli)
{
    uint32_t uIdx = 0;
    uint32_t uPulsado = 0;
    if (uFli != m_uFliIDPulsado)
    {
        uIdx = DefForButton(uFli);
        uPulsado = uFli;
        if (m_uFliIDPulsado != 0 && IsClassButton(m_uFliIDPulsado))
            ReleaseButton(m_uFliIDPulsado);
        if (const TSlot* pSlot = FindSlotButton(uFli))
        {
            if (pSlot->uIdx != 0)
                SellFromSlot(pSlot->uIdx);
            uIdx = 0;
            uPulsado = 0;
        }
    }
    ShowInfo(uIdx);
    m_uIdxActual = uIdx;
    m_uFliIDPulsado = uPulsado;
}

// Units of one definition gather in one slot, which suits the lookup of icons by definition; the
// first free slot is taken when none holds it yet. Both refusals come before any change, so a
// failed purchase costs nothing. With 1000 credits and a price of 300, success leaves 700.
bool CUIConfigurarFuerza::AddUnit(uint32_t uIdx)
{
    const uint32_t uPrecio = Price(uIdx);
    if (uIdx == 0 || m_uCreditos < uPrecio)
        return false;
    TSlot* pTarget = nullptr;
    for (TSlot& slot : m_vSlots)
        if (slot.uIdx == uIdx && slot.uUnidades > 0)
        {
            pTarget = &slot;
            break;
        }
    for (TSlot& slot : m_vSlots)
        if (pTarget == nullptr && (slot.uIdx == 0 || slot.uUnidades == 0))
            pTarget = &slot;
    if (pTarget == nullptr)
        return false;
    pTarget->uIdx = uIdx;
    ++pTarget->uUnidades;
    m_uCreditos -= uPrecio;
    DrawSlot(*pTarget);
    ShowCredits();
    return true;
}

// Searches from the back and stops at the first match. The refund is what Price gives now, so it
// equals the sum paid as long as the price has not changed in between.
void CUIConfigurarFuerza::RemoveUnit(uint32_t uIdx)
{
    for (auto it = m_vSlots.rbegin(); it != m_vSlots.rend(); ++it)
    {
        TSlot& slot = *it;
        if (slot.uIdx != uIdx || uIdx == 0)
            continue;
        if (slot.uUnidades > 0)
        {
            --slot.uUnidades;
            m_uCreditos += Price(uIdx);
        }
        DrawSlot(slot);
        if (slot.uUnidades == 0)
            slot.uIdx = 0;
        ShowCredits();
        return;
    }
}

// A slot with two units of definition 5 followed by one with a single unit of 7 gives 5, 5, 7.
std::vector<uint32_t> CUIConfigurarFuerza::Contenido() const
{
    std::vector<uint32_t> out;
    for (const TSlot& slot : m_vSlots)
        for (uint32_t i = 0; slot.uIdx != 0 && i < slot.uUnidades; ++i)
            out.push_back(slot.uIdx);
    return out;
}

void CUIConfigurarFuerza::KillPictures()
{
    for (const TImagen& icono : m_vIconos)
        if (icono.pBitmap != nullptr)
            icono.pBitmap->Kill();
    for (CUIC_Bitmap* pBitmap : m_vPanel)
        if (pBitmap != nullptr)
            pBitmap->Kill();
    m_vIconos.clear();
    m_vPanel.clear();
}

// The slots are drawn empty while the icons still exist, and the pictures are killed last.
// Credits, slot buttons and positions stay, but new icons have to be added before bought units
// show a picture again.
void CUIConfigurarFuerza::Reset()
{
    ShowPanel(nullptr, StrHandle(" "));
    for (uint32_t i = 1; i <= m_uNumClases; ++i)
        ReleaseButton(NumberedId("BA", i));
    m_uIdxActual = 0;
    m_uFliIDPulsado = 0;
    for (TSlot& slot : m_vSlots)
    {
        slot.uUnidades = 0;
        DrawSlot(slot);
        slot.uIdx = 0;
    }
    KillPictures();
}

void CUIConfigurarFuerza::StartLoading()
{
    ShowControl(kLoading, true);
    ShowControl(kLoadingText, true);
    Reset();
    m_uTicksLoading = kLoadingTicks;
}

// The countdown stands still until m_bMsgRemotoRecv is set. From 20, OnLoadingTick runs twenty
// times and the launch follows the twentieth; at 0 the function returns at once, so one countdown
// launches once.
void CUIConfigurarFuerza::UpdateLoading()
{
    if (m_uTicksLoading == 0 || !m_bMsgRemotoRecv)
        return;
    OnLoadingTick();
    if (--m_uTicksLoading == 0 && m_pLanzador != nullptr)
        m_pLanzador->Launch(FourCC("MENU"), 1);
}
