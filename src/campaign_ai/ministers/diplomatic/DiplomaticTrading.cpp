// The diplomatic minister's trading: once per turn it buys the raw materials and food its economy lacks and
// sells its surplus for money, as trade treaties to the players the rules allow; and it improves its own
// proposals when the receiver counters.
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The trade proposal every loop fills in.
TMensajeDiplomatico Plantilla(uint32_t uPropio)
{
    // The receiver and the amounts are left to the caller. The type and a receiver are enough for
    // GetBasePrice, so the unit estimates can use the message before any goods are set.
    TMensajeDiplomatico m;
    m.tipo = svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL;
    m.uIDJugadorEmisor = uPropio;
    m.contexto = svcGestorDiplomacia::CT_DIPLOMACIA_OFRECER;
    return m;
}
} // namespace

// The base class decides whether the turn is new, and its answer is returned even when the player
// is eliminated and nothing is traded.
bool CAIGestion_Diplomatic::CheckNewTurn()
{
    const bool bNuevo = CAIGestion_Minister::CheckNewTurn();
    if (bNuevo && m_CEvaluadorReglas.Get() != nullptr &&
        m_CEvaluadorReglas->EsJugadorNoEliminado(GetIDJugador()))
    {
        TradeResources();
        PruneHelpRequests();
    }
    return bNuevo;
}

namespace
{
/// EC_p(k, x): the amount of resource k that moves player p's value of it by x; 0 without p's economic
/// minister.
int32_t CambioVR(IAIGestion_President* pPresidente, uint32_t k, float x)
{
    // A missing president, or a minister of another class, gives 0. The callers take a minimum
    // with this value, so it ends in no trade.
    auto* pEconomico = pPresidente != nullptr
                           ? dynamic_cast<CAIGestion_Economic*>(pPresidente->GetMinister(MINISTER_ECONOMIC))
                           : nullptr;
    return pEconomico != nullptr ? pEconomico->GetReportData().EvaluarCambioVR(k, x) : 0;
}
} // namespace

// Steers the player's VR values towards 1: a resource below 1 can be spared, one above the
// profile's limit L is pressing. Spare money buys pressing goods, and spare goods are sold when
// money is pressing. With L at 1 or more, both can't happen in the same turn.
void CAIGestion_Diplomatic::TradeResources()
{
    if (m_pPresident == nullptr || m_svcGestorJugadores.Get() == nullptr ||
        m_CEvaluadorReglas.Get() == nullptr)
        return;
    const uint32_t uPropio = GetIDJugador();
    std::set<uint32_t> candidatos;
    std::vector<uint32_t> todos;
    m_svcGestorJugadores->GetIDsJugadores(todos);
    for (uint32_t p : todos)
        if (m_CEvaluadorReglas->CanTratoComercialEspecial(uPropio, p))
            candidatos.insert(p);

    const float V0 = VR(uPropio, 0);
    const float V1 = VR(uPropio, 1);
    const float V2 = VR(uPropio, 2);
    const sRiquezas A = m_pPresident->GetPresupuesto(TH_NULL, false);
    const float L = m_pPresident->GetPerfil().perfilSecundario.nivelVRProblematico;
    const auto EC = [this](uint32_t k, float x) { return CambioVR(m_pPresident, k, x); };

    if (A.iDinero > 0 && V0 < 1.0f)
    {
        // Spends no more than the amount that would bring the money's VR up to 1, and no more than
        // the budget: 300 wanted with 200 available gives 200.
        const int32_t iPresupuesto = std::min(EC(0, 1.0f - V0), A.iDinero);
        float fMat = 0.0f;
        float fCom = 0.0f;
        // If just one of the two goods is above L it gets the whole budget; if neither is, both
        // shares stay 0 and BuyResource returns at once.
        if (V1 > L && V2 <= L)
            fMat = 1.0f;
        else if (V1 <= L)
            fCom = V2 > L ? 1.0f : 0.0f;
        else
        {
            // Equals V1 / (V1 + V2), so the scarcer good gets the larger share: values of 3 and 1
            // give raw materials 0.75 and food 0.25.
            fMat = V1 != 0.0f ? 1.0f / (V2 / V1 + 1.0f) : 0.0f;
            fCom = 1.0f - fMat;
        }
        BuyResource(2, EC(2, 1.0f - V2), sRiquezas::TruncateToAmount(iPresupuesto * static_cast<float>(fCom)),
                    candidatos);
        BuyResource(1, EC(1, 1.0f - V1), sRiquezas::TruncateToAmount(iPresupuesto * static_cast<float>(fMat)),
                    candidatos);
    }
    if (V0 > L)
    {
        const int32_t iQuerido = EC(0, 1.0f - V0);
        // Goods are for sale only if the budget holds some and their VR is still below 1.
        const bool bComida = A.iComida > 0 && V2 < 1.0f;
        const bool bMat = A.iMatPrimas > 0 && V1 < 1.0f;
        float fMat = 0.0f;
        float fCom = 0.0f;
        if (bMat && !bComida)
            fMat = 1.0f;
        else if (bMat && bComida)
        {
            // Here the split is turned round to V2 / (V1 + V2), so the more plentiful good brings
            // in more of the money: 0.25 for raw materials and 0.75 for food give raw materials a
            // share of 0.75. If food's VR is 0, it takes the whole share.
            fMat = V2 != 0.0f ? 1.0f / (V1 / V2 + 1.0f) : 0.0f;
            fCom = 1.0f - fMat;
        }
        else if (bComida)
            fCom = 1.0f;
        // Stops at the amount that would lift the good's own VR to 1, so a sale doesn't create a
        // new shortage.
        const int32_t iComida = bComida ? std::min(A.iComida, EC(2, 1.0f - V2)) : 0;
        const int32_t iMat = bMat ? std::min(A.iMatPrimas, EC(1, 1.0f - V1)) : 0;
        SellResource(2, iComida, sRiquezas::TruncateToAmount(static_cast<float>(fCom) * iQuerido),
                     candidatos);
        SellResource(1, iMat, sRiquezas::TruncateToAmount(static_cast<float>(fMat) * iQuerido), candidatos);
    }
}

// Estimates how many units of k the money buys from the other player, by solving PrecioComercial's
// price for goods asked backwards. 1000 at a relation factor of 1, a base price of 100 and a unit
// price of 2 give (500 - 100) / 2 = 200 units. The half makes room for BuyResource, which offers
// twice the fair price.
int32_t CAIGestion_Diplomatic::UnitsForMoney(uint32_t uPropio, uint32_t uOtro, uint32_t k, int32_t iDinero,
                                             bool bTope)
{
    TMensajeDiplomatico m = Plantilla(uPropio);
    m.uIDJugadorReceptor = uOtro;
    const float R = GetRelationFactor(uPropio, uOtro);
    const float fPrecioUnidad = VR(uOtro, 0) != 0.0f ? static_cast<float>(VR(uOtro, k)) / VR(uOtro, 0) : 0.0f;
    // Either value being 0 would mean a division by 0 below; the callers skip a player that yields
    // 0 units.
    if (R == 0.0f || fPrecioUnidad == 0.0f)
        return 0;
    int32_t iUnidades = sRiquezas::TruncateToAmount((iDinero / R * 0.5f - GetBasePrice(m)) / fPrecioUnidad);
    const float fHueco = 1.0f - VR(uOtro, k);
    if (bTope && fHueco > 0.0f)
    {
        // The cap keeps the request to what the seller can spare: no more than brings its VR up to
        // 1, and no more than its budget holds.
        IAIGestion_President* pOtro = President(uOtro);
        const int32_t iDisponible = pOtro != nullptr ? pOtro->GetPresupuesto(TH_NULL, false).Get(k) : 0;
        iUnidades = std::min({iUnidades, CambioVR(pOtro, k, fHueco), iDisponible});
        // Blurs the estimate, so that it doesn't give away the exact stock: a draw of 0.5 turns
        // 200 units into 150. Two calls with the same arguments can therefore differ.
        if (IsHumanoSinTrampa(uOtro))
            iUnidades = sRiquezas::TruncateToAmount((RandomFloat() + 1.0f) * 0.5f * iUnidades);
    }
    return iUnidades;
}

// Estimates how many units of k the other player can take for the money. 500 at a relation factor
// of up to 1, a base price of 100 and a unit price of 2 give 200 units.
int32_t CAIGestion_Diplomatic::UnitsForSale(uint32_t uPropio, uint32_t uOtro, uint32_t k, int32_t iDinero,
                                            bool bTope)
{
    TMensajeDiplomatico m = Plantilla(uPropio);
    m.uIDJugadorReceptor = uOtro;
    float X = iDinero;
    const float fHueco = 1.0f - VR(uOtro, 0);
    if (bTope && fHueco > 0.0f)
    {
        IAIGestion_President* pOtro = President(uOtro);
        const int32_t iDisponible = pOtro != nullptr ? pOtro->GetPresupuesto(TH_NULL, false).iDinero : 0;
        // The buyer's limit is the smaller of its budget and the money that would bring its VR up
        // to 1. X then takes the lower of this limit and the sum asked for.
        const int32_t c = std::min(CambioVR(pOtro, 0, fHueco), iDisponible);
        if (iDinero >= c)
            X = c;
        if (IsHumanoSinTrampa(uOtro))
            X = sRiquezas::TruncateToAmount((RandomFloat() + 1.0f) * 0.5f * X);
    }
    const float fPrecioUnidad = VR(uOtro, 0) != 0.0f ? static_cast<float>(VR(uOtro, k)) / VR(uOtro, 0) : 0.0f;
    if (fPrecioUnidad == 0.0f)
        return 0;
    return sRiquezas::TruncateToAmount(
        (X / std::max(static_cast<float>(GetRelationFactor(uPropio, uOtro)), 1.0f) - GetBasePrice(m)) /
        fPrecioUnidad);
}

// Works in two passes: first it prices an offer with each candidate, as if the whole budget went
// there, then it sends proposals until the need or the budget is used up. The candidates are left
// unchanged, so a player can be asked for both goods.
void CAIGestion_Diplomatic::BuyResource(uint32_t k, int32_t iNecesarias, int32_t iPresupuesto,
                                        std::set<uint32_t>& candidatos)
{
    if (iPresupuesto == 0)
        return;
    const uint32_t uPropio = GetIDJugador();
    TMensajeDiplomatico m = Plantilla(uPropio);
    std::map<std::pair<int32_t, int32_t>, uint32_t> ofertas;
    for (uint32_t p : candidatos)
    {
        int32_t c = UnitsForMoney(uPropio, p, k, iPresupuesto, true);
        if (c <= 0)
            continue;
        c = std::min(c, iNecesarias);
        m.intercambio.recursos.Set(k, c);
        m.uIDJugadorReceptor = p;
        const CAIGestion_Diplomatic* pOtro = MinistroDe(p);
        // The price comes from the other player's own minister, the one who would judge the
        // message.
        const int32_t iPrecio = pOtro != nullptr ? pOtro->GetFairPrice(m, pOtro->GetBasePrice(m), true) : 0;
        // Twice the fair price is offered, matching the half in UnitsForMoney: 200 units at a fair
        // price of 500 go out at 1000, the budget they were worked out from.
        ofertas.emplace(std::make_pair(c, sRiquezas::TruncateToAmount(2.0f * iPrecio)),
                        p); // the first entry of a key stays
    }
    // The map's order decides who is asked first: the fewest units, and among equal units the
    // lowest price.
    for (const auto& [clave, p] : ofertas)
    {
        int32_t c = clave.first;
        if (IsHumanoSinTrampa(p) && c < m_Defs.iCantidadMinimaIntercambiable)
            continue;
        m.uIDJugadorReceptor = p;
        // The message is reused, so the money of the last proposal is cleared before this one is
        // checked.
        m.oferta.recursos.iDinero = 0;
        if (!CanSendMessage(m))
            continue;
        int32_t iDinero = clave.second;
        // When the money left no longer covers the offer, the units are worked out again for the
        // remainder and all of it is offered, which also ends the loop once sent.
        if (iPresupuesto < clave.second)
        {
            c = UnitsForMoney(uPropio, p, k, iPresupuesto, true);
            iDinero = iPresupuesto;
        }
        if (c > 0 && c >= m_Defs.iCantidadMinimaIntercambiable)
        {
            m.intercambio.recursos.Set(k, c);
            m.oferta.recursos.iDinero = iDinero;
            if (m_svcCompositorMsgDiplomaticos.Get() != nullptr)
                m_svcCompositorMsgDiplomaticos->ComponerTexto(&m);
            SendProposal(m);
            iNecesarias -= c;
            // Has to be read before the subtraction below, which changes the budget it is compared
            // with.
            const bool bTodo = iDinero == iPresupuesto;
            iPresupuesto -= iDinero;
            if (iNecesarias < 1 || bTodo)
                break;
        }
    }
}

// Mirrors BuyResource with the roles reversed: the goods are on the offered side, and the fair
// price comes back negative, so its sign is flipped to give the payment. The smallest payment is
// tried first.
void CAIGestion_Diplomatic::SellResource(uint32_t k, int32_t iUnidades, int32_t iDinero,
                                         std::set<uint32_t>& candidatos)
{
    if (iUnidades == 0)
        return;
    const uint32_t uPropio = GetIDJugador();
    TMensajeDiplomatico m = Plantilla(uPropio);
    std::map<std::pair<int32_t, int32_t>, uint32_t> ofertas;
    for (uint32_t p : candidatos)
    {
        int32_t c = UnitsForSale(uPropio, p, k, iDinero, true);
        if (c <= 0)
            continue;
        c = std::min(c, iUnidades);
        m.oferta.recursos.Set(k, c);
        m.uIDJugadorReceptor = p;
        const CAIGestion_Diplomatic* pOtro = MinistroDe(p);
        const int32_t f = pOtro != nullptr ? pOtro->GetFairPrice(m, pOtro->GetBasePrice(m), true) : 0;
        ofertas.emplace(std::make_pair(sRiquezas::TruncateToAmount(-static_cast<float>(f)), c), p);
    }
    for (const auto& [clave, p] : ofertas)
    {
        int32_t c = clave.second;
        if (IsHumanoSinTrampa(p) && c < m_Defs.iCantidadMinimaIntercambiable)
            continue;
        m.uIDJugadorReceptor = p;
        // Clears what the last proposal left in the reused message, so that CanSendMessage doesn't
        // judge this player by another's amounts.
        m.oferta.recursos.iMatPrimas = 0;
        m.oferta.recursos.iComida = 0;
        m.intercambio.recursos.iDinero = 0;
        if (!CanSendMessage(m))
            continue;
        int32_t iPago = clave.first;
        // The stored payment was for more units than are left, so both the amount and its price
        // are worked out again.
        if (iUnidades < c)
        {
            c = std::min(UnitsForSale(uPropio, p, k, iDinero, true), iUnidades);
            m.oferta.recursos.Set(k, c);
            const CAIGestion_Diplomatic* pOtro = MinistroDe(p);
            iPago = pOtro != nullptr ? sRiquezas::TruncateToAmount(-static_cast<float>(
                                           pOtro->GetFairPrice(m, pOtro->GetBasePrice(m), true)))
                                     : 0;
        }
        else
            m.oferta.recursos.Set(k, c);
        // A payment of 0 means the buyer has no money or the goods aren't worth its base price, so
        // nothing is sent.
        if (iPago > 0 && c >= m_Defs.iCantidadMinimaIntercambiable)
        {
            m.intercambio.recursos.iDinero = iPago;
            if (m_svcCompositorMsgDiplomaticos.Get() != nullptr)
                m_svcCompositorMsgDiplomaticos->ComponerTexto(&m);
            SendProposal(m);
            iUnidades -= c;
            iDinero -= iPago;
            // A player who got a sale proposal is dropped for the next good sold this turn. This
            // is safe inside the loop, which walks ofertas and not candidatos.
            candidatos.erase(p);
            if (iUnidades <= 0 || iDinero < 1)
                break;
        }
    }
}

// Queues the message and books the whole offer with the president as spent or sold at once,
// without waiting for an answer. Without a president it does neither, so no proposal goes out
// unbooked. What the message asks for is not booked.
void CAIGestion_Diplomatic::SendProposal(const TMensajeDiplomatico& m)
{
    if (m_pPresident == nullptr)
        return;
    TAIGestionAction accion(TA_ENVIAR_MENSAJES_DIPLOMATICOS, GetIDJugador(), MINISTER_DIPLOMATIC);
    accion.mensajesDiplomaticos.push_back(m);
    QueueAction(accion);
    sRiquezas gasto;
    gasto.iDinero = m.oferta.recursos.iDinero;
    gasto.iMatPrimas = m.oferta.recursos.iMatPrimas;
    gasto.iComida = m.oferta.recursos.iComida;
    m_pPresident->AddGastoTurno(gasto);
    m_pPresident->AddSoldProvincias(m.oferta.setProvincias);
    m_pPresident->AddSoldBatallones(m.oferta.setBatallones);
    m_pPresident->AddSoldBarcos(m.oferta.setBarcos);
    m_pPresident->AddMensajesDiplomaticosTurno(TAIGestionMensajesTurno{m});
}

// Changes the message in place and returns true only if it was improved. Without money on either
// side there is nothing to adjust.
bool CAIGestion_Diplomatic::RenegotiateOwnProposal(TMensajeDiplomatico& m)
{
    if (m.oferta.recursos.iDinero <= 0 && m.intercambio.recursos.iDinero <= 0)
        return false;
    const uint32_t uPrevias = m.uNumOfertas - 1u; // a message never offered wraps: no improvement
    // Each earlier offer lowers the chance of another: with a base of 0.75 and a maximum of 4, the
    // second offer leaves 0.5 and the fourth leaves 0. A maximum of 0 switches this decline off.
    const float fUmbral = m_Defs.fProbRenegociacionPropia -
                          (m_Defs.iMaxRenegociacionesPropia != 0
                               ? static_cast<float>(uPrevias) / m_Defs.iMaxRenegociacionesPropia
                               : 0.0f);
    if (!(RandomFloat() < fUmbral))
        return false;
    // Offered money is raised by up to a quarter, so 800 with a draw of 0.5 becomes 900. Only when
    // none is offered is the asked money cut by a tenth, from 800 to 720.
    if (m.oferta.recursos.iDinero > 0)
    {
        const float d = RandomFloat();
        if (!CanProvide(m.uIDJugadorEmisor, m.oferta, TH_NULL, false))
            return false;
        m.oferta.recursos.iDinero =
            sRiquezas::TruncateToAmount((1.0f + 0.25f * d) * m.oferta.recursos.iDinero);
    }
    else
        m.intercambio.recursos.iDinero = sRiquezas::TruncateToAmount(0.9f * m.intercambio.recursos.iDinero);
    // The text is composed again because the amounts have just changed.
    if (m_svcCompositorMsgDiplomaticos.Get() != nullptr)
        m_svcCompositorMsgDiplomaticos->ComponerTexto(&m);
    return true;
}
