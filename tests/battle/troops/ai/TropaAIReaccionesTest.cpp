// The troop AI on its own: casualties and their victims, stamina and running, automatisms begun and undone,
// answers to attackers, enemies in range and enemies closing in, and the fire tests.
#include "battle/troops/ai/TropaAI.h"

#include "../TroopFixture.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/soldier/UnidadState.h"
#include "core/runtime/GameTimer.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace
{
// The HUD notice that counts casualties; one arrives for each soldier killed, three for three
// deaths in the first test below.
constexpr uint32_t kHudBajas = 1;

// Shared helpers for battalions that react to messages. Messages name another battalion by its
// m_uIDTropa, while the fixture's calls take the id from MakeTropa, so the tests translate with
// Datos(x).m_uIDTropa before sending.
class TropaAIReaccionesTest : public TroopFixture
{
protected:
    // Life is given per battalion, and every 100 begun is one soldier: 1250 makes 13. Enemies are
    // made by passing 2 as the player.
    uint32_t Infantry(int32_t vida = 800, uint32_t jugador = 1)
    {
        return MakeTropa(1, kInfanteria, vida, {}, jugador);
    }
    // Reads the soldier's own state, so it still answers after he has left the battalion's list. A
    // soldier who cannot be found, or who has no state, counts as not dead.
    bool IsDead(uint32_t soldado) const
    {
        const CUnidadBase* unidad = Soldado(soldado);
        return unidad != nullptr && unidad->GetState() != nullptr &&
               unidad->GetState()->GetAction() == kAccionMuerta;
    }
    /// An attacking battalion, not defensive (it answers everything it may).
    void MakeAggressive(uint32_t id) { Send(id, kMsgModoDefensivo, 0); }
};

TEST_F(TropaAIReaccionesTest, FireKillsWhatTheLifeNoLongerCoversAndALifeStepTakesTheNextWholeSoldier)
{
    const uint32_t id = Infantry(1250);
    Place(id, 5000.0f, 5000.0f);
    game::svcDatosTropa& datos = Datos(id);
    ASSERT_EQ(datos.m_UnidadesVivas, 13);
    const uint32_t bando = datos.m_TipoBando;
    // The side is used as an index and as 1 - bando for the other side. With an unsigned value
    // above 1 that would wrap round and read outside the arrays.
    ASSERT_LT(bando, 2u);
    ClearHud();

    // 1250 - 300 = 950, which ten soldiers still cover, the tenth with only 50, so three of the
    // thirteen fall. Each death counts as an own loss for this side and as an enemy loss for the
    // other.
    Send(id, kMsgBajas, 300);
    EXPECT_EQ(datos.m_VidaActual, 950);
    EXPECT_EQ(datos.m_UnidadesVivas, 10);
    EXPECT_EQ(datos.m_Unidades.size(), 10u);
    EXPECT_EQ(Hud(kHudBajas).size(), 3u);
    EXPECT_EQ(m_Estadisticas.m_aiBajasPropias[bando], 3);
    EXPECT_EQ(m_Estadisticas.m_aiBajasEnemigas[1 - bando], 3);

    // A life step removes the part of a soldier, or a whole one; it never goes below 0.
    const std::pair<int32_t, int32_t> pasos[] = {{950, 900}, {900, 800}, {50, 0}, {0, 0}};
    for (const auto& [antes, despues] : pasos)
    {
        // The life is set by hand to try one step at a time. At 950 only the odd 50 goes, at 900 a
        // whole 100. Each call also takes its soldier off the list, so front() is a new one each
        // time and ten become six.
        datos.m_VidaActual = antes;
        AI(id)->KillSoldier(Soldado(datos.m_Unidades.front()), true, 0);
        EXPECT_EQ(datos.m_VidaActual, despues) << antes;
    }
    EXPECT_EQ(datos.m_Unidades.size(), 6u);

    // Nothing for a life lost of 0 or less, or a loss that still leaves every soldier covered.
    datos.m_VidaActual = 600;
    datos.m_UnidadesVivas = 6;
    // The negative loss travels as an unsigned 32-bit value and has to be read back as signed.
    // Taken as unsigned it would be a loss of over four thousand million and wipe out the
    // battalion.
    Send(id, kMsgBajas, static_cast<MsgParam>(static_cast<uint32_t>(-50)));
    Send(id, kMsgBajas, 0);
    // 600 - 99 = 501 still needs six soldiers, so nobody falls although the life goes down. The
    // final 501 also shows that the two messages before it took nothing.
    Send(id, kMsgBajas, 99);
    EXPECT_EQ(datos.m_Unidades.size(), 6u);
    EXPECT_EQ(datos.m_VidaActual, 501);
}

TEST_F(TropaAIReaccionesTest, VictimsAreTheSoldiersNearestTheShooters)
{
    const uint32_t id = Infantry(1200);
    const uint32_t tirador = Infantry(100, 2);
    Place(id, 5000.0f, 5000.0f);
    Place(tirador, 9000.0f, 5300.0f);
    // The shooter has a single soldier, so his position is the point from which the distances are
    // measured.
    const TVector2 desde = Soldado(Datos(tirador).m_Unidades[0])->m_svcDatosUnidad.m_Pos.pos;
    // A copy taken before the volley, because the dead leave m_Unidades and the order must cover
    // all twelve. Squared distances sort the same way as real ones and need no root.
    std::vector<uint32_t> cercanos = Datos(id).m_Unidades;
    std::sort(cercanos.begin(), cercanos.end(),
              [&](uint32_t a, uint32_t b)
              {
                  return SquaredDistance(Soldado(a)->m_svcDatosUnidad.m_Pos.pos, desde) <
                         SquaredDistance(Soldado(b)->m_svcDatosUnidad.m_Pos.pos, desde);
              });

    // A loss of 300 out of 1200 kills three, who must be the first three of the sorted copy.
    Send(id, kMsgBajas, 300, Datos(tirador).m_uIDTropa);
    for (size_t i = 0; i < cercanos.size(); ++i)
        EXPECT_EQ(IsDead(cercanos[i]), i < 3) << i;
}

TEST_F(TropaAIReaccionesTest, FireFromAnAttackerWithoutSoldiersOrUnknownFallsOnTheFirstSoldiers)
{
    const uint32_t id = Infantry(1000);
    const uint32_t vacia = Infantry(300, 2);
    Place(id, 5000.0f, 5000.0f);
    // The attacker still exists but has no soldier to measure from, while 999 in the second
    // message names no battalion at all. Both fall back to list order: the loss of 200 takes the
    // first two soldiers and the loss of 100 the third.
    Datos(vacia).m_Unidades.clear();
    const std::vector<uint32_t> lista = Datos(id).m_Unidades;

    Send(id, kMsgBajas, 200, Datos(vacia).m_uIDTropa);
    Send(id, kMsgBajas, 100, 999);
    for (size_t i = 0; i < lista.size(); ++i)
        EXPECT_EQ(IsDead(lista[i]), i < 3) << i;
}

TEST_F(TropaAIReaccionesTest, TheLastSoldierKillsTheBattalionInTheSameStep)
{
    const uint32_t id = Infantry(200);
    // The first loss leaves one of the two soldiers and the battalion goes on standing. The second
    // empties it, and its action is already kTropaMuerta when Send returns, with no Update in
    // between.
    Send(id, kMsgBajas, 100);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    Send(id, kMsgBajas, 100);
    EXPECT_EQ(Datos(id).m_UnidadesVivas, 0);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaMuerta);
}

/// Reaches the victim search of the troop AI.
struct CBusquedaVictimas : CTropaAI
{
    using CTropaAI::NearestCandidate;
    using CTropaAI::SCandidatos;
};

/// The search as defined: in list order, over the candidates that may fall in that pass, the last of the
/// nearest; -1 when none.
int32_t NearestInListOrder(const std::vector<TVector2>& pos, const std::vector<bool>& vivo,
                           const std::vector<bool>& primera, const TVector2& from, bool firstPass)
{
    int32_t victima = -1;
    // Starting from the largest finite float also sets a limit: a distance that overflows to
    // infinity is never chosen. If that is so for all candidates, the result stays -1.
    float mejor = std::numeric_limits<float>::max();
    for (size_t i = 0; i < pos.size(); ++i)
    {
        // The first pass takes only living candidates marked for it, the second any living one.
        if (!vivo[i] || (firstPass && !primera[i]))
            continue;
        const float dx = pos[i].x - from.x;
        const float dz = pos[i].y - from.y;
        const float d = dx * dx + dz * dz;
        // With <= a later candidate at the same distance replaces the earlier one. A plain < would
        // keep the first and change the victim on every tie.
        if (d <= mejor)
        {
            mejor = d;
            victima = static_cast<int32_t>(i);
        }
    }
    return victima;
}

// Runs the AI's search against the plain one above on random layouts. Both must give the same
// index, not merely the same distance, so the rule for ties is tested too.
TEST(VictimSearchTest, FindsWhatAListOrderSearchFindsThroughTiesFallenSoldiersAndBothPasses)
{
    // A fixed seed, so that a failing case number can be run again with the same library.
    std::mt19937 azar(2718);
    // Small grids give many equal distances; huge coordinates give distances beyond the largest float.
    const float escalas[] = {1.0f, 0.5f, 1000.0f, 3.0e19f};
    size_t comparadas = 0;
    for (int caso = 0; caso < 3000; ++caso)
    {
        // From 0 to 41 candidates; with none both searches must give -1.
        const auto cuantos = static_cast<size_t>(std::uniform_int_distribution<int>(0, 41)(azar));
        // The scales take turns, 750 cases each. At 3.0e19 one grid step squared is 9.0e38, above
        // the largest float of about 3.4e38, so many distances become infinite.
        const float escala = escalas[static_cast<size_t>(caso) % std::size(escalas)];
        std::uniform_int_distribution<int> rejilla(-4, 4);
        std::vector<TVector2> pos;
        std::vector<bool> vivo;
        std::vector<bool> primera;
        CBusquedaVictimas::SCandidatos candidatos;
        for (size_t i = 0; i < cuantos; ++i)
        {
            pos.push_back(
                {static_cast<float>(rejilla(azar)) * escala, static_cast<float>(rejilla(azar)) * escala});
            primera.push_back(azar() % 3 != 0);
            vivo.push_back(true);
            // Candidates are added in the same order as pos, vivo and primera, because the index
            // is what gets compared. The soldier pointer can be null, as the search is checked
            // here on positions and marks alone.
            candidatos.Add(nullptr, pos.back(), primera.back());
        }
        // Some fall beforehand, as earlier victims of the same volley.
        for (size_t i = 0; i < cuantos; ++i)
            if (azar() % 4 == 0)
            {
                vivo[i] = false;
                // Removing a candidate must not renumber the others: the later indices are still
                // compared with positions in the untouched vectors.
                candidatos.Remove(i);
            }
        for (int disparo = 0; disparo < 6; ++disparo)
        {
            // The shot comes from a half-step grid between -2 and 2 steps, so it often lies midway
            // between candidates and makes ties.
            const TVector2 desde{static_cast<float>(rejilla(azar)) * escala * 0.5f,
                                 static_cast<float>(rejilla(azar)) * escala * 0.5f};
            // Both passes are asked before anyone falls, so they see the same living candidates.
            for (const bool pasada : {true, false})
            {
                const int32_t esperada = NearestInListOrder(pos, vivo, primera, desde, pasada);
                ASSERT_EQ(CBusquedaVictimas::NearestCandidate(candidatos, desde, pasada), esperada)
                    << "case " << caso << ", shot " << disparo << (pasada ? ", first pass" : ", second pass");
                ++comparadas;
            }
            // The one found falls, as in a volley.
            const int32_t victima = NearestInListOrder(pos, vivo, primera, desde, false);
            if (victima >= 0)
            {
                vivo[static_cast<size_t>(victima)] = false;
                candidatos.Remove(static_cast<size_t>(victima));
            }
        }
    }
    // 3000 cases x 6 shots x 2 passes. The count proves that no case was skipped, not even those
    // without candidates.
    EXPECT_EQ(comparadas, 36000u);
}

// One recovery step: the stamina before and after it, and whether the HUD is told.
struct SRecuperacion
{
    const char* name;
    float antes;
    float despues;
    bool aviso;
};

class StaminaTest : public TropaAIReaccionesTest, public ::testing::WithParamInterface<SRecuperacion>
{
};

TEST_P(StaminaTest, RecoveryClampsAt100AndTellsTheHudUnlessItLandsExactlyThere)
{
    const SRecuperacion& c = GetParam();
    const uint32_t id = Infantry();
    // The gain is given per second and shared out over the steps, so a gain equal to the rate adds
    // exactly 1 per step.
    Datos(id).m_fGananciaResistPorSegundo = static_cast<float>(GetGameTimer().GetRate()); // 1.0 a step
    Datos(id).m_Resistencia = c.antes;
    ClearHud();
    AI(id)->StaminaTick();
    EXPECT_FLOAT_EQ(Datos(id).m_Resistencia, c.despues);
    EXPECT_EQ(Hud(kHudTropaResistencia).size(), c.aviso ? 1u : 0u);
}

// 99.9 + 1 goes past 100, is clamped and is told. 99 + 1 lands exactly on 100 and sends nothing,
// and neither does a battalion that is already full.
INSTANTIATE_TEST_SUITE_P(Cases, StaminaTest,
                         ::testing::Values(SRecuperacion{"ClampedFrom99_9", 99.9f, 100.0f, true},
                                           SRecuperacion{"From98", 98.0f, 99.0f, true},
                                           SRecuperacion{"ExactlyTo100", 99.0f, 100.0f, false},
                                           SRecuperacion{"AlreadyFull", 100.0f, 100.0f, false}),
                         CaseName<SRecuperacion>);

TEST_F(TropaAIReaccionesTest, ExhaustionStopsRunningAndNoStaminaComesBackUntilTheFatigueHasPassed)
{
    const uint32_t id = Infantry();
    game::svcDatosTropa& datos = Datos(id);
    // SetRunning refuses without this action bit, and the test would stop at the ASSERT below.
    datos.m_uFlagsAccionesDisponibles |= 0x10000;
    datos.m_fGananciaResistPorSegundo = 10.0f;
    datos.m_fDuracionFatiga = 1.0f; // 10 steps at the default rate
    AI(id)->SetRunning(true);
    ASSERT_TRUE(datos.m_bCorrer);
    // A remainder of an earlier fatigue. Exhaustion must reset it to 0, or the pause would be over
    // after 3 steps instead of 10.
    datos.m_uContadorFatiga = 7;
    ClearHud();

    // The cost is more than the 100 there is, so stamina stops at 0 and does not go to -50.
    // Running ends with the same message, without waiting for a step.
    Send(id, kMsgCansancio, MsgParamFromFloat(150.0f));
    EXPECT_EQ(datos.m_Resistencia, 0.0f);
    EXPECT_FALSE(datos.m_bCorrer);
    EXPECT_EQ(datos.m_uContadorFatiga, 0u);
    EXPECT_EQ(Hud(kHudTropaResistencia).size(), 1u);

    // Nine steps bring nothing back; the tenth completes the fatigue and already adds stamina.
    for (int i = 0; i < 9; ++i)
        AI(id)->StaminaTick();
    EXPECT_EQ(datos.m_Resistencia, 0.0f);
    AI(id)->StaminaTick();
    EXPECT_GT(datos.m_Resistencia, 0.0f);
}

// A battalion's class, available actions and stamina, and whether it runs when told to.
struct SCorrer
{
    const char* name;
    uint32_t clase;
    uint32_t acciones;
    float resistencia;
    bool corre;
};

class RunningTest : public TropaAIReaccionesTest, public ::testing::WithParamInterface<SCorrer>
{
};

TEST_P(RunningTest, RunningNeedsTheActionStaminaAndNoGuns)
{
    const SCorrer& c = GetParam();
    const uint32_t id = Infantry();
    Datos(id).m_ClaseTropa = c.clase;
    Datos(id).m_uFlagsAccionesDisponibles = c.acciones;
    Datos(id).m_Resistencia = c.resistencia;
    AI(id)->SetRunning(true);
    EXPECT_EQ(Datos(id).m_bCorrer, c.corre);
}

// 0x1001F holds the running bit 0x10000 and 0x1F does not. Artillery, class 2, is refused with the
// bit set and full stamina, so the class alone decides there.
INSTANTIATE_TEST_SUITE_P(Cases, RunningTest,
                         ::testing::Values(SCorrer{"Infantry", 0, 0x1001F, 50.0f, true},
                                           SCorrer{"Artillery", 2, 0x1001F, 100.0f, false},
                                           SCorrer{"WithoutTheAction", 0, 0x1F, 100.0f, false},
                                           SCorrer{"Exhausted", 0, 0x1001F, 0.0f, false}),
                         CaseName<SCorrer>);

// What the battalion finds when its automatic attack ends, and what it should do next. A recorded
// order comes before walking back, and a nearby enemy holds up both.
struct SFinAutomatismo
{
    const char* name;
    bool orden;        ///< a recorded user order to resume
    bool enemigoCerca; ///< the detector still sees an enemy
    uint32_t accion;   ///< the action afterwards
    float destinoX;    ///< the go-to state's destination when moving
};

class AutomatismTest : public TropaAIReaccionesTest, public ::testing::WithParamInterface<SFinAutomatismo>
{
};

TEST_P(AutomatismTest, AnAutomaticAttackIsRecordedAndUndoneOnceItEndsAndTheBattalionStands)
{
    const SFinAutomatismo& c = GetParam();
    // The fake states replace the real attack and march, so the attack lasts until the test ends
    // it and the destination can be read from the last state made.
    UseFakeState<kTropaAtacandoADistancia>();
    UseFakeState<kTropaIrADestino>();
    const uint32_t id = Infantry();
    const uint32_t enemigo = Infantry(300, 2);
    Place(id, 5000.0f, 5000.0f);
    Place(enemigo, 5000.0f, 7000.0f);
    MakeAggressive(id);
    game::svcDatosTropa& datos = Datos(id);
    if (c.orden)
    {
        datos.m_OrdenUsuario.m_Valid = true;
        datos.m_OrdenUsuario.m_Msg = kMsgMover;
        // The order keeps its parameters as raw 32 bits, so the floats are stored by their bit
        // pattern. A plain conversion would store the integer 2000, which reads back as a tiny
        // number.
        datos.m_OrdenUsuario.m_MsgP1 = std::bit_cast<uint32_t>(2000.0f);
        datos.m_OrdenUsuario.m_MsgP2 = std::bit_cast<uint32_t>(3000.0f);
    }
    datos.m_uFlagsAutomatismos |= 0x2; // walk back too
    CTestTropaAI::s_Campo.m_Lineas.m_bEnemigoCerca = c.enemigoCerca;

    // The distance is passed squared, here for the 2000 between the two battalions.
    AI(id)->OnEnemyInRange(Datos(enemigo).m_uIDTropa, 2000.0f * 2000.0f);
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaAtacandoADistancia);
    // A reference, so the checks after Update see the record as it is then.
    const sAutomatismo& automatismo = datos.m_Automatismo;
    EXPECT_EQ(automatismo.m_Estado, 1u);
    EXPECT_EQ(automatismo.m_EstadoFinAutomatismo, kTropaAtacandoADistancia);
    EXPECT_EQ(automatismo.m_PosInicial.pos.x, 5000.0f);
    EXPECT_FALSE(datos.m_bSiguienteAutomatismo);
    // The attack state reports its end to the battalion itself; that is how m_bFinAutomatismo gets
    // set below.
    EXPECT_EQ(AI(id)->GetState()->m_NotifyFinishedTo, datos.m_Nombre);

    // The battalion was carried off; the attack ends and it stands again.
    datos.m_Pos.pos = {6000.0f, 6000.0f};
    // Ending the attack only raises the flag. The undoing waits for Update, which clears the
    // record and the flag and picks the next action.
    CFakeTropaState::s_Last->SetFinished(kTropaFinHecho);
    EXPECT_TRUE(datos.m_bFinAutomatismo);
    AI(id)->Update();
    EXPECT_EQ(automatismo.m_Estado, 0u);
    EXPECT_FALSE(datos.m_bFinAutomatismo);
    ASSERT_EQ(AI(id)->GetCurrentAction(), c.accion);
    // When the battalion stays put, no go-to state was made and s_Last has no destination worth
    // reading.
    if (c.accion == kTropaIrADestino)
    {
        EXPECT_EQ(CFakeTropaState::s_Last->m_Ir.m_Destino.x, c.destinoX);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomatismTest,
    ::testing::Values(SFinAutomatismo{"WalksBack", false, false, kTropaIrADestino, 5000.0f},
                      SFinAutomatismo{"StaysWhileAnEnemyIsNear", false, true, kTropaParada, 0.0f},
                      SFinAutomatismo{"ResumesTheUserOrder", true, false, kTropaIrADestino, 2000.0f},
                      SFinAutomatismo{"KeepsTheOrderWhileAnEnemyIsNear", true, true, kTropaParada, 0.0f}),
    CaseName<SFinAutomatismo>);

TEST_F(TropaAIReaccionesTest, AnAttackerIsAnsweredUnlessHeldBackAndTheNarratorSpeaksForTheHumanOnly)
{
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Infantry();
    const uint32_t ajena = Infantry(800, 2);
    const uint32_t atacante = Infantry(300, 2);
    Place(id, 5000.0f, 5000.0f);
    Place(atacante, 5000.0f, 9000.0f); // beyond the longest range of 3000
    MakeAggressive(id);
    MakeAggressive(ajena);
    const uint32_t idAtacante = Datos(atacante).m_uIDTropa;

    // The attacker is 4000 away and the battalion holds its position, so it does not answer, yet
    // the warning of being under fire is still given.
    Send(id, kMsgMantenerPosicion, 1);
    Send(id, kMsgAtacadoPor, idAtacante);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_Lineas.m_AvisosBajoFuego, 1u);

    Send(id, kMsgMantenerPosicion, 0);
    Send(id, kMsgIgnorarAtaques, 1);
    Send(id, kMsgAtacadoPor, idAtacante);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    Send(id, kMsgIgnorarAtaques, 0);
    // The same message as before with both restraints lifted: the battalion now attacks, even
    // beyond its range, notes who attacked it and records the attack as an automatism.
    Send(id, kMsgAtacadoPor, idAtacante);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaAtacandoADistancia);
    EXPECT_EQ(Datos(id).m_AtacadoPorID, idAtacante);
    EXPECT_EQ(Datos(id).m_Automatismo.m_Estado, 1u);

    Send(ajena, kMsgAtacadoPor, idAtacante);
    // The count has gone only from 1 to 2 over the last three attacks, the one on ajena included,
    // so not every attack brings a warning.
    EXPECT_EQ(CTestTropaAI::s_Campo.m_Lineas.m_AvisosBajoFuego, 2u);
}

TEST_F(TropaAIReaccionesTest, HoldingItsPositionABattalionAnswersEnemiesOnlyWithinItsRange)
{
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Infantry();
    const uint32_t lejos = Infantry(300, 2);
    const uint32_t cerca = Infantry(300, 2);
    Place(id, 5000.0f, 5000.0f);
    Place(lejos, 5000.0f, 8500.0f);
    Place(cerca, 5000.0f, 7500.0f);
    MakeAggressive(id);
    Send(id, kMsgMantenerPosicion, 1);

    // The detector's distance says inside; the battalions themselves stand beyond the range.
    AI(id)->OnEnemyInRange(Datos(lejos).m_uIDTropa, 2500.0f * 2500.0f);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    AI(id)->OnEnemyInRange(Datos(cerca).m_uIDTropa, 2500.0f * 2500.0f);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaAtacandoADistancia);
}

TEST_F(TropaAIReaccionesTest, AnEnemyClosingInIsMetInMeleeExceptByGuns)
{
    UseFakeState<kTropaMelee>();
    const uint32_t id = Infantry();
    const uint32_t canones = Infantry();
    const uint32_t enemigo = Infantry(300, 2);
    // Class 2 makes this battalion guns. It gets the same message about the same enemy as the
    // other one, so the class alone explains why it stays standing.
    Datos(canones).m_ClaseTropa = 2;
    Send(canones, kMsgEnemigoAcercandose, Datos(enemigo).m_uIDTropa);
    EXPECT_EQ(AI(canones)->GetCurrentAction(), kTropaParada);
    Send(id, kMsgEnemigoAcercandose, Datos(enemigo).m_uIDTropa);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaMelee);
}

// A target point, the two switches of the fire test and the formation, with the expected answer
// and whether the point counts as inside the cone. The two can differ: a point in the cone may be
// blocked, and one outside it may be allowed.
struct SDisparo
{
    const char* name;
    TVector2 punto;
    bool strict;
    bool close;
    uint32_t formacion;
    bool puede;
    bool enCono;
};

class FireTestTest : public TropaAIReaccionesTest, public ::testing::WithParamInterface<SDisparo>
{
};

TEST_P(FireTestTest, ReachConeGroundAndSightDecide)
{
    const SDisparo& c = GetParam();
    const uint32_t id = Infantry();
    Place(id, 5000.0f, 5000.0f);
    game::svcDatosTropa& datos = Datos(id);
    datos.m_EstadoFormacion = c.formacion;
    // The cone is set by hand instead of by UpdateVisionCone, to keep the numbers simple: a
    // trapezium from z = 5000 to z = 8000, a reach of 3000 and a close radius of 500.
    datos.m_ConoVision.sqLengthDet = 3000.0f * 3000.0f;
    datos.m_ConoVision.sqLengthDetTotal = 500.0f * 500.0f;
    datos.m_ConoVision.vertex = {
        {4000.0f, 5000.0f}, {6000.0f, 5000.0f}, {7000.0f, 8000.0f}, {3000.0f, 8000.0f}};
    // Longer than the cone's reach of 3000, which lets the cases tell which of the two limits
    // applies.
    datos.m_fRngDis3 = 4000.0f;
    // Two separate obstacles, ground across the line of fire and blocked sight, each set for the
    // one point its case aims at.
    CTestTropaAI::s_Campo.m_Lineas.m_SegmentoBloqueado = {{5000.0f, 6500.0f}};
    CTestTropaAI::s_Campo.m_Lineas.m_VisionBloqueada = {{4500.0f, 6500.0f}};
    SInfoDisparo info;
    EXPECT_EQ(AI(id)->CanFireAt(c.punto, info, c.strict, c.close), c.puede);
    EXPECT_EQ(info.m_bEnCono, c.enCono);
    // The distance is filled in for refused shots as well, so a caller can use it whatever the
    // answer.
    EXPECT_FLOAT_EQ(info.m_Dist2, SquaredDistance(datos.m_Pos.pos, c.punto));
}

// BeyondReach is 3100 away and fails even when not strict. BesideAndClose lies outside the cone,
// but 300² + 100² = 100000 is under 500² = 250000, so it passes. The square, formation 16, hits a
// point 3500 behind it: past the cone's reach but within m_fRngDis3, and it counts as in the cone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FireTestTest,
    ::testing::Values(SDisparo{"InTheCone", {5200.0f, 7000.0f}, true, false, 1, true, true},
                      SDisparo{"BeyondReach", {5000.0f, 8100.0f}, false, false, 1, false, false},
                      SDisparo{"BehindStrict", {5000.0f, 3000.0f}, true, false, 1, false, false},
                      SDisparo{"BehindLoose", {5000.0f, 3000.0f}, false, false, 1, true, false},
                      SDisparo{"BesideAndClose", {5300.0f, 4900.0f}, true, true, 1, true, false},
                      SDisparo{"GroundInTheWay", {5000.0f, 6500.0f}, true, false, 1, false, true},
                      SDisparo{"SightBlocked", {4500.0f, 6500.0f}, true, false, 1, false, true},
                      SDisparo{"SquareFiresAllRound", {5000.0f, 1500.0f}, true, false, 16, true, true}),
    CaseName<SDisparo>);

TEST_F(TropaAIReaccionesTest, OnlySkirmishersMeasureAPointAgainstTheirFiringRange)
{
    const uint32_t id = Infantry();
    Place(id, 5000.0f, 5000.0f);
    Datos(id).m_fRngDis3 = 1000.0f;
    const TVector2 lejos{5000.0f, 9000.0f};
    // The point is 4000 away with a range of 1000, yet ordinary infantry gets true, so for them a
    // true here says nothing about the distance.
    EXPECT_TRUE(AI(id)->InFiringRangeOf(lejos, false));
    // The troop type that makes the battalion skirmishers. From here on the distance counts: 4000
    // is too far and 500 is within the range.
    Datos(id).m_TipoTropa = 8192;
    EXPECT_FALSE(AI(id)->InFiringRangeOf(lejos, false));
    EXPECT_TRUE(AI(id)->InFiringRangeOf({5000.0f, 5500.0f}, false));
}
} // namespace
