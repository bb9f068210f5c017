// Cursor definitions: reading the definitions file, selecting a cursor by name and showing or hiding it.
#include "app/input/MouseCursorManager.h"

#include "app/input/CursorDevice.h"
#include "app/input/GrxCursor.h"
#include "core/sb/SBNode.h"

#include <algorithm>
#include <limits>

namespace
{
// Keeps a list of named cursor images, each holding a texture from the bound ICursorDevice, and
// hands the chosen one to the bound CGrxCursor. Bind has to come first: loading, selecting and
// showing do nothing on an unbound manager. LoadDefinitions replaces the list and ends in
// SetCursor, which finds a name and passes hot spot, image and visibility to the cursor object.
// Unbind, which the destructor also runs, returns the textures through the device.
int16_t HotSpotCoordinate(const CSBNode& hotSpot, const char* key)
{
    const int32_t iValue = hotSpot.GetChild(key).GetInt(0);
    // Clamped before narrowing: 40000 becomes 32767, where a plain cast would wrap to -25536.
    return static_cast<int16_t>(std::clamp<int32_t>(iValue, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}
} // namespace

CMouseCursorManager::~CMouseCursorManager()
{
    // A manager still bound here calls the device to release its textures, so the device has to
    // outlive the binding.
    Unbind();
}

void CMouseCursorManager::Bind(CGrxCursor* pCursor, ICursorDevice* pTextures)
{
    m_pCursor = pCursor;
    m_pTextures = pTextures;
    m_hCurrent = StrHandle();
    m_bVisible = true;
    m_bBound = true;
}

void CMouseCursorManager::Unbind()
{
    if (!m_bBound)
        return;
    // Runs while m_pTextures is still set; with the pointer cleared first, no texture would be
    // released.
    ClearDefinitions();
    m_pCursor = nullptr;
    m_pTextures = nullptr;
    m_bBound = false;
}

void CMouseCursorManager::ClearDefinitions()
{
    for (const sCursorDef& def : m_defs)
        if (def.uTexture != 0 && m_pTextures != nullptr)
            m_pTextures->ReleaseTexture(def.uTexture);
    m_defs.clear();
    m_hCurrent = StrHandle();
}

bool CMouseCursorManager::LoadDefinitions(const StrHandle& hFile, const StrHandle& hInitial)
{
    if (!m_bBound || !hFile || !hInitial)
        return false;
    CSBNode root;
    if (!root.LoadFile(hFile))
        return false;
    // Also empties m_hCurrent. Otherwise SetCursor below would refuse an initial name equal to the
    // one in use, and the cursor would keep a released texture.
    ClearDefinitions();
    const uint32_t uCount = root.GetCount();
    m_defs.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = root.GetChildAt(i);
        const CSBNode name = entry.GetChild("NAME");
        if (name.IsEmpty())
            return false;
        const char* pszTexture = entry.GetChild("TEXTURE").GetText(nullptr);
        StrHandle hName = name.GetValueHandle();
        if (pszTexture == nullptr || !hName)
            return false;
        sCursorDef def;
        def.hName = hName;
        def.uTexture = m_pTextures != nullptr ? m_pTextures->LoadTexture(pszTexture) : 0;
        const CSBNode hotSpot = entry.GetChild("HOTSPOT");
        // Without an image the hot spot stays at 0, 0, whatever the file says.
        if (def.uTexture != 0 && !hotSpot.IsEmpty())
        {
            def.iHotX = HotSpotCoordinate(hotSpot, "X");
            def.iHotY = HotSpotCoordinate(hotSpot, "Y");
        }
        m_defs.push_back(def);
    }
    SetCursor(hInitial);
    return true;
}

bool CMouseCursorManager::SetCursor(const StrHandle& hName)
{
    if (!m_bBound || hName == m_hCurrent)
        return false;
    // Of several definitions with the same name the first one wins.
    const auto it =
        std::find_if(m_defs.begin(), m_defs.end(), [&](const sCursorDef& def) { return def.hName == hName; });
    if (it == m_defs.end())
        return false;
    if (m_pCursor != nullptr)
    {
        m_pCursor->SetImage(it->iHotX, it->iHotY, it->uTexture);
        m_pCursor->SetVisible(m_bVisible);
    }
    m_hCurrent = hName;
    return true;
}

void CMouseCursorManager::SetVisible(bool bVisible)
{
    if (!m_bBound || m_pCursor == nullptr || m_pCursor->IsVisible() == bVisible)
        return;
    m_pCursor->SetVisible(bVisible);
    m_bVisible = bVisible;
}

void CMouseCursorManager::ReapplyImage()
{
    if (m_bBound && m_pCursor != nullptr)
        m_pCursor->Reapply();
}

CMouseCursorManager& GetMouseCursorManager()
{
    static CMouseCursorManager s_manager;
    return s_manager;
}

#include "platform/Safeguards.h"
