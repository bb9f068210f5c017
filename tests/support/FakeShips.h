// A naval battle's ships for the widget tests: four ships, two a side, on a naval map of 8000 by 6000,
// offered through the ship seam.
#pragma once

#include "ui/widgets/ShipSource.h"

#include <algorithm>
#include <vector>

class CFakeShipSource final : public IShipSource
{
public:
    CFakeShipSource()
    {
        // Ships 1 and 2 attack, 3 and 4 defend; campaign ids are 100 more.
        const float kStrength[4][3] = {
            {100.5f, 40.0f, 60.7f}, {80.0f, 30.0f, 50.0f}, {90.0f, 35.0f, 55.0f}, {70.0f, 25.0f, 45.0f}};
        for (uint32_t i = 0; i < 4; ++i)
        {
            SShipView ship;
            ship.uIDBarco = i + 1;
            ship.uIDCampana = i + 101;
            ship.uBando = i < 2 ? 1 : 0;
            ship.fCasco = kStrength[i][0];
            ship.fVelas = kStrength[i][1];
            ship.fTripulacion = kStrength[i][2];
            ship.pos[0] = 1000.0f + 1500.0f * static_cast<float>(i);
            ship.pos[1] = 1000.0f + 1000.0f * static_cast<float>(i);
            ship.fAng = 0.5f * static_cast<float>(i);
            m_Ships.push_back(ship);
        }
    }

    uint32_t GetFirstBarcoID() const override { return m_Ships.empty() ? 0 : m_Ships.front().uIDBarco; }
    uint32_t GetNextBarcoID(uint32_t uIDBarco) const override
    {
        for (size_t i = 0; i + 1 < m_Ships.size(); ++i)
            if (m_Ships[i].uIDBarco == uIDBarco)
                return m_Ships[i + 1].uIDBarco;
        return 0;
    }
    bool GetBarco(uint32_t uIDBarco, SShipView& view) const override
    {
        const auto found = std::find_if(m_Ships.begin(), m_Ships.end(),
                                        [uIDBarco](const SShipView& s) { return s.uIDBarco == uIDBarco; });
        if (found == m_Ships.end())
            return false;
        view = *found;
        return true;
    }
    void GetExtension(float& fAncho, float& fAlto) const override
    {
        fAncho = m_fAncho;
        fAlto = m_fAlto;
    }

    std::vector<SShipView> m_Ships;
    float m_fAncho = 8000.0f;
    float m_fAlto = 6000.0f;
};
