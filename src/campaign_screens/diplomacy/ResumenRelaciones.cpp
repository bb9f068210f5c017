// The relations viewer's figures, apart from its controls.
#include "campaign_screens/diplomacy/ResumenRelaciones.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
constexpr float kNeutral = 50.0f;
// The spacing of floats next to 50 is wider than this margin, so in effect only exactly 50 counts
// as neutral.
constexpr float kMargen = 0.000001f;
} // namespace

SResumenRelaciones ResumirRelaciones(const std::vector<SJugadorRelacion>& otros)
{
    SResumenRelaciones r;
    for (const SJugadorRelacion& j : otros)
    {
        // A neutral player enters neither list but still counts in the mean below.
        if (j.fHostilidad - kNeutral > kMargen)
            r.hostiles.push_back(j);
        else if (kNeutral - j.fHostilidad > kMargen)
            r.amigos.push_back(j);
    }
    std::stable_sort(r.hostiles.begin(), r.hostiles.end(),
                     [](const SJugadorRelacion& a, const SJugadorRelacion& b) { return a.fHostilidad > b.fHostilidad; });
    std::stable_sort(r.amigos.begin(), r.amigos.end(),
                     [](const SJugadorRelacion& a, const SJugadorRelacion& b) { return a.fHostilidad < b.fHostilidad; });
    // The cut to two follows the sorting; done earlier, it would keep the first two in player
    // order instead of the extremes.
    r.hostiles.resize(std::min<size_t>(r.hostiles.size(), 2));
    r.amigos.resize(std::min<size_t>(r.amigos.size(), 2));
    if (!otros.empty())
    {
        double fSuma = 0.0;
        for (const SJugadorRelacion& j : otros)
            fSuma += static_cast<double>(j.fHostilidad);
        r.media = static_cast<float>(fSuma / static_cast<double>(otros.size()));
    }
    return r;
}

std::string TextoActitud(float fHostilidad)
{
    // Hostility 33.2 has the ceiling 34 and shows 66.
    return std::to_string(100 - static_cast<int32_t>(std::ceil(fHostilidad)));
}

std::string TextoMedia(const std::optional<float>& media)
{
    return media ? std::to_string(static_cast<int32_t>(100.0f - *media)) : std::string(" ");
}

uint32_t PasosBarra(const std::optional<float>& media, uint32_t uPasos, bool bHostil)
{
    if (!media)
        return 0;
    // The bar's own side is made positive: mean 75 with 10 steps gives 25, hence 10 × 25 / 50 = 5
    // hostile steps, and -25, hence 0, on the friendly bar.
    const float fLado = bHostil ? *media - kNeutral : kNeutral - *media;
    if (fLado <= kMargen)
        return 0;
    return static_cast<uint32_t>(static_cast<float>(uPasos) * fLado / kNeutral);
}
