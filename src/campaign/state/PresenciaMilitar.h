// TPresenciaMilitar: the fighting strength of a set of units in fifteen fields of counts, weighted averages
// and sums, so that strengths can be merged, scaled and compared cheaply.
#pragma once

#include <cstdint>

struct TPresenciaMilitar
{
    /// Every field 0.
    void Reset();
    /// Merges the other summary in: counts and sums added, averages weighted by the counts before the merge.
    TPresenciaMilitar& Add(const TPresenciaMilitar& other);
    /// Fills out with a copy of this one with the other merged in; this one is unchanged.
    TPresenciaMilitar& Sum(TPresenciaMilitar& out, const TPresenciaMilitar& other) const;
    /// Fills out with this one scaled: sums and value times the factor, counts scaled and truncated toward
    /// zero (a negative product gives 0, a product past 32 bits the largest count), averages as they are.
    TPresenciaMilitar& Scale(float fFactor, TPresenciaMilitar& out) const;

    bool operator==(const TPresenciaMilitar& other) const;
    bool operator!=(const TPresenciaMilitar& other) const { return !(*this == other); }
    /// By overall value only.
    bool operator<(const TPresenciaMilitar& other) const { return fValorBando < other.fValorBando; }
    bool operator>(const TPresenciaMilitar& other) const { return fValorBando > other.fValorBando; }

    float fValorBando = 0.0f;
    uint32_t uNumUnidades = 0;
    uint32_t uNumUnidadesDistancia = 0;
    uint32_t uNumUnidadesCarga = 0;
    uint32_t uNumUnidadesMelee = 0;
    float fMediaRangoMaximo = 0.0f;     ///< weighted by the ranged units
    float fMediaVelocidadNormal = 0.0f; ///< weighted by all units
    float fDanoDistancia = 0.0f;
    float fVidaDistancia = 0.0f;
    float fMediaDistanciaCarga = 0.0f; ///< weighted by the charging units
    float fMediaVelocidadCarga = 0.0f; ///< weighted by the charging units
    float fDanoCarga = 0.0f;
    float fVidaCarga = 0.0f;
    float fDanoMelee = 0.0f;
    float fVidaMelee = 0.0f;
};
static_assert(sizeof(TPresenciaMilitar) == 60, "fifteen 4-byte fields, no virtual operations");
