// The garrison states over a loaded building of two modules: places and waiting positions, orders kept until
// the soldiers are out, an assault on an empty module, firing by the widening angle, a melee inside (who
// takes which place, the dust of an unseen fight), and building indices that the battlefield does not have.
#include "battle/troops/states/TropaStateApostar.h"

#include "../GarrisonHouse.h"
#include "../TroopFixture.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace
{
// Battalions are ordered into a two-module house, stepped through the service tree, and read back
// from three places that must agree: the battalion's garrison state, the states of its soldiers,
// and the module's occupancy slots. The fixtures build on one another: the first loads the house
// and makes battalions, another drives a melee by hand against an enemy put into slot 1, and the
// parameterised ones feed tables of angles and bad indices. Where soldiers have to walk, a test
// waits for a condition under a step limit. The battalion's state is looked up again after
// stepping, since a change of state may replace the object.
constexpr uint32_t kApostarDisponible = CTroopGarrisonServices::kApostarDisponible;
// The flag outlives garrisoning: it is expected inside the house and again after leaving, unlike
// the 0x1F set, which is withdrawn inside and comes back on the way out.
constexpr uint32_t kFuegoDisponible = 0x40;
constexpr float kCentroX = SGarrisonHouse::kCentroX;
constexpr float kCentroZ = SGarrisonHouse::kCentroZ;
constexpr uint32_t kPlazas = SGarrisonHouse::kPlazas;

class TropaApostarTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // A house that does not load ends SetUp here, and GoogleTest then skips the test body. The
        // base SetUp has to come first because the loading uses m_pTropas and the lines below use
        // m_pTree.
        ASSERT_TRUE(m_Casa.Load(m_pTropas.get()));
        m_Casa.FillSoldierPlaces(m_Edificio);
        m_pTree->AddService<game::svcObjetosMapa>(&m_Casa.m_Objetos);
        CTestTropaAI::s_Campo.m_bFuegoFijo = true;
        CTestTropaAI::s_Campo.m_bRecordTakeFire = true;
    }
    void TearDown() override
    {
        // The tree was given the address of m_Casa.m_Objetos, so the base fixture goes down first,
        // while those map objects are still loaded. Unloading them earlier would leave the tree
        // pointing at emptied data.
        TroopFixture::TearDown();
        m_Casa.m_Objetos.Unload();
    }

    game::CConstruccion& Edificio() { return m_Casa.Edificio(); }
    // Returned by reference, so that each check reads the module as it stands at that moment and
    // not a copy from before the order.
    game::TModulo& Modulo(uint32_t m) { return Edificio().m_DatosConstruccion.m_Modulos[m]; }

    /// A battalion of that many soldiers that may garrison and fire, standing at the point.
    uint32_t Batallon(float x, float z, int32_t soldados = 20, uint32_t jugador = 1)
    {
        // A const integer with a constant initialiser can be read in the lambda below without a
        // capture. If this became a run-time value, the lambda would have to capture it.
        const uint32_t acciones = 0x1F | kFuegoDisponible | kApostarDisponible;
        // Health decides the headcount at 100 a soldier: the default 20 gives 2000, and the melee
        // tests get 8 soldiers from 800.
        const uint32_t id = MakeTropa(
            1, kInfanteria, soldados * 100,
            [](TDescTropa& d) { d.m_uFlagsAccionesDisponibles = acciones; }, jugador);
        // The original set is written along with the current one, since the battalion is expected
        // to have its full set back once it has left the building.
        Datos(id).m_uFlagsAccionesDisponibles = Datos(id).m_uFlagsAccionesDisponiblesOrig = acciones;
        Datos(id).m_uFlagsAutomatismos = 0;
        Place(id, x, z);
        return id;
    }
    // Null when the battalion is in any other state, which is how the tests notice that it has
    // left the garrison. The callers' predicates test for null before they read a field.
    TropaState_Apostar* Apostar(uint32_t id) const
    {
        return dynamic_cast<TropaState_Apostar*>(AI(id)->GetState());
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pTree->UpdateAll();
    }
    template <class F> bool StepUntil(F done, int limit = 400)
    {
        // The condition is tried before each step, so one that already holds costs no step. When
        // the limit runs out it is tried once more, and false tells the caller that the wait
        // failed.
        for (int n = 0; n < limit && !done(); ++n)
            Steps(1);
        return done();
    }
    /// Garrisons module 0 and waits until every soldier stands at his place.
    uint32_t Guarnicion(float x = kCentroX, float z = kCentroZ - 1500.0f, int32_t soldados = 20)
    {
        const uint32_t id = Batallon(x, z, soldados);
        AI(id)->Garrison(0, 0, 0);
        // EXPECT and not ASSERT, because a fatal assertion returns void and this method returns an
        // id. Sub-case 4 is the one in which AllPlaced holds, so callers start with nobody still
        // walking to his place.
        EXPECT_TRUE(StepUntil([&] { return Apostar(id) != nullptr && Apostar(id)->m_SubCase == 4; }));
        return id;
    }
    std::vector<UnidadState_Apostar*> Plazas(uint32_t id) const
    {
        // One entry for each soldier in the order of Soldiers(), with null entries kept, so that
        // index i here and in Soldiers() means the same man. The angle test relies on this.
        std::vector<UnidadState_Apostar*> out;
        for (CUnidadBase* s : AI(id)->Soldiers())
            out.push_back(GarrisonStateOf(s));
        return out;
    }

    SGarrisonHouse m_Casa;
};

TEST_F(TropaApostarTest, TwentySoldiersInTwelvePlacesPutEightOnWaitingPositions)
{
    const uint32_t id = Batallon(kCentroX, kCentroZ - 1500.0f);
    AI(id)->Garrison(0, 0, 0);
    // From sub-case 3 the slot is taken and the places are given out, though soldiers may still be
    // walking. Their arrival is checked separately with sub-case 4 at the end.
    ASSERT_TRUE(StepUntil([&] { return Apostar(id) != nullptr && Apostar(id)->m_SubCase >= 3; }));
    const game::svcDatosTropa& datos = Datos(id);
    EXPECT_EQ(Modulo(0).m_TropaApostada[0], id);
    EXPECT_EQ(Edificio().m_DatosConstruccion.m_Tropas[0], 1);
    EXPECT_EQ(datos.m_idEdificio, 0u);
    EXPECT_EQ(datos.m_idModulo, 0u);
    EXPECT_EQ(datos.m_uFlagsAccionesDisponibles, 4096u | kFuegoDisponible) << "only fire and 0x200 stay";
    const std::vector<sMsg> hud = Hud(3);
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(hud[0].m_P1, id);
    // A set drops duplicates, so two soldiers sharing a place would show as a smaller count. Of 20
    // soldiers 8 wait, and the other 12 must give 12 different numbers, the highest being 11.
    std::set<int32_t> plazas;
    int32_t esperando = 0;
    for (const UnidadState_Apostar* estado : Plazas(id))
    {
        ASSERT_NE(estado, nullptr);
        if (estado->m_idUbic == UnidadState_Apostar::kUbicInterior)
            ++esperando;
        else
            plazas.insert(estado->m_idUbic);
    }
    EXPECT_EQ(esperando, 8);
    EXPECT_EQ(plazas.size(), kPlazas);
    EXPECT_EQ(*plazas.rbegin(), static_cast<int32_t>(kPlazas) - 1);

    ASSERT_TRUE(StepUntil([&] { return Apostar(id)->m_SubCase == 4; }));
    EXPECT_TRUE(Apostar(id)->AllPlaced());
    EXPECT_EQ(datos.m_EstadoFormacion, 1024u);
}

TEST_F(TropaApostarTest, AMoveOrderInsideWaitsUntilEverySoldierIsOut)
{
    // The state that the kept order leads to is replaced by a fake, so the test sees that the
    // order is run without needing a real march.
    UseFakeState<kTropaIrADestino>();
    const uint32_t id = Guarnicion();
    Send(id, kMsgMover, MsgParamFromFloat(9000.0f), MsgParamFromFloat(9000.0f));
    Steps(1);
    // The action is still the garrison's a step after the order: being told to move does not by
    // itself bring the soldiers out. The exit message that follows does.
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaApostar) << "kept for later";
    Send(id, kMsgSalirEdificio);
    // A missing state also ends the wait, which keeps the predicate from reading through null. The
    // assertion after it then tells the two outcomes apart.
    ASSERT_TRUE(StepUntil([&] { return Apostar(id) == nullptr || Apostar(id)->m_SubCase == 7; }));
    ASSERT_NE(Apostar(id), nullptr);
    EXPECT_GT(Apostar(id)->m_UnidadesPorSacar, 0);
    EXPECT_EQ(Modulo(0).m_TropaApostada[0], 0u) << "the slot is free as they come out";
    // Slot and building index are given up at the start of the exit, while soldiers are still to
    // come out. The module can thus be free before the battalion's garrison state has ended.
    EXPECT_EQ(Datos(id).m_idEdificio, kNingunId);
    EXPECT_EQ(Hud(4).size(), 1u);
    // Written out instead of using StepUntil, because the action has to be checked at every step:
    // a move that began with even one soldier inside would fail here.
    for (int n = 0; n < 400 && Apostar(id) != nullptr && Apostar(id)->m_UnidadesPorSacar > 0; ++n)
    {
        ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaApostar);
        Steps(1);
    }
    // The loop also ends after 400 steps, so this makes sure that it ended because the count
    // reached zero or the state was gone.
    ASSERT_TRUE(Apostar(id) == nullptr || Apostar(id)->m_UnidadesPorSacar == 0) << "every soldier came out";
    Steps(1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino) << "the move order runs once all are out";
    EXPECT_EQ(Datos(id).m_uFlagsAccionesDisponibles, 0x1Fu | kFuegoDisponible | kApostarDisponible);
}

TEST_F(TropaApostarTest, ComingToFightAnEmptyModuleGarrisonsIt)
{
    const uint32_t id = Batallon(kCentroX, kCentroZ - 1500.0f);
    // The first argument is the enemy battalion, 0 here because nobody holds the module; building
    // 0 and module 1 follow. The melee flag is set on entry and has to be dropped once the module
    // turns out to be empty.
    AI(id)->AssaultBuilding(0, 0, 1);
    ASSERT_NE(Apostar(id), nullptr);
    EXPECT_TRUE(Apostar(id)->m_bParaMelee);
    ASSERT_TRUE(StepUntil([&] { return Apostar(id) != nullptr && Apostar(id)->m_SubCase >= 3; }));
    EXPECT_FALSE(Apostar(id)->m_bParaMelee);
    // Selector 0 is the holder's side, so the arriving battalion takes slot 0 as an ordinary
    // garrison would and leaves the attackers' slot 1 free.
    EXPECT_EQ(Apostar(id)->m_uSelectorEdificio, 0u);
    EXPECT_EQ(Modulo(1).m_TropaApostada[0], id);
    EXPECT_EQ(Modulo(1).m_TropaApostada[1], 0u);
}

TEST_F(TropaApostarTest, ABattalionThatBreaksInFightsTheGarrisonInside)
{
    const uint32_t holder = Guarnicion(kCentroX, kCentroZ - 1500.0f, 8);
    // Player 2 owns the assaulting battalion, while the holder belongs to the default player 1.
    const uint32_t asalto = Batallon(kCentroX + 200.0f, kCentroZ - 1500.0f, 8, 2);
    AI(asalto)->AssaultBuilding(holder, 0, 0);
    ASSERT_TRUE(StepUntil([&] { return Apostar(asalto) != nullptr && Apostar(asalto)->IsMeleeInside(); }));
    // The side is kept at three levels: the battalion's garrison state, the melee state below it,
    // and each soldier. All must say 1 for the attackers, matching the slot they fill in the
    // module.
    EXPECT_EQ(Apostar(asalto)->m_uSelectorEdificio, 1u);
    EXPECT_EQ(Modulo(0).m_TropaApostada[0], holder);
    EXPECT_EQ(Modulo(0).m_TropaApostada[1], asalto);
    const auto* melee = dynamic_cast<const TropaState_MeleeApostado*>(Apostar(asalto)->m_SubState);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->m_uSelectorEdificio, 1u) << "the enemy holds the module";
    EXPECT_EQ(Datos(asalto).m_EnemigoID, holder);
    for (const UnidadState_Apostar* estado : Plazas(asalto))
    {
        ASSERT_NE(estado, nullptr);
        EXPECT_EQ(estado->m_uSelectorEdificio, 1u);
    }
}

TEST_F(TropaApostarTest, AFightUnseenInsideRaisesFourEffectsRoundTheWaitingPositionWithEachBout)
{
    const uint32_t holder = Guarnicion(kCentroX, kCentroZ - 1500.0f, 8);
    const uint32_t asalto = Batallon(kCentroX + 200.0f, kCentroZ - 1500.0f, 8, 2);
    AI(asalto)->AssaultBuilding(holder, 0, 0);
    // The melee state hangs below the garrison state and appears only once the attackers are
    // inside, so both levels are looked up at each call and either may be missing.
    const auto melee = [&]() -> const TropaState_MeleeApostado*
    {
        const TropaState_Apostar* apostar = Apostar(asalto);
        return apostar != nullptr ? dynamic_cast<const TropaState_MeleeApostado*>(apostar->m_SubState)
                                  : nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return melee() != nullptr && melee()->m_SubCase == 3; }));
    ASSERT_TRUE(melee()->m_bPosicionOculta) << "a house of this kind hides the fight";
    std::vector<std::pair<uint32_t, TVector3>>& efectos = CTestTropaAI::s_Campo.m_Efectos;
    // Whatever was recorded before the fight is dropped, so the list holds only the effects of the
    // bouts.
    efectos.clear();
    // These 59 steps pass without an effect and up to 5 more are allowed, so the first bout has to
    // fall between steps 60 and 64 of the fight.
    Steps(59);
    EXPECT_TRUE(efectos.empty()) << "nothing before the first bout";
    ASSERT_TRUE(StepUntil([&] { return !efectos.empty(); }, 5));
    ASSERT_EQ(efectos.size(), 4u);
    // Asked without a place (kSinUbic), the building answers with the waiting position, which is
    // the centre the effects are measured from.
    const game::SUbic& espera = Edificio().GetPosition(0, game::CConstruccion::kSinUbic, 0, 1, 0);
    std::set<std::pair<float, float>> puntos;
    for (const auto& [efecto, donde] : efectos)
    {
        EXPECT_EQ(efecto, 7u);
        // Only the distance is fixed, not the direction: offsets of (350, 0) and (210, 280) both
        // give 350.
        EXPECT_NEAR(std::hypot(donde.x - espera.x, donde.z - espera.z), 350.0f, 0.05f);
        EXPECT_EQ(donde.y, espera.y);
        puntos.insert({donde.x, donde.z});
    }
    // More than one distinct point is enough, so two effects that happen to share a direction do
    // not fail the test.
    EXPECT_GT(puntos.size(), 1u) << "each in a direction of its own";
}

/// A garrison fighting in sight of the enemy that holds the module's other slot. The soldiers' places are
/// the building's own, so that a place one soldier takes or leaves is seen by the battalion's state.
class TropaMeleeApostadoTest : public TropaApostarTest
{
protected:
    void SetUp() override
    {
        TropaApostarTest::SetUp();
        // The building is there only after the parent's SetUp has loaded the house, so the adapter
        // is pointed at it here and then offered to the tree.
        m_Lado.m_pEdificio = &Edificio();
        m_pTree->AddService<game::IEdificiosBatalla>(&m_Lado);
    }
    void TearDown() override
    {
        // The melee was built on the holder's AI, which belongs to the base fixture, so it is
        // destroyed before that is taken down.
        m_pMelee.reset();
        TropaApostarTest::TearDown();
    }

    /// The garrison's melee against the enemy, stepped until it fights.
    void StartFight(uint32_t holder, uint32_t enemigo)
    {
        // The enemy holds the attackers' slot as its own garrison state would: the holder stays inside.
        ASSERT_TRUE(Edificio().OccupyModule(Datos(enemigo), 0, 1));
        // Occupying the module fills its slot; the battalion's own indices are written as well so
        // that both sides of the link agree.
        Datos(enemigo).m_idEdificio = 0;
        Datos(enemigo).m_idModulo = 0;
        sDatosMeleeApostado params;
        params.m_EnemigoID = enemigo;
        params.m_bPosicionOculta = false;
        // The state is built directly and not entered through the AI, so nothing else updates it.
        // A test can therefore call Update once and look at that single decision.
        m_pMelee = std::make_unique<TropaState_MeleeApostado>(AI(holder));
        m_pMelee->OnEnter(nullptr, &params);
        for (int n = 0; n < 100 && m_pMelee->m_SubCase != 3; ++n)
        {
            // Both are needed in each round: the melee decides, and the tree step lets the
            // soldiers carry it out. The fight counts as begun in sub-case 3.
            m_pMelee->Update();
            Steps(1);
        }
        ASSERT_EQ(m_pMelee->m_SubCase, 3);
        ASSERT_EQ(m_pMelee->GetFinished(), kTropaFinEnCurso);
    }
    /// The soldier is sent to that place of module 0 on that side.
    static void SendTo(CUnidadBase* soldado, int32_t place, int32_t side)
    {
        SApostarParams params;
        params.m_idEdificio = 0;
        params.m_idModulo = 0;
        params.m_idUbic = place;
        params.m_uSelectorEdificio = side;
        soldado->ChangeState(kAccionApostar, &params, StrHandle(), true);
    }
    static uint32_t IdOf(const CUnidadBase* soldado) { return soldado->m_svcDatosUnidad.m_uIDUnidad; }
    // UnitID[0] of the result is the soldier on the holder's side, and 0 means that the place is
    // free on that side.
    const game::SUbic& Ubic(int32_t place) { return Edificio().GetPosition(0, place, 0, 0, 0); }

    CHouseSoldierPlaces m_Lado;
    std::unique_ptr<TropaState_MeleeApostado> m_pMelee;
};

TEST_F(TropaMeleeApostadoTest, ASoldierWithoutARivalTakesTheNearestPlaceFacingAnEnemySoldier)
{
    const uint32_t holder = Guarnicion(kCentroX, kCentroZ - 1500.0f, 2);
    const uint32_t enemigo = Batallon(kCentroX + 200.0f, kCentroZ - 1500.0f, 3, 2);
    const uint32_t otro = Batallon(kCentroX - 200.0f, kCentroZ - 1500.0f, 1, 2);
    StartFight(holder, enemigo);
    const std::vector<CUnidadBase*> nuestros = AI(holder)->Soldiers();
    ASSERT_EQ(Ubic(0).UnitID[0], IdOf(nuestros[0]));
    ASSERT_EQ(Ubic(1).UnitID[0], IdOf(nuestros[1]));
    // Round place 0: place 1 (49 units) is held on this side by soldier 1, place 11 (76) by a soldier of
    // another battalion; of the enemy's, place 10 (120) is nearer than place 3 (136).
    const std::vector<CUnidadBase*> suyos = AI(enemigo)->Soldiers();
    // This enemy stands across place 1, so soldier 1 has a rival and stays. Nobody stands across
    // place 0, which leaves soldier 0 to look for one.
    SendTo(suyos[0], 1, 1);
    SendTo(suyos[1], 3, 1);
    SendTo(suyos[2], 10, 1);
    SendTo(AI(otro)->Soldiers()[0], 11, 1);
    // One update without a step of the tree: the new place must be booked and the old one freed by
    // the decision itself, before the soldier has walked anywhere.
    m_pMelee->Update();

    const UnidadState_Apostar* primero = GarrisonStateOf(nuestros[0]);
    ASSERT_NE(primero, nullptr);
    EXPECT_EQ(primero->m_idUbic, 10);
    EXPECT_EQ(primero->m_uSelectorEdificio, 0u);
    EXPECT_EQ(Ubic(10).UnitID[0], IdOf(nuestros[0]));
    EXPECT_EQ(Ubic(0).UnitID[0], 0u) << "his old place is given up";
    const UnidadState_Apostar* segundo = GarrisonStateOf(nuestros[1]);
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(segundo->m_SubCase, 6) << "soldier 1 fights the enemy across his own place";
    EXPECT_EQ(segundo->m_idUbic, 1);
}

TEST_F(TropaMeleeApostadoTest, ASoldierWhoHasJustLeftHisPlaceTakesTheFirstFreePlace)
{
    const uint32_t holder = Guarnicion(kCentroX, kCentroZ - 1500.0f, 2);
    const uint32_t enemigo = Batallon(kCentroX + 200.0f, kCentroZ - 1500.0f, 1, 2);
    StartFight(holder, enemigo);
    const std::vector<CUnidadBase*> nuestros = AI(holder)->Soldiers();
    // Sending soldier 0 to place 7 empties place 0, and releasing soldier 1's place below empties
    // place 1. Both are then free, and the search from the lowest number has to stop at 0.
    SendTo(nuestros[0], 7, 0);
    UnidadState_Apostar* segundo = GarrisonStateOf(nuestros[1]);
    ASSERT_NE(segundo, nullptr);
    segundo->ReleasePlace();
    ASSERT_EQ(Ubic(0).UnitID[0], 0u);
    ASSERT_EQ(Ubic(1).UnitID[0], 0u);
    m_pMelee->Update();

    // Asked for again, because the update may have given the soldier a new state and the earlier
    // pointer would then be stale.
    segundo = GarrisonStateOf(nuestros[1]);
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(segundo->m_idUbic, 0) << "the first free place of his side, not the one he left";
    EXPECT_EQ(segundo->m_uSelectorEdificio, 0u);
    EXPECT_EQ(Ubic(0).UnitID[0], IdOf(nuestros[1]));
    EXPECT_EQ(GarrisonStateOf(nuestros[0])->m_idUbic, 7) << "a soldier on his way is left alone";
}

struct SAnguloCase
{
    const char* name;
    std::vector<float> headings; ///< of the soldiers at places, in degrees off the target's bearing
    // One entry for each heading, by soldier index. The number of headings is also the number of
    // soldiers in the garrison.
    std::vector<bool> firing;
    bool fails;
};

class TropaApostarAnguloTest : public TropaApostarTest, public ::testing::WithParamInterface<SAnguloCase>
{
};

TEST_P(TropaApostarAnguloTest, SoldiersFireWhenTheirPlaceFacesTheTargetWithinTheWideningAngle)
{
    const SAnguloCase& c = GetParam();
    const uint32_t id = Guarnicion(kCentroX, kCentroZ - 1500.0f, static_cast<int32_t>(c.headings.size()));
    // The target lies straight along +z from the house centre, where the soldiers are put below.
    // Its bearing is then zero, and a place's angle is itself the offset from the target.
    const uint32_t blanco = Batallon(kCentroX, kCentroZ + 1500.0f, 10, 2);
    const std::vector<UnidadState_Apostar*> estados = Plazas(id);
    for (size_t i = 0; i < estados.size(); ++i)
    {
        ASSERT_NE(estados[i], nullptr);
        // Degrees become radians here: 60 is stored as about 1.047. The places' real angles are
        // overwritten, so the result depends on the table alone.
        estados[i]->m_Plaza.Angle = c.headings[i] * 3.14159265f / 180.0f;
        estados[i]->m_ModoAtaque = 1;
        AI(id)->Soldiers()[i]->m_svcDatosUnidad.m_Pos.pos = {kCentroX, kCentroZ};
    }
    Send(id, kMsgAtacarTropa, blanco, 0);
    const auto ataque = [&]
    { return dynamic_cast<const TropaState_AtacandoApostado*>(Apostar(id)->m_SubState); };
    if (c.fails)
    {
        Steps(4);
        EXPECT_EQ(ataque(), nullptr) << "dropped: no place faces the target";
        // Soldiers may have been sent to other places meanwhile: their states are asked anew.
        for (const UnidadState_Apostar* estado : Plazas(id))
            EXPECT_TRUE(estado == nullptr || estado->m_SubState == nullptr);
        return;
    }
    // Checked on the step that aims, before the places are rearranged.
    ASSERT_TRUE(StepUntil([&] { return ataque() != nullptr && ataque()->m_bUnidadesAtacando; }, 20));
    EXPECT_EQ(ataque()->m_SubCase, 1);
    // A soldier's own sub-state exists only while he fires, so its presence is compared with the
    // table, man by man.
    for (size_t i = 0; i < estados.size(); ++i)
        EXPECT_EQ(estados[i]->m_SubState != nullptr, c.firing[i]) << "soldier " << i;
    EXPECT_EQ(ataque()->m_UnidadesAtacando,
              static_cast<int32_t>(std::count(c.firing.begin(), c.firing.end(), true)));
}

// The angle widens only while nobody qualifies. With 0, 50 and 60 degrees the first pass finds two
// soldiers and stops, so the one at 60 stays idle; with 60 and -80 it finds none, and the next
// pass takes the one at 60. The last pass reaches 88 but not 100, where the attack is dropped.
INSTANTIATE_TEST_SUITE_P(
    Angles, TropaApostarAnguloTest,
    ::testing::Values(SAnguloCase{"FirstPassFacing", {0.0f, 50.0f, 60.0f}, {true, true, false}, false},
                      SAnguloCase{"WidenedToSixty", {60.0f, -80.0f}, {true, false}, false},
                      SAnguloCase{"WidenedToTheLastPass", {-88.0f, 120.0f}, {true, false}, false},
                      SAnguloCase{"NoneWithinAQuarterTurn", {100.0f, -170.0f}, {false, false}, true}),
    CaseName<SAnguloCase>);

struct SOrdenMala
{
    const char* name;
    uint32_t msg;
    // A garrison order carries the building here and the module in p2. An attack order packs both
    // here, building in the high 16 bits and module in the low ones: 3u << 16 is building 3,
    // module 0, and 5 is building 0, module 5.
    MsgParam p1;
    MsgParam p2;
};

class TropaApostarBadInputTest : public TropaApostarTest, public ::testing::WithParamInterface<SOrdenMala>
{
};

TEST_P(TropaApostarBadInputTest, UnknownBuildingsAndModulesDoNothing)
{
    const SOrdenMala& c = GetParam();
    const uint32_t id = Batallon(kCentroX, kCentroZ - 1500.0f);
    Send(id, c.msg, c.p1, c.p2);
    Steps(2);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    // Looking at the stored order too shows that the bad one was not merely put off for later.
    EXPECT_FALSE(Datos(id).m_OrdenUsuario.m_Valid);
    EXPECT_EQ(Modulo(0).m_TropaApostada[0], 0u);
}

// The house is building 0 with modules 0 and 1, so module 2 is the first index past the end. Each
// case has one bad index and keeps the other valid.
INSTANTIATE_TEST_SUITE_P(Orders, TropaApostarBadInputTest,
                         ::testing::Values(SOrdenMala{"GarrisonBuilding", kMsgApostar, 3, 0},
                                           SOrdenMala{"GarrisonModule", kMsgApostar, 0, 2},
                                           SOrdenMala{"AttackBuilding", kMsgAtacarEdificio, 3u << 16, 0},
                                           SOrdenMala{"AttackModule", kMsgAtacarEdificio, 5, 0}),
                         CaseName<SOrdenMala>);

TEST_F(TropaApostarTest, InSquareTheGarrisonOrderIsRefusedOutsideItIsTaken)
{
    UseFakeState<kTropaApostar>();
    const uint32_t id = Batallon(kCentroX, kCentroZ - 1500.0f);
    game::svcDatosTropa& datos = Datos(id);
    for (const bool cuadro : {true, false})
    {
        // Cleared before each formation, so that a valid order can only come from the message just
        // sent.
        datos.m_OrdenUsuario.Reset();
        datos.m_FormacionAct.m_Tipo = cuadro ? kFormacionCuadro : kFormacionColumna;
        Send(id, kMsgApostar, 0, 1, 0, 0, 0, "GESTORGRUPOS");
        EXPECT_EQ(datos.m_OrdenUsuario.m_Valid, !cuadro) << (cuadro ? "square" : "column");
    }
    // Reads the order left by the second round, the column's, as the square's was refused.
    EXPECT_EQ(datos.m_OrdenUsuario.m_EstadoFinOrden, static_cast<uint32_t>(kTropaApostar));
}

TEST_F(TropaApostarTest, StatesGivenUnknownBuildingsOrTargetsFinishAtOnce)
{
    const uint32_t id = Batallon(kCentroX, kCentroZ - 1500.0f);
    const uint32_t otro = Batallon(kCentroX, kCentroZ + 1500.0f, 10, 2);
    sDatosApostar apostar;
    apostar.m_idEdificio = 0;
    apostar.m_idModulo = 7;
    // The states are built on the stack and entered by hand, apart from the battalion's current
    // state. This shows that OnEnter itself rejects bad data, whoever calls it.
    TropaState_Apostar a(AI(id));
    a.OnEnter(nullptr, &apostar);
    EXPECT_EQ(a.GetFinished(), kTropaFinFallido);
    sDatosAtacandoApostado ataque;
    ataque.m_idEdificio = 4;
    ataque.m_idModulo = 0;
    ataque.m_TargetID = otro;
    TropaState_AtacandoApostado b(AI(id));
    b.OnEnter(nullptr, &ataque);
    EXPECT_EQ(b.GetFinished(), kTropaFinFallido);
    TropaState_AtacandoApostado sinDatos(AI(id));
    sinDatos.OnEnter(nullptr, nullptr);
    EXPECT_EQ(sinDatos.GetFinished(), kTropaFinFallido);
    sDatosMeleeApostado melee;
    melee.m_EnemigoID = otro;
    TropaState_MeleeApostado c(AI(id));
    c.OnEnter(nullptr, &melee);
    EXPECT_EQ(c.GetFinished(), kTropaFinFallido) << "the battalion holds no module";
    EXPECT_EQ(Modulo(0).m_TropaApostada[0], 0u);
}
} // namespace
