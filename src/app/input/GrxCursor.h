// CGrxCursor, the cursor object the input service moves, and CGrxDeviceCursor, the one that shows an image
// on the render device's cursor.
#pragma once

#include "app/input/CursorDevice.h"
#include "platform/window/Window.h"

#include <cstdint>

class CGrxCursor
{
public:
    CGrxCursor() = default;
    virtual ~CGrxCursor() = default;
    CGrxCursor(const CGrxCursor&) = delete;
    CGrxCursor& operator=(const CGrxCursor&) = delete;

    /// Hands the position to the device.
    virtual void Apply() = 0;
    virtual void SetVisible(bool bVisible);
    /// The position less the hot spot, clamped when clamping is on; applied when visible and not frozen.
    virtual void SetPosition(platform::POINT point);
    /// The raw position, as last given.
    virtual platform::POINT GetPosition() const;
    virtual void Freeze();
    virtual void Unfreeze();
    virtual void SetImageByName(int iHotX, int iHotY, const char* pszTexture) = 0;
    virtual void SetImage(int iHotX, int iHotY, uint32_t uTexture) = 0;
    virtual platform::POINT GetHotSpot() const = 0;
    virtual void SetHotSpot(int iHotX, int iHotY) = 0;
    /// Puts the current image and hot spot on the device again.
    virtual void Reapply() = 0;
    virtual void SetClampMin(platform::POINT point);
    virtual void SetClampMax(platform::POINT point);
    virtual void SetClampEnabled(bool bEnabled);

    bool IsVisible() const { return m_bVisible; }
    bool IsFrozen() const { return m_bFrozen; }
    uint32_t GetTexture() const { return m_uTexture; }

protected:
    void Clamp();

    platform::POINT m_position{0, 0}; ///< what is handed to the device
    platform::POINT m_raw{0, 0};
    platform::POINT m_hotSpot{0, 0};
    platform::POINT m_clampMin{0, 0};
    platform::POINT m_clampMax{0, 0};
    bool m_bVisible = false;
    bool m_bFrozen = false;
    bool m_bClamp = false;
    uint32_t m_uTexture = 0; ///< texture-cache index of the current image, 0 none
};

class CGrxDeviceCursor final : public CGrxCursor
{
public:
    /// Listens for device resets while it lives. bHardware: the device moves the cursor itself.
    CGrxDeviceCursor(ICursorDevice* pDevice, bool bHardware);
    ~CGrxDeviceCursor() override;

    void Apply() override;
    void SetVisible(bool bVisible) override;
    /// Takes a point in virtual-screen units; the device gets it in screen pixels of the main window.
    void SetPosition(platform::POINT point) override;
    /// The position in client pixels of the main window.
    platform::POINT GetPosition() const override;
    void SetImageByName(int iHotX, int iHotY, const char* pszTexture) override;
    void SetImage(int iHotX, int iHotY, uint32_t uTexture) override;
    platform::POINT GetHotSpot() const override;
    void SetHotSpot(int iHotX, int iHotY) override;
    void Reapply() override;

    bool IsHardware() const { return m_bHardware; }

private:
    class CResetListener final : public IDeviceResetListener
    {
    public:
        explicit CResetListener(CGrxDeviceCursor& cursor) : m_cursor(cursor) {}
        void OnDeviceLost() override {}
        void OnDeviceReset() override { m_cursor.Reapply(); }

    private:
        CGrxDeviceCursor& m_cursor;
    };

    ICursorDevice* m_pDevice;
    bool m_bHardware;
    CResetListener m_listener{*this};
};
