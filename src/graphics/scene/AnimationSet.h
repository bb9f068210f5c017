// Animation sets: the fixed animation identifiers of soldiers, ships and result screens mapped to cached
// animations with their play length in logic steps, playback rate, loop flag, blend weight and movement per
// step.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CGrxNode;
class CSBNode;
class IGrxAnimation;

/// Identifier tables of the three kinds of set, indexed by identifier.
std::span<const char* const> SoldierAnimationNames();
std::span<const char* const> ShipAnimationNames();
std::span<const char* const> ResultAnimationNames();

/// One identifier's animation; an entry without animation is an empty slot.
struct SAnimationEntry
{
    StrHandle name;
    IGrxAnimation* pAnimation = nullptr; ///< one reference from the animation cache
    uint32_t uSteps = 0;                 ///< one pass, in logic steps
    float fFps = 0.0f;                   ///< the playback rate that makes one pass last uSteps
    float fMovePerStep = 0.0f;           ///< world units per logic step
    float fInverseMove = 0.0f;           ///< 1 / movement, when the movement is not 0
    uint32_t uWeight = 225;              ///< transition weight: FACTORTRANSITION x 225, truncated
    bool bLoop = false;
};

class CAnimationSet final
{
public:
    CAnimationSet() = default;
    CAnimationSet(const CAnimationSet&) = delete;
    CAnimationSet& operator=(const CAnimationSet&) = delete;
    ~CAnimationSet() { Clear(); }

    /// Each reads the ".sb" file into a set of that kind; false (the set not loaded) when the file cannot
    /// be read or has no "ANIMATIONS".
    bool ReadSoldierSet(const char* pszFile);
    bool ReadShipSet(const char* pszFile);
    bool ReadResultSet(const char* pszFile);
    /// The same from a parsed node; the name is what the set remembers as its file.
    bool ReadSoldierSet(const CSBNode& root, const StrHandle& file);
    bool ReadShipSet(const CSBNode& root, const StrHandle& file);
    bool ReadResultSet(const CSBNode& root, const StrHandle& file);
    /// The soldier set of the file, read once and shared by every caller while any of them holds it; a
    /// set that cannot be read comes back not loaded, and is read again by the next caller.
    static std::shared_ptr<const CAnimationSet> ShareSoldierSet(const StrHandle& file);

    /// Checks that the model can play every loaded animation; false when any cannot (or the model has no
    /// controller), the rest still usable.
    bool Bind(CGrxNode* pModel) const;
    /// Gives every animation back to the animation cache and forgets the file.
    void Clear();

    bool IsLoaded() const { return m_bLoaded; }
    /// The logic rate the lengths were counted in.
    uint32_t GetLogicFps() const { return m_uLogicFps; }
    const StrHandle& GetFileName() const { return m_FileName; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_vEntries.size()); }
    /// Null for an identifier outside the set's table.
    const SAnimationEntry* GetEntry(uint32_t uId) const
    {
        return uId < m_vEntries.size() ? &m_vEntries[uId] : nullptr;
    }

private:
    bool ReadFile(const char* pszFile, std::span<const char* const> names, bool bPerSecond);
    bool Read(const CSBNode& root, const StrHandle& file, std::span<const char* const> names,
              bool bPerSecond);
    void ReadEntry(const CSBNode& node, std::span<const char* const> names, bool bPerSecond);

    std::vector<SAnimationEntry> m_vEntries;
    StrHandle m_FileName;
    uint32_t m_uLogicFps = 0;
    bool m_bLoaded = false;
};
