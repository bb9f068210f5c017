// The ship seam's defaults and the ship widgets' name tables.
#include "ui/widgets/units/ShipSource.h"

#include <cmath>
#include <iterator>

uint32_t IShipSource::GetIDBarcoBatalla(uint32_t uIDCampana) const
{
    SShipView view;
    for (uint32_t uID = GetFirstBarcoID(); uID != 0; uID = GetNextBarcoID(uID))
        if (GetBarco(uID, view) && view.uIDCampana == uIDCampana)
            return uID;
    return 0;
}

StrHandle GetTipoBarcoName(uint32_t uTipo)
{
    // Type 3 has no name of its own.
    static const char* const kNames[] = {"NAVIO_LINEA", "FRAGATA",   "CORBETA", nullptr,
                                         "BERGANTIN",   "PAQUEBOTE", "URCA"};
    const char* pszName = uTipo < std::size(kNames) ? kNames[uTipo] : nullptr;
    return StrHandle(pszName != nullptr ? pszName : "NULO");
}

StrHandle GetTipoTripulacionName(uint32_t uTipo)
{
    static const char* const kNames[] = {"TRIPULACION_NOVATA", "TRIPULACION_MEDIA",
                                         "TRIPULACION_EXPERIMENTADA", "TRIPULACION_VETERANA",
                                         "TRIPULACION_ELITE"};
    return StrHandle(uTipo < std::size(kNames) ? kNames[uTipo] : "TRIPULACION_NULA");
}

uint32_t BarValueFromFraction(float fFraction, uint32_t uMax)
{
    // The battle's fractions are not checked before they reach the bars.
    const float fClamped = std::isnan(fFraction) ? 0.0f : std::fmin(std::fmax(fFraction, 0.0f), 1.0f);
    return static_cast<uint32_t>(fClamped * static_cast<float>(uMax));
}

#include "platform/Safeguards.h"
