// svcGestorQuests: the campaign's quest service, as far as the rules use it so far.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CIdSet;
class CKeyedPoolList;
class CQuest;

class svcGestorQuests
{
public:
    virtual ~svcGestorQuests() = default;

    /// How many quests the player has won.
    virtual uint32_t GetNumQuestsGanados(uint32_t /*uIDJugador*/) const { return 0; }
    /// The attack multiplier (a percentage) of the production increase granted by the player's first won
    /// and active quest; 0 when there is none.
    virtual uint32_t GetMultiplicadorAtaque(uint32_t /*uIDJugador*/) const { return 0; }
    /// Adds the IDs of the quests offered to the player, in the service's order.
    virtual void GetQuestsDeJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*quests*/) const {}
    /// The quest of that ID; null when none.
    virtual const CQuest* GetQuest(uint32_t /*uIDQuest*/) const { return nullptr; }
    /// The reward of the player's first won and active quest grants global influence.
    virtual bool HasInfluenciaGlobal(uint32_t /*uIDJugador*/) const { return false; }
    /// The first active blockade quest is aimed at the player. Stand-in: never.
    virtual bool IsImperioBloqueado(uint32_t /*uIDJugador*/) const { return false; }
    /// A won quest makes the player's research complete at once.
    virtual bool DescubreCienciaInmediata(uint32_t /*uIDJugador*/) const { return false; }

    /// Activates the quest for the player.
    virtual void ActivarQuest(uint32_t /*uIDJugador*/, uint32_t /*uIDQuest*/) {}
    /// The ID of the quest whose definition has that key; 0 when none.
    virtual uint32_t GetIDQuestPorClave(const StrHandle& /*hClave*/) const { return 0; }
    /// A war declared by the player ends the obligatory peace its quest reward gave it.
    virtual void AnularPazObligatoria(uint32_t /*uIDJugador*/) {}

    /// Claims the quest for the player with the units handed over; false when it cannot be claimed.
    virtual bool CobrarQuest(uint32_t /*uIDJugador*/, uint32_t /*uIDQuest*/, const CIdSet& /*batallones*/,
                             const CIdSet& /*barcos*/)
    {
        return false;
    }
};
