// The five-power choice: highlighting, the key order, the opponent's pass and the accept ids.
#include "frontend/menu/DlgSeleccionImperios.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/ManagedControls.h"
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
/// One row per option 'O2_1' to 'O2_5': its name text, its picture, its bar record, its quick-battle accept
/// id and its country's key.
struct SPower
{
    // The id of the option's control and also what RowOf searches for, so the rest of the row is
    // reached through it.
    uint32_t uOption;
    uint32_t uName;
    const char* pszPicture;
    // An index into m_BarInfo, which follows kBarBlocks and not this table: Russia is row 2 here
    // but has bar record 3.
    uint32_t uBar;
    // Sent by SendAccept in place of uOption when m_TipoMenu is not 0.
    uint32_t uAcceptQuick;
    // Compared with the country's text id in OptionOfPlayer, so the spelling must match the
    // definitions exactly.
    const char* pszPais;
};
// kKeyOrder refers to these rows by number, so moving a row means changing that list as well. The
// bars do not depend on the order, since each row names its own record.
constexpr std::array<SPower, 5> kPowers = {{
    {FourCC("O2_1"), FourCC("SITF"), "SIBIFR", 2, FourCC("O21T"), "FRANCIA"},
    {FourCC("O2_2"), FourCC("SITI"), "SIBIIN", 4, FourCC("O22T"), "GRAN_BRETANYA"},
    {FourCC("O2_3"), FourCC("SITR"), "SIBIRU", 3, FourCC("O23T"), "RUSIA"},
    {FourCC("O2_4"), FourCC("SITH"), "SIBIHU", 0, FourCC("O24T"), "AUSTRIA"},
    {FourCC("O2_5"), FourCC("SITP"), "SIBIPR", 1, FourCC("O25T"), "PRUSIA"},
}};
/// Rows of kPowers from the top of the key list down: Austria, Prussia, France, Russia, Great Britain.
constexpr std::array<int32_t, 5> kKeyOrder = {3, 4, 0, 2, 1};
/// The "BARINFO" blocks in the order of the bar records.
constexpr std::array<const char*, 5> kBarBlocks = {"HUNGRIA", "PRUSIA", "FRANCIA", "RUSIA", "INGLATERRA"};

// The keys are created in Start under these ids, and OnChildMessage recognises their messages by
// them.
constexpr uint32_t kKeyUp = FourCC("K_UP");
constexpr uint32_t kKeyDown = FourCC("K_DN");
constexpr uint32_t kKeyClick = FourCC("K_RT");
// A marker in parameter 3 of a button-down message: the option is then pressed without a sound.
constexpr uint32_t kNoSound = 666;

CUIC_Boton* AsButton(CUIC* pControl)
{
    return dynamic_cast<CUIC_Boton*>(pControl);
}
} // namespace

CUIC_DlgSeleccionImperios::CUIC_DlgSeleccionImperios(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

bool CUIC_DlgSeleccionImperios::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The highlight and the pressed choice both start on the first option but move apart later.
    // m_pActOpcion is what is being looked at, m_pOpcionPulsada is what 'SIOK' accepts.
    m_pActOpcion = m_pOpcionPulsada = GetControl(FourCC("O2_1"));
    const CSBNode barInfo = params.GetChild("BARINFO");
    for (size_t i = 0; i < kBarBlocks.size(); ++i)
    {
        const CSBNode block = barInfo.GetChild(kBarBlocks[i]);
        // A missing block leaves its bar record as it was. In a block that is there, a missing
        // value counts as 100.
        if (block.IsEmpty())
            continue;
        m_BarInfo[i] = {static_cast<uint32_t>(block.GetChild("C").GetInt(100)),
                        static_cast<uint32_t>(block.GetChild("R").GetInt(100)),
                        static_cast<uint32_t>(block.GetChild("M").GetInt(100)),
                        static_cast<uint32_t>(block.GetChild("S").GetInt(100))};
    }
    if (auto* pPictures = dynamic_cast<CUIC_CargadorBitmaps*>(GetControl(FourCC("SICB"))))
    {
        for (const StrHandle& hPicture :
             {ID_HUN_BITMAP, ID_PRU_BITMAP, ID_FRA_BITMAP, ID_ING_BITMAP, ID_RUS_BITMAP})
        {
            // The pictures are loaded once and hidden, so that Highlight merely has to show one by
            // its name.
            pPictures->LoadBitmap(hPicture);
            pPictures->ShowBitmap(hPicture, false);
        }
    }
    const CSBNode keys = params.GetChild("TECLAS");
    // The keys are created in the dialog's present active state. From then on SetActive, Suspend
    // and Resume pass each change on to them.
    m_TeclaSubir = {
        kKeyUp, CreateManagerKey(this, kKeyUp, keys.GetChild("TECLA_SUBIR").GetValueHandle(), m_bIsActive)};
    m_TeclaBajar = {kKeyDown, CreateManagerKey(this, kKeyDown, keys.GetChild("TECLA_BAJAR").GetValueHandle(),
                                               m_bIsActive)};
    m_TeclaClick = {kKeyClick, CreateManagerKey(this, kKeyClick,
                                                keys.GetChild("TECLA_CLICK").GetValueHandle(), m_bIsActive)};
    if (m_TeclaSubir.pTecla == nullptr || m_TeclaBajar.pTecla == nullptr || m_TeclaClick.pTecla == nullptr)
    {
        // One missing key fails the whole start. The keys must be released before Stop, because
        // Stop sets their pointers to null without killing them.
        ReleaseKeys();
        Stop();
        return false;
    }
    // Lets the up and down keys run on from one end of the list to the other; off unless the
    // parameters say so.
    m_bModoCircular = keys.GetChild("GESTION_CIRCULAR").GetBool(false);
    return true;
}

void CUIC_DlgSeleccionImperios::ReleaseKeys()
{
    for (sInfoKey* pKey : {&m_TeclaSubir, &m_TeclaBajar, &m_TeclaClick})
    {
        if (pKey->pTecla != nullptr)
            static_cast<CUIC*>(pKey->pTecla)->Kill();
        // Set to null so that a second call, or a later SetActive, does not touch a key already
        // killed.
        pKey->pTecla = nullptr;
    }
}

void CUIC_DlgSeleccionImperios::Stop()
{
    // The pointers to options and keys are dropped before the base class stops, so nothing here
    // can reach a control through them afterwards.
    m_pActOpcion = m_pOpcionPulsada = m_pBotonStop = nullptr;
    m_TeclaSubir.pTecla = m_TeclaBajar.pTecla = m_TeclaClick.pTecla = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgSeleccionImperios::Resume()
{
    CUIC_Dialogo::Resume();
    for (const sInfoKey* pKey : {&m_TeclaSubir, &m_TeclaBajar, &m_TeclaClick})
        if (pKey->pTecla != nullptr)
            static_cast<CUIC*>(pKey->pTecla)->Resume();
}

void CUIC_DlgSeleccionImperios::Suspend()
{
    CUIC_Dialogo::Suspend();
    for (const sInfoKey* pKey : {&m_TeclaSubir, &m_TeclaBajar, &m_TeclaClick})
        if (pKey->pTecla != nullptr)
            static_cast<CUIC*>(pKey->pTecla)->Suspend();
}

// Searches by control id. Null and controls that are not one of the five options give -1, and
// Highlight, Unhighlight, Step and SendAccept rely on that to ignore them.
int32_t CUIC_DlgSeleccionImperios::RowOf(const CUIC* pOption)
{
    if (pOption == nullptr)
        return -1;
    for (size_t i = 0; i < kPowers.size(); ++i)
        if (kPowers[i].uOption == pOption->m_uFliID)
            return static_cast<int32_t>(i);
    return -1;
}

// Shows what belongs to one power: its name, the four bars, its picture and the selected look of
// its button. m_pActOpcion is not changed here, so the caller has to set it, and has to take the
// old highlight off or two names stay visible.
void CUIC_DlgSeleccionImperios::Highlight(CUIC* pOption, bool bSound)
{
    const int32_t iRow = RowOf(pOption);
    if (iRow < 0)
        return;
    const SPower& power = kPowers[static_cast<size_t>(iRow)];
    if (CUIC* pName = GetControl(power.uName))
        pName->SetActive(true);
    const sInfoBar& bars = m_BarInfo[power.uBar];
    const std::array<std::pair<uint32_t, uint32_t>, 4> values = {{{FourCC("SIBC"), bars.uComercio},
                                                                  {FourCC("SIBR"), bars.uRecursos},
                                                                  {FourCC("SIBM"), bars.uMilitar},
                                                                  {FourCC("SIBS"), bars.uCiencia}}};
    // The five powers share these bars, so they are overwritten each time. Unhighlight does not
    // reset them, and they keep the last values until the next highlight.
    for (const auto& [uId, uValue] : values)
        if (auto* pBar = dynamic_cast<CUIC_BarraPorcentaje*>(GetControl(uId)))
            pBar->SetValue(uValue);
    if (auto* pPictures = dynamic_cast<CUIC_CargadorBitmaps*>(GetControl(FourCC("SICB"))))
        pPictures->ShowBitmap(StrHandle(power.pszPicture), true);
    if (CUIC_Boton* pButton = AsButton(pOption))
        pButton->Select(bSound);
}

void CUIC_DlgSeleccionImperios::Unhighlight(CUIC* pOption)
{
    const int32_t iRow = RowOf(pOption);
    if (iRow < 0)
        return;
    const SPower& power = kPowers[static_cast<size_t>(iRow)];
    if (CUIC* pName = GetControl(power.uName))
        pName->SetActive(false);
    if (auto* pPictures = dynamic_cast<CUIC_CargadorBitmaps*>(GetControl(FourCC("SICB"))))
        pPictures->ShowBitmap(StrHandle(power.pszPicture), false);
    if (CUIC_Boton* pButton = AsButton(pOption))
        pButton->Unselect();
}

// Changes the button alone; the callers keep m_pOpcionPulsada in step with it. A null option is
// ignored.
void CUIC_DlgSeleccionImperios::SelectOption(CUIC* pOption, bool bSound)
{
    if (CUIC_Boton* pButton = AsButton(pOption))
        pButton->Press(bSound);
}

void CUIC_DlgSeleccionImperios::UnselectOption(CUIC* pOption)
{
    if (CUIC_Boton* pButton = AsButton(pOption))
        pButton->Release();
}

CUIC* CUIC_DlgSeleccionImperios::Step(CUIC* pFrom, bool bDown, bool bWrap) const
{
    const int32_t iRow = RowOf(pFrom);
    // The step is made in the key order and not in the rows: France is row 0 at place 2, so one
    // step down leads to place 3, which is row 2, Russia.
    const auto it = std::find(kKeyOrder.begin(), kKeyOrder.end(), iRow);
    if (it == kKeyOrder.end())
        return nullptr;
    int32_t iPos = static_cast<int32_t>(it - kKeyOrder.begin()) + (bDown ? 1 : -1);
    const int32_t iCount = static_cast<int32_t>(kKeyOrder.size());
    if (iPos < 0 || iPos >= iCount)
    {
        if (!bWrap)
            return nullptr;
        // Adding the count first keeps the remainder from being negative: up from place 0 gives
        // (-1 + 5) % 5 = 4, and down from place 4 gives (5 + 5) % 5 = 0.
        iPos = (iPos + iCount) % iCount;
    }
    return GetControl(kPowers[static_cast<size_t>(kKeyOrder[static_cast<size_t>(iPos)])].uOption);
}

void CUIC_DlgSeleccionImperios::MoveHighlight(bool bDown)
{
    CUIC* pNext = Step(m_pActOpcion, bDown, m_bModoCircular);
    // At the end of a list that does not wrap, nothing changes. The old highlight is taken off
    // only once there is a new option to show, and the pressed choice is not touched by the move.
    if (pNext == nullptr)
        return;
    Unhighlight(m_pActOpcion);
    Highlight(pNext, true);
    m_pActOpcion = pNext;
}

void CUIC_DlgSeleccionImperios::SendAccept(CUIC* pOption)
{
    const int32_t iRow = RowOf(pOption);
    if (iRow < 0)
        return;
    sUIMsg accept;
    accept.uMsg = MSG_GAME_BUTTON_RELEASE;
    // The campaign and the quick battle go on under different ids: France sends 'O2_1' when
    // m_TipoMenu is 0 and 'O21T' otherwise.
    accept.uSender = m_TipoMenu == 0 ? kPowers[static_cast<size_t>(iRow)].uOption
                                     : kPowers[static_cast<size_t>(iRow)].uAcceptQuick;
    SendMessage(accept);
}

CUIC* CUIC_DlgSeleccionImperios::OptionOfPlayer(uint32_t uIdxJugador) const
{
    // Goes from the player's index to its definition, from there to the governed country's text id
    // and then to the row with that key. The result is null when a service, the definition or a
    // matching row is missing, so callers must expect it.
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(uIdxJugador) : nullptr;
    if (pJugador == nullptr || m_pConverter == nullptr)
        return nullptr;
    const std::string_view pais =
        m_pConverter->GetIDFromIdx(pJugador->uIdxIDPaisGobernado, DEFCTX_PAISES).Text();
    for (const SPower& power : kPowers)
        if (pais == power.pszPais)
            return GetControl(power.uOption);
    return nullptr;
}

// Runs on each new-menu message and settles the context first: a network session goes before the
// opponent's pass, which is marked by bSeleccionLocal, and what remains is the choice of the
// player's own power. The option to show, the pressed button and the titles follow from that.
void CUIC_DlgSeleccionImperios::SetUpView()
{
    Unhighlight(m_pActOpcion);
    const CNetPeer* pPeer = GetNetPeer();
    CUIC* pShow = nullptr;
    if (pPeer != nullptr && pPeer->IsInSession())
        m_eContext = CONTEXT_NETWORK;
    else if (m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal)
    {
        const svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
        m_pBotonStop = OptionOfPlayer(pr.localArmy.uIdxJugador);
        if (m_pBotonStop != nullptr)
        {
            // Stays disabled until the exit-menu message enables it again.
            m_pBotonStop->Enable(false);
            // The pressed choice must not stay on the disabled button. This step wraps whatever
            // m_bModoCircular says, so Great Britain, the last in the key order, still has a
            // successor in Austria.
            if (m_pBotonStop == m_pOpcionPulsada)
            {
                // The own empire cannot be the opponent: the choice moves one step down the list.
                CUIC* pNext = Step(m_pOpcionPulsada, true, true);
                UnselectOption(m_pOpcionPulsada);
                SelectOption(pNext, false);
                m_pOpcionPulsada = pNext;
            }
        }
        pShow = OptionOfPlayer(pr.CPUArmy.uIdxJugador);
        m_eContext = CONTEXT_OPPONENT;
    }
    else
    {
        pShow = m_pDatosArranque != nullptr
                    ? OptionOfPlayer(m_pDatosArranque->m_SPartidaRapida.localArmy.uIdxJugador)
                    : nullptr;
        // When no stored player leads to an option, the one pressed last is shown again.
        if (pShow == nullptr)
            pShow = m_pOpcionPulsada;
        m_eContext = CONTEXT_OWN;
    }
    Highlight(pShow, false);
    if (pShow != nullptr)
    {
        m_pActOpcion = pShow;
        sUIMsg down;
        // Runs through the same case as a real press, so m_pOpcionPulsada and the buttons follow
        // the option shown. The marker keeps it silent.
        down.uMsg = MSG_GAME_BUTTON_DOWN;
        down.uSender = pShow->m_uFliID;
        down.Param(3) = kNoSound;
        OnChildMessage(down);
    }
    // The control may hold plain or wrapped text, so both types are tried; a missing control is
    // skipped.
    const auto setText = [this](uint32_t uId, const char* pszText)
    {
        if (auto* pText = dynamic_cast<CUIC_Text*>(GetControl(uId)))
            pText->SetText(StrHandle(pszText));
        else if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(GetControl(uId)))
            pWrap->SetText(StrHandle(pszText));
    };
    // A quick battle has a blank first title and a second one that depends on the context. The
    // campaign uses the same two titles in all contexts.
    if (m_TipoMenu != 0)
    {
        setText(FourCC("SITC"), " ");
        setText(FourCC("SITS"), m_eContext == CONTEXT_OWN ? "LTEXT_UI_MAINMENU_SI_TITULO_SELECCION_PROPIO"
                                : m_eContext == CONTEXT_OPPONENT
                                    ? "LTEXT_UI_MAINMENU_SI_TITULO_SELECCION_OPONENTE"
                                    : "LTEXT_UI_MAINMENU_SI_TITULO_SELECCION");
    }
    else
    {
        setText(FourCC("SITC"), "LTEXT_UI_MAINMENU_SI_TITULO_CAMPANYA");
        setText(FourCC("SITS"), "LTEXT_UI_MAINMENU_SI_TITULO_SELECCION");
    }
}

void CUIC_DlgSeleccionImperios::OnChildMessage(sUIMsg& msg)
{
    const bool bOption = RowOf(GetControl(msg.uSender)) >= 0;
    // Set for the five options alone, so the cases below use it both as the test for an option and
    // as the option itself.
    CUIC* pSender = bOption ? GetControl(msg.uSender) : nullptr;
    switch (msg.uMsg)
    {
    case MSG_KEY_DOWN:
        if (msg.uSender == kKeyDown || msg.uSender == kKeyUp)
        {
            MoveHighlight(msg.uSender == kKeyDown);
            return;
        }
        if (msg.uSender == kKeyClick)
        {
            // The key works in two steps: on an option that is only highlighted it makes the
            // choice, and pressed again on the same option it accepts it.
            if (m_pActOpcion == m_pOpcionPulsada)
                SendAccept(m_pActOpcion);
            else
            {
                UnselectOption(m_pOpcionPulsada);
                m_pOpcionPulsada = m_pActOpcion;
                SelectOption(m_pOpcionPulsada, true);
            }
            return;
        }
        break;
    case MSG_KEY_UP:
        // The press has already done the work, so the key's release ends here and does not reach
        // the base class.
        if (msg.uSender == kKeyClick)
            return;
        break;
    case MSG_GAME_BUTTON_SELECT:
        // An option that is already highlighted is left alone, so it does not ask for its sound a
        // second time.
        if (pSender != nullptr && pSender != m_pActOpcion)
        {
            Unhighlight(m_pActOpcion);
            Highlight(pSender, true);
            m_pActOpcion = pSender;
        }
        break;
    case MSG_GAME_BUTTON_NO_SELECT:
        if (pSender != nullptr && pSender == m_pActOpcion)
        {
            Unhighlight(m_pActOpcion);
            // When the highlighted option is left, the highlight falls back to the pressed one, so
            // name, bars and picture match the choice that stands.
            Highlight(m_pOpcionPulsada, false);
            m_pActOpcion = m_pOpcionPulsada;
        }
        break;
    case MSG_GAME_BUTTON_DBCLICK:
        if (pSender != nullptr)
        {
            // Accepts the option that was double-clicked, whatever m_pOpcionPulsada holds.
            SendAccept(pSender);
            return;
        }
        break;
    case MSG_GAME_BUTTON_DOWN:
        if (pSender != nullptr)
        {
            // The old button is released before the new one is pressed. In this order a second
            // press of the same option still leaves it pressed.
            UnselectOption(m_pOpcionPulsada);
            m_pOpcionPulsada = pSender;
            SelectOption(pSender, msg.Param(3) != kNoSound);
        }
        break;
    case MSG_GAME_BUTTON_RELEASE:
        // The release of 'O2_X' alone goes on to the base class. 'SIOK' becomes the accept id of
        // the pressed option, and the options' own releases end here, because a single click
        // chooses and does not accept.
        if (msg.uSender == FourCC("O2_X"))
            break;
        if (msg.uSender == FourCC("SIOK"))
            SendAccept(m_pOpcionPulsada);
        return;
    case MSG_GESTOR_MENUS_NEW_MENU:
        // The battle type must be taken over before SetUpView, which picks the titles by it.
        if (msg.Param(3) == FourCC("M_PR") && m_pDatosArranque != nullptr)
            m_TipoMenu = m_pDatosArranque->m_SPartidaRapida.TipoBatalla;
        SetUpView();
        return;
    case MSG_GESTOR_MENUS_EXIT_MENU:
        // Back to the campaign's ids and titles, unless a later new-menu message with 'M_PR' sets
        // a battle type again.
        if (msg.Param(1) == FourCC("M_PR"))
            m_TipoMenu = 0;
        if (m_pBotonStop != nullptr)
            m_pBotonStop->Enable(true);
        return;
    default:
        break;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

void CUIC_DlgSeleccionImperios::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    for (const sInfoKey* pKey : {&m_TeclaSubir, &m_TeclaBajar, &m_TeclaClick})
        if (pKey->pTecla != nullptr)
            static_cast<CUIC*>(pKey->pTecla)->SetActive(bActive);
    if (!bActive)
    {
        // m_pActOpcion keeps its value, so the next activation highlights the same option again.
        Unhighlight(m_pActOpcion);
        return;
    }
    auto* pPictures = dynamic_cast<CUIC_CargadorBitmaps*>(GetControl(FourCC("SICB")));
    // All names and pictures are hidden first, whatever the base class has just activated, so that
    // only those of m_pActOpcion are visible after Highlight.
    for (const SPower& power : kPowers)
    {
        if (pPictures != nullptr)
            pPictures->ShowBitmap(StrHandle(power.pszPicture), false);
        if (CUIC* pName = GetControl(power.uName))
            pName->SetActive(false);
    }
    Highlight(m_pActOpcion, false);
    // The button is pressed again without a sound, since the player has not chosen anything new.
    SelectOption(m_pOpcionPulsada, false);
}

#include "platform/Safeguards.h"
