// The research queue: orders replacing one another, shares of a player without science, completion with its
// notice and rule effects, a level completed, a cancelled research resumed, a besieged capital, immediate
// research, and the game state's flag that completes research at once.
#include "turn/ResearchStage.h"

#include <gtest/gtest.h>

namespace
{
// Adds the technology manager's initialisation to the shared stage. It runs after the base SetUp,
// and a failed assertion here keeps the test body from running.
class ResearchQueueTest : public ResearchStage
{
protected:
    void SetUp() override
    {
        ResearchStage::SetUp();
        ASSERT_TRUE(m_pTec->Init());
    }
};

TEST_F(ResearchQueueTest, OrdersNeedAStartableTechnologyAndANewOneReplacesTheCurrent)
{
    svcGeneradorTecnologias& cola = *m_pCola;
    EXPECT_FALSE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("TEC_RECLUTAMIENTO"), false)) << "not startable";
    EXPECT_FALSE(cola.PuedeEncargar(m_uBretanya, Tec("TEC_COMERCIO")));
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), false));
    // The cost is asked for rather than written down, so the expectations hold when the sample's
    // costs change.
    const uint32_t uCoste = cola.GetCosteCiencia(m_uBretanya, Tec("TEC_PUERTOS"));
    EXPECT_GT(uCoste, 0u);
    // The second member of the pair is the science still missing, which equals the whole cost
    // because no turn has started since the order.
    EXPECT_EQ(cola.GetProduccionActual(m_uBretanya, m_uBretanya), std::make_pair(Tec("TEC_PUERTOS"), uCoste));
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("CATASTRO"), false));
    EXPECT_EQ(Record(m_uBretanya).tecnologiasInvestigandose.size(), 1u);
    EXPECT_EQ(cola.GetProduccionActual(m_uBretanya, m_uBretanya).first, Tec("CATASTRO"));
    EXPECT_TRUE(Record(m_uBretanya).tecnologiasCanceladas.empty()) << "a replaced research keeps no progress";
    // The current research sits at index 0. A technology that is not queued gets 1, one past the
    // single entry, so the result must be checked against the queue's size before it is used as an
    // index.
    EXPECT_EQ(cola.GetPosicion(m_uBretanya, m_uBretanya, Tec("CATASTRO")), 0u);
    EXPECT_EQ(cola.GetPosicion(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS")), 1u);
}

TEST_F(ResearchQueueTest, WithoutScienceEachTurnPutsInOnePointAndACancelledResearchResumes)
{
    svcGeneradorTecnologias& cola = *m_pCola;
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), false));
    const uint32_t uCoste = cola.GetCosteCiencia(m_uBretanya, Tec("TEC_PUERTOS"));
    cola.OnInicioTurnoJugador(m_uBretanya);
    cola.OnInicioTurnoJugador(m_uBretanya);
    // This refers to an entry inside the queue, so it is read before Cancelar takes that entry
    // out.
    const sProduccion& entrada = Record(m_uBretanya).tecnologiasInvestigandose.front();
    // uTurnos counts science points left, not turns. Two turn starts at one point each leave the
    // cost minus 2.
    EXPECT_EQ(entrada.uTurnos, uCoste - 2);
    EXPECT_EQ(entrada.uExtraParam, 1u) << "science put in this turn";
    EXPECT_FALSE(entrada.bEnEspera);

    // Cancelling a research that has progress moves it to tecnologiasCanceladas, from where the
    // next order for it picks up the remaining science and removes the record.
    cola.Cancelar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), 0);
    EXPECT_FALSE(m_pTec->HayInvestigacionEnCurso(m_uBretanya));
    ASSERT_EQ(Record(m_uBretanya).tecnologiasCanceladas.size(), 1u);
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), false));
    EXPECT_EQ(m_pTec->GetTurnosInvestigacion(m_uBretanya, Tec("TEC_PUERTOS")), uCoste - 2) << "resumed";
    EXPECT_TRUE(Record(m_uBretanya).tecnologiasCanceladas.empty());

    // A research with no progress is not put aside.
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("CATASTRO"), false));
    // No turn has started since CATASTRO was ordered, so there is nothing to keep. The order also
    // replaced TEC_PUERTOS with two points already in it, and the empty list shows that replacing,
    // unlike cancelling, drops that progress.
    cola.Cancelar(m_uBretanya, m_uBretanya, Tec("CATASTRO"), 0);
    EXPECT_TRUE(Record(m_uBretanya).tecnologiasCanceladas.empty());
}

TEST_F(ResearchQueueTest, ACompletedResearchIsNotedRecordedAndApplied)
{
    ASSERT_TRUE(m_pCola->Encargar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), false));
    // While the quests double names this player, a single turn start finishes the research
    // whatever science is missing.
    m_Quests.m_uCienciaInmediata = m_uBretanya;
    m_pCola->OnInicioTurnoJugador(m_uBretanya);
    EXPECT_TRUE(m_pTec->HaInvestigado(m_uBretanya, Tec("TEC_PUERTOS")));
    EXPECT_FALSE(m_pTec->HayInvestigacionEnCurso(m_uBretanya));
    // Type 0 is the notice of a finished technology, and its one parameter is the technology's ID.
    ASSERT_EQ(Tipos(m_uBretanya), (std::vector<int32_t>{0}));
    const sNotificacion& aviso = Record(m_uBretanya).notificaciones.front();
    EXPECT_EQ(aviso.params, (std::vector<uint32_t>{Tec("TEC_PUERTOS")}));
    EXPECT_EQ(aviso.prioridad, 1);
    ASSERT_EQ(aviso.hStrParams.size(), 1u);
    EXPECT_STREQ(aviso.hStrParams[0].Text(), "LTEXT_NG_NUEVA_INVESTIGACION");
    EXPECT_EQ(m_Aplicador.m_Llamadas.back(),
              "tecnologia " + std::to_string(m_uBretanya) + " " + std::to_string(Tec("TEC_PUERTOS")));
}

TEST_F(ResearchQueueTest, TheLastFlaggedTechnologyOfALevelPostsTheLevelChange)
{
    // Called directly, without an order in the queue. The level notice of type 4 takes the place
    // of the ordinary type 0, so one notice is expected and not two.
    m_pCola->CompletarTecnologia(m_uBretanya, Tec("TEC_DIPLOMACIA"));
    ASSERT_EQ(Tipos(m_uBretanya), (std::vector<int32_t>{4}));
    const sNotificacion& aviso = Record(m_uBretanya).notificaciones.front();
    EXPECT_EQ(aviso.params, (std::vector<uint32_t>{0, 1, 2, Tec("TEC_DIPLOMACIA")}));
    ASSERT_EQ(aviso.hStrParams.size(), 2u);
    EXPECT_STREQ(aviso.hStrParams[0].Text(), "LTEXT_RAMA_IIA");
    // The technology's own effects still apply, so a quest it opens is offered.
    EXPECT_EQ(m_Aplicador.m_Llamadas, (std::vector<std::string>{"tecnologia " + std::to_string(m_uBretanya) + " " +
                                                                 std::to_string(Tec("TEC_DIPLOMACIA"))}));
    // Completing it again must change nothing: neither a second notice nor a second run of the
    // effects.
    m_pCola->CompletarTecnologia(m_uBretanya, Tec("TEC_DIPLOMACIA"));
    EXPECT_EQ(Tipos(m_uBretanya).size(), 1u) << "a researched technology completes once";
    EXPECT_EQ(m_Aplicador.m_Llamadas.size(), 1u);
}

TEST_F(ResearchQueueTest, ImmediateOrdersCompleteAtOnceAndPercentagesFollowTheScienceLeft)
{
    // The last argument asks for immediate completion, so the technology is known without any turn
    // starting.
    ASSERT_TRUE(m_pCola->Encargar(m_uPrusia, m_uPrusia, Tec("TEC_DIPLOMACIA"), true));
    EXPECT_TRUE(m_pTec->HaInvestigado(m_uPrusia, Tec("TEC_DIPLOMACIA")));
    ASSERT_TRUE(m_pCola->Encargar(m_uPrusia, m_uPrusia, Tec("RED_ESPIONAJE"), false));
    EXPECT_EQ(m_pCola->GetPorcentajeInvestigacion(m_uPrusia, Tec("RED_ESPIONAJE")), 0u);
    // Halves the missing science by hand. With a cost of 200, for example, 100 would be left and
    // the percentage would read 50.
    Record(m_uPrusia).tecnologiasInvestigandose.front().uTurnos /= 2;
    EXPECT_EQ(m_pCola->GetPorcentajeInvestigacion(m_uPrusia, Tec("RED_ESPIONAJE")), 50u);
    // CATASTRO is not being researched, which reads as 0 percent rather than an error.
    EXPECT_EQ(m_pCola->GetPorcentajeInvestigacion(m_uPrusia, Tec("CATASTRO")), 0u);
}
} // namespace

TEST_F(ResearchQueueTest, TheResearchFlagCompletesTheCurrentResearchOnTheNextTurn)
{
    svcGeneradorTecnologias& cola = *m_pCola;
    ASSERT_TRUE(cola.Encargar(m_uBretanya, m_uBretanya, Tec("TEC_PUERTOS"), false));
    // Guards the test itself: at a cost of 1 an ordinary turn would finish the research, and the
    // check under the other flags would say nothing about them.
    ASSERT_GT(cola.GetCosteCiencia(m_uBretanya, Tec("TEC_PUERTOS")), 1u);
    m_Estado.m_dwCheats = 0x1 | 0x2; // the buildings' and units' flags leave research alone
    cola.OnInicioTurnoJugador(m_uBretanya);
    EXPECT_FALSE(m_pTec->HaInvestigado(m_uBretanya, Tec("TEC_PUERTOS")));
    // The value is assigned, not combined, so the two earlier flags are gone and this bit alone
    // causes the completion.
    m_Estado.m_dwCheats = 0x400;
    cola.OnInicioTurnoJugador(m_uBretanya);
    EXPECT_TRUE(m_pTec->HaInvestigado(m_uBretanya, Tec("TEC_PUERTOS")));
    EXPECT_TRUE(Record(m_uBretanya).tecnologiasInvestigandose.empty());
}
