// CUIC_MinBattleMap: the land battle's minimap: the scenario's picture, one icon per troop in its nation's
// colours, one icon per objective zone, and the camera marker; CUIC_MinBattleMapTropa is a troop's icon.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <cstdint>

class IHudBattlefield;
class IHudTroops;
class svcIdxDefsConverter;

class CUIC_MinBattleMap final : public CUIC_MinMap
{
public:
    static constexpr const char* kIconosEdificio =
        "Game\\UI\\ModeloBatalla\\MinBattleMap\\UIDefs_MinBattleMapIconosEdificio.sb";
    static constexpr const char* kIconosZona =
        "Game\\UI\\ModeloBatalla\\MinBattleMap\\UIDefs_MinBattleMapIconosZona.sb";

    explicit CUIC_MinBattleMap(CProc* pParent);

    bool Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
               const StrHandle* phEscenario) override;
    /// While the minimap is active, every objective's icon and position from the battle.
    void UpdateObjectives();
    /// The troop's icon state from its action: 1 and 2 moving, 3 in combat, anything else the default.
    void SetTroopActivity(uint32_t uIDTropa, int32_t iAccion);

    /// The icon style prefix of a troop: its owner's nation, else "JUG_NEUTRO".
    StrHandle GetPrefijoTropa(uint32_t uIDTropa) const;

private:
    /// The definition identifier of the player owning the battalion; none without one.
    StrHandle GetIDDefJugadorBatallon(uint32_t uIDBatallon) const;
    bool BuildTropas();
    bool BuildObjetivos(uint32_t uAtacante, uint32_t uMiBando);

    TServiceLink<IHudTroops> m_Tropas;
    TServiceLink<IHudBattlefield> m_Campo;
    TServiceLink<svcIdxDefsConverter> m_Converter;
};

class CUIC_MinBattleMapTropa final : public CUIC_MinMapEfectivo
{
public:
    explicit CUIC_MinBattleMapTropa(CProc* pParent);

    /// At the troop's position and heading, its ground height cached on first use.
    void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) override;

private:
    TServiceLink<IHudTroops> m_Tropas;
    TServiceLink<IHudBattlefield> m_Campo;
};
