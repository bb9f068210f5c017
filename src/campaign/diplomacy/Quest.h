// CQuest: a quest of the campaign as the rules read it; the quest object itself is built with the quest
// service, and until then only what the rules read is declared here.
#pragma once

#include <cstdint>

/// What winning a quest grants.
struct TRecompensaQuest
{
    /// The share of the troops' food consumption kept while the reward lasts.
    struct TConsumoComidaTropas
    {
        uint32_t uNumTurnos = 0;
        uint32_t uPorcentaje = 0; ///< a percentage
    };
    TConsumoComidaTropas consumoComidaTropas;
    /// What the reward lets its holder do, as far as the rules read it.
    struct TFlagsAcciones
    {
        bool bInfluenciaMaritimaGlobal = false;
        bool bInfluenciaGlobal = false;
        bool bPazObligatoria = false;
    };
    TFlagsAcciones flagsAcciones;
    /// The production increase granted, as far as the rules read it.
    struct TIncrementoProduccion
    {
        int32_t iSumaSimpatia = 0; ///< friendship given to every other player each turn
    };
    TIncrementoProduccion incrementoProduccion;
};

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
};
