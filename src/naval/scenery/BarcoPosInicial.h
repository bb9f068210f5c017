// A starting slot of a naval scenery: where the ships of some classes of one side start, how they line up
// and how many it takes.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

class CSBNode;

struct TBarcoPosInicial
{
    enum EGrow : uint32_t
    {
        kAlternado = 0, ///< alternately either side of the first position (any value but the two below)
        kAdelante = 1,
        kAtras = 2,
    };

    TVector2 m_v2Pos{};                  ///< first position, from the centre of the total map size
    TVector2 m_v2Spacing{3000.0f, 0.0f}; ///< offset between consecutive ships
    float m_fAngle = 0.0f;               ///< heading of the ships, radians
    uint32_t m_grow = kAlternado;
    bool m_bTipoBarcos[3] = {false, false, false}; ///< by ship class: line, frigate, corvette
    uint32_t m_uOccupied = 0;
    uint32_t m_uMax = 0;

    /// "POS", "SPACING", "ANGLE" (whole degrees), "GROW", "NAVIOS", "FRAGATAS", "CORBETAS" and "MAX"; a key
    /// that is missing or of another kind keeps its default.
    static TBarcoPosInicial Read(const CSBNode& node);

    bool Acepta(uint32_t uClase) const { return uClase < 3 && m_bTipoBarcos[uClase] && m_uOccupied < m_uMax; }
    /// The place of the ship with the side's running index, from the slot's base (total size / 2 + pos).
    TVector2 Posicion(const TVector2& base, uint32_t uIndice) const;
};
