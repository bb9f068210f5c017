// Walking a save game's top-level chunks with every header checked against the file.
#include "campaign/state/LectorChunksPartida.h"

#include "core/files/ByteViewStream.h"

namespace
{
constexpr uint32_t kCabeceraChunk = 8;

uint32_t Palabra(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

void CLectorChunksPartida::SStreamRelease::operator()(CStream* p) const
{
    p->Release();
}

CLectorChunksPartida::CLectorChunksPartida(CStream* pFile) : m_pFile(pFile) {}

CLectorChunksPartida::CLectorChunksPartida(CStream* pFile, const uint8_t* pBytes)
    : m_pFile(pFile), m_pBytes(pBytes)
{
}

CLectorChunksPartida::~CLectorChunksPartida() = default;

bool CLectorChunksPartida::Siguiente(uint32_t& uId)
{
    uint32_t uTamano = 0;
    const uint32_t uPos = m_pFile->Tell();
    const uint32_t uSize = m_pFile->Size();
    uint8_t bytes[kCabeceraChunk];
    if (uPos > uSize || uSize - uPos < kCabeceraChunk ||
        m_pFile->Read(bytes, kCabeceraChunk) != static_cast<int32_t>(kCabeceraChunk))
    {
        m_pFile->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uPos));
        return false;
    }
    m_pFile->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uPos));
    uId = Palabra(bytes);
    uTamano = Palabra(bytes + 4);
    return uTamano >= kCabeceraChunk && uTamano <= uSize - uPos;
}

bool CLectorChunksPartida::Abrir(uint32_t uId)
{
    m_uId = uId;
    m_bAbierto = false;
    const uint32_t uPos = m_pFile->Tell();
    uint32_t uEncontrado = 0;
    if (!Siguiente(uEncontrado))
    {
        const uint32_t uSize = m_pFile->Size();
        return Fallo(uSize - uPos < kCabeceraChunk ? "missing: the file ends before it"
                                                    : "its header's size is under 8 or runs past the file's end");
    }
    if (uEncontrado != uId)
        return Fallo("expected, found chunk " + std::to_string(uEncontrado) + " in its place");
    uint8_t bytes[kCabeceraChunk];
    m_pFile->Read(bytes, kCabeceraChunk);
    m_uInicio = uPos + kCabeceraChunk;
    m_uFin = uPos + Palabra(bytes + 4);
    // Positions inside a chunk read from the bytes count from the chunk's contents; no reader depends on
    // where the chunk lies in the file.
    if (m_pBytes != nullptr)
        m_pChunk.reset(new CByteViewStream(m_pBytes + m_uInicio, m_uFin - m_uInicio));
    else
        m_pChunk.reset(new CBoundedStream(m_pFile, m_uFin));
    m_bAbierto = true;
    return true;
}

void CLectorChunksPartida::Cerrar()
{
    if (m_bAbierto && m_Error.empty() && m_uSinLeer == 0 && m_uId != 0)
    {
        // A reader that took some of its chunk but not all of it may have read a count short: a later
        // failure is then named after this chunk. One that took nothing skips its chunk by design; the
        // header's reader leaves what an older file's header has beyond its version.
        const uint32_t uPos = m_pChunk->Tell() - (m_pBytes != nullptr ? 0 : m_uInicio);
        if (uPos > 0 && uPos < Tamano())
        {
            m_uChunkSinLeer = m_uId;
            m_uSinLeer = Tamano() - uPos;
        }
    }
    if (m_bAbierto)
        m_pFile->Seek(STREAM_SEEK_SET, static_cast<int32_t>(m_uFin));
    m_bAbierto = false;
    m_pChunk.reset();
}

bool CLectorChunksPartida::Fallo(const std::string& message)
{
    if (!m_Error.empty())
        return false;
    m_Error = "chunk " + std::to_string(m_uId) + ": " + message;
    if (m_uSinLeer != 0 && m_uChunkSinLeer != m_uId)
        m_Error = "chunk " + std::to_string(m_uChunkSinLeer) + ": " + std::to_string(m_uSinLeer) +
                  " bytes were left unread, and then " + m_Error;
    return false;
}

uint32_t CLectorChunksPartida::Restante() const
{
    const uint32_t uPos = m_pFile->Tell();
    const uint32_t uSize = m_pFile->Size();
    return uPos < uSize ? uSize - uPos : 0;
}

bool CLectorChunksPartida::FalloEn(uint32_t uChunk, const std::string& message)
{
    m_uId = uChunk;
    return Fallo(message);
}

bool CLectorChunksPartida::Comprobar(bool bOk, const char* pszQue)
{
    return bOk || Fallo(std::string(pszQue) + " runs past the chunk's end or holds a count it cannot");
}

#include "platform/Safeguards.h"
