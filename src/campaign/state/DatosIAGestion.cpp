// The computer players' memory: lookups by player and its two chunks.
#include "campaign/state/DatosIAGestion.h"

#include "core/files/ChunkStream.h"
#include "core/files/Stream.h"

// Keeps the computer players' records in one list, searched from the front by player identifier,
// and moves them to and from two save chunks. AddIA appends without looking for an existing
// record, and with duplicates the lookups use the first. The main chunk must be read before the
// military one, because military entries are attached to records already in the list. References
// and pointers to records last only until the list grows or is replaced.
void CDatosIAGestion::AddIA(uint32_t uIDJugador)
{
    m_IAs.emplace_back().uIDJugador = uIDJugador;
}

const TDatosIA* CDatosIAGestion::Find(uint32_t uIDJugador) const
{
    for (const TDatosIA& ia : m_IAs)
        if (ia.uIDJugador == uIDJugador)
            return &ia;
    return nullptr;
}

// The cast is sound because this object is not const here; it lets both kinds of access share
// Find. After AddIA the new record is the last one.
TDatosIA& CDatosIAGestion::Get(uint32_t uIDJugador)
{
    if (const TDatosIA* pIA = Find(uIDJugador))
        return const_cast<TDatosIA&>(*pIA);
    AddIA(uIDJugador);
    return m_IAs.back();
}

bool CDatosIAGestion::Write(ChunkStream& chunks, CStream* pStream) const
{
    if (pStream == nullptr)
        return false;
    chunks.BeginWriteChunk(kChunkIA);
    CSaveWriter out(pStream);
    out.Records(m_IAs);
    chunks.EndWriteChunk();
    return out.Ok() && !chunks.Failed();
}

// Each entry carries its player identifier, so reading matches by player and does not depend on
// the order of m_IAs.
bool CDatosIAGestion::WriteMilitar(ChunkStream& chunks, CStream* pStream) const
{
    if (pStream == nullptr)
        return false;
    chunks.BeginWriteChunk(kChunkIAMilitar);
    CSaveWriter out(pStream);
    out.U32(static_cast<uint32_t>(m_IAs.size()));
    for (const TDatosIA& ia : m_IAs)
    {
        out.U32(ia.uIDJugador);
        out.Record(ia.IAMilitar);
    }
    chunks.EndWriteChunk();
    return out.Ok() && !chunks.Failed();
}

// Fills a local list and swaps it in only after every record has been read, so a failure leaves
// the current memory as it was.
bool CDatosIAGestion::ReadContents(CStream* pChunk, std::string& error)
{
    CSaveReader in(pChunk);
    std::vector<TDatosIA> ias;
    // A record holds at least its player and the count of its countries.
    uint32_t uCount = 0;
    if (!in.Count(uCount, 8))
    {
        error = "record count " + std::to_string(uCount) + " does not fit the chunk";
        return false;
    }
    ias.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        in.Record(ias.emplace_back());
        if (!in.Ok())
        {
            error = "record " + std::to_string(i) + " runs past the chunk's end";
            return false;
        }
    }
    m_IAs.swap(ias);
    return true;
}

// Stores each entry as soon as it is read, so entries before a failing one stay applied. Records
// that the chunk does not mention keep the military memory they had.
bool CDatosIAGestion::ReadMilitarContents(CStream* pChunk, std::string& error)
{
    CSaveReader in(pChunk);
    uint32_t uCount = 0;
    if (!in.Count(uCount, 8))
    {
        error = "record count " + std::to_string(uCount) + " does not fit the chunk";
        return false;
    }
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t uIDJugador = 0;
        in.U32(uIDJugador);
        TDatosIAMilitar militar;
        in.Record(militar);
        // Checked before the identifier is used, so a truncated entry is reported as such and not
        // as an unknown player.
        if (!in.Ok())
        {
            error = "record " + std::to_string(i) + " runs past the chunk's end";
            return false;
        }
        const TDatosIA* pIA = Find(uIDJugador);
        if (pIA == nullptr)
        {
            error = "record " + std::to_string(i) + " field uIDJugador: player " + std::to_string(uIDJugador) +
                    " has no memory in chunk 25";
            return false;
        }
        const_cast<TDatosIA*>(pIA)->IAMilitar = std::move(militar);
    }
    return true;
}

#include "platform/Safeguards.h"
