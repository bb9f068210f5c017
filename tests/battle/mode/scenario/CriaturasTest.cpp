// Ambient animals: spawning with names and identifiers, the record from the definitions, an animal whose
// name is taken, the creature engine's speeds and turn rates, decisions every 20th update, food, water and
// wander weights, and flight from a battalion that closes in.
#include "battle/mode/scenario/Criatura.h"

#include "../../movement/navigation/NavMapFixtures.h"
#include "WholeScenarioWriter.h"
#include "battle/mode/scenario/CriaturaStates.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/movement/engines/CMotorCriatura.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "support/CaseNames.h"
#include "support/FakeCriaturaEntorno.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <numbers>

namespace game
{
namespace
{
// Runs the animal manager and its creatures on a three-by-three navigation map, with a fake
// environment that records models and animations and supplies the troops and fallen. The fixture
// writes the definitions below to a temporary folder and initialises the manager from them; tests
// spawn animals through it, step them and read their data directly. Time is the logic step
// counter, which Step moves on with every update, so engine movement and the decision interval
// follow the number of steps. A spawned animal only stands until a test enters its default state
// or gives it an order.
constexpr const char* kCriaturas = R"(
.CIERVO [ .ESPECIE "HERB" .MODELO "Ciervo.V3D" .COMPORTAMIENTO [ .INC_HAMBRE 4 .ACTIVIDAD 30
    .VELOCIDAD_ANDAR 12.0 .VELOCIDAD_CORRER 30.0 .DIST_MIEDO 1800.0 .TERRENOS_PREFERIDOS "ARID"
    .TERRENOS_TRANSITABLES "TERR" .MANADAS 1 ] ]
.LOBO [ .ESPECIE "CARN" .COMPORTAMIENTO [ .CARRONERO 1 .MANADAS 0 .TERRENOS_PREFERIDOS "XXXX" ] ]
.VACA [ .ESPECIE "HERB" ]
)";

/// Holds a receiver name so that an animal cannot take it.
class CHudOccupant final : public CReceptorMsg
{
public:
    void OnMessage(const sMsg*) override {}
};

// Grid cells are 1000 units wide, so an animal at (1500, 1500) stands in the middle cell (1, 1)
// and one at (500, 2500) in cell (0, 2). The string table, message registry, definitions file and
// navigation map all have to be ready before the manager is initialised, since it reads the file
// by name and the animals register under their names.
class CriaturasTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
        AddSearchPath(m_dir.Path().string() + "/");
        m_dir.Write("Criaturas.sb", kCriaturas);
        // A fixed seed makes the animals' random choices repeat from run to run.
        RandomSetSeed(kRandomStartupSeed);
        SetLogicStepCounter(100);
        // Creators are registered globally, so those of an earlier test are dropped before the
        // creature kinds are added.
        CObjectFactory::ClearCreators();
        RegisterCreatureKinds();
        // Row 0 is the northmost: the middle cell of the bottom row holds shallow water.
        m_grid = GridFromRows({"...", "...", ".=."});
        BuildGrid(m_map, m_grid);
        m_pLogic = Make("logic");
        m_pGestor = std::make_unique<svcGestorCriaturas>(m_pTree);
        m_pGestor->SetWorld(&m_entorno, nullptr, &m_map);
        ASSERT_TRUE(m_pGestor->Init(StrHandle("Criaturas.sb")));
    }
    void TearDown() override
    {
        // The animals go while the manager still exists, because an animal that is freed leaves
        // the manager's list. The string table is shut down last, after everything that holds
        // handles into it.
        m_pTree->KillAll();
        m_pGestor.reset();
        SBFileCacheClear();
        CObjectFactory::ClearCreators();
        SetLogicStepCounter(0);
        DestroyMsgRegistry();
        UnmountAll();
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
    }

    // Asks the manager for an animal and puts it at (x, z) with angle 0. A species absent from the
    // definitions gives null, which is passed on unplaced, so callers check the result before
    // using it.
    CCriatura* Spawn(const char* pszSpecies, float x, float z)
    {
        CCriatura* pCriatura = m_pGestor->SpawnCreature(StrHandle(pszSpecies));
        if (pCriatura != nullptr)
            pCriatura->PlaceAt({x, z}, 0.0f);
        return pCriatura;
    }
    /// One logic step: the engine steps once per tick.
    void Step(CCriatura& criatura, int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            // Moved on before the update, so that each update falls on a tick of its own; with an
            // unchanged counter the engine would not step again.
            SetLogicStepCounter(GetLogicStepCounter() + 1);
            criatura.Update();
        }
    }
    static float Distance(const TVector2& a, const TVector2& b)
    {
        const TVector2 d = b - a;
        return std::sqrt(Dot(d, d));
    }
    // Enters the default state and returns it as the land state. The cast is unchecked: it holds
    // for the species defined here, whose default kind is kCriaturaTerrestre, and needs an animal
    // that has a state, so it must not be used on one whose name was taken.
    CriaturaState_Terrestre& Land(CCriatura& criatura)
    {
        criatura.EnterDefaultState();
        return *static_cast<CriaturaState_Terrestre*>(criatura.m_svcDatosCriatura.m_State);
    }

    TempDir m_dir;
    SNavGridDesc m_grid;
    CNavMap m_map;
    CFakeCriaturaEntorno m_entorno;
    CProc* m_pLogic = nullptr;
    // Keeps pointers to m_entorno and m_map, which are declared before it and therefore outlive
    // it.
    std::unique_ptr<svcGestorCriaturas> m_pGestor;
};

// Identifiers start at 1 and also form the name, as in 1 and "Crt001". Walking the list by
// identifier ends with 0, which is why 0 can't belong to an animal.
TEST_F(CriaturasTest, AnimalsAreNamedAndNumberedInOrderAndReadTheirSpecies)
{
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    CCriatura* pLobo = Spawn("LOBO", 500, 500);
    ASSERT_NE(pCiervo, nullptr);
    ASSERT_NE(pLobo, nullptr);
    EXPECT_EQ(m_pGestor->SpawnCreature(StrHandle("OSO")), nullptr) << "no such species";
    EXPECT_STREQ(pCiervo->m_svcDatosCriatura.m_Name.Text(), "Crt001");
    EXPECT_STREQ(pLobo->m_svcDatosCriatura.m_Name.Text(), "Crt002");
    EXPECT_EQ(m_pGestor->GetFirstCreatureId(), 1u);
    EXPECT_EQ(m_pGestor->GetNextCreatureId(1), 2u);
    EXPECT_EQ(m_pGestor->GetNextCreatureId(2), 0u);
    EXPECT_EQ(m_pGestor->FindCreature(2), pLobo);

    const svcDatosCriatura& ciervo = pCiervo->m_svcDatosCriatura;
    EXPECT_EQ(ciervo.m_uEspecie, kEspecieHerbivoro);
    EXPECT_EQ(ciervo.m_iIncHambre, 4);
    EXPECT_EQ(ciervo.m_iDecHambre, 5) << "missing keys keep their defaults";
    EXPECT_FLOAT_EQ(ciervo.m_fVelocidadCorrer, 30.0f);
    // "ARID" is read as 3, while the wolf's unknown "XXXX" leaves the default of 2.
    EXPECT_EQ(ciervo.m_iTerrenosPreferidos, 3);
    EXPECT_EQ(ciervo.m_uFlagsTipoTerreno, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(pLobo->m_svcDatosCriatura.m_iTerrenosPreferidos, 2) << "an unknown code keeps the default";
    EXPECT_TRUE(pLobo->m_svcDatosCriatura.m_bCarronero);
    EXPECT_NE(ciervo.m_Pos.sec, nullptr);
    // A spawned animal stands still; the land behaviour begins only with EnterDefaultState.
    EXPECT_EQ(ciervo.m_State->GetKind(), kCriaturaParada);

    Land(*pCiervo);
    EXPECT_EQ(ciervo.m_State->GetKind(), kCriaturaTerrestre);
    Step(*pCiervo);
    EXPECT_EQ(m_entorno.m_LastBlend, CCriatura::kBlend);

    // pLobo dangles from here on, so the checks go by identifier. With 2 gone, 1 is the last in
    // the list and its successor is 0.
    m_pTree->KillProc(pLobo);
    EXPECT_EQ(m_pGestor->FindCreature(2), nullptr) << "a freed animal leaves the list";
    EXPECT_EQ(m_pGestor->GetNextCreatureId(1), 0u);
}

TEST_F(CriaturasTest, AnAnimalWhoseNameIsTakenHasNoStateOrEngineAndStillUpdates)
{
    CHudOccupant occupant;
    // "Crt001" is the name the first animal of a fresh manager would take.
    ASSERT_TRUE(occupant.Register(StrHandle("Crt001")));
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    ASSERT_NE(pCiervo, nullptr) << "kept in the list regardless";
    EXPECT_EQ(pCiervo->m_svcDatosCriatura.m_State, nullptr);
    EXPECT_EQ(pCiervo->m_svcDatosCriatura.m_Motor, nullptr);
    pCiervo->EnterDefaultState();
    // Twenty-five updates go past the twentieth, the one on which decisions are taken, so that
    // path is also run without a state or an engine.
    Step(*pCiervo, 25);
    EXPECT_EQ(pCiervo->m_svcDatosCriatura.m_State, nullptr);
    occupant.Unregister();
}

// One pace of the CIERVO species. The expected speed is the distance covered in one step and must
// agree with VELOCIDAD_ANDAR or VELOCIDAD_CORRER in the definitions.
struct SPaceCase
{
    const char* name;
    bool bRun;
    float speed;
};

class CreatureEngineTest : public CriaturasTest, public ::testing::WithParamInterface<SPaceCase>
{
};

TEST_P(CreatureEngineTest, AnAnimalMovesAtFullSpeedFromItsFirstStep)
{
    CCriatura* pCiervo = Spawn("CIERVO", 500, 1500);
    ASSERT_NE(pCiervo->m_svcDatosCriatura.m_Motor, nullptr);
    CMotorCriatura& motor = *pCiervo->m_svcDatosCriatura.m_Motor;
    EXPECT_EQ(motor.GetKind(), MOTOR_CRIATURA);
    // Radians per step, set for a spawned animal; an engine initialised by hand turns far more
    // slowly, at 0.0349 a step.
    EXPECT_FLOAT_EQ(motor.Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR, 0.2f);
    // The goal lies 2000 units along x from the start, at the same depth.
    const SParamIrADestino param{{2500.0f, 1500.0f}, std::numbers::pi_v<float> / 2, GetParam().bRun};
    pCiervo->SetState(kCriaturaIrADestino, &param);
    const TVector2 start = pCiervo->m_svcDatosCriatura.m_Pos.pos;
    // The first steps may turn on the spot; the first one that moves moves at full speed.
    float moved = 0.0f;
    // Twenty steps leave room even for a half turn on the spot: pi / 0.2 is 15.7, so 16 steps.
    for (int i = 0; i < 20 && moved == 0.0f; ++i)
    {
        Step(*pCiervo);
        moved = Distance(start, pCiervo->m_svcDatosCriatura.m_Pos.pos);
    }
    EXPECT_FLOAT_EQ(moved, GetParam().speed);
    EXPECT_EQ(m_entorno.m_Models.begin()->second.animations.back(),
              GetParam().bRun ? CCriatura::kAnimCorrer : CCriatura::kAnimAndar);
    // 2000 units take 167 steps at 12 a step and 67 at 30, so 400 are ample for both paces.
    Step(*pCiervo, 400);
    EXPECT_EQ(pCiervo->m_svcDatosCriatura.m_State->GetKind(), kCriaturaParada) << "arrived";
    EXPECT_FALSE(motor.Effective(CFG_CORRIENDO).m_CORRIENDO) << "the run ends with the order";
    EXPECT_NEAR(pCiervo->m_svcDatosCriatura.m_Pos.pos.x, 2500.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Paces, CreatureEngineTest,
                         ::testing::Values(SPaceCase{"Walking", false, 12.0f},
                                           SPaceCase{"Running", true, 30.0f}),
                         CaseName<SPaceCase>);

// The engine is built by hand here and finds its animal through the manager by identifier: 99 was
// never given out, 1 is the one just spawned. Two degrees are 2 * pi / 180 = 0.0349066 radians.
// Passability comes from the animal's own terrain flags.
TEST_F(CriaturasTest, AFreshCreatureEngineTurnsTwoDegreesAStepAndFailsForAnUnknownAnimal)
{
    Spawn("CIERVO", 500, 500);
    CMotorCriatura motor(&m_map, m_pGestor.get());
    EXPECT_FALSE(motor.Init(99));
    ASSERT_TRUE(motor.Init(1));
    EXPECT_NEAR(motor.Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR, 0.0349066f, 1e-6f);
    EXPECT_EQ(motor.GetPassability(), MASK_INFANTRY_CAVALRY);
    EXPECT_FALSE(motor.Effective(CFG_TURBO_ACCELERATION_ENABLED).m_TURBO_ACCELERATION_ENABLED);
}

// Nothing changes for 19 updates. The 20th takes a decision and lets the animal rest by
// m_iDecCansancio, with zero as the floor. The land state goes from sub-case 0 to 1 when it
// decides to move, and to 2 at the next decision, when the movement order is running as its
// sub-state.
TEST_F(CriaturasTest, DecisionsAreTakenOnlyEveryTwentiethUpdate)
{
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    svcDatosCriatura& d = pCiervo->m_svcDatosCriatura;
    CriaturaState_Terrestre& land = Land(*pCiervo);
    d.m_iActividad = 1000; // it will always decide to move
    const int32_t thirst = d.m_iSed, tired = d.m_iCansancio;
    Step(*pCiervo, 19);
    EXPECT_EQ(land.m_SubCase, 0);
    EXPECT_EQ(d.m_iSed, thirst);
    EXPECT_EQ(d.m_iCansancio, tired);
    Step(*pCiervo);
    EXPECT_EQ(land.m_SubCase, 1) << "decided on the 20th";
    EXPECT_EQ(d.m_iCansancio, std::max(0, tired - d.m_iDecCansancio));
    Step(*pCiervo, 20);
    EXPECT_EQ(land.m_SubCase, 2);
    ASSERT_NE(land.GetSubState(), nullptr);
    EXPECT_EQ(land.GetSubState()->GetKind(), kCriaturaIrADestino);
}

// The deer stands in cell (1, 1), the wolf in (0, 2) and the cow in (1, 2), so each sector that is
// asked about holds a known set of animals. The position argument is optional: when given, it
// receives where the prey stands.
TEST_F(CriaturasTest, FoodAndWaterDependOnTheSectorAndTheSpecies)
{
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    CCriatura* pLobo = Spawn("LOBO", 500, 2500);
    CCriatura* pVaca = Spawn("VACA", 1500, 2500);
    TSector* pGreen = CellSector(m_map, m_grid, 1, 1);
    TSector* pWater = CellSector(m_map, m_grid, 1, 0);
    TSector* pEmpty = CellSector(m_map, m_grid, 0, 2);
    ASSERT_EQ(pGreen->terrain, TT_ZONA_VERDE);
    EXPECT_TRUE(CriaturaFindsFood(*pCiervo, pGreen, nullptr)) << "a herbivore on green ground";
    EXPECT_FALSE(CriaturaFindsFood(*pCiervo, pWater, nullptr));
    TVector2 prey{};
    EXPECT_TRUE(CriaturaFindsFood(*pLobo, pGreen, &prey)) << "a carnivore where a herbivore stands";
    EXPECT_FLOAT_EQ(prey.x, 1500.0f);
    EXPECT_FALSE(CriaturaFindsFood(*pLobo, pEmpty, nullptr)) << "no herbivore stands there";
    // No animal stands in cell (2, 2), so only the fallen can feed the wolf there, and its
    // definition has CARRONERO set.
    m_entorno.m_Fallen = {TPosMundo{{2500.0f, 2500.0f}, CellSector(m_map, m_grid, 2, 2)}};
    EXPECT_TRUE(CriaturaFindsFood(*pLobo, CellSector(m_map, m_grid, 2, 2), nullptr)) << "carrion";
    EXPECT_TRUE(SectorHasWater(pWater));
    EXPECT_FALSE(SectorHasWater(pGreen));
    // Deer and cow are both "HERB", yet they form no herd: the count goes by the species
    // definition, not by the diet.
    EXPECT_EQ(HerdCount(*pCiervo, pVaca->m_svcDatosCriatura.m_Pos.sec), 0) << "another species";
    EXPECT_EQ(HerdCount(*pLobo, pGreen), 0) << "the wolf lives alone";
}

// From the middle cell the choices are its four neighbours, each set up to differ in one respect:
// water at (1, 0), a second deer at (0, 1), the sector it came from at (1, 2), and nothing special
// at (2, 1), which serves as the base value.
TEST_F(CriaturasTest, WanderWeightsCountWaterHerdTheSectorComeFromAndImpassableGround)
{
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    Spawn("CIERVO", 500, 1500);
    svcDatosCriatura& d = pCiervo->m_svcDatosCriatura;
    CriaturaState_Terrestre& land = Land(*pCiervo);
    d.m_iSed = 40;
    d.m_iHambre = 0;
    d.m_pUltimoSector = CellSector(m_map, m_grid, 1, 2);
    std::map<const TSector*, int32_t> weights;
    for (const SWanderChoice& choice : land.WanderWeights())
        weights[choice.sector] = choice.weight;
    // The map is keyed by sector, so a size of 4 also shows that no neighbour was offered twice.
    ASSERT_EQ(weights.size(), 4u);
    const int32_t plain = weights[CellSector(m_map, m_grid, 2, 1)];
    EXPECT_GE(plain, 1);
    EXPECT_EQ(weights[CellSector(m_map, m_grid, 1, 0)], plain + 40) << "water adds the thirst";
    EXPECT_EQ(weights[CellSector(m_map, m_grid, 0, 1)], plain + 10) << "one of its herd stands there";
    // Ground it can cross keeps a weight of at least 1 however much is taken off, so an animal in
    // a dead end can still turn back.
    EXPECT_EQ(weights[CellSector(m_map, m_grid, 1, 2)], std::max(1, plain - 40)) << "where it came from";
    // With shallow water as the only ground it can cross, the other three neighbours must weigh
    // nothing.
    d.m_uFlagsTipoTerreno = TT_RIO_POCO_PROFUNDO;
    for (const SWanderChoice& choice : land.WanderWeights())
        EXPECT_EQ(choice.weight > 0, choice.sector == CellSector(m_map, m_grid, 1, 0));
}

// Troop 7 is 1300 units south of the animal, inside the 1800 of DIST_MIEDO. Troop 8 is nearer, at
// 500, but counts as dead and must not be chosen. Sub-case 3 is the decision to flee and 4 the
// flight itself, one decision interval later.
TEST_F(CriaturasTest, AnAnimalFleesABattalionThatClosesInAndNotOneThatStandsStill)
{
    CCriatura* pCiervo = Spawn("CIERVO", 1500, 1500);
    svcDatosCriatura& d = pCiervo->m_svcDatosCriatura;
    CriaturaState_Terrestre& land = Land(*pCiervo);
    d.m_iActividad = -1000; // it would never move on its own
    m_entorno.m_Troops = {{7, {1500.0f, 200.0f}, 0}, {8, {1500.0f, 1000.0f}, 4}};
    Step(*pCiervo, 20);
    EXPECT_EQ(land.m_SubCase, 3) << "a new battalion within the fear distance; the dead one does not count";
    EXPECT_EQ(d.m_tropaCercana, 7u);
    Step(*pCiervo, 20);
    EXPECT_EQ(land.m_SubCase, 4);
    const auto* pFlight = static_cast<const CriaturaState_IrADestino*>(land.GetSubState());
    ASSERT_NE(pFlight, nullptr);
    const float away = Distance({1500.0f, 200.0f}, pFlight->m_PosDestino.pos);
    EXPECT_TRUE(pFlight->m_PosDestino.pos.y > 1500.0f) << "away from the battalion";
    EXPECT_LE(Distance({1500.0f, 1500.0f}, pFlight->m_PosDestino.pos), 4500.0f + 1.0f);
    // 1300 was the distance when the animal took fright, so the goal has to lie farther from the
    // troop than that.
    EXPECT_GT(away, 1300.0f);
    EXPECT_TRUE(d.m_Motor->Effective(CFG_CORRIENDO).m_CORRIENDO);

    // The same battalion farther away does not frighten it again; closer does.
    Step(*pCiervo, 20);
    EXPECT_EQ(land.m_SubCase, 4);
    // 300 units south of where the animal stands now, well inside the earlier distance, so the
    // fright starts again.
    m_entorno.m_Troops[0].centre = {d.m_Pos.pos.x, d.m_Pos.pos.y - 300.0f};
    Step(*pCiervo, 20);
    EXPECT_EQ(land.m_SubCase, 3);
}
TEST_F(CriaturasTest, TheScenarioPlacesItsAnimalsByTheirSpeciesIndex)
{
    // Only the animal manager is handed over; the scenario has to load without the other services.
    svcEscenario escenario(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, m_pGestor.get());
    SWholeScenarioDesc desc;
    SBattleMapDesc map;
    map.cellsX = map.cellsZ = 12;
    // Describes an animal entity, which is kind 1. The file keeps the angle as a raw 32-bit word,
    // so the float's bits are stored, not its value converted to an integer.
    const auto animal = [](uint32_t species, float x, float z)
    {
        SEntityDesc entity;
        entity.kind = 1;
        entity.species = species;
        entity.pos = {x, 0.0f, z};
        entity.angleB = std::bit_cast<uint32_t>(1.0f);
        return entity;
    };
    map.entities = {animal(1, 700.0f, 2200.0f), animal(14, 100.0f, 100.0f), animal(2, 100.0f, 100.0f),
                    animal(4, 2500.0f, 500.0f)};
    desc.battleMap = map;
    ASSERT_TRUE(escenario.LoadScenarioBytes(WriteWholeScenario(desc), "MUESTRA.ESC", false));
    // Entries that can't be spawned are skipped without failing the load and use up no identifier:
    // the two animals are 1 and 2.
    ASSERT_EQ(m_pGestor->GetCount(), 2u) << "no species 14, and no ANTILOPE in the definitions";
    const svcDatosCriatura& ciervo = m_pGestor->FindCreature(1)->m_svcDatosCriatura;
    EXPECT_FLOAT_EQ(ciervo.m_Pos.pos.x, 700.0f);
    EXPECT_FLOAT_EQ(ciervo.m_Angle, 1.0f);
    // Animals placed by a scenario are already in their default state, unlike those the tests
    // spawn directly.
    EXPECT_EQ(ciervo.m_State->GetKind(), kCriaturaTerrestre);
    EXPECT_EQ(m_pGestor->FindCreature(2)->m_Def, StrHandle("LOBO"));
}
} // namespace
} // namespace game
