// Field readers and writers of definition records: a reader never goes past the end of its chunk.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CKeyedPoolList;
class CStream;
struct sRiquezas;

/// The orders in which chunks give the five amounts of a cost; the trade value is never given.
enum EDefCostOrder : uint32_t
{
    DEF_COST_MEMBER_ORDER,  ///< money, raw materials, food, population, science
    DEF_COST_SCIENCE_FIRST, ///< science, food, money, raw materials, population
};

/// Reads the fields of the records of one chunk. The first read that would pass the chunk's end, a bad
/// text, or a count that the bytes left could not hold fails it, and every later read fails too.
class CDefReader final
{
public:
    /// Reads from the stream's position up to uEnd (an offset in the stream).
    CDefReader(CStream* pStream, uint32_t uEnd);

    bool ReadU8(uint8_t& out) { return Take(&out, 1); }
    bool ReadU32(uint32_t& out);
    bool ReadI32(int32_t& out);
    bool ReadF32(float& out);
    /// A length-prefixed text interned as a handle; the empty text is a handle of its own.
    bool ReadText(StrHandle& out);
    /// A text as ReadText, but the empty text leaves no handle.
    bool ReadTextOrNone(StrHandle& out);
    /// The five amounts of a cost in the given order.
    bool ReadCost(sRiquezas& out, EDefCostOrder eOrder);
    /// A count, then that many 32-bit indexes; each index not yet in the set is appended.
    bool ReadSet(CKeyedPoolList& set);
    /// A count of items that take at least uMinBytes each; fails when the bytes left cannot hold them.
    bool ReadCount(uint32_t& out, uint32_t uMinBytes);

    uint32_t Remaining() const;
    bool Failed() const { return m_bFailed; }
    /// Fails the read for a fault outside the chunk (a file its records depend on), which the caller has
    /// logged: the chunk's own bytes are not blamed. Returns false.
    bool FailOutside()
    {
        m_bOutside = true;
        return Fail();
    }
    bool FailedOutside() const { return m_bOutside; }

private:
    bool Take(void* pOut, uint32_t uBytes);
    bool Fail();

    CStream* m_pStream;
    uint32_t m_uEnd;
    bool m_bFailed = false;
    bool m_bOutside = false;
};

/// Adds an index to a set of a record, readying the set first when it has no member yet; false when it was
/// there already or no memory could be had.
bool DefSetInsert(CKeyedPoolList& set, uint32_t uIndex);
/// The indexes of a set in the order they were read.
std::vector<uint32_t> DefSetMembers(const CKeyedPoolList& set);

/// The short-description key of a description key: its wide text followed by "_SHORT", as a wide handle.
StrHandle DefMakeDescShort(const StrHandle& hDesc);

/// Bytes of the smallest text (its length and the terminator).
inline constexpr uint32_t kDefMinTextBytes = 3;
/// Bytes of a cost in a chunk.
inline constexpr uint32_t kDefCostBytes = 5 * 4;

/// Writes the fields of definition records in the form CDefReader reads.
class CDefWriter final
{
public:
    explicit CDefWriter(CStream* pStream) : m_pStream(pStream) {}

    void WriteU8(uint8_t value);
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value);
    void WriteF32(float value);
    /// The handle's text; none is written as the empty text, a text over 255 characters is cut.
    void WriteText(const StrHandle& hText);
    void WriteSet(const CKeyedPoolList& set);
    void WriteCost(const sRiquezas& cost, EDefCostOrder eOrder);

private:
    CStream* m_pStream;
};
