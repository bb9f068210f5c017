// svcGestorFisicaBarcos: the movement bodies of all ships of the battle and their collision tests. The ship
// manager embeds it; the bodies come with the physics manager.
#pragma once

class svcGestorFisicaBarcos
{
public:
    void Update() {}
};
