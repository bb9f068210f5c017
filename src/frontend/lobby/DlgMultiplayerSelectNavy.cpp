// The lobby's fleet page of a network naval battle.
#include "frontend/lobby/DlgMultiplayerSelectNavy.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/setup/SeleccionRed.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetLockstep.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/network/UIC_Chat.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
namespace red = seleccion_red;

// Lets each player buy a fleet of up to kMaxBarcos ships and starts the battle once both fleets
// are known. Clicks send requests to the host, whose Relay checks them and sends purchases and
// removals back to the buyer alone, but a final fleet to everybody. Buy and Remove then change
// m_Barcos, from which the slots and remaining credits are derived. ApplyFinal stores the own and
// the rival fleet in the launch data, and Update counts down to the launch when both are there.
constexpr uint32_t kIdGridMpNavy = FourCC("VIBA");
constexpr uint32_t kIdAcceptMpNavy = FourCC("MSNR");
constexpr uint32_t kIdBackMpNavy = FourCC("MSNX");
constexpr uint32_t kIdWait = FourCC("MBWA");
/// Side and a 32-bit value: a class to buy or a slot to empty.
constexpr uint32_t kTamAccion = 5;

// The position in the table of classes is the number sent in a purchase. It also selects the entry
// of m_BotonParams and m_Botones, and the pair of pictures at twice that position in m_Bitmaps.
struct SClase
{
    const char* pszDef;
    uint32_t uBoton;
    const char* pszBoton;
    const char* pszBitmap;
    const char* pszBitmapSel;
};
constexpr std::array<SClase, 3> kClasesMpNavy = {{
    {"CORBETA", FourCC("BCOR"), "BOTON_CORBETA", "BITMAP_CORBETA", "BITMAP_CORBETA_SEL"},
    {"FRAGATA", FourCC("BFRA"), "BOTON_FRAGATA", "BITMAP_FRAGATA", "BITMAP_FRAGATA_SEL"},
    {"NAVIO", FourCC("BNAV"), "BOTON_NAVIO", "BITMAP_NAVIO", "BITMAP_NAVIO_SEL"},
}};

// Links a country id to its displayed name and to the part of the texture names that stands for
// it. The two can differ: GRAN_BRETANYA uses files with Inglaterra in their name.
struct SPais
{
    const char* pszPais;
    const char* pszTexto;
    const char* pszFichero;
};
constexpr std::array<SPais, 5> kPaises = {{
    {"AUSTRIA", "LTEXT_PAIS_AUSTRIA", "Austria"},
    {"RUSIA", "LTEXT_PAIS_RUSIA", "Rusia"},
    {"PRUSIA", "LTEXT_PAIS_PRUSIA", "Prusia"},
    {"GRAN_BRETANYA", "LTEXT_PAIS_GRAN_BRETANYA", "Inglaterra"},
    {"FRANCIA", "LTEXT_PAIS_FRANCIA", "Francia"},
}};

int32_t ClaseDeBoton(uint32_t uId)
{
    for (size_t i = 0; i < kClasesMpNavy.size(); ++i)
        if (kClasesMpNavy[i].uBoton == uId)
            return static_cast<int32_t>(i);
    return -1;
}

/// The final fleet: side, player, count and one 32-bit ship definition each.
uint32_t TamFinal(const SNetMessage& msg)
{
    // The header must be complete before the count at offset 5 can be read.
    if (msg.m_pData == nullptr || msg.m_uLength < red::kCabeceraFinal)
        return 0;
    const uint32_t uCount = NetLoadU32(msg.m_pData + 5);
    // The limit is tested before the multiplication, so a huge count cannot wrap around to a small
    // size. Three ships give the header plus 12 bytes; too many give 0, which TieneTamano treats
    // as malformed.
    return uCount > CUIC_DlgMultiplayerSelectNavy::kMaxBarcos ? 0 : red::kCabeceraFinal + 4 * uCount;
}

bool TieneTamano(const SNetMessage& msg, uint8_t uRelevo)
{
    const uint32_t uTam = uRelevo == red::SUB_FINAL ? TamFinal(msg) : kTamAccion;
    return uTam != 0 && msg.m_pData != nullptr && msg.m_uLength == uTam;
}
} // namespace

CUIC_DlgMultiplayerSelectNavy::SBarco::~SBarco()
{
    // Covers ships dropped by Remove and RemoveAll. Stop calls Release(false) beforehand, because
    // at that point the grid may no longer exist.
    if (pIcono != nullptr)
        pIcono->Release(true);
}

CUIC_DlgMultiplayerSelectNavy::CUIC_DlgMultiplayerSelectNavy(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
    }
}

CUIC_DlgMultiplayerSelectNavy::~CUIC_DlgMultiplayerSelectNavy()
{
    Unsubscribe(0);
    Unsubscribe(1);
}

CNetPeer* CUIC_DlgMultiplayerSelectNavy::Peer() const
{
    return PeerOf(*this);
}

bool CUIC_DlgMultiplayerSelectNavy::OwnSide() const
{
    // The side page stored this value when the start arrived. Without launch data the player
    // counts as the defender.
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.flotaPropia.bAtacante;
}

uint32_t CUIC_DlgMultiplayerSelectNavy::IdxPais() const
{
    const uint32_t uJugador =
        m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.flotaPropia.uIdxJugador : 0;
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(uJugador) : nullptr;
    // Ships are defined per country, while the launch data names a player, so the country has to
    // be found through the player definition. An unknown player gives 0.
    return pJugador != nullptr ? pJugador->uIdxIDPaisGobernado : 0;
}

bool CUIC_DlgMultiplayerSelectNavy::Start(const CSBNode& params)
{
    for (size_t i = 0; i < kClasesMpNavy.size(); ++i)
    {
        ReadBotonTextoParams(params.GetChild(kClasesMpNavy[i].pszBoton), m_BotonParams[i]);
        ReadBitmapParams(params.GetChild(kClasesMpNavy[i].pszBitmap), m_Bitmaps[2 * i]);
        ReadBitmapParams(params.GetChild(kClasesMpNavy[i].pszBitmapSel), m_Bitmaps[2 * i + 1]);
    }
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgMultiplayerSelectNavy::Stop()
{
    // The grid and the buttons may have ended already: forget them, touch none.
    for (auto& pBarco : m_Barcos)
        pBarco->pIcono->Release(false);
    // Destroying the ships is left until their icons have been released without the grid. The
    // button pointers are only cleared, because KillButtons would call into controls that may have
    // ended.
    m_Barcos.clear();
    m_Botones = {};
    Unsubscribe(0);
    Unsubscribe(1);
    CUIC_Dialogo::Stop();
}

void CUIC_DlgMultiplayerSelectNavy::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    ListenWhileActive(*this, *this, bActive);
    if (!bActive)
    {
        KillButtons();
        return;
    }
    // Each visit starts from nothing. A flag left from an earlier battle would block the accept
    // button or let the countdown run without a rival.
    m_bFlotaRival = m_bFlotaPropia = m_bErrorMostrado = false;
    m_uCuentaAtras = 0;
    m_FinalesRelevados.clear();
    if (CUIC* pEspera = GetControl(kIdWait))
        pEspera->SetActive(false);
    // The ships go first, because UpdateCredits subtracts the cost of whatever is still in
    // m_Barcos.
    RemoveAll();
    UpdateCredits();
    // Old buttons are removed before new ones are made, so a second activation without a
    // deactivation between does not leave two sets.
    KillButtons();
    CreateButtons();
    ShowSlots();
    if (CUIC* pOtro = GetControl(FourCC("MSNK")))
        pOtro->SetActive(false);
}

void CUIC_DlgMultiplayerSelectNavy::CreateButtons()
{
    StrHandle hBotones;
    StrHandle hIconos;
    const StrHandle hPais = m_pDefPaises != nullptr ? m_pDefPaises->GetIDFromIdx(IdxPais()) : StrHandle();
    // The country decides the title and both textures. Prusia gives BarcosPrusiaMenu.tga for the
    // buttons and BarcosPrusia.tga for the ship pictures; if no entry matches, both handles stay
    // as they were constructed.
    for (const SPais& pais : kPaises)
        if (hPais && std::strcmp(hPais.Text(), pais.pszPais) == 0)
        {
            selection::SetControlText(*this, FourCC("WTIM"), StrHandle(pais.pszTexto));
            const std::string base = std::string("Game/UI/Red/Barcos") + pais.pszFichero;
            hBotones = StrHandle(std::string_view(base + "Menu.tga"));
            hIconos = StrHandle(std::string_view(base + ".tga"));
        }
    for (auto& bitmap : m_Bitmaps)
        bitmap.hFileName = hIconos;
    for (size_t i = 0; i < kClasesMpNavy.size(); ++i)
    {
        // Works on a copy, so the parameters read in Start remain unchanged for the next
        // activation, which may belong to another country.
        CUIC_BotonTexto::sUICBotonTextoInitParams params = m_BotonParams[i];
        params.hFileBacks[CUIC_BotonTexto::LOOK_SOLTADO] = hBotones;
        params.hFileBacks[CUIC_BotonTexto::LOOK_PULSADO] = hBotones;
        params.hFileBacks[CUIC_BotonTexto::LOOK_SELECCIONADO] = hBotones;
        auto* pBoton = dynamic_cast<CUIC_BotonTexto*>(
            CreateControlUnder(StrHandle("UIC_BOTONTEXTO"), this, kClasesMpNavy[i].uBoton));
        if (pBoton == nullptr)
            continue;
        if (!pBoton->Init(params))
        {
            // A button that fails to initialise is ended before it is registered anywhere. Its
            // entry in m_Botones stays null, which KillButtons and ApplyFinal allow for.
            pBoton->Kill();
            continue;
        }
        m_Ctrls.push_back(pBoton);
        AddControl(pBoton, params.iX, params.iY);
        pBoton->SetActive(true);
        m_Botones[i] = pBoton;
    }
}

void CUIC_DlgMultiplayerSelectNavy::KillButtons()
{
    for (CUIC_BotonTexto*& pBoton : m_Botones)
    {
        if (pBoton == nullptr)
            continue;
        pBoton->SetActive(false);
        RemoveControl(pBoton);
        pBoton->Kill();
        // Clearing the entry makes a repeated call harmless to the controls, as happens when a
        // deactivation is followed by an activation.
        pBoton = nullptr;
    }
}

void CUIC_DlgMultiplayerSelectNavy::ShowSlots()
{
    for (uint32_t i = 1; i <= kMaxBarcos; ++i)
        if (CUIC* pSlot = GetControl(selection::NumberedId("BCC", i)))
            pSlot->SetActive(m_Barcos.size() > i - 1);
}

void CUIC_DlgMultiplayerSelectNavy::UpdateCredits()
{
    // Recomputed from the starting credits each time, so no running total can drift from m_Barcos.
    // With 1000 credits and ships for 300 and 450, 250 remain. The 64-bit sum is clamped before it
    // is narrowed.
    int64_t iRestantes = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.uCreditosAtacante : 0;
    for (const auto& pBarco : m_Barcos)
        iRestantes -= pBarco->iCoste;
    m_iCreditosRestantes = static_cast<int32_t>(std::clamp<int64_t>(iRestantes, INT32_MIN, INT32_MAX));
    selection::ShowCredits(*this, m_iCreditosRestantes);
}

void CUIC_DlgMultiplayerSelectNavy::RemoveAll()
{
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridMpNavy)))
        pGrid->Clear();
    m_Barcos.clear();
}

void CUIC_DlgMultiplayerSelectNavy::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    if (const CNetPeer* pPeer = Peer(); pPeer == nullptr || !pPeer->IsInSession())
    {
        if (CUIC* pEspera = GetControl(kIdWait))
            pEspera->SetActive(false);
        // The flag limits the notice to one per activation, although this branch is entered on
        // each update while the session is gone.
        if (!m_bErrorMostrado)
        {
            m_bErrorMostrado = true;
            ShowConnectionLost(m_pCommonMB, this);
        }
    }
    if (CUIC* pAccept = GetControl(kIdAcceptMpNavy))
        pAccept->Enable(!m_Barcos.empty() && !m_bFlotaPropia);
    // The counter is set by the own final fleet, but it stands still until the rival's has arrived
    // too. The fleets may therefore come in either order.
    if (m_uCuentaAtras == 0 || !m_bFlotaRival)
        return;
    // The launch is tried only on the step from 1 to 0. Afterwards the test above returns early,
    // so a failed launch is logged once and not repeated.
    if (--m_uCuentaAtras == 0 && (m_pLanzador == nullptr || !m_pLanzador->Launch(FourCC("MENU"), 1)))
        platform::LogLine("network fleet page: the battle could not be launched");
}

void CUIC_DlgMultiplayerSelectNavy::Request(uint8_t uSubtipo, uint32_t uValor)
{
    // Uses the 5-byte form for purchases and removals: the side, then a class number or a slot
    // counted from 0.
    red::SendSideRequest(Peer(), uSubtipo, OwnSide(), {uValor});
}

void CUIC_DlgMultiplayerSelectNavy::SendFinal()
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr || m_pDefBarcos == nullptr || m_pDatosArranque == nullptr)
        return;
    std::vector<uint8_t> payload(red::kCabeceraFinal + 4 * m_Barcos.size());
    // The side is at byte 0, the player index at 1 and the count at 5, with the ships following
    // the header at 4 bytes each. TamFinal and ReadFinal expect this same layout, so the three
    // must change together.
    payload[0] = OwnSide() ? 1 : 0;
    NetStoreU32(payload.data() + 1, m_pDatosArranque->m_SPartidaRed.flotaPropia.uIdxJugador);
    NetStoreU32(payload.data() + 5, static_cast<uint32_t>(m_Barcos.size()));
    const uint32_t uPais = IdxPais();
    // The class number has a meaning only on this page, so each ship is sent as the index of the
    // country's own definition, which ReadFinal can look up.
    for (size_t i = 0; i < m_Barcos.size(); ++i)
        NetStoreU32(payload.data() + red::kCabeceraFinal + 4 * i,
                    m_pDefBarcos->GetIdxDefPais(StrHandle(kClasesMpNavy[m_Barcos[i]->uClase].pszDef), uPais));
    // m_bFlotaPropia is not set here. The page locks only when the final fleet comes back from the
    // host and ApplyFinal accepts it.
    red::SendRequest(*pPeer, red::SUB_FINAL, payload.data(), static_cast<uint32_t>(payload.size()));
}

void CUIC_DlgMultiplayerSelectNavy::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        // A close is handled as a release of the back button, so it closes the session as well.
        sUIMsg back;
        back.uMsg = MSG_GAME_BUTTON_RELEASE;
        back.uSender = kIdBackMpNavy;
        OnChildMessage(back);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        const uint32_t uId = msg.uSender;
        // The slot controls count from 1 and the protocol from 0, so a click on slot 3 asks for
        // the removal of ship 2. The ship disappears only when the host's answer arrives.
        if (const uint32_t uSlot = selection::NumberOfId("BCC", uId); uSlot >= 1 && uSlot <= kMaxBarcos)
            Request(red::SUB_QUITAR, uSlot - 1);
        else if (const int32_t iClase = ClaseDeBoton(uId); iClase >= 0)
        {
            Request(red::SUB_COMPRA, static_cast<uint32_t>(iClase));
            // A purchase click ends here and is not passed to the parent, unlike the other
            // buttons.
            return;
        }
        else if (uId == kIdAcceptMpNavy && !m_bFlotaPropia)
            SendFinal();
        else if (uId == kIdBackMpNavy)
        {
            if (CNetPeer* pPeer = Peer(); pPeer != nullptr && pPeer->IsInSession())
                pPeer->Close();
        }
    }
    SendMessage(msg);
}

void CUIC_DlgMultiplayerSelectNavy::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr || pMsg->m_uType != 1)
            continue;
        const uint8_t uSub = pMsg->m_uSubtype;
        // A request has the subtype of its answer raised by DESPLAZAMIENTO_PETICION. This keeps
        // the two directions apart, and Relay subtracts the same amount to get the answer's
        // subtype.
        if (uSub == red::SUB_COMPRA + red::DESPLAZAMIENTO_PETICION ||
            uSub == red::SUB_QUITAR + red::DESPLAZAMIENTO_PETICION ||
            uSub == red::SUB_FINAL + red::DESPLAZAMIENTO_PETICION)
            Relay(*pPeer, *pMsg);
        else if ((uSub == red::SUB_COMPRA || uSub == red::SUB_QUITAR || uSub == red::SUB_FINAL) &&
                 pMsg->m_uSender == pPeer->GetHostPlayerId() && TieneTamano(*pMsg, uSub))
            Apply(*pMsg);
    }
}

void CUIC_DlgMultiplayerSelectNavy::Relay(CNetPeer& peer, const SNetMessage& msg)
{
    const auto uRelevo = static_cast<uint8_t>(msg.m_uSubtype - red::DESPLAZAMIENTO_PETICION);
    // The size is checked before the payload is read, since the side is taken from its first byte
    // just below.
    if (!peer.IsHost() || !TieneTamano(msg, uRelevo))
        return;
    // Each player buys for his own side only, and only he applies his own buys and removals.
    const uint8_t uLado = msg.m_pData[0];
    if (uLado > 1 || GetNetLockstep().GetPlayerSide(msg.m_uSender) != uLado)
        return;
    // A player's second fleet would replace the first on the machines that have not launched yet; a
    // malformed one goes no further and leaves him his turn, or it would shut out his honest one.
    if (uRelevo == red::SUB_FINAL)
    {
        // These values serve only to let ReadFinal judge the fleet. The payload is passed on
        // unchanged.
        uint8_t uLadoFinal = 0;
        uint32_t uJugador = 0;
        std::vector<uint32_t> flotas;
        if (std::find(m_FinalesRelevados.begin(), m_FinalesRelevados.end(), msg.m_uSender) !=
                m_FinalesRelevados.end() ||
            !ReadFinal(msg, uLadoFinal, uJugador, flotas))
            return;
        m_FinalesRelevados.push_back(msg.m_uSender);
    }
    SNetMessage relevo;
    // The final fleet goes to all players because each machine needs both fleets for the launch.
    // Purchases and removals return to the sender alone, so a rival cannot follow the choices.
    if (relevo.Set(1, uRelevo, msg.m_pData, msg.m_uLength, 0))
        peer.Send(relevo, uRelevo == red::SUB_FINAL ? CNetPeer::kTodos : msg.m_uSender, true);
}

void CUIC_DlgMultiplayerSelectNavy::Apply(const SNetMessage& msg)
{
    if (msg.m_uSubtype == red::SUB_FINAL)
    {
        ApplyFinal(msg);
        return;
    }
    // A purchase or removal for the other side must not touch this player's ships. The final fleet
    // is handled earlier because it matters for both sides.
    if (msg.m_pData[0] != (OwnSide() ? 1 : 0))
        return;
    const uint32_t uValor = NetLoadU32(msg.m_pData + 1);
    if (msg.m_uSubtype == red::SUB_COMPRA)
        Buy(uValor);
    else
        Remove(uValor);
}

void CUIC_DlgMultiplayerSelectNavy::Buy(uint32_t uClase)
{
    // The limits are tested when the answer is applied and not at the click, because several
    // requests may be on their way before the first one returns.
    if (m_Barcos.size() >= kMaxBarcos || uClase >= kClasesMpNavy.size() || m_pDefBarcos == nullptr)
        return;
    const sDefBarco* pDef = m_pDefBarcos->FindDefPais(StrHandle(kClasesMpNavy[uClase].pszDef), IdxPais());
    auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridMpNavy));
    // Compared in 64 bits, so remaining credits below zero do not turn into a large unsigned
    // number that would allow the purchase.
    if (pDef == nullptr || pGrid == nullptr ||
        static_cast<int64_t>(m_iCreditosRestantes) < static_cast<int64_t>(pDef->uCreditos))
        return;
    auto pBarco = std::make_unique<SBarco>();
    auto pIcono = std::make_unique<CIconVisorMatrizObj>();
    const StrHandle hCaption;
    // Takes the class's pair of pictures: for class 1 these are entries 2 and 3 of m_Bitmaps.
    if (!pIcono->Init(pGrid, &m_Bitmaps[2 * uClase], nullptr, &m_Bitmaps[2 * uClase + 1], nullptr, &hCaption))
    {
        pIcono->Release(true);
        return;
    }
    pBarco->uIdIcono = pGrid->AddObj(pIcono.get());
    // An id of 0 means that the grid did not take the icon, so the ship is given up before it
    // costs anything.
    if (pBarco->uIdIcono == 0)
    {
        pIcono->Release(true);
        return;
    }
    pIcono->SetVisible(true);
    pIcono->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    pIcono->SetPriority(100);
    // The icon is handed over before the ship enters m_Barcos. Stop dereferences the icon of every
    // ship in the list without a test, so none may be stored without one.
    pBarco->pIcono = std::move(pIcono);
    pBarco->uClase = uClase;
    pBarco->iCoste = static_cast<int32_t>(pDef->uCreditos);
    m_Barcos.push_back(std::move(pBarco));
    // Both depend on the list as it is after the insertion, so they have to follow it.
    ShowSlots();
    UpdateCredits();
}

void CUIC_DlgMultiplayerSelectNavy::Remove(uint32_t uSlot)
{
    if (uSlot >= m_Barcos.size())
        return;
    // The grid entry is removed first, because its id is stored in the ship that is erased next.
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridMpNavy)))
        pGrid->RemoveObj(m_Barcos[uSlot]->uIdIcono, true);
    // Later ships move down by one. Removing slot 1 from A, B, C leaves A, C, and the third slot
    // is hidden.
    m_Barcos.erase(m_Barcos.begin() + uSlot);
    ShowSlots();
    UpdateCredits();
}

bool CUIC_DlgMultiplayerSelectNavy::ReadFinal(const SNetMessage& msg, uint8_t& uLado, uint32_t& uJugador,
                                              std::vector<uint32_t>& flotas) const
{
    if (m_pDefJugadores == nullptr || m_pDefBarcos == nullptr)
        return false;
    // The length must have been checked with TieneTamano before this call, as Relay and
    // OnNetMessages do. Nothing here compares the count with the size of the message.
    uLado = msg.m_pData[0];
    uJugador = NetLoadU32(msg.m_pData + 1);
    const uint32_t uCount = NetLoadU32(msg.m_pData + 5);
    const sDefJugador* pJugador = m_pDefJugadores->GetDef(uJugador);
    if (uLado > 1 || pJugador == nullptr)
        return false;
    flotas.clear();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const uint32_t uBarco = NetLoadU32(msg.m_pData + red::kCabeceraFinal + 4 * i);
        const sDefBarco* pDef = m_pDefBarcos->GetDef(uBarco);
        // One ship that is unknown or belongs to a country other than the player's rejects the
        // whole fleet. The list may then be partly filled, so callers must ignore it on false.
        if (pDef == nullptr || pDef->uIdxPais != pJugador->uIdxIDPaisGobernado)
            return false;
        flotas.push_back(uBarco);
    }
    return true;
}

void CUIC_DlgMultiplayerSelectNavy::ApplyFinal(const SNetMessage& msg)
{
    uint8_t uLado = 0;
    uint32_t uJugador = 0;
    std::vector<uint32_t> flotas;
    if (m_pDatosArranque == nullptr || !ReadFinal(msg, uLado, uJugador, flotas))
        return;
    // Within this method the name refers to the launch record and hides the namespace alias for
    // ordinary use.
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    if (uLado != (OwnSide() ? 1 : 0))
    {
        // The rival's fleet is only recorded. It neither starts the counter nor locks the page, so
        // this player can go on buying.
        m_bFlotaRival = true;
        red.flotaRival.bAtacante = uLado == 1;
        red.flotaRival.uIdxJugador = uJugador;
        red.flotaRival.flotas = std::move(flotas);
        return;
    }
    // The first own fleet stands. A further one would restart the countdown and replace the stored
    // ships.
    if (m_bFlotaPropia)
        return;
    // The counter starts even if the rival is not ready, because Update holds it until
    // m_bFlotaRival is set.
    m_uCuentaAtras = kCuentaAtras;
    m_pDatosArranque->m_bPartidaRed = true;
    red.flotaPropia.flotas = std::move(flotas);
    m_bFlotaPropia = true;
    // Ship and slot buttons are suspended because the fleet already stored would no longer match
    // later purchases or removals.
    for (CUIC_BotonTexto* pBoton : m_Botones)
        if (pBoton != nullptr)
            pBoton->Suspend();
    for (uint32_t i = 1; i <= kMaxBarcos; ++i)
        if (CUIC* pSlot = GetControl(selection::NumberedId("BCC", i)))
            pSlot->Suspend();
    if (CUIC* pEspera = GetControl(kIdWait))
    {
        SetTextOfKey(pEspera, "LTEXT_UI_MAINMENU_MP_WAITINGPLAYERS");
        pEspera->SetActive(true);
    }
}

#include "platform/Safeguards.h"
