// A naval battle's ships for the widget tests: four ships, two a side (or eight, four a side), on a naval
// map of 8000 by 6000, offered through the ship seam.
#pragma once

#include "ui/widgets/units/ShipSource.h"

#include <algorithm>
#include <string>
#include <vector>

// Keeps a list of ship records in memory and answers the ship interface's queries from it. The
// constructor fills the list with fixed values worked out from each ship's index, so results are
// predictable. A caller walks the ids from GetFirstBarcoID through GetNextBarcoID until 0 and
// passes each to GetBarco for a copy. A test can change the public fields, or a record reached
// through Find, and the next query shows the change.
class CFakeShipSource final : public IShipSource
{
public:
    /// Ships 1 to n; the first two and, of eight, also 5 and 6 attack. Campaign ids are 100 more.
    explicit CFakeShipSource(uint32_t uCount = 4)
    {
        const float kStrength[8][3] = {{100.5f, 40.0f, 60.7f}, {80.0f, 30.0f, 50.0f}, {90.0f, 35.0f, 55.0f},
                                       {70.0f, 25.0f, 45.0f},  {60.0f, 20.0f, 40.0f}, {50.0f, 15.0f, 35.0f},
                                       {40.0f, 10.0f, 30.0f},  {30.0f, 5.0f, 25.0f}};
        // A count above 8 is cut to the rows of the table; 0 leaves the list empty.
        for (uint32_t i = 0; i < std::min(uCount, 8u); ++i)
        {
            SShipView ship;
            ship.uIDBarco = i + 1;
            ship.uIDCampana = i + 101;
            ship.uBando = i % 4 < 2 ? 1 : 0;
            ship.fCasco = kStrength[i][0];
            ship.fVelas = kStrength[i][1];
            ship.fTripulacion = kStrength[i][2];
            ship.pos[0] = 1000.0f + 1500.0f * static_cast<float>(i % 4);
            // Ships 5 to 8 repeat the x of ships 1 to 4, so the last term keeps them apart: ship 2
            // is at (2500, 2000), ship 6 at (2500, 2500).
            ship.pos[1] = 1000.0f + 1000.0f * static_cast<float>(i % 4) + 500.0f * static_cast<float>(i / 4);
            ship.fAng = 0.5f * static_cast<float>(i);
            ship.uTipoBarco = i % 3;
            ship.uTipoTripulacion = i % 5;
            ship.fCondicion[0] = 1.0f - 0.1f * static_cast<float>(i);
            ship.fCondicion[1] = 0.5f;
            ship.fCondicion[2] = 0.25f;
            ship.fRecarga[0] = 1.0f;
            ship.fRecarga[1] = 0.5f;
            ship.fVelocidad = 0.75f;
            ship.uLastVelocidad = 4 + i;
            ship.uMaxVelocidad = 12;
            m_Ships.push_back(ship);
        }
    }

    uint32_t GetFirstBarcoID() const override { return m_Ships.empty() ? 0 : m_Ships.front().uIDBarco; }
    uint32_t GetNextBarcoID(uint32_t uIDBarco) const override
    {
        // Written as i + 1 < size because size - 1 would wrap around on an empty list. The last
        // ship and an unknown id both end in 0.
        for (size_t i = 0; i + 1 < m_Ships.size(); ++i)
            if (m_Ships[i].uIDBarco == uIDBarco)
                return m_Ships[i + 1].uIDBarco;
        return 0;
    }
    /// A ship without a name given by the test is named "BARCO_<id>".
    bool GetBarco(uint32_t uIDBarco, SShipView& view) const override
    {
        const SShipView* pShip = Find(uIDBarco);
        if (pShip == nullptr)
            return false;
        view = *pShip;
        // The default name goes into the caller's copy only; the stored record stays unnamed.
        if (!view.hNombre)
            view.hNombre = StrHandle(std::string_view("BARCO_" + std::to_string(uIDBarco)));
        return true;
    }
    void GetExtension(float& fAncho, float& fAlto) const override
    {
        fAncho = m_fAncho;
        fAlto = m_fAlto;
    }
    bool IsPausa() const override { return m_bPausa; }

    SShipView* Find(uint32_t uIDBarco)
    {
        // The cast to const selects the other overload; without it this method would call itself
        // endlessly.
        return const_cast<SShipView*>(static_cast<const CFakeShipSource*>(this)->Find(uIDBarco));
    }
    const SShipView* Find(uint32_t uIDBarco) const
    {
        const auto found = std::find_if(m_Ships.begin(), m_Ships.end(),
                                        [uIDBarco](const SShipView& s) { return s.uIDBarco == uIDBarco; });
        return found == m_Ships.end() ? nullptr : &*found;
    }

    // List order is the walk order. Adding ships can invalidate pointers obtained from Find.
    std::vector<SShipView> m_Ships;
    float m_fAncho = 8000.0f;
    float m_fAlto = 6000.0f;
    bool m_bPausa = false;
};
