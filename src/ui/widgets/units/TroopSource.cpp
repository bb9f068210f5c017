// The tutorial troop keys over any troop source.
#include "ui/widgets/units/TroopSource.h"

#include "platform/Safeguards.h"

// Turns a tutorial key into a troop type and a side rule, then walks the troop list to the first
// match. An identifier of 0 ends the walk.
uint32_t ITroopSource::FindTutorialTroop(uint32_t uKey) const
{
    bool bAnySide = false;
    uint32_t uTipo = 0;
    switch (uKey)
    {
    case 0:
        uTipo = 1;
        break;
    case 1:
        uTipo = 2;
        break;
    case 2:
        uTipo = 256;
        break;
    case 3:
        uTipo = 16384;
        break;
    case 4:
        uTipo = 16;
        break;
    case 10:
        uTipo = 1;
        bAnySide = true;
        break;
    case 11:
        uTipo = 256;
        bAnySide = true;
        break;
    default:
        return 0;
    }
    for (uint32_t uID = GetFirstTropaId(); uID != 0; uID = GetNextTropaId(uID))
    {
        STroopView view;
        // The type must be equal, not just contain the bit: a troop of type 3 fits neither key 0
        // nor key 1.
        if (GetTropa(uID, view) && view.uTipo == uTipo && (bAnySide || view.uBando == 1))
            return uID;
    }
    return 0;
}
