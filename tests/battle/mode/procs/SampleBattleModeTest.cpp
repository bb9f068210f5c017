// The sample data's battlefield logic as the land battle mode nests it: the sample scenario loaded, both
// sides' battalions created and a few logic steps run.
#include "../../troops/SampleModels.h"
#include "../../troops/TroopFixture.h"
#include "battle/mode/players/AIJugadorBase.h"
#include "battle/mode/procs/BattleModeProcs.h"
#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"

#include <gtest/gtest.h>

namespace
{
class SampleBattleModeTest : public WithSampleModels<TroopFixture>
{
protected:
    void SetUp() override
    {
        WithSampleModels<TroopFixture>::SetUp();
        RegisterBattleModeProcCreators();
        RegisterBattleRefereeCreators();
    }
};

TEST_F(SampleBattleModeTest, TheSampleLogicLoadsTheBattlefieldAndCreatesBothSides)
{
    m_Estado.m_hEscenarioProvincia = StrHandle("Muestra");
    const uint32_t defensor = AddBatallon(1, kInfanteria, 400, 1);
    const uint32_t atacante = AddBatallon(1, kInfanteria, 400, 2);
    m_Estado.m_Escenario.bEscenarioSet = true;
    m_Estado.m_Escenario.setEfecDefensores.Insert(defensor);
    m_Estado.m_Escenario.setEfecAtacantes.Insert(atacante);
    m_Estado.m_JugadoresAtacantes.insert(2);
    // Two computer players: no human to press start, so the referee starts the battle itself.
    m_Estado.m_Jugadores[1].hTipo = StrHandle("JUGADOR_LOCAL_ORDENADOR");
    TInfoConflicto& conflicto = m_Estado.m_Escenario.infoEscenarioBatalla;
    conflicto.uIDJugAtacante = 2;
    conflicto.uIDJugDefensor = 1;
    conflicto.setJugAtacantes.Insert(2);
    conflicto.setJugDefensores.Insert(1);

    // The mode's own nesting: the logic start-up's list, as the mode start-up would create it.
    CSBNode modo;
    ASSERT_TRUE(modo.LoadFile(StrHandle("modos/batalla.sb")));
    const CSBNode startup = modo.GetChild("START_PROCS").GetChildAt(0).GetChild("PARAMS");
    ASSERT_TRUE(startup.HasKey("CURSORES"));
    const CSBNode logicStartup = startup.GetChild("START_PROCS").GetChildAt(0).GetChild("PARAMS");
    auto* logic =
        dynamic_cast<CLogicaBatallaBaseProc*>(CObjectFactory::CreateStartProcs(logicStartup, m_pLogic));
    ASSERT_NE(logic, nullptr);
    EXPECT_TRUE(logic->GetEscenario().IsLoaded());

    svcGestorTropas& tropas = logic->GetGestorTropas();
    ASSERT_EQ(tropas.GetTropaCount(), 2u);
    const CTropaBase* tropaDefensor = tropas.FindTropa(tropas.FindTropaOfBatallon(defensor));
    const CTropaBase* tropaAtacante = tropas.FindTropa(tropas.FindTropaOfBatallon(atacante));
    ASSERT_NE(tropaDefensor, nullptr);
    ASSERT_NE(tropaAtacante, nullptr);
    EXPECT_EQ(tropaDefensor->m_svcDatosTropa.m_TipoBando, 0u);
    EXPECT_EQ(tropaAtacante->m_svcDatosTropa.m_TipoBando, 1u);
    EXPECT_FALSE(tropaDefensor->m_svcDatosTropa.m_Unidades.empty());

    // Soldiers find the battlefield's buildings, which answer from the map objects (none on this field).
    const CUnidadBase* soldado =
        logic->GetGestorUnidades().FindUnidad(tropaDefensor->m_svcDatosTropa.m_Unidades[0]);
    ASSERT_NE(soldado, nullptr);
    ASSERT_NE(soldado->GetEdificios(), nullptr);
    EXPECT_EQ(soldado->GetEdificios()->GetEdificio(0), nullptr);

    // Troops are built below the elements proc, so their fire and melee reach its combat manager.
    const SProcNode* node = m_pTree->FindNode(logic);
    CElementosBatallaBase* elements = nullptr;
    for (const SProcNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (auto* found = dynamic_cast<CElementosBatallaBase*>(child->pProc))
            elements = found;
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(tropaAtacante->m_svcDatosTropa.m_pTropaAI, nullptr);
    EXPECT_EQ(tropaAtacante->m_svcDatosTropa.m_pTropaAI->GetGestorCombate(), &elements->GetGestorCombate());

    CAIJugadoresBatallaBaseProc* referee = nullptr;
    for (const SProcNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (auto* found = dynamic_cast<CAIJugadoresBatallaBaseProc*>(child->pProc))
            referee = found;
    ASSERT_NE(referee, nullptr);
    ASSERT_NE(referee->GetAtacante(), nullptr);
    ASSERT_NE(referee->GetDefensor(), nullptr);
    EXPECT_EQ(referee->GetAtacante()->GetIDJugador(), 2u);
    EXPECT_EQ(referee->GetDefensor()->GetIDJugador(), 1u);

    for (int i = 0; i < 20; ++i)
        m_pTree->UpdateAll();
    EXPECT_EQ(tropas.GetTropaCount(), 2u);
    EXPECT_EQ(referee->GetCheckState(), CAIJugadoresBatallaBaseProc::kComprobandoVictoria);
}
} // namespace
