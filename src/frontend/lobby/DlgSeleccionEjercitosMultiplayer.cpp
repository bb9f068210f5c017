// The readiness page of a network game.
#include "frontend/lobby/DlgSeleccionEjercitosMultiplayer.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetLockstep.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"
#include "ui/widgets/panels/TextIconVisorMatrizObj.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Keeps the two sides of a network game the same on every machine. A pressed button becomes a
// request to the host in Request; the host turns it into a relay in OnNetMessages, and Apply
// changes m_Ejercitos and redraws the columns when the relay arrives. Start must have built the
// columns before there is anything to draw in, and EnterPage must have subscribed to channel 1
// before messages arrive. Leaving the menu empties the page and unsubscribes; the exit button also
// closes the session.
constexpr uint32_t kGCBM = FourCC("GCBM");
constexpr uint32_t kMPDE = FourCC("MPDE");
constexpr uint32_t kMPAT = FourCC("MPAT");
constexpr uint32_t kSERD = FourCC("SERD");
constexpr uint32_t kSE_X = FourCC("SE_X");
constexpr uint32_t kMBSE = FourCC("MBSE");

// One row ties together the button that picks an empire, the name of its flag picture under
// BANDERAS_IMPERIOS and the country id WriteLocalPlayer looks up.
struct SImperio
{
    uint32_t uBoton;
    const char* pszBandera;
    const char* pszPais;
};

// The row number is the empire number sent in messages and the index into m_BmapsImperio, so the
// order must be the same on all machines. Pressing 'MPRU', for example, sends 3, which draws the
// RUSIA flag and later selects the country RUSIA.
constexpr std::array<SImperio, CEjercitosRed::kImperios> kImperios = {{
    {FourCC("MPHU"), "HUNGRIA", "AUSTRIA"},
    {FourCC("MPPR"), "PRUSIA", "PRUSIA"},
    {FourCC("MPFR"), "FRANCIA", "FRANCIA"},
    {FourCC("MPRU"), "RUSIA", "RUSIA"},
    {FourCC("MPIN"), "INGLATERRA", "GRAN_BRETANYA"},
}};

/// A button outside the table plays France.
uint32_t ImperioDeBoton(uint32_t uId)
{
    for (uint32_t i = 0; i < kImperios.size(); ++i)
        if (kImperios[i].uBoton == uId)
            return i;
    return CEjercitosRed::kImperioInicial;
}

// Asked before ImperioDeBoton is used on a pressed control, since that function gives an empire
// for unknown ids too and cannot tell them apart.
bool EsBotonImperio(uint32_t uId)
{
    for (const SImperio& imperio : kImperios)
        if (imperio.uBoton == uId)
            return true;
    return false;
}

/// One number shared by every instance names the columns: 'ESTA' and 'JUGA', then 'ESTB' and 'JUGB'...
uint32_t g_uContadorColumnas = 0;
} // namespace

// 'MPHU' is preselected, so a side chosen before any empire button is pressed asks for empire 0.
// The services may stay null; WriteLocalPlayer checks them before use.
CUIC_DlgSeleccionEjercitosMultiplayer::CUIC_DlgSeleccionEjercitosMultiplayer(CProc* pParent)
    : CUIC_Dialogo(pParent), m_uIDImperioPulsado(FourCC("MPHU"))
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

CUIC_DlgSeleccionEjercitosMultiplayer::~CUIC_DlgSeleccionEjercitosMultiplayer()
{
    // Named with its class because virtual dispatch no longer reaches further-derived overrides in
    // a destructor; it drops the pointers to children before the base class is destroyed.
    CUIC_DlgSeleccionEjercitosMultiplayer::Stop();
    m_Listener.Unsubscribe(1);
}

// Falls back to the global peer while the listener has none, for instance after LeaveSession, when
// the exit button still has to close the session. May return null.
CNetPeer* CUIC_DlgSeleccionEjercitosMultiplayer::Peer() const
{
    return m_Listener.GetPeer() != nullptr ? m_Listener.GetPeer() : GetNetPeer();
}

// Index 0 holds the defenders and 1 the attackers; uCual 0 is the state column and other values
// the player column. Null before Start and after Stop.
const CUIC_VisorMatrizCtrls* CUIC_DlgSeleccionEjercitosMultiplayer::GetColumna(bool bAtacante, uint32_t uCual) const
{
    const SVisor& visor = m_Visores[bAtacante ? 1 : 0];
    return uCual == 0 ? visor.pMatrizEstado : visor.pMatrizJugadores;
}

// Reads every picture and text style first and then builds four columns, two for each side; a
// missing block makes the whole page fail to start.
bool CUIC_DlgSeleccionEjercitosMultiplayer::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    const CSBNode visores = params.GetChild("VISORES");
    if (visores.IsEmpty())
        return false;
    const CSBNode banderas = visores.GetChild("BANDERAS_IMPERIOS");
    for (size_t i = 0; i < kImperios.size(); ++i)
        if (banderas.IsEmpty() || !ReadBitmapParams(banderas.GetChild(kImperios[i].pszBandera), m_BmapsImperio[i]))
            return false;
    // Index 0 is not ready and 1 is ready; ShowSides relies on this order.
    const CSBNode estados = visores.GetChild("GRAFICOS_ESTADO");
    if (estados.IsEmpty() || !ReadBitmapParams(estados.GetChild("NOT_READY"), m_BmapsEstados[0]) ||
        !ReadBitmapParams(estados.GetChild("READY"), m_BmapsEstados[1]))
        return false;
    const CSBNode textos = visores.GetChild("TEXTOS");
    if (textos.IsEmpty() || !ReadTextParams(textos, m_Texts))
        return false;
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        const CSBNode bloque = visores.GetChild(uLado == 0 ? "DEFENSORES" : "ATACANTES");
        if (bloque.IsEmpty())
            return false;
        SVisor& visor = m_Visores[uLado];
        for (uint32_t uCual = 0; uCual < 2; ++uCual)
        {
            // Both columns of a side use the same counter value. The first page takes 'ESTA' and
            // 'JUGA' for the defenders and 'ESTB' and 'JUGB' for the attackers; a second page goes
            // on with 'ESTC', so the ids do not collide.
            const uint32_t uId = (uCual == 0 ? FourCC("ESTA") : FourCC("JUGA")) + g_uContadorColumnas;
            auto* pColumna = dynamic_cast<CUIC_VisorMatrizCtrls*>(
                CreateControlUnder(StrHandle("UIC_VISORMATRIZCTRLS"), this, uId));
            if (pColumna == nullptr)
                return false;
            if (!pColumna->Start(bloque.GetChild(uCual == 0 ? "VISOR_ESTADO" : "VISOR_JUGADORES")))
            {
                // This column has not been passed to AddControl yet, so it is ended here.
                pColumna->Kill();
                return false;
            }
            AddControl(pColumna, pColumna->GetX(), pColumna->GetY());
            pColumna->SetActive(false);
            (uCual == 0 ? visor.pMatrizEstado : visor.pMatrizJugadores) = pColumna;
        }
        ++g_uContadorColumnas;
    }
    m_Ejercitos.Vaciar();
    return true;
}

// The columns hold plain pointers to the cells, so they are emptied first; then each cell releases
// its pictures, and only then is its memory freed.
void CUIC_DlgSeleccionEjercitosMultiplayer::ClearCells()
{
    for (SVisor& visor : m_Visores)
        for (CUIC_VisorMatrizCtrls* pColumna : {visor.pMatrizEstado, visor.pMatrizJugadores})
            if (pColumna != nullptr)
                pColumna->Clear();
    for (const std::unique_ptr<CIconVisorMatrizObj>& pCelda : m_Celdas)
        pCelda->Release(true);
    m_Celdas.clear();
}

// For leaving the page while its children are still alive, so the columns can be emptied properly,
// which Stop avoids.
void CUIC_DlgSeleccionEjercitosMultiplayer::CleanUp()
{
    ClearCells();
    m_Ejercitos.Vaciar();
}

void CUIC_DlgSeleccionEjercitosMultiplayer::Stop()
{
    if (m_bInit)
    {
        // The columns and the cells' pictures are children and may have ended already: only the cells'
        // pointers go.
        m_Celdas.clear();
        m_Ejercitos.Vaciar();
        // With null columns, later calls to ShowSides, SetActive, Resume or Suspend skip them
        // instead of reaching ended controls.
        m_Visores = {};
    }
    CUIC_Dialogo::Stop();
}

// Rebuilds both sides from nothing after each change. Each player adds one cell to the state
// column and one to the player column in the same pass, which keeps the two in the same order.
void CUIC_DlgSeleccionEjercitosMultiplayer::ShowSides()
{
    ClearCells();
    CNetPeer* pPeer = Peer();
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        const SVisor& visor = m_Visores[uLado];
        if (visor.pMatrizEstado == nullptr || visor.pMatrizJugadores == nullptr)
            continue;
        for (uint32_t uId : m_Ejercitos.Lado(uLado == 1))
        {
            const CEjercitosRed::SJugador* pJugador = m_Ejercitos.Jugador(uId);
            if (pJugador == nullptr)
                continue;
            // The normal picture says ready, the selected one not ready.
            auto pEstado = std::make_unique<CIconVisorMatrizObj>();
            const StrHandle hVacio("");
            if (pEstado->Init(this, &m_BmapsEstados[1], &m_BmapsEstados[0], nullptr, nullptr, &hVacio))
            {
                pEstado->SetState(pJugador->bListo ? CIconVisorMatrizObj::STATE_NORMAL
                                                   : CIconVisorMatrizObj::STATE_SELECT);
                // The column gets only the address; m_Celdas owns the cell. Moving the unique_ptr
                // leaves the object where it is, so the address stays valid until ClearCells.
                visor.pMatrizEstado->AddObj(pEstado.get());
                m_Celdas.push_back(std::move(pEstado));
            }
            auto pCelda = std::make_unique<CTextIconVisorMatrizObj>();
            // An empire number outside the table shows the flag of row 0, which keeps the index
            // inside m_BmapsImperio.
            const uint32_t uImperio = pJugador->uImperio < kImperios.size() ? pJugador->uImperio : 0;
            if (pCelda->Init(this, &m_BmapsImperio[uImperio], nullptr, nullptr, nullptr, &hVacio) &&
                pCelda->InitTexts(this, &m_Texts, nullptr, nullptr, nullptr))
            {
                pCelda->SetText(pPeer != nullptr ? pPeer->GetPlayerName(uId) : StrHandle(""));
                pCelda->SetState(CIconVisorMatrizObj::STATE_NORMAL);
                visor.pMatrizJugadores->AddObj(pCelda.get());
                m_Celdas.push_back(std::move(pCelda));
            }
        }
    }
}

// Takes a text table key, not the text itself; without an 'MBSE' message box in the dialog nothing
// is shown.
void CUIC_DlgSeleccionEjercitosMultiplayer::ShowBox(const char* pszKey)
{
    if (auto* pCaja = dynamic_cast<CUIC_MessageBox*>(GetControl(kMBSE)))
        pCaja->Show(StrHandle(""), GetLocalizedText(StrHandle(pszKey)), 0, {}, {});
}

// Subscribes before testing the session. If either fails, the player sees a message and neither
// the chat nor the player list is set up.
void CUIC_DlgSeleccionEjercitosMultiplayer::EnterPage()
{
    m_FueraDeOrden.Clear();
    if (!m_Listener.IsSubscribed(1))
        m_Listener.Subscribe(1);
    CNetPeer* pPeer = Peer();
    if (!m_Listener.IsSubscribed(1) || pPeer == nullptr || !pPeer->IsInSession())
    {
        ShowBox("LTEXT_UI_MAINMENU_MP_NO_PUEDE_CREAR");
        return;
    }
    if (auto* pChat = dynamic_cast<CUIC_Chat*>(InDialogOrFocus(*this, FourCC("SEGF"), FourCC("SECH"))))
        pChat->SetNetActive(true, true);
    // Registers the players who were in the session before the page opened; later arrivals and
    // departures come through MSG_NET_GAME_LISTA_USUARIOS_CHANGED.
    const uint32_t uJugadores = pPeer->EnumPlayers();
    for (uint32_t i = 0; i < uJugadores && i < CEjercitosRed::kImperios; ++i)
        m_Ejercitos.Asegurar(pPeer->GetPlayerIdAt(i));
}

// Stops the page's chat and its listening on channel 1 but leaves the connection open, so a menu
// change does not end the game session.
void CUIC_DlgSeleccionEjercitosMultiplayer::LeaveSession()
{
    if (auto* pChat = dynamic_cast<CUIC_Chat*>(InDialogOrFocus(*this, FourCC("SEGF"), FourCC("SECH"))))
        pChat->SetNetActive(false, true);
    if (m_Listener.IsSubscribed(1))
        m_Listener.Unsubscribe(1);
}

// Imitates a release of the 'SE_X' button, so leaving by code takes the same path as leaving by
// hand: clean up, close the session and pass the message on.
void CUIC_DlgSeleccionEjercitosMultiplayer::Exit()
{
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = kSE_X;
    OnChildMessage(msg);
}

// Payload: byte 0 is the action, bytes 1 to 4 the player, 5 to 8 the empire and 9 the side.
// Joining the attackers as France sends empire 2 and side 1. Nothing changes locally here; the
// change waits for the host's relay.
void CUIC_DlgSeleccionEjercitosMultiplayer::Request(uint8_t uAccion, uint32_t uImperio, bool bAtacante)
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return;
    const uint32_t uLocal = pPeer->GetLocalPlayerId();
    uint8_t payload[kTamMensaje] = {uAccion};
    // A readiness request leaves empire and side at zero; the receiver does not check them for
    // that action.
    if (uAccion != ACC_PIDE_LISTO)
    {
        NetStoreU32(payload + 5, uImperio);
        payload[9] = bAtacante ? 1 : 0;
    }
    NetStoreU32(payload + 1, uLocal);
    SNetMessage msg;
    if (msg.Set(1, kSubtipo, payload, kTamMensaje, 0))
        pPeer->Send(msg, pPeer->GetHostPlayerId(), true);
}

void CUIC_DlgSeleccionEjercitosMultiplayer::OnChildMessage(sUIMsg& msg)
{
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU)
    {
        EnterPage();
        return;
    }
    if (msg.uMsg == MSG_GESTOR_MENUS_EXIT_MENU)
    {
        CleanUp();
        LeaveSession();
        return;
    }
    // When the message comes from 'GCBM', the control actually pressed is in parameter 1.
    const uint32_t uBoton = msg.uSender == kGCBM ? msg.Param(1) : msg.uSender;
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && (msg.uSender == kMPDE || msg.uSender == kMPAT))
    {
        Request(ACC_PIDE_BANDO, ImperioDeBoton(m_uIDImperioPulsado), msg.uSender == kMPAT);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kSERD)
    {
        Request(ACC_PIDE_LISTO, 0, false);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kSE_X)
    {
        // The page is emptied and unsubscribed before the session closes; Peer is asked again
        // afterwards, since the listener may no longer have one.
        CleanUp();
        LeaveSession();
        if (CNetPeer* pPeer = Peer(); pPeer != nullptr && pPeer->IsInSession())
            pPeer->Close();
    }
    else if (bPulsado && EsBotonImperio(uBoton))
    {
        m_uIDImperioPulsado = uBoton;
        // Before a side is chosen the empire waits for the side request.
        const CNetPeer* pPeer = Peer();
        const CEjercitosRed::SJugador* pLocal =
            pPeer != nullptr ? m_Ejercitos.Jugador(pPeer->GetLocalPlayerId()) : nullptr;
        // A player has an entry before taking a side, so bAtacante alone proves nothing; the id
        // must be found in that side's list before an empire request goes out.
        if (pLocal != nullptr && m_Ejercitos.Lado(pLocal->bAtacante).size() > 0)
        {
            const auto& lado = m_Ejercitos.Lado(pLocal->bAtacante);
            if (std::find(lado.begin(), lado.end(), pLocal->uId) != lado.end())
                Request(ACC_PIDE_IMPERIO, ImperioDeBoton(uBoton), pLocal->bAtacante);
        }
    }
    else if (msg.uMsg == CUIC_ListaJugRed::MSG_NET_GAME_LISTA_USUARIOS_CHANGED)
    {
        // Parameter 1 is the player and parameter 2 is nonzero when he joined, zero when he left.
        if (msg.Param(2) != 0)
            m_Ejercitos.Asegurar(msg.Param(1));
        else
            m_Ejercitos.Quitar(msg.Param(1));
        ShowSides();
    }
    // Messages handled above also go on to the parent, except entering and leaving the menu, which
    // return earlier.
    SendMessage(msg);
}

// Stores the local player's choice in the start data. The side is written even if the definition
// services are missing; the player index then keeps its old value.
void CUIC_DlgSeleccionEjercitosMultiplayer::WriteLocalPlayer(const CEjercitosRed::SJugador& jugador)
{
    if (m_pDatosArranque == nullptr)
        return;
    svcDatosArranque::TConfigArmy& propio = m_pDatosArranque->m_SPartidaRed.ejercitoPropio;
    propio.bAtacante = jugador.bAtacante;
    if (m_pDefJugadores == nullptr || m_pConverter == nullptr)
        return;
    const char* pszPais = jugador.uImperio < kImperios.size() ? kImperios[jugador.uImperio].pszPais : "AUSTRIA";
    const uint32_t uPais = m_pConverter->GetIdxFromID(StrHandle(pszPais), DEFCTX_ALL);
    // Translates the country into the player who governs it. Empire 4, for example, gives
    // GRAN_BRETANYA, its index, and then the definition whose governed country has that index.
    // With no match uIdxJugador is unchanged.
    for (const auto& pDef : m_pDefJugadores->GetDefs())
        if (pDef->uIdxIDPaisGobernado == uPais)
            propio.uIdxJugador = pDef->uIdxIDThis;
}

// Carries out one relay. False means only that a readiness was refused; the caller then hands the
// message to m_FueraDeOrden.
bool CUIC_DlgSeleccionEjercitosMultiplayer::Apply(CNetPeer& peer, uint8_t uAccion, uint32_t uJugador,
                                                  uint32_t uImperio, bool bAtacante)
{
    if (uAccion == ACC_LISTO)
    {
        if (!m_Ejercitos.Listo(uJugador))
            return false;
        // The start data describe this machine's own army, so the readiness of others must not
        // overwrite them.
        if (uJugador == peer.GetLocalPlayerId())
            WriteLocalPlayer(*m_Ejercitos.Jugador(uJugador));
        ShowSides();
        std::vector<uint32_t> sesion;
        for (uint32_t i = 0; i < m_Ejercitos.Cuantos(); ++i)
            sesion.push_back(peer.GetPlayerIdAt(i));
        if (m_Ejercitos.TodosListos(sesion))
        {
            // Once everybody is ready, the parent receives a release of 'GOCE' as if that button
            // had been pressed.
            sUIMsg msg;
            msg.uMsg = MSG_GAME_BUTTON_RELEASE;
            msg.uSender = FourCC("GOCE");
            SendMessage(msg);
        }
        return true;
    }
    // A side change names a player and reaches the lockstep, 1 for attackers and 0 for defenders,
    // only if Bando accepts it. An empire change names no player: it is applied to the side.
    if (uAccion == ACC_BANDO)
    {
        if (m_Ejercitos.Bando(uJugador, bAtacante, uImperio))
            GetNetLockstep().SetPlayerSide(uJugador, bAtacante ? 1u : 0u);
    }
    else
        m_Ejercitos.Imperio(bAtacante, uImperio);
    ShowSides();
    return true;
}

// Handles two kinds of message: requests, which only the host answers, and relays, which are
// applied. Anything malformed is skipped without stopping the loop.
void CUIC_DlgSeleccionEjercitosMultiplayer::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = m_Listener.GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg != nullptr && IsForcesMessage(*pMsg))
            m_FueraDeOrden.Drop(*pMsg, "forces before the configuration");
        // The exact length is checked before the fixed offsets up to byte 9 are read.
        if (pMsg == nullptr || pMsg->m_uSubtype != kSubtipo || pMsg->m_uLength != kTamMensaje ||
            pMsg->m_pData == nullptr)
            continue;
        const uint8_t uAccion = pMsg->m_pData[0];
        const uint32_t uImperio = NetLoadU32(pMsg->m_pData + 5);
        const uint8_t uAtacante = pMsg->m_pData[9];
        const bool bConImperio = uAccion != ACC_LISTO && uAccion != ACC_PIDE_LISTO;
        // Relies on the action codes being contiguous from ACC_LISTO to ACC_PIDE_IMPERIO, with the
        // three relays before the three requests.
        if (uAccion < ACC_LISTO || uAccion > ACC_PIDE_IMPERIO ||
            (bConImperio && (uImperio >= CEjercitosRed::kImperios || uAtacante > 1)))
            continue;
        if (uAccion >= ACC_PIDE_LISTO)
        {
            if (!pPeer->IsHost())
                continue;
            // The player a request acts for is its sender, whatever the payload says.
            uint8_t relay[kTamMensaje];
            std::memcpy(relay, pMsg->m_pData, kTamMensaje);
            // A request code lies three above its relay, so ACC_PIDE_LISTO becomes ACC_LISTO; new
            // actions must keep that distance. Empire and side are copied unchanged.
            relay[0] = static_cast<uint8_t>(uAccion - 3);
            NetStoreU32(relay + 1, pMsg->m_uSender);
            SNetMessage copia;
            if (copia.Set(1, kSubtipo, relay, kTamMensaje, 0))
                pPeer->Send(copia, CNetPeer::kTodos, true);
            // The host does not apply the request here; its own state changes only through the
            // relay branch below, in the same way as a guest's.
            continue;
        }
        // Relays count only from the host.
        if (pMsg->m_uSender != pPeer->GetHostPlayerId())
            continue;
        const uint32_t uJugador = NetLoadU32(pMsg->m_pData + 1);
        if (!Apply(*pPeer, uAccion, uJugador, uImperio, uAtacante != 0))
            m_FueraDeOrden.Drop(*pMsg, "a readiness of player " + std::to_string(uJugador) +
                                           ", who has taken no side");
    }
}

void CUIC_DlgSeleccionEjercitosMultiplayer::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    // A lost connection is said for a second of game time, while frames go on, before the page leaves.
    const int32_t iAhora = GetGameTimer().GetTimeMs();
    // The flag lets the message appear once and the deadline be set once, rather than on every
    // update without a session.
    if (const CNetPeer* pPeer = Peer(); (pPeer == nullptr || !pPeer->IsInSession()) && !m_bConexionPerdida)
    {
        ShowBox("LTEXT_UI_MAINMENU_MP_LOST_CONNECTION");
        m_bConexionPerdida = true;
        m_iSalidaMs = iAhora + kAvisoConexionMs;
    }
    // Compares by difference: if the loss is noticed at 5000 ms and the notice lasts 1000, the
    // page leaves on the first update at 6000 or later.
    if (m_bConexionPerdida && iAhora - m_iSalidaMs >= 0)
    {
        m_bConexionPerdida = false;
        Exit();
    }
    if (m_bExitMenu)
    {
        Exit();
        m_bExitMenu = false;
    }
}

void CUIC_DlgSeleccionEjercitosMultiplayer::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    for (const SVisor& visor : m_Visores)
        for (CUIC_VisorMatrizCtrls* pColumna : {visor.pMatrizEstado, visor.pMatrizJugadores})
            if (pColumna != nullptr)
                pColumna->SetActive(bActive);
    for (const std::unique_ptr<CIconVisorMatrizObj>& pCelda : m_Celdas)
        pCelda->SetVisible(bActive);
    // The message box stays hidden even when the page is activated; it appears only through
    // ShowBox.
    if (CUIC* pCaja = GetControl(kMBSE))
        pCaja->SetActive(false);
}

// Resumes the columns along with the dialog; a column that was never created is skipped.
void CUIC_DlgSeleccionEjercitosMultiplayer::Resume()
{
    CUIC_Dialogo::Resume();
    for (const SVisor& visor : m_Visores)
        for (CUIC_VisorMatrizCtrls* pColumna : {visor.pMatrizEstado, visor.pMatrizJugadores})
            if (pColumna != nullptr)
                pColumna->Resume();
}

// Counterpart of Resume, with the same null check; the cells are not touched and keep their state.
void CUIC_DlgSeleccionEjercitosMultiplayer::Suspend()
{
    CUIC_Dialogo::Suspend();
    for (const SVisor& visor : m_Visores)
        for (CUIC_VisorMatrizCtrls* pColumna : {visor.pMatrizEstado, visor.pMatrizJugadores})
            if (pColumna != nullptr)
                pColumna->Suspend();
}
