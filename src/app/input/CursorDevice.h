// What the mouse cursors need of the render device and its texture cache: the device cursor's image, position
// and visibility, the cursor capabilities, textures by name, and word of a device reset.
#pragma once

#include <cstdint>

/// Told by the device when it is lost and after it has been reset.
class IDeviceResetListener
{
public:
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;

protected:
    ~IDeviceResetListener() = default;
};

class ICursorDevice
{
public:
    /// The cursor capabilities report a full-colour hardware cursor.
    virtual bool HasColourHardwareCursor() = 0;

    /// Loads a texture by name through the texture cache with its current default load settings; the
    /// cache index holds one reference for the caller. 0 when it cannot be loaded.
    virtual uint32_t LoadTexture(const char* pszName) = 0;
    virtual void ReleaseTexture(uint32_t uTexture) = 0;

    /// Puts the texture's level-0 surface on the device cursor with that hot spot (in image pixels). False,
    /// changing nothing, when the index names no texture or the texture has no level-0 surface.
    virtual bool SetCursorImage(int iHotX, int iHotY, uint32_t uTexture) = 0;
    /// Moves the device-drawn cursor to a screen position; immediate asks for the move before the next
    /// present.
    virtual void SetCursorPosition(int x, int y, bool bImmediate) = 0;
    /// Returns whether the cursor was shown before.
    virtual bool ShowCursor(bool bShow) = 0;

    virtual void AddResetListener(IDeviceResetListener* pListener) = 0;
    virtual void RemoveResetListener(IDeviceResetListener* pListener) = 0;

protected:
    ~ICursorDevice() = default;
};
