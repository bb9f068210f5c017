// svcIdxDefsConverter: translates between the indexes of campaign definitions and their identifiers, per
// context (kind of definition) and over all contexts.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class ChunkStream;
class CStream;

/// Hashes a handle by its identifier: equal texts share one.
struct SStrHandleHash
{
    size_t operator()(const StrHandle& h) const { return std::hash<uint32_t>()(h.Id()); }
};

/// Context numbers: the kind of a definition.
enum EDefContext : int32_t
{
    DEFCTX_JUGADORES = 0,
    DEFCTX_PAISES = 1,
    DEFCTX_PROVINCIAS = 2,
    DEFCTX_CAPITALES = 3,
    DEFCTX_PUERTOS = 4,
    DEFCTX_TROPAS = 5,
    DEFCTX_MEJORAS = 6,
    DEFCTX_CONSTRUCCIONES = 7,
    DEFCTX_TECNOLOGIAS = 8,
    DEFCTX_QUESTS = 9,
    DEFCTX_MSJDIPLOMATICOS = 10,
    DEFCTX_INSTTROPAS = 12,
    DEFCTX_BARCOS = 13,
    DEFCTX_ALL = 14, ///< identifier lookups over every context at once
};

class svcIdxDefsConverter final
{
public:
    /// Contexts 0..13 have tables of their own.
    static constexpr uint32_t kContexts = 14;
    /// Bytes of the smallest entry: an index and the empty text.
    static constexpr uint32_t kMinEntryBytes = 7;

    svcIdxDefsConverter() = default;
    svcIdxDefsConverter(const svcIdxDefsConverter&) = delete;
    svcIdxDefsConverter& operator=(const svcIdxDefsConverter&) = delete;
    ~svcIdxDefsConverter() { Clear(); }

    /// Reads the sub-chunks of the converter chunk the stream is in, adding to what earlier chunks gave; the
    /// first entry read for a name or an index stays. False, with every table dropped, when a sub-chunk is
    /// damaged or its entries do not fit it.
    bool LoadFromChunk(ChunkStream& chunks, CStream* pStream);
    /// The index of the identifier in a context 0..13, or over all contexts with 14; 0 when none.
    uint32_t GetIdxFromID(const StrHandle& hID, int32_t iContext) const;
    /// The identifier of an index in a context 0..13; none when the context holds no such index.
    const StrHandle& GetIDFromIdx(uint32_t uIdx, int32_t iContext) const;
    /// Appends the identifiers of every definition of a context, in ascending index order.
    void GetIDs(int32_t iContext, std::vector<StrHandle>& out) const;
    /// Drops every table when loaded and returns true; false when not loaded.
    bool Clear();

    bool IsLoaded() const { return m_bLoaded; }
    /// Changes whenever the tables change, so that answers derived from them can tell they are stale.
    uint32_t GetGeneration() const { return m_uGeneration; }

private:
    bool ReadEntries(uint32_t uContext, CStream* pStream, uint32_t uEnd);

    bool m_bLoaded = false;
    std::vector<std::unordered_map<StrHandle, uint32_t, SStrHandleHash>> m_IdxDefs;
    std::vector<std::unordered_map<uint32_t, StrHandle>> m_IDDefs;
    std::unordered_map<StrHandle, uint32_t, SStrHandleHash> m_AllIdxDefs;
    uint32_t m_uGeneration = 0;
};
