// svcIdxDefsConverter: reading the converter chunk and the lookups in both directions.
#include "campaign/defs/IdxDefsConverter.h"

#include "campaign/defs/DefStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/Stream.h"

#include <algorithm>

namespace
{
// Equal to kContexts, so this identifier fails the table test in LoadFromChunk and ends the loop
// instead of being read as a context.
constexpr uint32_t kEndOfSubChunks = 14;

const StrHandle& NoHandle()
{
    static const StrHandle s_None;
    return s_None;
}
} // namespace

bool svcIdxDefsConverter::LoadFromChunk(ChunkStream& chunks, CStream* pStream)
{
    // On a second chunk these resizes change nothing, so the tables already filled stay and gain
    // entries.
    m_IdxDefs.resize(kContexts);
    m_IDDefs.resize(kContexts);
    ++m_uGeneration;
    bool bResult = true;
    // The end of the chunk's data ends the sub-chunks as sub-chunk 14 does.
    while (bResult && !chunks.Failed() && pStream->Tell() < chunks.CurrentChunkEnd())
    {
        const uint32_t uId = chunks.BeginReadChunk();
        if (chunks.Failed())
        {
            bResult = false;
        }
        else if (uId < kContexts)
        {
            // Identifier 11 is read into a table as well, although EDefContext has no name for it.
            bResult = ReadEntries(uId, pStream, chunks.CurrentChunkEnd());
        }
        // Other identifiers name no table: passed over.
        chunks.EndReadChunk(true);
        if (uId == kEndOfSubChunks)
            break;
    }
    // Set before the failure test because Clear() does nothing while this is false; half-filled
    // tables would otherwise survive a failed read.
    m_bLoaded = true;
    if (!bResult || chunks.Failed())
    {
        Clear();
        return false;
    }
    return true;
}

bool svcIdxDefsConverter::ReadEntries(uint32_t uContext, CStream* pStream, uint32_t uEnd)
{
    CDefReader reader(pStream, uEnd);
    uint32_t uCount = 0;
    if (!reader.ReadCount(uCount, kMinEntryBytes))
        return false;
    auto& idxDefs = m_IdxDefs[uContext];
    auto& idDefs = m_IDDefs[uContext];
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t uIdx = 0;
        StrHandle hName;
        if (!reader.ReadU32(uIdx) || !reader.ReadText(hName))
            return false;
        // The first entry read for a name or an index stays.
        idxDefs.emplace(hName, uIdx);
        // Each emplace decides for itself. Entries ("A", 1) and then ("A", 2) leave A -> 1, yet
        // both 1 -> A and 2 -> A.
        idDefs.emplace(uIdx, hName);
        // A name used in two contexts keeps the index that was read first, whichever context it
        // came from.
        m_AllIdxDefs.emplace(hName, uIdx);
    }
    return true;
}

uint32_t svcIdxDefsConverter::GetIdxFromID(const StrHandle& hID, int32_t iContext) const
{
    // DEFCTX_ALL is tested first because 14 is also the table count and would fail the range test.
    const std::unordered_map<StrHandle, uint32_t, SStrHandleHash>* pTable = nullptr;
    if (iContext == DEFCTX_ALL)
        pTable = &m_AllIdxDefs;
    else if (iContext >= 0 && static_cast<uint32_t>(iContext) < m_IdxDefs.size())
        pTable = &m_IdxDefs[static_cast<uint32_t>(iContext)];
    if (pTable == nullptr || !hID)
        return 0;
    const auto it = pTable->find(hID);
    return it != pTable->end() ? it->second : 0;
}

const StrHandle& svcIdxDefsConverter::GetIDFromIdx(uint32_t uIdx, int32_t iContext) const
{
    // DEFCTX_ALL is refused here, as there is no combined table by index. The reference returned
    // from a table is valid only until Clear().
    if (iContext < 0 || static_cast<uint32_t>(iContext) >= m_IDDefs.size())
        return NoHandle();
    const auto& table = m_IDDefs[static_cast<uint32_t>(iContext)];
    const auto it = table.find(uIdx);
    return it != table.end() ? it->second : NoHandle();
}

void svcIdxDefsConverter::GetIDs(int32_t iContext, std::vector<StrHandle>& out) const
{
    if (iContext < 0 || static_cast<uint32_t>(iContext) >= m_IDDefs.size())
        return;
    const auto& table = m_IDDefs[static_cast<uint32_t>(iContext)];
    std::vector<uint32_t> indexes;
    indexes.reserve(table.size());
    for (const auto& entry : table)
        indexes.push_back(entry.first);
    // The hash table has no useful order of its own: keys met as 7, 2, 5 are appended as 2, 5, 7.
    std::sort(indexes.begin(), indexes.end());
    out.reserve(out.size() + indexes.size());
    for (const uint32_t uIdx : indexes)
        out.push_back(table.at(uIdx));
}

bool svcIdxDefsConverter::Clear()
{
    if (!m_bLoaded)
        return false;
    m_IdxDefs.clear();
    m_IDDefs.clear();
    m_AllIdxDefs.clear();
    m_bLoaded = false;
    ++m_uGeneration;
    return true;
}

#include "platform/Safeguards.h"
