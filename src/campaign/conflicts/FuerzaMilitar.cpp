// The strength model: presences, duels, difficulty and evasion.
#include "campaign/conflicts/FuerzaMilitar.h"

#include "app/services/CombatModelTables.h"
#include "app/services/CombatRowRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace fuerza
{
namespace
{
// Tolerance for the difficulty and evasion comparisons, so that a rounding error at a limit does
// not tip the decision.
constexpr float kEpsilon = 1e-6f;

/// A term whose divisor is 0 counts 0.
float Div(float fNum, float fDen)
{
    return fDen != 0.0f ? fNum / fDen : 0.0f;
}

// Bounds a damage modifier before it is used as 1 + x: the factor stays between 0.1 and 2, so
// penalties never remove all damage or turn it negative.
float ClampDano(float f)
{
    return f < -0.9f ? -0.9f : (f >= 1.0f ? 1.0f : f);
}

// The upper limit of 0.9 keeps the divisor in Vida at 0.1 or more, which rules out a division by 0
// and caps the gain in life at ten times. A negative resistance counts as 0.
float ClampResistencia(float f)
{
    return f < 0.0f ? 0.0f : (f >= 0.9f ? 0.9f : f);
}

// The cast to signed must come before the conversion to float: a stored 0xFFFFFFF6 is -10 and
// gives -0.1, whereas converting it directly would give about 43 million.
float Pct(uint32_t u)
{
    // Modifiers and resistances may be stored negative.
    return static_cast<float>(static_cast<int32_t>(u)) * 0.01f;
}

/// The greatest percentage of the column over the formations the flags allow, and 0.
float ModificadorFormacion(uint32_t uFlags, uint32_t uClase, uint32_t uRango, uint32_t uColumna,
                           const ICombatModelTables& modelo)
{
    // Column, square and the three bits of kFlagsLinea. The same bit that tests the flags is the
    // key of the modifier row.
    static constexpr uint32_t kFormaciones[] = {kFlagColumna, kFlagCuadro, 1, 2, 4};
    // Modifiers are not added up: rows of 10 and 25 give 0.25. Starting at 0 means that a
    // formation with a negative value never lowers the result.
    int32_t iMax = 0;
    for (uint32_t uFormacion : kFormaciones)
        if ((uFlags & uFormacion) != 0)
            if (const TModifFormacion* pFila = modelo.GetModifierRow(uFormacion, uClase, uRango))
                iMax = std::max(iMax, pFila->Word(uColumna));
    return static_cast<float>(iMax) * 0.01f;
}

// Life is expressed as the damage needed to bring the unit down, so resistance enlarges it: 20 men
// without resistance give 2000, and with a total resistance of 0.5 they give 4000.
float Vida(float n, float fModificador, uint32_t uResistencia)
{
    return n / (1.0f - ClampResistencia(fModificador + Pct(uResistencia))) * 100.0f;
}

// Precision in percent moves the damage from the minimum to the maximum: a range of 10 to 30 at
// precision 50 gives 20. The precision is not clamped here.
float Interpola(const TDescDanTropa::TRango& rango, uint32_t uPrecision)
{
    const auto fMin = static_cast<float>(rango.m_Min);
    return fMin + (static_cast<float>(rango.m_Max) - fMin) * static_cast<float>(uPrecision) * 0.01f;
}
} // namespace

// The first matching group wins, so a type with both infantry and cavalry bits is infantry.
// Command bits belong to none of the three groups; CalcularPresencia handles them before asking
// for the class.
uint32_t ClaseTropa(uint32_t uTipoTropa)
{
    if ((uTipoTropa & kBitsInfanteria) != 0)
        return kInfanteria;
    if ((uTipoTropa & kBitsCaballeria) != 0)
        return kCaballeria;
    if ((uTipoTropa & kBitsArtilleria) != 0)
        return kArtilleria;
    return kSinClase;
}

void CalcularPresencia(TPresenciaMilitar& p, uint32_t uTipoTropa, uint32_t uRango, const TDescTropa& d,
                       const ICombatModelTables& modelo)
{
    p.Reset();
    // Command troops have no strength of their own and keep the empty presence.
    if ((uTipoTropa & kBitsMando) != 0)
        return;
    const uint32_t c = ClaseTropa(uTipoTropa);
    const uint32_t f = d.m_uFlagsAccionesDisponibles;
    // Artillery always counts as firing and never as charging, whatever its action flags say; the
    // other classes follow the flags.
    const bool bDistancia = (f & kFlagDistancia) != 0 || c == kArtilleria;
    const bool bCarga = (f & kFlagCarga) != 0 && c != kArtilleria;
    const bool bMelee = (f & kFlagMelee) != 0;
    // Each started hundred of life counts as one man, so a life of 250 gives 3.
    const float n = std::ceil(static_cast<float>(d.m_VidaActual) * 0.01f);
    // Converting a negative float to an unsigned type is undefined in C++, hence the test before
    // the cast.
    const uint32_t uN = n > 0.0f ? static_cast<uint32_t>(n) : 0;
    p.uNumUnidades = uN;
    // Columns 0, 1 and 2 are used below as resistances to fire, charge and melee, and columns 3, 4
    // and 5 as the damage modifiers in the same order.
    auto m = [&](uint32_t k) { return ModificadorFormacion(f, c, uRango, k, modelo); };
    const float fDivisor = c == kArtilleria ? 160.0f : 100.0f;
    // Only infantry and cavalry have a damage row, chosen by the number of men as well as the
    // rank. For the others the pointer is null and their charge and melee damage stays 0.
    const TDescDanTropa* pFila = c == kInfanteria || c == kCaballeria ? &modelo.GetDamageRow(c, uN, uRango) : nullptr;

    if (bDistancia)
    {
        p.uNumUnidadesDistancia = uN;
        p.fMediaRangoMaximo = d.m_fRngDis[2];
        if (pFila != nullptr)
        {
            const float r2 = d.m_fRngDis[2];
            // Each weight is the share of the maximum range that a distance band covers. Limits of
            // 50, 100 and 200 give 0.25, 0.25 and 0.5; a maximum range of 0 gives three zeros and
            // so no damage.
            const float w[3] = {Div(d.m_fRngDis[0], r2), Div(d.m_fRngDis[1] - d.m_fRngDis[0], r2),
                                Div(r2 - d.m_fRngDis[1], r2)};
            float fMin = 0.0f;
            float fMax = 0.0f;
            float fPrec = 0.0f;
            for (int i = 0; i < 3; ++i)
            {
                fMin += w[i] * static_cast<float>(pFila->m_DisRng[i].m_Min);
                fMax += w[i] * static_cast<float>(pFila->m_DisRng[i].m_Max);
                fPrec += w[i] * static_cast<float>(d.m_uPrecDis[i]) * 0.01f;
            }
            // The weighted precision interpolates between the weighted limits: 10 to 30 at 0.5
            // gives 20, and the divisor of 100 turns that into 0.2 per pass of fire.
            p.fDanoDistancia = (fMin + fPrec * (fMax - fMin)) / fDivisor;
        }
        else if (c == kArtilleria)
            p.fDanoDistancia = static_cast<float>(d.m_uPrecDis[0]) * 0.01f / fDivisor *
                               static_cast<float>(modelo.GetArtilleryDamage(uTipoTropa, uRango, 1)) * 10.0f;
        // A firing battalion of no class has no damage table: it fires for nothing.
        p.fDanoDistancia *= 1.0f + ClampDano(m(3) + Pct(d.m_uModDanDis));
    }
    // Computed even for a battalion that cannot fire, because the land duel uses this life as the
    // side's base and lets a side with 0 lose outright. The charge and melee lives are likewise
    // independent of the action flags.
    p.fVidaDistancia = Vida(n, m(0), d.m_uResDis);

    // Takes the fastest of the normal speed and the speeds of the formations the flags allow.
    float fVelocidad = d.m_fVelNor;
    if ((f & kFlagColumna) != 0)
        fVelocidad = std::max(fVelocidad, d.m_fVelForColumna);
    if ((f & kFlagCuadro) != 0)
        fVelocidad = std::max(fVelocidad, d.m_fVelForCuadro);
    if ((f & kFlagsLinea) != 0)
        fVelocidad = std::max(fVelocidad, d.m_fVelForLinea);
    p.fMediaVelocidadNormal = fVelocidad;

    if (bCarga)
    {
        p.uNumUnidadesCarga = uN;
        // The charge starts at a single distance, the middle of the table's limits: 40 and 80 give
        // 60.
        p.fMediaDistanciaCarga = (modelo.GetChargeDistMin(c, uRango) + modelo.GetChargeDistMax(c, uRango)) * 0.5f;
        if (pFila != nullptr)
            p.fDanoCarga = Interpola(pFila->m_Car, d.m_uPrecCar) * (1.0f + ClampDano(m(4) + Pct(d.m_uModDanCar)));
        p.fMediaVelocidadCarga = d.m_fVelCar;
    }
    p.fVidaCarga = Vida(n, m(1), d.m_uResCar);

    if (bMelee)
    {
        p.uNumUnidadesMelee = uN;
        if (pFila != nullptr)
            p.fDanoMelee = Interpola(pFila->m_Cue, d.m_uPrecCue) * (1.0f + ClampDano(m(5) + Pct(d.m_uModDanCue)));
    }
    p.fVidaMelee = Vida(n, m(2), d.m_uResCue);

    float fValor = 0.0f;
    if (bDistancia)
    {
        // Multiplying by the divisor undoes the division made above, so the damage enters at its
        // full size: 0.2 counts as 20. For artillery the factor of 10 applies to this whole sum,
        // life included.
        fValor = fDivisor * p.fDanoDistancia + p.fVidaDistancia;
        if (c == kArtilleria)
            fValor *= 10.0f;
    }
    // All lives count, but the damages below are added only for the actions the battalion can
    // take.
    fValor += p.fVidaCarga + p.fVidaMelee;
    if (bCarga)
        fValor += p.fDanoCarga;
    if (bMelee)
        fValor += p.fDanoMelee;
    p.fValorBando = fValor;
}

bool CalcularPresenciaBarco(TPresenciaMilitar& p, int32_t tipoBarco, int32_t tipoTripulacion, float fCasco,
                            const TReglasCombateAutomaticoNaval& naval)
{
    // The reset comes before the range test, so a refused ship leaves an empty presence together
    // with the false result.
    p.Reset();
    // Negative types are rejected before the casts to unsigned; the two tests keep both array
    // indexes within the rules' lists.
    if (tipoBarco < 0 || static_cast<uint32_t>(tipoBarco) >= TReglasCombateAutomaticoNaval::kNumBarcos ||
        tipoTripulacion < 0 ||
        static_cast<uint32_t>(tipoTripulacion) >= TReglasCombateAutomaticoNaval::kNumTripulaciones)
        return false;
    const TDatosBarco& b = naval.datosBarcos[static_cast<uint32_t>(tipoBarco)];
    const TDatosTripulacion& t = naval.datosTripulacion[static_cast<uint32_t>(tipoTripulacion)];
    p.uNumUnidades = 1;
    p.uNumUnidadesDistancia = 1;
    p.fMediaRangoMaximo = b.fRangoLargo;
    p.fMediaVelocidadNormal = b.fVelocidad;
    const float q = b.fRangoQuemarropa;
    const float m = b.fRangoMedio;
    const float l = b.fRangoLargo;
    // Averages the damage over the range, each band weighted by its width. With limits 100, 300
    // and 500 and damages 10, 6 and 2 this is (1000 + 1200 + 400) / 500 = 5.2. Precision is
    // averaged the same way and then scaled by the crew.
    const float fDano = Div(q * naval.fDanoQuemarropa + (m - q) * naval.fDanoMedio + (l - m) * naval.fDanoLargo, l);
    float fPrecision = Div(q * naval.fEfectividadQuemarropa + (m - q) * naval.fEfectividadMedio +
                               (l - m) * naval.fEfectividadLargo,
                           l) *
                       t.fEfectividadDistancia;
    fPrecision = std::max(fPrecision, naval.fPrecisionMinima);
    fPrecision = std::min(fPrecision, naval.fPrecisionMaxima);
    // A badly damaged hull weakens the guns only down to this floor.
    const float fEstado = std::max(fCasco, naval.fMinimoDanoPorEstadoCasco);
    const float fAndanada = Div(b.fNumCanonesLado, naval.fPrecisionMinima) * fEstado * fPrecision * fDano;
    // Counts two broadsides and divides by the crew's cadence value, so a larger value means less
    // damage per pass. A value of 0 gives no damage.
    p.fDanoDistancia = Div(2.0f * fAndanada, t.fCadenciaDistancia);
    // Speed acts as protection: a ship at half the maximum speed has half its remaining hull as
    // life. A ship with speed 0 therefore has no life here, though its side value below still
    // counts the hull.
    p.fVidaDistancia = Div(b.fVelocidad, naval.fVelocidadMaxima) * b.fCasco * fCasco;
    p.fValorBando = fCasco * b.fCasco + 2.0f * fAndanada;
    return true;
}

namespace
{
/// The side left standing with u times its life after a close exchange of fire; equality favours B.
TResultadoDuelo Desempate(float fDanoA, float fDanoB, float fVidaA, float fVidaB)
{
    // Damages of 10 and 8 give u = 0.2, so A ends with 1.2 and B with 1.0. The closer the two are,
    // the less the winner keeps.
    const float fMayor = std::max(fDanoA, fDanoB);
    const float u = Div(std::fabs(fDanoA - fDanoB), fMayor);
    TResultadoDuelo r;
    float a = 0.0f;
    float b = 0.0f;
    if (fDanoA > fDanoB)
        a = u * fVidaA;
    else
        b = u * fVidaB;
    r.rA = 1.0f + std::max(0.0f, Div(a, fVidaA));
    r.rB = 1.0f + std::max(0.0f, Div(b, fVidaB));
    return r;
}

/// One pass of fire while the sides walk closer: each side in range fires by its remaining strength, then
/// the distance shrinks. False when a side is down, or when the pass changed neither life nor distance
/// (neither can hurt the other and nobody moves), which ends the loop.
bool PasoFuego(const TPresenciaMilitar& A, const TPresenciaMilitar& B, float fA, float fB, float& a, float& b,
               float& d)
{
    const float a0 = a;
    const float b0 = b;
    const float d0 = d;
    // Both shots use fA and fB, measured by the caller before the pass, so the fire is
    // simultaneous: the loss B suffers here does not weaken its answer in the same pass.
    if (d <= A.fMediaRangoMaximo)
        b -= fA * A.fDanoDistancia;
    if (d <= B.fMediaRangoMaximo)
        a -= fB * B.fDanoDistancia;
    if (a <= 0.0f || b <= 0.0f)
        return false;
    // Stops at 0, where sides with a range keep firing pass after pass until one is down or
    // nothing changes.
    d = std::max(0.0f, d - (A.fMediaVelocidadNormal + B.fMediaVelocidadNormal));
    return !(a == a0 && b == b0 && d == d0);
}

/// The speed ratio that slows a side's fire while the other closes in; at least 1.
float Retraso(float fVelocidadOtro, float fVelocidadPropia)
{
    // An immobile side facing a moving one gets a divisor so large that its fire practically
    // vanishes; this also avoids dividing by 0. Otherwise speeds of 6 against 3 give 2, which
    // halves the fire.
    if (fVelocidadPropia <= 0.0f)
        return fVelocidadOtro > 0.0f ? FLT_MAX : 1.0f;
    return std::max(1.0f, fVelocidadOtro / fVelocidadPropia);
}
} // namespace

TResultadoDuelo DueloTerrestre(const TPresenciaMilitar& presA, const TPresenciaMilitar& presB,
                               const TPresenciaMilitar& extraA, const TPresenciaMilitar& extraB, float fa, float fb)
{
    TPresenciaMilitar A;
    TPresenciaMilitar B;
    presA.Sum(A, extraA);
    presB.Sum(B, extraB);
    // The factor acts squared on the life under fire but linearly on the charge and melee lives
    // below: 0.5 leaves a quarter of the first and half of the others.
    const float LA = A.fVidaDistancia * fa * fa;
    const float LB = B.fVidaDistancia * fb * fb;
    // A side without life (or scaled down to none) loses outright; no division by a life of 0 follows.
    if (A.fVidaDistancia == 0.0f || LA <= 0.0f)
        return {1.0f, 2.0f};
    if (B.fVidaDistancia == 0.0f || LB <= 0.0f)
        return {2.0f, 1.0f};
    const float fVidaCargaA = A.fVidaCarga * fa;
    const float fVidaMeleeA = A.fVidaMelee * fa;
    const float fVidaCargaB = B.fVidaCarga * fb;
    const float fVidaMeleeB = B.fVidaMelee * fb;
    // The duel opens at the longer of the two ranges, so the side with the greater reach fires
    // alone until the other comes within range.
    float d = std::max(A.fMediaRangoMaximo, B.fMediaRangoMaximo);
    const bool bMelee = A.fDanoMelee != 0.0f || B.fDanoMelee != 0.0f;

    float a = LA;
    float b = LB;
    const float fMayorVida = std::max(LA, LB);
    const float fMayorDano = std::max(A.fDanoDistancia, B.fDanoDistancia);
    const float u = Div(std::fabs(A.fDanoDistancia - B.fDanoDistancia), fMayorDano);
    // Without melee, sides less than 20% apart in both life and damage skip the simulation. Lives
    // of 1000 and 900 with damages of 1.0 and 0.9 give u = 0.1: A keeps a tenth of its life and B
    // nothing. Equal damage leaves nobody standing.
    if (!bMelee && std::fabs(LA - LB) / fMayorVida < 0.2f && u < 0.2f)
    {
        if (A.fDanoDistancia > B.fDanoDistancia)
        {
            a = u * LA;
            b = 0.0f;
        }
        else
        {
            a = 0.0f;
            b = u * LB;
        }
    }
    else if (d != 0.0f)
    {
        for (;;)
        {
            // Both shares are fixed at the start of the pass, so the order of the two shots below
            // does not matter.
            const float fA = a / LA;
            const float fB = b / LB;
            if (!bMelee)
            {
                // With no melee to follow, the exchange goes on after the distance reaches 0. With
                // melee on either side, the loop below stops there and leaves the decision to the
                // charge and the melee.
                if (!PasoFuego(A, B, fA, fB, a, b, d))
                    break;
                continue;
            }
            const float a0 = a;
            const float b0 = b;
            const float d0 = d;
            // Within its charge distance a side advances at charge speed, which shortens the time
            // it spends under fire.
            const float vA = d <= A.fMediaDistanciaCarga ? A.fMediaVelocidadCarga : A.fMediaVelocidadNormal;
            const float vB = d <= B.fMediaDistanciaCarga ? B.fMediaVelocidadCarga : B.fMediaVelocidadNormal;
            if (d <= A.fMediaRangoMaximo)
            {
                // A fast opponent reduces the shooter's fire, but one that also deals ranged
                // damage counts at half speed. An opponent at 10 that can fire counts as 5;
                // against a shooter's speed of 2.5 the damage is halved.
                float s = std::max(B.fMediaVelocidadCarga, B.fMediaVelocidadNormal);
                if (B.fDanoDistancia != 0.0f)
                    s *= 0.5f;
                b -= A.fDanoDistancia * fA / Retraso(s, A.fMediaVelocidadNormal);
            }
            if (d <= B.fMediaRangoMaximo)
            {
                float s = std::max(A.fMediaVelocidadCarga, A.fMediaVelocidadNormal);
                if (A.fDanoDistancia != 0.0f)
                    s *= 0.5f;
                a -= B.fDanoDistancia * fB / Retraso(s, B.fMediaVelocidadNormal);
            }
            d -= vA + vB;
            // Also ends when neither side can hurt the other any more and the distance no longer shrinks.
            if (d <= 0.0f || a <= 0.0f || b <= 0.0f || (a == a0 && b == b0 && d == d0))
                break;
        }
    }

    // The share of life left after the fire carries over to the charge: 60% left means 60% of the
    // charge life. LA and LB are above 0 thanks to the early returns.
    float ca = a / LA * fVidaCargaA;
    float cb = b / LB * fVidaCargaB;
    if (ca > 0.0f && cb > 0.0f)
    {
        // Copies from before the clash make the single charge simultaneous; without them the side
        // computed second would strike with its reduced strength.
        const float ca0 = ca;
        const float cb0 = cb;
        cb -= ca0 / fVidaCargaA * A.fDanoCarga;
        ca -= cb0 / fVidaCargaB * B.fDanoCarga;
    }
    // A side broken by the charge has a negative share here, which skips the melee and is raised
    // to 0 in the result.
    float ma = Div(ca, fVidaCargaA) * fVidaMeleeA;
    float mb = Div(cb, fVidaCargaB) * fVidaMeleeB;
    if (ma > 0.0f && mb > 0.0f)
    {
        const float ga = ma / fVidaMeleeA;
        const float gb = mb / fVidaMeleeB;
        // tA is the time A needs to destroy B, and tB the reverse; a side without melee damage
        // never finishes. With lives 100 and 60 at full strength and damages 10 and 5, tA is 6 and
        // tB is 20, so A wins and keeps 100 - 5 * 6 = 70.
        const float tA = A.fDanoMelee != 0.0f ? mb / (ga * A.fDanoMelee) : FLT_MAX;
        const float tB = B.fDanoMelee != 0.0f ? ma / (gb * B.fDanoMelee) : FLT_MAX;
        // Equal times go to B, also when neither side has melee damage.
        if (tB > tA)
        {
            ma -= B.fDanoMelee * gb * tA;
            mb = 0.0f;
        }
        else
        {
            ma = 0.0f;
            mb -= A.fDanoMelee != 0.0f ? A.fDanoMelee * ga * tB : 0.0f;
        }
    }
    return {1.0f + std::max(0.0f, Div(ma, fVidaMeleeA)), 1.0f + std::max(0.0f, Div(mb, fVidaMeleeB))};
}

TResultadoDuelo DueloNaval(const TPresenciaMilitar& A, const TPresenciaMilitar& B,
                           const TReglasCombateAutomaticoNaval& naval)
{
    // A is tested first, so two fleets without life give the win to B.
    if (A.fVidaDistancia == 0.0f)
        return {1.0f, 2.0f};
    if (B.fVidaDistancia == 0.0f)
        return {2.0f, 1.0f};
    const float LA = A.fVidaDistancia;
    const float LB = B.fVidaDistancia;
    const float fMayorDano = std::max(A.fDanoDistancia, B.fDanoDistancia);
    // Both differences must be under 20% of the larger value. The comparison is strict, so two
    // fleets without any damage go on to the loop, which ends once nothing changes.
    if (std::fabs(A.fDanoDistancia - B.fDanoDistancia) < 0.2f * fMayorDano &&
        std::fabs(LA - LB) < 0.2f * std::max(LA, LB))
    {
        // Separate statements fix the order of the draws, A before B; swapping them would change
        // the outcome for the same random sequence.
        const float fDanoA = A.fDanoDistancia * (0.9f + 0.2f * RandomFloat());
        const float fDanoB = B.fDanoDistancia * (0.9f + 0.2f * RandomFloat());
        return Desempate(fDanoA, fDanoB, LA, LB);
    }
    float d = std::max(A.fMediaRangoMaximo, B.fMediaRangoMaximo);
    float a = LA;
    float b = LB;
    for (;;)
    {
        // Unlike on land, a fleet's fire never falls below the rules' minimum share, however
        // little life it has left.
        const float fA = std::max(a / LA, naval.fMinimoDanoPorEstadoCasco);
        const float fB = std::max(b / LB, naval.fMinimoDanoPorEstadoCasco);
        if (!PasoFuego(A, B, fA, fB, a, b, d))
            break;
    }
    return {1.0f + std::max(0.0f, a / LA), 1.0f + std::max(0.0f, b / LB)};
}

uint32_t IndicadorDificultad(float fPropio, float fOponente, float fRango)
{
    // An opponent without value is easy even for a side that has none itself, and the division
    // below is avoided.
    if (fOponente <= kEpsilon)
        return 0;
    const float q = fPropio / fOponente;
    // With a range of 0.2, a ratio of 1.3 is easy, 0.7 is hard and 1.2 is still even, since the
    // limits belong to the even band.
    if (q - (1.0f + fRango) > kEpsilon)
        return 0;
    if ((1.0f - fRango) - q > kEpsilon)
        return 2;
    return 1;
}

namespace
{
// While Valores runs, c and z hold sums; on return they are averages per ship, so fleets of
// different sizes can be compared.
struct TValoresFlota
{
    float n = 0.0f; ///< ships
    float c = 0.0f; ///< crew value
    float z = 0.0f; ///< size
};

TValoresFlota Valores(const std::vector<TBarcoEvasion>& barcos)
{
    TValoresFlota v;
    for (const TBarcoEvasion& barco : barcos)
    {
        // The + 1 lets crew type 0 count; type -1 adds nothing. Type 2 with a crew of 50 adds 150.
        v.c += static_cast<float>(barco.tipoTripulacion + 1) * barco.fTripulacion;
        static constexpr float kTamanyos[] = {2.0f, 3.0f, 1.0f};
        // A type outside the table adds no size, but the ship still counts in n and so lowers the
        // average.
        v.z += barco.tipo >= 0 && barco.tipo < 3 ? kTamanyos[barco.tipo] : 0.0f;
    }
    v.n = static_cast<float>(barcos.size());
    if (!barcos.empty())
    {
        v.c /= v.n;
        v.z /= v.n;
    }
    return v;
}
} // namespace

bool ManiobraEvasiva(const std::vector<TBarcoEvasion>& atacantes, const std::vector<TBarcoEvasion>& defensores,
                     const TValoresReglaManiobraNavalEvasion& pesos)
{
    // Returns before drawing luck, so this case leaves the random sequence untouched. It also
    // guarantees that n is not 0 in the division below.
    if (atacantes.empty() || defensores.empty())
        return true;
    const TValoresFlota va = Valores(atacantes);
    const TValoresFlota vd = Valores(defensores);
    const float nMin = std::min(va.n, vd.n);
    const float cMax = std::max(va.c, vd.c);
    const float zMin = std::min(va.z, vd.z);
    // Luck is drawn in whole hundredths: a weight of 0.25 gives an upper limit of 25. A negative
    // weight becomes 0, which keeps the limits in order.
    const int iSuerte = std::max(0, static_cast<int>(pesos.fPesoSuerte * 100.0f));
    auto puntos = [&](const TValoresFlota& v)
    {
        // Fewer ships, a better crew and smaller ships raise the score, each measured against the
        // better side. With 2 ships against 4, the smaller fleet gets the full weight for numbers
        // and the larger one half.
        return static_cast<float>(RandomRange(0, iSuerte)) * 0.01f + nMin / v.n * pesos.fPesoCantidadBarcos +
               Div(v.c, cMax) * pesos.fPesoExperienciaTripulacion + Div(zMin, v.z) * pesos.fPesoEmbergaduraBarcos;
    };
    // The attacker's score must be computed first, because each call draws a random number.
    const float fAtacante = puntos(va);
    const float fDefensor = puntos(vd);
    // The attacker has to be clearly ahead to prevent the evasion; equal scores favour the
    // defender.
    return !(fAtacante - fDefensor > kEpsilon);
}
} // namespace fuerza

#include "platform/Safeguards.h"
