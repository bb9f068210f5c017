// Pack files: zip archives of the data tree, indexed by normalised name, with entry reader slots.
#pragma once

#include "core/strings/StrHandle.h"
#include "platform/fs/HostFile.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPackEntryReader;

/// Answers of the pack operations.
enum EPackCode : int32_t
{
    PACK_OK = 0,
    PACK_ERR_OPEN = 1,      ///< the archive file cannot be opened
    PACK_ERR_FORMAT = 2,    ///< not a readable pack
    PACK_ERR_NOT_OPEN = 3,  ///< the pack is not open
    PACK_ERR_NO_SLOT = 4,   ///< every reader slot is in use
    PACK_ERR_NOT_FOUND = 5, ///< no entry of that name
    PACK_ERR_BAD_SLOT = 6,  ///< slot number out of range, or a free slot
    PACK_ERR_NO_MEMORY = 7,
    PACK_END_OF_ENTRY = 8, ///< from EntryAtEnd only
    PACK_ERR_ENTRY = 9,    ///< the entry cannot be opened
    PACK_ERR_ORIGIN = 10,  ///< seek origin other than 0, 1 and 2
    PACK_ERR_RANGE = 11,   ///< seek target outside the entry
};

/// The byte laid over every byte of a disguised pack.
inline constexpr uint8_t kPackKey = 0xA7;
inline constexpr int32_t kPackSlotCount = 400;

/// What is known of an entry's bytes against its CRC-32 while its pack is mounted.
enum class EPackVerdict : uint8_t
{
    Unchecked,
    Sound,
    Damaged,
};

/// One central-directory entry with a usable name.
struct SPackEntry
{
    std::string sName;         ///< normalised (PackName.h); kept as text so lookups need no string table
    uint32_t uLocalOffset = 0; ///< of the local header
    uint32_t uSize = 0;        ///< uncompressed
    uint32_t uDateTime = 0;    ///< MS-DOS time in the low half, date in the high half
    uint16_t uMethod = 0;      ///< 0 stored, 8 deflated
    uint32_t uCompressedSize = 0;
    uint32_t uNameExtraLength = 0; ///< name plus extra field length of the central header
    uint32_t uAttributes = 0;      ///< external attributes
    uint32_t uCrc = 0;
};

class IPackFile
{
public:
    virtual ~IPackFile() = default;
    virtual int32_t Open(const char* path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    /// Copies the first (next) entry name that begins with the pattern into the buffer, cut to fit.
    virtual bool FindFirst(char* buffer, int32_t length, const char* pattern, bool recursive) = 0;
    virtual bool FindNext(char* buffer, int32_t length, const char* pattern, bool recursive) = 0;
    /// True if the name is in the index; every output may be null.
    virtual bool Locate(std::string_view name, uint32_t* size, uint32_t* dateTime, uint32_t* localOffset,
                        uint32_t* compressedSize, uint32_t* nameExtraLength, uint8_t* compressed,
                        uint32_t* crc) = 0;
    virtual bool GetUncompressedSize(std::string_view name, uint32_t* size) = 0;
    virtual bool GetDateTime(std::string_view name, uint32_t* dateTime) = 0;

    virtual void IterBegin() {}
    virtual void IterNext() {}
    virtual void IterPrev() {}
    virtual bool IterAtEnd() { return true; }
    /// The normalised name at the cursor.
    virtual StrHandle IterName() { return {}; }

    virtual int32_t OpenEntry(std::string_view name, int32_t* slot, bool* compressed) = 0;
    virtual int32_t CloseEntry(int32_t slot) = 0;
    virtual int32_t ReadEntryByte(int32_t slot, uint8_t* byte) = 0;
    virtual int32_t UnreadEntryByte(int32_t slot) = 0;
    virtual int32_t ReadEntry(int32_t slot, void* buffer, int32_t count, int32_t* read) = 0;
    virtual int32_t SeekEntry(int32_t slot, int32_t offset, int32_t origin) = 0;
    virtual int32_t GetEntrySize(int32_t slot, uint32_t* size) = 0;
    virtual int32_t TellEntry(int32_t slot, uint32_t* position) = 0;
    virtual int32_t EntryAtEnd(int32_t slot) = 0;
    virtual StrHandle GetPath() = 0;
};

class CPackFile final : public IPackFile
{
public:
    CPackFile();
    ~CPackFile() override;

    int32_t Open(const char* path) override;
    void Close() override;
    bool IsOpen() override { return m_bOpen; }
    bool FindFirst(char* buffer, int32_t length, const char* pattern, bool recursive) override;
    bool FindNext(char* buffer, int32_t length, const char* pattern, bool recursive) override;
    bool Locate(std::string_view name, uint32_t* size, uint32_t* dateTime, uint32_t* localOffset,
                uint32_t* compressedSize, uint32_t* nameExtraLength, uint8_t* compressed,
                uint32_t* crc) override;
    bool GetUncompressedSize(std::string_view name, uint32_t* size) override;
    bool GetDateTime(std::string_view name, uint32_t* dateTime) override;

    void IterBegin() override { m_uIter = 0; }
    void IterNext() override;
    void IterPrev() override;
    bool IterAtEnd() override { return m_uIter >= m_vIndex.size(); }
    StrHandle IterName() override;

    int32_t OpenEntry(std::string_view name, int32_t* slot, bool* compressed) override;
    int32_t CloseEntry(int32_t slot) override;
    int32_t ReadEntryByte(int32_t slot, uint8_t* byte) override;
    int32_t UnreadEntryByte(int32_t slot) override;
    int32_t ReadEntry(int32_t slot, void* buffer, int32_t count, int32_t* read) override;
    int32_t SeekEntry(int32_t slot, int32_t offset, int32_t origin) override;
    int32_t GetEntrySize(int32_t slot, uint32_t* size) override;
    int32_t TellEntry(int32_t slot, uint32_t* position) override;
    int32_t EntryAtEnd(int32_t slot) override;
    StrHandle GetPath() override { return StrHandle(std::string_view(m_sPath)); }

    const std::string& GetPathText() const { return m_sPath; }
    uint8_t GetXor() const { return m_uXor; }
    const std::vector<SPackEntry>& GetIndex() const { return m_vIndex; }

    /// The index entry of a name already normalised (PackName.h), or null.
    const SPackEntry* FindNormalised(const std::string& key) const;
    /// OpenEntry for an entry of this pack's index, found before: no second lookup. No byte of an entry
    /// that does not match its CRC-32 is served, whatever the reads; each entry is checked once a mount.
    int32_t OpenIndexEntry(const SPackEntry& entry, int32_t* slot, bool* compressed);
    /// The slot's whole entry into `out` (its size in bytes), inflated and checked against its CRC-32;
    /// false when it cannot be read or does not check.
    bool LoadEntry(int32_t slot, uint8_t* out);

private:
    const SPackEntry* Find(std::string_view name) const;
    /// The reader in a slot, or null with the code that refuses it.
    CPackEntryReader* SlotReader(int32_t slot, int32_t& code);
    /// Closes a slot's reader and keeps one for the next entry, so that opening entries one after another
    /// does not allocate their buffers each time.
    void RetireReader(std::unique_ptr<CPackEntryReader>& reader);
    /// The verdict kept beside an entry of the index; null for an entry of no index of ours.
    std::atomic<EPackVerdict>* VerdictOf(const SPackEntry& entry);

    bool m_bOpen = false;
    std::string m_sPath;         ///< as opened (game path)
    platform::UniqueFile m_file; ///< open from mount to close; entries are read at their offsets
    uint64_t m_uFileSize = 0;
    std::array<std::unique_ptr<CPackEntryReader>, kPackSlotCount> m_apReaders; ///< null: free slot
    std::unique_ptr<CPackEntryReader> m_pSpareReader;
    std::vector<SPackEntry> m_vIndex;                         ///< sorted by name
    std::unique_ptr<std::atomic<EPackVerdict>[]> m_pVerdicts; ///< one per index entry
    size_t m_uIter = 0;
    int32_t m_iFindCursor = 0;
    uint8_t m_uXor = 0;
};
