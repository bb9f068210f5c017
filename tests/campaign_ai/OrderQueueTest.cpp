// The order queue: sort keys, eligibility with the rejection threshold and the incidence table, the cursor,
// and the ministers' preferences combined with the profile's weights.
#include "campaign_ai/OrderQueue.h"

#include "support/FakeAIPresident.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Checks the order queue by marking each order with a number in the attack payload's player id,
// then comparing the sequence of marks left after sorting or draining. The fake president supplies
// what the queue consults: the table of incidences with an active flag and a weight, the
// ministers' preferences and the profile's weights. A test adds its orders, calls Sort, which also
// recalculates flagged preferences, and then takes orders through HasPending and PopNext.
// RecalculatePreference and CombinePreferences are also called directly, on orders or values that
// are in no queue.
TAIGestionOrder QueueOrder(int32_t origen, float fPref, float fPrio, uint32_t uMarca = 0)
{
    TAIGestionOrder orden(TO_ATACAR_JUGADOR, origen, MINISTER_MILITAR, fPref, fPrio, false, false);
    orden.atacarJugador.uIDJugador = uMarca;
    return orden;
}

class OrderQueueTest : public CAIGestionStage
{
protected:
    OrderQueueTest()
    {
        m_Cola.Init(&m_President);
        // Each incidence starts active with weight 0, so a test sets only the origins whose flag
        // or weight matters to it.
        for (uint32_t i = 0; i < kNumIncidencias; ++i)
            m_President.SetIncidencia(i, true, 0.0f);
    }

    /// The marks of the queued orders, in queue order.
    std::vector<uint32_t> Marcas() const
    {
        std::vector<uint32_t> marcas;
        for (const TAIGestionOrder& orden : m_Cola.GetOrders())
            marcas.push_back(orden.atacarJugador.uIDJugador);
        return marcas;
    }
    std::vector<uint32_t> Vaciar()
    {
        std::vector<uint32_t> marcas;
        TAIGestionOrder orden;
        // Stops at the first point where nothing eligible is left. Orders passed over on the way
        // are missing from the result but remain in the queue.
        while (m_Cola.HasPending() && m_Cola.PopNext(orden))
            marcas.push_back(orden.atacarJugador.uIDJugador);
        return marcas;
    }

    CFakeAIPresident m_President;
    CAIGestion_OrderQueue m_Cola;
};
} // namespace

TEST_F(OrderQueueTest, SortsByPreferenceThenOriginWeightThenPriority)
{
    m_President.SetIncidencia(3, true, 0.9f);
    m_President.SetIncidencia(4, true, 0.1f);
    m_Cola.Add(QueueOrder(4, 0.5f, 9.0f, 1));
    m_Cola.Add(QueueOrder(3, 0.5f, 1.0f, 2));
    m_Cola.Add(QueueOrder(3, 0.5f, 2.0f, 3));
    m_Cola.Add(QueueOrder(4, 0.8f, 0.0f, 4));
    m_Cola.Add(QueueOrder(50, 0.5f, 99.0f, 5)); // an origin outside the table weighs 0
    m_Cola.Sort();
    // Mark 4 leads with preference 0.8 and the rest tie at 0.5. Origin weight then puts origin 3
    // (0.9) before origin 4 (0.1) and origin 50 (0). Within origin 3, priority 2.0 goes before
    // 1.0, giving 3 and then 2. The priority of 99 cannot lift mark 5, because priority is
    // compared last.
    EXPECT_EQ(Marcas(), (std::vector<uint32_t>{4, 3, 2, 1, 5}));
    EXPECT_EQ(m_Cola.GetCursor(), 0u);
}

TEST_F(OrderQueueTest, ThresholdAndInactiveOriginsDecideEligibility)
{
    m_President.SetIncidencia(7, false, 1.0f);
    m_Cola.Add(QueueOrder(2, -0.5f, 0.0f, 1));    // exactly at the threshold: never
    m_Cola.Add(QueueOrder(2, -0.4999f, 0.0f, 2)); // just above: taken
    m_Cola.Add(QueueOrder(7, 0.9f, 0.0f, 3));     // inactive origin
    m_Cola.Add(QueueOrder(44, 0.9f, 0.0f, 4));    // outside the table
    m_Cola.Add(QueueOrder(-1, 0.9f, 0.0f, 5));
    m_Cola.Sort();
    EXPECT_EQ(Vaciar(), (std::vector<uint32_t>{2}));
    EXPECT_FALSE(m_Cola.HasPending());
    TAIGestionOrder orden;
    EXPECT_FALSE(m_Cola.PopNext(orden));
    // The ineligible orders stay until the queue is cleared.
    EXPECT_EQ(m_Cola.GetOrders().size(), 4u);
    m_Cola.Clear();
    EXPECT_TRUE(m_Cola.GetOrders().empty());
}

TEST_F(OrderQueueTest, PopLeavesTheCursorOnTheNextOrder)
{
    // Origin 5 is inactive, so mark 1 sorts first with 0.9 and is still passed over.
    m_President.SetIncidencia(5, false, 0.0f);
    m_Cola.Add(QueueOrder(5, 0.9f, 0.0f, 1));
    m_Cola.Add(QueueOrder(2, 0.8f, 0.0f, 2));
    m_Cola.Add(QueueOrder(2, 0.7f, 0.0f, 3));
    m_Cola.Sort();
    TAIGestionOrder orden;
    ASSERT_TRUE(m_Cola.HasPending());
    ASSERT_TRUE(m_Cola.PopNext(orden));
    EXPECT_EQ(orden.atacarJugador.uIDJugador, 2u);
    // The cursor skips index 0 and takes mark 2 at index 1. Removing it moves mark 3 down into
    // index 1, so the cursor must stay where it is; advancing it would skip mark 3.
    EXPECT_EQ(m_Cola.GetCursor(), 1u);
    EXPECT_EQ(Marcas(), (std::vector<uint32_t>{1, 3}));
    // An origin switched on after the cursor passed its order does not bring it back.
    m_President.SetIncidencia(5, true, 0.0f);
    EXPECT_EQ(Vaciar(), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Marcas(), (std::vector<uint32_t>{1}));
}

TEST_F(OrderQueueTest, RecalculationAsksTechnologicFirstAndStopsAtAnAbsoluteVerdict)
{
    // Both of these are absolute verdicts, so the result shows which minister was asked first.
    m_President.Ministro(MINISTER_ECONOMIC).m_fPreferencia = 1.0f;
    m_President.Ministro(MINISTER_MILITAR).m_fPreferencia = -1.0f;
    TAIGestionOrder orden = QueueOrder(2, 0.3f, 0.0f);
    orden.bRecalcularPreferencia = true;
    m_Cola.RecalculatePreference(orden);
    EXPECT_EQ(orden.fPreferencia, 1.0f);
    // Minister 3 is asked first and has no absolute opinion; minister 2, the economic one, answers
    // 1.0 and ends the round, so the military -1.0 is never heard.
    EXPECT_EQ(m_President.m_Preguntas, (std::vector<int32_t>{3, 2}));

    m_President.m_Preguntas.clear();
    // An absolute verdict may lie beyond 1 or -1 and is passed on as it is, without clamping.
    m_President.Ministro(MINISTER_ECONOMIC).m_fPreferencia = -1.5f;
    m_Cola.RecalculatePreference(orden);
    EXPECT_EQ(orden.fPreferencia, -1.5f);

    // Without the recalculation flag the order keeps its 0.3 and no minister is asked.
    TAIGestionOrder fija = QueueOrder(2, 0.3f, 0.0f);
    m_President.m_Preguntas.clear();
    m_Cola.RecalculatePreference(fija);
    EXPECT_EQ(fija.fPreferencia, 0.3f);
    EXPECT_TRUE(m_President.m_Preguntas.empty());
}

TEST_F(OrderQueueTest, RecalculationWeighsTheMinistersByTheProfile)
{
    m_President.m_Perfil.perfilPrimario = {0.4f, 0.2f, 0.3f,
                                           0.1f}; // military, economic, diplomatic, technologic
    TAIGestionOrder orden = QueueOrder(2, 0.9f, 0.0f);
    orden.bRecalcularPreferencia = true;
    m_Cola.RecalculatePreference(orden);
    // With four neutral answers the old 0.9 is replaced by 0: the recalculation does not start
    // from the order's previous preference.
    EXPECT_EQ(orden.fPreferencia, 0.0f);
    EXPECT_EQ(m_President.m_Preguntas, (std::vector<int32_t>{3, 2, 1, 0}));

    m_President.Ministro(MINISTER_TECHNOLOGIC).m_fPreferencia = 0.5f;
    m_President.Ministro(MINISTER_MILITAR).m_fPreferencia = 0.2f;
    m_President.Ministro(MINISTER_DIPLOMATIC).m_fPreferencia = -0.5f;
    m_Cola.RecalculatePreference(orden);
    // The terms are 0.05 - 0.15 + 0.08 = -0.02; the economic minister still answers 0 and adds
    // nothing.
    EXPECT_FLOAT_EQ(orden.fPreferencia, 0.1f * 0.5f + 0.3f * -0.5f + 0.4f * 0.2f);

    const float v[MINISTER_COUNT] = {0.5f, 2.0f, 0.5f, -3.0f}; // the technologic verdict is looked at first
    // Index 1 holds an absolute 2.0 as well, so a scan from the front would return that instead of
    // -3.0.
    EXPECT_EQ(m_Cola.CombinePreferences(v), -3.0f);
}

TEST_F(OrderQueueTest, SortRecalculatesFlaggedOrdersAndSurvivesANaNPreference)
{
    m_President.Ministro(MINISTER_TECHNOLOGIC).m_fPreferencia = 1.0f;
    // Starts at -0.9, below the threshold, so it can lead the queue only if Sort recalculates it
    // before comparing.
    TAIGestionOrder marcada = QueueOrder(2, -0.9f, 0.0f, 1);
    marcada.bRecalcularPreferencia = true;
    m_Cola.Add(marcada);
    // The multiples of 5 give 12 NaN orders, the other 48 run from 0.01 to 0.59. A plain less-than
    // on NaN is not the strict weak ordering std::sort requires, so the comparison has to place
    // NaN consistently.
    for (uint32_t i = 0; i < 60; ++i)
        m_Cola.Add(
            QueueOrder(2, i % 5 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.01f * i, 0.0f, 100 + i));
    m_Cola.Sort();
    ASSERT_EQ(m_Cola.GetOrders().size(), 61u);
    EXPECT_EQ(m_Cola.GetOrders()[0].atacarJugador.uIDJugador, 1u);
    EXPECT_EQ(m_Cola.GetOrders()[0].fPreferencia, 1.0f);
    // NaN preferences are never above the threshold, so they are never taken.
    EXPECT_EQ(Vaciar().size(), 61u - 12u);
}
