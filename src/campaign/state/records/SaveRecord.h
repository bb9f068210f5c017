// The saved-record interface, the version of the save being loaded, and the stream forms every saved record
// of the campaign is written in: little-endian words, flag bytes, texts, identifier sets, lists, vectors and
// maps, read back within the bytes the reader's stream has left.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <vector>

class CByteStream;
class CByteViewStream;
class CStream;
class CIdSet;

/// The format every save is written in.
inline constexpr float kVersionPartidaActual = 5.5f;

/// The format version of the save being loaded; 0 until a save header is read.
float GetVersionPartidaCargada();
/// Set by the save loader from the header, before any record is read.
void SetVersionPartidaCargada(float fVersion);
/// Back to 0, as at program start (tests).
void ResetVersionPartidaCargada();
/// The loaded version is X or later, counting a version up to 0.000001 below X as X (single precision).
bool VersionAlMenos(float fVersion);
/// The loaded version is X or later, with no tolerance (single precision).
bool VersionAlMenosExacta(float fVersion);
/// The loaded version is above X by more than 0.000001.
bool VersionMayorQue(float fVersion);

/// While one lives, map positions are written as zero: the state hash must not depend on where figures
/// stand, which the map objects recompute after a load.
class CPosicionesEnCero final
{
public:
    CPosicionesEnCero();
    ~CPosicionesEnCero();
    CPosicionesEnCero(const CPosicionesEnCero&) = delete;
    CPosicionesEnCero& operator=(const CPosicionesEnCero&) = delete;
    static bool Activo();
};

/// Every saved record: writes its stored form and reads it back. Both report false for no stream and for a
/// stream that ends or fails before the record does.
class ISaveRecord
{
public:
    virtual bool Write(CStream* pStream) const = 0;
    virtual bool Read(CStream* pStream) = 0;
    virtual ~ISaveRecord() = default;

protected:
    ISaveRecord() = default;
    ISaveRecord(const ISaveRecord&) = default;
    ISaveRecord& operator=(const ISaveRecord&) = default;
};

/// One member of a word form: any 4-byte value, stored as its raw bytes.
struct SWordRef
{
    template <typename T> SWordRef(T& value) : p(&value) { static_assert(sizeof(T) == 4); }
    void* p;
};
struct SConstWordRef
{
    template <typename T> SConstWordRef(const T& value) : p(&value) { static_assert(sizeof(T) == 4); }
    const void* p;
};

/// Writes fields one after another; the first short write turns every later call into nothing.
class CSaveWriter
{
public:
    explicit CSaveWriter(CStream* pStream);

    void Bytes(const void* pBytes, uint32_t uCount);
    void U32(uint32_t u);
    void I32(int32_t i) { U32(static_cast<uint32_t>(i)); }
    void F32(float f);
    /// 4-byte values as their raw bytes, in order.
    void Words(std::initializer_list<SConstWordRef> words);
    void Flag(bool b);
    void U8(uint8_t u) { Bytes(&u, 1); }
    /// A word that carries no data.
    void Reserved() { U32(0); }
    void Text(const StrHandle& hText);
    void IdSet(const CIdSet& set);
    void U32Vector(const std::vector<uint32_t>& values);
    void U32List(const std::list<uint32_t>& values);
    void TextVector(const std::vector<StrHandle>& texts);
    void TextList(const std::list<StrHandle>& texts);
    /// Entries in ascending key order.
    void Map(const std::map<uint32_t, uint32_t>& map);
    void Record(const ISaveRecord& record);
    /// The count, then each record's own form.
    template <typename Container> void Records(const Container& records)
    {
        U32(static_cast<uint32_t>(records.size()));
        for (const auto& record : records)
            Record(record);
    }

    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    CStream* m_pStream;
    /// The stream itself when it builds bytes in memory: fields are then appended without a virtual call each.
    CByteStream* m_pBytes;
    bool m_bOk;
};

/// Reads fields one after another. The first field that runs out, or a count that the bytes left could not
/// hold, turns every later call into nothing; a field not read keeps its value.
class CSaveReader
{
public:
    explicit CSaveReader(CStream* pStream);

    void Bytes(void* pBytes, uint32_t uCount);
    void U32(uint32_t& u);
    void I32(int32_t& i);
    void F32(float& f);
    void Words(std::initializer_list<SWordRef> words);
    /// Any byte other than 0 reads as true.
    void Flag(bool& b);
    void U8(uint8_t& u) { Bytes(&u, 1); }
    /// Skips bytes that carry nothing the record keeps.
    void Skip(uint32_t uCount);
    void Text(StrHandle& hText);
    /// Empties the set, then adds the identifiers in file order, dropping repeats.
    void IdSet(CIdSet& set);
    /// The same into a vector, as the identifier sets held in vectors are.
    void IdSetVector(std::vector<uint32_t>& ids);
    void U32Vector(std::vector<uint32_t>& values);
    void U32List(std::list<uint32_t>& values);
    void TextVector(std::vector<StrHandle>& texts);
    void TextList(std::list<StrHandle>& texts);
    /// Empties the map; of two entries with one key the first read stays.
    void Map(std::map<uint32_t, uint32_t>& map);
    void Record(ISaveRecord& record);
    /// Empties the container, then reads a count and that many default records, one at a time; a record
    /// whose stored form is at least uMinBytes long lets the count be checked against the bytes left.
    template <typename Container> void Records(Container& records, uint32_t uMinBytes = 1)
    {
        records.clear();
        uint32_t uCount = 0;
        if (!Count(uCount, uMinBytes))
            return;
        for (uint32_t i = 0; i < uCount && m_bOk; ++i)
            Record(records.emplace_back());
    }
    /// A count of elements of at least uMinBytes each; fails when the bytes left cannot hold them, uCount
    /// then keeping the value read, for the failure's message.
    bool Count(uint32_t& uCount, uint32_t uMinBytes);

    /// Bytes between the position and the end of the stream (the chunk's end for a bounded stream).
    uint32_t BytesLeft() const;
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    void TextFromView(StrHandle& hText);

    CStream* m_pStream;
    /// The stream itself when it views bytes in memory: fields are then read without a virtual call each.
    CByteViewStream* m_pView;
    bool m_bOk;
};

/// Writes each record of a contiguous run in order; false when a write fell short.
template <typename Record> bool SaveRecords(const Record* pFirst, const Record* pLast, CStream* pStream)
{
    CSaveWriter out(pStream);
    for (const Record* p = pFirst; p != pLast; ++p)
        out.Record(*p);
    return out.Ok();
}

/// Reads each record of a contiguous run in order; false when the stream ran out.
template <typename Record> bool LoadRecords(Record* pFirst, Record* pLast, CStream* pStream)
{
    CSaveReader in(pStream);
    for (Record* p = pFirst; p != pLast && in.Ok(); ++p)
        in.Record(*p);
    return in.Ok();
}

/// The shared forms of two, three and four 32-bit words, in the order given.
bool WriteWords(CStream* pStream, std::initializer_list<SConstWordRef> words);
bool ReadWords(CStream* pStream, std::initializer_list<SWordRef> words);
