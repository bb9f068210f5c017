// The strength model: battalion and ship presences, the two duels, the difficulty indicators, the evasion
// test and the reading of the automatic combat rules.
#include "campaign/conflicts/FuerzaMilitar.h"

#include "support/FakeCombatModelTables.h"
#include "support/LogCapture.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include "core/runtime/Random.h"

#include <gtest/gtest.h>

namespace
{
using namespace fuerza;

// A troop type is a bit mask, so a test can combine this bit with another one, as the commander
// case does.
constexpr uint32_t kInfanteriaTipo = 0x1;

/// An infantry battalion of 600 men that fires, charges and fights in melee, in column only.
class PresenciaBatallon : public ::testing::Test
{
protected:
    // The figures are chosen so that each rule leaves its own trace in the result: both clamps are
    // exceeded, and the line formation has a speed but no flag. GoogleTest builds a new fixture
    // for each test, so changes made in one do not reach the next.
    void SetUp() override
    {
        TDescTropa& d = modelo.desc;
        d.m_VidaActual = d.m_VidaTotal = 60000;
        d.m_uFlagsAccionesDisponibles = kFlagDistancia | kFlagMelee | kFlagCarga | kFlagColumna;
        // These are the outer limits of three range bands. Their widths are 50, 50 and 100, and
        // divided by the longest range of 200 they give the weights 0.25, 0.25 and 0.5.
        d.m_fRngDis[0] = 50.0f;
        d.m_fRngDis[1] = 100.0f;
        d.m_fRngDis[2] = 200.0f;
        d.m_uPrecDis[0] = 80;
        d.m_uPrecDis[1] = 60;
        d.m_uPrecDis[2] = 40;
        d.m_uPrecCar = 50;
        d.m_uPrecCue = 25;
        d.m_uResDis = 20;
        d.m_uResCue = 95; // past the resistance clamp
        d.m_uModDanCue = 50;
        // The field is unsigned but carries a signed percentage, so -200 is stored wrapped around
        // and has to be read back as signed. Taken as unsigned it would be a huge bonus.
        d.m_uModDanCar = static_cast<uint32_t>(-200); // below the damage clamp
        d.m_fVelNor = 1.0f;
        d.m_fVelForColumna = 3.0f;
        d.m_fVelForLinea = 5.0f; // no line formation: not taken
        d.m_fVelCar = 7.0f;
        // Formation modifiers add to the battalion's own. Ranged resistance becomes 20 + 10 = 30
        // %, which is the divisor 0.7 expected for the ranged life, and charge resistance is the
        // formation's 20 % alone.
        modelo.formacion.m_ResDis = 10;
        modelo.formacion.m_ResCar = 20;
        modelo.formacion.m_DanDis = 10;
        // Each pair is the minimum and maximum damage. Weighted by band the minimum is 10 x 0.25 +
        // 6 x 0.25 + 2 x 0.5 = 5.
        modelo.fila.m_DisRng[0] = {10, 20};
        modelo.fila.m_DisRng[1] = {6, 10};
        modelo.fila.m_DisRng[2] = {2, 6};
        modelo.fila.m_Car = {100, 200};
        modelo.fila.m_Cue = {40, 80};
        modelo.fCargaMin = 10.0f;
        modelo.fCargaMax = 30.0f;
    }

    CFakeCombatModelTables modelo;
};

// The tolerance is relative for large values and absolute below 1. A melee life of 600000 may be
// off by 60, which a fixed 0.0001 would not allow a float, while small damages are held to 0.0001.
void ExpectCerca(float fEsperado, float fValor)
{
    EXPECT_NEAR(fEsperado, fValor, 1e-4f * std::max(1.0f, std::fabs(fEsperado)));
}

// Damage starts at the row's minimum and adds the precision's share of the gap up to the maximum.
// The charge gives 100 + 0.5 x 100 = 150 and the melee 40 + 0.25 x 40 = 50, each before its
// modifier.
TEST_F(PresenciaBatallon, EveryFigureFollowsTheDescriptorTheRowsAndTheClamps)
{
    TPresenciaMilitar p;
    CalcularPresencia(p, kInfanteriaTipo, 2, modelo.desc, modelo);
    EXPECT_EQ(600u, p.uNumUnidades);
    EXPECT_EQ(600u, p.uNumUnidadesDistancia);
    EXPECT_EQ(600u, p.uNumUnidadesCarga);
    EXPECT_EQ(600u, p.uNumUnidadesMelee);
    ExpectCerca(200.0f, p.fMediaRangoMaximo);
    // Bands weighted 0.25, 0.25, 0.5: minimum 5, maximum 10.5, precision 0.55; the column adds 10 %.
    ExpectCerca((5.0f + 0.55f * 5.5f) / 100.0f * 1.1f, p.fDanoDistancia);
    ExpectCerca(600.0f / 0.7f * 100.0f, p.fVidaDistancia);
    // The column's speed of 3 replaces the normal speed of 1. The faster line speed of 5 is
    // ignored because its formation flag is missing.
    ExpectCerca(3.0f, p.fMediaVelocidadNormal);
    ExpectCerca(20.0f, p.fMediaDistanciaCarga);
    ExpectCerca(7.0f, p.fMediaVelocidadCarga);
    ExpectCerca(150.0f * 0.1f, p.fDanoCarga); // the charge modifier clamped at -0.9
    ExpectCerca(600.0f / 0.8f * 100.0f, p.fVidaCarga);
    ExpectCerca(50.0f * 1.5f, p.fDanoMelee);
    ExpectCerca(600.0f / 0.1f * 100.0f, p.fVidaMelee); // the resistance clamped at 0.9
    // The factor 100 undoes the division by 100 in the ranged damage, so that it enters the total
    // on its original scale. The other damages and the lives are added as they are.
    ExpectCerca(100.0f * p.fDanoDistancia + p.fVidaDistancia + p.fVidaCarga + p.fDanoCarga + p.fVidaMelee +
                    p.fDanoMelee,
                p.fValorBando);
}

TEST_F(PresenciaBatallon, CommandersAndTypesWithoutFormationOrRange)
{
    TPresenciaMilitar p;
    // The infantry bit is set too, and the descriptor could fire and fight, so the commander bit
    // overrides everything else.
    CalcularPresencia(p, 0x40000 | kInfanteriaTipo, 2, modelo.desc, modelo);
    EXPECT_EQ(TPresenciaMilitar(), p) << "commanders carry no presence";

    // Dropping the other flags also removes the column: the speed falls back to 1, the 10 % damage
    // bonus is gone, and the ranged life is divided by 0.8 from the battalion's own 20 %
    // resistance.
    modelo.desc.m_uFlagsAccionesDisponibles = kFlagDistancia;
    CalcularPresencia(p, kInfanteriaTipo, 2, modelo.desc, modelo);
    ExpectCerca(1.0f, p.fMediaVelocidadNormal);
    // No formation: no modifier.
    ExpectCerca((5.0f + 0.55f * 5.5f) / 100.0f, p.fDanoDistancia);
    ExpectCerca(600.0f / 0.8f * 100.0f, p.fVidaDistancia);
    EXPECT_EQ(0u, p.uNumUnidadesCarga);
    EXPECT_EQ(0.0f, p.fDanoMelee);

    // A longest range of 0 would divide the band weights: the ranged damage counts 0.
    modelo.desc.m_fRngDis[2] = 0.0f;
    // The presence still holds the damage of the previous call, so the 0 shows that the figure is
    // overwritten. The value stays above 0 because the lives still count.
    CalcularPresencia(p, kInfanteriaTipo, 2, modelo.desc, modelo);
    EXPECT_EQ(0.0f, p.fDanoDistancia);
    EXPECT_GT(p.fValorBando, 0.0f);
}

TEST_F(PresenciaBatallon, ArtilleryFiresByItsDamageTableAndCountsTenfold)
{
    modelo.desc.m_uFlagsAccionesDisponibles = kFlagCarga; // artillery fires and never charges
    modelo.uDanoArtilleria = 40;
    TPresenciaMilitar p;
    CalcularPresencia(p, 0x1000, 1, modelo.desc, modelo);
    // The damage comes out as 0.8 / 160 x 40 x 10 = 2, from the damage table and not from the
    // infantry rows, and without the ranged action flag being set.
    ExpectCerca(0.8f / 160.0f * 40.0f * 10.0f, p.fDanoDistancia);
    EXPECT_EQ(0u, p.uNumUnidadesCarga);
    // Only the ranged part is multiplied by ten in the total; the lives for charge and melee enter
    // once. No charge or melee damage appears in the sum.
    ExpectCerca(10.0f * (160.0f * p.fDanoDistancia + p.fVidaDistancia) + p.fVidaCarga + p.fVidaMelee, p.fValorBando);
}

// One ship type and one crew level are filled in, so the tests use type 0 with crew 2 when they
// need a ship that counts. The top speed of 8 is twice the ship's 4, which makes its speed ratio
// 0.5.
TReglasCombateAutomaticoNaval ReglasNavales()
{
    TReglasCombateAutomaticoNaval n;
    n.fDanoQuemarropa = 3.0f;
    n.fDanoMedio = 2.0f;
    n.fDanoLargo = 1.0f;
    n.fEfectividadQuemarropa = 0.9f;
    n.fEfectividadMedio = 0.6f;
    n.fEfectividadLargo = 0.3f;
    n.fPrecisionMinima = 0.2f;
    n.fPrecisionMaxima = 0.8f;
    n.fMinimoDanoPorEstadoCasco = 0.5f;
    n.fVelocidadMaxima = 8.0f;
    n.datosBarcos[0] = {100.0f, 20.0f, 10.0f, 30.0f, 60.0f, 4.0f};
    n.datosTripulacion[2] = {1.0f, 2.0f};
    return n;
}

// The hull stands at 0.3, under the floor of 0.5. Firepower is computed as if it were 0.5, while
// life uses the real 0.3: 4 / 8 x 100 x 0.3 = 15.
TEST(PresenciaBarco, AShipFiresAtItsHullFloorButLivesByItsRealHull)
{
    const TReglasCombateAutomaticoNaval n = ReglasNavales();
    TPresenciaMilitar p;
    CalcularPresenciaBarco(p, 0, 2, 0.3f, n);
    const float fAndanada = 20.0f / 0.2f * 0.5f * 0.5f * (100.0f / 60.0f);
    EXPECT_EQ(1u, p.uNumUnidades);
    EXPECT_EQ(1u, p.uNumUnidadesDistancia);
    ExpectCerca(60.0f, p.fMediaRangoMaximo);
    // Both sides of the ship fire, and the crew's cadence of 2 divides the total, so the damage
    // equals a single broadside here. The ship's value below uses the two broadsides without that
    // division.
    ExpectCerca(2.0f * fAndanada / 2.0f, p.fDanoDistancia);
    ExpectCerca(4.0f / 8.0f * 100.0f * 0.3f, p.fVidaDistancia);
    ExpectCerca(0.3f * 100.0f + 2.0f * fAndanada, p.fValorBando);
}

TEST(PresenciaBarco, TypesOutsideTheRulesAndZeroDivisorsCountNothing)
{
    TReglasCombateAutomaticoNaval n = ReglasNavales();
    TPresenciaMilitar p;
    struct Caso
    {
        int32_t tipo;
        int32_t tripulacion;
    };
    // Valid types run from 0 to 2 and crews from 0 to 4. The cases lie just outside each end, and
    // a rejected pair returns false and leaves the presence untouched.
    for (const Caso c : {Caso{3, 2}, Caso{-1, 2}, Caso{0, 5}, Caso{0, -1}})
    {
        EXPECT_FALSE(CalcularPresenciaBarco(p, c.tipo, c.tripulacion, 1.0f, n));
        EXPECT_EQ(TPresenciaMilitar(), p) << c.tipo << "/" << c.tripulacion;
    }
    // A valid ship is computed first so that the presence holds real figures. The zeros checked
    // afterwards then have to come from the guarded divisions and not from a fresh object.
    EXPECT_TRUE(CalcularPresenciaBarco(p, 0, 2, 1.0f, n));
    n.fPrecisionMinima = 0.0f;
    n.fVelocidadMaxima = 0.0f;
    n.datosTripulacion[2].fCadenciaDistancia = 0.0f;
    CalcularPresenciaBarco(p, 0, 2, 1.0f, n);
    EXPECT_EQ(0.0f, p.fDanoDistancia);
    EXPECT_EQ(0.0f, p.fVidaDistancia);
    // With no usable firepower the value is the full hull of 100 and nothing more.
    ExpectCerca(100.0f, p.fValorBando);
    // The rules are restored so that the long range is the only zero divisor in this last case.
    n = ReglasNavales();
    n.datosBarcos[0].fRangoLargo = 0.0f;
    CalcularPresenciaBarco(p, 0, 2, 1.0f, n);
    EXPECT_EQ(0.0f, p.fDanoDistancia);
}

// One unit with the same life for shooting, charge and melee, and no charge or melee damage. A
// duel between two of these turns on range, speed and fire unless a test adds melee damage itself.
TPresenciaMilitar Tiradores(float fVida, float fDano, float fRango = 10.0f, float fVelocidad = 1.0f)
{
    TPresenciaMilitar p;
    p.uNumUnidades = p.uNumUnidadesDistancia = 1;
    p.fVidaDistancia = p.fVidaCarga = p.fVidaMelee = fVida;
    p.fDanoDistancia = fDano;
    p.fMediaRangoMaximo = fRango;
    p.fMediaVelocidadNormal = fVelocidad;
    return p;
}

// Ratios run from 1 for a beaten side to 2 for one left whole. An empty side loses outright, and
// when both are empty the defender wins. In the close cases damages of 10 and 9 differ by 1 / 10,
// which gives the better shot 1.1.
TEST(DueloTerrestre, EmptySidesCloseFireAndTies)
{
    const TPresenciaMilitar vacio;
    const TPresenciaMilitar fuerte = Tiradores(100.0f, 10.0f);
    struct Caso
    {
        const char* nombre;
        TPresenciaMilitar a;
        TPresenciaMilitar b;
        float rA;
        float rB;
    };
    const Caso casos[] = {
        {"no attacker", vacio, fuerte, 1.0f, 2.0f},
        {"no defender", fuerte, vacio, 2.0f, 1.0f},
        {"both empty", vacio, vacio, 1.0f, 2.0f},
        // Lives and damages within 20 %: the better shot keeps the damages' relative difference.
        {"close, A fires harder", Tiradores(100.0f, 10.0f), Tiradores(90.0f, 9.0f), 1.1f, 1.0f},
        {"close, B fires harder", Tiradores(90.0f, 9.0f), Tiradores(100.0f, 10.0f), 1.0f, 1.1f},
        {"close, equal damages", Tiradores(100.0f, 10.0f), Tiradores(95.0f, 10.0f), 1.0f, 1.0f},
    };
    for (const Caso& c : casos)
    {
        const TResultadoDuelo r = DueloTerrestre(c.a, c.b, vacio, vacio, 1.0f, 1.0f);
        EXPECT_NEAR(c.rA, r.rA, 1e-5f) << c.nombre;
        EXPECT_NEAR(c.rB, r.rB, 1e-5f) << c.nombre;
    }
}

// Lives are equal but the damages, 20 against 5, are too far apart for the close-fire rule, so the
// duel is played out step by step. A reaches 30 and B only 10, so A shoots unanswered at first.
TEST(DueloTerrestre, FireWhileClosingWearsTheWeakerSideDown)
{
    // Far apart, A outranges and outshoots B; each pass closes by 2.
    const TResultadoDuelo r =
        DueloTerrestre(Tiradores(100.0f, 20.0f, 30.0f), Tiradores(100.0f, 5.0f, 10.0f), {}, {}, 1.0f, 1.0f);
    EXPECT_GT(r.rA, 1.5f);
    EXPECT_EQ(1.0f, r.rB);
    // The defender's factor squares its ranged life and scales the others.
    const TResultadoDuelo f =
        DueloTerrestre(Tiradores(100.0f, 20.0f, 30.0f), Tiradores(100.0f, 5.0f, 10.0f), {}, {}, 1.0f, 3.0f);
    // Only the defender's factor changes, from 1 to 3. A tougher defender must leave the attacker
    // less, whatever the exact ratio is.
    EXPECT_LT(f.rA, r.rA);
}

// The lives of 100 and 10 keep these duels out of the close-fire rule. With no damage and no
// movement, neither life nor distance would ever change, so the loop needs its own way to stop.
TEST(DueloTerrestre, PassesThatChangeNothingEndTheLoop)
{
    // Neither side hurts the other and neither moves: the duel ends both whole, and the melee neither can
    // win goes to the defender.
    const TResultadoDuelo quietos =
        DueloTerrestre(Tiradores(100.0f, 0.0f, 10.0f, 0.0f), Tiradores(10.0f, 0.0f, 5.0f, 0.0f), {}, {}, 1.0f, 1.0f);
    EXPECT_EQ(1.0f, quietos.rA);
    EXPECT_EQ(2.0f, quietos.rB);
    // With melee damage the closing loop has its own speeds; firing nothing and standing still it ends too,
    // and the melee goes to the side that hurts.
    TPresenciaMilitar a = Tiradores(100.0f, 0.0f, 10.0f, 0.0f);
    const TPresenciaMilitar b = Tiradores(10.0f, 0.0f, 50.0f, 0.0f);
    a.fDanoMelee = 1.0f;
    const TResultadoDuelo melee = DueloTerrestre(a, b, {}, {}, 1.0f, 1.0f);
    EXPECT_EQ(2.0f, melee.rA);
    EXPECT_EQ(1.0f, melee.rB);
}

// Both sides are the same presence, with life 100 and melee damage 10, so each needs the same time
// to beat the other. The attacker must not gain from the tie: its ratio stays at 1.
TEST(DueloTerrestre, EqualMeleeTimesFavourTheDefender)
{
    TPresenciaMilitar a = Tiradores(100.0f, 0.0f, 0.0f);
    a.fDanoMelee = 10.0f;
    const TResultadoDuelo r = DueloTerrestre(a, a, {}, {}, 1.0f, 1.0f);
    EXPECT_EQ(1.0f, r.rA);
}

TEST(DueloNaval, EmptySidesNearEqualityDrawsAndTheHullFloor)
{
    const TReglasCombateAutomaticoNaval n = ReglasNavales();
    const TResultadoDuelo vacioA = DueloNaval({}, Tiradores(10.0f, 1.0f), n);
    EXPECT_EQ(1.0f, vacioA.rA);
    EXPECT_EQ(2.0f, vacioA.rB);
    const TResultadoDuelo vacioB = DueloNaval(Tiradores(10.0f, 1.0f), {}, n);
    EXPECT_EQ(2.0f, vacioB.rA);
    EXPECT_EQ(1.0f, vacioB.rB);

    // Nearly equal fleets: each damage takes a factor 0.9 + 0.2 x RandomFloat, the attacker's first.
    RandomSetSeed(7);
    // The draws stand in separate statements because their order matters: the first belongs to the
    // attacker. Reseeding with the same number lets the duel repeat exactly these two, each giving
    // a factor from 0.9 up to 1.1.
    const float fA = 10.0f * (0.9f + 0.2f * RandomFloat());
    const float fB = 9.5f * (0.9f + 0.2f * RandomFloat());
    RandomSetSeed(7);
    const TResultadoDuelo r = DueloNaval(Tiradores(100.0f, 10.0f), Tiradores(95.0f, 9.5f), n);
    // The relative difference of the two damages after luck goes to the stronger fleet on top of
    // 1, and the other stays at 1. Since 10 and 9.5 are so close, the draws can reverse which one
    // is stronger.
    const float u = std::fabs(fA - fB) / std::max(fA, fB);
    EXPECT_NEAR(fA > fB ? 1.0f + u : 1.0f, r.rA, 1e-5f);
    EXPECT_NEAR(fA > fB ? 1.0f : 1.0f + u, r.rB, 1e-5f);

    // Far apart: fire while closing, a battered fleet firing as if at the hull floor.
    const TResultadoDuelo lejos = DueloNaval(Tiradores(100.0f, 30.0f, 20.0f), Tiradores(40.0f, 5.0f, 20.0f), n);
    EXPECT_GT(lejos.rA, 1.0f);
    EXPECT_EQ(1.0f, lejos.rB);
    // Fleets that cannot hurt each other and do not move end at once.
    const TResultadoDuelo quietos =
        DueloNaval(Tiradores(100.0f, 0.0f, 20.0f, 0.0f), Tiradores(10.0f, 0.0f, 20.0f, 0.0f), n);
    // A standstill at sea leaves both fleets whole with a ratio of 2 each. On land the same
    // situation goes to the defender.
    EXPECT_EQ(2.0f, quietos.rA);
    EXPECT_EQ(2.0f, quietos.rB);
}

// The own value is compared with the opponent's plus or minus a share g. For 10 and 0.25 the band
// runs from 7.5 to 12.5 with both ends included: above it the indicator is 0, inside 1, below 2.
// These limits are exact in binary, so rounding cannot move them.
TEST(Dificultad, OwnValueAgainstTheOpponentsWithinTheRange)
{
    struct Caso
    {
        float o, e, g;
        uint32_t esperado;
    };
    for (const Caso c : {Caso{10, 0, 0.25f, 0}, Caso{13, 10, 0.25f, 0}, Caso{12.5f, 10, 0.25f, 1},
                         Caso{10, 10, 0.25f, 1}, Caso{7.5f, 10, 0.25f, 1}, Caso{7, 10, 0.25f, 2},
                         Caso{0, 10, 0.0f, 2}})
        EXPECT_EQ(c.esperado, IndicadorDificultad(c.o, c.e, c.g)) << c.o << " against " << c.e;
}

// Each side gets a weighted score, and the manoeuvre fails only if the attacker's is higher. Ties
// and an empty fleet on either side therefore count as evaded. Swapping the two fleets reverses
// the answer, which shows that the score follows the fleet and not the role.
TEST(ManiobraEvasiva, FewerSmallerShipsWithBetterCrewsEvade)
{
    TValoresReglaManiobraNavalEvasion pesos;
    pesos.fPesoCantidadBarcos = 0.4f;
    pesos.fPesoExperienciaTripulacion = 0.3f;
    pesos.fPesoEmbergaduraBarcos = 0.3f;
    const std::vector<TBarcoEvasion> grande = {{1, 0, 1.0f}, {1, 0, 1.0f}, {0, 0, 1.0f}};
    const std::vector<TBarcoEvasion> pequena = {{2, 4, 1.0f}};
    EXPECT_TRUE(ManiobraEvasiva({}, pequena, pesos)) << "no attacking ship";
    EXPECT_TRUE(ManiobraEvasiva(grande, {}, pesos)) << "no defending ship";
    EXPECT_TRUE(ManiobraEvasiva(grande, grande, pesos)) << "equal scores: the defender evades";
    EXPECT_TRUE(ManiobraEvasiva(grande, pequena, pesos));
    EXPECT_FALSE(ManiobraEvasiva(pequena, grande, pesos));

    // Luck draws the attacker's share first.
    pesos = {};
    // With every other weight at 0 and the same fleet on both sides, luck alone decides. A weight
    // of 0.5 is drawn as a whole number from 0 to 50 for each side.
    pesos.fPesoSuerte = 0.5f;
    for (uint32_t uSemilla : {1u, 2u, 3u, 4u, 5u})
    {
        RandomSetSeed(uSemilla);
        const int iA = RandomRange(0, 50);
        const int iD = RandomRange(0, 50);
        // Seeding again makes the function repeat the two draws made above, so the expected answer
        // is known for each seed without fixing any drawn value in the test.
        RandomSetSeed(uSemilla);
        EXPECT_EQ(!(iA > iD), ManiobraEvasiva(grande, grande, pesos)) << uSemilla;
    }
}

TEST(ReglasCombateAutomatico, TheFileFillsTheNavalRulesAndTheWeights)
{
    SStringTableScope strings;
    const CSBNode raiz = ParseSbText(R"(
.NAVAL [
    .MIN_DANYO_POR_ESTADO_CASCO 0.25 .FAC_ALEATORIO_DANYO_DISTANCIA 0.1 .PRECISION_MINIMA 0.2 .PRECISION_MAXIMA 0.9
    .DANYO_BOMBA [ .QUEMARROPA 3.0 .MEDIO 2.0 .LARGO 1.0 ]
    .EFECTIVIDAD_SEGUN_DISTANCIA [ .QUEMARROPA 0.9 .MEDIO 0.6 .LARGO 0.3 ]
    .TIPOS_DE_TRIPULACION [
        [ .EFECTIVIDAD_DISTANCIA 0.6 .CADENCIA_DISTANCIA 3.0 ] [ .EFECTIVIDAD_DISTANCIA 0.7 .CADENCIA_DISTANCIA 2.5 ]
        [ .EFECTIVIDAD_DISTANCIA 0.8 .CADENCIA_DISTANCIA 2.0 ] [ .EFECTIVIDAD_DISTANCIA 0.9 .CADENCIA_DISTANCIA 1.5 ]
        [ .EFECTIVIDAD_DISTANCIA 1.0 .CADENCIA_DISTANCIA 1.0 ] [ .EFECTIVIDAD_DISTANCIA 0.1 .CADENCIA_DISTANCIA 9.0 ]
    ]
    .TIPOS_DE_BARCOS [
        [ .CASCO 120.0 .NUM_CANYONES_LADO 37 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 3.0 ]
        [ .CASCO 200.0 .NUM_CANYONES_LADO 50 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 2.0 ]
        [ .NUM_CANYONES_LADO 12 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 5.0 ]
    ]
]
.REGLAS_MANIOBRAS_NAVALES_EVASIVAS [ .PESOS [ .CANTIDAD_BARCOS 40.0 .EXPERIENCIA_TRIPULACION 30.0 .SUERTE 10.0 ] ]
)");
    TReglasCombateAutomaticoNaval n;
    TValoresReglaManiobraNavalEvasion pesos;
    // The capture has to exist before the rules are read, because the warning about the missing
    // hull is written during the reading.
    LogCapture log;
    LeerReglasNavales(raiz, n);
    LeerPesosEvasion(raiz, pesos);
    EXPECT_FLOAT_EQ(0.25f, n.fMinimoDanoPorEstadoCasco);
    EXPECT_FLOAT_EQ(0.9f, n.fPrecisionMaxima);
    EXPECT_FLOAT_EQ(2.0f, n.fDanoMedio);
    EXPECT_FLOAT_EQ(0.3f, n.fEfectividadLargo);
    // The minimum is taken over the entries that are kept. The sixth has 0.1 and would become the
    // minimum if it were read.
    EXPECT_FLOAT_EQ(0.6f, n.fEfectividadMinima) << "the sixth crew entry is ignored";
    EXPECT_FLOAT_EQ(1.0f, n.datosTripulacion[4].fCadenciaDistancia);
    // The top speed comes from the third ship type, whose hull is missing. Such an entry is read
    // with a hull of 0 and a warning, and its other values still count.
    EXPECT_FLOAT_EQ(5.0f, n.fVelocidadMaxima);
    EXPECT_FLOAT_EQ(37.0f, n.datosBarcos[0].fNumCanonesLado);
    EXPECT_FLOAT_EQ(0.0f, n.datosBarcos[2].fCasco);
    EXPECT_TRUE(log.Contains("CASCO of ship type 2 is 0"));
    // The file gives weights as percentages, so 40 becomes 0.4. A weight that is absent, like the
    // one for ship size, stays at 0.
    EXPECT_FLOAT_EQ(0.4f, pesos.fPesoCantidadBarcos);
    EXPECT_FLOAT_EQ(0.0f, pesos.fPesoEmbergaduraBarcos);
    EXPECT_FLOAT_EQ(0.1f, pesos.fPesoSuerte);

    // Without a "NAVAL" node the naval rules keep what they had.
    LeerReglasNavales(ParseSbText(".OTRA 1"), n);
    // The same rules object is read a second time, so the earlier top speed shows that a file
    // without the node resets nothing.
    EXPECT_FLOAT_EQ(5.0f, n.fVelocidadMaxima);
}
} // namespace
