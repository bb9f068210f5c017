// Reading the battle AI's tuning file. The file is outside input: a section that is not a block counts as
// absent, and a key that is not a number reads 0, as a missing key does.
#include "battle/ai/player/DatosAIBatalla.h"

#include "app/services/DatosArranque.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <cfloat>
#include <string>

namespace game
{
namespace
{
/// The child block of that key; empty when there is none or the key holds a number or a text.
CSBNode BlockAI(const CSBNode& parent, const char* pszKey)
{
    CSBNode child = parent.GetChild(pszKey);
    // The empty test has to come first, because only a node that exists has data whose kind can be
    // read.
    if (child.IsEmpty() || child.GetData()->uKind != SB_KIND_BLOCK)
        return CSBNode();
    return child;
}

/// The number under the key; 0 when it is missing or is not a number.
CSBNode Number(const CSBNode& block, const char* pszKey)
{
    CSBNode child = block.GetChild(pszKey);
    // A number written as text fails this test too, so it reads as 0 and is not converted.
    if (child.IsEmpty() || child.GetData()->uKind != SB_KIND_KEYED_NUMBER)
        return CSBNode();
    return child;
}

float ReadFloat(const CSBNode& block, const char* pszKey)
{
    // Number gives back an empty node for anything unusable, and the default passed here then
    // becomes the result. A key left out of a block that exists therefore overwrites the built-in
    // default with 0.
    return Number(block, pszKey).GetFloat(0.0f);
}

int32_t ReadInt(const CSBNode& block, const char* pszKey)
{
    return Number(block, pszKey).GetInt(0);
}

/// The block of the difficulty inside a section; empty for a difficulty without one, so its keys read 0.
CSBNode DifficultyBlock(const CSBNode& section, uint32_t uDifficulty)
{
    static const char* const kBlocks[] = {"EASY", "MEDIUM", "HARD"};
    // The bound protects the array: 0, 1 and 2 select EASY, MEDIUM and HARD, while 3 gets an empty
    // block.
    return uDifficulty < 3 ? BlockAI(section, kBlocks[uDifficulty]) : CSBNode();
}

// Reads the keys that infantry and artillery share. An empty block is not skipped: it sets all of
// these values to 0.
void ReadFireTargetSelection(const CSBNode& block, svcDatosAIBatalla::SFireTargetSelection& values)
{
    values.MOVE_PUNISHMENT_COEF = ReadFloat(block, "MOVE_PUNISHMENT_COEF");
    values.ENEMY_CHANGE_PUNISHMENT_COEF = ReadFloat(block, "ENEMY_CHANGE_PUNISHMENT_COEF");
    values.DAMAGE_COEF = ReadFloat(block, "DAMAGE_COEF");
    values.POTENTIAL_ENEMY_DAMAGE_COEF = ReadFloat(block, "POTENTIAL_ENEMY_DAMAGE_COEF");
    values.RECEIVING_ENEMY_DAMAGE_COEF = ReadFloat(block, "RECEIVING_ENEMY_DAMAGE_COEF");
    values.REMAINING_ENEMY_LIFE = ReadFloat(block, "REMAINING_ENEMY_LIFE");
}

void ReadBasePriority(const CSBNode& section, const char* pszKey,
                      svcDatosAIBatalla::SBasePriorityCoefs& coefs)
{
    const CSBNode block = BlockAI(section, pszKey);
    // Unlike a missing key, a missing block leaves the three coefficients at their defaults.
    if (block.IsEmpty())
        return;
    coefs.CONST_COEF = ReadFloat(block, "CONST_COEF");
    coefs.AGRESSIVE_COEF = ReadFloat(block, "AGRESSIVE_COEF");
    coefs.CONQUEROR_COEF = ReadFloat(block, "CONQUEROR_COEF");
}
} // namespace

uint32_t BattleAIDifficulty(uint32_t uStoredDif)
{
    // Keeps 1 to 3 and turns everything else into 0, so a stored 7 ends up with the EASY blocks. A
    // stored 3 passes unchanged, although DifficultyBlock has no block for it.
    return uStoredDif >= 1 && uStoredDif <= 3 ? uStoredDif : 0;
}

svcDatosAIBatalla::svcDatosAIBatalla()
{
    // Gives the values a defined state before Load has run, or if it never does.
    SetDefaults();
    // The service has to be attached before its tree can be asked for the start-up data that holds
    // the difficulty.
    m_Tree.Attach(this);
    if (const CProcTree* pTree = m_Tree.GetTree())
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
}

void svcDatosAIBatalla::SetDefaults()
{
    // Assigning empty braces returns each group to the initial values its own type declares, which
    // need not be zero.
    PRIORITY_COEFS = {};
    BASE_PRIORITY = {};
    INFLUENCE_DISTRIBUTION = {};
    INFLUENCE_RADIUS = {};
    CHARACTER_COEFS = {};
    // With the largest float as radius no ordinary distance falls outside, so without this section
    // the search has no practical limit.
    CZ_POSDEF_VALUES.MAX_RADIUS = FLT_MAX;
    CZ_POSDEF_VALUES.FEATURES_RADIUS = FLT_MAX;
    // This share and the three switches below are not read by Load, so they return to these values
    // on every load.
    m_fCZMinTroopPercentEsperando = 0.6f;
    m_bCZDetectOpportunities = true;
    m_bCZDetectCliffOffset = true;
    m_bCZUseElevatedCannons = true;
    AT_POSOF_VALUES.MAX_RADIUS = FLT_MAX;
    AT_POSOF_VALUES.MAX_RADIUS_DIF = 0.0f;
    // The 500 by 500 troop size holds only while the file has no AT_POSOF_VALUES block. A block
    // that names MAX_RADIUS alone sets both sizes to 0.
    AT_POSOF_VALUES.TROOP_WIDE = 500.0f;
    AT_POSOF_VALUES.TROOP_LONG = 500.0f;
    COMBAT_ENEMY_SELECTION_INFANTRY = {};
    COMBAT_ENEMY_SELECTION_CAVALRY = {};
    COMBAT_ENEMY_SELECTION_ARTILLERY = {};
    ATTACK_TROOPS2 = {};
    COMBAT = {};
    FIGHTPOWER_INFLUENCE = {};
}

bool svcDatosAIBatalla::Load()
{
    // Starting from the defaults keeps a second Load from carrying over values of the first for
    // sections that are now absent.
    SetDefaults();
    CSBNode root;
    if (!root.LoadFile(StrHandle(kFileName)))
    {
        platform::LogLine(std::string("battle AI: tuning file ") + kFileName +
                          " cannot be read; the built-in defaults stay");
        // The object stays usable after a failure, which is why CAI_Player::Init can ignore the
        // result.
        return false;
    }

    // The pattern for all sections: an absent one keeps its defaults, a present one sets every
    // value it covers, with 0 for keys it leaves out.
    if (const CSBNode section = BlockAI(root, "PRIORITY_COEFS"); !section.IsEmpty())
    {
        PRIORITY_COEFS.BASE = ReadFloat(section, "BASE");
        PRIORITY_COEFS.INFLUENCE = ReadFloat(section, "INFLUENCE");
        PRIORITY_COEFS.DISPERSION = ReadFloat(section, "DISPERSION");
    }
    // Here the defaults survive at two levels: when the whole section is absent, and for each kind
    // of interest whose own block is absent.
    if (const CSBNode section = BlockAI(root, "BASE_PRIORITY"); !section.IsEmpty())
    {
        ReadBasePriority(section, "OBJETIVO_MAPA", BASE_PRIORITY.OBJETIVO_MAPA);
        ReadBasePriority(section, "EJERCITO_ENEMIGO", BASE_PRIORITY.EJERCITO_ENEMIGO);
        ReadBasePriority(section, "ZONA_INTERESANTE", BASE_PRIORITY.ZONA_INTERESANTE);
        ReadBasePriority(section, "PUENTE", BASE_PRIORITY.PUENTE);
    }
    if (const CSBNode section = BlockAI(root, "INFLUENCE_DISTRIBUTION"); !section.IsEmpty())
    {
        INFLUENCE_DISTRIBUTION.OBJETIVOS_MAPA = ReadFloat(section, "OBJETIVOS_MAPA");
        INFLUENCE_DISTRIBUTION.EJERCITOS_ENEMIGOS = ReadFloat(section, "EJERCITOS_ENEMIGOS");
    }
    if (const CSBNode section = BlockAI(root, "INFLUENCE_RADIUS"); !section.IsEmpty())
    {
        INFLUENCE_RADIUS.MAX_INFLUENCE_RADIUS = ReadFloat(section, "MAX_INFLUENCE_RADIUS");
        INFLUENCE_RADIUS.ZERO_INFLUENCE_RADIUS = ReadFloat(section, "ZERO_INFLUENCE_RADIUS");
    }
    if (const CSBNode section = BlockAI(root, "CHARACTER_COEFS"); !section.IsEmpty())
    {
        CHARACTER_COEFS.KBASE = ReadFloat(section, "KBASE");
        CHARACTER_COEFS.KPOWER = ReadFloat(section, "KPOWER");
        CHARACTER_COEFS.KOBJECTIVES = ReadFloat(section, "KOBJECTIVES");
    }
    // A present section must give both radii, since a key left out turns the unlimited default
    // into a radius of 0.
    if (const CSBNode section = BlockAI(root, "CZ_POSDEF_VALUES"); !section.IsEmpty())
    {
        CZ_POSDEF_VALUES.MAX_RADIUS = ReadFloat(section, "MAX_RADIUS");
        CZ_POSDEF_VALUES.FEATURES_RADIUS = ReadFloat(section, "FEATURES_RADIUS");
    }
    if (const CSBNode section = BlockAI(root, "AT_POSOF_VALUES"); !section.IsEmpty())
    {
        AT_POSOF_VALUES.MAX_RADIUS = ReadFloat(section, "MAX_RADIUS");
        AT_POSOF_VALUES.MAX_RADIUS_DIF = ReadFloat(section, "MAX_RADIUS_DIF");
        AT_POSOF_VALUES.TROOP_WIDE = ReadFloat(section, "TROOP_WIDE");
        AT_POSOF_VALUES.TROOP_LONG = ReadFloat(section, "TROOP_LONG");
    }

    // Worked out once for all the sections below that have difficulty blocks. Without the start-up
    // data it is 0, which selects EASY.
    const uint32_t uDifficulty =
        BattleAIDifficulty(m_pDatosArranque != nullptr ? m_pDatosArranque->m_SConfigCampana.Dif : 0);
    if (const CSBNode section = BlockAI(root, "COMBAT_ENEMY_SELECTION_INFANTRY"); !section.IsEmpty())
    {
        // If the section exists but the block for this difficulty does not, the node is empty and
        // all the infantry values become 0; the defaults are not kept.
        const CSBNode block = DifficultyBlock(section, uDifficulty);
        SInfantrySelection& values = COMBAT_ENEMY_SELECTION_INFANTRY;
        // The infantry values are passed as their shared part; the keys that infantry has beyond
        // it follow below.
        ReadFireTargetSelection(block, values);
        values.MILITIA_DISTANCE_COEF = ReadFloat(block, "MILITIA_DISTANCE_COEF");
        values.MILITIA_CONGLOMERATION_COEF = ReadFloat(block, "MILITIA_CONGLOMERATION_COEF");
        values.MILITIA_TROOP_ALREADY_BEING_ATTACKED =
            ReadFloat(block, "MILITIA_TROOP_ALREADY_BEING_ATTACKED");
        values.ARTILLERY_DANGER_BONUS_COEF = ReadFloat(block, "ARTILLERY_DANGER_BONUS_COEF");
        // This and the minimum of living units are whole numbers and go through ReadInt; the
        // values around them are fractions.
        values.TIME_BETWEEN_MOVEMENTS = ReadInt(block, "TIME_BETWEEN_MOVEMENTS");
        values.MIN_UNITS_ALIVE_TO_MOVE = ReadInt(block, "MIN_UNITS_ALIVE_TO_MOVE");
        values.MAX_DISTANCE_TO_MOVE = ReadFloat(block, "MAX_DISTANCE_TO_MOVE");
        values.REACTIVE_BEHAVIOUR_PROB = ReadFloat(block, "REACTIVE_BEHAVIOUR_PROB");
    }
    if (const CSBNode section = BlockAI(root, "COMBAT_ENEMY_SELECTION_CAVALRY"); !section.IsEmpty())
    {
        const CSBNode block = DifficultyBlock(section, uDifficulty);
        SCavalrySelection& values = COMBAT_ENEMY_SELECTION_CAVALRY;
        // Cavalry does not use the shared reader: it lacks some of those keys and names the
        // remaining-life one differently, with _COEF at the end.
        values.ENEMY_CHANGE_PUNISHMENT_COEF = ReadFloat(block, "ENEMY_CHANGE_PUNISHMENT_COEF");
        values.DAMAGE_COEF = ReadFloat(block, "DAMAGE_COEF");
        values.REMAINING_ENEMY_LIFE_COEF = ReadFloat(block, "REMAINING_ENEMY_LIFE_COEF");
        values.TROOP_ALREADY_BEING_ATTACKED_COEF = ReadFloat(block, "TROOP_ALREADY_BEING_ATTACKED_COEF");
        values.DISTANCE_COEF = ReadFloat(block, "DISTANCE_COEF");
        values.CONGLOMERATION_COEF = ReadFloat(block, "CONGLOMERATION_COEF");
        values.ARTILLERY_DANGER_BONUS = ReadFloat(block, "ARTILLERY_DANGER_BONUS");
        values.SHOOTER_ENEMY_DANGER_COEF = ReadFloat(block, "SHOOTER_ENEMY_DANGER_COEF");
        values.MIN_THRESHOLD = ReadFloat(block, "MIN_THRESHOLD");
        values.REACTIVE_BEHAVIOUR_PROB = ReadFloat(block, "REACTIVE_BEHAVIOUR_PROB");
    }
    if (const CSBNode section = BlockAI(root, "COMBAT_ENEMY_SELECTION_ARTILLERY"); !section.IsEmpty())
    {
        const CSBNode block = DifficultyBlock(section, uDifficulty);
        SArtillerySelection& values = COMBAT_ENEMY_SELECTION_ARTILLERY;
        // Fills the part shared with infantry, but from the artillery section, so the two arms can
        // be tuned apart.
        ReadFireTargetSelection(block, values);
        values.OBUS_BUILDINGS_BONUS = ReadFloat(block, "OBUS_BUILDINGS_BONUS");
        values.MAX_FRIENDLY_FIRE_PERCENTAGE = ReadFloat(block, "MAX_FRIENDLY_FIRE_PERCENTAGE");
        // A count of units and therefore an integer, unlike the percentage before it.
        values.MAX_FRIEND_UNITS_DIED = ReadInt(block, "MAX_FRIEND_UNITS_DIED");
        values.ARTILLERY_DANGER_BONUS_COEF = ReadFloat(block, "ARTILLERY_DANGER_BONUS_COEF");
    }
    if (const CSBNode section = BlockAI(root, "ATTACK_TROOPS2"); !section.IsEmpty())
    {
        // These six values lie directly in the section and are the same for all difficulties.
        ATTACK_TROOPS2.ARTILLERY_HEIGHT_COEF = ReadFloat(section, "ARTILLERY_HEIGHT_COEF");
        ATTACK_TROOPS2.BUILDING_NEAR_ENOUGH_COEF = ReadFloat(section, "BUILDING_NEAR_ENOUGH_COEF");
        ATTACK_TROOPS2.DISTANCE_TO_POINT_COEF = ReadFloat(section, "DISTANCE_TO_POINT_COEF");
        ATTACK_TROOPS2.FLANK_PROBABILITY = ReadFloat(section, "FLANK_PROBABILITY");
        ATTACK_TROOPS2.FLANK_VARIANCE = ReadFloat(section, "FLANK_VARIANCE");
        ATTACK_TROOPS2.FLANK_AVERAGE = ReadFloat(section, "FLANK_AVERAGE");
        // Only the three flank distances depend on the difficulty. Without a matching block they
        // become 0 while the six values above keep what was read.
        const CSBNode block = DifficultyBlock(section, uDifficulty);
        ATTACK_TROOPS2.MIN_FLANK_DISTANCE = ReadFloat(block, "MIN_FLANK_DISTANCE");
        ATTACK_TROOPS2.MAX_FLANK_DISTANCE = ReadFloat(block, "MAX_FLANK_DISTANCE");
        ATTACK_TROOPS2.DEFAULT_FLANK_DISTANCE = ReadFloat(block, "DEFAULT_FLANK_DISTANCE");
    }
    if (const CSBNode section = BlockAI(root, "FIGHTPOWER_INFLUENCE"); !section.IsEmpty())
    {
        // The radii that CAI_Player hands out as its inner and outer influence; they do not vary
        // with the difficulty.
        FIGHTPOWER_INFLUENCE.INNER_RADIUS = ReadFloat(section, "INNER_RADIUS");
        FIGHTPOWER_INFLUENCE.OUTER_RADIUS = ReadFloat(section, "OUTER_RADIUS");
    }
    if (const CSBNode section = BlockAI(root, "COMBAT"); !section.IsEmpty())
    {
        // All five combat values come from the difficulty block, so a value placed directly in the
        // section is not read.
        const CSBNode block = DifficultyBlock(section, uDifficulty);
        COMBAT.DUMMY_TIME = ReadFloat(block, "DUMMY_TIME");
        COMBAT.DEFENSE_STRENGTHEN = ReadFloat(block, "DEFENSE_STRENGTHEN");
        COMBAT.MELEE_STRENGTHEN = ReadFloat(block, "MELEE_STRENGTHEN");
        COMBAT.CHARGE_STRENGTHEN = ReadFloat(block, "CHARGE_STRENGTHEN");
        COMBAT.DISTANCE_STRENGTHEN = ReadFloat(block, "DISTANCE_STRENGTHEN");
    }
    // Reports only that the file could be read; absent sections or unusable keys do not turn the
    // result into a failure.
    return true;
}
} // namespace game

#include "platform/Safeguards.h"
