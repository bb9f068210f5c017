// IAIGestion_Hucha: a savings box, which holds resources back for orders not carried out yet. The amount it
// holds is the box's entry in the player's saved AI record, so reservations survive a save.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/AIMemoryRecords.h"
#include "campaign_ai/AIGestionConstants.h"

class IAIGestion_President;
class svcEstadoJuego;
struct TAIGestionOrder;

class IAIGestion_Hucha
{
public:
    IAIGestion_Hucha() = default;
    IAIGestion_Hucha(const IAIGestion_Hucha&) = delete;
    IAIGestion_Hucha& operator=(const IAIGestion_Hucha&) = delete;

    virtual void Serialize() {}
    virtual ~IAIGestion_Hucha();
    /// Keeps the president, the kind and the game state; true.
    virtual bool Init(IAIGestion_President* pPresident, int32_t iTipoHucha, svcEstadoJuego* pEstado);
    virtual void Shutdown();
    virtual void BeginTurn() = 0;
    virtual void EndTurn() = 0;
    /// The box's entry in the player's savings record; zero when there is none.
    virtual sRiquezas GetReserve() const;
    virtual sRiquezas GetActiveReserve() const = 0;
    virtual sRiquezas GetExtraReserve() const = 0;
    virtual void OrderExecuted(const TAIGestionOrder& orden) = 0;
    virtual void KeepOrder(const TAIGestionOrder& orden, uint32_t uStatus) = 0;
    virtual bool IsActive() const = 0;
    virtual void AddReserve(const sRiquezas& cantidad);
    virtual void SubtractReserve(const sRiquezas& cantidad);

    /// The box's entry in the player's AI record: by kind, of the president's player. Null for a box of no
    /// kind, without a state or president, or when the player has no record.
    sRiquezas* GetReserveRecord() const;
    /// The entry of a box kind in a player's savings record; null for a kind of no box.
    static sRiquezas* ReserveEntry(TDatosAhorroIAEconomica& ahorro, int32_t iTipoHucha)
    {
        switch (iTipoHucha)
        {
        case TH_INCIDENCIAS:
            return &ahorro.ahorroIncidencias;
        case TH_INICIATIVAS:
            return &ahorro.ahorroIniciativas;
        case TH_QUESTS:
            return &ahorro.ahorroQuests;
        default:
            return nullptr;
        }
    }

    bool IsInitialised() const { return m_bInit; }
    int32_t GetTipoHucha() const { return m_tipoHucha; }

protected:
    svcEstadoJuego* m_svcEstadoJuego = nullptr;
    bool m_bInit = false;
    IAIGestion_President* m_pPresident = nullptr;
    int32_t m_tipoHucha = TH_NULL;
};
