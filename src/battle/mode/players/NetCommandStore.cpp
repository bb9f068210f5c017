// CNetCommandStore: reading the host's batches and the per-addressee queues of group commands.
#include "battle/mode/players/NetCommandStore.h"

#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "net/NetLockstep.h"
#include "platform/Log.h"

#include <new>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kBloqueOrdenes = 16;

// The text passed in has to end in "was", because the word "dropped" is added after it.
void LogDropped(const char* what, uint32_t uTick)
{
    platform::LogLine(std::string("net: ") + what + " dropped (batch for step " + std::to_string(uTick) +
                      ")");
}
} // namespace

// Ids lie packed four bytes apart, so id 3 is read from bytes 12 to 15. An index past the count
// gives 0 without touching the block.
uint32_t SGroupCommand::GetId(uint32_t i) const
{
    return i < m_uCount ? NetLoadU32(m_pIds + size_t{i} * 4) : 0;
}

// Fills a local command and copies it to out only at the end, so out is unchanged on failure. The
// id and message pointers are borrowed from the message's payload: the message must outlive the
// command.
bool ReadGroupCommand(const SNetMessage& msg, SGroupCommand& out)
{
    if (msg.m_uSubtype != CNetCommandStore::kSubtipoOrden &&
        msg.m_uSubtype != CNetCommandStore::kSubtipoSeleccion)
        return false;
    NetReader reader;
    reader.Attach(msg);
    SGroupCommand cmd;
    cmd.m_uSubtype = msg.m_uSubtype;
    if (!reader.ReadU32(cmd.m_uPlayerID) || !reader.ReadU32(cmd.m_uNetPlayer) ||
        !reader.ReadU32(cmd.m_uCount))
        return false;
    // The ids travel as a block; its length must be what the count says.
    uint32_t uBytes = 0;
    cmd.m_pIds = reader.ReadBlock(uBytes);
    // The division comes before the product because count * 4 can wrap in 32 bits: a count of
    // 0x40000001 would give 4 and match a block of one id. Here it is refused, as it is greater
    // than 4 / 4.
    if (cmd.m_pIds == nullptr || cmd.m_uCount > uBytes / 4 || uBytes != cmd.m_uCount * 4)
        return false;
    // Only an order has this second block. A composition ends after its ids and leaves m_pMsg
    // null.
    if (cmd.m_uSubtype == CNetCommandStore::kSubtipoOrden)
    {
        cmd.m_pMsg = reader.ReadBlock(uBytes);
        if (cmd.m_pMsg == nullptr || uBytes != SGroupCommand::kMsgBytes)
            return false;
    }
    if (reader.GetRemaining() != 0)
        return false;
    out = cmd;
    return true;
}

CNetCommandStore::CNetCommandStore()
{
    m_Entries.Init(kBloqueOrdenes);
    m_Index.Init();
}

CNetCommandStore::~CNetCommandStore()
{
    // The records are plain data, so emptying a pool would not free the messages they point to.
    // Messages go first, then each queue, and the entry pool last, since the walk still reads its
    // nodes.
    for (auto* pNode = m_Entries.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        CPoolList<SRecord>* pQueue = pNode->m_data.m_pQueue;
        for (auto* pRec = pQueue->GetFirst(); pRec != nullptr; pRec = pRec->m_pNext)
            delete pRec->m_data.m_pMsg;
        delete pQueue;
    }
    m_Entries.Destroy();
    m_Index.Destroy();
}

// The channel argument is ignored: the store reads the messages of its own channel, in the order
// the peer lists them.
void CNetCommandStore::OnNetMessages(uint8_t)
{
    const CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr)
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(kCanal); ++i)
    {
        const SNetMessage* pBatch = pPeer->GetMessage(kCanal, i);
        // Only the host stamps batches: one from anyone else would run orders no host checked.
        if (!GetNetLockstep().IsFromHost(*pBatch))
        {
            GetNetLockstep().DropForged(*pBatch, "only the host sends batches");
            continue;
        }
        StoreBatch(*pBatch);
    }
}

// Works in two passes: the first checks the framing of every command, the second queues them. A
// false result means the framing was wrong and nothing was stored. After a true result single
// commands may still have been dropped, because their payload was malformed or memory ran out.
bool CNetCommandStore::StoreBatch(const SNetMessage& batch)
{
    struct SParsed
    {
        uint8_t m_uSubtype;
        const uint8_t* m_pData;
        uint32_t m_uLength;
    };
    // The whole batch is read before anything is stored: a batch that does not add up is not half-applied.
    NetReader reader;
    reader.Attach(batch);
    uint32_t uCount = 0;
    // Ten bytes are the least a command can take: type 1, subtype 1, length 4 and the block's own
    // length 4. With 25 bytes left, a count of 3 is refused. This also bounds the reserve below,
    // so a wrong count cannot ask for a huge amount of memory.
    if (!reader.ReadU32(uCount) || uCount > reader.GetRemaining() / 10)
    {
        LogDropped("a batch with a bad command count was", batch.m_uParam);
        return false;
    }
    std::vector<SParsed> commands;
    commands.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint8_t uType = 0;
        uint8_t uSubtype = 0;
        uint32_t uLength = 0;
        uint32_t uBlock = 0;
        const uint8_t* pData = nullptr;
        // The length travels twice, as a field and with the block, and both must agree. The type
        // is read only to move past it.
        if (!reader.ReadU8(uType) || !reader.ReadU8(uSubtype) || !reader.ReadU32(uLength) ||
            (pData = reader.ReadBlock(uBlock)) == nullptr || uBlock != uLength)
        {
            LogDropped("a batch whose commands do not add up was", batch.m_uParam);
            return false;
        }
        commands.push_back({uSubtype, pData, uLength});
    }
    if (reader.GetRemaining() != 0)
    {
        LogDropped("a batch with bytes past its commands was", batch.m_uParam);
        return false;
    }
    for (const SParsed& parsed : commands)
    {
        // Batches may carry other subtypes. They are passed over without a log line, as they are
        // not group commands.
        if (parsed.m_uSubtype != kSubtipoOrden && parsed.m_uSubtype != kSubtipoSeleccion)
            continue;
        auto* pMsg = new (std::nothrow) SNetMessage;
        if (pMsg == nullptr)
            continue;
        SGroupCommand cmd;
        // The command takes the batch's m_uParam as its step, which DropStale and
        // GetCommandForTick compare with the lockstep. It is parsed here to reject bad payloads
        // early and to learn the addressee; the queue keeps the message, not the parsed form.
        if (!pMsg->Set(1, parsed.m_uSubtype, parsed.m_pData, parsed.m_uLength, batch.m_uParam) ||
            !ReadGroupCommand(*pMsg, cmd))
        {
            LogDropped("a malformed group command was", batch.m_uParam);
            delete pMsg;
            continue;
        }
        SEntry* pEntry = FindOrAddEntry(cmd.m_uPlayerID);
        auto* pNode = pEntry != nullptr ? pEntry->m_pQueue->PushBack() : nullptr;
        if (pNode == nullptr)
        {
            delete pMsg;
            continue;
        }
        // From here the queue owns the message. Nodes are added at the back, so commands for one
        // player run in the order of the batch.
        pNode->m_data.m_pMsg = pMsg;
    }
    return true;
}

CNetCommandStore::SEntry* CNetCommandStore::FindEntry(uint32_t uKey) const
{
    return static_cast<SEntry*>(m_Index.Find(uKey));
}

// The index stores the address of the entry inside its pool node, so an entry must not move or be
// released while its key is indexed. Entries stay until the store is destroyed, even when their
// queue is empty.
CNetCommandStore::SEntry* CNetCommandStore::FindOrAddEntry(uint32_t uKey)
{
    if (SEntry* pEntry = FindEntry(uKey))
        return pEntry;
    auto* pQueue = new (std::nothrow) CPoolList<SRecord>;
    if (pQueue == nullptr)
        return nullptr;
    pQueue->Init(kBloqueOrdenes);
    auto* pNode = m_Entries.PushBack();
    if (pNode == nullptr || !m_Index.Insert(uKey, &pNode->m_data, false))
    {
        m_Entries.Release(pNode);
        delete pQueue;
        return nullptr;
    }
    pNode->m_data = {uKey, pQueue};
    return &pNode->m_data;
}

// Looks only at the head and stops at the first command not yet past, which relies on batches
// arriving in step order. At step 12, a queue of steps 10, 11, 12 and 14 loses the first two.
void CNetCommandStore::DropStale(SEntry& entry)
{
    const uint32_t uTick = GetNetLockstep().GetTickCount();
    while (auto* pHead = entry.m_pQueue->GetFirst())
    {
        if (pHead->m_data.m_pMsg->m_uParam >= uTick)
            return;
        LogDropped("a group command whose step has passed was", pHead->m_data.m_pMsg->m_uParam);
        delete pHead->m_data.m_pMsg;
        entry.m_pQueue->Release(pHead);
    }
}

bool CNetCommandStore::HasCommandForTick(uint32_t uKey)
{
    return GetCommandForTick(uKey) != nullptr;
}

// Besides looking, this drops stale commands, and so does HasCommandForTick through it. The
// message still belongs to the queue: the caller must finish reading it before PopCommand deletes
// it.
const SNetMessage* CNetCommandStore::GetCommandForTick(uint32_t uKey)
{
    SEntry* pEntry = FindEntry(uKey);
    if (pEntry == nullptr)
        return nullptr;
    DropStale(*pEntry);
    auto* pHead = pEntry->m_pQueue->GetFirst();
    // A head for a later step gives null and stays queued until the lockstep reaches that step.
    if (pHead == nullptr || pHead->m_data.m_pMsg->m_uParam != GetNetLockstep().GetTickCount())
        return nullptr;
    return pHead->m_data.m_pMsg;
}

// Removes the head whether or not it is due, so call it only after GetCommandForTick has returned
// a command. Repeating the pair runs several commands of the same step in order.
void CNetCommandStore::PopCommand(uint32_t uKey)
{
    SEntry* pEntry = FindEntry(uKey);
    if (pEntry == nullptr)
        return;
    if (auto* pHead = pEntry->m_pQueue->GetFirst())
    {
        delete pHead->m_data.m_pMsg;
        pEntry->m_pQueue->Release(pHead);
    }
}

// Stale commands not yet dropped are counted too, since this const query leaves the queue alone.
uint32_t CNetCommandStore::GetCommandCount(uint32_t uKey) const
{
    const SEntry* pEntry = FindEntry(uKey);
    return pEntry != nullptr ? pEntry->m_pQueue->GetCount() : 0;
}

// Can be called again without subscribing twice. The result is read back afterwards, so a
// subscription that did not take is reported as false.
bool CNetCommandStore::SubscribeChannel()
{
    if (!IsSubscribed(kCanal))
        Subscribe(kCanal);
    return IsSubscribed(kCanal);
}

void CNetCommandStore::UnsubscribeChannel()
{
    if (IsSubscribed(kCanal))
        Unsubscribe(kCanal);
}

void RegisterNetCommandStore(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void*
    {
        auto* pStore = new (std::nothrow) CNetCommandStore();
        if (pStore != nullptr)
            CTreeAttachment().Attach(pStore);
        return pStore;
    };
    // The service is held as an untyped pointer, so it must be cast back to exactly the class
    // pfnCreate returned before it is deleted.
    hooks.pfnDestroy = [](void* pService) { delete static_cast<CNetCommandStore*>(pService); };
    plugins.ModeService(EModeService::NetCommandStore) = hooks;
}
