// The loaded version, the field writer and reader, and the shared word forms of the saved records.
#include "campaign/state/records/SaveRecord.h"

#include "campaign/state/records/IdSet.h"
#include "core/files/ByteStream.h"
#include "core/files/ByteViewStream.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"

#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

namespace
{
// Turns fields into the little-endian byte form of a save and back. A writer or a reader wraps one
// stream and carries a success flag; after a failure, later field calls leave the stream alone, so
// a record can list its fields in a row and ask Ok() once at the end. Streams held in memory take
// a shorter path that keeps the same stored form. Counts precede their elements and are checked
// against the bytes left before the elements are read. The loaded version is file-wide state that
// record readers query, so it must be set before they run.
float g_fVersionPartidaCargada = 0.0f;

// An absolute distance: near 3.1 neighbouring single-precision values lie about 0.00000024 apart,
// so it spans four steps there, while from 16 up it amounts to plain equality.
constexpr float kToleranciaVersion = 0.000001f;
// The smaller of the two forms: a wide text needs at least five bytes, as its terminator takes
// two.
constexpr uint32_t kMinTextBytes = 4; ///< flag, length, terminator

// Counts the terminator too, so "abc" gives 4 and a null pointer gives 1. The result lies between
// 1 and kStreamStringMax, the range TextFromView accepts.
template <typename Char> uint32_t StoredLength(const Char* pText)
{
    uint32_t uLength = 0;
    // The null and limit tests come before the character is looked at, so a text without a
    // terminator is cut at kStreamStringMax - 1 characters.
    while (pText != nullptr && uLength < kStreamStringMax - 1u && pText[uLength] != 0)
        ++uLength;
    return uLength + 1;
}

// Built from shifts, so neither the host's byte order nor the alignment of pBytes matters: 01 02
// 00 00 gives 1 + 512 = 513.
uint32_t FromLittleEndian(const uint8_t* pBytes)
{
    return static_cast<uint32_t>(pBytes[0]) | (static_cast<uint32_t>(pBytes[1]) << 8) |
           (static_cast<uint32_t>(pBytes[2]) << 16) | (static_cast<uint32_t>(pBytes[3]) << 24);
}

/// Reads uCount identifiers in blocks, handing each block to the sink; the blocks live on the stack, as most
/// lists are short and a load reads many thousands of them.
template <typename Sink> void ReadIds(CSaveReader& in, uint32_t uCount, Sink sink)
{
    constexpr uint32_t kBlockIds = 1024;
    uint8_t bytes[kBlockIds * 4];
    uint32_t block[kBlockIds];
    while (uCount > 0 && in.Ok())
    {
        // 2500 identifiers go through as blocks of 1024, 1024 and 452.
        const uint32_t uNow = uCount < kBlockIds ? uCount : kBlockIds;
        in.Bytes(bytes, uNow * 4);
        // The sink sees complete blocks only. Blocks handed over before a failure stay in the
        // caller's container, so its content counts only when Ok() holds.
        if (!in.Ok())
            return;
        for (uint32_t i = 0; i < uNow; ++i)
            block[i] = FromLittleEndian(&bytes[static_cast<size_t>(i) * 4]);
        sink(static_cast<const uint32_t*>(block), uNow);
        uCount -= uNow;
    }
}

template <typename Container> void WriteValues(CSaveWriter& out, const Container& values)
{
    out.U32(static_cast<uint32_t>(values.size()));
    for (uint32_t u : values)
        out.U32(u);
}

template <typename Container> void WriteTexts(CSaveWriter& out, const Container& texts)
{
    out.U32(static_cast<uint32_t>(texts.size()));
    for (const StrHandle& h : texts)
        out.Text(h);
}

// Each value takes four bytes, which bounds the count before anything is inserted. Inserting at
// the end by range serves vectors and lists alike and keeps file order and repeats.
template <typename Container> void ReadValues(CSaveReader& in, Container& values)
{
    values.clear();
    uint32_t uCount = 0;
    if (in.Count(uCount, 4))
        ReadIds(in, uCount,
                [&values](const uint32_t* pBlock, uint32_t uNow) { values.insert(values.end(), pBlock, pBlock + uNow); });
}

template <typename Container> void ReadTexts(CSaveReader& in, Container& texts)
{
    texts.clear();
    uint32_t uCount = 0;
    if (!in.Count(uCount, kMinTextBytes))
        return;
    // The element is added before its text is read, so after a failure the last element is one
    // whose text never arrived.
    for (uint32_t i = 0; i < uCount && in.Ok(); ++i)
        in.Text(texts.emplace_back());
}
} // namespace

namespace
{
// A count and not a flag, so guards may nest: with two alive the end of one leaves 1, and Activo()
// still answers true.
uint32_t g_uPosicionesEnCero = 0;
} // namespace

CPosicionesEnCero::CPosicionesEnCero()
{
    ++g_uPosicionesEnCero;
}

CPosicionesEnCero::~CPosicionesEnCero()
{
    --g_uPosicionesEnCero;
}

bool CPosicionesEnCero::Activo()
{
    return g_uPosicionesEnCero != 0;
}

float GetVersionPartidaCargada()
{
    return g_fVersionPartidaCargada;
}

void SetVersionPartidaCargada(float fVersion)
{
    g_fVersionPartidaCargada = fVersion;
}

void ResetVersionPartidaCargada()
{
    g_fVersionPartidaCargada = 0.0f;
}

// The two tests join into "difference of at least -0.000001": 2.7 loaded against 2.7 gives 0 and
// passes, 2.6 against 2.7 gives about -0.1 and fails. While the loaded version is 0, a gate for
// any of the format versions used by the records fails, so fields added later are passed over.
bool VersionAlMenos(float fVersion)
{
    const float fDiferencia = g_fVersionPartidaCargada - fVersion;
    return fDiferencia > kToleranciaVersion || std::fabs(fDiferencia) <= kToleranciaVersion;
}

bool VersionAlMenosExacta(float fVersion)
{
    return g_fVersionPartidaCargada >= fVersion;
}

// Shares its tolerance with VersionAlMenos, so "at least X and not above X" picks out one version,
// as THeredero::Read does for 3.1.
bool VersionMayorQue(float fVersion)
{
    return g_fVersionPartidaCargada - fVersion > kToleranciaVersion;
}

// The type must match exactly: a class derived from CByteStream may override the virtual calls
// that the direct path goes around, so it takes the general path. The null test has to come first,
// as typeid on a null pointer's target throws. Without a stream the writer starts out failed,
// which keeps later calls from using the pointer.
CSaveWriter::CSaveWriter(CStream* pStream)
    : m_pStream(pStream),
      m_pBytes(pStream != nullptr && typeid(*pStream) == typeid(CByteStream) ? static_cast<CByteStream*>(pStream)
                                                                             : nullptr),
      m_bOk(pStream != nullptr)
{
}

void CSaveWriter::Bytes(const void* pBytes, uint32_t uCount)
{
    if (!m_bOk || uCount == 0)
        return;
    // The stream calls take a signed count, so a larger one is refused before the cast could turn
    // it negative.
    if (uCount > INT32_MAX)
        m_bOk = false;
    else if (m_pBytes != nullptr)
        m_bOk = m_pBytes->WriteDirect(pBytes, static_cast<int32_t>(uCount)) == static_cast<int32_t>(uCount);
    else if (m_pStream->Write(pBytes, static_cast<int32_t>(uCount)) != static_cast<int32_t>(uCount))
        m_bOk = false;
}

void CSaveWriter::U32(uint32_t u)
{
    // Lowest byte first, the order FromLittleEndian expects: 513 becomes 01 02 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                              static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    Bytes(bytes, 4);
}

void CSaveWriter::F32(float f)
{
    uint32_t u = 0;
    // Copies the bit pattern, so the value comes back exactly, with no rounding or conversion.
    std::memcpy(&u, &f, 4);
    U32(u);
}

void CSaveWriter::Flag(bool b)
{
    U8(b ? 1 : 0);
}

// Stores a flag byte for wide or narrow, a 16-bit length that counts the terminator, the
// characters and the terminator. A narrow "abc" is 00, 04 00, 61 62 63, 00: seven bytes. A handle
// that tests false is stored as narrow.
void CSaveWriter::Text(const StrHandle& hText)
{
    const bool bWide = hText && StrHandleIsWide(hText.Id());
    Flag(bWide);
    // Also guards the null stream, since the code below uses m_pStream directly.
    if (!m_bOk)
        return;
    if (!bWide && m_pBytes != nullptr)
    {
        // The stream form in place: the stored length, the text cut to fit, its terminator.
        const char* pText = hText ? hText.Text() : "";
        const uint32_t uStored = StoredLength(pText);
        const uint8_t header[2] = {static_cast<uint8_t>(uStored & 0xFF), static_cast<uint8_t>(uStored >> 8)};
        const uint8_t terminator = 0;
        Bytes(header, 2);
        Bytes(pText, uStored - 1);
        Bytes(&terminator, 1);
        return;
    }
    // Success is judged by how far the position moves. The flag byte is already out and does not
    // count; a wide text of three characters must move it 2 + 4 * 2 = 10 bytes.
    const uint32_t uStart = m_pStream->Tell();
    uint32_t uExpected = 2;
    if (bWide)
    {
        const char16_t* pText = StrHandleGetTextW(hText.Id());
        uExpected += StoredLength(pText) * 2;
        StreamWriteWString(m_pStream, pText);
    }
    else
    {
        const char* pText = hText ? hText.Text() : "";
        uExpected += StoredLength(pText);
        StreamWriteString(m_pStream, pText);
    }
    if (m_pStream->Tell() - uStart != uExpected)
        m_bOk = false;
}

void CSaveWriter::IdSet(const CIdSet& set)
{
    U32(set.GetCount());
    for (uint32_t id : set)
        U32(id);
}

void CSaveWriter::U32Vector(const std::vector<uint32_t>& values)
{
    WriteValues(*this, values);
}

void CSaveWriter::U32List(const std::list<uint32_t>& values)
{
    WriteValues(*this, values);
}

void CSaveWriter::TextVector(const std::vector<StrHandle>& texts)
{
    WriteTexts(*this, texts);
}

void CSaveWriter::TextList(const std::list<StrHandle>& texts)
{
    WriteTexts(*this, texts);
}

void CSaveWriter::Map(const std::map<uint32_t, uint32_t>& map)
{
    U32(static_cast<uint32_t>(map.size()));
    for (const auto& [uKey, uValue] : map)
    {
        U32(uKey);
        U32(uValue);
    }
}

// The nested record opens its own writer on the same stream and carries on at the current
// position; its result is folded into this writer's flag.
void CSaveWriter::Record(const ISaveRecord& record)
{
    if (m_bOk && !record.Write(m_pStream))
        m_bOk = false;
}

// Follows the writer's rules: an exact type match for the direct path, and a failed start without
// a stream.
CSaveReader::CSaveReader(CStream* pStream)
    : m_pStream(pStream),
      m_pView(pStream != nullptr && typeid(*pStream) == typeid(CByteViewStream) ? static_cast<CByteViewStream*>(pStream)
                                                                                 : nullptr),
      m_bOk(pStream != nullptr)
{
}

uint32_t CSaveReader::BytesLeft() const
{
    if (m_pView != nullptr)
        return m_pView->Remaining();
    if (m_pStream == nullptr)
        return 0;
    const uint32_t uSize = m_pStream->Size();
    const uint32_t uPos = m_pStream->Tell();
    // A position past the end gives 0 where the plain subtraction would wrap to a huge count.
    return uPos < uSize ? uSize - uPos : 0;
}

void CSaveReader::Bytes(void* pBytes, uint32_t uCount)
{
    if (!m_bOk || uCount == 0)
        return;
    if (m_pView != nullptr)
    {
        // Checked before copying, so a shortage leaves both the buffer and the position as they
        // were.
        if (uCount > m_pView->Remaining())
            m_bOk = false;
        else
        {
            std::memcpy(pBytes, m_pView->Cursor(), uCount);
            m_pView->Advance(uCount);
        }
        return;
    }
    if (uCount > BytesLeft() ||
        m_pStream->Read(pBytes, static_cast<int32_t>(uCount)) != static_cast<int32_t>(uCount))
        m_bOk = false;
}

void CSaveReader::U32(uint32_t& u)
{
    if (m_pView != nullptr)
    {
        // This path does not go through Bytes and has to test the flag itself.
        if (!m_bOk)
            return;
        if (m_pView->Remaining() < 4)
        {
            m_bOk = false;
            return;
        }
        u = FromLittleEndian(m_pView->Cursor());
        m_pView->Advance(4);
        return;
    }
    // A short read may fill part of this buffer; u is assigned only once the four bytes are
    // complete.
    uint8_t bytes[4];
    Bytes(bytes, 4);
    if (m_bOk)
        u = FromLittleEndian(bytes);
}

void CSaveReader::I32(int32_t& i)
{
    uint32_t u = 0;
    U32(u);
    if (m_bOk)
        i = static_cast<int32_t>(u);
}

void CSaveReader::F32(float& f)
{
    uint32_t u = 0;
    U32(u);
    if (m_bOk)
        std::memcpy(&f, &u, 4);
}

void CSaveReader::Flag(bool& b)
{
    uint8_t u = 0;
    U8(u);
    if (m_bOk)
        b = u != 0;
}

// Bounded by the bytes left, so a gap running past the end fails just as a read would. The seek
// offset is signed, hence the second limit.
void CSaveReader::Skip(uint32_t uCount)
{
    if (!m_bOk || uCount == 0)
        return;
    if (uCount > BytesLeft() || uCount > INT32_MAX ||
        !m_pStream->Seek(STREAM_SEEK_CUR, static_cast<int32_t>(uCount)))
        m_bOk = false;
}

// The flag byte picks the form. Wide texts go through the stream helper even for a view, which is
// the same object and so already stands just after the flag. The handle is replaced only by a text
// read whole.
void CSaveReader::Text(StrHandle& hText)
{
    bool bWide = false;
    Flag(bWide);
    if (!m_bOk)
        return;
    if (!bWide && m_pView != nullptr)
    {
        TextFromView(hText);
        return;
    }
    if (bWide)
    {
        std::u16string text;
        if (!StreamReadWString(m_pStream, text))
            m_bOk = false;
        else
            hText = StrHandle(std::u16string_view(text));
    }
    else
    {
        std::string text;
        if (!StreamReadString(m_pStream, text))
            m_bOk = false;
        else
            hText = StrHandle(std::string_view(text));
    }
}

void CSaveReader::TextFromView(StrHandle& hText)
{
    // The stream form of a narrow text, read in place: a 16-bit stored length of 1 to kStreamStringMax, and
    // that many bytes whose text ends at the first zero; none, and the text is damaged.
    const uint8_t* pBytes = m_pView->Cursor();
    const uint32_t uLeft = m_pView->Remaining();
    // With fewer than two bytes left the length counts as 0 and is refused below, before uLeft - 2
    // could wrap.
    const uint32_t uStored = uLeft >= 2 ? pBytes[0] | (static_cast<uint32_t>(pBytes[1]) << 8) : 0;
    if (uStored == 0 || uStored > kStreamStringMax || uLeft - 2 < uStored)
    {
        m_bOk = false;
        return;
    }
    const auto* pText = reinterpret_cast<const char*>(pBytes + 2);
    const void* pEnd = std::memchr(pText, 0, uStored);
    if (pEnd == nullptr)
    {
        m_bOk = false;
        return;
    }
    hText = StrHandle(std::string_view(pText, static_cast<size_t>(static_cast<const char*>(pEnd) - pText)));
    // Moves by the stored length, not the text's: with 6 stored and the first zero at index 3, the
    // text has three characters and the position moves 8 bytes, to the next field.
    m_pView->Advance(2 + uStored);
}

bool CSaveReader::Count(uint32_t& uCount, uint32_t uMinBytes)
{
    U32(uCount);
    if (!m_bOk)
        return false;
    // Dividing avoids the overflow of a product: 0x40000001 elements of 4 bytes would wrap to 4.
    // With 100 bytes left and 8 per element, up to 12 pass. A minimum of 0 turns the check off.
    if (uMinBytes > 0 && uCount > BytesLeft() / uMinBytes)
        m_bOk = false;
    return m_bOk;
}

void CSaveReader::IdSet(CIdSet& set)
{
    // Emptied before the count is read, so even a failed read leaves no old identifiers behind.
    set.Clear();
    uint32_t uCount = 0;
    if (Count(uCount, 4))
        ReadIds(*this, uCount,
                [&set](const uint32_t* pBlock, uint32_t uNow) { set.AppendUnique(pBlock, uNow); });
}

// Goes through a set to drop repeats. The vector is replaced even after a failure, then with
// whatever arrived before it.
void CSaveReader::IdSetVector(std::vector<uint32_t>& ids)
{
    CIdSet set;
    IdSet(set);
    ids.assign(set.begin(), set.end());
}

void CSaveReader::U32Vector(std::vector<uint32_t>& values)
{
    ReadValues(*this, values);
}

void CSaveReader::U32List(std::list<uint32_t>& values)
{
    ReadValues(*this, values);
}

void CSaveReader::TextVector(std::vector<StrHandle>& texts)
{
    ReadTexts(*this, texts);
}

void CSaveReader::TextList(std::list<StrHandle>& texts)
{
    ReadTexts(*this, texts);
}

void CSaveReader::Map(std::map<uint32_t, uint32_t>& map)
{
    map.clear();
    uint32_t uCount = 0;
    // A key and a value take 4 bytes each. A pair cut short is not added.
    if (!Count(uCount, 8))
        return;
    for (uint32_t i = 0; i < uCount && m_bOk; ++i)
    {
        uint32_t uKey = 0;
        uint32_t uValue = 0;
        U32(uKey);
        U32(uValue);
        if (m_bOk)
            map.emplace(uKey, uValue);
    }
}

void CSaveReader::Record(ISaveRecord& record)
{
    if (m_bOk && !record.Read(m_pStream))
        m_bOk = false;
}

void CSaveWriter::Words(std::initializer_list<SConstWordRef> words)
{
    for (const SConstWordRef& word : words)
    {
        uint32_t u = 0;
        // The pointer may lead to a float, an integer or an enum; copying bytes reads any of them
        // without breaking the aliasing rules.
        std::memcpy(&u, word.p, 4);
        U32(u);
    }
}

void CSaveReader::Words(std::initializer_list<SWordRef> words)
{
    for (const SWordRef& word : words)
    {
        uint32_t u = 0;
        U32(u);
        // After a failure the words already read keep their new values and the rest keep their old
        // ones.
        if (m_bOk)
            std::memcpy(word.p, &u, 4);
    }
}

bool WriteWords(CStream* pStream, std::initializer_list<SConstWordRef> words)
{
    CSaveWriter out(pStream);
    out.Words(words);
    return out.Ok();
}

bool ReadWords(CStream* pStream, std::initializer_list<SWordRef> words)
{
    CSaveReader in(pStream);
    in.Words(words);
    return in.Ok();
}

#include "platform/Safeguards.h"
