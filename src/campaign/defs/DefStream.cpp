// Field readers and writers of definition records.
#include "campaign/defs/DefStream.h"

#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"

#include <bit>
#include <string>

// Decodes and encodes the little-endian fields of definition records. CDefReader checks the bytes
// left before the chunk's end ahead of taking a field, and its first failure sets m_bFailed, after
// which no bytes count as left and later field reads fail. Costs, counts and sets are built on the
// number readers. CDefWriter produces the same layouts, and both sides take the order of a cost
// from CostOrder so that they agree.
CDefReader::CDefReader(CStream* pStream, uint32_t uEnd) : m_pStream(pStream), m_uEnd(uEnd)
{
    if (m_pStream == nullptr || m_pStream->Tell() > m_uEnd)
        m_bFailed = true;
}

uint32_t CDefReader::Remaining() const
{
    // The flag is tested first because the constructor fails a reader that has no stream or starts
    // past m_uEnd: the pointer is then not followed and the unsigned subtraction cannot wrap.
    return m_bFailed ? 0 : m_uEnd - m_pStream->Tell();
}

bool CDefReader::Fail()
{
    m_bFailed = true;
    return false;
}

bool CDefReader::Take(void* pOut, uint32_t uBytes)
{
    // This also turns away a reader that failed earlier, since it has 0 bytes remaining.
    if (Remaining() < uBytes)
        return Fail();
    // A stream that ends before m_uEnd gives a short read, which fails the reader as well.
    if (m_pStream->Read(pOut, static_cast<int32_t>(uBytes)) != static_cast<int32_t>(uBytes))
        return Fail();
    return true;
}

bool CDefReader::ReadU32(uint32_t& out)
{
    uint8_t bytes[4];
    if (!Take(bytes, 4))
        return false;
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 01 02 00
    // 00 gives 1 + 2 * 256 = 513.
    out = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CDefReader::ReadI32(int32_t& out)
{
    uint32_t value = 0;
    if (!ReadU32(value))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool CDefReader::ReadF32(float& out)
{
    uint32_t value = 0;
    if (!ReadU32(value))
        return false;
    out = std::bit_cast<float>(value);
    return true;
}

bool CDefReader::ReadText(StrHandle& out)
{
    // The length is checked against the chunk first, so the text reader never takes bytes past its end.
    uint8_t length[2];
    if (!Take(length, 2))
        return false;
    // The stored length counts the terminator, so the empty text is stored as 1 and a length of 0
    // is a bad text.
    const uint32_t uStored = length[0] | (length[1] << 8);
    if (uStored == 0 || uStored > kStreamStringMax || uStored > Remaining())
        return Fail();
    // StreamReadString reads the length itself, so the stream goes back over the two bytes just
    // examined.
    if (!m_pStream->Seek(STREAM_SEEK_CUR, -2))
        return Fail();
    std::string text;
    if (!StreamReadString(m_pStream, text))
        return Fail();
    out = StrHandle(std::string_view(text));
    return true;
}

bool CDefReader::ReadTextOrNone(StrHandle& out)
{
    if (!ReadText(out))
        return false;
    // ReadText gives the empty text a valid handle, so emptiness has to be told by the length and
    // not by testing the handle.
    if (StrHandleGetLength(out.Id()) == 0)
        StrHandleClear(out);
    return true;
}

namespace
{
/// The member number (sRiquezas::Get) of each amount, in the order the chunk gives them.
const uint32_t* CostOrder(EDefCostOrder eOrder)
{
    static constexpr uint32_t kMemberOrder[5] = {0, 1, 2, 3, 4};
    static constexpr uint32_t kScienceFirst[5] = {sRiquezas::KIND_CIENCIA, sRiquezas::KIND_COMIDA,
                                                  sRiquezas::KIND_DINERO, sRiquezas::KIND_MATPRIMAS,
                                                  sRiquezas::KIND_POBLACION};
    return eOrder == DEF_COST_SCIENCE_FIRST ? kScienceFirst : kMemberOrder;
}
} // namespace

bool CDefReader::ReadCost(sRiquezas& out, EDefCostOrder eOrder)
{
    const uint32_t* pOrder = CostOrder(eOrder);
    for (uint32_t i = 0; i < 5; ++i)
    {
        int32_t iAmount = 0;
        if (!ReadI32(iAmount))
            return false;
        // In science-first order, amount 0 goes to KIND_CIENCIA and amount 1 to KIND_COMIDA.
        // Amounts set before a failed read stay in the output.
        out.Set(pOrder[i], iAmount);
    }
    return true;
}

StrHandle DefMakeDescShort(const StrHandle& hDesc)
{
    return StrHandle(std::u16string_view(StrHandleGetWString(hDesc.Id()) + u"_SHORT"));
}

bool CDefReader::ReadCount(uint32_t& out, uint32_t uMinBytes)
{
    if (!ReadU32(out))
        return false;
    // The product is taken in 64 bits: a count of 0x40000000 with 4 bytes each would wrap to 0 in
    // 32 bits and pass.
    if (uint64_t{out} * uMinBytes > Remaining())
        return Fail();
    return true;
}

bool CDefReader::ReadSet(CKeyedPoolList& set)
{
    uint32_t uCount = 0;
    if (!ReadCount(uCount, 4))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t uIndex = 0;
        if (!ReadU32(uIndex))
            return false;
        // A repeated index is skipped without failing the read, so the set can end up smaller than
        // the count: 7, 9, 7 leaves 7 and 9.
        DefSetInsert(set, uIndex);
    }
    return true;
}

bool DefSetInsert(CKeyedPoolList& set, uint32_t uIndex)
{
    constexpr uint32_t kBlock = 16;
    // The set is readied on its first insertion, so one that is read with a count of 0 stays
    // inactive.
    if (!set.IsActive() && !set.Init(kBlock))
        return false;
    return set.Insert(uIndex);
}

std::vector<uint32_t> DefSetMembers(const CKeyedPoolList& set)
{
    std::vector<uint32_t> members;
    members.reserve(set.GetCount());
    for (const CKeyedPoolList::SNode* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        members.push_back(pNode->m_data);
    return members;
}

void CDefWriter::WriteU8(uint8_t value)
{
    m_pStream->Write(&value, 1);
}

void CDefWriter::WriteU32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    m_pStream->Write(bytes, 4);
}

void CDefWriter::WriteI32(int32_t value)
{
    WriteU32(static_cast<uint32_t>(value));
}

void CDefWriter::WriteF32(float value)
{
    WriteU32(std::bit_cast<uint32_t>(value));
}

void CDefWriter::WriteText(const StrHandle& hText)
{
    StreamWriteString(m_pStream, hText.Text());
}

void CDefWriter::WriteSet(const CKeyedPoolList& set)
{
    WriteU32(set.GetCount());
    // Members go out in list order, so ReadSet appends them in the same order again.
    for (const CKeyedPoolList::SNode* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        WriteU32(pNode->m_data);
}

void CDefWriter::WriteCost(const sRiquezas& cost, EDefCostOrder eOrder)
{
    const uint32_t* pOrder = CostOrder(eOrder);
    for (uint32_t i = 0; i < 5; ++i)
        WriteI32(cost.Get(pOrder[i]));
}

#include "platform/Safeguards.h"
