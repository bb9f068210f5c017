// The naval combat rules: their readers with defaults, colours and bad entries, the distance bands, hit
// chance, stray, gunnery and boarding damage with their draws, and the battle clock.
#include "naval/combat/CombateNaval.h"
#include "naval/ships/DatosBarco.h"

#include "core/runtime/Random.h"
#include "support/LogCapture.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
/// Ranges 1000, 3000, 6000 and boarding range 800; a hull of 500 out of 1000.
constexpr const char* kTiposCombate = R"(.TIPOS_DE_BARCOS [
    [ .TIPO 1 .CASCO 1000.0 .TRIPULACION 200.0 .NUM_CANYONES_LADO 20 .ANGULO_MAX_ATAQUE 40.0 .ANGULO_MIN_ATAQUE 10.0
      .RANGO_ABORDAJE 800.0 .RANGO_QUEMARROPA 1000.0 .RANGO_MEDIO 3000.0 .RANGO_LARGO 6000.0 .MODIFICADOR_RANGO 0.6 ] ])";

// Each band has its own hit chance and its own damage for each kind of shot, so a wrong band or a
// wrong table changes the result. A spread of 0.2 lets shot damage run from 0.8 to 1.2 times its
// base.
constexpr const char* kReglasCombate = R"(.REGLAS_COMBATE_NAVAL [
    .EFECTIVIDAD_SEGUN_VELOCIDAD 1.0 .EFECTIVIDAD_ANCLADO 0.5 .PRECISION_MINIMA 0.05 .PRECISION_MAXIMA 0.9
    .K_DISPERSION 2.0 .EFECTIVIDAD_SEGUN_DISTANCIA [ .QUEMARROPA 0.8 .MEDIO 0.5 .LARGO 0.2 ]
    .MIN_DANYO_POR_ESTADO_CASCO 0.7 .DANYO_BOMBA [ .QUEMARROPA 30.0 .MEDIO 20.0 .LARGO 10.0 ]
    .DANYO_FUEGO [ .QUEMARROPA 3.0 .MEDIO 2.0 .LARGO 1.0 ] .FAC_ALEATORIO_DANYO_DISTANCIA 0.2
    .FAC_ALEATORIO_DANYO_ABORDAJE 0.5 .K_ABORDAJE 0.1 ])";

// Gives each test a ship of type 1 whose own combat values can differ from the type's. The type
// table keeps a hull of 1000 while the ship's copy drops to 500, so the hull fraction starts at
// 0.5.
class CombateNavalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(m_Combate.LeerReglas(ParseSbText(kReglasCombate)));
        ASSERT_TRUE(m_Combate.LeerBarcos(ParseSbText(kTiposCombate)));
        m_Barco.m_TipoBarco = 1;
        // Copied after LeerBarcos has filled the table; taken earlier, the ship would have no
        // guns, crew or ranges. Later changes to the copy leave the table's entry alone.
        m_Barco.m_tBarcoCombate = m_Combate.m_TTiposDeBarcos[1];
        m_Barco.m_tBarcoCombate.m_fCasco = 500.0f;
        m_Barco.m_tTripulacionCombate.m_fEfectividadDistancia = 1.0f;
        // Differs from the ranged effectiveness of 1, so boarding damage computed with the wrong
        // one comes out at half.
        m_Barco.m_tTripulacionCombate.m_fEfectividadAbordaje = 2.0f;
        m_Barco.m_EstadoAncla = 0;
    }
    void TearDown() override { StrHandleTableShutdown(); }

    svcCombateNaval m_Combate;
    game::svcDatosBarco m_Barco;
};
} // namespace

TEST(CombateNavalReadTest, MissingKeysGiveTheirDefaultsAndColoursConvertToArgb)
{
    ASSERT_TRUE(StrHandleTableInit());
    {
        svcCombateNaval combate;
        // A text without the rules block still counts as a successful read: every rule takes its
        // default and HasReglas turns true.
        ASSERT_TRUE(combate.LeerReglas(ParseSbText(".OTRO 1")));
        // This reference is used again after the second LeerReglas, so the expectations further
        // down rely on the read updating the same rules object in place.
        const TReglasCombateNaval& r = combate.GetReglas();
        EXPECT_EQ(r.m_uAgruparCanyones, 1);
        EXPECT_FLOAT_EQ(r.m_fReduccionDanyoVelas, 0.5f);
        EXPECT_FLOAT_EQ(r.m_fPrecisionMaxima, 0.0f);
        EXPECT_EQ(r.m_cConosAmigo, 0xFFFFFFFFu);
        EXPECT_EQ(r.m_uDuracionSalva, 0u);
        EXPECT_TRUE(combate.HasReglas());

        // Bytes truncate; a short or missing colour keeps opaque white whatever came before it.
        ASSERT_TRUE(combate.LeerReglas(ParseSbText(R"(.REGLAS_COMBATE_NAVAL [
            .COLOR_CONO_AMIGO [ 1.0 0.5 0.0 0.25 ] .COLOR_CONO_AMIGO_SELECCIONADO [ 0.1 0.2 ]
            .COLOR_CONO_ENEMIGO [ 0.0 0.0 1.0 1.0 ] .SECS_DURACION_SALVA 2.59 .AGRUPAR_CANYONES 3
            .FUERZA_IMPACTO_MAXIMA 5.0 ])")));
        // The text lists red, green, blue, alpha, while the packed value puts alpha first: 0.25 x
        // 255 = 63.75 gives 3F, and 0.5 x 255 = 127.5 gives 7F.
        EXPECT_EQ(r.m_cConosAmigo, 0x3FFF7F00u);
        EXPECT_EQ(r.m_cConosAmigoSel, 0xFFFFFFFFu);
        EXPECT_EQ(r.m_cConosAmigoResaltado, 0xFFFFFFFFu);
        EXPECT_EQ(r.m_cConosEnemigo, 0xFF0000FFu);
        EXPECT_EQ(r.m_uDuracionSalva, 25u); // whole steps at 10 a second
        EXPECT_EQ(r.m_uAgruparCanyones, 3);
        EXPECT_FLOAT_EQ(combate.GetFuerzaImpactoMaxima(), 5.0f);
    }
    {
        // Types outside the tables, negative ones included, are skipped; at most one entry a slot is read.
        svcCombateNaval combate;
        // Skipped entries still use up the count. The table has three slots, so types -1, 3 and 2
        // exhaust it and the fourth entry, with hull 4.0, lands nowhere; slot 0 staying at 0 shows
        // it.
        ASSERT_TRUE(combate.LeerBarcos(ParseSbText(R"(.TIPOS_DE_BARCOS [ [ .TIPO -1 .CASCO 1.0 ] [ .TIPO 3 .CASCO 2.0 ]
            [ .TIPO 2 .CASCO 3.0 .NUM_CANYONES_LADO 5 ] [ .CASCO 4.0 ] ])")));
        EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[2].m_fCasco, 3.0f);
        EXPECT_EQ(combate.m_TTiposDeBarcos[2].m_iNumCanyones, 5);
        EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[2].m_fModificadorRango, 0.0f); // a missing key reads 0
        EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[0].m_fCasco, 0.0f);
        EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[1].m_fCasco, 0.0f);
        // Type 4 is the last valid crew slot and 5 the first one past it. Here the bad entry comes
        // first, so skipping it must not end the read.
        ASSERT_TRUE(combate.LeerTripulaciones(ParseSbText(R"(.TIPOS_DE_TRIPULACION [ [ .TIPO 5 .PARAR 1.0 ]
            [ .TIPO 4 .CADENCIA_DISTANCIA 8.0 .ARRANCAR 6.0 ] ])")));
        EXPECT_FLOAT_EQ(combate.m_TTiposDeTripulacion[4].m_fCadenciaDistancia, 8.0f);
        EXPECT_FLOAT_EQ(combate.m_TTiposDeTripulacion[4].m_fTiempoArrancar, 6.0f);
        EXPECT_EQ(combate.GetTipoTripulacion(5), nullptr);
        EXPECT_EQ(combate.GetTipoBarco(-1), nullptr);
    }
    StrHandleTableShutdown();
}

// A read is all or nothing: one bad number makes it return false, and values from earlier reads
// survive.
TEST(CombateNavalReadTest, ANumberThatIsNotFiniteFailsTheReadAndChangesNothing)
{
    ASSERT_TRUE(StrHandleTableInit());
    // 2139095040 is the bit pattern of infinity, 2143289344 that of a NaN.
    svcCombateNaval combate;
    ASSERT_TRUE(combate.LeerBarcos(ParseSbText(".TIPOS_DE_BARCOS [ [ .TIPO 0 .CASCO 9.0 ] ]")));
    LogCapture log;
    EXPECT_FALSE(combate.LeerReglas(ParseSbText(".REGLAS_COMBATE_NAVAL [ .K_ABORDAJE 2139095040 ]")));
    EXPECT_FALSE(combate.HasReglas());
    // The valid entry comes before the bad one on purpose. A reader that stored entries as it went
    // would leave 5.0 in slot 1; instead slot 1 stays at 0 and slot 0 keeps its 9.0.
    EXPECT_FALSE(combate.LeerBarcos(
        ParseSbText(".TIPOS_DE_BARCOS [ [ .TIPO 1 .CASCO 5.0 ] [ .TIPO 0 .RANGO_LARGO 2143289344 ] ]")));
    EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[0].m_fCasco, 9.0f);
    EXPECT_FLOAT_EQ(combate.m_TTiposDeBarcos[1].m_fCasco, 0.0f);
    EXPECT_FALSE(combate.LeerTripulaciones(ParseSbText(".TIPOS_DE_TRIPULACION [ [ .TIPO 0 .PARAR 2139095040 ] ]")));
    EXPECT_TRUE(log.Contains("not finite"));
    // A shot speed of 0 is said once at load.
    log.Clear();
    // Unlike a number that is not finite, a zero speed only logs a line and the read succeeds. The
    // log was cleared first so that the count of one covers this read alone.
    EXPECT_TRUE(combate.LeerReglas(ParseSbText(".REGLAS_COMBATE_NAVAL [ .VELOCIDAD_CANYONES 0.0 ]")));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("VELOCIDAD_CANYONES"));
    StrHandleTableShutdown();
}

// A relative distance is a fraction of the long range: 0.5 x 6000 = 3000 sits exactly on the
// middle band's edge and still belongs to it, while 1.01 x 6000 = 6060 is out of range and gives
// -1.
TEST_F(CombateNavalTest, BandsAreInclusiveAndRelativeDistancesScaleByTheLongRange)
{
    struct SCaso
    {
        float x;
        bool bRelativa;
        int32_t iBanda;
    };
    for (const SCaso& c : {SCaso{0.0f, false, 0}, SCaso{1000.0f, false, 0}, SCaso{1000.5f, false, 1},
                           SCaso{6000.0f, false, 2}, SCaso{6001.0f, false, -1}, SCaso{0.5f, true, 1},
                           SCaso{1.0f, true, 2}, SCaso{1.01f, true, -1}})
        EXPECT_EQ(m_Combate.BandaDistancia(c.x, m_Barco, c.bRelativa), c.iBanda) << c.x << " " << c.bRelativa;
}

// The chance is the band's value times the crew's effectiveness, times one minus the speed
// fraction, times 0.5 in anchor state 3 but not in state 2. Clamping to 0.05..0.9 comes last, yet
// a target beyond long range gets 0, not the minimum.
TEST_F(CombateNavalTest, HitChanceFallsWithSpeedAndAnchorAndIsClamped)
{
    struct SCaso
    {
        float fDistancia;
        float fVelocidad;
        int32_t iAncla;
        float fEfectividad;
        float fChance;
    };
    for (const SCaso& c : {SCaso{500.0f, 0.25f, 0, 1.0f, 0.8f * 0.75f}, SCaso{2000.0f, 0.0f, 0, 1.0f, 0.5f},
                           SCaso{2000.0f, 0.0f, 3, 1.0f, 0.25f}, SCaso{2000.0f, 0.0f, 2, 1.0f, 0.5f},
                           SCaso{500.0f, 0.0f, 0, 2.0f, 0.9f},     // above the maximum
                           SCaso{500.0f, 1.0f, 0, 1.0f, 0.05f},    // full speed: the minimum
                           SCaso{6500.0f, 0.0f, 0, 1.0f, 0.0f}})   // beyond long range
    {
        m_Barco.m_EstadoAncla = c.iAncla;
        m_Barco.m_tTripulacionCombate.m_fEfectividadDistancia = c.fEfectividad;
        EXPECT_FLOAT_EQ(m_Combate.ProbabilidadImpacto(c.fDistancia, m_Barco, c.fVelocidad), c.fChance)
            << c.fDistancia << " " << c.fVelocidad << " " << c.iAncla;
    }
}

// At 0.9 the stray is 0.18 and 1.08 would pass the end of the line, so it falls short. At 0.5 the
// stray is 0.1, and neither 0.6 nor (0.5 - 0.1) x 6000 = 2400 meets a limit, so a draw picks the
// sign.
TEST_F(CombateNavalTest, AMissStraysShortLongOrByOneDraw)
{
    // d = t x 2 x excess. Far past the end: short; near the shooter (within boarding range): long; else drawn.
    EXPECT_FLOAT_EQ(m_Combate.Dispersion(0.9f, 0.1f, m_Barco), -0.18f);
    const uint32_t uSemilla = 1234;
    RandomSetSeed(uSemilla);
    EXPECT_FLOAT_EQ(m_Combate.Dispersion(0.1f, 0.1f, m_Barco), 0.02f); // (0.1 - 0.02) x 6000 < 800
    EXPECT_EQ(RandomGetSeed(), uSemilla);                              // no draw so far
    // A private generator with the same seed predicts the shared one. Equal seeds afterwards prove
    // that exactly as many numbers were drawn as here, which a check of the result alone would
    // miss.
    CRandom espejo(uSemilla);
    const float d = m_Combate.Dispersion(0.5f, 0.1f, m_Barco);
    // The remainder runs from 0 to 100: 51 to 100 fall short, 0 to 50 go long.
    EXPECT_FLOAT_EQ(d, espejo.Next() % 101 > 50 ? -0.1f : 0.1f);
    EXPECT_EQ(RandomGetSeed(), espejo.GetSeed());
}

// The damage is base x (r x 0.4 + 0.8) x hull factor, where 0.4 is twice the spread. The hull
// fraction of 0.5 is raised to 0.7, so these shots do between 5.6 and 8.4.
TEST_F(CombateNavalTest, ShotDamageSpreadsAroundItsBaseTimesTheHullFactorWithOneDraw)
{
    // Half hull, least factor 0.7: the factor is 0.7; at long range round shot's base is 10.
    for (const uint32_t uSemilla : {1u, 99u, 31337u})
    {
        RandomSetSeed(uSemilla);
        CRandom espejo(uSemilla);
        const float r = static_cast<float>(espejo.Next()) / 32767.0f;
        EXPECT_NEAR(m_Combate.DanyoDisparo(5000.0f, m_Barco, MUNICION_BOMBA), 10.0f * (r * 0.4f + 0.8f) * 0.7f, 1e-4f);
        EXPECT_EQ(RandomGetSeed(), espejo.GetSeed());
    }
    // A healthier hull counts in full; beyond long range or with no such ammunition there is no damage and
    // no draw.
    m_Barco.m_tBarcoCombate.m_fCasco = 900.0f;
    RandomSetSeed(5);
    // Exactly 1000 is still point blank, so the fire base is 3. With a hull factor of 900 / 1000 =
    // 0.9 the result lies between 2.16 and 3.24.
    const float fDanyo = m_Combate.DanyoDisparo(1000.0f, m_Barco, MUNICION_FUEGO);
    EXPECT_GE(fDanyo, 3.0f * 0.8f * 0.9f - 1e-4f);
    EXPECT_LE(fDanyo, 3.0f * 1.2f * 0.9f + 1e-4f);
    // Taken after the shot that does draw, so the comparison below covers just the three calls
    // without damage. An extra draw there would shift every later roll.
    const uint32_t uAntes = RandomGetSeed();
    EXPECT_EQ(m_Combate.DanyoDisparo(6001.0f, m_Barco, MUNICION_BOMBA), 0.0f);
    EXPECT_EQ(m_Combate.DanyoDisparo(100.0f, m_Barco, 3), 0.0f);
    EXPECT_EQ(m_Combate.DanyoDisparo(100.0f, m_Barco, -1), 0.0f);
    EXPECT_EQ(RandomGetSeed(), uAntes);
}

TEST_F(CombateNavalTest, AShipOfATypeWithoutHullHasAFactorOfTheLeastNeverNaN)
{
    // The ship still has 500 hull points, and dividing them by a type hull of 0 would give
    // infinity; the least factor is used instead.
    m_Barco.m_TipoBarco = 0; // type 0 was not read: hull 0
    EXPECT_FLOAT_EQ(m_Combate.FactorCasco(m_Barco), 0.7f);
    // Outside the type table, so there is no full hull to compare with, and the result is again
    // the minimum.
    m_Barco.m_TipoBarco = 7;
    EXPECT_FLOAT_EQ(m_Combate.FactorCasco(m_Barco), 0.7f);
    // With no rules read the minimum itself is 0, so the fallback gives plain 0.
    svcCombateNaval sinMinimo;
    EXPECT_EQ(sinMinimo.FactorCasco(m_Barco), 0.0f);
}

// The base is 0.1 x 200 x 2 = 40, and a spread of 0.5 takes it from 20 to 60. The half hull plays
// no part: no hull factor appears in the expected value.
TEST_F(CombateNavalTest, BoardingDamageScalesWithCrewAndEffectivenessAroundItsSpread)
{
    RandomSetSeed(77);
    CRandom espejo(77);
    const float r = static_cast<float>(espejo.Next()) / 32767.0f;
    // (r x 1 + 0.5) x 0.1 x 200 crew x 2.
    EXPECT_NEAR(m_Combate.DanyoAbordaje(m_Barco), (r + 0.5f) * 0.1f * 200.0f * 2.0f, 1e-3f);
}

TEST(CombateNavalClockTest, TheClockCountsStepsFromInitIntoHoursMinutesAndSeconds)
{
    svcCombateNaval combate;
    EXPECT_TRUE(combate.Init());
    // At 10 steps a second 36610 steps are 3661 seconds, which is 3600 + 60 + 1, so each of the
    // three fields must read 1.
    for (int i = 0; i < 36610; ++i)
        combate.Update();
    uint32_t h = 0, m = 0, s = 0;
    combate.GetTiempo(h, m, s);
    EXPECT_EQ(h, 1u);
    EXPECT_EQ(m, 1u);
    EXPECT_EQ(s, 1u);
    EXPECT_TRUE(combate.Init()); // once: the clock runs on
    EXPECT_EQ(combate.GetTickInicio(), 36610u);
}
