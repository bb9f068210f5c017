// The diplomacy window's figures, kept apart from its controls.
#include "campaign_screens/diplomacy/ComparativaDiplomacia.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Safeguards.h"

namespace
{
/// Truncation towards zero, saturated: a valuation far out of range must not overflow the conversion.
int32_t Truncar(double f)
{
    // Both int32_t limits have an exact double form, so comparing against them here loses nothing.
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // The negated test also catches NaN, which compares false with everything and so gives the
    // minimum instead of reaching the cast.
    if (!(f > kMin))
        return std::numeric_limits<int32_t>::min();
    if (!(f < kMax))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(f);
}
} // namespace

uint32_t IndiceColorAmistad(float fHostilidad, uint32_t uColores)
{
    if (uColores == 0)
        return 0;
    // With 5 colours, hostility 50 gives 2.5 and so index 2; hostility 100 gives 5, which the
    // clamp brings back to 4.
    const int32_t i = Truncar(static_cast<double>(fHostilidad) * uColores * 0.01);
    return static_cast<uint32_t>(std::clamp<int32_t>(i, 0, static_cast<int32_t>(uColores) - 1));
}

int32_t PasoBarraHostilidad(bool bConReceptor, float fHostilidad)
{
    if (!bConReceptor)
        return 0;
    // Hostility 75 gives 0.39 × 25 = 9.75, cut to 9, hence step 10.
    return std::min(40, 1 + Truncar(0.39 * (100.0 - static_cast<double>(fHostilidad))));
}

int32_t PorcentajeComparativa(int32_t iValoracion, int32_t iDinero)
{
    const double v = iValoracion;
    const double m = iDinero;
    int32_t p = 100;
    // For V = 100, M = 150 gives 50 and M = 200 gives 100. For V = -100, M = -150 gives 50 and M =
    // -100 gives 100.
    if (iValoracion > 0)
        p = Truncar((m - v) / v * 100.0);
    else if (iValoracion < 0)
        p = Truncar(((v - m) / v + 1.0) * 100.0);
    return std::clamp(p, 0, 100);
}

int32_t CantidadComparativa(int32_t iValoracion)
{
    // The half is truncated before the tenth is added: 1000 becomes 1500, then 1650, and is cut to
    // 1600 below.
    const int32_t b = Truncar(static_cast<double>(1.5f * static_cast<float>(iValoracion)));
    const float fB = static_cast<float>(b);
    int32_t c = Truncar(static_cast<double>(fB + 0.1f * fB));
    if (c == 0)
        c = 1;
    uint32_t uDigitos = 0;
    // The 64-bit absolute value exists even for the lowest int32_t.
    for (int64_t a = std::llabs(static_cast<int64_t>(c)); a != 0; a /= 10)
        ++uDigitos;
    if (uDigitos >= 3)
    {
        int32_t iPotencia = 1;
        for (uint32_t i = 0; i + 2 < uDigitos; ++i)
            iPotencia *= 10;
        return c - c % iPotencia;
    }
    // 33 becomes 35 and 36 becomes 40; a last digit of 0 also goes up, so 40 becomes 45.
    const int32_t r = c % 10;
    return c + (r <= 5 ? 5 - r : 10 - r);
}

uint32_t TamanyoMonton(int32_t iValor, const std::vector<int32_t>& limites)
{
    const int64_t a = std::llabs(static_cast<int64_t>(iValor));
    // Limits are exclusive: with limits 10 and 20, a value of 10 gives pile 1 and 25 gives pile 2.
    for (uint32_t i = 0; i < 4; ++i)
        if (i >= limites.size() || a < limites[i])
            return i;
    return 4;
}
