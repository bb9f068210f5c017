// Battalions of the sample data on the fake map, deployed by the plain troop AI kinds and followed step by
// step: one line per battalion and step; a line formed through the re-forming state on message 2, a line
// of 120 marching on the real engines to a final formation and heading, and a line marching into range of
// a second battalion and firing until soldiers fall on both sides, the same from the same seed; a square that
// braces against a charge; a battalion that garrisons a house.
#include "battle/troops/ai/TropaAI.h"

#include "GarrisonHouse.h"
#include "SampleDataFolder.h"
#include "TroopFixture.h"
#include "battle/mode/units/TroopKinds.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "battle/troops/states/TropaStateCarga.h"
#include "battle/troops/states/TropaStateCuadro.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
class TroopMilestoneTest : public TroopFixture
{
protected:
    // The base set-up has already loaded the small temporary definitions, so the troop manager is
    // shut down and initialised again from the sample data. The plain AI kinds are registered
    // afterwards because the base put the test AI under their keys.
    void SetUp() override
    {
        TroopFixture::SetUp();
        AddSearchPath(std::string(kSampleDataFolder) + "/");
        m_pTropas->Shutdown();
        ASSERT_TRUE(m_pTropas->Init(StrHandle("Game/GameModes/Batalla/DefTropas.sb")));
        RegisterTroopAIKindCreators();
    }
    // The counter is global. It returns to 0 only after the procs are gone, so no engine sees it
    // jump backwards.
    void TearDown() override
    {
        TroopFixture::TearDown();
        SetLogicStepCounter(0);
    }

    /// A sample battalion of the kind at the point, facing the integer heading (2^31 is pi).
    uint32_t Deploy(uint32_t def, uint32_t tipo, int32_t vida, uint32_t jugador, float x, float z,
                    int32_t ang)
    {
        const uint32_t b = AddBatallon(def, tipo, vida, jugador);
        TDescTropa& d = m_Estado.m_Batallones[b].Atributos;
        // One soldier per 100 life, rounded up: 1200 gives 12 and 12000 gives 120. Unlike
        // MakeTropa there is no lower limit, so the life must not be negative.
        d.m_uUnidades = static_cast<uint32_t>((vida + 99) / 100);
        d.m_uFlagsAccionesDisponibles = 0x1F;
        d.m_fVelNor = 12.0f;
        d.m_fVelForColumna = 10.0f;
        d.m_fVelForLinea = 8.0f;
        d.m_fVelForCuadro = 6.0f;
        d.m_fVelCor = 20.0f;
        game::SGameLoc loc;
        loc.pos = {x, 0.0f, z};
        // A full turn spans the 32-bit range: 1 << 30 is a quarter turn, about 1.5708 radians, and
        // INT32_MIN is a half turn.
        loc.ang = ang;
        return m_pTropas->CreateTropa(b, loc, 0, m_pLogic, false);
    }

    /// One logic step of the battle: the step counter the engines go by, then every proc.
    void Step()
    {
        // The counter moves before the update, so everything updated in this step sees the same
        // new number. On the real engines, calling UpdateAll alone would leave them at the old
        // step.
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        m_pTree->UpdateAll();
    }

    /// FNV-1a over the battalions' and their soldiers' places, headings, life and states.
    static void HashIn(uint64_t& h, const void* data, size_t n)
    {
        // The hash is carried through h from call to call, so the order of the fields, soldiers
        // and battalions is part of the result.
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ bytes[i]) * 0x100000001B3ull;
    }
    uint64_t StateHash(const std::vector<uint32_t>& ids)
    {
        uint64_t h = 0xCBF29CE484222325ull;
        for (uint32_t id : ids)
        {
            const game::svcDatosTropa& datos = Datos(id);
            // Floats go in as raw bytes, so a difference in the last bit changes the hash even
            // where the printed lines, rounded to one decimal, look alike.
            HashIn(h, &datos.m_Pos.pos, sizeof(datos.m_Pos.pos));
            HashIn(h, &datos.m_Ang, sizeof(datos.m_Ang));
            HashIn(h, &datos.m_VidaActual, sizeof(datos.m_VidaActual));
            const uint32_t accion = AI(id)->GetCurrentAction();
            HashIn(h, &accion, sizeof(accion));
            for (CUnidadBase* soldado : AI(id)->Soldiers())
            {
                const game::svcDatosUnidad& u = soldado->m_svcDatosUnidad;
                HashIn(h, &u.m_Pos.pos, sizeof(u.m_Pos.pos));
                // A soldier without a state counts as -1, which keeps the number of hashed values
                // the same for each soldier.
                const int32_t estado = soldado->GetState() != nullptr ? soldado->GetState()->GetAction() : -1;
                HashIn(h, &estado, sizeof(estado));
            }
        }
        return h;
    }

    void PrintStep(int step, uint32_t id)
    {
        const game::svcDatosTropa& datos = Datos(id);
        std::printf("%3d %08X action %u kind %2u pos (%7.1f, %7.1f) heading %5.3f soldiers %2d life %5d\n",
                    step, id, AI(id)->GetCurrentAction(), datos.m_FormacionAct.m_Tipo,
                    static_cast<double>(datos.m_Pos.pos.x), static_cast<double>(datos.m_Pos.pos.y),
                    static_cast<double>(datos.m_Ang), datos.m_UnidadesVivas, datos.m_VidaActual);
    }
};

TEST_F(TroopMilestoneTest, MessageTwoFormsALineThroughReforming)
{
    const uint32_t infanteria = Deploy(1, kInfanteria, 1200, 1, 4000.0f, 4000.0f, 0);
    // The artillery gets no order and is the control: it must stay halted through all the steps
    // while the infantry re-forms.
    const uint32_t artilleria = Deploy(3, kArtilleria, 300, 2, 9000.0f, 9000.0f, 1 << 30);
    ASSERT_NE(infanteria, 0u);
    ASSERT_NE(artilleria, 0u);
    ASSERT_NE(AI(infanteria), nullptr);
    ASSERT_NE(AI(artilleria), nullptr);
    EXPECT_EQ(Datos(infanteria).m_FormacionAct.m_Tipo, kFormacionColumna);
    EXPECT_EQ(Datos(artilleria).m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_EQ(Datos(infanteria).m_Pos.pos.x, 4000.0f);
    EXPECT_FLOAT_EQ(Datos(artilleria).m_Ang, 1.5707964f);

    std::vector<uint32_t> acciones;
    for (int step = 0; step < 12; ++step)
    {
        // The order is sent before the update of step 2, so that step already shows the effect.
        // acciones is indexed by step: entry 1 is the last halt before the order and entry 2 the
        // re-forming.
        if (step == 2)
            Send(infanteria, kMsgFormarLinea3);
        m_pTree->UpdateAll();
        PrintStep(step, infanteria);
        PrintStep(step, artilleria);
        acciones.push_back(AI(infanteria)->GetCurrentAction());
        EXPECT_EQ(AI(artilleria)->GetCurrentAction(), kTropaParada);
    }
    EXPECT_EQ(acciones[1], kTropaParada);
    EXPECT_EQ(acciones[2], kTropaReformando);
    EXPECT_EQ(acciones.back(), kTropaParada);
    EXPECT_EQ(Datos(infanteria).m_FormacionAct.m_Tipo, kFormacionLinea3);
    EXPECT_EQ(Datos(infanteria).m_EstadoFormacion, kFormacionLinea3);
    EXPECT_TRUE(AI(infanteria)->AllSlotsValid());
    std::vector<MsgParam> cambios;
    // The HUD also hears of the other battalion, so messages are filtered by the id in the first
    // parameter; the second holds the new action. The expected list begins with the halt entered
    // at deployment.
    for (const sMsg& m : Hud(kHudTropaEstado))
        if (m.m_P1 == infanteria)
            cambios.push_back(m.m_P2);
    EXPECT_EQ(cambios, (std::vector<MsgParam>{kTropaParada, kTropaReformando, kTropaParada}));
    EXPECT_TRUE(m_Tutorial.GetQueue()->empty());
}
TEST_F(TroopMilestoneTest, ALineOfOneHundredAndTwentyMarchesFiveThousandUnitsAndFormsFacingItsHeading)
{
    // The real troop and soldier engines from here on.
    game::RegisterMotorCreators();
    // Deployed after the real engines are registered, since the engine is made together with the
    // battalion. 12000 life makes the 120 soldiers checked below.
    const uint32_t id = Deploy(1, kInfanteria, 12000, 1, 4000.0f, 4000.0f, 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(Datos(id).m_Unidades.size(), 120u);
    ASSERT_NE(dynamic_cast<game::CMotorTropa*>(Tropa(id)->m_motor), nullptr);
    Send(id, kMsgFormarLinea1);
    int step = 0;
    // The battalion is still halted when the order goes out, so the first two steps run
    // unconditionally; otherwise the loop could end before the re-forming begins. The 400 steps
    // only guard against a formation that never finishes.
    for (; step < 400 && (step < 2 || AI(id)->GetCurrentAction() != kTropaParada); ++step)
    {
        Step();
        PrintStep(step, id);
    }
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    ASSERT_TRUE(Datos(id).m_FormacionAct.IsLineKind());

    const float rumbo = 0.5f;
    AI(id)->StartMove({4000.0f, 9000.0f}, kTropaIrADestino, true, rumbo, false, 0.0f, kFormacionLinea1, 0.0f,
                      false, nullptr, 0);
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino);
    bool marchando = false;
    const int inicio = step;
    // The limit counts from the step where the march began, because step keeps running on from the
    // forming phase.
    for (; step < inicio + 4000 && AI(id)->GetCurrentAction() == kTropaIrADestino; ++step)
    {
        Step();
        PrintStep(step, id);
        // Latched, so one step beyond z 4500, 500 units from the start, is enough. It shows the
        // battalion really passed along the way.
        marchando = marchando || Datos(id).m_Pos.pos.y > 4500.0f;
    }
    EXPECT_TRUE(marchando);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada) << "arrived within the step limit";
    const game::svcDatosTropa& datos = Datos(id);
    // The battalion's own point must lie within 150 units of the target, while each soldier below
    // gets 350 units around his place in the line.
    EXPECT_LT(std::hypot(datos.m_Pos.pos.x - 4000.0f, datos.m_Pos.pos.y - 9000.0f), 150.0f);
    EXPECT_NEAR(datos.m_Ang, rumbo, 0.05f);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_TRUE(datos.m_ListaDestinos.empty());
    for (CUnidadBase* soldado : AI(id)->Soldiers())
    {
        EXPECT_EQ(soldado->GetState()->GetAction(), kAccionParada);
        const int32_t slot = soldado->m_svcDatosUnidad.m_RefUbicIndex;
        // Checked before the index is used: -1 cast to size_t would become a huge number, and at()
        // would throw instead of giving a readable failure.
        ASSERT_GE(slot, 0);
        const sFormUbic& ubic = datos.m_FormacionAct.m_Ubics.at(static_cast<size_t>(slot));
        EXPECT_LT(std::hypot(soldado->m_svcDatosUnidad.m_Pos.pos.x - ubic.m_Pos.x,
                             soldado->m_svcDatosUnidad.m_Pos.pos.y - ubic.m_Pos.y),
                  350.0f);
    }
    EXPECT_FALSE(m_Tutorial.GetQueue()->empty()) << "the tutorial hears the destination";
    EXPECT_FALSE(Hud(kHudPuntosVaciados).empty());
}

/// Two sample battalions 6,000 units apart on the real engines, the first ordered to fire at the second;
/// the volleys come from a fixed table (20 firers, 300 life a volley). The lines of every step, a state hash
/// every 50 steps.
struct SVolleyRun
{
    // The printed record of the run, which is also what the second battle is compared with. It
    // holds text only, so it can outlive the battle it came from.
    std::vector<std::string> lines;
    uint32_t a = 0;
    uint32_t b = 0;
};

class TroopMilestoneVolleyTest : public TroopMilestoneTest
{
protected:
    void SetUp() override
    {
        // The base set-up resets the shared battlefield and registers the plain AI kinds, so the
        // test kind and its settings must come after it.
        TroopMilestoneTest::SetUp();
        game::RegisterMotorCreators();
        // The test kind of troop AI answers the ranged fire from its table.
        for (const char* key : {"AI_TROPA_INFANTERIA", "AI_TROPA_CABALLERIA", "AI_TROPA_ARTILLERIA"})
            CObjectFactory::RegisterCreator(key, &CreateProcOf<CTestTropaAI>);
        CTestTropaAI::s_Campo.m_bFuegoFijo = true;
        CTestTropaAI::s_Campo.m_Tiradores = 20;
        // The test AI replaces the deployment hook and deploys nothing by itself, so the starting
        // column has to be asked for here.
        CTestTropaAI::s_Campo.m_DeployKind = kFormacionColumna;
    }

    /// The lines of the first volley battle, for the second.
    static inline std::vector<std::string> s_Primera;

    uint32_t DeployFiring(uint32_t jugador, float z, int32_t ang)
    {
        const uint32_t b = AddBatallon(1, kInfanteria, 2400, jugador);
        TDescTropa& d = m_Estado.m_Batallones[b].Atributos;
        // 2400 life over 24 soldiers is 100 each, so the fixed 300 life of a volley is worth three
        // men.
        d.m_uUnidades = 24;
        d.m_uFlagsAccionesDisponibles = 0x1F | 0x40;
        d.m_fVelNor = 12.0f;
        d.m_fVelForColumna = 10.0f;
        d.m_fVelForLinea = 8.0f;
        d.m_fVelCor = 20.0f;
        // The longest of these ranges is 3000, while the battalions start 6000 apart, so the
        // attacker has to march before it can fire.
        d.m_fRngDis[0] = 1000.0f;
        d.m_fRngDis[1] = 2000.0f;
        d.m_fRngDis[2] = 3000.0f;
        d.m_fRngDet = 4000.0f;
        d.m_uTieRec = 2;
        game::SGameLoc loc;
        loc.pos = {4000.0f, 0.0f, z};
        loc.ang = ang;
        return m_pTropas->CreateTropa(b, loc, 0, m_pLogic, false);
    }

    SVolleyRun Run(int steps)
    {
        // Set-up may already have drawn random numbers, so the seed and the step counter are set
        // again here. That gives both runs the same start.
        RandomSetSeed(kRandomStartupSeed);
        SetLogicStepCounter(0);
        SVolleyRun run;
        run.a = DeployFiring(1, 4000.0f, 0);
        run.b = DeployFiring(2, 10000.0f, INT32_MIN);
        // Returns before anything looks up a battalion by id 0; the caller asserts on the ids and
        // reports the failure there.
        if (run.a == 0 || run.b == 0)
            return run;
        Send(run.a, kMsgFormarLinea1);
        // Five steps let the order to form a line take hold before the attack order follows.
        for (int step = 0; step < 5; ++step)
            Step();
        AI(run.a)->AttackRanged(run.b);
        char line[160];
        for (int step = 0; step < steps; ++step)
        {
            Step();
            for (const uint32_t id : {run.a, run.b})
            {
                const game::svcDatosTropa& datos = Datos(id);
                std::snprintf(line, sizeof(line), "%3d %c action %u pos (%7.1f, %7.1f) soldiers %2d life %5d",
                              step, id == run.a ? 'A' : 'B', AI(id)->GetCurrentAction(),
                              static_cast<double>(datos.m_Pos.pos.x), static_cast<double>(datos.m_Pos.pos.y),
                              datos.m_UnidadesVivas, datos.m_VidaActual);
                run.lines.emplace_back(line);
            }
            // Hashes fall on steps 49, 99 and so on up to 599. A run of 600 steps yields 1200
            // battalion lines and 12 hashes, 1212 entries in all.
            if (step % 50 == 49)
            {
                std::snprintf(line, sizeof(line), "%3d hash %016llx", step,
                              static_cast<unsigned long long>(StateHash({run.a, run.b})));
                run.lines.emplace_back(line);
            }
        }
        return run;
    }
};

TEST_F(TroopMilestoneVolleyTest, ALineMarchesIntoRangeFiresAndSoldiersFallTheSameFromOneSeed)
{
    const SVolleyRun first = Run(600);
    ASSERT_NE(first.a, 0u);
    ASSERT_NE(first.b, 0u);
    for (const std::string& line : first.lines)
        std::printf("%s\n", line.c_str());
    const game::svcDatosTropa& blanco = Datos(first.b);
    const game::svcDatosTropa& tirador = Datos(first.a);
    EXPECT_GT(tirador.m_Pos.pos.y, 4500.0f) << "the line marched into range";
    EXPECT_LT(blanco.m_VidaActual, 2400) << "the target's life fell";
    // The fallen leave the battalion's soldier list, so the losses are the starting 24 less its
    // present size.
    const int32_t caidosB = 24 - static_cast<int32_t>(blanco.m_Unidades.size());
    EXPECT_GT(caidosB, 0);
    int32_t avisosB = 0;
    int32_t avisosA = 0;
    for (const sMsg& m : Hud(1))
    {
        // Message 1 carries the battalion's id in its first parameter. One message per fallen
        // soldier is expected, so the count must match the shortened list exactly.
        avisosB += m.m_P1 == first.b ? 1 : 0;
        avisosA += m.m_P1 == first.a ? 1 : 0;
    }
    EXPECT_EQ(avisosB, caidosB) << "the HUD hears of every death";
    const int32_t caidosA = 24 - static_cast<int32_t>(tirador.m_Unidades.size());
    EXPECT_EQ(avisosA, caidosA);
    // Both sides' losses are counted.
    EXPECT_EQ(m_Estadisticas.m_aiBajasPropias[1], caidosB);
    // Index 0 is the attacker's side and 1 the target's. Each death is booked twice, as an own
    // loss on one side and an enemy loss on the other, hence the crossed indices.
    EXPECT_EQ(m_Estadisticas.m_aiBajasEnemigas[0], caidosB);
    EXPECT_EQ(m_Estadisticas.m_aiBajasPropias[0], caidosA);
    EXPECT_EQ(m_Estadisticas.m_aiBajasEnemigas[1], caidosA);
    EXPECT_GT(caidosA, 0) << "the target fired back";

    // Stored at the very end, so an assertion that stops this test early leaves it empty and the
    // comparison below is skipped. Failed expectations do not stop it from being stored.
    s_Primera = first.lines;
}

// A fresh battle from the same seed prints the same lines and hashes as the one above.
TEST_F(TroopMilestoneVolleyTest, TheSameSeedGivesTheSameLines)
{
    // The comparison needs the test above to have run earlier in the same process. Run alone
    // through a filter, or before it in a shuffled order, this one skips.
    if (s_Primera.empty())
        GTEST_SKIP() << "the volley battle above did not run";
    const SVolleyRun second = Run(600);
    // Sizes are compared first because the loop indexes both lists by the length of the first.
    ASSERT_EQ(second.lines.size(), s_Primera.size());
    for (size_t i = 0; i < s_Primera.size(); ++i)
        ASSERT_EQ(second.lines[i], s_Primera[i]) << "line " << i;
}

/// A square of 30 charged by a squadron 2,500 units away, on the real engines; every step printed with the
/// square's phase and the squadron's melee phase.
TEST_F(TroopMilestoneTest, ASquareBracesAgainstAChargeThatRunsInAtIt)
{
    game::RegisterMotorCreators();
    const uint32_t cuadro = Deploy(1, kInfanteria, 3000, 1, 4000.0f, 4000.0f, 0);
    // 1200 life gives twelve riders, placed 2500 units along z from the square and turned half
    // round from its heading of 0, so they face it.
    const uint32_t jinetes = Deploy(2, kCaballeria, 1200, 2, 4000.0f, 6500.0f, INT32_MIN);
    ASSERT_NE(cuadro, 0u);
    ASSERT_NE(jinetes, 0u);
    ASSERT_NE(dynamic_cast<game::CMotorTropa*>(Tropa(cuadro)->m_motor), nullptr);
    Send(cuadro, kMsgFormarCuadro);
    const auto fase = [&]()
    {
        // The state is fetched anew on each call because the battalion changes state objects as it
        // goes. -1 means it is in some other state, which no phase number can be mistaken for.
        const auto* estado = dynamic_cast<const TropaState_Cuadro*>(AI(cuadro)->GetState());
        return estado != nullptr ? estado->m_SubCase : -1;
    };
    const auto faseMelee = [&]()
    {
        const auto* estado = dynamic_cast<const TropaState_Melee*>(AI(jinetes)->GetState());
        return estado != nullptr ? estado->m_SubCase : -1;
    };
    int step = 0;
    // The charge must meet a finished square, so the riders are left waiting until it stands. If
    // 200 steps are not enough, the assertion below stops the test.
    for (; step < 200 && fase() != TropaState_Cuadro::kFaseEnPie; ++step)
    {
        Step();
        std::printf("square %d ", fase());
        PrintStep(step, cuadro);
    }
    ASSERT_EQ(fase(), TropaState_Cuadro::kFaseEnPie) << "the square stands";
    EXPECT_EQ(Datos(cuadro).m_FormacionAct.m_Tipo, kFormacionCuadro);

    TropaState_Carga::sDatosCarga carga;
    carga.m_EnemigoID = cuadro;
    AI(jinetes)->ChangeState(kTropaCarga, &carga, StrHandle(), true);
    ASSERT_EQ(AI(jinetes)->GetCurrentAction(), kTropaCarga);
    bool braced = false;
    bool melee = false;
    const int inicio = step;
    for (; step < inicio + 60; ++step)
    {
        Step();
        std::printf("square %d melee %d\n", fase(), faseMelee());
        PrintStep(step, cuadro);
        PrintStep(step, jinetes);
        // The charge state lasts no longer than the first step: from then on the run-in belongs to
        // the melee state, which is why its phase is the one watched.
        if (step == inicio)
        {
            EXPECT_EQ(AI(jinetes)->GetCurrentAction(), kTropaMelee) << "the charge hands over at once";
        }
        // Both findings are latched, since a phase may last a few steps only and be over before
        // the loop ends. Phase 1 or later counts as having run in.
        melee = melee || faseMelee() >= 1;
        if (const auto* estado = dynamic_cast<const TropaState_Cuadro*>(AI(cuadro)->GetState()))
            braced = braced || estado->IsBracing();
        // Stops early only when the bracing has been seen and the riders have left the melee.
        // Without the first condition, a squadron that broke off early would end the loop before
        // the square had its chance to brace.
        if (braced && AI(jinetes)->GetCurrentAction() != kTropaMelee)
            break;
    }
    EXPECT_TRUE(melee) << "the squadron ran in";
    EXPECT_TRUE(braced) << "the square braced against the charge";
}
/// A battalion of 20 marches 1,500 units to a house of twelve places and garrisons it: every step printed
/// with the garrison state's phase until every soldier stands at a place or waits beside the house.
class TroopMilestoneGarrisonTest : public TroopMilestoneTest
{
protected:
    void SetUp() override
    {
        TroopMilestoneTest::SetUp();
        // The house is loaded with the troop manager, so it has to follow the base set-up. The
        // soldier places then go into the fixture's fake building, which the battle already knows
        // as its building service.
        ASSERT_TRUE(m_Casa.Load(m_pTropas.get()));
        m_Casa.FillSoldierPlaces(m_Edificio);
        m_pTree->AddService<game::svcObjetosMapa>(&m_Casa.m_Objetos);
    }
    void TearDown() override
    {
        // The base tear-down frees the procs first; the map objects are unloaded only when no
        // garrison state is left that could still refer to the house.
        TroopMilestoneTest::TearDown();
        m_Casa.m_Objetos.Unload();
    }

    SGarrisonHouse m_Casa;
};

TEST_F(TroopMilestoneGarrisonTest, ABattalionMarchesToAHouseAndGarrisonsIt)
{
    const uint32_t b = AddBatallon(1, kInfanteria, 2000, 1);
    TDescTropa& d = m_Estado.m_Batallones[b].Atributos;
    d.m_uUnidades = 20;
    d.m_uFlagsAccionesDisponibles = 0x1F | CTroopGarrisonServices::kApostarDisponible;
    d.m_fVelNor = 12.0f;
    d.m_fVelForColumna = 10.0f;
    d.m_fVelForLinea = 8.0f;
    d.m_fVelCor = 20.0f;
    game::SGameLoc loc;
    // Starts 1500 units short of the house along z with the default heading, so the battalion has
    // to march before it can go in.
    loc.pos = {SGarrisonHouse::kCentroX, 0.0f, SGarrisonHouse::kCentroZ - 1500.0f};
    const uint32_t id = m_pTropas->CreateTropa(b, loc, 0, m_pLogic, false);
    ASSERT_NE(id, 0u);
    Datos(id).m_uFlagsAutomatismos = 0;
    AI(id)->Garrison(0, 0, 0);
    const auto fase = [&]()
    {
        const auto* estado = dynamic_cast<const TropaState_Apostar*>(AI(id)->GetState());
        return estado != nullptr ? estado->m_SubCase : -1;
    };
    // Phase 4 is the end of the garrison state. The loop also gives up after 600 steps, and a
    // battalion that left the state reads as -1, so both failures show in the assertion below.
    for (int step = 0; step < 600 && fase() != 4; ++step)
    {
        Step();
        std::printf("garrison %d ", fase());
        PrintStep(step, id);
    }
    ASSERT_EQ(fase(), 4) << "every soldier reached his place";
    EXPECT_EQ(m_Casa.Edificio().m_DatosConstruccion.m_Tropas[0], 1) << "the house holds one battalion";
    // Twelve places cannot hold twenty men. The other eight wait beside the house and must still
    // count as living members of the battalion.
    EXPECT_EQ(Datos(id).m_UnidadesVivas, 20);
}
} // namespace
