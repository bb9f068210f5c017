// Building damage: the shield arithmetic, the phases that follow the lost life, a module's destruction with
// its notices, garrison, navigation sectors and collapse, and damage after the fall.
#include "battle/map/Construccion.h"

#include "SampleDataFolder.h"
#include "ScenarioWriter.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/ByteCursor.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/CaseNames.h"
#include "support/FakeGarrison.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
/// The battle HUD's receiver: the numbers and parameters it was sent.
class CHudRecorder final : public CReceptorMsg
{
public:
    void OnMessage(const sMsg* pMsg) override
    {
        // Each message is stored as number, P1, P2 and P3, cut to 32 bits, so a test can compare a
        // whole message with one array of four values.
        m_Messages.push_back({pMsg->m_uMsg, static_cast<uint32_t>(pMsg->m_P1),
                              static_cast<uint32_t>(pMsg->m_P2), static_cast<uint32_t>(pMsg->m_P3)});
    }
    std::vector<std::array<uint32_t, 4>> m_Messages;
};

class ConstruccionDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry has to exist before the receiver registers in it, and the map has to be
        // built before Load, which writes the id of the map's first sector into both modules.
        ASSERT_TRUE(CreateMsgRegistry());
        ASSERT_TRUE(m_hud.Register(StrHandle("UIGameBattleMain")));
        ASSERT_TRUE(m_map.BuildRectangle(4000.0f, 4000.0f));
        m_services.m_pNavMap = &m_map;
        Load(0, 0x6);
    }
    void TearDown() override
    {
        m_hud.Unregister();
        DestroyMsgRegistry();
    }

    /// A building of two modules of 1000 life: the first with three phase models, the second with none.
    void Load(uint32_t type, uint32_t flags, uint32_t shield = 0)
    {
        SMapObjectsDesc scene;
        scene.models.push_back(
            {1, "Molino.V3D", {{{"F0.V3D", "F1.V3D", "F2.V3D"}, false, {}}, {{}, false, {}}}});
        scene.objects.resize(1);
        SMapObjectDesc& object = scene.objects[0];
        object.kind = 1;
        object.flags = flags;
        object.building.name = "Molino";
        object.building.type = type;
        object.building.lists[0].resize(2);
        for (uint32_t m = 0; m < 2; ++m)
        {
            SModuleDesc module;
            module.name = m == 0 ? "Torre" : "Nave";
            module.life = 1000;
            module.shield = shield;
            module.start = m;
            module.count = 1;
            module.effects = {0, 7, 8};
            // Only the second sector group is filled in: it makes the first sector impassable. The
            // walkable check after a module's fall therefore shows that this group was applied.
            module.groups[1].changeWalkable = 1;
            module.groups[1].newWalkable = 0;
            module.groups[1].sectors = {m_map.GetSectors()[0].id};
            object.building.modules.push_back(module);
        }
        // A second Load in the same test replaces the first scene, so the building is again object
        // 0. References from Building() or Module() must be taken anew afterwards.
        m_objects.Unload();
        m_bytes = WriteMapObjectsContents(scene, 186);
        CByteCursor cursor(m_bytes.data(), m_bytes.size());
        ASSERT_TRUE(m_objects.LoadChunk(cursor, "Models/", 186));
        // Building() dereferences this pointer unchecked, so a missing building must show here. A
        // failed ASSERT leaves only Load itself; a test that called it goes on.
        ASSERT_NE(m_objects.GetConstruccion(0), nullptr);
    }
    CConstruccion& Building() { return *m_objects.GetConstruccion(0); }
    TModulo& Module(uint32_t m) { return Building().m_DatosConstruccion.m_Modulos[m]; }
    void Hit(uint32_t module, uint32_t damage)
    {
        sMsg msg;
        msg.m_uMsg = CConstruccion::kMsgDano;
        msg.m_P1 = damage;
        msg.m_P3 = module;
        Building().HandleMessage(msg);
    }

    SStringTableScope m_strings;
    CHudRecorder m_hud;
    CNavMap m_map;
    CFakeGarrisonServices m_services;
    // Declared after the map and the services it reaches by pointer, so it is destroyed before
    // them.
    svcObjetosMapa m_objects{nullptr, nullptr, &m_services};
    std::vector<uint8_t> m_bytes;
};

struct SShieldCase
{
    const char* name;
    int32_t shield;
    int32_t lifeBefore;
    int32_t damage;
    int32_t lifeAfter;
    int32_t shieldAfter;
};

class ShieldTest : public ConstruccionDamageTest, public ::testing::WithParamInterface<SShieldCase>
{
};

TEST_P(ShieldTest, TheShieldWearsWithTheLifeAndTakesOffUpToHalfTheDamage)
{
    const SShieldCase& c = GetParam();
    TModulo& module = Module(1);
    // Only the current life is changed; the total stays at 1000, which is what makes 500 mean
    // half.
    module.m_Escudo = c.shield;
    module.m_Vida = c.lifeBefore;
    Building().TakeDamage(1, c.damage);
    EXPECT_EQ(module.m_Vida, c.lifeAfter);
    EXPECT_EQ(module.m_Escudo, c.shieldAfter);
}

// With shield 100, 5 of 10 points are taken off, so 1000 becomes 995. At half life the shield
// drops to 100 * 500 / 1000 = 50, measured before the hit, and 5 points are still taken off. A
// shield of 1 saves nothing from a single point, and one of 200 swallows all 10.
INSTANTIATE_TEST_SUITE_P(Shields, ShieldTest,
                         ::testing::Values(SShieldCase{"Full", 100, 1000, 10, 995, 100},
                                           SShieldCase{"OnePoint", 1, 1000, 1, 999, 1},
                                           SShieldCase{"WornByTheLifeBeforeTheHit", 100, 500, 10, 495, 50},
                                           SShieldCase{"DamageAbsorbedWhole", 200, 1000, 10, 1000, 200},
                                           SShieldCase{"NoDamage", 100, 1000, 0, 1000, 100}),
                         CaseName<SShieldCase>);

TEST_F(ConstruccionDamageTest, ThePhaseFollowsTheLostLifeAndTheLastOneComesWithTheFall)
{
    m_services.m_EffectFolder = "Efectos";
    // The life runs 900, 600, 300, 2, 0. The phases fit one step per lost third: 100 lost is still
    // phase -1, 400 gives 0, 700 gives 1, 998 stays at 1, and only the full 1000 gives 2.
    const std::vector<std::pair<uint32_t, int32_t>> steps = {{100, -1}, {300, 0}, {300, 1}, {298, 1}, {2, 2}};
    for (const auto& [damage, phase] : steps)
    {
        Hit(0, damage);
        EXPECT_EQ(Module(0).m_FaseDestruccion, phase) << "after " << damage;
    }
    EXPECT_EQ(Module(0).m_Vida, 0);
    EXPECT_EQ(Module(0).m_CurrentVol, -1) << "no pick volumes in this model";
    // Every phase spawns the destruction effect with its model name; only the last one the smoke.
    ASSERT_EQ(m_services.m_Effects.size(), 4u);
    // Five hits give four effects: one each for phases 0 and 1, none for the hits that change no
    // phase, and two for the last phase, smoke first.
    EXPECT_EQ(m_services.m_Effects[0].effect, 7u);
    EXPECT_EQ(m_services.m_Effects[2].effect, 8u);
    EXPECT_EQ(m_services.m_Effects[2].mode, 2u);
    EXPECT_FLOAT_EQ(m_services.m_Effects[2].where[1], Module(0).m_UbicHumo[1] - 200.0f);
    EXPECT_EQ(m_services.m_Effects[3].effect, 7u);
    // The file number is the phase plus one in two digits. A backslash is added after the folder
    // unless it already ends in a slash.
    EXPECT_EQ(CConstruccion::DestructionModelPath("Efectos", "Torre", 2), "Efectos\\Batalla\\DTorre03.V3D");
    EXPECT_EQ(CConstruccion::DestructionModelPath("Efectos/", "Torre", 0), "Efectos/Batalla\\DTorre01.V3D");
    EXPECT_EQ(m_services.m_Effects[0].model, "") << "no such file";
}

TEST_F(ConstruccionDamageTest, TheSampleTowersFirstPhasePlaysTheSamplePhaseModel)
{
    // With the sample folder searchable, the phase model is found and its path is handed to the
    // effect; the test above gets an empty name instead.
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    m_services.m_EffectFolder = "Effects";
    Hit(0, 400);
    // Unmounted before the first ASSERT, since a failed one returns at once and would leave the
    // search path to later tests.
    UnmountAll();
    ASSERT_FALSE(m_services.m_Effects.empty());
    EXPECT_EQ(m_services.m_Effects[0].model, "Effects\\Batalla\\DTorre01.V3D");
}

TEST_F(ConstruccionDamageTest, ADestroyedModuleTellsTheHudAndTheAiAndItsGarrisonLeaves)
{
    Module(1).m_TropaApostada = {42, 0};
    Hit(1, 400);
    ASSERT_EQ(m_hud.m_Messages.size(), 1u);
    EXPECT_EQ(m_hud.m_Messages[0], (std::array<uint32_t, 4>{13, 0, 1, 600}));
    Hit(1, 600);
    // The fatal hit sends message 12 in place of 13, not in addition, so the count rises by one.
    ASSERT_EQ(m_hud.m_Messages.size(), 2u);
    EXPECT_EQ(m_hud.m_Messages[1], (std::array<uint32_t, 4>{12, 0, 1, 0}));
    EXPECT_EQ(m_services.m_Abandoned, (std::vector<uint32_t>{42}));
    ASSERT_EQ(m_services.m_Events.size(), 2u);
    EXPECT_EQ(m_services.m_Events[0].first, 1u) << "the attacker's AI first";
    EXPECT_EQ(m_services.m_Events[1].first, 0u);
    EXPECT_EQ(m_services.m_Events[1].second, (TEventoEdificio{4, 0, 1, 0}));
    EXPECT_FALSE(m_map.GetSectors()[0].walkable) << "the second sector group was applied";
    EXPECT_EQ(m_services.m_Replans.size(), 1u);
    EXPECT_EQ(Building().m_DatosConstruccion.m_bIsViva, 1u) << "the other module stands";

    // A fallen module is not destroyed again by later hits.
    Building().TakeDamage(1, 100);
    EXPECT_EQ(m_hud.m_Messages.size(), 2u);
    EXPECT_EQ(m_services.m_Events.size(), 2u);

    Hit(0, 5000);
    EXPECT_EQ(Building().m_DatosConstruccion.m_bIsViva, 0u);
    const size_t messages = m_hud.m_Messages.size();
    Hit(0, 5000);
    Hit(1, 5000);
    EXPECT_EQ(m_hud.m_Messages.size(), messages) << "a fallen building ignores damage";
    Building().NotifyModuleLife(7);
    EXPECT_EQ(m_hud.m_Messages.size(), messages) << "no such module";
}

TEST_F(ConstruccionDamageTest, AModuleWithoutLifeTakesNoDamage)
{
    Load(0, 0x0);
    // The record gives both modules 1000 life, so the zeros are written after loading. The hit
    // must then neither report a life nor count as a destruction.
    Module(0).m_VidaTotal = 0;
    Module(0).m_Vida = 0;
    Hit(0, 100);
    EXPECT_TRUE(m_hud.m_Messages.empty());
    EXPECT_TRUE(m_services.m_Events.empty());
}

TEST_F(ConstruccionDamageTest, ACollapsingTypeTenModuleSendsItsLivingSoldiersAwayAndBuriesTheDead)
{
    Load(CConstruccion::kTipoSinResaltado, 0x6);
    const TSector* pSector = &m_map.GetSectors()[0];
    // The entries are soldier, troop and whether he is dead. Soldier 6 is dead and is buried; 5
    // and 7 live, so troops 50 and 70 each get one message that names their soldier.
    m_services.m_Soldiers[pSector] = {{5, 50, false}, {6, 50, true}, {7, 70, false}};
    Hit(1, 1000);
    EXPECT_EQ(m_services.m_Buried, (std::vector<uint32_t>{6}));
    ASSERT_EQ(m_services.m_TroopMessages.size(), 2u);
    EXPECT_EQ(m_services.m_TroopMessages[0], (std::array<uint32_t, 5>{50, 37, 5, 1, 6}));
    EXPECT_EQ(m_services.m_TroopMessages[1], (std::array<uint32_t, 5>{70, 37, 7, 1, 6}));

    Load(0, 0x6);
    m_services.m_TroopMessages.clear();
    Hit(1, 1000);
    EXPECT_TRUE(m_services.m_TroopMessages.empty()) << "only type 10 collapses on its soldiers";
}

struct SHighlightCase
{
    const char* name;
    uint32_t type;
    int32_t highlightAfter;
};

class HighlightTest : public ConstruccionDamageTest, public ::testing::WithParamInterface<SHighlightCase>
{
};

TEST_P(HighlightTest, TheHighlightGoesAtTheLastPhaseExceptInTypeTen)
{
    Load(GetParam().type, 0x6);
    // Written directly because SetHighlightedModule refuses type 10, which would leave that case
    // nothing to keep.
    Building().m_DatosConstruccion.m_idModuloResaltado = 0;
    Building().SetDestructionPhase(0, 1, 0.0f);
    EXPECT_EQ(Building().m_DatosConstruccion.m_idModuloResaltado, 0) << "not the last phase";
    // Module 0 has three phase models, so phase 2 is its last.
    Building().SetDestructionPhase(0, 2, 0.0f);
    EXPECT_EQ(Building().m_DatosConstruccion.m_idModuloResaltado, GetParam().highlightAfter);
}

INSTANTIATE_TEST_SUITE_P(Types, HighlightTest,
                         ::testing::Values(SHighlightCase{"Plain", 0, -1}, SHighlightCase{"TypeTen", 10, 0}),
                         CaseName<SHighlightCase>);
} // namespace
} // namespace game
