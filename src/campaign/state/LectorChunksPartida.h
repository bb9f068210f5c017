// CLectorChunksPartida: walks the top-level chunks of a save game held in memory, one at a time, handing each
// chunk's contents as a stream that ends at the chunk's end, and words every failure with the chunk it
// happened in.
#pragma once

#include "campaign/state/records/BoundedStream.h"

#include <cstdint>
#include <memory>
#include <string>

class CLectorChunksPartida final
{
public:
    /// The stream is not owned and must outlive the reader.
    explicit CLectorChunksPartida(CStream* pFile);
    /// Over a stream that views these bytes, which must outlive the reader: each chunk's contents are then
    /// read straight from them, without a bounding layer per field.
    CLectorChunksPartida(CStream* pFile, const uint8_t* pBytes);
    ~CLectorChunksPartida();
    CLectorChunksPartida(const CLectorChunksPartida&) = delete;
    CLectorChunksPartida& operator=(const CLectorChunksPartida&) = delete;

    /// The identifier of the next chunk, the position unchanged; false at the end of the file or before a
    /// header that is short, under 8 bytes or reaches past the file.
    bool Siguiente(uint32_t& uId);
    /// Opens the next chunk, which must be uId; false, with the error set, when it is another or bad.
    bool Abrir(uint32_t uId);
    /// The open chunk's contents: reads and counts stop at its end.
    CStream* Contenido() { return m_pChunk.get(); }
    /// Bytes of the open chunk's contents.
    uint32_t Tamano() const { return m_uFin - m_uInicio; }
    /// Leaves the open chunk for the next, skipping what its reader did not take.
    void Cerrar();
    /// Sets the error for the open chunk, or the last one, and returns false. When an earlier chunk's reader
    /// left some of its bytes, the error names that chunk first.
    bool Fallo(const std::string& message);
    /// Sets the error for a chunk already read, and returns false.
    bool FalloEn(uint32_t uChunk, const std::string& message);
    /// Checks a reader's result: false with "record ... runs past the chunk's end" when it failed.
    bool Comprobar(bool bOk, const char* pszQue);

    /// Bytes between the position and the file's end.
    uint32_t Restante() const;
    uint32_t ChunkActual() const { return m_uId; }
    const std::string& Error() const { return m_Error; }

private:
    struct SStreamRelease
    {
        void operator()(CStream* p) const;
    };

    CStream* m_pFile;
    const uint8_t* m_pBytes = nullptr;
    std::unique_ptr<CStream, SStreamRelease> m_pChunk;
    uint32_t m_uId = 0;
    uint32_t m_uInicio = 0;
    uint32_t m_uFin = 0;
    bool m_bAbierto = false;
    uint32_t m_uChunkSinLeer = 0; ///< the first chunk read only in part, when m_uSinLeer is not 0
    uint32_t m_uSinLeer = 0;
    std::string m_Error;
};
