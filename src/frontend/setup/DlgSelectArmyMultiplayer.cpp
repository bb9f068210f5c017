// The army selection of a network battle: what differs from the fleet's.
#include "frontend/setup/DlgSelectArmyMultiplayer.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/runtime/FourCC.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"

#include <vector>

namespace
{
using namespace seleccion_red;

// Highest experience level accepted from a message; SUB_EXPERIENCIA refuses levels outside 1 to 5.
constexpr uint32_t kMaxNivel = 5;
} // namespace

CUIC_DlgSelectArmyMultiplayer::CUIC_DlgSelectArmyMultiplayer(CProc* pParent) : CPaginaSeleccionRed(pParent) {}

// The first five sizes are payload lengths: the side takes one byte and each number four, so side,
// icon and level make 1 + 4 + 4 = 9. They must agree with the offsets read in ApplyAction.
const CUIC_DlgSelectArmyMultiplayer::SPaginaRed& CUIC_DlgSelectArmyMultiplayer::Pagina() const
{
    // side; troop | side | side; icon | side; icon; level | side; slot; state; the final army ends with five
    // technology bytes.
    static constexpr SPaginaRed kPagina = {
        FourCC("MSAR"),
        FourCC("MSAE"),
        "network army selection",
        {5, 1, 5, 9, 6, CUIC_DlgSelectArmy::kNumTecnologias, CUIC_DlgSelectArmy::kMaxBatallones}};
    return kPagina;
}

// True means attacker. Without the start-up record it is false, so requests then carry side 0.
bool CUIC_DlgSelectArmyMultiplayer::OwnSide() const
{
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.ejercitoPropio.bAtacante;
}

uint32_t CUIC_DlgSelectArmyMultiplayer::OwnPlayer() const
{
    return m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio.uIdxJugador : 0;
}

// The credits are replaced after ShowPlayer, so UpdateCredits has to follow for the display to
// work from the new amount.
void CUIC_DlgSelectArmyMultiplayer::ShowOwnPlayer(int32_t iCreditos)
{
    ShowPlayer(OwnPlayer());
    m_iCreditos = iCreditos;
    UpdateCredits();
}

void CUIC_DlgSelectArmyMultiplayer::SuspendPurchase(bool bSuspend)
{
    for (const auto& row : m_Filas)
        for (CUIC_BotonTexto* pButton : row)
            selection::SetSuspended(pButton, bSuspend);
    // Control ids count from 1 while slots count from 0: slot 0 is the button MTE1.
    for (uint32_t i = 1; i <= kNumTecnologias; ++i)
        selection::SetSuspended(GetControl(selection::NumberedId("MTE", i)), bSuspend);
    for (uint32_t uId : {FourCC("MSAR"), FourCC("MSAX"), FourCC("GCB1"), FourCC("VMTR")})
        selection::SetSuspended(GetControl(uId), bSuspend);
}

// Changes no technology itself: it asks for the change, and the toggle runs in ApplyAction when
// the message comes back.
void CUIC_DlgSelectArmyMultiplayer::ToggleTechnology(uint32_t uSlot, bool& bPassOn)
{
    bPassOn = false;
    if (uSlot >= kNumTecnologias)
        return;
    // Side, slot and the state asked for.
    uint8_t payload[6] = {static_cast<uint8_t>(OwnSide() ? 1 : 0)};
    NetStoreU32(payload + 1, uSlot);
    // The wanted state is sent, not a plain "toggle": a slot that is off sends 1, and a repeat of
    // the same request still means "on".
    payload[5] = m_abTecnologias[uSlot] ? 0 : 1;
    // The button shows the echo's state, not the click's.
    selection::ShowChecked(*this, selection::NumberedId("MTE", uSlot + 1), m_abTecnologias[uSlot]);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_TECNOLOGIA, payload, sizeof(payload));
}

// Sends a request and buys nothing here; the purchase is made under SUB_COMPRA in ApplyAction.
void CUIC_DlgSelectArmyMultiplayer::BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn)
{
    bPassOn = false;
    SendSideRequest(Peer(), SUB_COMPRA, OwnSide(), {uIdxDefTropa});
}

// Carries out an action that came over the network and returns false for one it refuses. Fields
// are read at fixed offsets, so the payload must already have the length its subtype needs.
bool CUIC_DlgSelectArmyMultiplayer::ApplyAction(const SNetMessage& msg)
{
    bool bPassOn = false;
    switch (msg.m_uSubtype)
    {
    case SUB_COMPRA:
        // The base class is named explicitly: a plain BuyTroop would reach the override above and
        // send another request instead of buying.
        CUIC_DlgSelectArmy::BuyTroop(NetLoadU32(msg.m_pData + 1), bPassOn);
        return true;
    case SUB_VACIAR:
        CUIC_DlgSelectArmy::ClearPurchase();
        return true;
    case SUB_QUITAR:
    {
        const uint32_t uIcono = NetLoadU32(msg.m_pData + 1);
        if (FindCompra(uIcono) == nullptr)
            return false;
        RemoveTroop(uIcono);
        return true;
    }
    case SUB_EXPERIENCIA:
    {
        const uint32_t uIcono = NetLoadU32(msg.m_pData + 1);
        const uint32_t uNivel = NetLoadU32(msg.m_pData + 5);
        if (FindCompra(uIcono) == nullptr || uNivel < 1 || uNivel > kMaxNivel)
            return false;
        // The troop in the message is selected just for the level change, then the former
        // selection is put back, so the player's own choice stays where it was.
        const uint32_t uAnterior = m_uIdSelected;
        SelectTroop(uIcono, false);
        CUIC_DlgSelectArmy::SetExperience(uNivel, uIcono, bPassOn);
        SelectTroop(uAnterior, false);
        return true;
    }
    case SUB_TECNOLOGIA:
    {
        const uint32_t uSlot = NetLoadU32(msg.m_pData + 1);
        const uint8_t uEstado = msg.m_pData[5];
        // The slot is checked before it indexes m_abTecnologias, and a state other than 0 or 1 is
        // refused.
        if (uSlot >= kNumTecnologias || uEstado > 1)
            return false;
        // Two clicks before the first echo ask for the same state: the second changes nothing.
        if (m_abTecnologias[uSlot] != (uEstado == 1))
            CUIC_DlgSelectArmy::ToggleTechnology(uSlot, bPassOn);
        selection::ShowChecked(*this, selection::NumberedId("MTE", uSlot + 1), m_abTecnologias[uSlot]);
        return true;
    }
    default:
        return false;
    }
}

// Sends each purchase as a definition index and level, in purchase order, then one byte per
// technology in slot order: slots 0 and 3 bought give 1, 0, 0, 1, 0.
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

// Both definition services are tested first because they are dereferenced in the call. A tail byte
// above 1 refuses the army even though out has already been filled, so out counts only when the
// result is true.
bool CUIC_DlgSelectArmyMultiplayer::ReadFinal(const SNetMessage& msg, SFinal& out) const
{
    if (m_pDefJugadores == nullptr || m_pDefTropas == nullptr ||
        !seleccion_red::ReadFinal(msg, *m_pDefJugadores, *m_pDefTropas, out))
        return false;
    for (uint32_t i = 0; i < kNumTecnologias; ++i)
        if (out.pCola[i] > 1)
            return false;
    return true;
}

// Needs m_pDatosArranque to be set. Side and player are written for the rival alone; the own
// record already holds them and is what OwnSide and OwnPlayer read.
void CUIC_DlgSelectArmyMultiplayer::StoreFinal(SFinal& final, bool bPropio)
{
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    svcDatosArranque::TConfigArmy& destino = bPropio ? red.ejercitoPropio : red.ejercitoRival;
    if (!bPropio)
    {
        destino.bAtacante = final.uLado == 1;
        destino.uIdxJugador = final.uIdxJugador;
    }
    // The lists are moved out, so final must not be used for them afterwards.
    destino.batallones = std::move(final.unidades);
    destino.experiencia = std::move(final.niveles);
    // The bytes are taken in the slot order in which SendFinal wrote them.
    destino.tecnologias.bInstruccionOficiales = final.pCola[0] == 1;
    destino.tecnologias.bInfanteriaAvanzada = final.pCola[1] == 1;
    destino.tecnologias.bManiobrasMilitares = final.pCola[2] == 1;
    destino.tecnologias.bManiobrasNacionales = final.pCola[3] == 1;
    destino.tecnologias.bAltoMando = final.pCola[4] == 1;
}

#include "platform/Safeguards.h"
