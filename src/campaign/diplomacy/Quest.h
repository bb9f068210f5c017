// CQuest: a quest of the campaign as the rules read it; the quest object itself is built with the quest
// service, and until then only what the rules read is declared here.
#pragma once

#include "campaign/state/records/QuestRecords.h"

#include <cstdint>

class CQuest
{
public:
    virtual ~CQuest() = default;

    /// The quest has a winner and is active: its reward holds.
    virtual bool IsGanadoActivo() const { return false; }

    uint32_t m_uIDQuest = 0;
    TRecompensaQuest m_Recompensas;

    /// The quest is active for the player it is offered to.
    virtual bool IsActivo() const { return false; }
    /// The reward's integer factor for a wealth kind 0..4 (money, raw materials, food, population,
    /// science); 0 none.
    virtual int32_t GetFactorRecompensa(uint32_t /*uTipo*/) const { return 0; }
    /// The country the reward would annex for the player; 0 when none. Stand-in until quests land.
    virtual uint32_t ElegirPaisAnexion(uint32_t /*uIDJugador*/) const { return 0; }
};
