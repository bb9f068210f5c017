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
constexpr STamanos kTamanosNavy = {5, 1, 5, 9, 2, 1, CUIC_DlgSelectNavy::kMaxBarcos};
constexpr uint32_t kMaxNivelNavy = 5;
constexpr uint32_t kClases = 3;
constexpr uint32_t kIdTech = FourCC("MTE1");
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

void CUIC_DlgSelectNavyMultiplayer::Stop()
{
    // A stopped page hears nothing more, whether or not it was left first.
    Unsubscribe(0);
    Unsubscribe(1);
    CUIC_DlgSelectNavy::Stop();
}

CNetPeer* CUIC_DlgSelectNavyMultiplayer::Peer() const
{
    return PeerOf(*this);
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
    CUIC_Chat* pChat = LobbyChat(*this);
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
    if (CUIC_Chat* pChat = LobbyChat(*this); bChat && pChat != nullptr)
        pChat->Suspend();
}

void CUIC_DlgSelectNavyMultiplayer::ResumeInput()
{
    for (CUIC_BotonTexto* pButton : m_Botones)
        if (pButton != nullptr)
            pButton->Resume();
    if (CUIC* pGrid = GetControl(FourCC("VIBA")))
        pGrid->Resume();
    if (CUIC_Chat* pChat = LobbyChat(*this))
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
    if (IsNewlyLost(pPeer, m_Estado))
    {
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
    SendSideRequest(Peer(), SUB_COMPRA, OwnSide(), {uClase});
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
    SendSideRequest(Peer(), SUB_QUITAR, OwnSide(), {uIdIcono});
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
    SendSideRequest(Peer(), SUB_EXPERIENCIA, OwnSide(), {uIdIcono != 0 ? uIdIcono : m_uIdSelected, uNivel});
}

void CUIC_DlgSelectNavyMultiplayer::ClearPurchase()
{
    SendSideRequest(Peer(), SUB_VACIAR, OwnSide(), {});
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
        if (pMsg == nullptr || (pPeer->IsHost() && !IsTimelyRequest(m_Estado, *pMsg)) ||
            RelayRequest(*pPeer, *pMsg, kTamanosNavy))
            continue;
        if (IsValidRelay(*pPeer, *pMsg, kTamanosNavy))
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
        if (FindCompra(uValor) == nullptr || uNivel < 1 || uNivel > kMaxNivelNavy)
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
    std::vector<std::pair<uint32_t, uint32_t>> pares;
    for (const auto& pCompra : m_Compras)
        pares.emplace_back(pCompra->uIdxDefBarco, pCompra->uNivel);
    seleccion_red::SendFinal(Peer(), OwnSide(), OwnPlayer(), pares, {static_cast<uint8_t>(m_bTecnologia ? 1 : 0)});
}

void CUIC_DlgSelectNavyMultiplayer::ApplyFinal(const SNetMessage& msg)
{
    SFinal final;
    if (m_pDefJugadores == nullptr || m_pDefBarcos == nullptr || m_pDatosArranque == nullptr ||
        !ReadFinal(msg, *m_pDefJugadores, *m_pDefBarcos, final))
        return;
    const bool bPropio = final.uLado == (OwnSide() ? 1 : 0);
    if (!TakeFinal(m_Estado, bPropio))
        return;
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    svcDatosArranque::TConfigNavy& destino = bPropio ? red.flotaPropia : red.flotaRival;
    if (!bPropio)
    {
        destino.bAtacante = final.uLado == 1;
        destino.uIdxJugador = final.uIdxJugador;
    }
    destino.flotas = std::move(final.unidades);
    destino.experiencia = std::move(final.niveles);
    // The naval manoeuvres reach no field of the record.
    destino.tecnologias = svcDatosArranque::STecnologiasDisponibles{};
    if (!bPropio)
        return;
    m_pDatosArranque->m_bPartidaRed = true;
    SuspendInput(false);
}

#include "platform/Safeguards.h"
