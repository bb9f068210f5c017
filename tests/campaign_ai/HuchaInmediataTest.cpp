// The immediate savings box: keeping refused orders, reserving their cost-weighted share at the end of the
// turn within the budget, and releasing reserve for executed orders; the reserve lives in the AI memory.
#include "campaign_ai/HuchaInmediata.h"

#include "support/FakeAIPresident.h"

#include <gtest/gtest.h>

namespace
{
// The fixture registers a second player, 9, beside this one, so a reserve written into the wrong
// record shows up in the tests that look at both.
constexpr uint32_t kHuchaJugador = 4;

// Origin and building are what the tests vary: two orders with the same origin and the same
// building are equal to the box, while a different building under one origin is a second kept
// order.
TAIGestionOrder HuchaOrden(int32_t origen, uint32_t uEdificio)
{
    TAIGestionOrder orden(TO_CONSTRUIR_EDIFICIO, origen, MINISTER_ECONOMIC, 0.2f, 0.0f, false, false);
    orden.construirEdificio = {uEdificio, 1, 0, false};
    return orden;
}

class HuchaInmediataTest : public CAIGestionStage
{
protected:
    HuchaInmediataTest()
    {
        m_President.m_uIDJugador = kHuchaJugador;
        m_Estado.m_DatosIA.AddIA(9);
        m_Estado.m_DatosIA.AddIA(kHuchaJugador);
        // Weight 1 for each incident makes the reserve equal the plain cost; a test that wants
        // another weight, or an inactive origin, sets it for that origin afterwards.
        for (uint32_t i = 0; i < kNumIncidencias; ++i)
            m_President.SetIncidencia(i, true, 1.0f);
        m_President.m_Stock = sRiquezas(1000, 1000, 1000, 1000, 1000, 1000);
        m_Hucha.Init(&m_President, TH_INCIDENCIAS, &m_Estado, nullptr);
        m_President.m_Huchas.push_back(&m_Hucha);
        m_Hucha.BeginTurn();
    }

    CFakeAIMinister& Economico() { return m_President.Ministro(MINISTER_ECONOMIC); }
    // Gives a reference into the player's record, so the tests use it both to plant a reserve
    // before a call and to read what the call left.
    sRiquezas& Reserva()
    {
        return m_Estado.m_DatosIA.GetIAEconomica(kHuchaJugador).datosAhorro.ahorroIncidencias;
    }

    CFakeAIPresident m_President;
    CAIGestion_HuchaInmediata m_Hucha;
};

TAIGestionOrder HuchaOrdenDeTipo(ETipoOrden eTipo, int32_t origen)
{
    return TAIGestionOrder(eTipo, origen, MINISTER_ECONOMIC, 0.2f, 0.0f, false, false);
}
} // namespace

TEST_F(HuchaInmediataTest, KeepsOnlyOrdersRefusedForTheirCostAndBlocks)
{
    EXPECT_EQ(m_Hucha.GetTipoHucha(), TH_INCIDENCIAS);
    // Status 4 is not a refusal the box keeps: it stays active and its list stays empty. Statuses
    // 3 and 1 below are kept, which gives two origins, with two orders under origin 3.
    m_Hucha.KeepOrder(HuchaOrden(3, 1), 4);
    EXPECT_TRUE(m_Hucha.IsActive());
    EXPECT_TRUE(m_Hucha.GetOrdenesNoEjecutadas().empty());

    Reserva() = sRiquezas(70, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_Hucha.GetActiveReserve().iDinero, 70);
    m_Hucha.KeepOrder(HuchaOrden(3, 1), 3);
    m_Hucha.KeepOrder(HuchaOrden(3, 2), 1);
    m_Hucha.KeepOrder(HuchaOrden(5, 2), 1);
    EXPECT_FALSE(m_Hucha.IsActive());
    // A box that has kept an order hides its reserve from the active amount, while the stored 70
    // stays untouched.
    EXPECT_EQ(m_Hucha.GetActiveReserve(), sRiquezas());
    EXPECT_EQ(m_Hucha.GetReserve().iDinero, 70);
    ASSERT_EQ(m_Hucha.GetOrdenesNoEjecutadas().size(), 2u);
    EXPECT_EQ(m_Hucha.GetOrdenesNoEjecutadas().at(3).size(), 2u);
    EXPECT_EQ(m_Hucha.GetExtraReserve(), sRiquezas());

    m_Hucha.BeginTurn();
    EXPECT_TRUE(m_Hucha.IsActive());
    EXPECT_TRUE(m_Hucha.GetOrdenesNoEjecutadas().empty());
}

TEST_F(HuchaInmediataTest, OneKeptOrderReservesItsWeightedCostWithinTheBudget)
{
    Economico().m_Coste = sRiquezas(100, 0, 0, 0, 0, 0);
    m_President.SetIncidencia(3, true, 0.5f);
    m_Hucha.KeepOrder(HuchaOrden(3, 1), 1);
    m_Hucha.KeepOrder(HuchaOrden(3, 1), 1); // equal orders count once
    m_Hucha.EndTurn();
    EXPECT_EQ(Reserva(), sRiquezas(50, 0, 0, 0, 0, 0));

    Reserva().Clear();
    // The kept orders survive EndTurn, so the second call works out the same 100 x 0.5 = 50 again,
    // and the treasury of 30 cuts it to 30.
    m_President.m_Stock.iDinero = 30;
    m_Hucha.EndTurn();
    EXPECT_EQ(Reserva().iDinero, 30);
}

TEST_F(HuchaInmediataTest, SeveralOrdersReserveACostWeightedShare)
{
    CFakeAIMinister& economico = Economico();
    economico.m_CostePorTipo[TO_CONSTRUIR_EDIFICIO] = sRiquezas(100, 0, 8, 0, 50, 50);
    economico.m_CostePorTipo[TO_FORMAR_BATALLON] = sRiquezas(300, 0, 0, 0, 50, 50);
    m_Hucha.KeepOrder(HuchaOrdenDeTipo(TO_CONSTRUIR_EDIFICIO, 3), 1);
    m_Hucha.KeepOrder(HuchaOrdenDeTipo(TO_FORMAR_BATALLON, 3), 1);
    m_Hucha.EndTurn();
    // 100 x 100 / 400 + 300 x 300 / 400 = 25 + 225; food 8 x 8 / 8; science and trade value are not reserved.
    EXPECT_EQ(Reserva(), sRiquezas(250, 0, 8, 0, 0, 0));
}

TEST_F(HuchaInmediataTest, WalksOriginsInOrderSkippingInactiveAndStoppingWhenNothingIsLeft)
{
    Economico().m_Coste = sRiquezas(600, 0, 0, 0, 0, 0);
    m_President.m_Stock = sRiquezas(1000, 0, 0, 0, 0, 0);
    m_President.SetIncidencia(4, false, 1.0f);
    // Kept as 9, 4, 2 so that a walk in the order of arrival would give 9 the full 600 first; the
    // expected walk goes by ascending origin.
    m_Hucha.KeepOrder(HuchaOrden(9, 1), 1);
    m_Hucha.KeepOrder(HuchaOrden(4, 1), 1);
    m_Hucha.KeepOrder(HuchaOrden(2, 1), 1);
    m_Hucha.EndTurn();
    // Origin 2 takes 600, inactive 4 nothing, origin 9 the 400 left of the budget.
    EXPECT_EQ(Reserva().iDinero, 1000);

    // With the budget spent, no later origin reserves anything.
    m_Hucha.EndTurn();
    EXPECT_EQ(Reserva().iDinero, 1000);
}

TEST_F(HuchaInmediataTest, ExecutedOrdersReleaseTheSmallerOfCostAndReserve)
{
    // Each resource releases the smaller of the two amounts: money min(80, 50) = 50 leaves 0, the
    // second resource min(10, 200) = 10 leaves 190. The last two keep their 7 although the order
    // costs 9 of each.
    Economico().m_Coste = sRiquezas(80, 10, 0, 0, 9, 9);
    Reserva() = sRiquezas(50, 200, 0, 0, 7, 7);
    m_Hucha.OrderExecuted(HuchaOrden(3, 1));
    EXPECT_EQ(Reserva(), sRiquezas(0, 190, 0, 0, 7, 7));

    Reserva() = sRiquezas(200, 0, 0, 0, 0, 0);
    m_Hucha.OrderExecuted(HuchaOrden(3, 1));
    EXPECT_EQ(Reserva().iDinero, 120);

    m_Hucha.OrderExecuted(HuchaOrden(14, 1)); // an initiative: another box's order
    m_Hucha.OrderExecuted(HuchaOrden(44, 1)); // no box's order
    EXPECT_EQ(Reserva().iDinero, 120);

    // Once the box has kept a refused order this turn, an executed order of its own no longer
    // releases anything: the 120 stays.
    m_Hucha.KeepOrder(HuchaOrden(3, 2), 1);
    m_Hucha.OrderExecuted(HuchaOrden(3, 1));
    EXPECT_EQ(Reserva().iDinero, 120);
}

TEST_F(HuchaInmediataTest, TheReserveIsTheBoxEntryOfThePlayersRecord)
{
    // A second box on the same president and record, differing in kind alone: its amounts go to
    // ahorroQuests and leave the incident savings and player 9's record at zero.
    CAIGestion_HuchaInmediata quests;
    ASSERT_TRUE(quests.Init(&m_President, TH_QUESTS, &m_Estado, nullptr));
    quests.AddReserve(sRiquezas(5, 6, 7, 8, 9, 10));
    quests.SubtractReserve(sRiquezas(1, 1, 1, 1, 1, 1));
    const TDatosAhorroIAEconomica& ahorro = m_Estado.m_DatosIA.GetIAEconomica(kHuchaJugador).datosAhorro;
    EXPECT_EQ(ahorro.ahorroQuests, sRiquezas(4, 5, 6, 7, 8, 9));
    EXPECT_EQ(ahorro.ahorroIncidencias, sRiquezas());
    EXPECT_EQ(m_Estado.m_DatosIA.GetIAEconomica(9).datosAhorro.ahorroQuests, sRiquezas());

    // A box of no kind, or of a player without a record, holds nothing and changes nothing.
    CAIGestion_HuchaInmediata nula;
    ASSERT_TRUE(nula.Init(&m_President, TH_NULL, &m_Estado, nullptr));
    nula.AddReserve(sRiquezas(5, 0, 0, 0, 0, 0));
    EXPECT_EQ(nula.GetReserve(), sRiquezas());
    // The player is changed after Init, and the box follows it: the owner is looked up at the time
    // of each call. The missing record must not be created by asking for it, hence the check on
    // HayIA(77).
    m_President.m_uIDJugador = 77;
    quests.AddReserve(sRiquezas(5, 0, 0, 0, 0, 0));
    EXPECT_EQ(quests.GetReserve(), sRiquezas());
    EXPECT_FALSE(m_Estado.m_DatosIA.HayIA(77));
    m_President.m_uIDJugador = kHuchaJugador;

    quests.Shutdown();
    EXPECT_FALSE(quests.IsInitialised());
    EXPECT_EQ(quests.GetReserve(), sRiquezas());
}
