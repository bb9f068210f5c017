// Treaty prices and values, the answers to proposals with their draws, and the checks of diplomatic orders,
// on France proposing to Austria with economies set by hand.
#include "campaign_ai/diplomatic/DiplomaticFixture.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"
#include "platform/CrtRand.h"
#include "support/FakeEdificioDe.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using D = svcGestorDiplomacia;

class DiplomaticPricesTest : public CDiplomaticFixture
{
protected:
    void SetUp() override
    {
        CDiplomaticFixture::SetUp();
        // Austria produces 1000 a turn; its money is worth 1, food 2.
        SetEconomia(*m_pAustria, 1.0f, 1.0f, 2.0f, 1000);
        SetEconomia(*m_pFrancia, 1.0f, 1.0f, 1.0f, 1000);
        Hostilidad(50.0f);
    }
    /// The map's own queries read the stage's state and the sample's countries; the services given.
    svcMapaGestion::SServicios ServiciosMapa()
    {
        svcMapaGestion::SServicios mapa;
        mapa.pEstado = &m_Estado;
        mapa.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
        m_Mapa.SetServicios(mapa);
        return mapa;
    }
    void Hostilidad(float h)
    {
        m_Relaciones.m_Hostilidad[{m_uFrancia, m_uAustria}] = h;
        m_Relaciones.m_Hostilidad[{m_uAustria, m_uFrancia}] = h;
    }
    /// The generator after n draws from that seed.
    static uint32_t SemillaTras(uint32_t uSemilla, int n)
    {
        CRandom r(uSemilla);
        for (int i = 0; i < n; ++i)
            r.Next();
        return r.GetSeed();
    }
};

TEST_F(DiplomaticPricesTest, WarAndHelpRequestsCostNothingAndBasePricesTakeTheLargerOfMinimumAndShare)
{
    for (int32_t iTipo :
         {int32_t(D::MD_DECLARACIONGUERRA), int32_t(D::MD_SOLICITUD_AYUDA_MILITAR), int32_t(D::MD_NINGUNO)})
    {
        EXPECT_EQ(Austria().GetTreatyPrice(Mensaje(iTipo), false), 0) << iTipo;
        EXPECT_EQ(Austria().GetBasePrice(Mensaje(iTipo)), 0) << iTipo;
    }
    EXPECT_EQ(Austria().GetBasePrice(Mensaje(D::MD_PERMISOPASO)), 250) << "0.25 of 1000 over 1";
    EXPECT_EQ(Austria().GetBasePrice(Mensaje(D::MD_PROPOSICIONMATRIMONIO)), 500) << "the minimum";
    // An army handed over is a negative share: the minimum of 0 wins.
    EXPECT_FLOAT_EQ(Austria().GetBaseAmount(Mensaje(D::MD_ENVIO_EFECTIVOS)), -500.0f);
    EXPECT_EQ(Austria().GetBasePrice(Mensaje(D::MD_ENVIO_EFECTIVOS)), 0);
    // A report never updated: the share counts as 0, the minimum stays.
    SetEconomia(*m_pAustria, 0.0f, 0.0f, 0.0f, 1000);
    EXPECT_EQ(Austria().GetBasePrice(Mensaje(D::MD_PERMISOPASO)), 40);
}

TEST_F(DiplomaticPricesTest, RelationFactorScalesMarriageAndRelationsPrices)
{
    // Same government and no regime affinities in the rules: AFF = 0.5; hostility 50 adds 0.25.
    EXPECT_FLOAT_EQ(Austria().GetRelationFactor(m_uFrancia, m_uAustria), 0.75f);
    EXPECT_EQ(Austria().GetTreatyPrice(Mensaje(D::MD_PROPOSICIONMATRIMONIO), false), 375);
    Hostilidad(0.0f);
    EXPECT_EQ(Austria().GetTreatyPrice(Mensaje(D::MD_PROPOSICIONMATRIMONIO), false), 250);
    // Improving relations: P / VR * (1 + 0.5 * H / 100).
    Hostilidad(40.0f);
    EXPECT_EQ(Austria().GetTreatyPrice(Mensaje(D::MD_MEJORARELACIONES), false), 1200);
}

TEST_F(DiplomaticPricesTest, TradeTreatiesArePricedByWhichSideCarriesGoods)
{
    // p = 0.1 * 1000; R = 0.75.
    TMensajeDiplomatico m = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
    EXPECT_EQ(Austria().GetTreatyPrice(m, false), 100) << "nothing traded: p";
    m.oferta.recursos.iDinero = 300;
    EXPECT_EQ(Austria().GetTreatyPrice(m, false), 100) << "money alone is not goods";
    m.intercambio.recursos.iComida = 50;
    EXPECT_EQ(Austria().GetSideValue(m, true), 100) << "50 food at 2";
    EXPECT_EQ(Austria().GetTreatyPrice(m, false), 150) << "(100 + 100) * 0.75";
    EXPECT_EQ(Austria().GetTreatyValue(m), 300) << "the money offered";

    // Food offered for money: the receiver would pay, but never more than its budget.
    TMensajeDiplomatico venta = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
    venta.oferta.recursos.iComida = 100;
    EXPECT_EQ(Austria().GetTreatyPrice(venta, false), -100) << "(100 - 200) / max(0.75, 1)";
    const int32_t k = m_pAustria->GetPresupuesto(TH_NULL, false).iDinero;
    EXPECT_EQ(Austria().GetTreatyPrice(venta, true), k < 1 ? 0 : std::max(-100, -k));
    venta.intercambio.recursos.iDinero = 80;
    EXPECT_EQ(Austria().GetTreatyValue(venta), -80);

    // An army transfer: (p - what is offered) / R.
    TMensajeDiplomatico cesion = Mensaje(D::MD_ENVIO_EFECTIVOS);
    cesion.oferta.recursos.iDinero = 150;
    EXPECT_EQ(Austria().GetTreatyPrice(cesion, false), -200);
}

TEST_F(DiplomaticPricesTest, AcceptanceIsTheSurplusOverTheFairPrice)
{
    // A gift: price 0 for war, value 0 -> 1.0.
    EXPECT_FLOAT_EQ(Austria().GetAcceptance(Mensaje(D::MD_DECLARACIONGUERRA)), 1.0f);
    // Marriage at 375: an offer of exactly 375 is worth 0, of 750 worth 1.
    TMensajeDiplomatico m = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
    m.oferta.recursos.iDinero = 375;
    EXPECT_FLOAT_EQ(Austria().GetAcceptance(m), 0.0f);
    m.oferta.recursos.iDinero = 750;
    EXPECT_FLOAT_EQ(Austria().GetAcceptance(m), 1.0f);
    // A negative price matched exactly: 1.0.
    TMensajeDiplomatico cesion = Mensaje(D::MD_ENVIO_EFECTIVOS);
    EXPECT_EQ(Austria().GetFairPrice(cesion, 0, false), 0);
}

TEST_F(DiplomaticPricesTest, AProposalAskingWhatTheReceiverLacksIsRefusedWithCodeFourAfterTwoDraws)
{
    for (uint32_t uSemilla : {1u, 77u, 4242u, 99991u})
    {
        TMensajeDiplomatico m = Mensaje(D::MD_PERMISOPASO);
        m.intercambio.setBatallones.Insert(987654);
        RandomSetSeed(uSemilla);
        const float x1 = CRandom(uSemilla).Next() / 32767.0f;
        const uint32_t uRespuesta = Austria().AnswerMessage(m);
        if (x1 < 1.0f)
        {
            EXPECT_EQ(uRespuesta, CAIGestion_Diplomatic::RD_NO_PUEDE_DAR) << uSemilla;
            EXPECT_EQ(m.contexto, 2u);
            EXPECT_EQ(RandomGetSeed(), SemillaTras(uSemilla, 2)) << "x1 and x2 only";
        }
    }
}

TEST_F(DiplomaticPricesTest, AFairOfferIsRefusedAndAGiftAcceptedWhateverTheDraws)
{
    for (uint32_t uSemilla : {3u, 1000u, 65535u})
    {
        TMensajeDiplomatico justo = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
        justo.oferta.recursos.iDinero = 375;
        justo.uNumOfertas = 1;
        RandomSetSeed(uSemilla);
        // c = 0: never accepted; the counter-offer threshold 0.5 * 0 - 0 is never reached.
        EXPECT_EQ(Austria().AnswerProposal(justo), CAIGestion_Diplomatic::RD_RECHAZADO) << uSemilla;

        // A war declaration costs nothing: acceptance 1, so any second draw below 1 accepts.
        TMensajeDiplomatico regalo = Mensaje(D::MD_DECLARACIONGUERRA);
        RandomSetSeed(uSemilla);
        CRandom r(uSemilla);
        r.Next();
        if (r.Next() < 32767)
        {
            EXPECT_EQ(Austria().AnswerProposal(regalo), CAIGestion_Diplomatic::RD_ACEPTADO) << uSemilla;
            EXPECT_EQ(regalo.contexto, 1u);
        }
    }
}

TEST_F(DiplomaticPricesTest, CounterOffersFadeWithEachOfferAndNeverFollowAFirstCountOfZero)
{
    // Marriage at 375 offered 300: c = -0.2, so the threshold is negative even on the first offer; an offer
    // of 374 gives c just below 0. Use a generous offer that the second draw refuses instead.
    int iContraofertas = 0;
    int iTercera = 0;
    int iCero = 0;
    for (uint32_t uSemilla = 1; uSemilla <= 300; ++uSemilla)
    {
        TMensajeDiplomatico m = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
        m.oferta.recursos.iDinero = 700; // c ~ 0.87
        m.uNumOfertas = 1;
        RandomSetSeed(uSemilla);
        iContraofertas += Austria().AnswerProposal(m) == CAIGestion_Diplomatic::RD_CONTRAOFERTA;
        m.uNumOfertas = 3; // 0.5 * 0.87 - 2/3 < 0
        RandomSetSeed(uSemilla);
        iTercera += Austria().AnswerProposal(m) == CAIGestion_Diplomatic::RD_CONTRAOFERTA;
        m.uNumOfertas = 0;
        RandomSetSeed(uSemilla);
        iCero += Austria().AnswerProposal(m) == CAIGestion_Diplomatic::RD_CONTRAOFERTA;
    }
    EXPECT_GT(iContraofertas, 0);
    EXPECT_EQ(iTercera, 0);
    EXPECT_EQ(iCero, 0);
}

TEST_F(DiplomaticPricesTest, HelpRequestsArePostponedLoggedOnceAndRefusedTwiceInATurn)
{
    Hostilidad(0.0f);
    TMensajeDiplomatico m = Mensaje(D::MD_SOLICITUD_AYUDA_MILITAR);
    EXPECT_EQ(Austria().AnswerMessage(m), CAIGestion_Diplomatic::RD_PENDIENTE);
    EXPECT_EQ(m.contexto, 2u);
    ASSERT_EQ(Memoria(m_uAustria).lPeticionesAyuda.size(), 1u);
    EXPECT_EQ(Memoria(m_uAustria).lPeticionesAyuda.front().uTurno, 10u);
    EXPECT_FALSE(Memoria(m_uAustria).lPeticionesAyuda.front().bRechazada);

    for (uint32_t uSemilla : {5u, 500u})
    {
        RandomSetSeed(uSemilla);
        TMensajeDiplomatico otra = Mensaje(D::MD_SOLICITUD_AYUDA_MILITAR);
        if (CRandom(uSemilla).Next() < 32767)
            EXPECT_EQ(Austria().AnswerMessage(otra), CAIGestion_Diplomatic::RD_RECHAZADO);
    }
    EXPECT_EQ(Memoria(m_uAustria).lPeticionesAyuda.size(), 1u);

    // Old requests go from the front once the turn passes the limit of 3.
    m_Estado.GetDatosMapa().m_uActTurn = 13;
    Austria().PruneHelpRequests();
    EXPECT_EQ(Memoria(m_uAustria).lPeticionesAyuda.size(), 1u) << "10 is not below 13 - 3";
    m_Estado.GetDatosMapa().m_uActTurn = 14;
    Austria().PruneHelpRequests();
    EXPECT_TRUE(Memoria(m_uAustria).lPeticionesAyuda.empty());
}

TEST_F(DiplomaticPricesTest, SameAndConflictingMessages)
{
    using M = TMensajeDiplomatico;
    M guerra = Mensaje(D::MD_DECLARACIONGUERRA);
    M boda = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
    M comercio = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
    M paso = Mensaje(D::MD_PERMISOPASO);
    M coalicion = Mensaje(D::MD_ALIANZACONTRATERCEROS);
    coalicion.uIDJugadorTercero = m_uSajonia;
    M contraTercero = Mensaje(D::MD_PERMISOPASO);
    contraTercero.uIDJugadorReceptor = m_uSajonia;
    struct
    {
        const M* a;
        const M* b;
        bool bConflicto;
    } const casos[] = {
        {&guerra, &boda, true},     {&guerra, &comercio, false}, {&boda, &guerra, true},
        {&paso, &boda, true},       {&paso, &comercio, false},   {&coalicion, &contraTercero, true},
        {&comercio, &guerra, true}, {&boda, &paso, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Francia().IsConflicting(*c.a, *c.b), c.bConflicto) << c.a->tipo << " " << c.b->tipo;

    M comida = comercio;
    comida.intercambio.recursos.iComida = 10;
    M materias = comercio;
    materias.intercambio.recursos.iMatPrimas = 10;
    EXPECT_FALSE(CAIGestion_Diplomatic::IsSameMessage(comida, materias)) << "different goods";
    materias.intercambio.recursos.iComida = 5;
    EXPECT_TRUE(CAIGestion_Diplomatic::IsSameMessage(comida, materias));
    EXPECT_TRUE(CAIGestion_Diplomatic::IsSameMessage(boda, boda));
    M otraCoalicion = coalicion;
    otraCoalicion.uIDJugadorTercero = m_uPrusia;
    EXPECT_FALSE(CAIGestion_Diplomatic::IsSameMessage(coalicion, otraCoalicion));
}

TEST_F(DiplomaticPricesTest, OrdersAreRefusedForPairsRepeatedOffersAndTruces)
{
    const auto Status = [this](std::vector<TMensajeDiplomatico> mensajes)
    {
        TAIGestionOrder orden(TO_ENVIAR_MENSAJE_DIPLOMATICO, 14, MINISTER_DIPLOMATIC, 0, 0, false, false);
        orden.enviarMensaje.mensajes = std::move(mensajes);
        uint32_t uStatus = 99;
        Francia().EvaluateOrder(uStatus, orden);
        EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0) << "the what-if state is left every time";
        return uStatus;
    };
    EXPECT_EQ(Status({}), 0u);
    EXPECT_EQ(Status({Mensaje(D::MD_PROPOSICIONTREGUA)}), 4u);

    // Two messages offering the same battalion: the means fail, even for one the player owns.
    TMensajeDiplomatico a = Mensaje(D::MD_NINGUNO);
    a.oferta.setBatallones.Insert(5);
    TMensajeDiplomatico b = a;
    b.uIDJugadorReceptor = m_uSajonia;
    EXPECT_EQ(Status({a, b}), 1u);
    // The same message twice: refused by the pair check, while either alone passes.
    const TMensajeDiplomatico libre = Mensaje(D::MD_NINGUNO);
    EXPECT_EQ(Status({libre}), 0u);
    EXPECT_EQ(Status({libre, libre}), 4u);

    TAIGestionOrder orden(TO_ENVIAR_MENSAJE_DIPLOMATICO, 14, MINISTER_DIPLOMATIC, 0, 0, false, false);
    TMensajeDiplomatico pago = Mensaje(D::MD_NINGUNO);
    pago.oferta.recursos.iDinero = 30;
    pago.oferta.recursos.iComida = 4;
    orden.enviarMensaje.mensajes = {pago, pago};
    sRiquezas coste;
    Francia().GetOrderCost(coste, orden);
    EXPECT_EQ(coste.iDinero, 60);
    EXPECT_EQ(coste.iComida, 8);
}

TEST_F(DiplomaticPricesTest, PreferencesRoundDownAndRefuseImprovingAFriendship)
{
    Hostilidad(0.0f);
    TAIGestionOrder orden(TO_ENVIAR_MENSAJE_DIPLOMATICO, 14, MINISTER_DIPLOMATIC, 0, 0, false, false);
    EXPECT_FLOAT_EQ(Francia().EvaluatePreference(orden), 0.0f) << "no message: no change";
    orden.enviarMensaje.mensajes = {Mensaje(D::MD_MEJORARELACIONES)};
    EXPECT_FLOAT_EQ(Francia().EvaluatePreference(orden), -1.0f);
}

TEST_F(DiplomaticPricesTest, RenegotiationRaisesTheMoneyOfferedOrLowersTheMoneyAsked)
{
    TMensajeDiplomatico m = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
    EXPECT_FALSE(Francia().RenegotiateOwnProposal(m)) << "no money involved";
    int iMejoradas = 0;
    for (uint32_t uSemilla = 1; uSemilla <= 50; ++uSemilla)
    {
        TMensajeDiplomatico pide = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
        pide.intercambio.recursos.iDinero = 100;
        pide.uNumOfertas = 1;
        RandomSetSeed(uSemilla);
        const bool bDraw = CRandom(uSemilla).Next() / 32767.0f < 0.5f;
        EXPECT_EQ(Francia().RenegotiateOwnProposal(pide), bDraw) << uSemilla;
        EXPECT_EQ(pide.intercambio.recursos.iDinero, bDraw ? 90 : 100);
        iMejoradas += bDraw;
    }
    EXPECT_GT(iMejoradas, 0);
}
} // namespace

namespace
{
TEST_F(DiplomaticPricesTest, UnitsForMoneyAndForSaleFollowTheSellersValuesAndGiveNoneWithoutThem)
{
    // Austria's trade price p = 100, R = 0.75, food worth 2 money.
    EXPECT_EQ(Francia().UnitsForMoney(m_uFrancia, m_uAustria, 2, 1000, false), 283)
        << "(1000 / 0.75 / 2 - 100) / 2";
    EXPECT_EQ(Francia().UnitsForMoney(m_uFrancia, m_uAustria, 2, 1000, true), 283)
        << "a seller whose food is worth more than 1 has no surplus cap";
    EXPECT_EQ(Francia().UnitsForSale(m_uFrancia, m_uAustria, 2, 1000, false), 450)
        << "(1000 / max(R, 1) - 100) / 2";
    SetEconomia(*m_pAustria, 0.0f, 1.0f, 2.0f, 1000);
    EXPECT_LE(Francia().UnitsForMoney(m_uFrancia, m_uAustria, 2, 1000, true), 0);
    EXPECT_LE(Francia().UnitsForSale(m_uFrancia, m_uAustria, 2, 1000, true), 0);
}

TEST_F(DiplomaticPricesTest, SendingAProposalCommitsWhatItOffersAndJoinsTheTurnsMessages)
{
    TMensajeDiplomatico m = Mensaje(D::MD_TRATOCOMERCIALESPECIAL);
    m.oferta.recursos.iDinero = 30;
    m.oferta.recursos.iComida = 5;
    m.oferta.setProvincias.Insert(7);
    const int32_t iAntes = m_pFrancia->GetGastoTurno(TR_DINERO);
    Francia().SendProposal(m);
    EXPECT_EQ(m_pFrancia->GetGastoTurno(TR_DINERO), iAntes + 30);
    EXPECT_TRUE(m_pFrancia->IsSoldProvincia(7));
    TAIGestionMensajesTurno::const_iterator it;
    TAIGestionMensajesTurno::const_iterator fin;
    m_pFrancia->GetMensajesDiplomaticosTurnoBegin(it);
    m_pFrancia->GetMensajesDiplomaticosTurnoEnd(fin);
    ASSERT_EQ(std::distance(it, fin), 1);
    // A message of a kind without a rule: allowed until the same one is sent this turn.
    const TMensajeDiplomatico libre = Mensaje(D::MD_NINGUNO);
    EXPECT_TRUE(Francia().CanSendMessage(libre));
    Francia().SendProposal(libre);
    EXPECT_FALSE(Francia().CanSendMessage(libre));
    TMensajeDiplomatico aSajonia = libre;
    aSajonia.uIDJugadorReceptor = m_uSajonia;
    EXPECT_TRUE(Francia().CanSendMessage(aSajonia));
}

/// France (peaceful annexation) may trade with Saxony, in its first influence ring, but not with Austria,
/// outside its scope. Both produce 1000 (p = 100) at the same hostility (R = 0.75); Saxony's food is worth 2
/// money.
class DiplomaticTradingTest : public DiplomaticPricesTest
{
protected:
    void SetUp() override
    {
        DiplomaticPricesTest::SetUp();
        ServiciosMapa();
        ASSERT_TRUE(IniciarReglasMuestra(m_Reglas));
        m_pReglas = ReglasConDefiniciones(); // technologies by name
        ASSERT_NE(m_pReglas, nullptr);
        Record(m_uFrancia)
            .tecnologiasInvestigadas.Insert(m_Sample.Idx("ANEXION_PACIFICA", DEFCTX_TECNOLOGIAS));
        Reconstruir(m_pAustria, m_uAustria);
        m_pSajonia = Presidente(m_uSajonia);
        ASSERT_TRUE(m_pAustria && m_pSajonia);
        SetEconomia(*m_pSajonia, 1.0f, 1.0f, 2.0f, 1000);
    }
    void TearDown() override
    {
        m_Control.m_Presidentes.clear(); // before the rules they hold go
        m_pFrancia.reset();
        m_pAustria.reset();
        m_pSajonia.reset();
        DiplomaticPricesTest::TearDown();
    }
    /// Presidents find the rules when they are built.
    void Reconstruir(std::unique_ptr<CAIGestion_President>& p, uint32_t uJugador)
    {
        m_Control.m_Presidentes.erase(uJugador);
        p.reset();
        p = Presidente(uJugador);
    }
    /// France on a new turn, with no proposals yet.
    void NuevoTurno()
    {
        Reconstruir(m_pFrancia, m_uFrancia);
        ASSERT_TRUE(m_pFrancia);
    }
    std::vector<TMensajeDiplomatico> Propuestas() const
    {
        TAIGestionMensajesTurno::const_iterator it;
        TAIGestionMensajesTurno::const_iterator fin;
        m_pFrancia->GetMensajesDiplomaticosTurnoBegin(it);
        m_pFrancia->GetMensajesDiplomaticosTurnoEnd(fin);
        return {it, fin};
    }

    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    std::unique_ptr<CAIGestion_President> m_pSajonia;
};

TEST_F(DiplomaticTradingTest, FoodIsBoughtFromTheCheapestSellerTheRulesAllowAtTwiceItsPriceOrForTheBudgetLeft)
{
    const bool bAustriaAntes = m_uAustria < m_uSajonia;
    struct
    {
        const char* szCaso;
        float fComidaAustria;
        int32_t iNecesarias;
        int32_t iPresupuesto;
        bool bPropuesta;
        int32_t iComida;
        int32_t iDinero;
    } const kCasos[] = {
        // 100 units: Saxony asks (100 + 200) * 0.75 = 225, Austria at food 1 (100 + 100) * 0.75 = 150; the
        // cheaper Austria comes first and is passed over.
        {"the cheaper seller refused by the rules", 1.0f, 100, 5000, true, 100, 450},
        // (300 / 0.75 * 0.5 - 100) / 2 = 50 units for at most the whole budget.
        {"the budget buys fewer units", 3.0f, 1000, 300, true, 50, 300},
        {"fewer units needed than the minimum quantity", 3.0f, 49, 5000, false, 0, 0},
        {"a budget buying fewer than the minimum", 3.0f, 1000, 298, false, 0, 0},
        // An equal offer makes the same key: the lower identifier keeps it, even where it is then refused.
        {"the same offer from both", 2.0f, 100, 5000, !bAustriaAntes, 100, 450},
    };
    for (const auto& c : kCasos)
    {
        SetEconomia(*m_pAustria, 1.0f, 1.0f, c.fComidaAustria, 1000);
        NuevoTurno();
        std::set<uint32_t> candidatos{m_uAustria, m_uSajonia};
        Francia().BuyResource(2, c.iNecesarias, c.iPresupuesto, candidatos);
        const std::vector<TMensajeDiplomatico> propuestas = Propuestas();
        if (!c.bPropuesta)
        {
            EXPECT_TRUE(propuestas.empty()) << c.szCaso;
            continue;
        }
        ASSERT_EQ(propuestas.size(), 1u) << c.szCaso;
        const TMensajeDiplomatico& m = propuestas[0];
        EXPECT_EQ(m.tipo, D::MD_TRATOCOMERCIALESPECIAL) << c.szCaso;
        EXPECT_EQ(m.uIDJugadorReceptor, m_uSajonia) << c.szCaso;
        EXPECT_EQ(m.intercambio.recursos.iComida, c.iComida) << c.szCaso;
        EXPECT_EQ(m.oferta.recursos.iDinero, c.iDinero) << c.szCaso;
        EXPECT_EQ(candidatos.size(), 2u) << "a seller may be asked again for the other resource";
    }
}

TEST_F(DiplomaticTradingTest, EachTurnBuysWhatIsScarceWithTheMoneyToSpareAndSellsSurplusForMoneyThatIsScarce)
{
    // France's record over the evaluation turns: 1000 money earned; 300 food and 300 raw materials spent
    // beyond income, 400 raw materials earned beyond spending, or 500 money spent, by case. The problematic
    // level is 1.
    struct SPropuesta
    {
        int32_t iMatPrimas;
        int32_t iComida;
        int32_t iDinero;
        bool bVende;
    };
    struct
    {
        const char* szCaso;
        float v0, v1, v2;
        std::vector<SPropuesta> propuestas;
    } const kCasos[] = {
        // Half of the 1000 for each: food (500 / 0.75 * 0.5 - 100) / 2 = 116 units at twice
        // (100 + 232) * 0.75, raw materials worth 1 to Saxony 233 units; food first.
        {"both scarce: the budget halved", 0.5f, 2.0f, 2.0f, {{0, 116, 498, false}, {233, 0, 498, false}}},
        // All 1000 for raw materials: the 300 needed at twice (100 + 300) * 0.75.
        {"only raw materials scarce", 0.5f, 2.0f, 0.5f, {{300, 0, 600, false}}},
        // Money scarce: 400 spare raw materials, which Saxony takes for (500 - 100) / 1 units and pays 300.
        {"money scarce: surplus sold", 2.0f, 0.5f, 2.0f, {{400, 0, 300, true}}},
        {"money worth exactly 1: neither", 1.0f, 2.0f, 2.0f, {}},
    };
    Record(m_uFrancia).riquezas = sRiquezas(10000, 1000, 1000, 0, 0, 0);
    Record(m_uSajonia).riquezas.iDinero = 10000;
    for (const auto& c : kCasos)
    {
        NuevoTurno();
        SetEconomia(*m_pFrancia, c.v0, c.v1, c.v2, 1000);
        TAIGestionEconomicReport& e = Economia(*m_pFrancia);
        e.ingresosVR = c.v0 < 1.0f ? sRiquezas(1000, 0, 0, 0, 0, 0) : sRiquezas(0, 400, 0, 0, 0, 0);
        e.gastosVR = c.v0 < 1.0f ? sRiquezas(0, 300, 300, 0, 0, 0) : sRiquezas(500, 0, 0, 0, 0, 0);
        Francia().TradeResources();
        const std::vector<TMensajeDiplomatico> propuestas = Propuestas();
        ASSERT_EQ(propuestas.size(), c.propuestas.size()) << c.szCaso;
        for (size_t i = 0; i < propuestas.size(); ++i)
        {
            const TMensajeDiplomatico& m = propuestas[i];
            const SPropuesta& x = c.propuestas[i];
            const TRecursosIntercambio& bienes = x.bVende ? m.oferta : m.intercambio;
            const TRecursosIntercambio& dinero = x.bVende ? m.intercambio : m.oferta;
            EXPECT_EQ(m.uIDJugadorReceptor, m_uSajonia) << c.szCaso << ", Austria out of scope";
            EXPECT_EQ(bienes.recursos.iMatPrimas, x.iMatPrimas) << c.szCaso << " " << i;
            EXPECT_EQ(bienes.recursos.iComida, x.iComida) << c.szCaso << " " << i;
            EXPECT_EQ(dinero.recursos.iDinero, x.iDinero) << c.szCaso << " " << i;
        }
    }
}

TEST_F(DiplomaticTradingTest, FoodIsSoldForWhatTheBuyerWouldPayWithinItsMoneyAndTheBuyerIsNotAskedAgain)
{
    // Austria at food 1 would take more units for the same money; the rules refuse it either way.
    SetEconomia(*m_pAustria, 1.0f, 1.0f, 1.0f, 1000);
    struct
    {
        const char* szCaso;
        int32_t iUnidades;
        int32_t iQuerido;
        int32_t iDineroSajonia;
        bool bPropuesta;
        int32_t iComida;
        int32_t iDinero;
    } const kCasos[] = {
        // (500 / max(0.75, 1) - 100) / 2 = 200 units, for which Saxony would pay 200 * 2 - 100 = 300.
        {"what the money wanted buys", 1000, 500, 10000, true, 200, 300},
        {"fewer units to sell", 120, 500, 10000, true, 120, 140},
        {"Saxony's money caps the payment", 1000, 500, 250, true, 200, 250},
        {"fewer units than the minimum", 1000, 190, 10000, false, 0, 0},
        {"a buyer without money", 1000, 500, 0, false, 0, 0},
    };
    for (const auto& c : kCasos)
    {
        Record(m_uSajonia).riquezas.iDinero = c.iDineroSajonia;
        NuevoTurno();
        std::set<uint32_t> candidatos{m_uAustria, m_uSajonia};
        Francia().SellResource(2, c.iUnidades, c.iQuerido, candidatos);
        const std::vector<TMensajeDiplomatico> propuestas = Propuestas();
        if (!c.bPropuesta)
        {
            EXPECT_TRUE(propuestas.empty()) << c.szCaso;
            EXPECT_EQ(candidatos.size(), 2u) << c.szCaso;
            continue;
        }
        ASSERT_EQ(propuestas.size(), 1u) << c.szCaso;
        const TMensajeDiplomatico& m = propuestas[0];
        EXPECT_EQ(m.uIDJugadorReceptor, m_uSajonia) << c.szCaso;
        EXPECT_EQ(m.oferta.recursos.iComida, c.iComida) << c.szCaso;
        EXPECT_EQ(m.intercambio.recursos.iDinero, c.iDinero) << c.szCaso;
        EXPECT_EQ(candidatos, std::set<uint32_t>{m_uAustria})
            << c.szCaso << ": a buyer is not offered the other resource";
    }
}
} // namespace

namespace
{
TEST_F(DiplomaticPricesTest, MutualProtectionWithTheHumanInTheGroupWaitsForTheHuman)
{
    auto pPrusia = Presidente(m_uPrusia);
    ASSERT_TRUE(pPrusia);
    TMensajeDiplomatico m = Mensaje(D::MD_PROTECCIONMUTUA);
    m.uIDJugadorReceptor = m_uPrusia;
    m.oferta.recursos.iDinero = 100;
    EXPECT_EQ(Dip(*pPrusia).AnswerMessage(m), CAIGestion_Diplomatic::RD_PENDIENTE);
    EXPECT_EQ(m.contexto, 2u);
    EXPECT_EQ(m.oferta.recursos.iDinero, 100) << "the offer as received";

    // Under the cheat bit the computer answers for the human.
    m_Estado.m_dwCheats = 0x100;
    m.contexto = 0;
    EXPECT_NE(Dip(*pPrusia).AnswerMessage(m), CAIGestion_Diplomatic::RD_PENDIENTE);
    EXPECT_EQ(m.oferta.recursos.iDinero, 100);
    m_Estado.m_dwCheats = 0;
    m_Control.m_Presidentes.erase(m_uPrusia);
}

TEST_F(DiplomaticPricesTest, AnAcceptedProposalOfTheHumanForgivesTheReceiversRefusalCounts)
{
    Memoria(m_uAustria).infoMemoria[D::MD_MEJORARELACIONES].fNumeroRechazos = 1.5f;
    Memoria(m_uAustria).infoMemoria[D::MD_PERMISOPASO].fNumeroRechazos = 1.0f;
    // Improving relations is priced 1000 * (1 + 0.5 * 0.5) = 1250; twice that is accepted for every second
    // draw below 1.
    TMensajeDiplomatico m = Mensaje(D::MD_MEJORARELACIONES);
    m.uIDJugadorEmisor = m_uPrusia;
    m_Relaciones.m_Hostilidad[{m_uPrusia, m_uAustria}] = 50.0f;
    m.oferta.recursos.iDinero = 2500;
    RandomSetSeed(12345);
    ASSERT_EQ(Austria().AnswerMessage(m), CAIGestion_Diplomatic::RD_ACEPTADO);
    EXPECT_FLOAT_EQ(Memoria(m_uAustria).infoMemoria[D::MD_MEJORARELACIONES].fNumeroRechazos, 0.5f);
    EXPECT_FLOAT_EQ(Memoria(m_uAustria).infoMemoria[D::MD_PERMISOPASO].fNumeroRechazos, 0.75f);

    // A war declaration touches no memory.
    TMensajeDiplomatico guerra = Mensaje(D::MD_DECLARACIONGUERRA);
    guerra.uIDJugadorEmisor = m_uPrusia;
    Austria().AnswerMessage(guerra);
    EXPECT_FLOAT_EQ(Memoria(m_uAustria).infoMemoria[D::MD_PERMISOPASO].fNumeroRechazos, 0.75f);
}
} // namespace

namespace
{
/// In the what-if state a message sets its sender's hostility towards its receiver to the value given; leaving
/// the state puts the hostilities back.
class CDiplomaciaHostil final : public svcGestorDiplomacia
{
public:
    explicit CDiplomaciaHostil(CAIStageRelaciones& relaciones) : m_Relaciones(relaciones) {}
    void PushEstadoVirtual() override { m_Guardadas.push_back(m_Relaciones.m_Hostilidad); }
    void PopEstadoVirtual() override
    {
        m_Relaciones.m_Hostilidad = m_Guardadas.back();
        m_Guardadas.pop_back();
    }
    bool AplicarMensajeDiplomatico(TMensajeDiplomatico& msg) override
    {
        if (!m_Guardadas.empty())
            m_Relaciones.m_Hostilidad[{msg.uIDJugadorEmisor, msg.uIDJugadorReceptor}] = m_fHostilidad;
        return true;
    }
    /// A war sets the hostility both ways.
    void DeclararGuerra(uint32_t uA, uint32_t uB, bool, bool, bool, bool) override
    {
        if (m_Guardadas.empty())
            return;
        m_Relaciones.m_Hostilidad[{uA, uB}] = m_fHostilidad;
        m_Relaciones.m_Hostilidad[{uB, uA}] = m_fHostilidad;
    }
    float m_fHostilidad = 0.0f;
    std::vector<std::map<std::pair<uint32_t, uint32_t>, float>> m_Guardadas;

private:
    CAIStageRelaciones& m_Relaciones;
};
} // namespace

TEST_F(DiplomaticPricesTest, TheRelationDeltaWeighsTheSquaredFriendshipsOfTheMinorNeighboursAfterTheOrder)
{
    // The map and the rules know the countries; total influence puts every country in France's scope.
    ServiciosMapa();
    ASSERT_TRUE(IniciarReglasMuestra(m_Reglas));
    m_Estado.SetCheats(0x200);
    CDiplomaciaHostil diplomacia(m_Relaciones);
    Servicio<svcGestorDiplomacia>(&diplomacia);
    m_pFrancia = Presidente(m_uFrancia);
    ASSERT_NE(m_pFrancia, nullptr);
    // France, a great power, weighs the minor Saxony alone: friendship 1 - 50/100 before, squared 0.25. A
    // message of a kind no rule forbids is applied in the what-if state.
    TMensajeDiplomatico m = Mensaje(99);
    m.uIDJugadorReceptor = m_uSajonia;
    TAIGestionOrder orden(TO_ENVIAR_MENSAJE_DIPLOMATICO, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    orden.enviarMensaje.mensajes.push_back(m);
    struct
    {
        float fHostilidad; // after the order
        float fDelta;
    } const kCasos[] = {
        {0.0f, 1.0f},             // (1 - 0.25) / (1 candidate - 0.25)
        {25.0f, 0.3125f / 0.75f}, // (0.5625 - 0.25) / 0.75
        {50.0f, 0.0f},
        {75.0f, -0.75f}, // (0.0625 - 0.25) / 0.25
        {100.0f, -1.0f},
    };
    for (const auto& c : kCasos)
    {
        diplomacia.m_fHostilidad = c.fHostilidad;
        EXPECT_FLOAT_EQ(Francia().GetRelationDelta(orden), c.fDelta) << c.fHostilidad;
        EXPECT_TRUE(diplomacia.m_Guardadas.empty()) << "the what-if state is left";
        EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uSajonia), 50.0f);
        EXPECT_FLOAT_EQ(Francia().EvaluatePreference(orden), std::floor(500.0f * c.fDelta) / 1000.0f)
            << c.fHostilidad << ": half the delta, rounded down";
    }
    // A message to a great power moves nobody France weighs.
    orden.enviarMensaje.mensajes[0].uIDJugadorReceptor = m_uAustria;
    diplomacia.m_fHostilidad = 0.0f;
    EXPECT_EQ(Francia().GetRelationDelta(orden), 0.0f);

    // Claiming a quest lowers the claimer's hostility towards every candidate by the reward's sympathy, in
    // the what-if state.
    m_Relaciones.m_bCambiosEnTabla = true;
    CStageQuest quest;
    quest.m_uIDQuest = 7;
    m_Quests.m_Quests.push_back(quest);
    TAIGestionOrder cobro(TO_COBRAR_QUEST, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    cobro.cobrarQuest.uIDQuest = 7;
    for (const auto& [iSimpatia, fDelta] :
         {std::pair{0, 0.0f}, {25, 0.3125f / 0.75f}, {80, 1.0f}, {-50, -1.0f}})
    {
        m_Quests.m_Quests.back().m_Recompensas.incrementoProduccion.iSumaSimpatia = iSimpatia;
        EXPECT_FLOAT_EQ(Francia().GetRelationDelta(cobro), fDelta) << iSimpatia;
        EXPECT_FLOAT_EQ(Francia().GetQuestPreference(7), fDelta) << iSimpatia;
        EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uSajonia), 50.0f)
            << "the what-if state is left";
    }
    cobro.cobrarQuest.uIDQuest = 8;
    EXPECT_EQ(Francia().GetRelationDelta(cobro), 0.0f) << "no such quest";
    m_Relaciones.m_bCambiosEnTabla = false;
    m_pFrancia.reset(); // before the service it holds goes
}

namespace
{
/// Each player's finished buildings in every country are the ones set.
class CMapaInfluencia final : public svcMapaGestion
{
public:
    void GetEdificiosJugadorEnPais(uint32_t uIDJugador, uint32_t, CKeyedPoolList& edificios,
                                   uint32_t) const override
    {
        for (const auto& [uID, p] : m_Edificios)
            if (uID / 100 == uIDJugador)
                edificios.Insert(uID);
    }
    using svcMapaGestion::GetEdificio;
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        return it != m_Edificios.end() ? it->second.get() : nullptr;
    }
    void Poner(uint32_t uIDJugador, uint32_t uIdx)
    {
        const uint32_t uID = uIDJugador * 100 + static_cast<uint32_t>(m_Edificios.size()) % 100;
        m_Edificios[uID] = std::make_unique<CEdificioDe>(uIdx);
    }
    std::map<uint32_t, std::unique_ptr<CEdificioDe>> m_Edificios;
};
} // namespace

TEST_F(DiplomaticPricesTest,
       AnInfluenceBuildingScoresItsFirstGainOverTheHostilityRankedByTheTurnsToWinTheCountry)
{
    // The sample's rules: a consulate gains 5 at once and 0.5 a turn, a newspaper 3 and 0.3, a cultural
    // centre 8 and 0.8. Hostility is 50 between every pair but where set.
    CMapaInfluencia influencia;
    influencia.SetServicios(ServiciosMapa());
    Servicio<svcMapaGestion>(&influencia);
    const std::unique_ptr<CEvaluadorReglas> pReglas = ReglasConDefiniciones();
    ASSERT_NE(pReglas, nullptr);
    m_pFrancia = Presidente(m_uFrancia);
    ASSERT_NE(m_pFrancia, nullptr);
    const uint32_t uConsulado = m_Sample.Idx("CONSULADO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uPeriodico = m_Sample.Idx("PERIODICO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uCentro = m_Sample.Idx("CTO_CULTURAL", DEFCTX_CONSTRUCCIONES);
    ASSERT_TRUE(uConsulado != 0 && uPeriodico != 0 && uCentro != 0);
    const uint32_t uSajonia = m_pJugadores->GetJugador(m_uSajonia)->GetIDPaisInicial();
    TAIGestionOrder orden(TO_CONSTRUIR_EDIFICIO, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    orden.construirEdificio = {uConsulado, uSajonia, 0, false};
    const auto Preferencia = [&](uint32_t uIdx)
    {
        orden.construirEdificio.uIdxEdificio = uIdx;
        return Francia().EvaluatePreference(orden);
    };

    // Within the consulate's first gain a consulate is all it takes.
    m_Relaciones.m_Hostilidad[{m_uFrancia, m_uSajonia}] = 5.0f;
    EXPECT_FLOAT_EQ(Preferencia(uConsulado), 1.0f);
    EXPECT_FLOAT_EQ(Preferencia(uPeriodico), -1.0f);
    m_Relaciones.m_Hostilidad[{m_uFrancia, m_uSajonia}] = 50.0f;

    // Beyond it, the gain over the hostility, from +1 for the fastest of the four living players to -1 for
    // the slowest. Saxony wins nothing in its own country: it ranks first, at -1 turns, like anyone who has
    // nothing there; equal turns rank the own player after the others.
    struct
    {
        const char* pszCaso;
        std::vector<std::pair<uint32_t, uint32_t>> edificios; // (player, building)
        float fTurnos;                                        // France's
        float fFactor;                                        // of the gain over the hostility
    } const kCasos[] = {
        {"nobody builds", {}, -1.0f, -1.0f},
        {"France the fastest after Saxony",
         {{m_uFrancia, uConsulado}, {m_uAustria, uPeriodico}, {m_uPrusia, uPeriodico}},
         100.0f,
         1.0f / 3.0f},
        {"Austria faster",
         {{m_uFrancia, uConsulado}, {m_uAustria, uCentro}, {m_uPrusia, uPeriodico}},
         100.0f,
         -1.0f / 3.0f},
        {"two buildings add up to Austria's pace",
         {{m_uFrancia, uConsulado}, {m_uFrancia, uPeriodico}, {m_uAustria, uCentro}, {m_uPrusia, uPeriodico}},
         63.0f,
         -1.0f / 3.0f},
    };
    for (const auto& c : kCasos)
    {
        influencia.m_Edificios.clear();
        for (const auto& [uJugador, uIdx] : c.edificios)
            influencia.Poner(uJugador, uIdx);
        EXPECT_FLOAT_EQ(Francia().GetTurnsToAssimilate(m_uFrancia, uSajonia), c.fTurnos) << c.pszCaso;
        for (const auto& [uIdx, fGanancia] : {std::pair{uConsulado, 5.0f}, {uPeriodico, 3.0f}})
        {
            const float x = Francia().GetInfluencePreference(uIdx, uSajonia);
            EXPECT_FLOAT_EQ(x, fGanancia / 50.0f * c.fFactor) << c.pszCaso << " " << uIdx;
            EXPECT_FLOAT_EQ(Preferencia(uIdx), std::floor(x * 1000.0f) / 1000.0f) << c.pszCaso;
        }
    }
    EXPECT_FLOAT_EQ(Francia().GetTurnsToAssimilate(m_uPrusia, uSajonia), 167.0f) << "50 / 0.3, rounded up";

    // No influence in a great power's country, and no preference for a building that influences nobody.
    orden.construirEdificio.uIDPais = m_pJugadores->GetJugador(m_uAustria)->GetIDPaisInicial();
    EXPECT_FLOAT_EQ(Preferencia(uPeriodico), 0.0f);
    orden.construirEdificio.uIDPais = uSajonia;
    EXPECT_FLOAT_EQ(Preferencia(m_Sample.Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES)), 0.0f);
    m_pFrancia.reset(); // before the services it holds go
}

namespace
{
/// A province held by one player, with the holder's buildings named.
class CProvinciaCentral final : public CProvincia
{
public:
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDJugadorImperio() const override { return m_uIDJugador; }
    bool TieneEdificio(uint32_t uIDJugador, const StrHandle& hID, bool) const override
    {
        return uIDJugador == m_uIDJugador && hID && m_Edificios.count(hID.Text()) != 0;
    }
    uint32_t m_uIDJugador = 0;
    std::set<std::string> m_Edificios;
};
} // namespace

TEST_F(DiplomaticPricesTest,
       AResistanceCellScoresTheCostOfItsHoldersWarOnlyWhenItsCounterIntelligenceWouldFindIt)
{
    ServiciosMapa();
    const uint32_t uSajonia = m_pJugadores->GetJugador(m_uSajonia)->GetIDPaisInicial();
    CProvinciaCentral capital;
    capital.m_uIDJugador = m_uSajonia;
    m_Mapa.m_Objetos[m_Mapa.GetIDProvinciaCapitalJugador(m_uSajonia)] = &capital;
    m_Estado.SetCheats(0x200); // every country in France's scope
    ASSERT_TRUE(IniciarReglasMuestra(m_Reglas));
    CDiplomaciaHostil diplomacia(m_Relaciones);
    Servicio<svcGestorDiplomacia>(&diplomacia);
    const std::unique_ptr<CEvaluadorReglas> pReglas = ReglasConDefiniciones();
    ASSERT_NE(pReglas, nullptr);
    m_pFrancia = Presidente(m_uFrancia);
    ASSERT_NE(m_pFrancia, nullptr);
    TAIGestionOrder orden(TO_CONSTRUIR_EDIFICIO, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    orden.construirEdificio = {m_Sample.Idx("CELULA_RESISTENCIA", DEFCTX_CONSTRUCCIONES), uSajonia, 0, false};
    ASSERT_NE(orden.construirEdificio.uIdxEdificio, 0u);
    // Saxony's war on France would make France's hostility towards it 75: a relation delta of -0.75. Its
    // spy network and foreign ministry put France within its reach, so that the rules allow that war.
    diplomacia.m_fHostilidad = 75.0f;
    capital.m_Edificios = {"MINISTERIO_ASUNTOS_EXTERIORES", "CENTRAL_INTELIGENCIA"};

    const auto Tecnologia = [this](uint32_t uJugador, const char* pszClave)
    { Record(uJugador).tecnologiasInvestigadas.Insert(m_Sample.Idx(pszClave, DEFCTX_TECNOLOGIAS)); };
    const auto Preferencia = [&](bool bSorteo)
    {
        const uint32_t uAntes = platform::CrtGetState();
        const float x = Francia().EvaluatePreference(orden);
        EXPECT_EQ(platform::CrtGetState(), bSorteo ? platform::CrtLcgStep(uAntes) : uAntes)
            << "one draw of the runtime's sequence out of reach, none within it";
        EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uSajonia), 50.0f)
            << "the what-if state is left";
        return x;
    };
    Tecnologia(m_uSajonia, "RED_ESPIONAJE");
    Tecnologia(m_uSajonia, "SUBVERSION");
    // Saxony's capital out of France's reach (France has no spy network): nothing, after a draw.
    EXPECT_FLOAT_EQ(Preferencia(true), 0.0f);
    // Within reach, a cell its holder cannot find costs nothing.
    Tecnologia(m_uFrancia, "RED_ESPIONAJE");
    capital.m_Edificios.erase("CENTRAL_INTELIGENCIA");
    EXPECT_FLOAT_EQ(Preferencia(false), 0.0f);
    // One it can find costs what the holder's war would.
    capital.m_Edificios.insert("CENTRAL_INTELIGENCIA");
    EXPECT_FLOAT_EQ(Preferencia(false), -0.75f);
    m_pFrancia.reset(); // before the services it holds go
}
