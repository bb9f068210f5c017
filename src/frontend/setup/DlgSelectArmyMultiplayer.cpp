// The army selection of a network battle.
#include "frontend/setup/DlgSelectArmyMultiplayer.h"

#include "app/procs/GameMode.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/setup/SelectionPanel.h"
#include "frontend/setup/SeleccionRed.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include <algorithm>
#include <limits>

namespace
{
using namespace seleccion_red;

/// side; troop | side | side; icon | side; icon; level | side; slot; state; the final army ends with five
/// technology bytes.
constexpr STamanos kTamanos = {5, 1, 5, 9, 6, CUIC_DlgSelectArmy::kNumTecnologias,
                               CUIC_DlgSelectArmy::kMaxBatallones};
constexpr uint32_t kMaxNivel = 5;
constexpr uint32_t kReadyMarkers = 4;
} // namespace

CUIC_DlgSelectArmyMultiplayer::CUIC_DlgSelectArmyMultiplayer(CProc* pParent) : CUIC_DlgSelectArmy(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pCommonMB = pTree->FindService<svcCommonMB>();
}

CUIC_DlgSelectArmyMultiplayer::~CUIC_DlgSelectArmyMultiplayer()
{
    Unsubscribe(0);
    Unsubscribe(1);
}

void CUIC_DlgSelectArmyMultiplayer::Stop()
{
    // A stopped page hears nothing more, whether or not it was left first.
    Unsubscribe(0);
    Unsubscribe(1);
    CUIC_DlgSelectArmy::Stop();
}

CNetPeer* CUIC_DlgSelectArmyMultiplayer::Peer() const
{
    return PeerOf(*this);
}

bool CUIC_DlgSelectArmyMultiplayer::OwnSide() const
{
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.ejercitoPropio.bAtacante;
}

uint32_t CUIC_DlgSelectArmyMultiplayer::OwnPlayer() const
{
    return m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio.uIdxJugador : 0;
}

void CUIC_DlgSelectArmyMultiplayer::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    CUIC_Chat* pChat = LobbyChat(*this);
    if (!bActive)
    {
        Unsubscribe(0);
        Unsubscribe(1);
        if (pChat != nullptr)
            pChat->SetNetActive(false, false);
        KillRows();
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
    ShowPlayer(OwnPlayer());
    const uint32_t uCreditos = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.uCreditosAtacante : 0;
    m_iCreditos = static_cast<int32_t>(std::min<uint32_t>(uCreditos, std::numeric_limits<int32_t>::max()));
    UpdateCredits();
    ResumeInput();
}

void CUIC_DlgSelectArmyMultiplayer::SuspendInput(bool bChat)
{
    for (const auto& row : m_Filas)
        for (CUIC_BotonTexto* pButton : row)
            pButton->Suspend();
    for (uint32_t i = 1; i <= kNumTecnologias; ++i)
        if (CUIC* pControl = GetControl(selection::NumberedId("MTE", i)))
            pControl->Suspend();
    for (uint32_t uId : {FourCC("MSAR"), FourCC("MSAX"), FourCC("GCB1"), FourCC("VMTR")})
        if (CUIC* pControl = GetControl(uId))
            pControl->Suspend();
    if (CUIC_Chat* pChat = LobbyChat(*this); bChat && pChat != nullptr)
        pChat->Suspend();
}

void CUIC_DlgSelectArmyMultiplayer::ResumeInput()
{
    for (const auto& row : m_Filas)
        for (CUIC_BotonTexto* pButton : row)
            pButton->Resume();
    for (uint32_t i = 1; i <= kNumTecnologias; ++i)
        if (CUIC* pControl = GetControl(selection::NumberedId("MTE", i)))
            pControl->Resume();
    for (uint32_t uId : {FourCC("MSAR"), FourCC("MSAX"), FourCC("GCB1"), FourCC("VMTR")})
        if (CUIC* pControl = GetControl(uId))
            pControl->Resume();
    if (CUIC_Chat* pChat = LobbyChat(*this))
        pChat->Resume();
}

void CUIC_DlgSelectArmyMultiplayer::UpdateAcceptButton()
{
    if (CUIC* pAccept = GetControl(FourCC("MSAR")))
        pAccept->Enable(!m_Compras.empty() && !m_Estado.bFuerzaEnviada);
}

void CUIC_DlgSelectArmyMultiplayer::ShowReadyMarkers()
{
    const auto* pLista = dynamic_cast<const CUIC_ListaJugRed*>(GetControl(FourCC("LJRE")));
    const uint32_t uJugadores = pLista != nullptr ? pLista->GetPlayerCount() : 0;
    for (uint32_t i = 0; i < kReadyMarkers; ++i)
    {
        const uint32_t uId = selection::NumberedId("RDY", i + 1);
        CUIC* pMarca = GetControl(uId);
        if (pMarca == nullptr)
            continue;
        pMarca->SetActive(i < uJugadores);
        if (i >= uJugadores)
            continue;
        const CUIC_ListaJugRed::sUser* pUser = pLista->GetPlayerAt(i);
        selection::ShowChecked(*this, uId,
                               pUser != nullptr && IsIn(m_Estado.listos, static_cast<uint32_t>(pUser->m_iClave)));
    }
}

void CUIC_DlgSelectArmyMultiplayer::Update()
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
    ShowReadyMarkers();
    if (pPeer != nullptr)
        SayAllReady(*pPeer, m_Estado);
    if (ShouldLaunch(m_Estado))
    {
        const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
        if (m_pLanzador == nullptr || !m_pLanzador->Launch(uMode, 1))
            platform::LogLine("network army selection: the battle could not be launched");
    }
}

void CUIC_DlgSelectArmyMultiplayer::Cancel(bool& bPassOn)
{
    bPassOn = false;
    if (CloseSessionAndQuitIfLobby(Peer()))
    {
        m_bErrorShown = true;
        return;
    }
    sUIMsg leave;
    leave.uMsg = MSG_GAME_BUTTON_RELEASE;
    leave.uSender = FourCC("MSAE");
    OnChildMessage(leave);
}

void CUIC_DlgSelectArmyMultiplayer::Accept(bool& bPassOn)
{
    bPassOn = false;
    CNetPeer* pPeer = Peer();
    if (pPeer != nullptr && !IsIn(m_Estado.listos, pPeer->GetLocalPlayerId()))
        SendReady(*pPeer, true, OwnSide(), OwnPlayer());
}

void CUIC_DlgSelectArmyMultiplayer::OnIconRightClick(uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    SendSideRequest(Peer(), SUB_QUITAR, OwnSide(), {uIdIcono});
}

void CUIC_DlgSelectArmyMultiplayer::ToggleTechnology(uint32_t uSlot, bool& bPassOn)
{
    bPassOn = false;
    if (uSlot >= kNumTecnologias)
        return;
    // Side, slot and the state asked for.
    uint8_t payload[6] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    NetStoreU32(payload + 1, uSlot);
    payload[5] = m_abTecnologias[uSlot] ? 0 : 1;
    // The button shows the echo's state, not the click's.
    selection::ShowChecked(*this, selection::NumberedId("MTE", uSlot + 1), m_abTecnologias[uSlot]);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_TECNOLOGIA, payload, sizeof(payload));
}

void CUIC_DlgSelectArmyMultiplayer::SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    SendSideRequest(Peer(), SUB_EXPERIENCIA, OwnSide(), {uIdIcono != 0 ? uIdIcono : m_uIdSelected, uNivel});
}

void CUIC_DlgSelectArmyMultiplayer::BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn)
{
    bPassOn = false;
    SendSideRequest(Peer(), SUB_COMPRA, OwnSide(), {uIdxDefTropa});
}

void CUIC_DlgSelectArmyMultiplayer::ClearPurchase()
{
    SendSideRequest(Peer(), SUB_VACIAR, OwnSide(), {});
}

void CUIC_DlgSelectArmyMultiplayer::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr || (pPeer->IsHost() && !IsTimelyRequest(m_Estado, *pMsg)) ||
            RelayRequest(*pPeer, *pMsg, kTamanos))
            continue;
        if (IsValidRelay(*pPeer, *pMsg, kTamanos))
            ApplyRelay(*pMsg);
    }
}

void CUIC_DlgSelectArmyMultiplayer::ApplyRelay(const SNetMessage& msg)
{
    switch (msg.m_uSubtype)
    {
    case SUB_LISTO:
        ApplyReady(m_Estado, msg);
        return;
    case SUB_TODOS_LISTOS:
        if (!m_Estado.bFuerzaEnviada)
        {
            m_Estado.bFuerzaEnviada = true;
            SendFinal();
        }
        return;
    case SUB_FINAL:
        ApplyFinal(msg);
        return;
    default:
        ApplyAction(msg);
        return;
    }
}

void CUIC_DlgSelectArmyMultiplayer::ApplyAction(const SNetMessage& msg)
{
    if (m_Estado.bFuerzaEnviada || msg.m_pData[0] != (OwnSide() ? 1 : 0))
        return;
    bool bPassOn = false;
    switch (msg.m_uSubtype)
    {
    case SUB_COMPRA:
        CUIC_DlgSelectArmy::BuyTroop(NetLoadU32(msg.m_pData + 1), bPassOn);
        break;
    case SUB_VACIAR:
        CUIC_DlgSelectArmy::ClearPurchase();
        break;
    case SUB_QUITAR:
    {
        const uint32_t uIcono = NetLoadU32(msg.m_pData + 1);
        if (FindCompra(uIcono) == nullptr)
            return;
        RemoveTroop(uIcono);
        break;
    }
    case SUB_EXPERIENCIA:
    {
        const uint32_t uIcono = NetLoadU32(msg.m_pData + 1);
        const uint32_t uNivel = NetLoadU32(msg.m_pData + 5);
        if (FindCompra(uIcono) == nullptr || uNivel < 1 || uNivel > kMaxNivel)
            return;
        const uint32_t uAnterior = m_uIdSelected;
        SelectTroop(uIcono, false);
        CUIC_DlgSelectArmy::SetExperience(uNivel, uIcono, bPassOn);
        SelectTroop(uAnterior, false);
        break;
    }
    case SUB_TECNOLOGIA:
    {
        const uint32_t uSlot = NetLoadU32(msg.m_pData + 1);
        const uint8_t uEstado = msg.m_pData[5];
        if (uSlot >= kNumTecnologias || uEstado > 1)
            return;
        // Two clicks before the first echo ask for the same state: the second changes nothing.
        if (m_abTecnologias[uSlot] != (uEstado == 1))
            CUIC_DlgSelectArmy::ToggleTechnology(uSlot, bPassOn);
        selection::ShowChecked(*this, selection::NumberedId("MTE", uSlot + 1), m_abTecnologias[uSlot]);
        break;
    }
    default:
        return;
    }
    // Any change withdraws the player's readiness.
    if (CNetPeer* pPeer = Peer())
        SendReady(*pPeer, false, OwnSide(), OwnPlayer());
}

void CUIC_DlgSelectArmyMultiplayer::SendFinal()
{
    std::vector<std::pair<uint32_t, uint32_t>> pares;
    for (const auto& pCompra : m_Compras)
        pares.emplace_back(pCompra->uIdxDefTropa, pCompra->uNivel);
    std::vector<uint8_t> cola;
    for (bool bTecnologia : m_abTecnologias)
        cola.push_back(bTecnologia ? 1 : 0);
    seleccion_red::SendFinal(Peer(), OwnSide(), OwnPlayer(), pares, cola);
}

void CUIC_DlgSelectArmyMultiplayer::ApplyFinal(const SNetMessage& msg)
{
    SFinal final;
    if (m_pDefJugadores == nullptr || m_pDefTropas == nullptr || m_pDatosArranque == nullptr ||
        !ReadFinal(msg, *m_pDefJugadores, *m_pDefTropas, final))
        return;
    for (uint32_t i = 0; i < kNumTecnologias; ++i)
        if (final.pCola[i] > 1)
            return;
    const bool bPropio = final.uLado == (OwnSide() ? 1 : 0);
    if (!TakeFinal(m_Estado, bPropio))
        return;
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    svcDatosArranque::TConfigArmy& destino = bPropio ? red.ejercitoPropio : red.ejercitoRival;
    if (!bPropio)
    {
        destino.bAtacante = final.uLado == 1;
        destino.uIdxJugador = final.uIdxJugador;
    }
    destino.batallones = std::move(final.unidades);
    destino.experiencia = std::move(final.niveles);
    destino.tecnologias.bInstruccionOficiales = final.pCola[0] == 1;
    destino.tecnologias.bInfanteriaAvanzada = final.pCola[1] == 1;
    destino.tecnologias.bManiobrasMilitares = final.pCola[2] == 1;
    destino.tecnologias.bManiobrasNacionales = final.pCola[3] == 1;
    destino.tecnologias.bAltoMando = final.pCola[4] == 1;
    if (!bPropio)
        return;
    m_pDatosArranque->m_bPartidaRed = true;
    SuspendInput(false);
}

#include "platform/Safeguards.h"
