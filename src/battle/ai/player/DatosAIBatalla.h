// game::svcDatosAIBatalla: the numbers that tune a computer battle player, read once per player from the
// battle mode's tuning file, partly per difficulty.
#pragma once

#include "app/services/TreeAttachment.h"

#include <cstdint>

class svcDatosArranque;

namespace game
{
/// The difficulty the battle AI plays at, from the stored campaign difficulty: 1, 2 and 3 keep their value,
/// anything else counts as 0. Only 0, 1 and 2 pick a block of the tuning file.
uint32_t BattleAIDifficulty(uint32_t uStoredDif);

/// Members are named after the file's sections and keys. Values are stored as read; a value used as a
/// divisor may be 0, and its user guards the division.
class svcDatosAIBatalla final
{
public:
    static constexpr const char* kFileName = "Game\\GameModes\\Batalla\\DatosAIBatalla.sb";

    struct SPriorityCoefs
    {
        float BASE = 0.0f;
        float INFLUENCE = 0.0f;
        float DISPERSION = 0.0f;
    };
    /// Constant, factor of aggressiveness, factor of attachment to objectives.
    struct SBasePriorityCoefs
    {
        float CONST_COEF = 0.0f;
        float AGRESSIVE_COEF = 0.0f;
        float CONQUEROR_COEF = 0.0f;
    };
    struct SBasePriority
    {
        SBasePriorityCoefs OBJETIVO_MAPA;
        SBasePriorityCoefs EJERCITO_ENEMIGO;
        SBasePriorityCoefs ZONA_INTERESANTE;
        SBasePriorityCoefs PUENTE;
    };
    struct SInfluenceDistribution
    {
        float OBJETIVOS_MAPA = 0.0f;
        float EJERCITOS_ENEMIGOS = 0.0f;
    };
    struct SInfluenceRadius
    {
        float MAX_INFLUENCE_RADIUS = 0.0f;
        float ZERO_INFLUENCE_RADIUS = 0.0f;
    };
    struct SCharacterCoefs
    {
        float KBASE = 0.0f;
        float KPOWER = 0.0f;
        float KOBJECTIVES = 0.0f;
    };
    struct SPosDefValues
    {
        float MAX_RADIUS = 0.0f;
        float FEATURES_RADIUS = 0.0f;
    };
    struct SPosOfValues
    {
        float MAX_RADIUS = 0.0f;
        float MAX_RADIUS_DIF = 0.0f;
        float TROOP_WIDE = 0.0f; ///< a divisor
        float TROOP_LONG = 0.0f;
    };
    /// The target scoring that infantry and artillery share, first in both sections.
    struct SFireTargetSelection
    {
        float MOVE_PUNISHMENT_COEF = 0.0f;
        float ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f; ///< a divisor
        float DAMAGE_COEF = 0.0f;
        float POTENTIAL_ENEMY_DAMAGE_COEF = 0.0f;
        float RECEIVING_ENEMY_DAMAGE_COEF = 0.0f;
        float REMAINING_ENEMY_LIFE = 0.0f;
    };
    struct SInfantrySelection : SFireTargetSelection
    {
        float MILITIA_DISTANCE_COEF = 0.0f;
        float MILITIA_CONGLOMERATION_COEF = 0.0f;
        float MILITIA_TROOP_ALREADY_BEING_ATTACKED = 0.0f;
        float ARTILLERY_DANGER_BONUS_COEF = 0.0f; ///< a divisor
        int32_t TIME_BETWEEN_MOVEMENTS = 0;       ///< seconds
        int32_t MIN_UNITS_ALIVE_TO_MOVE = 0;
        float MAX_DISTANCE_TO_MOVE = 0.0f;
        float REACTIVE_BEHAVIOUR_PROB = 0.0f;
    };
    struct SCavalrySelection
    {
        float ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f; ///< a divisor
        float DAMAGE_COEF = 0.0f;
        float REMAINING_ENEMY_LIFE_COEF = 0.0f;
        float TROOP_ALREADY_BEING_ATTACKED_COEF = 0.0f;
        float DISTANCE_COEF = 0.0f;
        float CONGLOMERATION_COEF = 0.0f;
        float ARTILLERY_DANGER_BONUS = 0.0f;
        float SHOOTER_ENEMY_DANGER_COEF = 0.0f;
        float MIN_THRESHOLD = 0.0f;
        float REACTIVE_BEHAVIOUR_PROB = 0.0f;
    };
    struct SArtillerySelection : SFireTargetSelection
    {
        float OBUS_BUILDINGS_BONUS = 0.0f;
        float MAX_FRIENDLY_FIRE_PERCENTAGE = 0.0f;
        int32_t MAX_FRIEND_UNITS_DIED = 0;
        float ARTILLERY_DANGER_BONUS_COEF = 0.0f; ///< a divisor
    };
    /// The first six keys lie in the section itself, the last three in its difficulty blocks.
    struct SAttackTroops2
    {
        float ARTILLERY_HEIGHT_COEF = 0.0f;
        float BUILDING_NEAR_ENOUGH_COEF = 0.0f;
        float DISTANCE_TO_POINT_COEF = 0.0f;
        float FLANK_PROBABILITY = 0.0f;
        float FLANK_VARIANCE = 0.0f;
        float FLANK_AVERAGE = 0.0f;
        float MIN_FLANK_DISTANCE = 0.0f;
        float MAX_FLANK_DISTANCE = 0.0f;
        float DEFAULT_FLANK_DISTANCE = 0.0f;
    };
    struct SCombat
    {
        float DUMMY_TIME = 0.0f; ///< seconds
        float DEFENSE_STRENGTHEN = 0.0f;
        float MELEE_STRENGTHEN = 0.0f;
        float CHARGE_STRENGTHEN = 0.0f;
        float DISTANCE_STRENGTHEN = 0.0f;
    };
    struct SFightPowerInfluence
    {
        float INNER_RADIUS = 0.0f;
        float OUTER_RADIUS = 0.0f;
    };

    /// Attaches itself to the proc being built and finds the start-up data above it.
    svcDatosAIBatalla();
    svcDatosAIBatalla(const svcDatosAIBatalla&) = delete;
    svcDatosAIBatalla& operator=(const svcDatosAIBatalla&) = delete;

    /// Sets the defaults, then reads the tuning file at the difficulty of the start-up data (0 without any).
    /// False, with the defaults only, when the file cannot be opened or parsed; the player starts anyway.
    bool Load();

    SPriorityCoefs PRIORITY_COEFS;
    SBasePriority BASE_PRIORITY;
    SInfluenceDistribution INFLUENCE_DISTRIBUTION;
    SInfluenceRadius INFLUENCE_RADIUS;
    SCharacterCoefs CHARACTER_COEFS;
    SPosDefValues CZ_POSDEF_VALUES;
    // Not in the file: the battle-AI script may change them.
    float m_fCZMinTroopPercentEsperando = 0.0f; ///< share of its troops a zone objective needs to wait
    bool m_bCZDetectOpportunities = false;
    bool m_bCZDetectCliffOffset = false;
    bool m_bCZUseElevatedCannons = false;
    SPosOfValues AT_POSOF_VALUES;
    SInfantrySelection COMBAT_ENEMY_SELECTION_INFANTRY;
    SCavalrySelection COMBAT_ENEMY_SELECTION_CAVALRY;
    SArtillerySelection COMBAT_ENEMY_SELECTION_ARTILLERY;
    SAttackTroops2 ATTACK_TROOPS2;
    SCombat COMBAT;
    SFightPowerInfluence FIGHTPOWER_INFLUENCE;

private:
    void SetDefaults();

    svcDatosArranque* m_pDatosArranque = nullptr;
    CTreeAttachment m_Tree;
};
} // namespace game
