// The mask bits of the event numbers and the table of mask names.
#include "app/input/InputEvents.h"

#include <iterator>

namespace
{
// Translates event numbers and textual mask names into the bits by which receivers choose their
// events. The first table is indexed directly by event number, so its order must follow
// EInputEvent, with 0 in the unused first slot. The second is searched by name and also holds
// groups such as MOUSE_CLICKS.
constexpr uint32_t kEventMaskBits[] = {
    0,
    MOUSE_MOVE,
    MOUSE_ENTER,
    MOUSE_LEAVE,
    MOUSE_L_CLICK,
    MOUSE_L_DBLCLICK,
    MOUSE_L_RELEASE,
    MOUSE_L_DRAG,
    MOUSE_M_CLICK,
    MOUSE_M_DBLCLICK,
    MOUSE_M_RELEASE,
    MOUSE_M_DRAG,
    MOUSE_R_CLICK,
    MOUSE_R_DBLCLICK,
    MOUSE_R_RELEASE,
    MOUSE_R_DRAG,
    MOUSE_WHEEL,
    KEY_DOWN,
    KEY_UP,
    CHAR,
};
} // namespace

// A row too few would leave an entry with a null name, which the comparison in InputMaskFromName
// cannot take.
const SInputMaskName kInputMaskNames[31] = {
    {"MOUSE_MOVE", MOUSE_MOVE},
    {"MOUSE_ENTER", MOUSE_ENTER},
    {"MOUSE_LEAVE", MOUSE_LEAVE},
    {"MOUSE_L_CLICK", MOUSE_L_CLICK},
    {"MOUSE_L_RELEASE", MOUSE_L_RELEASE},
    {"MOUSE_L_DBLCLICK", MOUSE_L_DBLCLICK},
    {"MOUSE_L_DRAG", MOUSE_L_DRAG},
    {"MOUSE_LEFT_BUTTON", MOUSE_LEFT_BUTTON},
    {"MOUSE_M_CLICK", MOUSE_M_CLICK},
    {"MOUSE_M_RELEASE", MOUSE_M_RELEASE},
    {"MOUSE_M_DBLCLICK", MOUSE_M_DBLCLICK},
    {"MOUSE_M_DRAG", MOUSE_M_DRAG},
    {"MOUSE_MIDDLE_BUTTON", MOUSE_MIDDLE_BUTTON},
    {"MOUSE_R_CLICK", MOUSE_R_CLICK},
    {"MOUSE_R_RELEASE", MOUSE_R_RELEASE},
    {"MOUSE_R_DBLCLICK", MOUSE_R_DBLCLICK},
    {"MOUSE_R_DRAG", MOUSE_R_DRAG},
    {"MOUSE_RIGHT_BUTTON", MOUSE_RIGHT_BUTTON},
    {"MOUSE_WHEEL", MOUSE_WHEEL},
    {"KEY_DOWN", KEY_DOWN},
    {"KEY_UP", KEY_UP},
    {"CHAR", CHAR},
    {"MOUSE_ENTER_LEAVE", MOUSE_ENTER_LEAVE},
    {"MOUSE_CLICKS", MOUSE_CLICKS},
    {"MOUSE_RELEASES", MOUSE_RELEASES},
    {"MOUSE_DBLCLICKS", MOUSE_DBLCLICKS},
    {"MOUSE_CLICKS_RELEASES", MOUSE_CLICKS_RELEASES},
    {"MOUSE", MOUSE},
    {"KEYS", KEYS},
    {"KEYBOARD", KEYBOARD},
    {"ALL_EVENTS", ALL_EVENTS},
};

uint32_t InputEventMaskBit(uint32_t uEvent)
{
    // Event 5, a left double click, gives 0x40, while event 6, the release, gives 0x20. Numbers
    // from 20 up lie past the table.
    return uEvent < std::size(kEventMaskBits) ? kEventMaskBits[uEvent] : 0;
}

bool InputMaskFromName(std::string_view name, uint32_t* pValue)
{
    for (const SInputMaskName& entry : kInputMaskNames)
    {
        if (name != entry.pszName)
            continue;
        // A null pointer only asks whether the name is known; an unknown name leaves the target
        // untouched.
        if (pValue != nullptr)
            *pValue = entry.uValue;
        return true;
    }
    return false;
}

#include "platform/Safeguards.h"
