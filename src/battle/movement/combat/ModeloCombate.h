// svcModeloCombate: the combat model of a game mode. Every number that decides how troops fight, read from
// the mode's combat model file, its lookups and ratings, and the rule that turns an attack into damage.
#pragma once

#include "app/services/CombatModelTables.h"
#include "battle/movement/combat/CombatRecords.h"
#include "campaign/state/records/UnitRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTropaBase;
struct SMeleeCombat;
struct SPlugins;

namespace game
{
class ICombatWorld;
class svcDatosTropa;
struct TPosMundo;

/// A troop a shot may strike and the share of the shot that reaches it, in percent.
struct SCobertura
{
    int32_t m_Porcentaje = 0;
    svcDatosTropa* m_pTropa = nullptr;
};
using TListaCobertura = std::vector<SCobertura>;
} // namespace game

class svcModeloCombate : public ICombatModelTables
{
public:
    static constexpr uint32_t kNiveles = 5;
    static constexpr uint32_t kColumnasInf = 6;
    static constexpr uint32_t kColumnasCab = 7;
    static constexpr uint32_t kColumnasArt = 6;
    static constexpr uint32_t kColumnasFormacion = 10;
    static constexpr uint32_t kTerrenos = 20;

    /// Every descriptor at its defaults, every other table zero, the arrays empty.
    svcModeloCombate();
    virtual ~svcModeloCombate() = default;

    /// Reads the combat model file through the file system; false when it cannot be opened or does not
    /// read, and the tables then stay as they were.
    bool Load(const std::string& path);
    /// The same from the file's bytes (tools and tests).
    bool LoadFromBytes(const uint8_t* data, size_t size);
    /// Empties the damage-row arrays of both classes and levels.
    void ClearDamageRows();

    // The troop code's queries, overridable by stand-ins.

    /// The troop type's column within its class's tables; its class (0 infantry, 1 cavalry, 2 artillery) in
    /// clase.
    virtual uint32_t GetTroopTypeIndex(uint32_t tipoTropa, uint32_t& clase) const;
    /// The four combat values of the HUD: armour, melee attack, ranged attack, detection range / 100.
    virtual void GetHudValues(const SBatallon& batallon, const CTropaBase& tropa, float values[4]) const;
    /// Never null: classes other than infantry and cavalry, and levels out of range, get a row of zeros.
    const TModifFormacion* GetModifierRow(uint32_t estadoFormacion, uint32_t clase,
                                          uint32_t rango) const override;
    /// Whether a formation of that kind may stand on the ground at the position: the terrain of its sector
    /// does not remove the kind's action bit. A position in no sector passes.
    virtual bool TestFormationGround(const game::TPosMundo& position, uint32_t kind) const;

    // Lookups.

    static uint32_t ClassOfType(uint32_t tipoTropa);
    static uint32_t TypeColumn(uint32_t tipoTropa);
    /// 0 for a column out of range.
    static uint32_t TypeFlagOfColumn(uint32_t clase, uint32_t column);
    static uint32_t FormationColumnOfState(uint32_t estadoFormacion);
    static uint32_t TerrainIndexOfFlag(uint32_t terrain);
    /// The descriptor with the file's speeds scaled to units per logic step.
    const TDescTropa& GetTroopDesc(uint32_t tipoTropa, uint32_t level) const override;
    const TModifTerreno& GetTerrainModifiers(uint32_t terrain) const;
    /// Class 0 or 1: the first row of at most that many soldiers, else the last; zeros when there is none.
    const TDescDanTropa& GetDamageRow(uint32_t clase, uint32_t soldiers, uint32_t level) const override;
    /// Zeros when the level's array holds no record for the type's column.
    const TInfoDanArtilleria& GetArtilleryInfo(uint32_t tipoTropa, uint32_t level) const;
    uint32_t GetArtilleryDamageByBand(uint32_t tipoTropa, uint32_t level, uint32_t band) const;
    uint32_t GetArtilleryDamage(uint32_t tipoTropa, uint32_t level, uint32_t value) const override
    {
        return GetArtilleryDamageByBand(tipoTropa, level, value);
    }
    uint32_t GetArtilleryDamageAt(const game::svcDatosTropa& troop, float distance) const;
    float GetArtilleryPrecisionVsBuilding(const game::svcDatosTropa& troop) const;
    float GetChargeDistMin(uint32_t clase, uint32_t level) const override;
    float GetChargeDistMax(uint32_t clase, uint32_t level) const override;
    /// Whether the charger has the soldiers to break the square.
    bool CanBreakSquare(const game::svcDatosTropa& square, const game::svcDatosTropa& charger) const;

    // Ratings 0..100 against the model's maxima; 0 when a maximum is 0.

    uint32_t RateArmour(const TDescTropa& desc) const;
    uint32_t RateRangedAttack(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level,
                              const game::svcDatosTropa* troop) const;
    uint32_t RateMeleeAttack(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level,
                             const game::svcDatosTropa* troop) const;
    uint32_t RateArtillery(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level) const;
    static int32_t GetDetectionRangeShort(const TDescTropa& desc);
    /// The campaign's figures of a battalion from its own attributes, on the same scales as the ratings.
    uint32_t GetArmadura(const SBatallon& batallon) const;
    uint32_t GetAtaqueCAC(const SBatallon& batallon) const;
    uint32_t GetAtaqueADist(const SBatallon& batallon) const;
    /// The detection range in metres (a hundredth of the model's units), never below 0.
    static uint32_t GetAlcance(const SBatallon& batallon);
    /// The descriptor's fourth shown value, its detection range in metres, never below 0.
    static uint32_t GetIndiceRapidez(const TDescTropa& desc);

    // The combat rule.

    /// The battle the rule asks about troop states, buildings and the ground; without one the rule reads
    /// the records alone.
    void SetWorld(game::ICombatWorld* world) { m_pWorld = world; }
    game::ICombatWorld* GetWorld() const { return m_pWorld; }
    /// One attack of attacker on target: kind 0 ranged fire, 1 charge, 2 melee, by n soldiers. The coverage
    /// output (kind 0) receives the other troops the shot may strike; the percent scales the damage.
    TResultadoAtaque ResolveAttack(game::svcDatosTropa& attacker, game::svcDatosTropa& target, int32_t kind,
                                   int32_t n, game::TListaCobertura* coverage = nullptr,
                                   const int32_t* percent = nullptr) const;
    /// Soldiers the attacker's charge kills.
    int32_t ChargeDamage(game::svcDatosTropa& target, game::svcDatosTropa& attacker) const;
    /// Soldiers killed by the attacker's melee blow; the remainder of the damage is carried in the
    /// accumulator. With a melee given, the sides' strengths weigh the damage.
    int32_t MeleeCasualties(game::svcDatosTropa& attacker, game::svcDatosTropa& target, int32_t& accumulator,
                            const SMeleeCombat* melee) const;

    std::string m_FileName;
    TDescTropa m_DescTropaInf[kNiveles][kColumnasInf];
    TDescTropa m_DescTropaCab[kNiveles][kColumnasCab];
    TDescTropa m_DescTropaArt[kNiveles][kColumnasArt];
    std::vector<TDescDanTropa> m_DescDanTropaInf[kNiveles];
    std::vector<TDescDanTropa> m_DescDanTropaCab[kNiveles];
    TModifFormacion m_ModifFormacionInf[kNiveles][kColumnasFormacion];
    TModifFormacion m_ModifFormacionCab[kNiveles][kColumnasFormacion];
    TModifTerreno m_ModifTerreno[kTerrenos];
    TCargasVsCuadro m_CargasVsCuadroInf[kNiveles][kNiveles];
    TCargasVsCuadro m_CargasVsCuadroCab[kNiveles][kNiveles];
    TCargasPropiedades m_CargasPropiedades[kNiveles][2];
    std::vector<TInfoDanArtilleria> m_InfoDanArtilleria[kNiveles];
    bool m_bInvulnerability = false;
    uint32_t m_MaxValArmadura = 0;
    uint32_t m_MaxValAtaqueADist = 0;
    uint32_t m_MaxValAtaqueADistArt = 0;
    uint32_t m_MaxValAtaqueCAC = 0;
    CCurva m_CurvaDisparoEnMelee;
    CCurva m_CurvaMeleeNumeros;

    /// The descriptor a model starts from.
    static TDescTropa DefaultDesc();

private:
    /// Every table, maximum and curve of the other model; the file name and the world stay.
    void AssignTables(const svcModeloCombate& other);
    /// What a load derives rather than reads: the built-in terrain table, the maxima, the curves.
    void BuildDerived();
    /// The number of soldiers a rating counts: the troop's when given, else the descriptor's.
    static uint32_t RatedSoldiers(const TDescTropa& desc, const game::svcDatosTropa* troop);
    /// The world given, else the empty one.
    const game::ICombatWorld& World() const;

    game::ICombatWorld* m_pWorld = nullptr;
};

/// The campaign's automatic combat model: the land model loaded from the automatic-combat model file.
class svcModeloCombateAutomatico final : public svcModeloCombate
{
public:
    /// The automatic file when it is named and there, else the battle model file; false, with one line in the
    /// log, when the file it takes does not load (a broken automatic file is not replaced by the battle
    /// model).
    bool LoadAutomatico(const std::string& automatico, const std::string& modelo);
};

/// Makes the automatic combat model, attached under its key to the node of the proc being built; null when
/// the file it takes does not load.
svcModeloCombateAutomatico* CreateModeloCombateAutomatico(const std::string& automatico,
                                                          const std::string& modelo);

/// Fills the game modes' combat model slot: built with the mode's base proc and attached to its node, loaded
/// from the file "MODELO_COMBATE" names, its damage rows emptied when the mode stops.
void RegisterCombatModel(SPlugins& plugins);
