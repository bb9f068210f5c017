// The battalion, soldier and troop AI kinds built from the sample definitions through their factory keys:
// class constants, deployment formations, the composite gun and its crew, the artillery countdown, the
// artillery troop AI's orders and its balls.
#include "battle/mode/units/TroopKinds.h"

#include "../../troops/GarrisonHouse.h"
#include "../../troops/SampleModels.h"
#include "../../troops/TroopFixture.h"
#include "battle/mode/units/Tropas.h"
#include "battle/mode/units/TropasAI.h"
#include "battle/mode/units/Unidades.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "core/messaging/Msg.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "support/CaseNames.h"
#include "support/FakeBalaCanon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
// Creates troops through the real factory kinds and inspects the data, soldiers and AI that
// result. The fixture puts the battle constants and one building into the process tree, restarts
// the troop service on the sample definitions and registers the kinds. A parameterised test then
// checks one row of expected values per kind, while the other tests drive guns through updates,
// messages and direct calls. MakeTropa returns an id, and Datos, Tropa, AI and Soldado turn ids
// into the objects under test.
constexpr uint32_t kDefGeneral = 20;
// One degree in radians: the table's 45 becomes about 0.785.
constexpr float kGrado = 3.14159265f / 180.0f;

class TroopKindsTest : public WithSampleModels<TroopFixture>
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use the tree and troop service it prepares.
        WithSampleModels<TroopFixture>::SetUp();
        // Infantry and cavalry get different values, and X differs from Y, so a kind that reads
        // the wrong constant fails the table test.
        m_Constantes.m_CaosFormacionInfX = 0.4f;
        m_Constantes.m_CaosFormacionInfY = 0.3f;
        m_Constantes.m_CaosFormacionCabX = 0.8f;
        m_Constantes.m_CaosFormacionCabY = 0.6f;
        m_pTree->AddService(&m_Constantes);
        ASSERT_TRUE(m_Casa.Load(m_pTropas.get()));
        m_pTree->AddService<game::svcObjetosMapa>(&m_Casa.m_Objetos);
        // The service is restarted on the sample definitions once the constants and the map
        // objects are in the tree.
        m_pTropas->Shutdown();
        ASSERT_TRUE(m_pTropas->Init(StrHandle("Game/GameModes/Batalla/DefTropas.sb")));
        // Has to happen before the first MakeTropa, which builds troops through these creators.
        RegisterTroopKindCreators();
        // Gives definition 20 its key, which the Officer row of the table relies on.
        m_Estado.m_ClavesDef[kDefGeneral] = "GENERAL";
    }

    // The id must belong to an artillery troop, because the result is a reference to the cast AI.
    CTropaAIArtilleria& Artilleria(uint32_t id) const
    {
        auto* ai = dynamic_cast<CTropaAIArtilleria*>(AI(id));
        EXPECT_NE(ai, nullptr);
        return *ai;
    }
    // Null while the troop is in some other state, so tests assert on it before reading the
    // target.
    const TropaState_Art_AtacandoADistancia* Fuego(uint32_t id) const
    {
        return dynamic_cast<const TropaState_Art_AtacandoADistancia*>(AI(id)->GetState());
    }

    void TearDown() override
    {
        // The base is torn down while the map objects still exist, since the tree was given their
        // address. They are unloaded afterwards.
        WithSampleModels<TroopFixture>::TearDown();
        m_Casa.m_Objetos.Unload();
    }

    // Added to the tree by address, so it lives in the fixture and not in SetUp.
    svcDatosBatalla m_Constantes;
    SGarrisonHouse m_Casa; ///< building 0 of the battlefield
};

// One row of expectations. Angles are written in degrees and converted in the test, and the name
// labels the generated case.
struct SKind
{
    const char* name;
    uint32_t def;
    uint32_t tipo;
    int32_t vida;
    uint32_t clase;
    bool encaradoExacto;
    float aceleracion;
    float esperarGrados;  ///< m_EpsilonEsperarUnidades, 0 when the kind leaves it
    float encaradoGrados; ///< m_EpsilonEncarado, 0 when the kind leaves it
    float caosX;
    float caosY;
    uint32_t formacion; ///< deployed in
};

class TroopKindTableTest : public TroopKindsTest, public ::testing::WithParamInterface<SKind>
{
};

TEST_P(TroopKindTableTest, EachKindFixesItsClassConstantsSoldiersAndTroopAI)
{
    const SKind& c = GetParam();
    // An id of 0 means the troop could not be made.
    const uint32_t id = MakeTropa(c.def, c.tipo, c.vida);
    ASSERT_NE(id, 0u);
    const game::svcDatosTropa& datos = Datos(id);
    EXPECT_EQ(datos.m_ClaseTropa, c.clase);
    EXPECT_EQ(datos.m_EncaradoExacto, c.encaradoExacto);
    EXPECT_FLOAT_EQ(datos.m_AccelerationFactor, c.aceleracion);
    // Compared with a small tolerance because the expected value is converted from degrees: 15
    // becomes about 0.2618.
    EXPECT_NEAR(datos.m_EpsilonEsperarUnidades, c.esperarGrados * kGrado, 1e-6f);
    EXPECT_NEAR(datos.m_EpsilonEncarado, c.encaradoGrados * kGrado, 1e-6f);
    // A literal and not a column of the table, as the four kinds share it.
    EXPECT_FLOAT_EQ(datos.m_EpsilonFinOrientacion, 0.033f);
    EXPECT_FLOAT_EQ(datos.m_CaosFormacionX, c.caosX);
    EXPECT_FLOAT_EQ(datos.m_CaosFormacionY, c.caosY);
    EXPECT_EQ(datos.m_EstadoFormacion, c.formacion);

    // Class 0 is infantry, 1 cavalry and 2 artillery. Each cast below is compared with a bool, so
    // a kind fails both when it lacks its own type and when it has another's.
    const bool artilleria = c.clase == 2;
    EXPECT_EQ(dynamic_cast<CTropaArtilleria*>(Tropa(id)) != nullptr, artilleria);
    EXPECT_EQ(dynamic_cast<CTropaAIArtilleria*>(AI(id)) != nullptr, artilleria);
    EXPECT_EQ(dynamic_cast<CTropaAICaballeria*>(AI(id)) != nullptr, c.clase == 1);
    EXPECT_EQ(dynamic_cast<CTropaAIInfanteria*>(AI(id)) != nullptr, c.clase == 0);
    // An empty list would let the loop below pass without checking a soldier.
    ASSERT_FALSE(datos.m_Unidades.empty());
    for (const uint32_t soldado : datos.m_Unidades)
    {
        EXPECT_EQ(Soldado(soldado)->m_svcDatosUnidad.m_ClaseTropa, static_cast<int32_t>(c.clase));
        EXPECT_EQ(dynamic_cast<CUnidadCompuestaArtilleria*>(Soldado(soldado)) != nullptr, artilleria);
    }
}

// Officer repeats the infantry constants and differs only in definition and strength. Artillery
// alone needs exact facing, has no formation disorder and deploys in formation 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TroopKindTableTest,
    ::testing::Values(SKind{"Infantry", 1, kInfanteria, 800, 0, false, 0.5f, 15.0f, 0.0f, 0.4f, 0.3f, 8},
                      SKind{"Officer", kDefGeneral, kInfanteria, 100, 0, false, 0.5f, 15.0f, 0.0f, 0.4f, 0.3f,
                            8},
                      SKind{"Cavalry", 2, kCaballeria, 800, 1, false, 2.0f, 45.0f, 0.0f, 0.8f, 0.6f, 8},
                      SKind{"Artillery", 3, kArtilleria, 200, 2, true, 1.0f, 0.0f, 70.0f, 0.0f, 0.0f, 1}),
    CaseName<SKind>);

TEST_F(TroopKindsTest, AGunsCrewAreSubSoldiersWithoutEnginesOfTheirOwn)
{
    // A strength of 100 yields a single gun. The speed of 7 is set on the troop's description so
    // that the test can follow it down to the crew.
    const uint32_t id = MakeTropa(3, kArtilleria, 100, [](TDescTropa& d) { d.m_fVelNor = 7.0f; });
    ASSERT_EQ(Datos(id).m_Unidades.size(), 1u);
    CUnidadBase& canon = *Soldado(Datos(id).m_Unidades[0]);
    ASSERT_NE(canon.AsCompuesta(), nullptr);
    EXPECT_NE(canon.m_motor, nullptr);
    const std::vector<uint32_t>& crew = canon.m_svcDatosUnidad.m_SubUnidades;
    ASSERT_EQ(crew.size(), 3u);
    for (const uint32_t sub : crew)
    {
        CUnidadBase* s = Soldado(sub);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(dynamic_cast<CSubUnidadArtilleria*>(s), nullptr);
        EXPECT_TRUE(s->m_svcDatosUnidad.m_bSubUnidad);
        EXPECT_EQ(s->m_svcDatosUnidad.m_ClaseTropa, 2);
        // Only the gun has an engine; its crew have none, though they carry the troop's class and
        // speed.
        EXPECT_EQ(s->m_motor, nullptr);
        EXPECT_FLOAT_EQ(s->m_svcDatosUnidad.m_fVelNor, 7.0f);
        EXPECT_NE(s->m_svcDatosUnidad.m_pGrx, nullptr);
        char nombre[32];
        // The id is padded to four digits, so 12 gives "Unit0012". Even a ten-digit id fits the
        // buffer.
        std::snprintf(nombre, sizeof nombre, "Unit%04u", sub);
        EXPECT_STREQ(s->m_svcDatosUnidad.m_Name.Text(), nombre);
        // A second initialisation changes nothing.
        EXPECT_TRUE(s->Init(CSBNode(), StrHandle("OTRO"), true));
        // Still the definition from the first initialisation, although the call above passed
        // another name and returned true.
        EXPECT_STREQ(s->m_def.Text(), "SERVIDOR");
    }
}

TEST_F(TroopKindsTest, HidingAGunHidesItsCrewAndShowingBringsThemBack)
{
    const uint32_t id = MakeTropa(3, kArtilleria, 100);
    const CUnidadBase& canon = *Soldado(Datos(id).m_Unidades[0]);
    // Checks the gun and each crew member together, so a change that reached only one of them
    // would fail.
    const auto visible = [this, &canon](bool on)
    {
        EXPECT_EQ(canon.m_svcDatosUnidad.m_pGrx->IsVisible(), on);
        for (const uint32_t sub : canon.m_svcDatosUnidad.m_SubUnidades)
            EXPECT_EQ(Soldado(sub)->m_svcDatosUnidad.m_pGrx->IsVisible(), on) << sub;
    };
    Tropa(id)->SetVisible(false);
    visible(false);
    Tropa(id)->SetVisible(true);
    visible(true);
}

TEST_F(TroopKindsTest, AGunPlaysOnItsCrewWhatItsOwnModelLacksAndChoosesFixedAnimations)
{
    const uint32_t id = MakeTropa(3, kArtilleria, 100);
    CUnidadBase& canon = *Soldado(Datos(id).m_Unidades[0]);
    constexpr int32_t kDescansar2 = 2; // the crew's model has it, the gun's has not
    // The test depends on this gap: if the gun's model had the animation, the fallback to the crew
    // would not be exercised.
    ASSERT_FALSE(canon.HasAnimation(kDescansar2));
    canon.PlayAnimation(kDescansar2, 0.5f, 1, false);
    // The gun records the animation as launched even though only its crew can play it.
    EXPECT_EQ(canon.m_animLanzada, kDescansar2);
    for (const uint32_t sub : canon.m_svcDatosUnidad.m_SubUnidades)
    {
        ASSERT_TRUE(Soldado(sub)->HasAnimation(kDescansar2));
        EXPECT_TRUE(Soldado(sub)->IsAnimationPlaying(kDescansar2)) << sub;
        EXPECT_EQ(Soldado(sub)->m_animLanzada, kDescansar2);
    }
    // A gun asked not to restart leaves a crew member that already plays it.
    CUnidadBase& primero = *Soldado(canon.m_svcDatosUnidad.m_SubUnidades[0]);
    // A marker: the animation keeps playing, but a new launch would overwrite -1 with 2. It
    // survives the next call, whose last argument asks not to restart.
    primero.m_animLanzada = -1;
    canon.PlayAnimation(kDescansar2, 0.0f, 1, true);
    EXPECT_EQ(primero.m_animLanzada, -1);

    // Repeated because a random choice might give the expected number once, but would hardly do so
    // five times.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(canon.GetDeathAnim(), 31);
        EXPECT_EQ(canon.GetAnchoredDeathAnim(), 57);
        EXPECT_EQ(canon.GetMeleeAttackAnim(false), 70);
        EXPECT_EQ(canon.GetMeleeAttackAnim(true), 70);
    }
}

TEST_F(TroopKindsTest, ArtilleryCountdownDropsAnEnemyTheStepAfterItReachesZero)
{
    const uint32_t id = MakeTropa(3, kArtilleria, 100);
    std::vector<sEnemigoIndirectoArt>& lista = Datos(id).m_EnemigosEnZonaArtilleria;
    // The entry already at zero sits in the middle, so its removal also shows that the entries
    // around it are neither skipped nor reordered.
    lista.resize(3);
    lista[0].m_TicksDuracion = 2;
    lista[0].m_EnemigoID = 11;
    lista[1].m_TicksDuracion = 0;
    lista[1].m_EnemigoID = 12;
    lista[2].m_TicksDuracion = 1;
    lista[2].m_EnemigoID = 13;
    // Pairs each enemy id with its remaining ticks, in list order.
    const auto ids = [&]
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const sEnemigoIndirectoArt& e : lista)
            out.emplace_back(e.m_EnemigoID, e.m_TicksDuracion);
        return out;
    };
    Tropa(id)->Update();
    // Enemy 12 was at zero and goes, while 11 drops from 2 to 1 and 13 from 1 to 0. Reaching zero
    // does not remove an entry in the same step, so 13 stays until the next update.
    EXPECT_EQ(ids(), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 1}, {13, 0}}));
    Tropa(id)->Update();
    EXPECT_EQ(ids(), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 0}}));
    Tropa(id)->Update();
    EXPECT_TRUE(lista.empty());

    // Infantry keeps no such list.
    const uint32_t inf = MakeTropa(1, kInfanteria, 100);
    Datos(inf).m_EnemigosEnZonaArtilleria.resize(1);
    // Zero is the value that makes artillery drop an entry, so its survival shows that infantry
    // leaves the list untouched.
    Datos(inf).m_EnemigosEnZonaArtilleria[0].m_TicksDuracion = 0;
    Tropa(inf)->Update();
    EXPECT_EQ(Datos(inf).m_EnemigosEnZonaArtilleria.size(), 1u);
}

TEST_F(TroopKindsTest, ArtilleryBombardsAPointAndKeepsItsOrderOnMessage21)
{
    const uint32_t id = MakeTropa(3, kArtilleria, 200);
    const char* grupos = Datos(id).m_NombreGestorGrupos.Text();
    // The coordinates travel as floats packed into message parameters and come out as x = 300 and
    // z = -200 in the state's target.
    Send(id, kMsgAtacarPunto, MsgParamFromFloat(300.0f), MsgParamFromFloat(-200.0f), 0, 0, 0, grupos);
    ASSERT_EQ(AI(id)->GetCurrentAction(), static_cast<uint32_t>(kTropaAtacandoADistancia));
    ASSERT_NE(Fuego(id), nullptr);
    EXPECT_EQ(Fuego(id)->m_TipoDeObjetivo, TropaState_Art_AtacandoADistancia::kObjetivoPunto);
    EXPECT_FLOAT_EQ(Fuego(id)->m_TargetPos.x, 300.0f);
    EXPECT_FLOAT_EQ(Fuego(id)->m_TargetPos.z, -200.0f);
    EXPECT_EQ(Datos(id).m_OrdenUsuario.m_Msg, static_cast<uint32_t>(kMsgAtacarPunto));

    // The upper 16 bits hold the building, here 7, and the lower 16 bits hold 1. The guns keep
    // both their stored order and their point target.
    Send(id, kMsgAtacarEdificio, (7u << 16) | 1u, MsgParamFromFloat(1.0f), MsgParamFromFloat(2.0f), 0, 0,
         grupos);
    EXPECT_EQ(Datos(id).m_OrdenUsuario.m_Msg, static_cast<uint32_t>(kMsgAtacarPunto));
    ASSERT_NE(Fuego(id), nullptr);
    EXPECT_EQ(Fuego(id)->m_TipoDeObjetivo, TropaState_Art_AtacandoADistancia::kObjetivoPunto);

    // The same message, naming a building the battlefield has, reaches an infantry battalion's order handler
    // and still not the guns'.
    Send(id, kMsgAtacarEdificio, (0u << 16) | 1u, MsgParamFromFloat(1.0f), MsgParamFromFloat(2.0f), 0, 0,
         grupos);
    EXPECT_EQ(Datos(id).m_OrdenUsuario.m_Msg, static_cast<uint32_t>(kMsgAtacarPunto));
    // The counterpart: infantry does store this message as its order, so the guns' unchanged order
    // is not due to a malformed message.
    const uint32_t inf = MakeTropa(1, kInfanteria, 800);
    Send(inf, kMsgAtacarEdificio, (0u << 16) | 1u, 0, 0, 0, 0, Datos(inf).m_NombreGestorGrupos.Text());
    EXPECT_EQ(Datos(inf).m_OrdenUsuario.m_Msg, static_cast<uint32_t>(kMsgAtacarEdificio));
}

TEST_F(TroopKindsTest, ArtilleryOpensFireBeforeItTakesItsTarget)
{
    const uint32_t id = MakeTropa(3, kArtilleria, 200);
    const uint32_t enemigo = MakeTropa(1, kInfanteria, 800, {}, 2);
    // Cleared after both troops exist, so the count at the end covers only what this order sends
    // to the HUD.
    ClearHud();
    Send(id, kMsgAtacarTropa, enemigo, 0);
    ASSERT_NE(Fuego(id), nullptr);
    EXPECT_EQ(Fuego(id)->m_TipoDeObjetivo, TropaState_Art_AtacandoADistancia::kObjetivoTropa);
    // The state holds the target troop itself, while the troop's data keeps its id, and the two
    // must agree.
    EXPECT_EQ(Fuego(id)->m_TargetTropa, Tropa(enemigo));
    EXPECT_EQ(Datos(id).m_EnemigoID, enemigo);
    EXPECT_EQ(Hud(kHudTropaEstado).size(), 2u) << "the guns deploy first, then take the target";
}

TEST_F(TroopKindsTest, RemovingABallKillsItOnlyWhenTheListHasIt)
{
    // The fake ball has to be registered before the factory is asked for one.
    CFakeBalaCanon::Register();
    const uint32_t id = MakeTropa(3, kArtilleria, 200);
    CTropaAIArtilleria& ai = Artilleria(id);
    EXPECT_TRUE(ai.GetListaBalas().empty());
    auto* a = static_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", Tropa(id)));
    auto* b = static_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", Tropa(id)));
    // Created like the other two, under the same troop, but never added to the AI's list.
    auto* fuera = static_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", Tropa(id)));
    ASSERT_TRUE(a != nullptr && b != nullptr && fuera != nullptr);
    ai.AddBala(a);
    ai.AddBala(b);

    // A ball the list does not hold is left alone: the list keeps a and b in order, and the
    // stranger stays alive.
    ai.RemoveBala(fuera);
    EXPECT_EQ(ai.GetListaBalas(), (std::list<CBalaCanon*>{a, b}));
    EXPECT_FALSE(fuera->IsDead());

    ai.RemoveBala(a);
    EXPECT_EQ(ai.GetListaBalas(), (std::list<CBalaCanon*>{b}));
    // The removed ball is killed but can still be read, as no tree update runs in between. Its
    // neighbour in the list is unaffected.
    EXPECT_TRUE(a->IsDead());
    EXPECT_FALSE(b->IsDead());
}
} // namespace
