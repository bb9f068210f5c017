// The input events handed to receivers: their numbers, mask bits and records, and the receiver interface.
#pragma once

#include <cstdint>
#include <string_view>

/// Event numbers; the first UI message numbers.
enum EInputEvent : uint32_t
{
    MSG_MOUSE_MOVE = 1,
    MSG_MOUSE_ENTER = 2,
    MSG_MOUSE_LEAVE = 3,
    MSG_MOUSE_L_CLICK = 4,
    MSG_MOUSE_L_DBLCLICK = 5,
    MSG_MOUSE_L_RELEASE = 6,
    MSG_MOUSE_L_DRAG = 7,
    MSG_MOUSE_M_CLICK = 8,
    MSG_MOUSE_M_DBLCLICK = 9,
    MSG_MOUSE_M_RELEASE = 10,
    MSG_MOUSE_M_DRAG = 11,
    MSG_MOUSE_R_CLICK = 12,
    MSG_MOUSE_R_DBLCLICK = 13,
    MSG_MOUSE_R_RELEASE = 14,
    MSG_MOUSE_R_DRAG = 15,
    MSG_MOUSE_WHEEL = 16,
    MSG_KEY_DOWN = 17,
    MSG_KEY_UP = 18,
    MSG_CHAR = 19,
};

/// Mask bits and the named groups of them that definition files use. Within a button the bits run click,
/// release, double click, drag, unlike the event numbers.
enum EInputMask : uint32_t
{
    MOUSE_MOVE = 0x1,
    MOUSE_ENTER = 0x2,
    MOUSE_LEAVE = 0x4,
    MOUSE_L_CLICK = 0x10,
    MOUSE_L_RELEASE = 0x20,
    MOUSE_L_DBLCLICK = 0x40,
    MOUSE_L_DRAG = 0x80,
    MOUSE_LEFT_BUTTON = 0xF0,
    MOUSE_M_CLICK = 0x100,
    MOUSE_M_RELEASE = 0x200,
    MOUSE_M_DBLCLICK = 0x400,
    MOUSE_M_DRAG = 0x800,
    MOUSE_MIDDLE_BUTTON = 0xF00,
    MOUSE_R_CLICK = 0x1000,
    MOUSE_R_RELEASE = 0x2000,
    MOUSE_R_DBLCLICK = 0x4000,
    MOUSE_R_DRAG = 0x8000,
    MOUSE_RIGHT_BUTTON = 0xF000,
    MOUSE_WHEEL = 0x10000,
    KEY_DOWN = 0x100000,
    KEY_UP = 0x200000,
    CHAR = 0x400000,
    MOUSE_ENTER_LEAVE = 0x6,
    MOUSE_CLICKS = 0x1110,
    MOUSE_RELEASES = 0x2220,
    MOUSE_DBLCLICKS = 0x4440,
    MOUSE_CLICKS_RELEASES = 0x3330,
    MOUSE = 0x1FFF7,
    KEYS = 0x300000,
    KEYBOARD = 0x700000,
    ALL_EVENTS = 0x71FFF7,
};

/// A receiver's mask holds 24 bits.
inline constexpr uint32_t kInputMaskBits = 0xFFFFFF;

/// The mask bit of an event number; 0 for a number that is no event.
uint32_t InputEventMaskBit(uint32_t uEvent);

struct SInputMaskName
{
    const char* pszName;
    uint32_t uValue;
};
/// The 31 mask names in the order definition files know them.
extern const SInputMaskName kInputMaskNames[31];
/// The value of a mask name (compared as written); false for an unknown name.
bool InputMaskFromName(std::string_view name, uint32_t* pValue);

// Modifier flags, as the key bindings name them.
inline constexpr uint32_t kModLeftAlt = 1;
inline constexpr uint32_t kModRightAlt = 2;
inline constexpr uint32_t kModLeftControl = 4;
inline constexpr uint32_t kModRightControl = 8;
inline constexpr uint32_t kModShift = 16;

/// The record of every event but the drags.
struct sInputEvent
{
    uint32_t uEvent;
    /// Mouse events: the position as y << 16 | (x & 0xFFFF); key events: the key code; MSG_CHAR: the
    /// character.
    uint32_t uData;
    /// Clicks, double clicks, releases and keys: the modifier flags; the wheel: signed notches; else 0.
    uint32_t uParam;
};

/// The record of the three drag events: positions in virtual-screen units.
struct sInputDragEvent
{
    uint32_t uEvent;
    int16_t iPressX;
    int16_t iPressY;
    int16_t iCurrentX;
    int16_t iCurrentY;
    int16_t iOriginX; ///< the receiver's area's top-left corner moved by the distance dragged
    int16_t iOriginY;
    uint32_t uParam; ///< always 0
};
static_assert(sizeof(sInputEvent) == 12 && sizeof(sInputDragEvent) == 20);

/// What a receiver is handed: both records begin with the event number, which tells them apart.
union UInputEventRecord
{
    sInputEvent event;
    sInputDragEvent drag;
};

inline uint32_t InputEventNumber(const UInputEventRecord& record)
{
    // The event number is the common first member of both records.
    return record.event.uEvent;
}

inline bool IsInputDragEvent(uint32_t uEvent)
{
    return uEvent == MSG_MOUSE_L_DRAG || uEvent == MSG_MOUSE_M_DRAG || uEvent == MSG_MOUSE_R_DRAG;
}

/// The x and y of a mouse event's packed position.
inline int InputEventX(const sInputEvent& event)
{
    return static_cast<int16_t>(event.uData & 0xFFFF);
}
inline int InputEventY(const sInputEvent& event)
{
    return static_cast<int16_t>(event.uData >> 16);
}

class IInputReceiver
{
public:
    virtual ~IInputReceiver() = default;
    /// True when the receiver consumed the event; false lets it go on to older registrations.
    virtual bool OnInputEvent(const UInputEventRecord* pRecord) = 0;
};

/// An area in virtual-screen units; all four edges are inside.
struct SInputArea
{
    int32_t iLeft;
    int32_t iTop;
    int32_t iRight;
    int32_t iBottom;

    bool Holds(int x, int y) const { return iLeft <= x && x <= iRight && iTop <= y && y <= iBottom; }
};
