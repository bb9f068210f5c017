// CCampaignDefs: owns the campaign definition services of a game mode, attaches them to the mode's proc
// node, fills them from the definitions file and empties them when the mode stops.
#pragma once

#include "app/services/TreeAttachment.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"

#include <cstdint>
#include <string>

class CStream;
struct SPlugins;

/// Where reading the definitions file stopped, for the message that names it.
struct SDefsLoadFailure
{
    int32_t iChunk = 0;      ///< the chunk identifier; -2 when not even that could be read
    uint32_t uOffset = 0;    ///< where that chunk starts in the file
    bool bBadHeader = false; ///< its size is under 8 or reaches past the end of the file
    bool bOutside = false;   ///< the chunk is sound; a file it depends on failed, and its reader said so
};

class CCampaignDefs final
{
public:
    /// Top-level chunk identifiers of the definitions file.
    enum EChunk : int32_t
    {
        CHUNK_VERSION = 0,
        CHUNK_CONVERTER = 1,
        CHUNK_JUGADORES = 2,
        CHUNK_PAISES = 3,
        CHUNK_PROVINCIAS = 4,
        CHUNK_CAPITALES = 5,
        CHUNK_PUERTOS = 6,
        CHUNK_TROPAS = 7,
        CHUNK_MEJORAS = 8,
        CHUNK_CONSTRUCCIONES = 9,
        CHUNK_TECNOLOGIAS = 10,
        CHUNK_QUESTS = 11,
        CHUNK_LOCALIZADOR_CONSTRUCCIONES = 13,
        CHUNK_INSTTROPAS = 14,
        CHUNK_BARCOS = 15,
        CHUNK_NIVELES_TECNOLOGIAS = 16,
        CHUNK_END = -1,
        CHUNK_UNKNOWN = -2, ///< not in files: a failure before a chunk identifier could be read
    };
    /// Chunk identifiers 0..16 can name a kind.
    static constexpr uint32_t kChunkKinds = 17;

    /// Builds the converter first, then each service, attaching each to the process tree's current node
    /// (the proc being built) when there is a tree.
    CCampaignDefs();
    CCampaignDefs(const CCampaignDefs&) = delete;
    CCampaignDefs& operator=(const CCampaignDefs&) = delete;
    ~CCampaignDefs();

    /// Reads the definitions file named by the mode's "SVC_DEFS" and logs what it holds, or why it could
    /// not be read (file, chunk and offset).
    bool LoadSvcDefs(const StrHandle& hFile);
    /// Reads the chunks from the stream's position to chunk -1 or the end of the data. False as soon as a
    /// reader fails or a chunk is damaged; the services read before keep their definitions.
    bool LoadFromStream(CStream* pStream, SDefsLoadFailure* pFailure = nullptr);
    /// The mode's stop: every service and the converter emptied, except the technology levels, which stay
    /// until the holder goes.
    void Clear();

    /// "7 countries, 15 provinces, ...": the count of every kind.
    std::string DescribeCounts() const;

    const svcIdxDefsConverter& GetIdxDefsConverter() const { return m_svcIdxDefsConverter; }
    const svcDefPaises& GetDefPaises() const { return m_svcDefPaises; }
    const svcDefProvincias& GetDefProvincias() const { return m_svcDefProvincias; }
    const svcDefCapitales& GetDefCapitales() const { return m_svcDefCapitales; }
    const svcDefPuertos& GetDefPuertos() const { return m_svcDefPuertos; }
    const svcDefTropas& GetDefTropas() const { return m_svcDefTropas; }
    const svcDefMejoras& GetDefMejoras() const { return m_svcDefMejoras; }
    const svcDefConstrucciones& GetDefConstrucciones() const { return m_svcDefConstrucciones; }
    const svcDefLocalizadorConstrucciones& GetDefLocalizadorConstrucciones() const
    {
        return m_svcDefLocalizadorConstrucciones;
    }
    const svcDefInstTropas& GetDefInstTropas() const { return m_svcDefInstTropas; }
    const svcDefBarcos& GetDefBarcos() const { return m_svcDefBarcos; }
    const svcDefJugadores& GetDefJugadores() const { return m_svcDefJugadores; }
    /// The campaign start-up loads the balancing coefficients into the player service.
    svcDefJugadores& GetDefJugadores() { return m_svcDefJugadores; }
    const svcDefTecnologias& GetDefTecnologias() const { return m_svcDefTecnologias; }
    const svcDefNivelesTecnologias& GetDefNivelesTecnologias() const { return m_svcDefNivelesTecnologias; }
    const svcDefQuests& GetDefQuests() const { return m_svcDefQuests; }
    const svcDefMsjDiplomaticos& GetDefMsjDiplomaticos() const { return m_svcDefMsjDiplomaticos; }
    const svcDefSisPoliticos& GetDefSisPoliticos() const { return m_svcDefSisPoliticos; }

private:
    struct SKind
    {
        IDefChunkReader* pReader = nullptr;
        const char* pszPlural = nullptr; ///< for the log: "countries"
        bool bKeptOnClear = false;
    };
    /// Attaches the service under its own type and makes it the reader of its chunk.
    template <class TService>
    void AddKind(int32_t iChunk, TService& service, const char* pszPlural, bool bKeptOnClear = false)
    {
        m_Tree.Attach<TService>(&service);
        m_aKinds[static_cast<uint32_t>(iChunk)] = {&service, pszPlural, bKeptOnClear};
    }
    /// bOutside tells a failure outside the chunk's bytes.
    bool ReadChunk(uint32_t uId, ChunkStream& chunks, CStream* pStream, bool& bOutside);

    CTreeAttachment m_Tree;
    SKind m_aKinds[kChunkKinds];
    // Built in this order, each finding those before it.
    svcIdxDefsConverter m_svcIdxDefsConverter;
    svcDefConstrucciones m_svcDefConstrucciones{&m_svcIdxDefsConverter};
    svcDefTecnologias m_svcDefTecnologias{&m_svcIdxDefsConverter};
    svcDefJugadores m_svcDefJugadores{&m_svcIdxDefsConverter, &m_svcDefConstrucciones, &m_svcDefTecnologias};
    svcDefPaises m_svcDefPaises{&m_svcIdxDefsConverter};
    svcDefProvincias m_svcDefProvincias{&m_svcIdxDefsConverter};
    svcDefTropas m_svcDefTropas{&m_svcIdxDefsConverter};
    svcDefCapitales m_svcDefCapitales{&m_svcIdxDefsConverter};
    svcDefPuertos m_svcDefPuertos{&m_svcIdxDefsConverter};
    svcDefMejoras m_svcDefMejoras{&m_svcIdxDefsConverter};
    svcDefQuests m_svcDefQuests{&m_svcIdxDefsConverter};
    svcDefSisPoliticos m_svcDefSisPoliticos{&m_svcIdxDefsConverter};
    svcDefMsjDiplomaticos m_svcDefMsjDiplomaticos{&m_svcIdxDefsConverter};
    svcDefLocalizadorConstrucciones m_svcDefLocalizadorConstrucciones{&m_svcIdxDefsConverter,
                                                                      &m_svcDefConstrucciones};
    svcDefInstTropas m_svcDefInstTropas{&m_svcIdxDefsConverter};
    svcDefBarcos m_svcDefBarcos{&m_svcIdxDefsConverter};
    svcDefNivelesTecnologias m_svcDefNivelesTecnologias{&m_svcIdxDefsConverter};
};

/// Makes the game-mode base proc build, load and empty the campaign definitions.
void RegisterCampaignDefs(SPlugins& plugins);
