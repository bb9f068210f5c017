// Reading the effect table from its definition file.
#include "graphics/scene/EffectTable.h"

#include "app/SubsystemServices.h"
#include "app/builtins/BattleEffects.h"
#include "app/builtins/BuiltinNames.h"
#include "app/plugins/Plugins.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxParticles.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Turns blocks of the effect definition file into SEffectRecord values kept in one process-wide
// table. Load fills the numbered records, looking up each battle effect's block by its name, while
// GetNamedRecord reads other blocks when they are first asked for. Both leave the parsing to
// ReadRecord, whose text and number fields fall back to a default when the value is of the wrong
// kind. The service set up by RegisterEffects forwards loading and freeing to the same table.
bool IsEffectNumber(const CSBNode& node)
{
    return !node.IsEmpty() &&
           (node.GetData()->uKind == SB_KIND_NUMBER || node.GetData()->uKind == SB_KIND_KEYED_NUMBER);
}

bool IsText(const CSBNode& node)
{
    // The empty test must come first, since the kind is read through the node's data.
    return !node.IsEmpty() && SBIsTextKind(node.GetData()->uKind);
}

/// A value of another kind counts as absent.
float ReadFloat(const CSBNode& node, float fDefault)
{
    return IsEffectNumber(node) ? node.GetFloat(fDefault) : fDefault;
}

StrHandle ReadText(const CSBNode& node)
{
    return IsText(node) ? node.GetValueHandle() : StrHandle();
}

// Parts are appended to the record's lists, so it must be handed a fresh record, as both callers
// do.
void ReadRecord(const CSBNode& block, SEffectRecord& record)
{
    const CSBNode mode = block.GetChild("MODE");
    record.bRandom = IsText(mode) && std::strcmp(mode.GetText(""), "RANDOM") == 0;
    const CSBNode particles = block.GetChild("PARTICLE");
    for (uint32_t i = 0, n = particles.GetCount(); i < n; ++i)
    {
        const CSBNode entry = particles.GetChildAt(i);
        SEffectParticles part;
        part.hFile = ReadText(entry.GetChild("NAME"));
        part.bCyclic = entry.GetChild("CYCLIC").GetBool(false);
        if (part.bCyclic)
            part.fFadeFrames = ReadFloat(entry.GetChild("FADEFRAMES"), 0.0f);
        record.vParticles.push_back(part);
    }
    const CSBNode models = block.GetChild("MODELANI");
    for (uint32_t i = 0, n = models.GetCount(); i < n; ++i)
    {
        const CSBNode entry = models.GetChildAt(i);
        SEffectModel model;
        model.hFile = ReadText(entry.GetChild("NAME"));
        model.bCyclic = entry.GetChild("CYCLIC").GetBool(false);
        record.vModels.push_back(model);
    }
    record.hName = ReadText(block.GetChild("NAME"));
    // Without a numeric TIME the record gets 0, which makes the effect last as long as its longest
    // part.
    record.fTime = ReadFloat(block.GetChild("TIME"), 0.0f);
}

class CEffectsService final : public IEffectsService
{
public:
    bool LoadEffectTable() override { return game::LoadEffectTable(); }
    void FreeEffectTable() override { GetEffectTable().Clear(); }
};
} // namespace

bool CEffectTable::Load()
{
    if (m_bLoaded)
        Clear();
    // Cleared separately because GetNamedRecord can fill this map before the table has ever been
    // loaded, when the Clear above is skipped.
    m_Named.clear();
    // Sized before the file is opened, so every effect number has a record, if only an empty one,
    // when the file is missing.
    m_vRecords.assign(kBattleEffectCount, SEffectRecord());
    CSBNode root;
    if (root.LoadFile(StrHandle(kEffectTableFile)))
    {
        // Entry 0 stands for no effect and is never read.
        for (uint32_t i = 1; i < kBattleEffectCount; ++i)
        {
            const char* pszName = GetBattleEffect(i)->m_pName;
            if (pszName == nullptr || pszName[0] == '\0')
                continue;
            const CSBNode block = root.GetChild(pszName);
            if (!block.IsEmpty() && block.GetData()->uKind == SB_KIND_BLOCK)
                ReadRecord(block, m_vRecords[i]);
        }
    }
    // Set whether or not the file was read: the flag tells that the records exist, not that they
    // have content.
    m_bLoaded = true;
    return true;
}

const SEffectRecord* CEffectTable::GetNamedRecord(const char* pszKey)
{
    if (pszKey == nullptr || pszKey[0] == '\0')
        return nullptr;
    const auto found = m_Named.find(pszKey);
    if (found != m_Named.end())
        return found->second.get();
    // Indexing stores a null record before the file is opened. A key with no block therefore stays
    // in the map as null, and later requests for it return at once without reading the file again.
    std::unique_ptr<SEffectRecord>& record = m_Named[pszKey];
    CSBNode root;
    if (root.LoadFile(StrHandle(kEffectTableFile)))
    {
        const CSBNode block = root.GetChild(pszKey);
        if (!block.IsEmpty() && block.GetData()->uKind == SB_KIND_BLOCK)
        {
            record = std::make_unique<SEffectRecord>();
            ReadRecord(block, *record);
        }
    }
    // The record lives in its own allocation, so the pointer stays valid while other keys are
    // added, until Clear or the next Load.
    return record.get();
}

// Pointers handed out by GetRecord and GetNamedRecord end here. The pending preload mode is kept.
void CEffectTable::Clear()
{
    m_Named.clear();
    m_vRecords.clear();
    m_bLoaded = false;
}

const SEffectRecord* CEffectTable::GetRecord(uint32_t index) const
{
    return index < m_vRecords.size() ? &m_vRecords[index] : nullptr;
}

CEffectTable& GetEffectTable()
{
    static CEffectTable s_table;
    return s_table;
}

bool LoadEffectTable()
{
    return GetEffectTable().Load();
}

void RegisterEffects(SPlugins& plugins)
{
    static CEffectsService s_service;
    plugins.pEffects = &s_service;
    RegisterEffectKind();
}
} // namespace game
