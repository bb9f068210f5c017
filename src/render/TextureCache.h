// The texture cache: each texture file loaded once, shared by index with reference counts; index 0 is none.
#pragma once

#include "core/files/FolderList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGrxBaseTexture;

class CTextureCache
{
public:
    CTextureCache();
    ~CTextureCache();
    CTextureCache(const CTextureCache&) = delete;
    CTextureCache& operator=(const CTextureCache&) = delete;

    /// The index of the texture a file name finds (the name itself, then under each folder), loading it the
    /// first time; 0, with one log line, when the file is found nowhere or cannot be loaded.
    uint32_t Load(const char* pszFile, uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                  uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter, const uint32_t* pColorKey);
    /// Load with the default parameters below.
    uint32_t Load(const char* pszFile);
    /// A new, never shared texture decoded from an image file in memory, or 0.
    uint32_t LoadFromMemory(const void* pData, uint32_t uSize, uint32_t uWidth, uint32_t uHeight,
                            uint32_t uLevels, uint32_t uFormat, uint32_t uPool, uint32_t uFilter,
                            uint32_t uMipFilter, const uint32_t* pColorKey);
    /// A new, never shared empty texture, or 0.
    uint32_t Create(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormat, uint32_t uPool);
    /// A new cube texture, neither looked up in the folders nor shared, or 0.
    uint32_t LoadCube(const char* pszFile);

    /// The entry's texture; null for 0, a freed entry or an index past the entries.
    CGrxBaseTexture* GetTexture(uint32_t uIndex) const;
    void AddRef(uint32_t uIndex);
    /// The last release frees the texture, empties the entry and forgets its name.
    void Release(uint32_t uIndex);
    /// Keeps one reference on the texture held (0: none), swapping it for another.
    void Swap(uint32_t& uHeld, uint32_t uNew);
    /// Drops one reference of every live texture and empties the folders; true (after emptying everything)
    /// only when no texture was live.
    bool ReleaseAll();
    /// The index stored under the upper-case form of a path, 0 if none.
    uint32_t FindIndex(const std::string& path) const;

    void AddFolder(const std::string& folder) { m_folders.AddFolder(folder); }
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_vEntries.size()); }

    // The parameters every caller passes to Load.
    uint32_t m_uDefaultWidth = 0xFFFFFFFFu;
    uint32_t m_uDefaultHeight = 0xFFFFFFFFu;
    uint32_t m_uDefaultLevels = 0xFFFFFFFFu;
    uint32_t m_uDefaultFormat = 0;
    uint32_t m_uDefaultFilter = 0xFFFFFFFFu;
    uint32_t m_uDefaultMipFilter = 0xFFFFFFFFu;
    uint32_t m_uDefaultColorKey = 0;
    uint32_t m_uDefaultPool = 1;

private:
    uint32_t AddEntry(CGrxBaseTexture* pTexture);

    std::map<std::string, uint32_t> m_names;
    std::vector<CGrxBaseTexture*> m_vEntries;
    CFolderList m_folders;
};

/// The one cache of the program.
CTextureCache& GetTextureCache();
