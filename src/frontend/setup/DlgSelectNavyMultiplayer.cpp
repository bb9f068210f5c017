// The fleet selection of a network battle: what differs from the army's.
#include "frontend/setup/DlgSelectNavyMultiplayer.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/runtime/FourCC.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"

#include <vector>

namespace
{
using namespace seleccion_red;

// An experience echo must carry a level from 1 to this one; ApplyAction refuses others before the
// page is touched.
constexpr uint32_t kMaxNivelNavy = 5;
// Class numbers run from 0 to 2, the same values the three buy methods send, so an echo naming
// class 3 is refused.
constexpr uint32_t kClasesNavy = 3;
constexpr uint32_t kIdTechNavyRed = FourCC("MTE1");
} // namespace

CUIC_DlgSelectNavyMultiplayer::CUIC_DlgSelectNavyMultiplayer(CProc* pParent) : CPaginaSeleccionRed(pParent) {}

// These sizes go to RelayRequest and IsValidRelay before ApplyAction reads the payload at fixed
// offsets, so the layouts and the sizes must change together. An experience message is 9 bytes:
// one for the side, four for the icon and four for the level.
const CUIC_DlgSelectNavyMultiplayer::SPaginaRed& CUIC_DlgSelectNavyMultiplayer::Pagina() const
{
    // side; class | side | side; icon | side; icon; level | side; state; the final fleet ends with one
    // technology byte.
    static constexpr SPaginaRed kPagina = {FourCC("SNR_"),
                                           FourCC("MSNE"),
                                           "network fleet selection",
                                           {5, 1, 5, 9, 2, 1, CUIC_DlgSelectNavy::kMaxBarcos}};
    return kPagina;
}

bool CUIC_DlgSelectNavyMultiplayer::OwnSide() const
{
    // Without the start data the page answers as the defending side, and OwnPlayer answers
    // definition 0.
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.flotaPropia.bAtacante;
}

uint32_t CUIC_DlgSelectNavyMultiplayer::OwnPlayer() const
{
    return m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.flotaPropia.uIdxJugador : 0;
}

void CUIC_DlgSelectNavyMultiplayer::ShowOwnPlayer(int32_t iCreditos)
{
    // ShowPlayer displays the credits, so the network game's budget must replace the default of
    // 25000 first.
    m_iCreditos = iCreditos;
    ShowPlayer(OwnPlayer());
}

void CUIC_DlgSelectNavyMultiplayer::SuspendPurchase(bool bSuspend)
{
    for (CUIC_BotonTexto* pButton : m_Botones)
        selection::SetSuspended(pButton, bSuspend);
    selection::SetSuspended(GetControl(FourCC("VIBA")), bSuspend);
}

void CUIC_DlgSelectNavyMultiplayer::RequestBuy(uint32_t uClase)
{
    // Nothing is bought here. The frigate button, for instance, sends the side and class 1, and
    // BuyClass runs only when the echo reaches ApplyAction.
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

void CUIC_DlgSelectNavyMultiplayer::ToggleTechnology(bool& bPassOn)
{
    bPassOn = false;
    // The request names the wanted state instead of asking for a switch, so repeating it is
    // harmless. An attacker without the technology sends 1, 1.
    const uint8_t payload[2] = {static_cast<uint8_t>(OwnSide() ? 1 : 0),
                                static_cast<uint8_t>(m_bTecnologia ? 0 : 1)};
    // The button shows the echo's state, not the click's.
    selection::ShowChecked(*this, kIdTechNavyRed, m_bTecnologia);
    if (CNetPeer* pPeer = Peer())
        SendRequest(*pPeer, SUB_TECNOLOGIA, payload, sizeof(payload));
}

// The result matters to ApplyEcho: true withdraws the player's readiness, false leaves it as it
// was.
bool CUIC_DlgSelectNavyMultiplayer::ApplyAction(const SNetMessage& msg)
{
    bool bPassOn = false;
    // The first value follows the side byte. The shorter clear and technology messages give 0
    // here, and their cases do not use it.
    const uint32_t uValor = msg.m_uLength >= 5 ? NetLoadU32(msg.m_pData + 1) : 0;
    switch (msg.m_uSubtype)
    {
    case SUB_COMPRA:
        if (uValor >= kClasesNavy)
            return false;
        BuyClass(uValor);
        return true;
    case SUB_VACIAR:
        // The qualified call runs the quick battle page's own version. The virtual one would send
        // another request to the host instead of clearing the purchase.
        CUIC_DlgSelectNavy::ClearPurchase();
        return true;
    case SUB_QUITAR:
        // Two quick right clicks can request the same icon twice; the second echo finds no
        // purchase and is refused.
        if (FindCompra(uValor) == nullptr)
            return false;
        RemoveShip(uValor);
        return true;
    case SUB_EXPERIENCIA:
    {
        const uint32_t uNivel = NetLoadU32(msg.m_pData + 5);
        if (FindCompra(uValor) == nullptr || uNivel < 1 || uNivel > kMaxNivelNavy)
            return false;
        // The player may have picked another ship while the request was travelling. The echoed
        // ship is selected for the change only, without a refresh, and then his own selection is
        // put back.
        const uint32_t uAnterior = m_uIdSelected;
        SelectShip(uValor, false);
        CUIC_DlgSelectNavy::SetExperience(uNivel, uValor, bPassOn);
        SelectShip(uAnterior, false);
        return true;
    }
    case SUB_TECNOLOGIA:
    {
        const uint8_t uEstado = msg.m_pData[1];
        if (uEstado > 1)
            return false;
        // Two clicks before the first echo ask for the same state: the second changes nothing.
        if (m_bTecnologia != (uEstado == 1))
            CUIC_DlgSelectNavy::ToggleTechnology(bPassOn);
        // The button is set even when the echo changed nothing, so it always ends up matching
        // m_bTecnologia.
        selection::ShowChecked(*this, kIdTechNavyRed, m_bTecnologia);
        return true;
    }
    default:
        return false;
    }
}

void CUIC_DlgSelectNavyMultiplayer::SendFinal()
{
    std::vector<std::pair<uint32_t, uint32_t>> pares;
    // Each ship gives one pair of definition and level, in order of purchase; two equal ships give
    // two pairs.
    for (const auto& pCompra : m_Compras)
        pares.emplace_back(pCompra->uIdxDefBarco, pCompra->uNivel);
    // The namespace is needed because the member of the same name hides the free function.
    seleccion_red::SendFinal(Peer(), OwnSide(), OwnPlayer(), pares,
                             {static_cast<uint8_t>(m_bTecnologia ? 1 : 0)});
}

bool CUIC_DlgSelectNavyMultiplayer::ReadFinal(const SNetMessage& msg, SFinal& out) const
{
    // The technology byte is not read: the naval manoeuvres reach no field of the record.
    return m_pDefJugadores != nullptr && m_pDefBarcos != nullptr &&
           seleccion_red::ReadFinal(msg, *m_pDefJugadores, *m_pDefBarcos, out);
}

void CUIC_DlgSelectNavyMultiplayer::StoreFinal(SFinal& final, bool bPropio)
{
    // ApplyFinal has already checked that the start data exists, so this method must not be called
    // without that check.
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    svcDatosArranque::TConfigNavy& destino = bPropio ? red.flotaPropia : red.flotaRival;
    if (!bPropio)
    {
        // Only the opponent's side and player are taken from the message. The own ones are already
        // in the configuration, where OwnSide and OwnPlayer read them.
        destino.bAtacante = final.uLado == 1;
        destino.uIdxJugador = final.uIdxJugador;
    }
    // The lists are moved out, so the caller must not use the force's units or levels afterwards.
    destino.flotas = std::move(final.unidades);
    destino.experiencia = std::move(final.niveles);
    destino.tecnologias = svcDatosArranque::STecnologiasDisponibles{};
}

#include "platform/Safeguards.h"
