// CUIC_MinNavalMap: the naval battle's minimap, one icon per ship in its side's colours;
// CUIC_MinNavalMapBarco is a ship's icon.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <cstdint>

class IShipSource;

class CUIC_MinNavalMap final : public CUIC_MinMap
{
public:
    explicit CUIC_MinNavalMap(CProc* pParent);

    bool Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
               const StrHandle* phEscenario) override;

private:
    bool BuildBarcos();

    TServiceLink<IShipSource> m_Barcos;
};

class CUIC_MinNavalMapBarco final : public CUIC_MinMapEfectivo
{
public:
    explicit CUIC_MinNavalMapBarco(CProc* pParent);

    /// At the ship's position and heading.
    void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) override;

private:
    TServiceLink<IShipSource> m_Barcos;
};
