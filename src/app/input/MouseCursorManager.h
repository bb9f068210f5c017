// CMouseCursorManager: the named cursor definitions of the running mode, read from a cursor definitions file,
// and the switch of the device cursor between them by name.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CGrxCursor;
class ICursorDevice;

struct sCursorDef
{
    StrHandle hName;
    uint32_t uTexture = 0; ///< texture-cache index of the image; 0 when it did not load
    int16_t iHotX = 0;     ///< in image pixels
    int16_t iHotY = 0;
};

class CMouseCursorManager final
{
public:
    CMouseCursorManager() = default;
    ~CMouseCursorManager();
    CMouseCursorManager(const CMouseCursorManager&) = delete;
    CMouseCursorManager& operator=(const CMouseCursorManager&) = delete;

    /// Drives this cursor object from now on, loading images through the device's texture cache.
    void Bind(CGrxCursor* pCursor, ICursorDevice* pTextures);
    /// Drops every definition and forgets the cursor object.
    void Unbind();
    /// Reads a definitions file and selects the initial cursor. On a file that cannot be read nothing
    /// changes; on an entry without "NAME" or "TEXTURE" the entries before it stay, with no current cursor.
    bool LoadDefinitions(const StrHandle& hFile, const StrHandle& hInitial);
    /// False when the name is the current one or no definition has it.
    bool SetCursor(const StrHandle& hName);
    void SetVisible(bool bVisible);
    void ReapplyImage();
    void ClearDefinitions();

    bool IsBound() const { return m_bBound; }
    bool IsVisible() const { return m_bVisible; }
    const StrHandle& GetCurrentName() const { return m_hCurrent; }
    const std::vector<sCursorDef>& GetDefinitions() const { return m_defs; }

private:
    std::vector<sCursorDef> m_defs;
    CGrxCursor* m_pCursor = nullptr;
    ICursorDevice* m_pTextures = nullptr;
    StrHandle m_hCurrent;
    bool m_bVisible = false;
    bool m_bBound = false;
};

/// The one manager of the program.
CMouseCursorManager& GetMouseCursorManager();

inline constexpr const char* kDefaultCursorName = "CUR_DEFAULT";
inline constexpr const char* kNoCursorName = "NO_CURSOR";
