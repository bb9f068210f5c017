// The building queue: enabled buildings, six orders a province, payment and progress, completion with its
// notice, immediate buildings, refunds, a besieged province, a building that cannot be raised, and the
// game state's flag that completes buildings at once.
#include "turn/ProductionStage.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The fixture puts one building on France's enabled list and uses one province. The money checks
// rest on a treasury of 1000 and a price of 100: one paid order leaves 900, and a full refund
// brings back 1000.
class BuildingQueueTest : public ProductionStage
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so this wrapper stops
        // here before the lines below use a half-built stage.
        ASSERT_NO_FATAL_FAILURE(ProductionStage::SetUp());
        m_uIle = Provincia("ILE_DE_FRANCE");
        m_uHospital = Idx("HOSPITAL_CAMPANA", DEFCTX_CONSTRUCCIONES);
        // The build time comes from the definitions, so the tests count turns relative to it
        // instead of fixing a number.
        m_uTurnos = m_Sample.m_Defs.GetDefConstrucciones().GetDef(m_uHospital)->uTurnos;
        m_MapaColas.m_Provincias[m_uIle];
        // Only France is enabled, which is why the same order for Prussia is refused in the first
        // test.
        m_pConstrucciones->Habilitar(m_uFrancia, m_uHospital);
    }
    // Runs only France's turn start, n times; zero does nothing, which covers m_uTurnos - 1 for a
    // one-turn building.
    void Turnos(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            m_pConstrucciones->OnInicioTurnoJugador(m_uFrancia);
    }

    uint32_t m_uIle = 0;
    uint32_t m_uHospital = 0;
    uint32_t m_uTurnos = 0;
};

TEST_F(BuildingQueueTest, OnlyEnabledBuildingsAndSixOrdersAProvince)
{
    svcGeneradorConstrucciones& cola = *m_pConstrucciones;
    EXPECT_FALSE(cola.Encargar(m_uPrusia, m_uIle, m_uHospital, false)) << "not enabled for Prussia";
    EXPECT_FALSE(cola.Encargar(m_uFrancia, m_uIle, 999999, false));
    m_MapaColas.m_Mares.insert(Provincia("CANAL_DE_LA_MANCHA"));
    EXPECT_FALSE(cola.Encargar(m_uFrancia, Provincia("CANAL_DE_LA_MANCHA"), m_uHospital, false)) << "at sea";
    // The refused orders above must not have taken a place, or the last order of this loop would
    // fail.
    for (uint32_t i = 0; i < svcGeneradorConstrucciones::kMaxEnCola; ++i)
        EXPECT_TRUE(cola.Encargar(m_uFrancia, m_uIle, m_uHospital, false)) << i;
    EXPECT_FALSE(cola.Encargar(m_uFrancia, m_uIle, m_uHospital, false)) << "the seventh";
    EXPECT_TRUE(cola.IsConstruccionPendiente(m_uFrancia, m_uIle, m_uHospital));
    EXPECT_FALSE(cola.IsConstruccionPendiente(m_uPrusia, m_uIle, m_uHospital));

    cola.Deshabilitar(m_uFrancia, m_uHospital);
    EXPECT_FALSE(cola.EstaHabilitado(m_uFrancia, m_uHospital));
    EXPECT_FALSE(cola.PuedeProducir(m_uFrancia, m_uHospital));
    cola.HabilitarConstruccion(m_uFrancia, m_uHospital);
    // The six orders are still queued here, so this check answers for the nation and its building,
    // not for room in a province.
    EXPECT_TRUE(cola.PuedeEncargar(m_uFrancia, m_uHospital));
    m_pConstrucciones->m_bPuedePagar = false;
    EXPECT_FALSE(cola.PuedeEncargar(m_uFrancia, m_uHospital));
}

TEST_F(BuildingQueueTest, APaidBuildingRisesWhenItsTurnsAreDoneWithItsNotice)
{
    // Zero turns would wrap the unsigned m_uTurnos - 1 and divide by zero in the fraction below.
    ASSERT_GT(m_uTurnos, 0u);
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, m_uIle, m_uHospital, false));
    EXPECT_EQ(Dinero(m_uFrancia), 900);
    EXPECT_EQ(Record(m_uFrancia).infoReporteEconomico.gastos.construcciones.iDinero, 100);
    Turnos(m_uTurnos - 1);
    EXPECT_TRUE(m_MapaColas.m_Creados.empty());
    // With four turns, for example, three done give 3/4 = 0.75.
    EXPECT_FLOAT_EQ(m_pConstrucciones->GetFraccionCompletada(m_uFrancia, m_uIle),
                    static_cast<float>(m_uTurnos - 1) / static_cast<float>(m_uTurnos));
    Turnos(1);
    EXPECT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{m_uHospital}));
    ASSERT_EQ(Tipos(m_uFrancia), (std::vector<int32_t>{Tipo("NG_CONST_COMPLETADA")}));
    EXPECT_EQ(Record(m_uFrancia).notificaciones.front().params, (std::vector<uint32_t>{m_uHospital, m_uIle}));
    EXPECT_EQ(m_pConstrucciones->GetProduccionActual(m_uFrancia, m_uIle), std::make_pair(0u, 0u));

    // An immediate building is a gift: no payment and no notice.
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, m_uIle, m_uHospital, true));
    // The second building is there without another call to Turnos.
    EXPECT_EQ(m_MapaColas.m_Creados.size(), 2u);
    EXPECT_EQ(Dinero(m_uFrancia), 900);
    EXPECT_EQ(Tipos(m_uFrancia).size(), 1u);
}

TEST_F(BuildingQueueTest, CancellationsRefundPaidBuildingsAndBesiegedProvincesWait)
{
    // A reference to the live record, so the later check sees the expense after the cancellation.
    const auto& gastos = Record(m_uFrancia).infoReporteEconomico.gastos;
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, m_uIle, m_uHospital, false));
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, m_uIle, m_uHospital, false));
    // The treasury goes from 900 to 1000 with the refund, then back to 900 as the waiting order is
    // paid.
    m_pConstrucciones->CancelarConstruccion(m_uFrancia, m_uIle, m_uHospital);
    EXPECT_EQ(Dinero(m_uFrancia), 900) << "the first refunded, the second paid in its place";
    EXPECT_EQ(gastos.construcciones.iDinero, 100);
    EXPECT_FALSE(m_pConstrucciones->GetPrimeraEntrada(m_uIle)->bEnEspera);

    m_MapaColas.m_Provincias[m_uIle].m_bAsediada = true;
    // One turn more than the building needs, yet the turns left stay at the full count under
    // siege.
    Turnos(m_uTurnos + 1);
    EXPECT_EQ(m_pConstrucciones->GetProduccionActual(m_uFrancia, m_uIle).second, m_uTurnos);
    m_MapaColas.m_Provincias[m_uIle].m_bAsediada = false;

    m_MapaColas.m_bFalla = true;
    // The capture has to exist before the turns that write the message.
    LogCapture log;
    // The siege used up no progress, so the full build time is needed to reach the failure.
    Turnos(m_uTurnos);
    EXPECT_EQ(m_pConstrucciones->GetPrimeraEntrada(m_uIle), nullptr);
    EXPECT_EQ(Dinero(m_uFrancia), 1000) << "a building that cannot rise is given back";
    EXPECT_TRUE(log.Contains("could not be raised"));
    EXPECT_TRUE(Record(m_uFrancia).notificaciones.empty());
}
} // namespace

TEST_F(BuildingQueueTest, TheBuildingsFlagCompletesAPaidBuildingOnItsFirstTurn)
{
    // A one-turn building would finish in the first Turnos(1) even without the flag.
    ASSERT_GT(m_uTurnos, 1u);
    m_Estado.m_dwCheats = 0x2 | 0x400; // the units' and research's flags leave buildings alone
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, m_uIle, m_uHospital, false));
    Turnos(1);
    EXPECT_TRUE(m_MapaColas.m_Creados.empty());
    // Set after the order was placed, so the flag acts when the turn is processed; the assignment
    // also clears the other two bits.
    m_Estado.m_dwCheats = 0x1;
    Turnos(1);
    EXPECT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{m_uHospital}));
    EXPECT_EQ(Tipos(m_uFrancia), (std::vector<int32_t>{Tipo("NG_CONST_COMPLETADA")}));
}
