// CNetLockstep: the control messages, the seed check, the orders and their batches. Every message is checked
// before it acts: its exact size, that only the host sends what only the host may, and that an order speaks
// for the sender's own side.
#include "net/NetLockstep.h"

#include "net/NetOrderCheck.h"
#include "core/procs/LogicStepCounter.h"
#include "platform/Log.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
/// The payload each control subtype carries; -1 for subtypes the lockstep ignores.
int32_t ControlBytes(uint8_t uSubtype)
{
    switch (uSubtype)
    {
    case CNetLockstep::kSubtipoFinSesion:
    case CNetLockstep::kSubtipoListo:
    case CNetLockstep::kSubtipoHecho:
    case CNetLockstep::kSubtipoTodosHecho:
        return 0;
    case CNetLockstep::kSubtipoJugadorNuevo:
    case CNetLockstep::kSubtipoJugadorFuera:
    case CNetLockstep::kSubtipoInicio:
    case CNetLockstep::kSubtipoPermiso:
    case CNetLockstep::kSubtipoSemillaPerdida:
        return 4;
    case CNetLockstep::kSubtipoSemilla:
    case CNetLockstep::kSubtipoPing:
    case CNetLockstep::kSubtipoRespuestaPing:
        return 8;
    default:
        return -1;
    }
}

bool IsHostOnly(uint8_t uSubtype)
{
    return uSubtype == CNetLockstep::kSubtipoInicio || uSubtype == CNetLockstep::kSubtipoPermiso ||
           uSubtype == CNetLockstep::kSubtipoTodosHecho || uSubtype == CNetLockstep::kSubtipoSemillaPerdida ||
           uSubtype == CNetLockstep::kSubtipoRespuestaPing;
}

uint32_t Word(const SNetMessage& msg, uint32_t uIndex)
{
    return NetLoadU32(msg.m_pData + size_t{uIndex} * 4);
}

void AddOnce(std::vector<uint32_t>& players, uint32_t uPlayer)
{
    if (std::find(players.begin(), players.end(), uPlayer) == players.end())
        players.push_back(uPlayer);
}

void Forget(std::vector<uint32_t>& players, uint32_t uPlayer)
{
    players.erase(std::remove(players.begin(), players.end(), uPlayer), players.end());
}

/// A group order (27) or composition (28) whose counts and blocks add up to its length exactly: manager,
/// player, count n, a block of n ids and, for an order, a block of the troop message.
bool GroupOrderFits(const SNetMessage& msg)
{
    constexpr uint32_t kHead = 16;
    if (msg.m_pData == nullptr || msg.m_uLength < kHead)
        return false;
    const uint32_t uCount = Word(msg, 2);
    const uint32_t uIdBytes = Word(msg, 3);
    if (uCount > (msg.m_uLength - kHead) / 4 || uIdBytes != uCount * 4)
        return false;
    const uint32_t uAfterIds = kHead + uIdBytes;
    if (msg.m_uSubtype == CNetLockstep::kSubtipoSeleccion)
        return msg.m_uLength == uAfterIds;
    return msg.m_uLength == uAfterIds + 4 + CNetLockstep::kBytesOrdenTropa &&
           NetLoadU32(msg.m_pData + uAfterIds) == CNetLockstep::kBytesOrdenTropa;
}

/// Bytes one order takes in a batch: type, subtype, length, and the payload as a block.
uint32_t BatchBytes(const SNetMessage& order)
{
    return 1 + 1 + 4 + 4 + order.m_uLength;
}
} // namespace

bool CNetLockstep::IsPlayer(CNetPeer& peer, uint32_t uPlayerId)
{
    const uint32_t uCount = peer.EnumPlayers();
    for (uint32_t i = 0; i < uCount; ++i)
        if (peer.GetPlayerIdAt(i) == uPlayerId)
            return true;
    return false;
}

void CNetLockstep::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || (uChannel != kCanalControl && uChannel != kCanalOrdenes))
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(uChannel); ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr)
            continue;
        if (uChannel == kCanalControl)
            OnControl(*pPeer, *pMsg);
        else if (pPeer->IsHost())
            OnOrder(*pPeer, *pMsg);
        else
            DropForged(*pMsg, "orders go to the host");
    }
}

void CNetLockstep::OnControl(CNetPeer& peer, const SNetMessage& msg)
{
    const int32_t iBytes = ControlBytes(msg.m_uSubtype);
    if (iBytes < 0)
        return;
    if (msg.m_uLength != static_cast<uint32_t>(iBytes))
    {
        DropForged(msg, "wrong size");
        return;
    }
    // Session events are made by this machine's transport, never received.
    if (msg.m_uSubtype <= kSubtipoJugadorFuera)
    {
        if (msg.m_uSender != CNetPeer::kNingunJugador)
            DropForged(msg, "a session event from the network");
        else if (msg.m_uSubtype == kSubtipoJugadorFuera)
        {
            // A player that left neither holds back the start nor counts as done.
            Forget(m_ReadyPlayers, Word(msg, 0));
            Forget(m_DonePlayers, Word(msg, 0));
        }
        return;
    }
    if (IsHostOnly(msg.m_uSubtype))
    {
        if (!IsFromHost(msg))
        {
            DropForged(msg, "only the host sends it");
            return;
        }
        switch (msg.m_uSubtype)
        {
        case kSubtipoInicio:
            if (m_iState == STATE_INICIO && !peer.IsHost())
                m_iState = STATE_EN_MARCHA;
            if (m_iState == STATE_EN_MARCHA)
            {
                SetLogicStepCounter(0);
                GameTimer().Reset();
                Grant(Word(msg, 0));
            }
            break;
        case kSubtipoPermiso:
            Grant(Word(msg, 0));
            break;
        case kSubtipoRespuestaPing:
            PingReply(peer, Word(msg, 0), Word(msg, 1), NowMs());
            break;
        default: // 8 and 10 are the waiting dialogs' business
            break;
        }
        return;
    }
    // 4, 7, 9 and 11 are for the host, from players of the game.
    if (!peer.IsHost())
    {
        DropForged(msg, "only the host is asked");
        return;
    }
    if (!IsPlayer(peer, msg.m_uSender))
    {
        DropForged(msg, "the sender is not a player of the game");
        return;
    }
    OnHostControl(peer, msg);
}

void CNetLockstep::OnHostControl(CNetPeer& peer, const SNetMessage& msg)
{
    switch (msg.m_uSubtype)
    {
    case kSubtipoListo:
        AddOnce(m_ReadyPlayers, msg.m_uSender);
        break;
    case kSubtipoHecho:
        AddOnce(m_DonePlayers, msg.m_uSender);
        break;
    case kSubtipoSemilla:
        SeedCheck(peer, msg.m_uSender, Word(msg, 0), Word(msg, 1));
        break;
    case kSubtipoPing:
    {
        const uint32_t words[2] = {Word(msg, 0), Word(msg, 1)};
        SendControl(peer, kSubtipoRespuestaPing, words, 2, 0, msg.m_uSender, false);
        break;
    }
    default:
        break;
    }
}

void CNetLockstep::SeedCheck(CNetPeer& peer, uint32_t uSender, uint32_t uSeed, uint32_t uTick)
{
    // Only steps every peer reports, and only those a peer may have run: anything else would open records
    // that never close.
    if (uTick == 0 || uTick % kPasosSemilla != 0 || uTick > m_uSendTick)
        return;
    for (const SSeedRecord& record : m_SeedRecords)
        if (record.uTick == uTick && record.reporters.count(uSender) != 0)
            return;
    // A seed already seen for this step joins its record quietly, whatever order the reports came in: the
    // alarm sounds once, when a step first gets a seed of its own.
    bool bOtherSeed = false;
    for (SSeedRecord& record : m_SeedRecords)
    {
        if (record.uTick != uTick)
            continue;
        if (record.uSeed == uSeed)
        {
            record.reporters.insert(uSender);
            NoteSettled(peer, uTick);
            return;
        }
        bOtherSeed = true;
    }
    if (bOtherSeed)
        SendControl(peer, kSubtipoSemillaPerdida, &uTick, 1, 0, CNetPeer::kTodos, true);
    m_SeedRecords.push_back(SSeedRecord{uTick, uSeed, {uSender}});
    NoteSettled(peer, uTick);
}

void CNetLockstep::NoteSettled(CNetPeer& peer, uint32_t uTick)
{
    size_t uReporters = 0;
    for (const SSeedRecord& record : m_SeedRecords)
        if (record.uTick == uTick)
            uReporters += record.reporters.size();
    if (uReporters >= peer.EnumPlayers())
        m_uSettledTick = std::max(m_uSettledTick, uTick);
}

void CNetLockstep::OnOrder(CNetPeer& peer, const SNetMessage& msg)
{
    const uint32_t uSide = GetPlayerSide(msg.m_uSender);
    if (uSide == kSinBando || !IsPlayer(peer, msg.m_uSender))
    {
        DropForged(msg, "the sender commands no side");
        return;
    }
    if (msg.m_uSubtype == kSubtipoRelevo)
    {
        const INetOrderCheck* pCheck = GetNetOrderCheck();
        if (msg.m_uLength != kBytesRelevo || msg.m_pData == nullptr)
            DropForged(msg, "wrong size");
        else if (pCheck == nullptr || !pCheck->IsTroopOfSide(Word(msg, 0), uSide))
            DropForged(msg, "the troop is not of the sender's side");
        else
        {
            // A single troop's order goes out at once for the step after the last one granted.
            SNetMessage relay;
            if (relay.Set(kCanalRelevos, kSubtipoRelevo, msg.m_pData, msg.m_uLength, m_uSendTick + 1))
                peer.Send(relay, CNetPeer::kTodos, true);
        }
        return;
    }
    if (msg.m_uSubtype != kSubtipoOrdenGrupo && msg.m_uSubtype != kSubtipoSeleccion)
    {
        DropForged(msg, "not an order");
        return;
    }
    if (!GroupOrderFits(msg))
    {
        DropForged(msg, "wrong size");
        return;
    }
    if (Word(msg, 0) != uSide)
    {
        DropForged(msg, "the groups are not of the sender's side");
        return;
    }
    auto pCopy = std::make_unique<SNetMessage>();
    if (!pCopy->CopyFrom(msg))
        return;
    // The connection says who sent it, whatever the payload claims.
    NetStoreU32(pCopy->m_pData + 4, msg.m_uSender);
    m_QueuedOrders.push_back(std::move(pCopy));
}

void CNetLockstep::FlushOrders(CNetPeer& peer, uint32_t uTick)
{
    // Orders that do not fit one message go as several batches for the same step, all before the grant.
    size_t uFirst = 0;
    while (uFirst < m_QueuedOrders.size())
    {
        uint32_t uBytes = 4;
        size_t uEnd = uFirst;
        while (uEnd < m_QueuedOrders.size() && uBytes + BatchBytes(*m_QueuedOrders[uEnd]) <= NetWriter::kMaxBytes)
            uBytes += BatchBytes(*m_QueuedOrders[uEnd++]);
        if (uEnd == uFirst)
        {
            // Checked orders are far smaller than a message; one that is not goes nowhere, on every machine.
            platform::LogLine("net: an order too large for any batch was dropped");
            ++uFirst;
            continue;
        }
        NetWriter::Begin();
        NetWriter::WriteU32(static_cast<uint32_t>(uEnd - uFirst));
        for (size_t i = uFirst; i < uEnd; ++i)
        {
            const SNetMessage& order = *m_QueuedOrders[i];
            NetWriter::WriteU8(1);
            NetWriter::WriteU8(order.m_uSubtype);
            NetWriter::WriteU32(order.m_uLength);
            NetWriter::WriteBlock(order.m_pData, order.m_uLength);
        }
        SNetMessage batch;
        // The grant that always follows flushes the batches with it: one datagram per player and frame.
        if (batch.Set(kCanalLotes, 0, NetWriter::GetData(), NetWriter::GetLength(), uTick))
            peer.Send(batch, CNetPeer::kTodos, true, true);
        batch.Free();
        NetWriter::End();
        uFirst = uEnd;
    }
    m_QueuedOrders.clear();
}
