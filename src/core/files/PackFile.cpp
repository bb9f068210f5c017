// Pack files: mounting one archive, lookups in its index and the slot operations on its entries.
#include "core/files/PackFile.h"

#include "core/files/PackEntryReader.h"
#include "core/files/PackIndex.h"
#include "core/files/PackName.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

// Mounts one archive by reading its index into a sorted vector, then serves name lookups, prefix
// searches and iteration from that vector without touching the file. Opening an entry puts a
// reader into a free slot, and the slot number is what the read, seek, tell and close calls take
// from then on. The readers share the pack's one descriptor and a verdict array parallel to the
// index, so the index must not change between Open and Close.
CPackFile::CPackFile() = default;

CPackFile::~CPackFile()
{
    Close();
}

int32_t CPackFile::Open(const char* path)
{
    Close();
    // Close leaves the XOR byte alone, so it is cleared here to keep the previous pack's value out
    // of this mount.
    m_uXor = 0;
    std::string_view text = path ? path : "";
    // A path that begins with a quote loses its first and last characters: the 7 characters
    // "a.pak" with quotes become the 5 of a.pak.
    if (text.size() > 1 && text.front() == '"')
        text = text.substr(1, text.size() - 2);
    m_sPath = text;
    m_file = platform::OpenFile(m_sPath, "rb");
    if (!m_file)
        return PACK_ERR_OPEN;
    const int fd = fileno(m_file.get());
    const off_t size = lseek(fd, 0, SEEK_END);
    // lseek answers -1 for a file without a position, such as a pipe.
    if (size < 0)
    {
        Close();
        return PACK_ERR_FORMAT;
    }
    m_uFileSize = static_cast<uint64_t>(size);
    const auto read = [fd](uint64_t offset, void* buffer, size_t count)
    { return PackReadAt(fd, offset, buffer, count); };
    const int32_t code = ReadPackIndex(static_cast<uint64_t>(size), read, m_uXor, m_vIndex);
    if (code != PACK_OK)
    {
        Close();
        return code;
    }
    // The trailing () zeroes the array, which makes every verdict Unchecked. An empty index still
    // passes the test below, since new of zero elements returns a non-null pointer.
    m_pVerdicts.reset(new (std::nothrow) std::atomic<EPackVerdict>[m_vIndex.size()]());
    if (!m_pVerdicts)
    {
        Close();
        return PACK_ERR_NO_MEMORY;
    }
    // Set last, as lookups and slot calls go by this flag and need the index and verdicts in
    // place.
    m_bOpen = true;
    m_iFindCursor = 0;
    m_uIter = 0;
    return PACK_OK;
}

void CPackFile::Close()
{
    // Readers go before the file and the verdicts, because they hold the descriptor and pointers
    // into that array.
    for (auto& reader : m_apReaders)
        reader.reset();
    m_pSpareReader.reset();
    m_file.reset();
    m_vIndex.clear();
    m_vIndex.shrink_to_fit();
    m_pVerdicts.reset();
    m_bOpen = false;
}

const SPackEntry* CPackFile::Find(std::string_view name) const
{
    std::string key;
    if (!m_bOpen || !NormalisePackName(name, key))
        return nullptr;
    return FindNormalised(key);
}

const SPackEntry* CPackFile::FindNormalised(const std::string& key) const
{
    if (!m_bOpen)
        return nullptr;
    // The binary search relies on the index being sorted by the same byte order as std::string's
    // operator<.
    const auto it =
        std::lower_bound(m_vIndex.begin(), m_vIndex.end(), key,
                         [](const SPackEntry& entry, const std::string& k) { return entry.sName < k; });
    // lower_bound gives the first name not less than the key, which may be a different name, hence
    // the equality test.
    return it != m_vIndex.end() && it->sName == key ? &*it : nullptr;
}

bool CPackFile::FindFirst(char* buffer, int32_t length, const char* pattern, bool recursive)
{
    m_iFindCursor = 0;
    return FindNext(buffer, length, pattern, recursive);
}

bool CPackFile::FindNext(char* buffer, int32_t length, const char* pattern, bool recursive)
{
    std::string_view prefix = pattern ? pattern : "";
    while (prefix.substr(0, 2) == "./")
        prefix.remove_prefix(2);
    while (m_iFindCursor >= 0 && static_cast<size_t>(m_iFindCursor) < m_vIndex.size())
    {
        // The cursor moves past the entry before any test, so the next call resumes behind a
        // match. FindFirst and FindNext share this one cursor, so a new search ends the one before
        // it.
        const std::string& name = m_vIndex[static_cast<size_t>(m_iFindCursor++)].sName;
        if (!prefix.empty())
        {
            // A name must be longer than the prefix: searching "DATA/" does not return the entry
            // "DATA/" itself.
            if (name.size() <= prefix.size())
                continue;
            bool same = true;
            // Only the prefix is folded to upper case; the index name is compared as stored.
            for (size_t i = 0; same && i < prefix.size(); ++i)
                same = PackNameUpper(static_cast<unsigned char>(prefix[i])) ==
                       static_cast<unsigned char>(name[i]);
            if (!same)
                continue;
        }
        if (!recursive)
        {
            // Entries of subfolders are skipped; a folder's own entry ("DIR/") is not.
            const size_t slash = name.find('/', prefix.size());
            // With prefix "DATA/", "DATA/SUB/B.TXT" has a slash at 8 and 9 < 14, so it is skipped;
            // "DATA/SUB/" has 9 == 9 and is returned.
            if (slash != std::string::npos && slash + 1 < name.size())
                continue;
        }
        if (buffer && length > 0)
        {
            // One byte is kept for the terminator: a 12-character name in a buffer of 8 gives 7
            // characters and a zero.
            const size_t copied = std::min(name.size(), static_cast<size_t>(length) - 1);
            std::memcpy(buffer, name.data(), copied);
            buffer[copied] = '\0';
        }
        return true;
    }
    return false;
}

bool CPackFile::Locate(std::string_view name, uint32_t* size, uint32_t* dateTime, uint32_t* localOffset,
                       uint32_t* compressedSize, uint32_t* nameExtraLength, uint8_t* compressed,
                       uint32_t* crc)
{
    const SPackEntry* entry = Find(name);
    // An unknown name leaves all outputs untouched.
    if (!entry)
        return false;
    if (size)
        *size = entry->uSize;
    if (dateTime)
        *dateTime = entry->uDateTime;
    if (localOffset)
        *localOffset = entry->uLocalOffset;
    if (compressedSize)
        *compressedSize = entry->uCompressedSize;
    if (nameExtraLength)
        *nameExtraLength = entry->uNameExtraLength;
    if (compressed)
        *compressed = entry->uMethod != 0;
    if (crc)
        *crc = entry->uCrc;
    return true;
}

bool CPackFile::GetUncompressedSize(std::string_view name, uint32_t* size)
{
    return Locate(name, size, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool CPackFile::GetDateTime(std::string_view name, uint32_t* dateTime)
{
    return Locate(name, nullptr, dateTime, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CPackFile::IterNext()
{
    // The cursor may stop one past the last entry, so IterPrev from the end lands on the last one.
    if (m_uIter < m_vIndex.size())
        ++m_uIter;
}

void CPackFile::IterPrev()
{
    if (m_uIter > 0)
        --m_uIter;
}

StrHandle CPackFile::IterName()
{
    return IterAtEnd() ? StrHandle() : StrHandle(std::string_view(m_vIndex[m_uIter].sName));
}

int32_t CPackFile::OpenEntry(std::string_view name, int32_t* slot, bool* compressed)
{
    if (slot)
        *slot = -1;
    // Find answers null for a closed pack too, so this test is what tells the two codes apart.
    if (!m_bOpen)
        return PACK_ERR_NOT_OPEN;
    const SPackEntry* entry = Find(name);
    if (!entry)
        return PACK_ERR_NOT_FOUND;
    return OpenIndexEntry(*entry, slot, compressed);
}

int32_t CPackFile::OpenIndexEntry(const SPackEntry& entry, int32_t* slot, bool* compressed)
{
    if (slot)
        *slot = -1;
    if (!m_bOpen)
        return PACK_ERR_NOT_OPEN;
    // The lowest free slot is taken; a null pointer is the only mark of a free one.
    const auto free = std::find(m_apReaders.begin(), m_apReaders.end(), nullptr);
    if (free == m_apReaders.end())
        return PACK_ERR_NO_SLOT;
    *free = m_pSpareReader ? std::move(m_pSpareReader)
                           : std::unique_ptr<CPackEntryReader>(new (std::nothrow) CPackEntryReader);
    // A failed allocation leaves null in the slot, so it is still free.
    if (!*free)
        return PACK_ERR_NO_MEMORY;
    if (!(*free)->Open(fileno(m_file.get()), m_uFileSize, entry, VerdictOf(entry), m_uXor, compressed))
    {
        // Empties the slot again, so a failed open does not use one up.
        RetireReader(*free);
        return PACK_ERR_ENTRY;
    }
    if (slot)
        *slot = static_cast<int32_t>(free - m_apReaders.begin());
    return PACK_OK;
}

std::atomic<EPackVerdict>* CPackFile::VerdictOf(const SPackEntry& entry)
{
    // std::less orders pointers of unrelated objects, which plain < does not guarantee. The entry
    // must be the element inside the index, not a copy, because its address gives the verdict's
    // position.
    const std::less<const SPackEntry*> before;
    const SPackEntry* first = m_vIndex.data();
    if (!m_pVerdicts || before(&entry, first) || !before(&entry, first + m_vIndex.size()))
        return nullptr;
    return &m_pVerdicts[static_cast<size_t>(&entry - first)];
}

void CPackFile::RetireReader(std::unique_ptr<CPackEntryReader>& reader)
{
    reader->Close();
    // The move leaves the slot null; with a spare already kept, the reset below destroys this
    // reader instead. Either way the slot ends up free.
    if (!m_pSpareReader)
        m_pSpareReader = std::move(reader);
    reader.reset();
}

CPackEntryReader* CPackFile::SlotReader(int32_t slot, int32_t& code)
{
    // The result is null exactly when the code is not PACK_OK, so callers need to test only one of
    // them.
    code = PACK_OK;
    if (!m_bOpen)
        code = PACK_ERR_NOT_OPEN;
    else if (slot < 0 || slot >= kPackSlotCount || !m_apReaders[static_cast<size_t>(slot)])
        code = PACK_ERR_BAD_SLOT;
    return code == PACK_OK ? m_apReaders[static_cast<size_t>(slot)].get() : nullptr;
}

bool CPackFile::LoadEntry(int32_t slot, uint8_t* out)
{
    int32_t code = PACK_OK;
    CPackEntryReader* reader = SlotReader(slot, code);
    return reader && reader->LoadWhole(out);
}

int32_t CPackFile::CloseEntry(int32_t slot)
{
    int32_t code = PACK_OK;
    if (SlotReader(slot, code))
        RetireReader(m_apReaders[static_cast<size_t>(slot)]);
    return code;
}

int32_t CPackFile::ReadEntry(int32_t slot, void* buffer, int32_t count, int32_t* read)
{
    if (read)
        *read = 0;
    int32_t code = PACK_OK;
    CPackEntryReader* reader = SlotReader(slot, code);
    if (!reader)
        return code;
    // PACK_OK means only that the slot was usable; a short or zero count shows in *read alone.
    const int32_t got = reader->Read(buffer, count);
    if (read)
        *read = got;
    return PACK_OK;
}

int32_t CPackFile::ReadEntryByte(int32_t slot, uint8_t* byte)
{
    return ReadEntry(slot, byte, 1, nullptr);
}

int32_t CPackFile::UnreadEntryByte(int32_t slot)
{
    uint32_t position = 0;
    const int32_t code = TellEntry(slot, &position);
    if (code != PACK_OK)
        return code;
    // Position 5 becomes 4; at 0 the target is -1, which SeekEntry refuses with PACK_ERR_RANGE,
    // leaving the position as it was.
    return SeekEntry(slot, static_cast<int32_t>(position) - 1, 0);
}

int32_t CPackFile::SeekEntry(int32_t slot, int32_t offset, int32_t origin)
{
    uint32_t size = 0;
    uint32_t position = 0;
    int32_t code = GetEntrySize(slot, &size);
    if (code == PACK_OK)
        code = TellEntry(slot, &position);
    if (code != PACK_OK)
        return code;
    // 64 bits keep the sum of a 32-bit position and the offset from wrapping. In an entry of 100
    // bytes, origin 2 with offset -10 gives 90.
    int64_t target = offset;
    if (origin == 1)
        target += position;
    else if (origin == 2)
        target += size;
    else if (origin != 0)
        return PACK_ERR_ORIGIN;
    // The size itself is allowed and means the end of the entry.
    if (target < 0 || target > static_cast<int64_t>(size))
        return PACK_ERR_RANGE;
    // The slot needs no further check, since GetEntrySize has already refused a bad one.
    m_apReaders[static_cast<size_t>(slot)]->Seek(static_cast<uint32_t>(target));
    return PACK_OK;
}

int32_t CPackFile::GetEntrySize(int32_t slot, uint32_t* size)
{
    int32_t code = PACK_OK;
    if (CPackEntryReader* reader = SlotReader(slot, code); reader && size)
        *size = reader->Size();
    return code;
}

int32_t CPackFile::TellEntry(int32_t slot, uint32_t* position)
{
    int32_t code = PACK_OK;
    if (CPackEntryReader* reader = SlotReader(slot, code); reader && position)
        *position = reader->Tell();
    return code;
}

int32_t CPackFile::EntryAtEnd(int32_t slot)
{
    int32_t code = PACK_OK;
    CPackEntryReader* reader = SlotReader(slot, code);
    if (!reader)
        return code;
    // Error codes are non-zero as well, so callers must compare with PACK_END_OF_ENTRY rather than
    // test for non-zero.
    return reader->AtEnd() ? PACK_END_OF_ENTRY : PACK_OK;
}

#include "platform/Safeguards.h"
