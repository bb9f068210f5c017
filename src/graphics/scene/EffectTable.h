// The effect table: what each of the 68 named battle effects is made of, read from "Effects\Effects.sb".
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SPlugins;

namespace game
{
/// TIME of an effect that never ends by itself.
inline constexpr float kEffectEndless = -2.0f;

struct SEffectModel
{
    StrHandle hFile;
    bool bCyclic = false;
};

struct SEffectParticles
{
    StrHandle hFile;
    bool bCyclic = false;
    float fFadeFrames = 0.0f; ///< read only for cyclic systems
};

struct SEffectRecord
{
    StrHandle hName;
    float fTime = 0.0f;   ///< seconds; 0 as long as its longest part, kEffectEndless never ends
    bool bRandom = false; ///< one particle system and one model chosen at random
    std::vector<SEffectModel> vModels;
    std::vector<SEffectParticles> vParticles;
};

class CEffectTable
{
public:
    /// Reads the definition file; a missing file leaves every record empty. True.
    bool Load();
    void Clear();
    bool IsLoaded() const { return m_bLoaded; }
    /// Null beyond the table.
    const SEffectRecord* GetRecord(uint32_t index) const;
    uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_vRecords.size()); }
    /// An effect named by data outside the numbered table: the definition file's block of that key, read at
    /// its first request and kept until Clear; null when the file has no such block.
    const SEffectRecord* GetNamedRecord(const char* pszKey);

    void SetPendingPreload(uint32_t uMode) { m_uPendingPreload = uMode; }
    uint32_t GetPendingPreload() const { return m_uPendingPreload; }

private:
    std::vector<SEffectRecord> m_vRecords;
    std::map<std::string, std::unique_ptr<SEffectRecord>> m_Named; ///< null for a key the file lacks
    uint32_t m_uPendingPreload = 0;
    bool m_bLoaded = false;
};

CEffectTable& GetEffectTable();
/// Start-up and battle start: reloads the table. True.
bool LoadEffectTable();

/// Registers the effects service (the table's load and release).
void RegisterEffects(SPlugins& plugins);
} // namespace game
