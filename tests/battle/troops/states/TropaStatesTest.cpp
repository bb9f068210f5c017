// The troop state table and base, and the stopped, re-forming and dead states.
#include "battle/troops/states/TropaState.h"

#include "../TroopFixture.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/states/TropaStateMuerta.h"
#include "battle/troops/states/TropaStateParada.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/runtime/GameTimer.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
class TropaStatesTest : public TroopFixture
{
protected:
    /// An infantry battalion standing tidy in column at (1000, 1000).
    uint32_t Standing(int32_t vida = 800)
    {
        const uint32_t id = MakeTropa(1, kInfanteria, vida);
        Place(id, 1000.0f, 1000.0f);
        // Has to come before the change of state, because entering with a busy formation state
        // would mark the formation untidy.
        Datos(id).m_EstadoFormacion = kFormacionColumna;
        AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
        return id;
    }

    TropaState_Parada& Parada(uint32_t id) { return *dynamic_cast<TropaState_Parada*>(AI(id)->GetState()); }

    // Goes through the battalion's own Update, so a state that has finished can be replaced by the
    // next one during these steps.
    void Steps(uint32_t id, int n)
    {
        for (int i = 0; i < n; ++i)
            AI(id)->Update();
    }
};

TEST_F(TropaStatesTest, TheTableAndTheKindFactoryBuildTheStatesThatExist)
{
    for (uint32_t clase = 0; clase < 3; ++clase)
    {
        // Each action is paired with the kind its state must report. All three classes have to
        // give the same four kinds.
        const std::pair<uint32_t, int32_t> casos[] = {{kTropaParada, kTropaStateParada},
                                                      {kTropaReformando, kTropaStateReformando},
                                                      {kTropaIrADestino, kTropaStateIrADestino},
                                                      {kTropaMuerta, kTropaStateMuerta}};
        for (const auto& [accion, kind] : casos)
        {
            // The factory hands over ownership, so the pointer is held here and freed at the end
            // of each pass.
            std::unique_ptr<ITropaState> estado(CreateTropaState(clase, accion, nullptr));
            ASSERT_NE(estado, nullptr);
            EXPECT_EQ(estado->GetKind(), kind);
            EXPECT_EQ(estado->GetAction(), static_cast<int32_t>(accion));
        }
    }
    // Class 3 and action kNumAccionesTropa are each one past the last valid index; both give null
    // instead of reading beyond the table.
    EXPECT_EQ(CreateTropaState(3, kTropaParada, nullptr), nullptr);
    EXPECT_EQ(CreateTropaState(0, kNumAccionesTropa, nullptr), nullptr);
    // Registering a creator is refused for the same class that the lookup rejects.
    EXPECT_FALSE(SetTropaStateCreator(3, kTropaParada, nullptr));
    std::unique_ptr<ITropaState> muerta(CreateTropaStateByKind(kTropaStateMuerta));
    ASSERT_NE(muerta, nullptr);
    EXPECT_EQ(muerta->GetAction(), kTropaMuerta);
    EXPECT_EQ(CreateTropaStateByKind(13), nullptr);
    EXPECT_EQ(CreateTropaStateByKind(-1), nullptr);
}

TEST_F(TropaStatesTest, EverySetFinishedIsReportedAndANestedStateIsDeletedAfterItsSuccessorEnters)
{
    UseFakeState<kTropaIrADestino>();
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Standing();
    CJournalReceiver observador("Observador");
    std::vector<std::string>& journal = CFakeTropaState::s_Journal;
    ITropaState& parada = *AI(id)->GetState();

    // The observer is named for the nested state, so it is that state's results that reach the
    // journal.
    parada.ChangeSubState(kTropaIrADestino, nullptr, StrHandle("Observador"), true);
    parada.m_SubState->SetFinished(kTropaFinHecho);
    parada.m_SubState->SetFinished(kTropaFinHecho);
    // The second call repeats the same result and is still reported. In the entry, 2 is the action
    // of the nested state, as in "exit 2", and 1 is the result.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Observador 40 2 1"), 2);

    // The journal is a single static list, so it is emptied before each sequence that is compared
    // whole.
    journal.clear();
    parada.ChangeSubState(kTropaAtacandoADistancia, nullptr, StrHandle(), true);
    // The old state has already left but still exists while the new one enters; only then is it
    // deleted.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 2", "enter 3", "delete 2"}));
    journal.clear();
    parada.ClearSubState(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 3", "delete 3"}));
    EXPECT_EQ(parada.m_SubState, nullptr);
}

TEST_F(TropaStatesTest, AnUntidyFormationReformsOnTheSixteenthUpdate)
{
    // The counts below rest on these two values: at 10 updates a second, a delay of 15 updates is
    // 1.5 seconds.
    ASSERT_EQ(GetGameTimer().GetRate(), 10u);
    ASSERT_EQ(TropaState_Parada::ReformDelay(), 15);
    const uint32_t id = Standing();
    Datos(id).m_FormacionAct.m_NecesitaReformar = true;
    // The delay has to be exceeded and not just reached, so the fifteenth update still leaves the
    // battalion standing.
    Steps(id, 15);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    Steps(id, 1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaReformando);
    EXPECT_EQ(Motor(id).m_LastChange.m_Causa, 5u);
    // Re-forming keeps the current kind of formation; only the soldiers' places are put right.
    EXPECT_EQ(Motor(id).m_LastChange.m_Tipo, kFormacionColumna);

    // A tidy formation keeps standing; entering with a busy formation state marks it untidy.
    const uint32_t otra = Standing();
    // Well past the sixteenth update, so a tidy formation is not merely late in re-forming.
    Steps(otra, 40);
    EXPECT_EQ(AI(otra)->GetCurrentAction(), kTropaParada);
    Datos(otra).m_EstadoFormacion = 512;
    AI(otra)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
    EXPECT_TRUE(Datos(otra).m_FormacionAct.m_NecesitaReformar);
}

struct SDistanceCase
{
    const char* name;
    float dx;
    bool reforms;
};

class TropaStatesDistanceTest : public TropaStatesTest, public ::testing::WithParamInterface<SDistanceCase>
{
};

TEST_P(TropaStatesDistanceTest, ASoldierFarFromHisPlaceAtEntryMakesTheBattalionReform)
{
    const uint32_t id = Standing();
    game::svcDatosUnidad& soldado = Soldado(Datos(id).m_Unidades[0])->m_svcDatosUnidad;
    // The soldier's own index leads to his place in the formation. Place and soldier are then both
    // set, so the distance is exactly dx.
    sFormUbic& lugar = Datos(id).m_FormacionAct.m_Ubics[static_cast<size_t>(soldado.m_RefUbicIndex)];
    lugar.m_Pos = {1000.0f, 1000.0f};
    soldado.m_Pos.pos = {1000.0f + GetParam().dx, 1000.0f};
    // The soldier is moved after standing was entered, so the check is made on the first update;
    // the usual delay then has to run out.
    Steps(id, 16);
    EXPECT_EQ(AI(id)->GetCurrentAction(), GetParam().reforms ? kTropaReformando : kTropaParada);
}

// Exactly 250 is still tolerated. Both distances have exact float values, so rounding cannot push
// either across the limit.
INSTANTIATE_TEST_SUITE_P(Distances, TropaStatesDistanceTest,
                         ::testing::Values(SDistanceCase{"exactly_250", 250.0f, false},
                                           SDistanceCase{"beyond_250", 250.5f, true}),
                         CaseName<SDistanceCase>);

TEST_F(TropaStatesTest, TheDistanceCheckLooksOncePerEntry)
{
    const uint32_t id = Standing();
    // This update uses up the one distance check of this entry, with everybody still in place.
    Steps(id, 1);
    game::svcDatosUnidad& soldado = Soldado(Datos(id).m_Unidades[0])->m_svcDatosUnidad;
    // Twenty times the tolerated distance, yet it goes unnoticed until standing is entered again.
    soldado.m_Pos.pos.x += 5000.0f;
    Steps(id, 30);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
}

TEST_F(TropaStatesTest, TheLookAroundReachingItsLimitIsClampedAndReverses)
{
    const uint32_t id = Standing();
    game::svcDatosTropa& datos = Datos(id);
    // This is 3 / 128, which a float holds exactly. The assertion below makes sure that one step
    // lands on the limit itself and not beside it.
    const float paso = 0.0234375f;
    const float inicio = TropaState_Parada::kAngCabezaMax - paso;
    ASSERT_EQ(inicio + paso, TropaState_Parada::kAngCabezaMax);
    datos.m_AngCabeza = inicio;
    datos.m_VelAngCabeza = paso;
    Steps(id, 1);
    EXPECT_EQ(datos.m_AngCabeza, TropaState_Parada::kAngCabezaMax);
    // Touching the limit is enough to turn the head back; it does not have to go beyond.
    EXPECT_EQ(datos.m_VelAngCabeza, -paso);
    // Already past the lower limit and still moving away: the angle is brought back to the limit
    // and the speed turns positive.
    datos.m_AngCabeza = -0.5f;
    datos.m_VelAngCabeza = -0.1f;
    Steps(id, 1);
    EXPECT_EQ(datos.m_AngCabeza, -TropaState_Parada::kAngCabezaMax);
    EXPECT_GT(datos.m_VelAngCabeza, 0.0f);
    AI(id)->ChangeState(kTropaReformando, nullptr, StrHandle(), true);
    // Leaving for another state brings the head back to straight ahead.
    EXPECT_EQ(datos.m_AngCabeza, 0.0f);
}

TEST_F(TropaStatesTest, TheOverlapCheckSearchesOnceWhenAllowedAndStepsAsideRunning)
{
    UseFakeState<kTropaIrADestino>();
    const uint32_t id = Standing();
    game::svcDatosTropa& datos = Datos(id);
    STestBattlefield& campo = CTestTropaAI::s_Campo;
    campo.m_FreeSearches = 0;
    // Two conditions guard the search. Here the automatism bit is missing; in the next block the
    // bit is set but group movement is not active.
    datos.m_uFlagsAutomatismos = 0;
    Steps(id, 3);
    EXPECT_EQ(campo.m_FreeSearches, 0u);
    datos.m_uFlagsAutomatismos = 0x1000;
    campo.m_bGroupMoveActive = false;
    Steps(id, 3);
    EXPECT_EQ(campo.m_FreeSearches, 0u);

    // The refused updates did not use the search up: with both conditions met, the very next
    // update makes it.
    campo.m_bGroupMoveActive = true;
    campo.m_bFreeSpot = true;
    campo.m_FreeSpot = {3000.0f, 1500.0f};
    datos.m_Ang = 0.5f;
    Steps(id, 1);
    EXPECT_EQ(campo.m_FreeSearches, 1u);
    // Checked first, because s_Last below is read as the run that this update has just started.
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino);
    const sDatosIrADestino& ir = CFakeTropaState::s_Last->m_Ir;
    EXPECT_EQ(ir.m_Destino.x, 3000.0f);
    EXPECT_EQ(ir.m_Accion, 6);
    EXPECT_TRUE(ir.m_Correr);
    EXPECT_TRUE(ir.m_OrientarAlFinal);
    // The battalion steps aside but ends facing the way it did before, here 0.5.
    EXPECT_EQ(ir.m_OrientacionFinal, 0.5f);
    EXPECT_EQ(ir.m_VelMovimiento, 0.0f);
}

TEST_F(TropaStatesTest, ReformingKeepsKindZeroAsTheCurrentKindAndEndsWhenTheEngineStops)
{
    const uint32_t id = Standing();
    TropaState_Reformando::sDatosReformar pedido;
    // Zero asks for the kind the battalion already has, so the column must come out both in the
    // state's data and in the engine's order.
    pedido.m_Tipo = 0;
    pedido.m_Orientacion = 1.25f;
    pedido.m_Causa = 4;
    AI(id)->ChangeState(kTropaReformando, &pedido, StrHandle(), true);
    const auto& estado = *dynamic_cast<TropaState_Reformando*>(AI(id)->GetState());
    EXPECT_EQ(estado.m_DatosIniciales.m_Tipo, static_cast<int32_t>(kFormacionColumna));
    // Sub-case 1 means the change has been handed to the engine; troops that must gather first
    // wait in 0.
    EXPECT_EQ(estado.m_SubCase, 1);
    const CFakeMotorTropa& motor = Motor(id);
    EXPECT_EQ(motor.m_FormationChanges, 1u);
    EXPECT_EQ(motor.m_LastChange.m_Tipo, kFormacionColumna);
    EXPECT_EQ(motor.m_LastChange.m_Orientacion, 1.25f);
    EXPECT_TRUE(motor.m_LastChange.m_FormacionPerfecta);
    // The value wanted is 0, so the bit has to be checked as well to tell a field that was set
    // from one left alone.
    EXPECT_TRUE(motor.m_LastConfig.TestBit(game::CFG_TIPO_ACCION));
    EXPECT_EQ(motor.m_LastConfig.m_TIPO_ACCION, 0);
    // Life 800 makes eight soldiers, counted before the change begins.
    EXPECT_EQ(Datos(id).m_NumUnidadesBeforeReform, 8u);

    Steps(id, 3);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaReformando);
    // The engine's end is the only thing altered here, and one update later the battalion stands
    // again.
    Motor(id).SetState(game::MOTOR_FINALIZADO);
    Steps(id, 1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
}

TEST_F(TropaStatesTest, AFormationChangeThatNeverSettlesEndsAfterTenSecondsWithTheEngineStopped)
{
    // A soldier turning on his place for ever once kept whole battalions out of a battle.
    const uint32_t id = Standing();
    AI(id)->ChangeState(kTropaReformando, nullptr, StrHandle(), true);
    // Read after entry, so stops made while the change was being started are not counted.
    const uint32_t paradas = Motor(id).m_Stops;
    // 10 seconds at 10 updates a second make 100 updates. The state must last through all of them
    // and be gone within two more.
    const int pasos = static_cast<int>(10.0f * GetGameTimer().GetRate());
    Steps(id, pasos);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaReformando);
    Steps(id, 2);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_GT(Motor(id).m_Stops, paradas);
}

TEST_F(TropaStatesTest, ReformingWithoutLivingSoldiersFailsAtOnce)
{
    const uint32_t id = Standing();
    Datos(id).m_UnidadesVivas = 0;
    CJournalReceiver observador("Observador");
    AI(id)->ChangeState(kTropaReformando, nullptr, StrHandle("Observador"), true);
    // The failure comes on entry, before any update, and the engine is never asked for a change.
    EXPECT_EQ(AI(id)->GetState()->GetFinished(), kTropaFinFallido);
    EXPECT_EQ(Motor(id).m_FormationChanges, 0u);
    EXPECT_EQ(CFakeTropaState::s_Journal, (std::vector<std::string>{"Observador 40 1 2"}));
}

TEST_F(TropaStatesTest, GatheringTroopsPauseTheEngineUntilTheSoldiersAreReady)
{
    const uint32_t id = MakeTropa(1, TropaState_Reformando::kTipoTropaReune, 500);
    Place(id, 1000.0f, 1000.0f);
    AI(id)->ChangeState(kTropaReformando, nullptr, StrHandle(), true);
    const auto& estado = *dynamic_cast<TropaState_Reformando*>(AI(id)->GetState());
    // Sub-case 0 is the wait: the engine is paused and no change of formation has been asked for
    // yet.
    EXPECT_EQ(estado.m_SubCase, 0);
    EXPECT_EQ(Motor(id).m_PauseReason, 2);
    EXPECT_EQ(Motor(id).m_FormationChanges, 0u);
    Steps(id, 2);
    EXPECT_EQ(Motor(id).m_Resumes, 0u) << "the soldiers have not taken their load up";
    EXPECT_EQ(estado.m_SubCase, 0);
    for (CUnidadBase* soldado : AI(id)->Soldiers())
    {
        auto* ir = dynamic_cast<UnidadState_IrADestino*>(soldado->GetState());
        ASSERT_NE(ir, nullptr);
        EXPECT_EQ(ir->m_SubCase, UnidadState_IrADestino::kInicio);
        // Clears what each soldier is waiting for. Once all of them are ready, one update resumes
        // the engine and asks for the change.
        ir->m_NecesarioCoger = false;
    }
    Steps(id, 1);
    EXPECT_EQ(Motor(id).m_Resumes, 1u);
    EXPECT_EQ(Motor(id).m_FormationChanges, 1u);
    EXPECT_EQ(estado.m_SubCase, 1);
}

TEST_F(TropaStatesTest, TheDeadStateStopsCountsTheFlagAndTellsTheHud)
{
    const uint32_t id = Standing();
    game::svcDatosTropa& datos = Datos(id);
    // Side 1 loses the flag and side 0 gains it, so the two counters are read at different
    // indices.
    datos.m_TipoBando = 1;
    AI(id)->m_svcDatosAITropa.m_Seleccionada = true;
    datos.m_ViewCone.SetActive(true);
    // Read just before the death, because only the stops that it adds are counted, two at least.
    const uint32_t paradas = Motor(id).m_Stops;
    AI(id)->ChangeState(kTropaMuerta, nullptr, StrHandle(), true);
    EXPECT_EQ(datos.m_VidaActual, 0);
    EXPECT_FALSE(datos.m_ViewCone.IsActive());
    EXPECT_FALSE(datos.m_bDetectarTropas);
    EXPECT_FALSE(datos.m_bTropaDetectable);
    EXPECT_FALSE(AI(id)->m_svcDatosAITropa.m_Seleccionada);
    EXPECT_GE(Motor(id).m_Stops, paradas + 2);
    EXPECT_EQ(m_Estadisticas.m_aiBanderasPerdidas[1], 1);
    EXPECT_EQ(m_Estadisticas.m_aiBanderasObtenidas[0], 1);
    ASSERT_EQ(Hud(kHudTropaDestruida).size(), 1u);
    EXPECT_EQ(Hud(kHudTropaDestruida)[0].m_P1, id);
    // Further updates must not bring the battalion back to standing.
    Steps(id, 5);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaMuerta);
}
} // namespace
