// The device cursor's image, position and visibility, cursor textures by name, and reset word for cursors.
#include "render/device/GrxCursorDevice.h"

#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"

#include <algorithm>

namespace
{
/// The device, when one was created successfully.
IGrxDevice* LiveDevice()
{
    IGrxDevice* device = GetGrxDevice();
    // The wrapper stays registered even when its creation fails, so a non-null GetGrxDevice is not
    // enough; the Direct3D device behind it has to exist too.
    return device != nullptr && device->GetD3DDevice() != nullptr ? device : nullptr;
}
} // namespace

CGrxCursorDevice::CGrxCursorDevice()
{
    // The reset list is made first, so that it still exists when a global cursor device is destroyed.
    ResetListSize();
}

// The reset list holds the plain addresses of the forwarders, so each is taken off before the
// vector frees them.
CGrxCursorDevice::~CGrxCursorDevice()
{
    for (const std::unique_ptr<CResetForwarder>& forwarder : m_vForwarders)
        ResetListRemove(forwarder.get());
}

bool CGrxCursorDevice::HasColourHardwareCursor()
{
    IGrxDevice* device = LiveDevice();
    return device != nullptr && (device->GetCaps()->CursorCaps & D3DCURSORCAPS_COLOR) != 0;
}

uint32_t CGrxCursorDevice::LoadTexture(const char* pszName)
{
    // A null name gives 0, the handle that SetCursorImage refuses.
    return pszName != nullptr ? GetTextureCache().Load(pszName) : 0;
}

void CGrxCursorDevice::ReleaseTexture(uint32_t uTexture)
{
    GetTextureCache().Release(uTexture);
}

bool CGrxCursorDevice::SetCursorImage(int iHotX, int iHotY, uint32_t uTexture)
{
    IGrxDevice* device = LiveDevice();
    // Negative hot spots are refused here because the casts below would turn -1 into 4294967295.
    if (device == nullptr || uTexture == 0 || iHotX < 0 || iHotY < 0)
        return false;
    CGrxBaseTexture* texture = GetTextureCache().GetTexture(uTexture);
    if (texture == nullptr || texture->GetLevelCount() == 0)
        return false;
    // Level 0 is the full-size image; smaller mip levels play no part in the cursor.
    CGrxSurface* surface = texture->GetLevelSurface(0);
    return surface != nullptr &&
           device->SetCursorProperties(static_cast<uint32_t>(iHotX), static_cast<uint32_t>(iHotY), surface);
}

void CGrxCursorDevice::SetCursorPosition(int x, int y, bool bImmediate)
{
    if (IGrxDevice* device = LiveDevice())
        device->SetCursorPosition(x, y, bImmediate);
}

bool CGrxCursorDevice::ShowCursor(bool bShow)
{
    IGrxDevice* device = LiveDevice();
    return device != nullptr && device->ShowCursor(bShow);
}

void CGrxCursorDevice::AddResetListener(IDeviceResetListener* pListener)
{
    // Refusing duplicates keeps one forwarder for each listener, which lets RemoveResetListener
    // stop at its first match.
    if (pListener == nullptr ||
        std::any_of(m_vForwarders.begin(), m_vForwarders.end(),
                    [pListener](const auto& forwarder) { return forwarder->m_pListener == pListener; }))
        return;
    // Each forwarder has its own heap allocation, so the address given to the reset list stays
    // valid when the vector grows and moves its pointers.
    m_vForwarders.push_back(std::make_unique<CResetForwarder>(pListener));
    ResetListAdd(m_vForwarders.back().get());
}

void CGrxCursorDevice::RemoveResetListener(IDeviceResetListener* pListener)
{
    const auto found =
        std::find_if(m_vForwarders.begin(), m_vForwarders.end(),
                     [pListener](const auto& forwarder) { return forwarder->m_pListener == pListener; });
    if (found == m_vForwarders.end())
        return;
    // The list has to let go first, since erase destroys the forwarder.
    ResetListRemove(found->get());
    m_vForwarders.erase(found);
}

CGrxCursorDevice& GetGrxCursorDevice()
{
    // Built on the first call, which also runs the constructor's ResetListSize.
    static CGrxCursorDevice s_device;
    return s_device;
}

#include "platform/Safeguards.h"
