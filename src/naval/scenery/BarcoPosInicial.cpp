// Reading a starting slot and lining its ships up.
#include "naval/scenery/BarcoPosInicial.h"

#include "core/sb/SBNode.h"
#include "graphics/weather/WeatherEntries.h"

#include <numbers>

namespace
{
void Pair(const CSBNode& node, TVector2& out)
{
    out.x = game::ReadWeatherFloat(node.GetChildAt(0), out.x);
    out.y = game::ReadWeatherFloat(node.GetChildAt(1), out.y);
}
} // namespace

TBarcoPosInicial TBarcoPosInicial::Read(const CSBNode& node)
{
    TBarcoPosInicial slot;
    Pair(node.GetChild("POS"), slot.m_v2Pos);
    Pair(node.GetChild("SPACING"), slot.m_v2Spacing);
    slot.m_fAngle = static_cast<float>(game::ReadWeatherInt(node.GetChild("ANGLE"), 0)) *
                    std::numbers::pi_v<float> / 180.0f;
    slot.m_grow = static_cast<uint32_t>(game::ReadWeatherInt(node.GetChild("GROW"), 0));
    const char* const claves[3] = {"NAVIOS", "FRAGATAS", "CORBETAS"};
    for (uint32_t i = 0; i < 3; ++i)
        slot.m_bTipoBarcos[i] = node.GetChild(claves[i]).GetBool(false);
    // A negative capacity is no capacity.
    const int32_t iMax = game::ReadWeatherInt(node.GetChild("MAX"), 0);
    slot.m_uMax = iMax > 0 ? static_cast<uint32_t>(iMax) : 0;
    return slot;
}

TVector2 TBarcoPosInicial::Posicion(const TVector2& base, uint32_t uIndice) const
{
    float fPasos = 0.0f;
    if (m_grow == kAdelante)
        fPasos = static_cast<float>(uIndice);
    else if (m_grow == kAtras)
        fPasos = -static_cast<float>(uIndice);
    else if (uIndice % 2 == 1)
        fPasos = static_cast<float>((uIndice + 1) / 2);
    else
        fPasos = -static_cast<float>(uIndice / 2);
    return {base.x + fPasos * m_v2Spacing.x, base.y + fPasos * m_v2Spacing.y};
}
