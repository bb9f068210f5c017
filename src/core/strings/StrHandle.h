// Interned, reference-counted texts identified by 32-bit handles; equal texts share one entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The raw identifier of an interned text; 0 is "no text".
using StrHandleId = uint32_t;

bool StrHandleTableInit();
/// Drops every text; the table keeps its storage for the next Init of this process.
void StrHandleTableShutdown();
bool StrHandleTableIsReady();
/// Entries and lookup slots the table holds storage for, in use or not.
size_t StrHandleTableReservedEntries();
size_t StrHandleTableReservedSlots();
/// For tests: the identifier the counter issues next (the counter's end is otherwise out of reach).
void StrHandleTableSetNextId(StrHandleId id);

// Creation returns the identifier with one new reference owned by the caller.
StrHandleId StrHandleCreate(const char* text);
StrHandleId StrHandleCreateFromString(std::string_view text);
StrHandleId StrHandleCreateFromWString(std::u16string_view text);

/// Adds a reference; 0 when the identifier is not held (nothing changes then).
StrHandleId StrHandleAddRef(StrHandleId id);
void StrHandleRelease(StrHandleId id);

uint32_t StrHandleGetLength(StrHandleId id);
bool StrHandleIsWide(StrHandleId id);

// Text of an entry in the kind asked for. A conversion lands in a ring of 256 scratch strings of that kind,
// so its result stays valid until 256 further conversions of the same kind; an entry's own text lives as
// long as the entry. Absent identifiers give an empty text.
const char* StrHandleGetText(StrHandleId id);
const char16_t* StrHandleGetTextW(StrHandleId id);
const std::string& StrHandleGetString(StrHandleId id);
const std::u16string& StrHandleGetWString(StrHandleId id);

/// The value type: every StrHandle that holds a non-zero identifier owns exactly one reference to it.
class StrHandle
{
public:
    StrHandle() = default;
    explicit StrHandle(const char* text) : m_uId(StrHandleCreate(text)) {}
    explicit StrHandle(std::string_view text) : m_uId(StrHandleCreateFromString(text)) {}
    explicit StrHandle(std::u16string_view text) : m_uId(StrHandleCreateFromWString(text)) {}
    StrHandle(const StrHandle& other) : m_uId(StrHandleAddRef(other.m_uId)) {}
    StrHandle(StrHandle&& other) noexcept : m_uId(other.m_uId) { other.m_uId = 0; }
    ~StrHandle() { StrHandleRelease(m_uId); }

    StrHandle& operator=(const StrHandle& other)
    {
        const StrHandleId previous = m_uId;
        m_uId = StrHandleAddRef(other.m_uId);
        StrHandleRelease(previous);
        return *this;
    }
    StrHandle& operator=(StrHandle&& other) noexcept
    {
        if (this != &other)
        {
            StrHandleRelease(m_uId);
            m_uId = other.m_uId;
            other.m_uId = 0;
        }
        return *this;
    }

    /// Takes over a reference the caller already owns (as returned by StrHandleCreate).
    static StrHandle Adopt(StrHandleId id)
    {
        StrHandle handle;
        handle.m_uId = id;
        return handle;
    }
    /// Adds a reference of its own to an identifier held elsewhere.
    static StrHandle Share(StrHandleId id) { return Adopt(StrHandleAddRef(id)); }

    /// Gives up the reference to the caller, leaving 0.
    StrHandleId Detach()
    {
        const StrHandleId id = m_uId;
        m_uId = 0;
        return id;
    }

    StrHandleId Id() const { return m_uId; }
    explicit operator bool() const { return m_uId != 0; }
    const char* Text() const { return StrHandleGetText(m_uId); }

    friend bool operator==(const StrHandle& a, const StrHandle& b) { return a.m_uId == b.m_uId; }

private:
    StrHandleId m_uId = 0;
};

/// Releases the member's reference, if any, and leaves it 0.
inline void StrHandleClear(StrHandle& handle)
{
    handle = StrHandle();
}

/// The member ends holding the source's identifier with a reference of its own.
inline void StrHandleAssign(StrHandle& handle, const StrHandle& source)
{
    handle = source;
}
