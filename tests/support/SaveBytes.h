// CSaveBytes: builds the bytes of saved campaign records as a file of any format version lays them out,
// field by field, so that tests can read older layouts the current writer no longer produces.
#pragma once

#include "core/files/ByteStream.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class ISaveRecord;
struct SJugador;
struct SBatallon;
struct sNotificacion;

class CSaveBytes
{
public:
    CSaveBytes& U32(uint32_t u);
    CSaveBytes& I32(int32_t i) { return U32(static_cast<uint32_t>(i)); }
    CSaveBytes& F32(float f);
    CSaveBytes& U8(uint8_t u);
    /// A narrow text in the flagged form.
    CSaveBytes& Text(const std::string& text);
    /// A count and the identifiers.
    CSaveBytes& Ids(std::initializer_list<uint32_t> ids);
    /// A record as its current writer writes it.
    CSaveBytes& Record(const ISaveRecord& record);
    CSaveBytes& Raw(const std::vector<uint8_t>& bytes);

    /// A player as a file of that version holds it: the gated parts written only from their version, the
    /// obsolete sets of files before 2.3 (empty) where those files had them.
    CSaveBytes& Jugador(const SJugador& jugador, float fVersion);
    /// A notice the same way; files of exactly 2.4 say that the icon keeps its file.
    CSaveBytes& Notificacion(const sNotificacion& notificacion, float fVersion);
    /// A battalion the same way, with the older descriptor layout before 1.5.
    CSaveBytes& Batallon(const SBatallon& batallon, float fVersion);

    const std::vector<uint8_t>& Bytes() const { return m_Stream.Bytes(); }
    size_t Size() const { return m_Stream.Bytes().size(); }

private:
    CByteStream m_Stream;
};

/// The bytes a record's own writer gives.
std::vector<uint8_t> RecordBytes(const ISaveRecord& record);
