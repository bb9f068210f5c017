// The quest window: its grids built once from the campaign's quests, filled per player, the shown quest's
// requirements tested with the units chosen for it, and the claim asked and confirmed.
#include "campaign_screens/quests/UIC_VentanaQuest.h"

#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Identifiers given to the child controls when they are created; OnChildMessage compares a
// message's sender with them to tell the quest grid, the two buttons and the two boxes apart. The
// requirement grids share kMTCQ, whose messages go on to the base dialog.
const uint32_t kBTCB = FourCC("BTCB");
const uint32_t kBTSE = FourCC("BTSE");
const uint32_t kMSNO = FourCC("MSNO");
const uint32_t kMSNG = FourCC("MSNG");
const uint32_t kMTQS = FourCC("MTQS");
const uint32_t kMTCQ = FourCC("MTCQ");
constexpr uint32_t kSiNo = CUIC_MessageBox::MB_YESNO | CUIC_MessageBox::MB_CENTRE | CUIC_MessageBox::MB_MODAL;
constexpr uint32_t kOK = CUIC_MessageBox::MB_OK | CUIC_MessageBox::MB_CENTRE | CUIC_MessageBox::MB_MODAL;

// Builds the style name from the quest's key and a state: key "A" with "NORMAL" looks for
// "BTN_A_NORMAL" and, if no such bitmap style exists, gives "BTN_DEFAULT_NORMAL". The fallback is
// chosen per state, so a quest may mix its own bitmaps with default ones.
StrHandle EstiloQuest(const StrHandle& hClave, const char* pszEstado)
{
    const StrHandle hEstilo(std::string_view("BTN_" + std::string(hClave.Text()) + "_" + pszEstado));
    return UIStyleExists(UI_STYLE_BITMAP, hEstilo) ? hEstilo
                                                   : StrHandle(std::string_view(std::string("BTN_DEFAULT_") + pszEstado));
}

// The button's caption lives in a text style named after the quest. The cast gives null both when
// the style is absent and when it holds another kind of parameters, and the blank text is used in
// either case.
StrHandle TextoBoton(const StrHandle& hClave)
{
    const StrHandle hEstilo(std::string_view("TEXT_BTN_" + std::string(hClave.Text()) + "_NORMAL"));
    const auto* pTexto = dynamic_cast<const CUIC_Text::sUICTextInitParams*>(GetUIStyle(UI_STYLE_TEXT, hEstilo));
    return pTexto != nullptr ? pTexto->hText : StrHandle("LTEXT_BLANK");
}

// Suspending is how this window disables a button. For the claim button it is also a condition
// read later: OnChildMessage sends no claim while that button is suspended.
void EnMarcha(CUIC* pControl, bool bEnMarcha)
{
    if (pControl == nullptr)
        return;
    if (bEnMarcha)
        pControl->Resume();
    else
        pControl->Suspend();
}

void SetTexto(CUIC_WrapText* pTexto, const StrHandle& hTexto)
{
    if (pTexto != nullptr)
        pTexto->SetText(hTexto);
}

// The argument is itself a text key, such as a quest's name, and is localised before it goes into
// the template.
StrHandle Formatear(const char* pszClave, const StrHandle& hArg)
{
    const std::u16string texto = FormatText(GetLocalizedText(StrHandle(pszClave)), GetLocalizedText(hArg));
    return StrHandle(std::u16string_view(texto));
}
} // namespace

CUIC_VentanaQuest::CUIC_VentanaQuest(CProc* pParent) : CUIC_Dialogo(pParent) {}

// After a normal Stop the list of quests is already empty and this does nothing. It frees the
// cells when the window is destroyed without having been stopped.
CUIC_VentanaQuest::~CUIC_VentanaQuest()
{
    Destruir(false);
}

// Creates a child by its type name and returns it only if it really is a T. A child of another
// type is killed at once, so a caller that gets null has nothing left to clean up.
template <class T> T* CUIC_VentanaQuest::CrearHijo(const char* pszTipo, const CSBNode& nodo, uint32_t uId, int32_t iCapa)
{
    CUIC* pHijo = CreateChildControl(pszTipo, this, nodo, uId);
    auto* p = dynamic_cast<T*>(pHijo);
    if (p == nullptr)
    {
        if (pHijo != nullptr)
            pHijo->Kill();
        return nullptr;
    }
    p->SetLayer(iCapa);
    return p;
}

bool CUIC_VentanaQuest::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_bStarted = true;
    // A source set beforehand with SetFuente is kept. One must be in place before the grids are
    // built, because CrearMatrizQuests reads the quest list from it without a null test.
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteQuests(GetTree());
    const int32_t iCapa = GetLayer();
    // The order matters: CrearMatricesCondiciones walks the entries that CrearMatrizQuests has
    // added, and would build nothing if it ran first. A missing key or a failed step stops the
    // chain.
    bool bBien = params.HasKey("QUEST_LIST") && CrearMatrizQuests(params.GetChild("QUEST_LIST")) &&
                 params.HasKey("CONDICIONES_LIST") && CrearMatricesCondiciones(params.GetChild("CONDICIONES_LIST"));
    // The three helpers below share bBien: after the first missing key or failed child they do
    // nothing more, and the remaining pointers stay null for the cleanup to skip.
    const auto Texto = [&](const char* pszClave, CUIC_WrapText*& p)
    {
        if (bBien)
            bBien = params.HasKey(pszClave) &&
                    (p = CrearHijo<CUIC_WrapText>("UIC_WRAPTEXT", params.GetChild(pszClave), 0, iCapa)) != nullptr;
    };
    Texto("DESCRIPCION", m_pDescripcion);
    Texto("RECOMPENSA", m_pRecompensa);
    Texto("NOMBREQUEST", m_pNombreQuest);
    const auto Boton = [&](const char* pszClave, uint32_t uId, CUIC_BotonTexto*& p)
    {
        if (bBien)
            bBien = params.HasKey(pszClave) &&
                    (p = CrearHijo<CUIC_BotonTexto>("UIC_BOTONTEXTO", params.GetChild(pszClave), uId, iCapa)) != nullptr;
    };
    Boton("COBRAR", kBTCB, m_pCobrar);
    Boton("SELECCION_EFECTIVOS", kBTSE, m_pSelecEfectivos);
    // The boxes are created one layer above the window's other children.
    const auto Caja = [&](const char* pszClave, uint32_t uId, CUIC_MessageBox*& p)
    {
        if (bBien)
            bBien = params.HasKey(pszClave) && (p = CrearHijo<CUIC_MessageBox>("UIC_MESSAGEBOX", params.GetChild(pszClave),
                                                                                uId, iCapa + 1)) != nullptr;
    };
    Caja("MENSAJES_QUEST", kMSNO, m_pMensaje);
    Caja("MENSAJES_QUEST_GRANDE", kMSNG, m_pMensajeGrande);
    // A half-built window is taken apart before returning. Destruir empties the quest grid and
    // frees the cells and requirement grids, but does not kill the quest grid itself, so that one
    // goes with the other direct children here. Clearing m_bStarted makes a later Stop return at
    // once.
    if (!bBien)
    {
        Destruir(true);
        for (CUIC* p : std::initializer_list<CUIC*>{m_pMatrizQuest, m_pDescripcion, m_pRecompensa, m_pNombreQuest,
                                                    m_pCobrar, m_pSelecEfectivos, m_pMensaje, m_pMensajeGrande})
            if (p != nullptr)
                p->Kill();
        m_pMatrizQuest = nullptr;
        m_pDescripcion = m_pRecompensa = m_pNombreQuest = nullptr;
        m_pCobrar = m_pSelecEfectivos = nullptr;
        m_pMensaje = m_pMensajeGrande = nullptr;
        KillDialogParts();
        CUIC_Dialogo::Stop();
        m_bStarted = false;
        return false;
    }
    // Leaves the window empty with both buttons suspended; MostrarQuestsJugador fills it.
    Limpiar();
    return true;
}

// Makes one button per quest but does not put it in the grid; MostrarQuestsJugador adds them for
// each player shown. The entries own the buttons, which is why the grid can be cleared and
// refilled with the same objects. m_pQuestSelected points into m_vInfoQuests, so the vector must
// not grow once a quest can be selected.
bool CUIC_VentanaQuest::CrearMatrizQuests(const CSBNode& nodo)
{
    m_pMatrizQuest = CrearHijo<CUIC_VisorMatrizCtrls>("UIC_VISORMATRIZCTRLS", nodo, kMTQS, GetLayer());
    if (m_pMatrizQuest == nullptr)
        return false;
    for (const uint32_t uIdx : m_pFuente->GetIndicesQuests())
    {
        const StrHandle hClave = m_pFuente->GetClave(uIdx);
        const StrHandle aEstilos[4] = {EstiloQuest(hClave, "NORMAL"), EstiloQuest(hClave, "SELECCIONADO"),
                                       EstiloQuest(hClave, "PULSADO"), EstiloQuest(hClave, "VACIO")};
        const StrHandle hTexto = TextoBoton(hClave);
        auto* pBoton = new CIconVisorMatrizObj();
        // One failed button fails the whole window. It is not in the list yet, so Destruir would
        // not find it and it has to be released and deleted here.
        if (!pBoton->InitWithState(this, &aEstilos[0], &aEstilos[1], &aEstilos[2], &aEstilos[3], &hTexto,
                                   CIconVisorMatrizObj::STATE_NORMAL))
        {
            pBoton->Release(true);
            delete pBoton;
            return false;
        }
        pBoton->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        pBoton->SetVisible(false);
        sInfoQuest entrada;
        entrada.uIDQuest = uIdx;
        entrada.pCtrl = pBoton;
        m_vInfoQuests.push_back(std::move(entrada));
    }
    return true;
}

bool CUIC_VentanaQuest::CrearMatricesCondiciones(const CSBNode& nodo)
{
    const CSBNode bitmaps = nodo.GetChild("BITMAP_CONDICION");
    CUIC_Bitmap::sUICBitmapInitParams cumplida;
    CUIC_Bitmap::sUICBitmapInitParams noCumplida;
    CWrapTextIconVisorMatrizObj::sTextParams texto;
    if (!nodo.HasKey("BITMAP_CONDICION") || !bitmaps.HasKey("CUMPLIDA") || !bitmaps.HasKey("NO_CUMPLIDA") ||
        !nodo.HasKey("TEXTO_CONDICION") || !nodo.HasKey("VISOR_OBJETIVOS") ||
        !ReadBitmapParams(bitmaps.GetChild("CUMPLIDA"), cumplida) ||
        !ReadBitmapParams(bitmaps.GetChild("NO_CUMPLIDA"), noCumplida) ||
        !ReadWrapTextParams(nodo.GetChild("TEXTO_CONDICION"), texto))
        return false;
    for (sInfoQuest& entrada : m_vInfoQuests)
    {
        sInfoCondiciones& obj = entrada.objetivos;
        const uint32_t uIDQuest = IDQuest(entrada);
        // Text and requirement are stored at the same index, and vCtrls follows it below.
        // MostrarQuest relies on this to find the cell of a requirement.
        for (IFuenteQuests::SRequisito& r : m_pFuente->GetRequisitos(uIDQuest))
        {
            obj.vText.push_back(r.hTexto);
            obj.vReq.push_back(std::move(r.req));
        }
        obj.pMatriz =
            CrearHijo<CUIC_VisorMatrizCtrls>("UIC_VISORMATRIZCTRLS", nodo.GetChild("VISOR_OBJETIVOS"), kMTCQ, GetLayer());
        if (obj.pMatriz == nullptr)
            return false;
        // Requirement grids start hidden; MostrarQuest activates that of the quest it shows.
        obj.pMatriz->SetActive(false);
        for (size_t i = 0; i < obj.vText.size(); ++i)
        {
            // A line that cannot be made is left out of the grid; its requirement still counts for the claim.
            auto* pCelda = new CWrapTextIconVisorMatrizObj();
            CWrapTextIconVisorMatrizObj::sTextParams linea = texto;
            linea.hText = obj.vText[i];
            // The unmet bitmap goes in the normal slot and the met one in the pressed slot, so
            // MostrarQuest shows a requirement as met simply by setting STATE_PULSADA. The text is
            // the same in both.
            if (!pCelda->Init(this, &noCumplida, nullptr, &cumplida, nullptr, nullptr) ||
                !pCelda->InitTextos(this, &linea, nullptr, &linea, nullptr))
            {
                // The null entry keeps the indexes aligned: if the second of three cells fails,
                // vCtrls holds cell, null, cell, and the third requirement still updates the third
                // cell.
                pCelda->Release(true);
                delete pCelda;
                obj.vCtrls.push_back(nullptr);
                continue;
            }
            pCelda->SetState(CIconVisorMatrizObj::STATE_NORMAL);
            pCelda->SetVisible(false);
            obj.pMatriz->AddObj(pCelda);
            obj.vCtrls.push_back(pCelda);
        }
    }
    return true;
}

// The entry's uIDQuest is a definition index, not the identifier the source's other queries take,
// so calls about a quest go through this conversion. Without a source the result is 0.
uint32_t CUIC_VentanaQuest::IDQuest(const sInfoQuest& entrada) const
{
    return m_pFuente != nullptr ? m_pFuente->GetIDQuestPorIndice(entrada.uIDQuest) : 0;
}

void CUIC_VentanaQuest::SetMatrizActiva(sInfoQuest* pEntrada, bool bActiva)
{
    if (pEntrada != nullptr && pEntrada->objetivos.pMatriz != nullptr)
        pEntrada->objetivos.pMatriz->SetActive(bActiva);
}

void CUIC_VentanaQuest::LimpiarTextos()
{
    SetTexto(m_pNombreQuest, StrHandle(""));
    SetTexto(m_pDescripcion, StrHandle(""));
    SetTexto(m_pRecompensa, StrHandle(""));
}

// Returns the window to showing no player. The selected quest's grid has to be hidden before
// m_pQuestSelected is dropped, since that pointer is how it is found. Control identifiers go back
// to 0, which BuscarCtrl treats as no control. The chosen units are left alone here.
void CUIC_VentanaQuest::Limpiar()
{
    EnMarcha(m_pCobrar, false);
    EnMarcha(m_pSelecEfectivos, false);
    if (m_pMatrizQuest != nullptr)
        m_pMatrizQuest->Clear();
    for (sInfoQuest& entrada : m_vInfoQuests)
        entrada.uIDCtrlQuest = 0;
    SetMatrizActiva(m_pQuestSelected, false);
    LimpiarTextos();
    m_uIDJugador = 0;
    m_pQuestSelected = nullptr;
}

void CUIC_VentanaQuest::MostrarQuestsJugador(uint32_t uIDJugador)
{
    Limpiar();
    m_uIDJugador = uIDJugador;
    // Every quest gets a place in the grid, but one that is not the player's is put in
    // STATE_VACIO, which ClickQuest and the hover handling ignore. AddObj gives the identifier by
    // which later grid messages name the button.
    for (sInfoQuest& entrada : m_vInfoQuests)
    {
        const bool bSuya = m_pFuente->IsDelJugador(uIDJugador, IDQuest(entrada));
        entrada.pCtrl->SetState(bSuya ? CIconVisorMatrizObj::STATE_NORMAL : CIconVisorMatrizObj::STATE_VACIO);
        entrada.pCtrl->SetVisible(true);
        if (m_pMatrizQuest != nullptr)
            entrada.uIDCtrlQuest = m_pMatrizQuest->AddObj(entrada.pCtrl);
        SetMatrizActiva(&entrada, false);
    }
    // Units chosen for the player shown before must not count towards this player's requirements.
    m_EfecSeleccionados.setBatallones.clear();
    m_EfecSeleccionados.setBarcos.clear();
}

CUIC_VentanaQuest::sInfoQuest* CUIC_VentanaQuest::BuscarCtrl(uint32_t uIDCtrl)
{
    if (uIDCtrl == 0)
        return nullptr;
    for (sInfoQuest& entrada : m_vInfoQuests)
        if (entrada.uIDCtrlQuest == uIDCtrl)
            return &entrada;
    return nullptr;
}

// Shows a quest and works out afresh which of its requirements are met, so it is also the way to
// refresh after the chosen units or the winner change. It moves the selection and the visible
// requirement grid, but not the button's state, which ClickQuest sets.
void CUIC_VentanaQuest::MostrarQuest(sInfoQuest& entrada)
{
    const uint32_t uIDQuest = IDQuest(entrada);
    const IFuenteQuests::STextos textos = m_pFuente->GetTextos(uIDQuest);
    SetTexto(m_pNombreQuest, textos.hNombre);
    SetTexto(m_pDescripcion, textos.hDescripcion);
    SetTexto(m_pRecompensa, textos.hRecompensa);
    // A quest that has a winner shows its texts alone: both buttons are suspended and its
    // requirements stay hidden.
    const bool bGanada = m_pFuente->GetGanador(uIDQuest) != 0;
    if (bGanada)
    {
        EnMarcha(m_pCobrar, false);
        EnMarcha(m_pSelecEfectivos, false);
    }
    else
    {
        sInfoCondiciones& obj = entrada.objetivos;
        bool bTodas = true;
        bool bUnidades = false;
        for (size_t i = 0; i < obj.vReq.size(); ++i)
        {
            // Works on a copy because the number of chosen units is appended to params below; on
            // the stored requirement those numbers would pile up with each refresh.
            CQuest::TInfoRequerimiento req = obj.vReq[i];
            if (req.tipo == CQuest::TR_EFECTIVO_TERRESTRE || req.tipo == CQuest::TR_EFECTIVO_MARITIMO)
            {
                bUnidades = true;
                const uint32_t uTipo = req.tipo == CQuest::TR_EFECTIVO_TERRESTRE ? 0 : 1;
                const std::vector<uint32_t>& elegidos =
                    uTipo == 0 ? m_EfecSeleccionados.setBatallones : m_EfecSeleccionados.setBarcos;
                // Counts the chosen units whose type key matches the one required. With units 5, 8
                // and 9 chosen and only 5 and 9 of that type, the source receives 2 and decides
                // whether it is enough.
                const auto n = std::count_if(elegidos.begin(), elegidos.end(), [&](uint32_t uID)
                                             { return m_pFuente->GetClaveTipoEfectivo(uID, uTipo) == req.hIdxObj; });
                req.params.push_back(static_cast<uint32_t>(n));
            }
            // The test runs before it is combined with bTodas, so a failed requirement does not
            // keep the later lines from getting their own state. With no requirements at all
            // bTodas stays true.
            const bool bCumple = m_pFuente->CumpleRequerimiento(m_uIDJugador, uIDQuest, req);
            bTodas = bTodas && bCumple;
            if (i < obj.vCtrls.size() && obj.vCtrls[i] != nullptr)
                obj.vCtrls[i]->SetState(bCumple ? CIconVisorMatrizObj::STATE_PULSADA : CIconVisorMatrizObj::STATE_NORMAL);
        }
        // TrucoQuests enables the claim whatever the requirements say. Choosing units is offered
        // when the quest asks for some, met or not.
        EnMarcha(m_pCobrar, bTodas || m_pFuente->TrucoQuests());
        EnMarcha(m_pSelecEfectivos, bUnidades);
    }
    if (m_pQuestSelected != &entrada)
        SetMatrizActiva(m_pQuestSelected, false);
    m_pQuestSelected = &entrada;
    SetMatrizActiva(&entrada, !bGanada);
}

void CUIC_VentanaQuest::ClickQuest(uint32_t uIDCtrl)
{
    sInfoQuest* pEntrada = BuscarCtrl(uIDCtrl);
    if (pEntrada == nullptr)
        return;
    const uint32_t uEstado = pEntrada->pCtrl->GetState();
    // Clicking the selected quest toggles it. The first click empties the texts and suspends the
    // buttons but leaves m_pQuestSelected in place; the button is then no longer pressed, so the
    // next click comes back here and shows the quest again.
    if (pEntrada == m_pQuestSelected)
    {
        if (uEstado == CIconVisorMatrizObj::STATE_PULSADA)
        {
            pEntrada->pCtrl->SetState(CIconVisorMatrizObj::STATE_SELECT);
            LimpiarTextos();
            SetMatrizActiva(pEntrada, false);
            EnMarcha(m_pCobrar, false);
            EnMarcha(m_pSelecEfectivos, false);
        }
        else if (uEstado != CIconVisorMatrizObj::STATE_VACIO)
        {
            pEntrada->pCtrl->SetState(CIconVisorMatrizObj::STATE_PULSADA);
            MostrarQuest(*pEntrada);
        }
        return;
    }
    if (uEstado == CIconVisorMatrizObj::STATE_VACIO)
        return;
    // The old button is released before MostrarQuest replaces m_pQuestSelected; afterwards there
    // would be no way to reach it.
    if (m_pQuestSelected != nullptr)
        m_pQuestSelected->pCtrl->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    pEntrada->pCtrl->SetState(CIconVisorMatrizObj::STATE_PULSADA);
    MostrarQuest(*pEntrada);
}

void CUIC_VentanaQuest::Enviar(uint32_t uMsg, uint32_t uIDQuest, uint32_t uParam2)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    msg.Param(1) = uIDQuest;
    msg.Param(2) = uParam2;
    SendMessage(msg);
}

// Opens a box and claims nothing itself. If the source allows the claim the box asks yes or no,
// and OnChildMessage sends the claim on a yes; otherwise it explains the refusal with a single OK.
void CUIC_VentanaQuest::Cobrar()
{
    if (m_pQuestSelected == nullptr || m_pMensaje == nullptr)
        return;
    const uint32_t uIDQuest = IDQuest(*m_pQuestSelected);
    const StrHandle hNombre = m_pFuente->GetTextos(uIDQuest).hNombre;
    if (m_pFuente->PuedeCobrar(m_uIDJugador, uIDQuest))
        m_pMensaje->Show(GetLocalizedText(StrHandle("LTEXT_TITLE_MENSAJE_COBRAR_QUEST")),
                         Formatear("LTEXT_MENSAJE_COBRAR_QUEST", hNombre), kSiNo, {},
                         CUIC_Bitmap::sUICBitmapInitParams());
    else
        m_pMensaje->Show(GetLocalizedText(StrHandle("LTEXT_TITLE_MENSAJE_NO_POSIBLE_COBRAR_QUEST")),
                         Formatear("LTEXT_MENSAJE_NO_POSIBLE_COBRAR_QUEST", hNombre), kOK, {},
                         CUIC_Bitmap::sUICBitmapInitParams());
    m_pMensaje->SetLayer(GetLayer());
}

void CUIC_VentanaQuest::OnChildMessage(sUIMsg& msg)
{
    // The window's own close message: its contents are reset before the base dialog handles the
    // closing.
    if (msg.uSender == m_uFliID && msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        Limpiar();
        CUIC_Dialogo::OnChildMessage(msg);
        return;
    }
    if (msg.uSender == kMTQS)
    {
        sInfoQuest* pEntrada = BuscarCtrl(msg.Param(1));
        // An unknown control counts as empty, which makes bFija true and keeps the two hover
        // branches from using a null entry. Hovering therefore changes neither pressed nor empty
        // buttons.
        const uint32_t uEstado = pEntrada != nullptr ? pEntrada->pCtrl->GetState() : CIconVisorMatrizObj::STATE_VACIO;
        const bool bFija = uEstado == CIconVisorMatrizObj::STATE_PULSADA || uEstado == CIconVisorMatrizObj::STATE_VACIO;
        if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_SELECT && !bFija)
            pEntrada->pCtrl->SetState(CIconVisorMatrizObj::STATE_SELECT);
        else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_UNSELECT && !bFija)
            pEntrada->pCtrl->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_LCLICK)
            ClickQuest(msg.Param(1));
        return;
    }
    if (msg.uSender == kBTCB || msg.uSender == kBTSE)
    {
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && m_pQuestSelected != nullptr)
        {
            if (msg.uSender == kBTCB)
                Cobrar();
            else
                Enviar(MSG_OPEN_SELECCION_EFECTIVOS_EN_QUEST, IDQuest(*m_pQuestSelected), 0);
        }
        return;
    }
    if (msg.uSender == kMSNO || msg.uSender == kMSNG)
    {
        // The answer is checked against the present state, not the one when the box opened: a
        // quest must still be selected and the claim button still running. The message carries the
        // quest first and the player second.
        if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.Param(1) == BUTTON_YES && m_pQuestSelected != nullptr &&
            m_pCobrar != nullptr && !m_pCobrar->IsSuspended())
            Enviar(MSG_GANAR_QUEST, IDQuest(*m_pQuestSelected), m_uIDJugador);
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

// Replaces both lists and tests the shown quest again with them. Repeated identifiers are dropped,
// so 4, 7, 4 becomes 4, 7 and a unit cannot count twice. The arguments must not be the window's
// own lists, as each is cleared before its source is read.
void CUIC_VentanaQuest::SetEfectivosSeleccionados(const std::vector<uint32_t>& batallones,
                                                  const std::vector<uint32_t>& barcos)
{
    const auto Llenar = [](std::vector<uint32_t>& destino, const std::vector<uint32_t>& origen)
    {
        destino.clear();
        for (const uint32_t uID : origen)
            if (std::find(destino.begin(), destino.end(), uID) == destino.end())
                destino.push_back(uID);
    };
    Llenar(m_EfecSeleccionados.setBatallones, batallones);
    Llenar(m_EfecSeleccionados.setBarcos, barcos);
    if (m_pQuestSelected != nullptr)
        MostrarQuest(*m_pQuestSelected);
}

// Adds battalions and ships to the caller's set together, without emptying it first.
void CUIC_VentanaQuest::GetEfectivosSeleccionados(CKeyedPoolList& set) const
{
    for (const uint32_t uID : m_EfecSeleccionados.setBatallones)
        set.Insert(uID);
    for (const uint32_t uID : m_EfecSeleccionados.setBarcos)
        set.Insert(uID);
}

// Appends the type keys the selected quest asks for, land units before ships whatever their order
// in the quest. The caller's vector is not cleared, and nothing is added when no quest is
// selected.
void CUIC_VentanaQuest::GetTiposEfectivosRequeridos(std::vector<StrHandle>& tipos) const
{
    if (m_pQuestSelected == nullptr)
        return;
    for (const uint32_t uTipo : {CQuest::TR_EFECTIVO_TERRESTRE, CQuest::TR_EFECTIVO_MARITIMO})
        for (const CQuest::TInfoRequerimiento& req : m_pQuestSelected->objetivos.vReq)
            if (req.tipo == uTipo)
                tipos.push_back(req.hIdxObj);
}

// Announces the reward, if it has a text, and then shows the selected quest again. The chosen
// units are cleared before that, so a quest still open is tested with none; one that now has a
// winner loses its buttons and requirement lines.
void CUIC_VentanaQuest::QuestCobrada(uint32_t uIDQuest)
{
    const StrHandle hRecompensas = m_pFuente != nullptr ? m_pFuente->GetTextoRecompensas(uIDQuest) : StrHandle();
    if (hRecompensas && hRecompensas.Text()[0] != '\0' && m_pMensajeGrande != nullptr)
    {
        m_pMensajeGrande->Show(GetLocalizedText(StrHandle("LTEXT_TITLE_MENSAJE_COBRAR_QUEST")),
                               GetLocalizedText(hRecompensas), kOK, {}, CUIC_Bitmap::sUICBitmapInitParams());
        m_pMensajeGrande->SetLayer(GetLayer());
    }
    sInfoQuest* pAnterior = std::exchange(m_pQuestSelected, nullptr);
    m_EfecSeleccionados.setBatallones.clear();
    m_EfecSeleccionados.setBarcos.clear();
    if (pAnterior != nullptr)
        MostrarQuest(*pAnterior);
}

std::vector<CUIC*> CUIC_VentanaQuest::Hijos() const
{
    std::vector<CUIC*> hijos;
    for (CUIC* p : std::initializer_list<CUIC*>{m_pMatrizQuest, m_pNombreQuest, m_pDescripcion, m_pRecompensa,
                                                m_pCobrar, m_pSelecEfectivos})
        if (p != nullptr)
            hijos.push_back(p);
    // Only the selected quest's requirement grid follows the window; the others are hidden and
    // must stay so when the window is activated.
    if (m_pQuestSelected != nullptr && m_pQuestSelected->objetivos.pMatriz != nullptr)
        hijos.push_back(m_pQuestSelected->objetivos.pMatriz);
    return hijos;
}

void CUIC_VentanaQuest::Resume()
{
    for (CUIC* p : Hijos())
        p->Resume();
    CUIC_Dialogo::Resume();
}

void CUIC_VentanaQuest::Suspend()
{
    for (CUIC* p : Hijos())
        p->Suspend();
    CUIC_Dialogo::Suspend();
}

void CUIC_VentanaQuest::SetActive(bool bActive)
{
    for (CUIC* p : Hijos())
        p->SetActive(bActive);
    CUIC_Dialogo::SetActive(bActive);
}

void CUIC_VentanaQuest::Destruir(bool bMatar)
{
    // Without bMatar the tree has already freed the child controls (children stop before their parent):
    // only the cells' own objects go.
    if (bMatar && m_pMatrizQuest != nullptr)
        m_pMatrizQuest->Clear();
    for (sInfoQuest& entrada : m_vInfoQuests)
    {
        // A grid is emptied before its cells are deleted so that it holds no pointers to freed
        // objects, and is killed last.
        if (bMatar && entrada.objetivos.pMatriz != nullptr)
            entrada.objetivos.pMatriz->Clear();
        for (CWrapTextIconVisorMatrizObj* pCelda : entrada.objetivos.vCtrls)
            if (pCelda != nullptr)
            {
                pCelda->Release(bMatar);
                delete pCelda;
            }
        if (entrada.pCtrl != nullptr)
        {
            entrada.pCtrl->Release(bMatar);
            delete entrada.pCtrl;
        }
        if (bMatar && entrada.objetivos.pMatriz != nullptr)
            entrada.objetivos.pMatriz->Kill();
    }
    m_vInfoQuests.clear();
    m_pQuestSelected = nullptr;
}

void CUIC_VentanaQuest::Stop()
{
    if (!m_bStarted)
        return;
    // By now the tree has freed the children, so nothing is killed and the pointers are just
    // dropped. The source is kept for a later Start.
    Destruir(false);
    CUIC_Dialogo::Stop();
    m_bStarted = false;
    m_pCobrar = m_pSelecEfectivos = nullptr;
    m_pNombreQuest = m_pDescripcion = m_pRecompensa = nullptr;
    m_pMensaje = m_pMensajeGrande = nullptr;
    m_pMatrizQuest = nullptr;
    m_uIDJugador = 0;
}
