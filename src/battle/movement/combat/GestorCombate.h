// svcGestorCombate: the battle's combat manager. It keeps the ranged engagements (which soldiers of a firing
// troop take part in its volleys) and the melee records that gather both sides of a hand-to-hand fight.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace game
{
class ICombatWorld;
class IMeleeWorld;
struct SMeleeOrder;
class svcDatosTropa;
class svcDatosUnidad;
} // namespace game

/// A troop firing at another, reference counted: the geometry fixed when it was registered.
class SCombat
{
public:
    SCombat() = default;
    SCombat(const SCombat&) = delete;
    SCombat& operator=(const SCombat&) = delete;

    /// The new count.
    int32_t AddRef() { return ++m_RefCount; }
    /// The remaining count; at 0 the record destroys itself.
    int32_t Release();

    game::svcDatosTropa* m_Tropa[2] = {}; ///< [0] the firing troop, [1] its target (none when not found)
    TVector2 m_CentroTropa[2] = {};
    TVector2 m_DirAtaque[2] = {}; ///< [0] from centre 0 toward centre 1, [1] the opposite

private:
    ~SCombat() = default;
    int32_t m_RefCount = 1;
};

/// A soldier in a melee.
struct SMeleeUnidad
{
    uint32_t m_UnidadID = 0;
    bool m_Atacante = false;
    int32_t m_NumLuchas = 0;
    bool m_Esperando = false;
};

/// One fight between two soldiers; in a fight with a gun m_UnidadB is the gun.
struct SMeleeLuchaUnidades
{
    float m_Radius = 0.0f;
    TVector2 m_Pos{};
    bool m_bPos = false; ///< m_Pos was set: the fight opened a spot of its own
    SMeleeUnidad* m_UnidadA = nullptr;
    SMeleeUnidad* m_UnidadB = nullptr;
};

/// The soldier carrying a troop's flag in a melee.
struct SPosBandera
{
    game::svcDatosTropa* m_Tropa = nullptr;
    game::svcDatosUnidad* m_Unidad = nullptr;
    uint32_t m_UnidadID = 0; ///< the bearer's id, 0 for none: found again without reading a fallen record
};

/// One melee: the troops and soldiers of both sides and their fights. The attacking side holds the troops
/// of side 1.
struct SMeleeCombat
{
    struct sCollision
    {
        game::svcDatosUnidad* m_Unidad[2] = {};
    };

    std::list<std::unique_ptr<SMeleeUnidad>> m_UnidadesAtacantes;
    std::list<std::unique_ptr<SMeleeUnidad>> m_UnidadesDefensores;
    std::list<SMeleeUnidad*> m_UnidadesEsperando;
    std::list<std::unique_ptr<SMeleeLuchaUnidades>> m_MeleeLuchas;
    std::vector<uint32_t> m_TropaIDAtacantes;
    std::vector<uint32_t> m_TropaIDDefensores;
    std::vector<uint32_t> m_UnidadesMuertas;
    std::vector<uint32_t> m_TropasAExtraer;
    game::TPosMundo m_Pos;
    TVector2 m_VectorAtaque{};
    std::vector<sCollision> m_Collisions;
    std::vector<SPosBandera> m_PosBanderas;
    uint32_t m_id = 0;
    uint32_t m_IDSonido = 0;
    uint32_t m_EfectosTicksCounter = 0;
    uint32_t m_TropaEnFormacionCuadro = 0;

    /// The soldier carrying the troop's flag, or none.
    game::svcDatosUnidad* FindFlagBearer(uint32_t idTropa) const;
};

class svcGestorCombate
{
public:
    /// Without a melee world, melees are neither started nor stepped.
    explicit svcGestorCombate(game::ICombatWorld* world, game::IMeleeWorld* melee = nullptr);
    svcGestorCombate(const svcGestorCombate&) = delete;
    svcGestorCombate& operator=(const svcGestorCombate&) = delete;
    /// Releases every engagement still listed and every melee.
    ~svcGestorCombate();

    /// Registers troop a firing at troop b and decides which of a's soldiers fire and how; the slot index.
    /// -1, registering nothing, when a is unknown. The output, when given, is set to 0.
    int32_t AddCombat(uint32_t idTropaA, uint32_t idTropaB, int32_t* output = nullptr);
    /// Releases the slot's engagement; the slot is free again once the last reference is gone.
    void ReleaseCombat(int32_t slot);
    /// The engagement of a slot, or null for an empty or unknown slot.
    SCombat* GetCombat(int32_t slot) const;
    size_t GetSlotCount() const { return m_CombatList.size(); }

    /// The first melee whose troop lists hold the troop; null when none.
    SMeleeCombat* FindMeleeOfTroop(uint32_t idTropa) const;

    /// One melee step: dead soldiers, troops leaving, waiting soldiers paired, effects.
    void Update();
    /// Joins the melee that already holds a or b, else creates one; null when a or b is unknown or there
    /// is no melee world.
    SMeleeCombat* StartMelee(uint32_t idTropaA, uint32_t idTropaB);
    /// Adds a troop to a melee on its side and pairs its soldiers.
    void AddTroopToMelee(SMeleeCombat& melee, uint32_t idTropa);
    /// Steps between the casualty bouts of the melee: 10 when one side has more than three times the
    /// other's soldiers and no gun takes part, else 60.
    uint32_t GetMeleeInterval(const SMeleeCombat* melee) const;
    /// The soldier is removed (and re-paired around) in the next step; nothing for a null melee.
    void ReportDeadSoldier(SMeleeCombat* melee, uint32_t idUnidad);
    /// Takes the soldier out of the melee at once (re-pairing around it, passing its flag on), or in the next
    /// step when called while the melee steps; nothing for a null melee.
    void RemoveSoldierNow(SMeleeCombat* melee, uint32_t idUnidad);
    /// The troop leaves the melee in the next step; nothing for a null melee.
    void RequestExtraction(SMeleeCombat* melee, uint32_t idTropa);
    /// The soldiers colliding with the given one: those of its own troop into the first output, the others
    /// into the second.
    void SplitCollisions(const SMeleeCombat* melee, uint32_t idUnidad,
                         std::vector<game::svcDatosUnidad*>& sameTroop,
                         std::vector<game::svcDatosUnidad*>& others) const;

    std::vector<SCombat*> m_CombatList; ///< null for an empty slot
    std::list<std::unique_ptr<SMeleeCombat>> m_MeleeCombats;
    uint32_t m_currMeleeId = 0;

private:
    /// Stops every melee's sound and deletes the melees.
    void ReleaseMelees();
    /// Writes every soldier's m_ModoAtaque for the engagement.
    void ComputeRoles(SCombat& combat) const;

    game::ICombatWorld* m_pWorld = nullptr;
    game::IMeleeWorld* m_pMelee = nullptr;
    bool m_bStepping = false; ///< inside Update: the melee lists are being walked
};
