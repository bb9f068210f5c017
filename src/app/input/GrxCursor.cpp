// The cursor objects: positions, hot spots and clamping, and the device cursor's image and visibility.
#include "app/input/GrxCursor.h"

#include "app/MainWindow.h"

using namespace platform;

// Turns mouse positions into device cursor positions and keeps the cursor's image, hot spot,
// limits and visibility. SetPosition stores the point, Clamp narrows it to the limits when they
// are on, and Apply hands it to the device unless the cursor is hidden or frozen. The device
// cursor differs in converting to screen pixels first, in applying moves only in fullscreen and in
// leaving a hardware cursor to move by itself. Its image goes through SetImage, which Reapply
// calls again after a device reset.
void CGrxCursor::SetVisible(bool bVisible)
{
    m_bVisible = bVisible;
}

void CGrxCursor::Clamp()
{
    if (!m_bClamp)
        return;
    // Both limits count as inside. The setters do not clamp the stored position, so new limits
    // take effect at the next SetPosition.
    if (m_position.x < m_clampMin.x)
        m_position.x = m_clampMin.x;
    else if (m_position.x > m_clampMax.x)
        m_position.x = m_clampMax.x;
    if (m_position.y < m_clampMin.y)
        m_position.y = m_clampMin.y;
    else if (m_position.y > m_clampMax.y)
        m_position.y = m_clampMax.y;
}

void CGrxCursor::SetPosition(POINT point)
{
    m_raw = point;
    const POINT hotSpot = GetHotSpot();
    // For example, point (100, 80) with hot spot (4, 6) gives (96, 74).
    m_position = {point.x - hotSpot.x, point.y - hotSpot.y};
    Clamp();
    if (m_bVisible && !m_bFrozen)
        Apply();
}

POINT CGrxCursor::GetPosition() const
{
    return m_raw;
}

void CGrxCursor::Freeze()
{
    m_bFrozen = true;
}

void CGrxCursor::Unfreeze()
{
    m_bFrozen = false;
    // SetPosition only stores points while frozen, so the latest one is handed over here.
    Apply();
}

void CGrxCursor::SetClampMin(POINT point)
{
    m_clampMin = point;
}

void CGrxCursor::SetClampMax(POINT point)
{
    m_clampMax = point;
}

void CGrxCursor::SetClampEnabled(bool bEnabled)
{
    m_bClamp = bEnabled;
}

CGrxDeviceCursor::CGrxDeviceCursor(ICursorDevice* pDevice, bool bHardware)
    : m_pDevice(pDevice), m_bHardware(bHardware)
{
    if (m_pDevice != nullptr)
        m_pDevice->AddResetListener(&m_listener);
}

CGrxDeviceCursor::~CGrxDeviceCursor()
{
    if (m_pDevice != nullptr)
        m_pDevice->RemoveResetListener(&m_listener);
}

void CGrxDeviceCursor::Apply()
{
    // A hardware cursor follows the mouse by itself.
    if (!m_bHardware && m_pDevice != nullptr)
        m_pDevice->SetCursorPosition(m_position.x, m_position.y, true);
}

void CGrxDeviceCursor::SetVisible(bool bVisible)
{
    m_bVisible = bVisible;
    if (m_pDevice != nullptr)
        m_pDevice->ShowCursor(bVisible);
}

void CGrxDeviceCursor::SetPosition(POINT point)
{
    // Virtual-screen units become client pixels, then screen pixels; the device subtracts the hot spot.
    POINT screen{static_cast<int32_t>(static_cast<float>(point.x) * GetScreenScaleX()),
                 static_cast<int32_t>(static_cast<float>(point.y) * GetScreenScaleY())};
    ClientToScreen(GetMainWindow(), &screen);
    m_raw = m_position = screen;
    Clamp();
    if (m_bVisible && !m_bFrozen && IsFullscreen())
        Apply();
}

POINT CGrxDeviceCursor::GetPosition() const
{
    POINT client = m_position;
    ScreenToClient(GetMainWindow(), &client);
    return client;
}

void CGrxDeviceCursor::SetImageByName(int iHotX, int iHotY, const char* pszTexture)
{
    if (m_pDevice == nullptr || pszTexture == nullptr)
        return;
    const uint32_t uTexture = m_pDevice->LoadTexture(pszTexture);
    if (uTexture == 0)
        return;
    SetImage(iHotX, iHotY, uTexture);
    m_pDevice->ReleaseTexture(uTexture);
}

void CGrxDeviceCursor::SetImage(int iHotX, int iHotY, uint32_t uTexture)
{
    if (uTexture == 0 || m_pDevice == nullptr || !m_pDevice->SetCursorImage(iHotX, iHotY, uTexture))
        return;
    // Stored only once the device has accepted the image, so a refused one leaves the previous
    // texture and hot spot for Reapply.
    m_hotSpot = {iHotX, iHotY};
    m_uTexture = uTexture;
}

POINT CGrxDeviceCursor::GetHotSpot() const
{
    return m_hotSpot;
}

void CGrxDeviceCursor::SetHotSpot(int iHotX, int iHotY)
{
    SetImage(iHotX, iHotY, m_uTexture);
}

void CGrxDeviceCursor::Reapply()
{
    // Before the first image the texture is 0 and SetImage returns at once.
    SetImage(m_hotSpot.x, m_hotSpot.y, m_uTexture);
}

#include "platform/Safeguards.h"
