// The ranged attack states over the scripted engines and a fixed fire table: a line closing, forming and
// firing volleys on its reload cycle, a square that cannot reach, fallen firers replaced; a battery that
// unlimbers, lays its guns, fires cannonballs and never at a target inside 1750 units.
#include "battle/troops/states/TropaStateAtacandoADistancia.h"

#include "../TroopFixture.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "support/FakeBalaCanon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Battalions and batteries are set down at chosen distances, ordered to attack, and stepped
// through the service tree while scripted engines record volleys, hits and cannonball launches.
// Infantry and artillery receive the same attack order but end in different states, so each has
// its own lookup. The recorders are static and filled during stepping, and the tests read them to
// time cycles and rebuild trajectories. The last fixture leaves the battery out and orders a
// single gun to fire, so that its ballistics can be checked by distance alone.
constexpr uint32_t kFuegoADistancia = 0x40;

class TropaAtacandoADistanciaTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        CTestTropaAI::s_Campo.m_bFuegoFijo = true;
        CTestTropaAI::s_Campo.m_bRecordTakeFire = true;
        // Four soldiers fire at a time, fewer than the 12 that a line of 1200 health has. The
        // others stay outside the ranks and can replace the fallen.
        CTestTropaAI::s_Campo.m_Tiradores = 4;
        CFakeBalaCanon::Register();
    }

    /// A battalion in a line at the point facing +z, its ranges 1000 to 3000 and ranged fire available.
    uint32_t Line(float x, float z, uint32_t jugador, uint32_t def = 1, uint32_t tipo = kInfanteria,
                  int32_t vida = 1200)
    {
        const uint32_t id = MakeTropa(
            def, tipo, vida,
            [](TDescTropa& d)
            {
                d.m_uFlagsAccionesDisponibles = 0x1F | kFuegoADistancia;
                d.m_fRngDet = 4000.0f;
            },
            jugador);
        game::svcDatosTropa& datos = Datos(id);
        datos.m_FormacionAct.m_Tipo = kFormacionLinea1;
        datos.m_uFlagsAccionesDisponibles = datos.m_uFlagsAccionesDisponiblesOrig = 0x1F | kFuegoADistancia;
        datos.m_uFlagsAutomatismos = 0;
        // The position is set before the vision cone is updated and the standing state entered, so
        // that both start from the battalion's final place.
        Place(id, x, z);
        AI(id)->UpdateVisionCone();
        AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
        return id;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pTree->UpdateAll();
    }
    TropaState_AtacandoADistancia* Ranged(uint32_t id) const
    {
        return dynamic_cast<TropaState_AtacandoADistancia*>(AI(id)->GetState());
    }
    TropaState_Art_AtacandoADistancia* Battery(uint32_t id) const
    {
        return dynamic_cast<TropaState_Art_AtacandoADistancia*>(AI(id)->GetState());
    }
    /// Steps until the predicate holds, at most the limit; the steps taken.
    template <class F> int StepUntil(F done, int limit = 200)
    {
        // Reaching the limit is not reported as a failure: the count can equal the limit either
        // way, so callers assert the condition afterwards. The count itself serves to measure the
        // reload cycle.
        int n = 0;
        while (!done() && n < limit)
        {
            Steps(1);
            ++n;
        }
        return n;
    }
};

TEST_F(TropaAtacandoADistanciaTest, ALineFormsFiresVolleysOnItsReloadCycleAndStopsWhenTheTargetFalls)
{
    const uint32_t tiradores = Line(4000.0f, 4000.0f, 1);
    const uint32_t blanco = Line(4000.0f, 5200.0f, 2);
    // A short reload of 20 steps, which goes straight into the cycle length expected below.
    Datos(tiradores).m_uTieRec = 20;
    AI(tiradores)->AttackRanged(blanco);
    ASSERT_NE(Ranged(tiradores), nullptr);
    EXPECT_EQ(Datos(tiradores).m_EnemigoID, blanco);
    ASSERT_FALSE(m_Tutorial.GetQueue()->empty()) << "the tutorial hears of the attack";
    EXPECT_EQ(m_Tutorial.GetQueue()->back().m_uMsg, 9u);

    StepUntil([&] { return Ranged(tiradores) != nullptr && Ranged(tiradores)->IsFiring(); });
    ASSERT_NE(Ranged(tiradores), nullptr);
    ASSERT_TRUE(Ranged(tiradores)->IsFiring());
    StepUntil([&] { return Ranged(tiradores)->m_bUnidadesAtacando; });
    EXPECT_EQ(Ranged(tiradores)->m_UnidadesAtacando, 4);
    int firing = 0;
    for (CUnidadBase* s : AI(tiradores)->Soldiers())
    {
        const int32_t accion = s->GetState()->GetAction();
        EXPECT_TRUE(accion == kAccionDisparar || accion == kAccionParada);
        firing += accion == kAccionDisparar ? 1 : 0;
    }
    EXPECT_EQ(firing, 4);

    auto& campo = CTestTropaAI::s_Campo;
    StepUntil([&] { return campo.m_Descargas.size() == 1; });
    ASSERT_EQ(campo.m_Descargas.size(), 1u);
    EXPECT_EQ(campo.m_Descargas[0], 4);
    // Four shots make one volley and one entry here: the target takes fire once for the volley,
    // under the shooters' battalion id, not once for each soldier.
    ASSERT_EQ(campo.m_TakeFire.size(), 1u);
    EXPECT_EQ(campo.m_TakeFire[0], std::make_pair(300, tiradores));
    EXPECT_TRUE(AI(tiradores)->IsReloading());
    // Without models the firing animation is 0 steps: reload, the volley pause and 4.
    const int ciclo = StepUntil([&] { return campo.m_Descargas.size() == 2; });
    EXPECT_EQ(ciclo, 20 + 3 + 4);

    Datos(blanco).m_VidaActual = 0;
    Steps(2);
    EXPECT_EQ(AI(tiradores)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(Datos(tiradores).m_EnemigoID, kNingunId);
}

TEST_F(TropaAtacandoADistanciaTest, ASquareFacingATargetOutOfRangeFailsAtOnce)
{
    const uint32_t cuadro = Line(4000.0f, 4000.0f, 1);
    // The target is 4000 units away, past the 3000 the ranges reach. A line would close in, but a
    // square gives up.
    const uint32_t blanco = Line(4000.0f, 8000.0f, 2);
    Datos(cuadro).m_FormacionAct.m_Tipo = kFormacionCuadro;
    AI(cuadro)->AttackRanged(blanco);
    ASSERT_NE(Ranged(cuadro), nullptr);
    // The failure is known on entry, yet the state stays current until the next step, when the
    // battalion goes back to standing.
    EXPECT_EQ(Ranged(cuadro)->GetFinished(), kTropaFinFallido);
    Steps(1);
    EXPECT_EQ(AI(cuadro)->GetCurrentAction(), kTropaParada);
}

TEST_F(TropaAtacandoADistanciaTest, AFallenFirerIsReplacedByTheNearestSoldierOutsideTheRanks)
{
    const uint32_t tiradores = Line(4000.0f, 4000.0f, 1);
    const uint32_t blanco = Line(4000.0f, 5200.0f, 2);
    AI(tiradores)->AttackRanged(blanco);
    StepUntil([&] { return Ranged(tiradores) != nullptr && Ranged(tiradores)->m_bUnidadesAtacando; });
    ASSERT_NE(Ranged(tiradores), nullptr);
    ASSERT_TRUE(Ranged(tiradores)->m_bUnidadesAtacando);
    // A copy of the list, so the indices used below keep meaning the same soldiers whatever the
    // replacement does.
    const std::vector<CUnidadBase*> soldados = AI(tiradores)->Soldiers();
    CUnidadBase* caido = soldados[0];
    ASSERT_EQ(caido->m_svcDatosUnidad.m_ModoAtaque, 1);
    CUnidadBase* cercano = nullptr;
    float mejor = 1e30f;
    // The expected replacement is worked out separately here: the nearest soldier whose mode is 0,
    // which means outside the ranks. The y of a position is the map's second ground axis, not
    // height.
    for (CUnidadBase* s : soldados)
    {
        if (s->m_svcDatosUnidad.m_ModoAtaque != 0)
            continue;
        const float d = std::hypot(s->m_svcDatosUnidad.m_Pos.pos.x - caido->m_svcDatosUnidad.m_Pos.pos.x,
                                   s->m_svcDatosUnidad.m_Pos.pos.y - caido->m_svcDatosUnidad.m_Pos.pos.y);
        if (d < mejor)
        {
            mejor = d;
            cercano = s;
        }
    }
    ASSERT_NE(cercano, nullptr);
    sMsg muerte;
    muerte.m_uMsg = kMsgMatarUnidad;
    muerte.m_P1 = MsgParamFromPtr(caido);
    // False means that the message was noted but not used up, so it can still be handled
    // elsewhere. The count stays at 4 because the replacement takes over the fallen man's share.
    EXPECT_FALSE(Ranged(tiradores)->HandleMessage(muerte));
    EXPECT_EQ(cercano->GetState()->GetAction(), kAccionRemplazar);
    EXPECT_EQ(Ranged(tiradores)->m_UnidadesAtacando, 4);

    // With every soldier in the ranks nobody can step in: the count drops.
    for (CUnidadBase* s : soldados)
        s->m_svcDatosUnidad.m_ModoAtaque = 1;
    muerte.m_P1 = MsgParamFromPtr(soldados[1]);
    Ranged(tiradores)->HandleMessage(muerte);
    EXPECT_EQ(Ranged(tiradores)->m_UnidadesAtacando, 3);
    // A soldier of another battalion is nobody's to replace.
    muerte.m_P1 = MsgParamFromPtr(AI(blanco)->Soldiers()[0]);
    Ranged(tiradores)->HandleMessage(muerte);
    EXPECT_EQ(Ranged(tiradores)->m_UnidadesAtacando, 3);
}

TEST_F(TropaAtacandoADistanciaTest, ABatteryUnlimbersLaysItsGunsAndFiresOnAFixedCycle)
{
    const uint32_t bateria = Line(4000.0f, 4000.0f, 1, 10, kArtilleria, 300);
    const uint32_t blanco = Line(4000.0f, 6500.0f, 2);
    // A precision of 40 is the 0.4 that each gun's accuracy starts from in the check below.
    Datos(bateria).m_uPrecDis1 = 40;
    AI(bateria)->AttackRanged(blanco);
    ASSERT_NE(Battery(bateria), nullptr);
    EXPECT_EQ(Battery(bateria)->m_TipoDeObjetivo, TropaState_Art_AtacandoADistancia::kObjetivoTropa);
    StepUntil([&] { return Battery(bateria)->IsLayingOrFiring(); });
    ASSERT_TRUE(Battery(bateria)->IsLayingOrFiring());
    EXPECT_TRUE(Battery(bateria)->GunsReady());
    EXPECT_TRUE(Tropa(bateria)->IsArtilleryFiring());
    // Comparing the masked value with the whole mask demands all three bits, 0x80000, 0x200 and
    // 0x40, and ignores whatever else is set.
    EXPECT_EQ(Datos(bateria).m_uFlagsAccionesDisponibles & 0x80240u, 0x80240u);

    StepUntil([&] { return CFakeBalaCanon::s_Launches.size() >= 9; }, 600);
    ASSERT_GE(CFakeBalaCanon::s_Launches.size(), 9u);
    // The muzzle 150 units above the aim lengthens the range by as much.
    const float alcance = Datos(bateria).m_fRngDis3 + 150.0f;
    for (const SLanzamientoBala& bala : CFakeBalaCanon::s_Launches)
    {
        EXPECT_EQ(bala.m_OwnerID, bateria);
        EXPECT_EQ(bala.m_SplashRadius, 100.0f);
        EXPECT_EQ(bala.m_TipoTrayectoria, 0) << "a gun of type 0x1000 fires direct";
        EXPECT_EQ(bala.m_MaxRebotes, 0);
        // Horizontal speed times flight time gives the distance flown. With a range of 3000 the
        // bounds are 3150 / 4 = 787.5 and 3150, widened by one unit for rounding.
        const float d = std::hypot(bala.m_Vel[0], bala.m_Vel[2]) * bala.m_TicsTrayectoria;
        EXPECT_GE(d, alcance / 4.0f - 1.0f);
        EXPECT_LE(d, alcance + 1.0f);
        // The flight time may stray a tenth from 25 steps, from 22.5 to 27.5.
        EXPECT_GE(bala.m_TicsTrayectoria, 22.5f);
        EXPECT_LE(bala.m_TicsTrayectoria, 27.5f);
    }
    // A stationary target: each gun gains 0.075 a shot, up to 0.9.
    for (CUnidadBase* canon : AI(bateria)->Soldiers())
    {
        const auto* servicio = dynamic_cast<const UnidadState_Art_Disparar*>(canon->GetState());
        ASSERT_NE(servicio, nullptr);
        ASSERT_GE(servicio->m_NumDisparos, 2u);
        // The first shot brings no gain: after one the value is 0.4, after two 0.475, after seven
        // 0.85. The eighth would give 0.925 and is held at 0.9.
        EXPECT_FLOAT_EQ(servicio->m_CurrentPrecision,
                        std::min(0.4f + static_cast<float>(servicio->m_NumDisparos - 1) * 0.075f, 0.9f));
    }

    // The target walks inside 1750 units: the guns stop and the battery says so.
    const size_t disparos = CFakeBalaCanon::s_Launches.size();
    // From 2500 units the target jumps to 1500. A single step must be enough for the battery to
    // drop it, and the 100 steps after that show that no gun still fires from an earlier order.
    Place(blanco, 4000.0f, 5500.0f);
    Steps(1);
    EXPECT_EQ(Battery(bateria)->m_TipoDeObjetivo, TropaState_Art_AtacandoADistancia::kObjetivoNinguno);
    EXPECT_FALSE(Battery(bateria)->IsLayingOrFiring());
    Steps(100);
    EXPECT_EQ(CFakeBalaCanon::s_Launches.size(), disparos) << "no shot inside 1750 units";
}

TEST_F(TropaAtacandoADistanciaTest, ABatteryLimbersUpBeforeMovingAndNeverFiresInside1750)
{
    const uint32_t bateria = Line(4000.0f, 4000.0f, 1, 10, kArtilleria, 300);
    const uint32_t blanco = Line(4000.0f, 5000.0f, 2);
    AI(bateria)->AttackRanged(blanco);
    // At 1000 units the target is too near from the outset. The battery still unlimbers, as the
    // ready guns show, but never goes on to laying them.
    Steps(60);
    ASSERT_NE(Battery(bateria), nullptr);
    EXPECT_TRUE(Battery(bateria)->GunsReady());
    EXPECT_FALSE(Battery(bateria)->IsLayingOrFiring());
    EXPECT_TRUE(CFakeBalaCanon::s_Launches.empty());
    // Orders it does not take are swallowed, losses are not.
    sMsg aviso;
    aviso.m_uMsg = kMsgFormarColumna;
    // True uses the message up, so nothing further acts on it. Loss and fatigue messages must
    // return false, or the battalion would miss its own casualties.
    EXPECT_TRUE(Battery(bateria)->HandleMessage(aviso));
    for (const uint32_t perdida : {kMsgBajas, kMsgMatarUnidad, kMsgCansancio})
    {
        aviso.m_uMsg = perdida;
        EXPECT_FALSE(Battery(bateria)->HandleMessage(aviso)) << perdida;
    }

    // Message 12 limbers up first, then marches.
    Send(bateria, kMsgMover, MsgParamFromFloat(6000.0f), MsgParamFromFloat(4000.0f));
    // The battery is still in its attack state right after the order, in the limbering sub-case 9.
    // Leaving at once would start the march with the guns unlimbered.
    ASSERT_NE(Battery(bateria), nullptr);
    EXPECT_EQ(Battery(bateria)->m_SubCase, 9);
    StepUntil([&] { return AI(bateria)->GetCurrentAction() != kTropaAtacandoADistancia; });
    EXPECT_EQ(AI(bateria)->GetCurrentAction(), kTropaIrADestino);
    for (CUnidadBase* canon : AI(bateria)->Soldiers())
        EXPECT_NE(canon->GetState()->GetAction(), kAccionDisparar);
}

/// The gun service's shot at a ground point, by distance and troop type.
struct SDisparoCase
{
    const char* name;
    uint32_t tipo;
    float distancia;
    float esperada; ///< the landing distance
    // 0 is direct fire, 1 an arcing shot at a near point and 2 an arcing shot within range.
    int32_t trayectoria;
};

class ArtDispararDisparoTest : public TropaAtacandoADistanciaTest,
                               public testing::WithParamInterface<SDisparoCase>
{
};

TEST_P(ArtDispararDisparoTest, TheShotLandsWithinAQuarterOfTheRangeAndTheRange)
{
    const SDisparoCase& c = GetParam();
    const uint32_t bateria = Line(4000.0f, 4000.0f, 1, 10, kArtilleria, 100);
    // Changed after creation, so that one battery definition serves for both the direct and the
    // arcing guns.
    Datos(bateria).m_TipoTropa = c.tipo;
    CUnidadBase& canon = *AI(bateria)->Soldiers().at(0);
    // The order goes straight to the gun and bypasses the battery's state, so the 1750-unit
    // minimum plays no part and a point 300 units away is accepted.
    SArtDispararParams orden;
    orden.m_TargetPos = {4000.0f, 0.0f, 4000.0f + c.distancia};
    orden.m_Precision = 1.0f; // no spread
    orden.m_Damage = 40;
    canon.ChangeState(kAccionDisparar, &orden, StrHandle(), true);
    StepUntil([] { return !CFakeBalaCanon::s_Launches.empty(); }, 300);
    ASSERT_EQ(CFakeBalaCanon::s_Launches.size(), 1u);
    const SLanzamientoBala& bala = CFakeBalaCanon::s_Launches[0];
    EXPECT_EQ(bala.m_TipoTrayectoria, c.trayectoria);
    EXPECT_EQ(bala.m_Damage, 40u);
    // The ground is at height 0, so this is the muzzle height that lengthens the direct range.
    EXPECT_FLOAT_EQ(bala.m_Pos[1], 150.0f);
    // Direct shots do not bounce, while both arcing kinds may do so up to three times.
    EXPECT_EQ(bala.m_MaxRebotes, c.trayectoria == 0 ? 0 : 3);
    // The landing point lies straight ahead: the flight's horizontal run in x is nil.
    EXPECT_NEAR(bala.m_Vel[0], 0.0f, 1e-3f);
    // Direct fire is checked by its run along z, the axis the target point lies on.
    if (c.trayectoria == 0)
        EXPECT_NEAR(bala.m_Vel[2] * bala.m_TicsTrayectoria, c.esperada, 1.0f);
    else
        EXPECT_GT(bala.m_Vel[1], 0.0f) << "arcing fire climbs";
}

// Direct fire is held between a quarter of 3150 and 3150 itself: 300 is raised to 787.5, 2000
// stays as it is, and 9000 is cut to 3150. The names use underscores because GoogleTest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Shots, ArtDispararDisparoTest,
    // The range 3000 grows by the muzzle's 150 units above the aim.
    testing::Values(SDisparoCase{"near_raised_to_a_quarter", kArtilleria, 300.0f, 787.5f, 0},
                    SDisparoCase{"within_range", kArtilleria, 2000.0f, 2000.0f, 0},
                    SDisparoCase{"beyond_range_clamped", kArtilleria, 9000.0f, 3150.0f, 0},
                    SDisparoCase{"arcing_near_is_kind_1", 0x2000, 300.0f, 750.0f, 1},
                    SDisparoCase{"arcing_in_range_is_kind_2", 0x2000, 2000.0f, 2000.0f, 2}),
    [](const testing::TestParamInfo<SDisparoCase>& c) { return std::string(c.param.name); });
} // namespace
