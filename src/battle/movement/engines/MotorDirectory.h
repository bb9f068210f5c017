// How a movement engine finds the records of soldiers and troops by identifier: through the battle's soldier
// and troop managers, or through any other holder of the records (tools, tests, benchmarks).
#pragma once

#include <cstdint>

class svcGestorTropas;
class svcGestorUnidades;

namespace game
{
class CMotor;
class svcDatosTropa;
class svcDatosUnidad;

class IMotorDirectory
{
public:
    virtual ~IMotorDirectory() = default;
    /// The soldier's record, or null when no such soldier is held.
    virtual svcDatosUnidad* FindUnidad(uint32_t idUnidad) const = 0;
    /// The troop's record, or null when no such troop is held.
    virtual svcDatosTropa* FindTropa(uint32_t idTropa) const = 0;
    /// The soldier's own movement engine, or null when the soldier is not held or has none.
    virtual CMotor* FindMotorUnidad(uint32_t idUnidad) const = 0;
};

/// The battle's managers.
class CGestoresDirectory final : public IMotorDirectory
{
public:
    CGestoresDirectory(svcGestorUnidades* soldiers, svcGestorTropas* troops)
        : m_pGestorUnidades(soldiers), m_pGestorTropas(troops)
    {
    }
    svcDatosUnidad* FindUnidad(uint32_t idUnidad) const override;
    svcDatosTropa* FindTropa(uint32_t idTropa) const override;
    CMotor* FindMotorUnidad(uint32_t idUnidad) const override;

private:
    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcGestorTropas* m_pGestorTropas = nullptr;
};

/// The troop's top speed in its current formation: line speed for kinds 1, 2 and 4, square speed for 16,
/// column speed for any other kind.
float FormationMarchSpeed(const svcDatosTropa& troop);
} // namespace game
