// Pack entry streams.
#include "core/files/PackEntryStream.h"

#include "core/files/PackFile.h"

// Forwards every stream call to one slot of a pack and turns the pack's codes into plain results,
// so an unbound stream or a refused slot reads as 0 or false. Bind hands over the slot with a
// shared hold on the pack, which lets the destructor still close the slot.
CPackEntryStream::~CPackEntryStream()
{
    if (m_pPack && m_iSlot >= 0)
        m_pPack->CloseEntry(m_iSlot);
}

void CPackEntryStream::Bind(std::shared_ptr<IPackFile> pack, int32_t slot, StrHandle name)
{
    m_pPack = std::move(pack);
    m_iSlot = slot;
    m_hName = std::move(name);
}

int32_t CPackEntryStream::Read(void* buffer, int32_t count)
{
    int32_t read = 0;
    if (!m_pPack || m_pPack->ReadEntry(m_iSlot, buffer, count, &read) != PACK_OK)
        return 0;
    return read;
}

bool CPackEntryStream::Seek(int32_t origin, int32_t offset)
{
    // The pack takes the offset before the origin, the reverse of this method's order.
    return m_pPack && m_pPack->SeekEntry(m_iSlot, offset, origin) == PACK_OK;
}

uint32_t CPackEntryStream::Tell()
{
    uint32_t position = 0;
    if (!m_pPack || m_pPack->TellEntry(m_iSlot, &position) != PACK_OK)
        return 0;
    return position;
}

uint32_t CPackEntryStream::Size()
{
    uint32_t size = 0;
    if (!m_pPack || m_pPack->GetEntrySize(m_iSlot, &size) != PACK_OK)
        return 0;
    return size;
}

#include "platform/Safeguards.h"
