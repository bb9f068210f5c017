// The side selection page of a custom network battle.
#include "frontend/lobby/DlgMultiplayerSelectBando.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "core/files/FileSystem.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <array>
#include <cstring>
#include <string>

namespace
{
// Lets players pick a side, a nation and readiness through a round trip over the host. A click
// becomes a request in OnChildMessage, the host's Relay turns it into an announcement for
// everyone, and Apply changes m_Bandos and redraws the lists, slots and nation marks from it.
// Nothing chosen by a click is kept locally until its announcement arrives. The host's start makes
// WriteStart store the side and player in the launch data, and the next Update asks the parent for
// the army or the fleet page.
constexpr uint32_t kLBAT = FourCC("LBAT");
constexpr uint32_t kLBDF = FourCC("LBDF");
constexpr uint32_t kMSBR = FourCC("MSBR");
constexpr uint32_t kMSBK = FourCC("MSBK");
constexpr uint32_t kMSBX = FourCC("MSBX");
constexpr uint32_t kWIMA = FourCC("WIMA");
constexpr uint32_t kWIMD = FourCC("WIMD");
constexpr uint32_t kWIMS = FourCC("WIMS");

struct SNacion
{
    uint32_t uBoton;
    uint32_t uMarcaAtacante;
    uint32_t uMarcaDefensor;
    const char* pszTexto;
    const char* pszJugador;
};

// The position in this table is the nation number sent in messages and kept in m_Bandos, so the
// order must be the same on all machines. Number 2, for instance, selects the BPRU button, its two
// marks and JUG_PRUSIA.
constexpr std::array<SNacion, CBandosRed::kNaciones> kNaciones = {{
    {FourCC("BAUS"), FourCC("BAU1"), FourCC("BAU2"), "LTEXT_PAIS_AUSTRIA", "JUG_AUSTRIA"},
    {FourCC("BRUS"), FourCC("BRU1"), FourCC("BRU2"), "LTEXT_PAIS_RUSIA", "JUG_RUSIA"},
    {FourCC("BPRU"), FourCC("BPR1"), FourCC("BPR2"), "LTEXT_PAIS_PRUSIA", "JUG_PRUSIA"},
    {FourCC("BGRB"), FourCC("BGB1"), FourCC("BGB2"), "LTEXT_PAIS_GRAN_BRETANYA", "JUG_GRAN_BRETANYA"},
    {FourCC("BFRA"), FourCC("BFR1"), FourCC("BFR2"), "LTEXT_PAIS_FRANCIA", "JUG_FRANCIA"},
}};

constexpr std::array<uint32_t, 4> kMarcasAtacantes = {FourCC("IAT1"), FourCC("IAT2"), FourCC("IAT3"),
                                                      FourCC("IAT4")};
constexpr std::array<uint32_t, 4> kMarcasDefensores = {FourCC("IDF1"), FourCC("IDF2"), FourCC("IDF3"),
                                                       FourCC("IDF4")};

int32_t NacionDeBoton(uint32_t uId)
{
    for (size_t i = 0; i < kNaciones.size(); ++i)
        if (kNaciones[i].uBoton == uId)
            return static_cast<int32_t>(i);
    // The negative result lets OnChildMessage tell other senders apart from nation 0.
    return -1;
}

void Texto(CUIC* pControl, const StrHandle& hText)
{
    SetTextOf(pControl, hText);
}


/// The exact payload of an announcement or request: sizes are the catalogue's, values in range.
struct SCarga
{
    uint32_t uJugador = 0;
    uint8_t uBando = 0;
    uint32_t uNacion = 0;
};

/// False for a payload of another size or a side or nation out of range.
bool LeerCarga(const SNetMessage& msg, bool bConJugador, bool bConNacion, SCarga& carga)
{
    // Requests carry no player: 1 byte for a side, 5 with a nation. Announcements put the 4-byte
    // player id in front, which gives 5 and 9 bytes.
    const uint32_t uTam = (bConJugador ? 4u : 0u) + 1u + (bConNacion ? 4u : 0u);
    if (msg.m_uLength != uTam || msg.m_pData == nullptr)
        return false;
    const uint8_t* p = msg.m_pData;
    if (bConJugador)
    {
        carga.uJugador = NetLoadU32(p);
        p += 4;
    }
    carga.uBando = *p++;
    if (bConNacion)
        carga.uNacion = NetLoadU32(p);
    // The nation is bounded here because ShowNations later uses the stored number directly as an
    // index into kNaciones.
    return carga.uBando <= CBandosRed::kAtacante && (!bConNacion || carga.uNacion < CBandosRed::kNaciones);
}
} // namespace

CUIC_DlgMultiplayerSelectBando::CUIC_DlgMultiplayerSelectBando(CProc* pParent) : CLobbyPage(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

CUIC_DlgMultiplayerSelectBando::~CUIC_DlgMultiplayerSelectBando()
{
    CLobbyPage::Stop();
}

void CUIC_DlgMultiplayerSelectBando::ResetState()
{
    // SetActive calls this before it draws anything, since the slots and the nation marks are read
    // from m_Bandos and would otherwise show the previous visit.
    m_Bandos.Reset();
    m_bBandoLocal = 0;
    m_bInicioRecibido = 0;
    m_bEscuchando = 1;
    m_bMensajeError = 0;
    m_iEmpezar = -1;
}

void CUIC_DlgMultiplayerSelectBando::SetNationButtonsLive(bool bLive)
{
    // The buttons are suspended on activation and resumed in Apply once the host has confirmed a
    // side for the local player, because a nation is chosen for a side.
    for (const SNacion& nacion : kNaciones)
        if (CUIC* pBoton = GetControl(nacion.uBoton))
            bLive ? pBoton->Resume() : pBoton->Suspend();
}

void CUIC_DlgMultiplayerSelectBando::ShowSettings(CNetPeer* pPeer)
{
    if (pPeer != nullptr)
        ShowSessionInfo(*this, *pPeer);
    if (m_pDatosArranque == nullptr)
        return;
    const svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    Texto(GetControl(FourCC("WTMO")), StrHandle((std::to_string(red.uCreditosAtacante) + "\n").c_str()));
    // A value other than 1 or 2 hands over a null key instead of naming a battle type that was not
    // chosen.
    SetTextOfKey(GetControl(FourCC("WTB1")), red.uTipoBatalla == 1   ? "LTEXT_UI_MENUMULTIPLAYER_TERRESTRE"
                                           : red.uTipoBatalla == 2 ? "LTEXT_UI_MENUMULTIPLAYER_NAVAL"
                                                                   : nullptr);
    const sDefProvincia* pProvincia =
        m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(red.uIdxProvincia) : nullptr;
    Texto(GetControl(FourCC("WTES")),
          pProvincia != nullptr ? GetLocalizedText(pProvincia->hName) : StrHandle(""));
    SetTextOfKey(GetControl(FourCC("WTOB")), red.uTipoVictoria == 1   ? "LTEXT_UI_MENUMULTIPLAYER_VICTORIATOTAL"
                                           : red.uTipoVictoria == 2 ? "LTEXT_UI_MENUMULTIPLAYER_POROBJETIVOS"
                                                                    : nullptr);
}

void CUIC_DlgMultiplayerSelectBando::MakePicture()
{
    const std::string sRuta = GetRuta() ? GetRuta().Text() : "";
    std::string sFichero;
    if (m_pDatosArranque != nullptr && m_pDefProvincias != nullptr)
        if (const sDefProvincia* pProvincia =
                m_pDefProvincias->GetDef(m_pDatosArranque->m_SPartidaRed.uIdxProvincia))
            sFichero = sRuta + (pProvincia->hEscenario ? pProvincia->hEscenario.Text() : "") +
                       (pProvincia->hGrxObj ? pProvincia->hGrxObj.Text() : "") + ".tga";
    // The default picture covers a missing service, an unknown province and a file that does not
    // exist. The normal name is the page's path, the scenario, the object graphic and the
    // extension joined without separators, so "P/", "a" and "b" give "P/ab.tga".
    if (sFichero.empty() || !FileExists(sFichero))
        sFichero = sRuta + "default.tga";
    CUIC_Bitmap::sUICBitmapInitParams params = GetImg();
    params.hFileName = StrHandle(sFichero.c_str());
    // The name is remembered only when the picture was really made, so GetTexturaMapa keeps its
    // former value after a failure.
    if (CLobbyPage::MakePicture(params))
        m_sTexturaMapa = sFichero;
}

void CUIC_DlgMultiplayerSelectBando::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        // Leaving the page skips the reset, so the sides and the start flag can still be read
        // until the next activation clears them.
        SetLobbyActive(false);
        return;
    }
    ResetState();
    m_FueraDeOrden.Clear();
    SetLobbyActive(true);
    for (uint32_t uLista : {kLBAT, kLBDF})
        if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(uLista)))
            pLista->RemoveAll();
    CNetPeer* pPeer = Peer();
    ShowSettings(pPeer);
    // Readiness needs a side, so the button stays disabled until Apply sees the local player's own
    // join.
    if (CUIC* pListo = GetControl(kMSBR))
        pListo->Enable(false);
    ShowSlots();
    ShowNations();
    SetNationButtonsLive(false);
    // Only the host may start the battle. The other players, and a page without a peer, do not get
    // the button at all.
    if (CUIC* pEmpezar = GetControl(kMSBK); pEmpezar != nullptr && (pPeer == nullptr || !pPeer->IsHost()))
        pEmpezar->SetActive(false);
    MakePicture();
}

void CUIC_DlgMultiplayerSelectBando::ShowLists(const CNetPeer& peer)
{
    for (uint8_t uBando : {CBandosRed::kAtacante, CBandosRed::kDefensor})
        if (auto* pLista =
                dynamic_cast<CUIC_ListBoxText*>(GetControl(uBando == CBandosRed::kAtacante ? kLBAT : kLBDF)))
        {
            // The list is rebuilt from nothing, so joins, changes of side and departures need no
            // separate handling.
            pLista->RemoveAll();
            for (uint32_t uJugador : m_Bandos.Jugadores(uBando))
                pLista->AddText(peer.GetPlayerName(uJugador), false);
        }
}

void CUIC_DlgMultiplayerSelectBando::ShowSlots()
{
    for (uint8_t uBando : {CBandosRed::kAtacante, CBandosRed::kDefensor})
    {
        const std::vector<uint32_t>& jugadores = m_Bandos.Jugadores(uBando);
        const auto& marcas = uBando == CBandosRed::kAtacante ? kMarcasAtacantes : kMarcasDefensores;
        for (size_t i = 0; i < marcas.size(); ++i)
        {
            auto* pMarca = dynamic_cast<CUIC_Boton*>(GetControl(marcas[i]));
            if (pMarca == nullptr)
                continue;
            // Marks follow the order of the side's player list. With two attackers, of whom the
            // second is ready, IAT1 is shown released, IAT2 pressed, and IAT3 and IAT4 are hidden.
            // Players after the fourth have no mark.
            pMarca->SetActive(i < jugadores.size());
            if (i >= jugadores.size())
                continue;
            if (m_Bandos.EstaListo(jugadores[i]))
                pMarca->Press(false);
            else
                pMarca->Release();
        }
    }
}

void CUIC_DlgMultiplayerSelectBando::ShowNations()
{
    for (uint32_t i = 0; i < kNaciones.size(); ++i)
    {
        // Each nation has one mark per side, so both sides may show the same nation at once.
        // Exactly one mark per side ends up active.
        if (CUIC* pMarca = GetControl(kNaciones[i].uMarcaAtacante))
            pMarca->SetActive(i == m_Bandos.Nacion(CBandosRed::kAtacante));
        if (CUIC* pMarca = GetControl(kNaciones[i].uMarcaDefensor))
            pMarca->SetActive(i == m_Bandos.Nacion(CBandosRed::kDefensor));
    }
    SetTextOfKey(GetControl(kWIMA), kNaciones[m_Bandos.Nacion(CBandosRed::kAtacante)].pszTexto);
    SetTextOfKey(GetControl(kWIMD), kNaciones[m_Bandos.Nacion(CBandosRed::kDefensor)].pszTexto);
}

void CUIC_DlgMultiplayerSelectBando::Request(uint8_t uSubtipo, bool bConNacion, uint32_t uNacion)
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return;
    // The first byte is always m_bBandoLocal, which is why a caller asking for another side must
    // change that field first. The nation is copied in any case, but a length of 1 leaves it out
    // of a side request.
    uint8_t payload[5] = {m_bBandoLocal};
    std::memcpy(payload + 1, &uNacion, sizeof uNacion);
    SNetMessage msg;
    if (msg.Set(1, uSubtipo, payload, bConNacion ? 5u : 1u, 0))
        pPeer->Send(msg, pPeer->GetHostPlayerId(), true);
}

void CUIC_DlgMultiplayerSelectBando::OnChildMessage(sUIMsg& msg)
{
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    if ((msg.uMsg == MSG_MOUSE_L_CLICK || msg.uMsg == MSG_MOUSE_L_DBLCLICK) &&
        (msg.uSender == kLBAT || msg.uSender == kLBDF))
    {
        const uint8_t uBando = msg.uSender == kLBAT ? CBandosRed::kAtacante : CBandosRed::kDefensor;
        CNetPeer* pPeer = Peer();
        const uint32_t uLocal = pPeer != nullptr ? pPeer->GetLocalPlayerId() : 0;
        // No request goes out without a local player id or for the side the player already holds,
        // so repeated clicks on his own list cause no traffic.
        if (uLocal != 0 && m_Bandos.BandoDe(uLocal) != uBando)
        {
            // Request reads the side from m_bBandoLocal, so the wanted side is put there just for
            // the call. The old value returns afterwards because the change counts only when the
            // host announces it. A defender clicking the attackers' list therefore remains a
            // defender until then.
            const uint8_t uAnterior = m_bBandoLocal;
            m_bBandoLocal = uBando;
            Request(SUB_PIDE_BANDO, false, 0);
            m_bBandoLocal = uAnterior;
        }
    }
    else if (bPulsado && NacionDeBoton(msg.uSender) >= 0)
    {
        Request(SUB_PIDE_NACION, true, static_cast<uint32_t>(NacionDeBoton(msg.uSender)));
    }
    else if (bPulsado && msg.uSender == kMSBR)
    {
        // The request names the nation this player currently sees for his side, and Apply hands it
        // to Listo together with the side, so readiness is tied to a particular choice.
        Request(SUB_PIDE_LISTO, true, m_Bandos.Nacion(m_bBandoLocal));
    }
    else if (bPulsado && msg.uSender == kMSBK)
    {
        if (CNetPeer* pPeer = Peer(); pPeer != nullptr && pPeer->IsHost())
        {
            SNetMessage inicio;
            // Pressing start only sends the message. The host's own page also waits for SUB_INICIO
            // in OnNetMessages before it writes the launch data and moves on.
            if (inicio.Set(1, SUB_INICIO, nullptr, 0, 0))
                pPeer->Send(inicio, CNetPeer::kTodos, true);
        }
        return;
    }
    else if (bPulsado && msg.uSender == kMSBX)
    {
        Leave(kMSBX);
        return;
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        m_bMensajeError = 0;
        // Closing the dialog leaves under the id of the leave button, so both ways out take the
        // same path, and the close itself is not passed on.
        Leave(kMSBX);
        return;
    }
    SendMessage(msg);
}

void CUIC_DlgMultiplayerSelectBando::Relay(CNetPeer& peer, const SNetMessage& msg)
{
    // A side request is the only one without a nation. The flag must match what Request sent, or
    // the exact length check rejects the message.
    const bool bConNacion = msg.m_uSubtype != SUB_PIDE_BANDO;
    SCarga carga;
    if (!LeerCarga(msg, false, bConNacion, carga))
        return;
    uint8_t payload[9] = {};
    // The player id comes from the message's sender field and not from its payload, so a request
    // speaks only for whoever sent it. When player 7 asks for nation 2 on side 1, the 5 bytes
    // received become 9 bytes holding 7, 1 and 2.
    std::memcpy(payload, &msg.m_uSender, 4);
    payload[4] = carga.uBando;
    std::memcpy(payload + 5, &carga.uNacion, 4);
    const uint8_t uAnuncio = msg.m_uSubtype == SUB_PIDE_BANDO    ? SUB_UNIDO
                             : msg.m_uSubtype == SUB_PIDE_NACION ? SUB_NACION
                                                                 : SUB_LISTO;
    SNetMessage anuncio;
    if (anuncio.Set(1, uAnuncio, payload, bConNacion ? 9u : 5u, 0))
        peer.Send(anuncio, CNetPeer::kTodos, true);
}

void CUIC_DlgMultiplayerSelectBando::Apply(CNetPeer& peer, const SNetMessage& msg)
{
    SCarga carga;
    if (!LeerCarga(msg, true, msg.m_uSubtype != SUB_UNIDO, carga))
        return;
    if (msg.m_uSubtype == SUB_UNIDO)
    {
        // A join that m_Bandos refuses must stop here, before the lockstep side and the lists
        // change, or they would disagree with it.
        if (!m_Bandos.Unirse(carga.uJugador, carga.uBando))
            return;
        // The fleet page depends on this entry: its host compares the side in a purchase, a
        // removal or a final fleet with the one recorded here.
        GetNetLockstep().SetPlayerSide(carga.uJugador, carga.uBando);
        ShowLists(peer);
        // Every player's join is applied, but only the local player's own join unlocks the ready
        // and nation buttons and sets the side used in later requests.
        if (carga.uJugador == peer.GetLocalPlayerId())
        {
            if (CUIC* pListo = GetControl(kMSBR))
                pListo->Enable(true);
            m_bBandoLocal = carga.uBando;
            SetNationButtonsLive(true);
        }
        ShowSlots();
    }
    else if (msg.m_uSubtype == SUB_NACION)
    {
        if (!m_Bandos.CambiarNacion(carga.uBando, carga.uNacion))
            return;
        ShowNations();
        // The slots are redrawn as well, so their pressed look follows whatever readiness m_Bandos
        // reports after the change of nation.
        ShowSlots();
    }
    else if (m_Bandos.Listo(carga.uJugador, carga.uBando, carga.uNacion))
    {
        ShowSlots();
    }
}

void CUIC_DlgMultiplayerSelectBando::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = ListenerPeer();
    if (pPeer == nullptr)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr)
            continue;
        // Once the start has been received m_bEscuchando is 0, and this filter is told so.
        // Whatever it claims is left out, including later messages of the same batch.
        if (m_FueraDeOrden.DropOnStartPage(uChannel, *pMsg, m_bEscuchando == 0, SUB_INICIO))
            continue;
        if (uChannel == 0)
        {
            // A player left: the transport's own notice carries the id.
            if (pMsg->m_uSubtype == 3 && pMsg->m_uLength == 4 && pMsg->m_pData != nullptr &&
                m_Bandos.Salir(NetLoadU32(pMsg->m_pData)))
            {
                ShowLists(*pPeer);
                ShowSlots();
            }
            continue;
        }
        if (uChannel != 1)
            continue;
        const uint8_t uSub = pMsg->m_uSubtype;
        if (uSub == SUB_PIDE_BANDO || uSub == SUB_PIDE_NACION || uSub == SUB_PIDE_LISTO)
        {
            // Everyone but the host ignores requests. This branch must come before the sender
            // check below, because requests arrive from ordinary players.
            if (pPeer->IsHost())
                Relay(*pPeer, *pMsg);
            continue;
        }
        // Announcements count only from the host.
        if (pMsg->m_uSender != pPeer->GetHostPlayerId())
            continue;
        if (uSub == SUB_INICIO && pMsg->m_uLength == 0)
        {
            // The launch data is written before the flag is set, since the flag makes Update move
            // to a page that reads this data.
            WriteStart();
            m_bInicioRecibido = 1;
            m_bEscuchando = 0;
        }
        else if (uSub == SUB_UNIDO || uSub == SUB_NACION || uSub == SUB_LISTO)
        {
            Apply(*pPeer, *pMsg);
        }
    }
}

void CUIC_DlgMultiplayerSelectBando::WriteStart()
{
    if (m_pDatosArranque == nullptr)
        return;
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    // Army and fleet get the same side and player, so the next page finds its values whichever
    // type of battle was chosen.
    red.ejercitoPropio.bAtacante = m_bBandoLocal != 0;
    red.flotaPropia.bAtacante = m_bBandoLocal != 0;
    const uint32_t uNacion = m_Bandos.Nacion(m_bBandoLocal);
    const char* pszJugador = uNacion < kNaciones.size() ? kNaciones[uNacion].pszJugador : "AUSTRIA";
    if (m_pConverter == nullptr)
        return;
    // The nation number has to be translated into the index of a player definition through its
    // text id. Nation 4 looks up JUG_FRANCIA, and the resulting index is what the army and fleet
    // pages read.
    const uint32_t uIdx = m_pConverter->GetIdxFromID(StrHandle(pszJugador), DEFCTX_ALL);
    red.ejercitoPropio.uIdxJugador = uIdx;
    red.flotaPropia.uIdxJugador = uIdx;
}

void CUIC_DlgMultiplayerSelectBando::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    CheckConnection();
    CNetPeer* pPeer = Peer();
    // Asked again on each update against the players present now, so a join, a departure or a
    // change of readiness needs no extra call to refresh the start button.
    ShowStartable(kMSBK, pPeer != nullptr && pPeer->IsHost() && m_Bandos.PuedeEmpezar(pPeer->EnumPlayers()));
    const SNacion* pBajoRaton = nullptr;
    for (const SNacion& nacion : kNaciones)
        if (const auto* pBoton = dynamic_cast<const CUIC_Boton*>(GetControl(nacion.uBoton));
            pBoton != nullptr && pBoton->IsInArea())
        {
            pBajoRaton = &nacion;
            break;
        }
    // Without a nation button under the mouse the null key replaces the former name, so the hint
    // does not outlast the hover.
    SetTextOfKey(GetControl(kWIMS), pBajoRaton != nullptr ? pBajoRaton->pszTexto : nullptr);
    if (m_bInicioRecibido != 0)
    {
        // The change of page is requested here and not in OnNetMessages, so the loop over the
        // messages has finished before the parent reacts.
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        // Type 1 leads to the army page by MSBA and any other type to the fleet page by MSBN.
        // Without launch data the battle counts as a land battle.
        const bool bTierra = m_pDatosArranque == nullptr || m_pDatosArranque->m_SPartidaRed.uTipoBatalla == 1;
        msg.uSender = bTierra ? FourCC("MSBA") : FourCC("MSBN");
        SendMessage(msg);
    }
}
