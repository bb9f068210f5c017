// What the group templates and the group layout read of a group's battalions: their records and whether
// each may take a formation. The battle answers through its troop manager; tests and benchmarks hold records.
#pragma once

#include <cstdint>

class svcGestorTropas;

namespace game
{
class svcDatosTropa;
}

class IGroupTroopSource
{
public:
    virtual ~IGroupTroopSource() = default;
    /// The battalion's record; null when no such battalion exists.
    virtual const game::svcDatosTropa* FindTropa(uint32_t idTropa) const = 0;
    /// The troop AI's answer whether the battalion may take the formation (bits 1, 2, 4, 8, 16).
    virtual bool CanTakeFormation(uint32_t idTropa, uint32_t formation) const = 0;
};

/// The battle's troop manager; a battalion without a troop AI may take no formation.
class CGestorTropasGroupSource final : public IGroupTroopSource
{
public:
    explicit CGestorTropasGroupSource(const svcGestorTropas* troops) : m_pGestorTropas(troops) {}
    const game::svcDatosTropa* FindTropa(uint32_t idTropa) const override;
    bool CanTakeFormation(uint32_t idTropa, uint32_t formation) const override;

private:
    const svcGestorTropas* m_pGestorTropas = nullptr;
};
