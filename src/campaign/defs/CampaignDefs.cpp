// CCampaignDefs: building the definition services, the definitions file loop and the mode's service hooks.
#include "campaign/defs/CampaignDefs.h"

#include "app/plugins/Plugins.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "platform/Log.h"

namespace
{
// Builds the campaign's definition services, fills them from one chunked file and empties them
// again. The constructor enters services in a table indexed by chunk identifier, and the loader
// walks the stream and hands each chunk that has a reader in the table to that reader. Counting
// and clearing walk the same table, so registering a kind brings it into all of these, unless it
// is marked as kept on clear. A failed load comes back as a small record of chunk, offset and
// cause, which is turned into the log line. The hooks at the end offer all this to the game mode
// through an untyped pointer.
constexpr const char* kLogPrefix = "campaign definitions: ";

/// The identifier of a chunk whose header was refused, to name it; CHUNK_UNKNOWN when it is cut short.
int32_t PeekChunkId(CStream* pStream, uint32_t uStart)
{
    // Moves the stream back to the chunk's start, so the stream's position is lost; the loader
    // calls this only when it is about to give up.
    uint8_t bytes[4];
    if (!pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uStart)) || pStream->Read(bytes, 4) != 4)
        return CCampaignDefs::CHUNK_UNKNOWN;
    // The bytes are stored lowest first: 0F 00 00 00 gives 15 and FF FF FF FF gives -1, the end
    // chunk. Each byte is widened to unsigned before the shift, since shifting a promoted int by
    // 24 could reach its sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}
} // namespace

CCampaignDefs::CCampaignDefs()
{
    // The converter is attached ahead of the services, which were all constructed with a pointer
    // to it.
    m_Tree.Attach<svcIdxDefsConverter>(&m_svcIdxDefsConverter);
    // AddKind uses the chunk identifier directly as the table index, so a new identifier must stay
    // below kChunkKinds. The order of these calls sets the order of attachment, not the order in
    // the file or in the log.
    AddKind(CHUNK_CONSTRUCCIONES, m_svcDefConstrucciones, "buildings");
    AddKind(CHUNK_TECNOLOGIAS, m_svcDefTecnologias, "technologies");
    AddKind(CHUNK_JUGADORES, m_svcDefJugadores, "players");
    AddKind(CHUNK_PAISES, m_svcDefPaises, "countries");
    AddKind(CHUNK_PROVINCIAS, m_svcDefProvincias, "provinces");
    AddKind(CHUNK_TROPAS, m_svcDefTropas, "troop variants");
    AddKind(CHUNK_CAPITALES, m_svcDefCapitales, "capitals");
    AddKind(CHUNK_PUERTOS, m_svcDefPuertos, "ports");
    AddKind(CHUNK_MEJORAS, m_svcDefMejoras, "improvements");
    AddKind(CHUNK_QUESTS, m_svcDefQuests, "quests");
    // No chunk holds these two kinds.
    m_Tree.Attach<svcDefSisPoliticos>(&m_svcDefSisPoliticos);
    m_Tree.Attach<svcDefMsjDiplomaticos>(&m_svcDefMsjDiplomaticos);
    AddKind(CHUNK_LOCALIZADOR_CONSTRUCCIONES, m_svcDefLocalizadorConstrucciones, "building positions");
    AddKind(CHUNK_INSTTROPAS, m_svcDefInstTropas, "troop instances");
    AddKind(CHUNK_BARCOS, m_svcDefBarcos, "ship variants");
    // The final true marks this kind as kept, so Clear passes over it.
    AddKind(CHUNK_NIVELES_TECNOLOGIAS, m_svcDefNivelesTecnologias, "technology levels", true);
}

CCampaignDefs::~CCampaignDefs()
{
    Clear();
    // Clear skips the technology levels, so they have to be released here separately.
    m_svcDefNivelesTecnologias.Release();
}

bool CCampaignDefs::ReadChunk(uint32_t uId, ChunkStream& chunks, CStream* pStream, bool& bOutside)
{
    if (uId == CHUNK_VERSION)
    {
        // The version only has to be readable; its value is not compared with anything.
        CDefReader reader(pStream, chunks.CurrentChunkEnd());
        uint32_t uVersion = 0;
        return reader.ReadU32(uVersion);
    }
    if (uId == CHUNK_CONVERTER)
        return m_svcIdxDefsConverter.LoadFromChunk(chunks, pStream);
    // The identifier is unsigned here, so the end chunk's -1 becomes 4294967295, fails the range
    // test and never indexes the table. Slots 0, 1 and 12 have no reader.
    if (uId < kChunkKinds && m_aKinds[uId].pReader != nullptr)
    {
        CDefReader reader(pStream, chunks.CurrentChunkEnd());
        const bool bOk = m_aKinds[uId].pReader->LoadFromChunk(reader);
        // Set only on this path, so the caller must start the flag at false.
        bOutside = reader.FailedOutside();
        return bOk;
    }
    // Unlisted identifiers (chunk 12 among them) are passed over whole.
    return true;
}

bool CCampaignDefs::LoadFromStream(CStream* pStream, SDefsLoadFailure* pFailure)
{
    if (pStream == nullptr)
        return false;
    ChunkStream chunks(pStream);
    for (;;)
    {
        // Taken before the header is read, because a failure is reported with the offset where its
        // chunk begins.
        const uint32_t uStart = pStream->Tell();
        // The end of the data counts as chunk -1.
        if (uStart >= pStream->Size())
            return true;
        const uint32_t uId = chunks.BeginReadChunk();
        // Remembered now, since closing the chunk may also fail and the two cases are reported
        // differently.
        const bool bHeaderOk = !chunks.Failed();
        bool bOutside = false;
        const bool bOk = bHeaderOk && ReadChunk(uId, chunks, pStream, bOutside);
        chunks.EndReadChunk(true);
        if (!bOk || chunks.Failed())
        {
            // With a refused header uId cannot be relied on, so the identifier is read again from
            // the raw bytes. The values follow the member order of SDefsLoadFailure.
            if (pFailure != nullptr)
                *pFailure = {bHeaderOk ? static_cast<int32_t>(uId) : PeekChunkId(pStream, uStart), uStart,
                             !bHeaderOk, bOutside};
            return false;
        }
        // Tested after the failure check, so a damaged end chunk still counts as a failed load.
        if (static_cast<int32_t>(uId) == CHUNK_END)
            return true;
    }
}

bool CCampaignDefs::LoadSvcDefs(const StrHandle& hFile)
{
    const std::string name = std::string("\"") + hFile.Text() + "\"";
    CStream* pStream = FileOpen(hFile.Text(), FILE_MODE_READ | FILE_MODE_IN_MEMORY);
    if (pStream == nullptr)
    {
        platform::LogLine(kLogPrefix + name + " cannot be opened");
        return false;
    }
    SDefsLoadFailure failure;
    const bool bOk = LoadFromStream(pStream, &failure);
    // Released before the result is examined, so that none of the returns below has to do it.
    StreamRelease(pStream);
    // The reader has already reported the other file that failed; calling this file damaged would
    // be misleading.
    if (!bOk && failure.bOutside)
        return false;
    if (!bOk)
    {
        const std::string chunk = failure.iChunk == CHUNK_UNKNOWN ? std::string("a chunk")
                                                                  : "chunk " + std::to_string(failure.iChunk);
        const char* pszWhy =
            failure.bBadHeader ? " has a size that does not fit the file" : " could not be read";
        platform::LogLine(kLogPrefix + name + " is damaged: " + chunk + " at offset " +
                          std::to_string(failure.uOffset) + pszWhy);
        return false;
    }
    platform::LogLine(kLogPrefix + name + ": " + DescribeCounts());
    std::vector<const sDefJugador*> principales;
    m_svcDefJugadores.GetJugadoresPrincipales(principales);
    std::string powers;
    for (const sDefJugador* pDef : principales)
        powers += std::string(powers.empty() ? "" : ", ") +
                  m_svcIdxDefsConverter.GetIDFromIdx(pDef->uIdxIDThis, DEFCTX_JUGADORES).Text();
    platform::LogLine(std::string(kLogPrefix) +
                      "great powers: " + (powers.empty() ? std::string("none") : powers));
    return true;
}

void CCampaignDefs::Clear()
{
    // The test compares before it decrements, so the unsigned counter visits 16 down to 0 and
    // stops without wrapping. The converter is emptied last, after the services that point to it.
    for (uint32_t i = kChunkKinds; i-- > 0;)
    {
        if (m_aKinds[i].pReader != nullptr && !m_aKinds[i].bKeptOnClear)
            m_aKinds[i].pReader->Release();
    }
    m_svcIdxDefsConverter.Clear();
}

std::string CCampaignDefs::DescribeCounts() const
{
    std::string text;
    // The table runs by chunk identifier, so players (2) are listed before buildings (9) although
    // buildings are registered first.
    for (const SKind& kind : m_aKinds)
    {
        if (kind.pReader == nullptr)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::to_string(kind.pReader->GetCount()) + " " + kind.pszPlural;
    }
    return text;
}

void RegisterCampaignDefs(SPlugins& plugins)
{
    // Each hook casts the pointer back to the exact type that pfnCreate made. The deletion depends
    // on this too, as it is what runs the destructor.
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void* { return new CCampaignDefs(); };
    hooks.pfnStart = [](void* pService, const StrHandle& hFile)
    { return static_cast<CCampaignDefs*>(pService)->LoadSvcDefs(hFile); };
    hooks.pfnClear = [](void* pService) { static_cast<CCampaignDefs*>(pService)->Clear(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<CCampaignDefs*>(pService); };
    plugins.ModeService(EModeService::Definitions) = hooks;
}

#include "platform/Safeguards.h"
