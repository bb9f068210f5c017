// CGrxCursorDevice: the mouse cursors' view of the render device, its cursor, the texture cache and the
// device's reset list.
#pragma once

#include "app/input/CursorDevice.h"
#include "render/device/GrxResources.h"

#include <memory>
#include <vector>

class CGrxCursorDevice final : public ICursorDevice
{
public:
    CGrxCursorDevice();
    /// Takes every listener still registered off the reset list.
    ~CGrxCursorDevice();
    CGrxCursorDevice(const CGrxCursorDevice&) = delete;
    CGrxCursorDevice& operator=(const CGrxCursorDevice&) = delete;

    /// False without a device.
    bool HasColourHardwareCursor() override;
    uint32_t LoadTexture(const char* pszName) override;
    void ReleaseTexture(uint32_t uTexture) override;
    /// Also false without a device, for a negative hot spot or when the device refuses the surface.
    bool SetCursorImage(int iHotX, int iHotY, uint32_t uTexture) override;
    void SetCursorPosition(int x, int y, bool bImmediate) override;
    /// False without a device.
    bool ShowCursor(bool bShow) override;
    /// A listener added twice is told once.
    void AddResetListener(IDeviceResetListener* pListener) override;
    void RemoveResetListener(IDeviceResetListener* pListener) override;

private:
    /// Carries the reset list's word to one listener.
    class CResetForwarder final : public IGrxResettable
    {
    public:
        explicit CResetForwarder(IDeviceResetListener* pListener) : m_pListener(pListener) {}
        void OnLostDevice() override { m_pListener->OnDeviceLost(); }
        void OnResetDevice() override { m_pListener->OnDeviceReset(); }

        IDeviceResetListener* m_pListener;
    };

    std::vector<std::unique_ptr<CResetForwarder>> m_vForwarders;
};

/// The one the program links to the input service.
CGrxCursorDevice& GetGrxCursorDevice();
