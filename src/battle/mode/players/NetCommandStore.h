// CNetCommandStore: the group orders of the host's batches, queued per addressee until their step.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "net/NetPeer.h"

#include <cstdint>

struct SPlugins;

/// One group command of a batch, read and checked: the addressee, the stamped network player, the troops
/// and, for an order, the 28 bytes of the troop message.
struct SGroupCommand
{
    static constexpr uint32_t kMsgBytes = 28;

    uint8_t m_uSubtype = 0;
    uint32_t m_uPlayerID = 0; ///< the battle player whose groups these are
    uint32_t m_uNetPlayer = 0;
    uint32_t m_uCount = 0;
    const uint8_t* m_pIds = nullptr; ///< m_uCount little-endian u32
    const uint8_t* m_pMsg = nullptr; ///< kMsgBytes bytes; null for subtype 28

    uint32_t GetId(uint32_t i) const;
};

/// Reads a command of subtype 27 (order) or 28 (composition); false for any other subtype or a payload
/// whose counts and blocks do not add up to its length.
bool ReadGroupCommand(const SNetMessage& msg, SGroupCommand& out);

class CNetCommandStore final : public CNetListener
{
public:
    static constexpr uint8_t kCanal = 3;
    static constexpr uint8_t kSubtipoOrden = 27;
    static constexpr uint8_t kSubtipoSeleccion = 28;

    CNetCommandStore();
    ~CNetCommandStore() override;

    void OnNetMessages(uint8_t uChannel) override;
    /// The key's oldest command is due on the lockstep's current step. Commands whose step has passed are
    /// dropped first: they could never run and would hold back the ones behind them.
    bool HasCommandForTick(uint32_t uKey);
    /// The oldest command when due, else null; it stays queued.
    const SNetMessage* GetCommandForTick(uint32_t uKey);
    void PopCommand(uint32_t uKey);
    bool SubscribeChannel();
    void UnsubscribeChannel();

    /// Commands queued for a key.
    uint32_t GetCommandCount(uint32_t uKey) const;
    /// Reads one batch message; false (and nothing stored) when it is malformed.
    bool StoreBatch(const SNetMessage& batch);

private:
    /// Plain data for the pool: the record owns its payload through m_pMsg.
    struct SRecord
    {
        SNetMessage* m_pMsg;
    };
    struct SEntry
    {
        uint32_t m_uKey;
        CPoolList<SRecord>* m_pQueue;
    };

    SEntry* FindEntry(uint32_t uKey) const;
    SEntry* FindOrAddEntry(uint32_t uKey);
    void DropStale(SEntry& entry);

    CPoolList<SEntry> m_Entries;
    CIdTrie m_Index;
};

/// Makes the store one of the services the game-mode base proc holds for every mode.
void RegisterNetCommandStore(SPlugins& plugins);
