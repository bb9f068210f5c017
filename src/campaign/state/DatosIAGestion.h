// CDatosIAGestion: the memory of every computer player, one record each in the order their AI presidents
// were first set up, saved in its own chunk with the military memory kept apart in a trailing one.
#pragma once

#include "campaign/state/records/AIMemoryRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkStream;
class CStream;

class CDatosIAGestion final
{
public:
    static constexpr uint32_t kChunkIA = 25;
    static constexpr uint32_t kChunkIAMilitar = 34;

    /// A new record for the player, appended.
    void AddIA(uint32_t uIDJugador);
    bool HayIA(uint32_t uIDJugador) const { return Find(uIDJugador) != nullptr; }
    /// The parts of the player's first record; callers ask only for players that have one (HayIA), and an
    /// unknown player gets a record appended rather than a crash.
    TDatosIAEconomica& GetIAEconomica(uint32_t uIDJugador) { return Get(uIDJugador).IAEconomica; }
    TDatosAIDiplomatica& GetIADiplomatica(uint32_t uIDJugador) { return Get(uIDJugador).IADiplomatica; }
    TDatosIAMilitar& GetIAMilitar(uint32_t uIDJugador) { return Get(uIDJugador).IAMilitar; }
    TDatosIANaval& GetIANaval(uint32_t uIDJugador) { return Get(uIDJugador).IANaval; }
    void Clear() { m_IAs.clear(); }

    /// Chunk 25: the count and each record; false when a write fell short.
    bool Write(ChunkStream& chunks, CStream* pStream) const;
    /// Chunk 34: each record's player and its military memory.
    bool WriteMilitar(ChunkStream& chunks, CStream* pStream) const;
    /// Reads the contents of chunk 25, bounded by the chunk; false with the reason when they do not fit it.
    bool ReadContents(CStream* pChunk, std::string& error);
    /// Reads the contents of chunk 34 into the records already read; a player without one fails.
    bool ReadMilitarContents(CStream* pChunk, std::string& error);

    std::vector<TDatosIA> m_IAs;

private:
    const TDatosIA* Find(uint32_t uIDJugador) const;
    TDatosIA& Get(uint32_t uIDJugador);
};
