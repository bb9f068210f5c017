// IAlturaMar: the sea heights a ship's motor samples under its hull (physics units at a point of the water
// plane). The naval scenery answers from its ocean; tests give a flat or tilted sea.
#pragma once

#include "core/math/Vector.h"

class IAlturaMar
{
public:
    virtual ~IAlturaMar() = default;
    virtual float AlturaMar(const TVector2& punto) const = 0;
};
