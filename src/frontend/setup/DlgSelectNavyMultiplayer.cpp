// The fleet selection of a network battle.
#include "frontend/setup/DlgSelectNavyMultiplayer.h"

#include "app/procs/GameMode.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/widgets/network/UIC_Chat.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using namespace seleccion_red;

/// side; class | side | side; icon | side; icon; level | side; state; the final fleet ends with one
/// technology byte.
constexpr STamanos kTamanos = {5, 1, 5, 9, 2, 1, CUIC_DlgSelectNavy::kMaxBarcos};
constexpr uint32_t kMaxNivel = 5;
constexpr uint32_t kClases = 3;
constexpr uint32_t kIdTech = FourCC("MTE1");

CUIC_Chat* ChatOf(const CUIC_Dialogo& dialog)
{
    return dynamic_cast<CUIC_Chat*>(InDialogOrFocus(dialog, FourCC("GF_C"), FourCC("CHAT")));
}
} // namespace

CUIC_DlgSelectNavyMultiplayer::CUIC_DlgSelectNavyMultiplayer(CProc* pParent) : CUIC_DlgSelectNavy(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pCommonMB = pTree->FindService<svcCommonMB>();
}

CUIC_DlgSelectNavyMultiplayer::~CUIC_DlgSelectNavyMultiplayer()
{
    Unsubscribe(0);
    Unsubscribe(1);
}

CNetPeer* CUIC_DlgSelectNavyMultiplayer::Peer() const
{
    return GetPeer() != nullptr ? GetPeer() : GetNetPeer();
}

bool CUIC_DlgSelectNavyMultiplayer::OwnSide() const
{
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.flotaPropia.bAtacante;
}

uint32_t CUIC_DlgSelectNavyMultiplayer::OwnPlayer() const
{
    return m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.flotaPropia.uIdxJugador : 0;
}

void CUIC_DlgSelectNavyMultiplayer::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    CUIC_Chat* pChat = ChatOf(*this);
    if (!bActive)
    {
        Unsubscribe(0);
        Unsubscribe(1);
        if (pChat != nullptr)
            pChat->SetNetActive(false, false);
        KillButtons();
        return;
    }
    Reset();
    m_Estado = SEstado{};
    Subscribe(0);
    Subscribe(1);
    if (pChat != nullptr)
        pChat->SetNetActive(true, true);
    if (CUIC* pEspera = GetControl(FourCC("MBWA")))
        pEspera->SetActive(false);
    const uint32_t uCreditos = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.uCreditosAtacante : 0;
    m_iCreditos = static_cast<int32_t>(std::min<uint32_t>(uCreditos, std::numeric_limits<int32_t>::max()));
    ShowPlayer(OwnPlayer());
    ResumeInput();
}

void CUIC_DlgSelectNavyMultiplayer::SuspendInput(bool bChat)
{
    for (CUIC_BotonTexto* pButton : m_Botones)
        if (pButton != nullptr)
            pButton->Suspend();
    if (CUIC* pGrid = GetControl(FourCC("VIBA")))
        pGrid->Suspend();
    if (CUIC_Chat* pChat = ChatOf(*this); bChat && pChat != nullptr)
        pChat->Suspend();
}

void CUIC_DlgSelectNavyMultiplayer::ResumeInput()
{
    for (CUIC_BotonTexto* pButton : m_Botones)
        if (pButton != nullptr)
            pButton->Resume();
    if (CUIC* pGrid = GetControl(FourCC("VIBA")))
        pGrid->Resume();
    if (CUIC_Chat* pChat = ChatOf(*this))
        pChat->Resume();
}

void CUIC_DlgSelectNavyMultiplayer::UpdateAcceptButton()
{
    if (CUIC* pAccept = GetControl(FourCC("SNR_")))
        pAccept->Enable(!m_Compras.empty() && !m_Estado.bFuerzaEnviada);
}

void CUIC_DlgSelectNavyMultiplayer::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    CNetPeer* pPeer = Peer();
    if (!m_Estado.bConexionPerdida && (pPeer == nullptr || !pPeer->IsInSession()))
    {
        m_Estado.bConexionPerdida = true;
        SuspendInput(true);
        if (!m_bErrorShown)
        {
            m_bErrorShown = true;
            ShowConnectionLost(m_pCommonMB, this);
        }
    }
    UpdateAcceptButton();
    if (pPeer != nullptr)
        SayAllReady(*pPeer, m_Estado);
    if (ShouldLaunch(m_Estado))
    {
        const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
        if (m_pLanzador == nullptr || !m_pLanzador->Launch(uMode, 1))
            platform::LogLine("network fleet selection: the battle could not be launched");
    }
}

void CUIC_DlgSelectNavyMultiplayer::Cancel(bool& bPassOn)
{
    bPassOn = false;
    if (CloseSessionAndQuitIfLobby(Peer()))
    {
        m_bErrorShown = true;
        return;
    }
    sUIMsg leave;
    leave.uMsg = MSG_GAME_BUTTON_RELEASE;
    leave.uSender = FourCC("MSNE");
    SendMessage(leave);
}

void CUIC_DlgSelectNavyMultiplayer::Accept(bool& bPassOn)
{
    bPassOn = false;
    CNetPeer* pPeer = Peer();
    if (pPeer != nullptr && !IsIn(m_Estado.listos, pPeer->GetLocalPlayerId()))
        SendReady(*pPeer, true, OwnSide(), OwnPlayer());
}

void CUIC_DlgSelectNavyMultiplayer::RequestBuy(uint32_t uClase)
{
    uint8_t payload[5] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    NetStoreU32(payload + 1, uClase);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_COMPRA, payload, sizeof(payload));
}

void CUIC_DlgSelectNavyMultiplayer::BuyCorvette(bool& bPassOn)
{
    bPassOn = false;
    RequestBuy(0);
}

void CUIC_DlgSelectNavyMultiplayer::BuyFrigate(bool& bPassOn)
{
    bPassOn = false;
    RequestBuy(1);
}

void CUIC_DlgSelectNavyMultiplayer::BuyShipOfTheLine(bool& bPassOn)
{
    bPassOn = false;
    RequestBuy(2);
}

void CUIC_DlgSelectNavyMultiplayer::OnIconRightClick(uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    uint8_t payload[5] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    NetStoreU32(payload + 1, uIdIcono);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_QUITAR, payload, sizeof(payload));
}

void CUIC_DlgSelectNavyMultiplayer::ToggleTechnology(bool& bPassOn)
{
    bPassOn = false;
    const uint8_t payload[2] = {static_cast<uint8_t>(OwnSide() ? 1 : 0), static_cast<uint8_t>(m_bTecnologia ? 0 : 1)};
    // The button shows the echo's state, not the click's.
    selection::ShowChecked(*this, kIdTech, m_bTecnologia);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_TECNOLOGIA, payload, sizeof(payload));
}

void CUIC_DlgSelectNavyMultiplayer::SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    uint8_t payload[9] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    NetStoreU32(payload + 1, uIdIcono != 0 ? uIdIcono : m_uIdSelected);
    NetStoreU32(payload + 5, uNivel);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_EXPERIENCIA, payload, sizeof(payload));
}

void CUIC_DlgSelectNavyMultiplayer::ClearPurchase()
{
    const uint8_t payload[1] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_VACIAR, payload, sizeof(payload));
}

void CUIC_DlgSelectNavyMultiplayer::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr || RelayRequest(*pPeer, *pMsg, kTamanos))
            continue;
        if (IsValidRelay(*pPeer, *pMsg, kTamanos))
            ApplyRelay(*pMsg);
    }
}

void CUIC_DlgSelectNavyMultiplayer::ApplyRelay(const SNetMessage& msg)
{
    if (msg.m_uSubtype == SUB_LISTO)
        ApplyReady(m_Estado, msg);
    else if (msg.m_uSubtype == SUB_TODOS_LISTOS)
    {
        if (!m_Estado.bFuerzaEnviada)
        {
            m_Estado.bFuerzaEnviada = true;
            SendFinal();
        }
    }
    else if (msg.m_uSubtype == SUB_FINAL)
        ApplyFinal(msg);
    else
        ApplyAction(msg);
}

void CUIC_DlgSelectNavyMultiplayer::ApplyAction(const SNetMessage& msg)
{
    if (m_Estado.bFuerzaEnviada || msg.m_pData[0] != (OwnSide() ? 1 : 0))
        return;
    bool bPassOn = false;
    const uint32_t uValor = msg.m_uLength >= 5 ? NetLoadU32(msg.m_pData + 1) : 0;
    switch (msg.m_uSubtype)
    {
    case SUB_COMPRA:
        if (uValor >= kClases)
            return;
        BuyClass(uValor);
        break;
    case SUB_VACIAR:
        CUIC_DlgSelectNavy::ClearPurchase();
        break;
    case SUB_QUITAR:
        if (FindCompra(uValor) == nullptr)
            return;
        RemoveShip(uValor);
        break;
    case SUB_EXPERIENCIA:
    {
        const uint32_t uNivel = NetLoadU32(msg.m_pData + 5);
        if (FindCompra(uValor) == nullptr || uNivel < 1 || uNivel > kMaxNivel)
            return;
        const uint32_t uAnterior = m_uIdSelected;
        SelectShip(uValor, false);
        CUIC_DlgSelectNavy::SetExperience(uNivel, uValor, bPassOn);
        SelectShip(uAnterior, false);
        break;
    }
    case SUB_TECNOLOGIA:
    {
        const uint8_t uEstado = msg.m_pData[1];
        if (uEstado > 1)
            return;
        // Two clicks before the first echo ask for the same state: the second changes nothing.
        if (m_bTecnologia != (uEstado == 1))
            CUIC_DlgSelectNavy::ToggleTechnology(bPassOn);
        selection::ShowChecked(*this, kIdTech, m_bTecnologia);
        break;
    }
    default:
        return;
    }
    // Any change withdraws the player's readiness.
    if (CNetPeer* pPeer = Peer())
        SendReady(*pPeer, false, OwnSide(), OwnPlayer());
}

void CUIC_DlgSelectNavyMultiplayer::SendFinal()
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr)
        return;
    std::vector<uint8_t> payload(kCabeceraFinal + 8 * m_Compras.size() + 1);
    payload[0] = OwnSide() ? 1 : 0;
    NetStoreU32(payload.data() + 1, OwnPlayer());
    NetStoreU32(payload.data() + 5, static_cast<uint32_t>(m_Compras.size()));
    uint8_t* p = payload.data() + kCabeceraFinal;
    for (const auto& pCompra : m_Compras)
    {
        NetStoreU32(p, pCompra->uIdxDefBarco);
        NetStoreU32(p + 4, pCompra->uNivel);
        p += 8;
    }
    *p = m_bTecnologia ? 1 : 0;
    SendRequest(*pPeer, SUB_FINAL, payload.data(), static_cast<uint32_t>(payload.size()));
}

void CUIC_DlgSelectNavyMultiplayer::ApplyFinal(const SNetMessage& msg)
{
    const uint8_t* pData = msg.m_pData;
    const uint8_t uLado = pData[0];
    const uint32_t uJugador = NetLoadU32(pData + 1);
    const uint32_t uCount = NetLoadU32(pData + 5);
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(uJugador) : nullptr;
    if (uLado > 1 || pJugador == nullptr || m_pDefBarcos == nullptr || m_pDatosArranque == nullptr)
        return;
    // Every ship must be a ship kind of the player's country at a level of the scale.
    std::vector<uint32_t> barcos;
    std::vector<uint32_t> niveles;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const uint32_t uBarco = NetLoadU32(pData + kCabeceraFinal + 8 * i);
        const uint32_t uNivel = NetLoadU32(pData + kCabeceraFinal + 8 * i + 4);
        const sDefBarco* pDef = m_pDefBarcos->GetDef(uBarco);
        if (pDef == nullptr || pDef->uIdxPais != pJugador->uIdxIDPaisGobernado || uNivel < 1 || uNivel > kMaxNivel)
            return;
        barcos.push_back(uBarco);
        niveles.push_back(uNivel);
    }
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    const bool bPropio = uLado == (OwnSide() ? 1 : 0);
    if (bPropio && m_Estado.bFuerzaPropia)
        return;
    svcDatosArranque::TConfigNavy& destino = bPropio ? red.flotaPropia : red.flotaRival;
    if (bPropio)
    {
        m_Estado.bFuerzaPropia = true;
        m_pDatosArranque->m_bPartidaRed = true;
    }
    else
    {
        m_Estado.bFuerzaRival = true;
        destino.bAtacante = uLado == 1;
        destino.uIdxJugador = uJugador;
    }
    destino.flotas = std::move(barcos);
    destino.experiencia = std::move(niveles);
    // The naval manoeuvres reach no field of the record.
    destino.tecnologias = svcDatosArranque::STecnologiasDisponibles{};
    if (bPropio)
        SuspendInput(false);
}

#include "platform/Safeguards.h"
