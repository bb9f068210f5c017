// The dying soldier: what his death takes away, the fall chosen by cause and gait, the room searched against
// a building's walls, the phases down to the body; and the soldier taking a fallen one's place.
#include "battle/troops/soldier/UnidadStateMuerta.h"

#include "../TroopFixture.h"
#include "battle/troops/manager/Funeraria.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "battle/troops/soldier/UnidadStateParada.h"
#include "battle/troops/soldier/UnidadStateRemplazar.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class UnidadStateMuertaTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // The funeral service is set up after the base fixture and stopped before it, since it
        // works on the base fixture's unit manager.
        m_Funeraria.Init(svcFuneraria::kMaxMuertosBatalla);
    }
    void TearDown() override
    {
        m_Funeraria.Stop();
        TroopFixture::TearDown();
    }

    /// A soldier with a model (whose files are missing), of no battalion.
    CUnidadBase& MakeModelSoldier(int32_t clase)
    {
        const svcGestorTropas::TDescPais* pais = m_pTropas->GetCountry(StrHandle("FRANCIA"));
        const uint32_t id =
            m_Unidades.CreateUnitFromDef(pais->m_DocUnidades, StrHandle("FUSILERO_GRX"), 0, m_pLogic, false);
        CUnidadBase& s = *Soldado(id);
        // The definition is the fusilier's in every case and only the class is overwritten. A
        // "horseman" here is thus an infantry model whose fall is chosen by m_ClaseTropa.
        s.m_svcDatosUnidad.m_ClaseTropa = clase;
        s.m_svcDatosUnidad.m_Pos = m_Map.Locate({1000.0f, 1000.0f}, 0xFFFFF);
        return s;
    }

    svcFuneraria m_Funeraria{&m_Unidades};
};

TEST_F(UnidadStateMuertaTest, ADeadSoldierLeavesHisBattalionLiesAsABodyAndObeysNothing)
{
    // A strength of 300 gives three soldiers here. The middle one is killed, so the checks look
    // for his id as well as for the count of two left.
    const uint32_t id = MakeTropa(1, kInfanteria, 300);
    const uint32_t muerto = Datos(id).m_Unidades[1];
    Soldado(muerto)->ChangeState(kAccionMuerta, nullptr, StrHandle(), true);

    EXPECT_EQ(Datos(id).m_Unidades.size(), 2u);
    EXPECT_EQ(std::count(Datos(id).m_Unidades.begin(), Datos(id).m_Unidades.end(), muerto), 0);
    EXPECT_EQ(Datos(id).m_UnidadesVivas, 2);
    EXPECT_EQ(std::count(Motor(id).m_Units.begin(), Motor(id).m_Units.end(), muerto), 0);
    ASSERT_EQ(m_Funeraria.m_Muertos.size(), 1u);
    EXPECT_EQ(m_Funeraria.m_Muertos[0].m_IDUnidad, muerto);
    EXPECT_EQ(Hud(1).size(), 1u);

    sMsg orden;
    orden.m_uMsg = 2;
    // The dead man's state answers true to the order, yet nothing comes of it: the battalion's
    // action is still standing.
    EXPECT_TRUE(Soldado(muerto)->GetState()->HandleMessage(orden));
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);

    // A soldier dying garrisoned (or of cause 6) leaves no body: he fades out at once.
    UnidadState_Muerta::sDatosInit causa;
    causa.m_Motivo = UnidadState_Muerta::kMotivoApostada;
    // Index 0 is now one of the two survivors, as the dead man is no longer in the list. The body
    // count must stay at 1 while the list of the condemned gains an entry.
    Soldado(Datos(id).m_Unidades[0])->ChangeState(kAccionMuerta, &causa, StrHandle(), true);
    EXPECT_EQ(m_Funeraria.m_Muertos.size(), 1u);
    EXPECT_EQ(m_Funeraria.m_ListaDeCondenados.size(), 1u);
}

struct SCaida
{
    const char* name;
    int32_t clase;
    int32_t motivo;
    bool andando;
    // Both ends are included. A range is checked because several animations serve the same kind of
    // fall and the test does not depend on which is taken.
    int32_t primera; ///< the death animations expected, first to last
    int32_t ultima;
};

class DeathAnimTest : public UnidadStateMuertaTest, public ::testing::WithParamInterface<SCaida>
{
};

TEST_P(DeathAnimTest, TheFallFollowsTheCauseAndTheGait)
{
    const SCaida& c = GetParam();
    StartScene();
    CUnidadBase& s = MakeModelSoldier(c.clase);
    // The previous state is never entered. It exists only so that its sub-case can tell the dying
    // state whether the soldier was moving.
    UnidadState_IrADestino previo;
    previo.m_SubCase = c.andando ? UnidadState_IrADestino::kMoviendo : UnidadState_IrADestino::kInicio;
    // The state is built and driven by hand instead of through ChangeState, so that a made-up
    // previous state can be passed to OnEnter.
    UnidadState_Muerta muerta(&s);
    UnidadState_Muerta::sDatosInit causa;
    causa.m_Motivo = c.motivo;
    muerta.OnEnter(&previo, &causa);
    EXPECT_EQ(muerta.m_MuertaEnMovimiento, c.andando);
    muerta.Update();
    EXPECT_GE(s.m_animLanzada, c.primera);
    EXPECT_LE(s.m_animLanzada, c.ultima);
    EXPECT_EQ(muerta.m_SubCase, UnidadState_Muerta::kCayendo);
}

// The rows show what outweighs what. An infantryman gets 31 to 35 whether he walks or stands. A
// horseman gets 27 to 30 only when riding, unless cause 4 applies, which gives him that range even
// standing and gives the infantryman 23 to 24. Cause 5 falls back on the ordinary 31 to 35.
INSTANTIATE_TEST_SUITE_P(Cases, DeathAnimTest,
                         ::testing::Values(SCaida{"Infantry", kClaseInfanteria, 0, false, 31, 35},
                                           SCaida{"InfantryWalking", kClaseInfanteria, 2, true, 31, 35},
                                           SCaida{"HorsemanRiding", kClaseCaballeria, 0, true, 27, 30},
                                           SCaida{"HorsemanStanding", kClaseCaballeria, 0, false, 31, 35},
                                           SCaida{"InfantryCharged", kClaseInfanteria, 4, false, 23, 24},
                                           SCaida{"HorsemanCharged", kClaseCaballeria, 4, false, 27, 30},
                                           SCaida{"CannonballNoRoomAnims", kClaseInfanteria, 5, false, 31,
                                                  35}),
                         CaseName<SCaida>);

struct SParedes
{
    const char* name;
    float pared; ///< walls all round at this distance; 0 none
    // The room to fall that the state must have found.
    float espacio;
    bool ajuste;
};

class RoomToFallTest : public UnidadStateMuertaTest, public ::testing::WithParamInterface<SParedes>
{
};

TEST_P(RoomToFallTest, AGarrisonedSoldierFallsAwayFromTheWalls)
{
    const SParedes& c = GetParam();
    const uint32_t id = MakeTropa(1, kInfanteria, 300);
    Place(id, 5000.0f, 5000.0f);
    // Building 0 is the first of the list: holding it is garrisoned.
    Datos(id).m_idEdificio = 0;
    Datos(id).m_idModulo = 0;
    m_Edificio.m_ParedAlrededor = c.pared;
    CUnidadBase& s = *Soldado(Datos(id).m_Unidades[0]);
    // Position and heading are copied before OnEnter, because entering the state already moves and
    // turns the soldier.
    const TVector2 antes = s.m_svcDatosUnidad.m_Pos.pos;
    const float rumbo = s.m_svcDatosUnidad.m_Ang;

    UnidadState_Apostar previo;
    UnidadState_Muerta muerta(&s);
    // No cause is passed, so m_bApostada has to be worked out by the state itself from what came
    // before.
    muerta.OnEnter(&previo, nullptr);
    EXPECT_TRUE(muerta.m_Datos.m_bApostada);
    EXPECT_EQ(muerta.m_EspacioParaMorir, c.espacio);
    EXPECT_EQ(muerta.m_AjusteOrientacion, c.ajuste);
    const TVector2 ahora = s.m_svcDatosUnidad.m_Pos.pos;
    EXPECT_NEAR(std::hypot(ahora.x - antes.x, ahora.y - antes.y), 45.0f, 0.5f);
    // He is turned by half a circle. std::remainder folds the difference into -pi to pi, so a
    // stored heading of rumbo + pi and one of rumbo - pi both pass: the second gives -2 pi, which
    // folds to 0.
    EXPECT_NEAR(std::remainder(s.m_svcDatosUnidad.m_Ang - rumbo - 3.14159265f, 6.2831853f), 0.0f, 1e-3f);
    EXPECT_TRUE(m_Funeraria.m_Muertos.empty());
    EXPECT_EQ(m_Funeraria.m_ListaDeCondenados.size(), 1u);
}

// Without walls the full 800 is free and no adjustment is needed. Walls at 650 limit the room to
// 650. At 40 on all sides no room is left and the result is 0, but he is still moved 45 units and
// turned round.
INSTANTIATE_TEST_SUITE_P(Cases, RoomToFallTest,
                         ::testing::Values(SParedes{"Open", 0.0f, 800.0f, false},
                                           SParedes{"WallsAt650", 650.0f, 650.0f, true},
                                           SParedes{"WallsEverywhere", 40.0f, 0.0f, true}),
                         CaseName<SParedes>);

TEST_F(UnidadStateMuertaTest, AHorsemanFallsThenLiesDeadForGood)
{
    const uint32_t id = MakeTropa(2, kCaballeria, 300);
    CUnidadBase& s = *Soldado(Datos(id).m_Unidades[0]);
    s.ChangeState(kAccionMuerta, nullptr, StrHandle(), true);
    auto& muerta = static_cast<UnidadState_Muerta&>(*s.GetState());
    // One update to begin the fall and then kPasosCaida for the fall itself bring him to the lying
    // phase.
    for (int i = 0; i < 1 + UnidadState_Muerta::kPasosCaida; ++i)
        s.Update();
    EXPECT_EQ(muerta.m_SubCase, UnidadState_Muerta::kTendida);
    for (int i = 0; i < 10; ++i)
        s.Update();
    EXPECT_EQ(muerta.m_SubCase, UnidadState_Muerta::kMuerta);
    // Comparing the address shows that the state was never replaced. A finished state would give
    // way to standing on an update, so the finish value has to stay 0 for a dead man.
    EXPECT_EQ(s.GetState(), &muerta);
    EXPECT_EQ(muerta.GetFinished(), 0);
}

TEST_F(UnidadStateMuertaTest, AReplacementTakesTheFallenSoldiersPlaceAndWalksThere)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 600);
    Place(id, 5000.0f, 5000.0f);
    CUnidadBase& caido = *Soldado(Datos(id).m_Unidades[0]);
    CUnidadBase& otro = *Soldado(Datos(id).m_Unidades[5]);
    // A mode is set on the fallen man beforehand, so the check below can tell that it was taken
    // over by the replacement.
    caido.m_svcDatosUnidad.m_ModoAtaque = 2;
    const int32_t plaza = caido.m_svcDatosUnidad.m_RefUbicIndex;
    // The index is cast to size_t on the next line, where a negative value would become a huge
    // one, so it is asserted first.
    ASSERT_GE(plaza, 0);
    const sFormUbic& ubic = Datos(id).m_FormacionAct.m_Ubics[static_cast<size_t>(plaza)];

    UnidadState_Remplazar::sDatosInit datos;
    // The fallen soldier need not have died. The replacement works from his record: his place in
    // the formation and his attack mode.
    datos.m_pCaido = &caido;
    datos.m_bAtacar = true;
    otro.ChangeState(kAccionRemplazar, &datos, StrHandle(), true);
    ASSERT_EQ(otro.GetState()->GetKind(), kStateRemplazar);
    auto& remplazo = static_cast<UnidadState_Remplazar&>(*otro.GetState());
    EXPECT_EQ(otro.m_svcDatosUnidad.m_RefUbicIndex, plaza);
    EXPECT_EQ(otro.m_svcDatosUnidad.m_ModoAtaque, 2);
    EXPECT_FLOAT_EQ(remplazo.m_Pos.x, ubic.m_Pos.x + ubic.m_Offset.x);
    EXPECT_FLOAT_EQ(remplazo.m_Pos.y, ubic.m_Pos.y + ubic.m_Offset.y);

    // The destination is fixed on entry as the place's position plus its offset. The first update
    // then starts a walking sub-state towards that same point.
    otro.Update();
    EXPECT_EQ(remplazo.m_SubCase, UnidadState_Remplazar::kAndando);
    ASSERT_NE(remplazo.m_SubState, nullptr);
    EXPECT_EQ(remplazo.m_SubState->GetAction(), kAccionIrADestino);
    const auto& ir = static_cast<const UnidadState_IrADestino&>(*remplazo.m_SubState);
    EXPECT_FLOAT_EQ(ir.m_PosDestino.x, remplazo.m_Pos.x);
    EXPECT_FLOAT_EQ(ir.m_PosDestino.y, remplazo.m_Pos.y);
}
} // namespace
