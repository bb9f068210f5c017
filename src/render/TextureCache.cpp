// The texture cache: lookup through the folder list, one decode per found path, entries freed by their last
// release.
#include "render/TextureCache.h"

#include "platform/Log.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"

#include "platform/Safeguards.h"

namespace
{
/// Only the ASCII letters change; other bytes stay as they are.
std::string Upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}
} // namespace

// Slot 0 is null from the start, so real entries begin at 1 and an index of 0 can stand for no
// texture. GetTexture gives null for it, and AddRef and Release ignore it.
CTextureCache::CTextureCache() : m_vEntries(1, nullptr) {}

CTextureCache::~CTextureCache()
{
    ReleaseAll();
}

// A path that is already cached returns its entry whatever the other arguments say: loaded first
// at 256 by 256 and then asked for at 64 by 64, it stays as first loaded.
uint32_t CTextureCache::Load(const char* pszFile, uint32_t uWidth, uint32_t uHeight, uint32_t uLevels,
                             uint32_t uFormat, uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                             const uint32_t* pColorKey)
{
    if (pszFile == nullptr || !m_folders.Find(pszFile))
    {
        platform::LogLine(std::string("texture: \"") + (pszFile != nullptr ? pszFile : "") + "\" not found");
        return 0;
    }
    // The lookup uses the path that was found, not the name asked for, so one name can lead to
    // different textures when the folders change.
    const std::string path = m_folders.GetFoundPath();
    if (const uint32_t index = FindIndex(path))
    {
        // A hit counts as one more holder, who owes a Release of its own.
        AddRef(index);
        return index;
    }
    IGrxDevice* device = GetGrxDevice();
    CGrxTexture* texture = device != nullptr
                               ? device->LoadTextureEx(path.c_str(), uWidth, uHeight, uLevels, uFormat, uPool,
                                                       uFilter, uMipFilter, pColorKey)
                               : nullptr;
    if (texture == nullptr)
        return 0;
    return AddEntry(texture);
}

uint32_t CTextureCache::Load(const char* pszFile)
{
    return Load(pszFile, m_uDefaultWidth, m_uDefaultHeight, m_uDefaultLevels, m_uDefaultFormat,
                m_uDefaultPool, m_uDefaultFilter, m_uDefaultMipFilter, &m_uDefaultColorKey);
}

uint32_t CTextureCache::LoadFromMemory(const void* pData, uint32_t uSize, uint32_t uWidth, uint32_t uHeight,
                                       uint32_t uLevels, uint32_t uFormat, uint32_t uPool, uint32_t uFilter,
                                       uint32_t uMipFilter, const uint32_t* pColorKey)
{
    // Nothing is looked up first, so each successful call makes a new entry, even for the same
    // data.
    IGrxDevice* device = GetGrxDevice();
    CGrxTexture* texture =
        device != nullptr ? device->CreateTextureFromMemoryEx(pData, uSize, uWidth, uHeight, uLevels, uFormat,
                                                              uPool, uFilter, uMipFilter, pColorKey)
                          : nullptr;
    return texture != nullptr ? AddEntry(texture) : 0;
}

uint32_t CTextureCache::Create(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                               uint32_t uPool)
{
    IGrxDevice* device = GetGrxDevice();
    CGrxTexture* texture =
        device != nullptr ? device->CreateTexture(uWidth, uHeight, uLevels, uFormat, uPool) : nullptr;
    return texture != nullptr ? AddEntry(texture) : 0;
}

// The name goes straight to the device, past the folder list and the search for an existing entry.
uint32_t CTextureCache::LoadCube(const char* pszFile)
{
    IGrxDevice* device = GetGrxDevice();
    CGrxCubeTexture* texture = device != nullptr ? device->LoadCubeTexture(pszFile) : nullptr;
    return texture != nullptr ? AddEntry(texture) : 0;
}

// Null also comes back for a freed slot, so an index kept too long finds nothing until ReleaseAll
// has reset the table.
CGrxBaseTexture* CTextureCache::GetTexture(uint32_t uIndex) const
{
    return uIndex < m_vEntries.size() ? m_vEntries[uIndex] : nullptr;
}

void CTextureCache::AddRef(uint32_t uIndex)
{
    if (CGrxBaseTexture* texture = GetTexture(uIndex))
        texture->AddRef();
}

void CTextureCache::Release(uint32_t uIndex)
{
    CGrxBaseTexture* texture = GetTexture(uIndex);
    if (texture == nullptr)
        return;
    // Copied before the release, which may destroy the texture and its name.
    const std::string name = texture->GetName();
    if (texture->Release() != 0)
        return;
    // The slot is emptied, not removed, because the indices of later entries must not shift.
    m_vEntries[uIndex] = nullptr;
    // Unnamed textures never enter the map, so they never take a named entry's key with them.
    if (!name.empty())
        m_names.erase(Upper(name));
}

void CTextureCache::Swap(uint32_t& uHeld, uint32_t uNew)
{
    // Holding the same index already means holding its reference, so the counts stay as they are.
    // An index of 0 works on either side: it only releases or only takes.
    if (uHeld == uNew)
        return;
    AddRef(uNew);
    Release(uHeld);
    uHeld = uNew;
}

// Drops one reference per live entry and returns true only when none was live at the start. A
// texture with three references makes three calls return false and the fourth true.
bool CTextureCache::ReleaseAll()
{
    bool bLive = false;
    for (size_t index = 1; index < m_vEntries.size(); ++index)
    {
        if (m_vEntries[index] != nullptr)
        {
            bLive = true;
            Release(static_cast<uint32_t>(index));
        }
    }
    // The folders go even when the result is false.
    m_folders.Clear();
    if (bLive)
        return false;
    // Numbering starts at 1 again, so indices from before must no longer be used.
    m_vEntries.assign(1, nullptr);
    m_names.clear();
    return true;
}

uint32_t CTextureCache::FindIndex(const std::string& path) const
{
    const auto it = m_names.find(Upper(path));
    return it != m_names.end() ? it->second : 0;
}

uint32_t CTextureCache::AddEntry(CGrxBaseTexture* pTexture)
{
    // The size before the push is the new index: 1 for the first entry, after the null slot.
    const uint32_t index = static_cast<uint32_t>(m_vEntries.size());
    m_vEntries.push_back(pTexture);
    // Keys are stored in upper case, as FindIndex expects. If the name is already in the map,
    // emplace keeps the older index, and the new entry is reached only by the index returned.
    if (!pTexture->GetName().empty())
        m_names.emplace(Upper(pTexture->GetName()), index);
    return index;
}

CTextureCache& GetTextureCache()
{
    static CTextureCache cache;
    return cache;
}
