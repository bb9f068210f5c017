// TPresenciaMilitar: merging, scaling and comparing strength summaries.
#include "campaign/state/PresenciaMilitar.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Merges, scales and compares strength summaries. Add turns the unit counts of both sides into
// weights, blends the four averages with them and only then adds up the sums and counts. Sum and
// Scale first copy this summary into the output and then work on that copy, Sum by handing it to
// Add. Counts are scaled through ScaleCount, which keeps the float product inside the range of the
// unsigned field.
struct SWeights
{
    float fThis = 0.0f;
    float fOther = 0.0f;
};

SWeights WeightsOf(uint32_t uThis, uint32_t uOther)
{
    // Added in 64 bits: two counts of 3,000,000,000 give 6,000,000,000 here, where 32 bits would
    // wrap to 1,705,032,704.
    const uint64_t uTotal = uint64_t{uThis} + uOther;
    // With no units on either side both weights stay 0 and the average becomes 0; dividing would
    // give 0/0, a NaN that every later merge would carry on.
    if (uTotal == 0)
        return {};
    return {static_cast<float>(uThis) / static_cast<float>(uTotal),
            static_cast<float>(uOther) / static_cast<float>(uTotal)};
}

float Average(const SWeights& w, float fThis, float fOther)
{
    // 10 units averaging 4 merged with 30 averaging 8 weigh 0.25 and 0.75, which gives 7.
    return w.fOther * fOther + w.fThis * fThis;
}

uint32_t ScaleCount(uint32_t uCount, float fFactor)
{
    const float fProduct = static_cast<float>(uCount) * fFactor;
    // NaN and negative products are caught before the cast, because converting them to an unsigned
    // integer is undefined in general.
    if (std::isnan(fProduct) || fProduct <= 0.0f)
        return 0;
    // The bound is 2^32, which a float holds exactly; UINT32_MAX has no exact float form.
    if (fProduct >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(fProduct);
}
} // namespace

void TPresenciaMilitar::Reset()
{
    *this = TPresenciaMilitar();
}

TPresenciaMilitar& TPresenciaMilitar::Add(const TPresenciaMilitar& other)
{
    // All three weights are taken before any count changes; computed after the additions below,
    // they would count the other side twice.
    const SWeights todas = WeightsOf(uNumUnidades, other.uNumUnidades);
    const SWeights distancia = WeightsOf(uNumUnidadesDistancia, other.uNumUnidadesDistancia);
    const SWeights carga = WeightsOf(uNumUnidadesCarga, other.uNumUnidadesCarga);
    fMediaRangoMaximo = Average(distancia, fMediaRangoMaximo, other.fMediaRangoMaximo);
    fMediaVelocidadNormal = Average(todas, fMediaVelocidadNormal, other.fMediaVelocidadNormal);
    fMediaDistanciaCarga = Average(carga, fMediaDistanciaCarga, other.fMediaDistanciaCarga);
    fMediaVelocidadCarga = Average(carga, fMediaVelocidadCarga, other.fMediaVelocidadCarga);
    fDanoDistancia += other.fDanoDistancia;
    fVidaDistancia += other.fVidaDistancia;
    fDanoCarga += other.fDanoCarga;
    fVidaCarga += other.fVidaCarga;
    fDanoMelee += other.fDanoMelee;
    fVidaMelee += other.fVidaMelee;
    uNumUnidades += other.uNumUnidades;
    uNumUnidadesDistancia += other.uNumUnidadesDistancia;
    uNumUnidadesCarga += other.uNumUnidadesCarga;
    uNumUnidadesMelee += other.uNumUnidadesMelee;
    fValorBando += other.fValorBando;
    return *this;
}

TPresenciaMilitar& TPresenciaMilitar::Sum(TPresenciaMilitar& out, const TPresenciaMilitar& other) const
{
    // out may be this summary itself but not other: the copy would overwrite other before it is
    // merged.
    out = *this;
    return out.Add(other);
}

TPresenciaMilitar& TPresenciaMilitar::Scale(float fFactor, TPresenciaMilitar& out) const
{
    out = *this;
    out.fValorBando *= fFactor;
    for (float* p : {&out.fDanoDistancia, &out.fVidaDistancia, &out.fDanoCarga, &out.fVidaCarga,
                     &out.fDanoMelee, &out.fVidaMelee})
        *p *= fFactor;
    // Each count is truncated by itself: at 0.5, a total of 2 with parts 1 and 1 becomes 1 with
    // parts 0 and 0.
    for (uint32_t* p :
         {&out.uNumUnidades, &out.uNumUnidadesDistancia, &out.uNumUnidadesCarga, &out.uNumUnidadesMelee})
        *p = ScaleCount(*p, fFactor);
    return out;
}

bool TPresenciaMilitar::operator==(const TPresenciaMilitar& other) const
{
    // Exact on every field, unlike the ordering operators: two summaries can be neither less nor
    // greater than each other and still differ.
    return fValorBando == other.fValorBando && uNumUnidades == other.uNumUnidades &&
           uNumUnidadesDistancia == other.uNumUnidadesDistancia &&
           uNumUnidadesCarga == other.uNumUnidadesCarga && uNumUnidadesMelee == other.uNumUnidadesMelee &&
           fMediaRangoMaximo == other.fMediaRangoMaximo &&
           fMediaVelocidadNormal == other.fMediaVelocidadNormal && fDanoDistancia == other.fDanoDistancia &&
           fVidaDistancia == other.fVidaDistancia && fMediaDistanciaCarga == other.fMediaDistanciaCarga &&
           fMediaVelocidadCarga == other.fMediaVelocidadCarga && fDanoCarga == other.fDanoCarga &&
           fVidaCarga == other.fVidaCarga && fDanoMelee == other.fDanoMelee && fVidaMelee == other.fVidaMelee;
}

#include "platform/Safeguards.h"
