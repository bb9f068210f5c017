// Soldier and troop records that a test (or benchmark) fills itself, found by identifier as the movement
// engines find them through the battle's managers.
#pragma once

#include "battle/movement/engines/MotorDirectory.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"

#include <map>
#include <memory>

class CFakeTroops final : public game::IMotorDirectory
{
public:
    game::svcDatosUnidad* FindUnidad(uint32_t idUnidad) const override { return Find(m_Unidades, idUnidad); }
    game::svcDatosTropa* FindTropa(uint32_t idTropa) const override { return Find(m_Tropas, idTropa); }
    game::CMotor* FindMotorUnidad(uint32_t idUnidad) const override
    {
        const auto found = m_Motores.find(idUnidad);
        return found != m_Motores.end() ? found->second : nullptr;
    }
    /// The soldier's engine as the troop engine finds it; the caller keeps it.
    void SetMotorUnidad(uint32_t idUnidad, game::CMotor* motor) { m_Motores[idUnidad] = motor; }

    /// A troop of the class with the mask of its class and the given speeds (per logic step).
    game::svcDatosTropa& AddTropa(uint32_t idTropa, uint32_t clase = 0, float velocity = 4.0f,
                                  float acceleration = 1.0f)
    {
        auto& troop = m_Tropas[idTropa];
        troop = std::make_unique<game::svcDatosTropa>();
        troop->m_uIDTropa = idTropa;
        troop->m_ClaseTropa = clase;
        troop->m_uFlagsTipoTerreno = clase == 2 ? 0xDE3FFu : 0xDE7FFu;
        troop->m_fVelNor = troop->m_fVelForLinea = troop->m_fVelForColumna = troop->m_fVelForCuadro =
            velocity;
        troop->m_fVelCor = troop->m_fVelCar = velocity * 2.0f;
        troop->m_fAccelNor = troop->m_fAccelFor = acceleration;
        troop->m_fAccelCor = troop->m_fAccelCar = acceleration * 2.0f;
        return *troop;
    }

    game::svcDatosUnidad& AddUnidad(uint32_t idUnidad, uint32_t idTropa, const game::TPosMundo& position,
                                    float heading, float turnSpeed = 0.5f)
    {
        auto& unit = m_Unidades[idUnidad];
        unit = std::make_unique<game::svcDatosUnidad>();
        unit->m_uIDUnidad = idUnidad;
        unit->m_uIDTropa = idTropa;
        unit->m_Pos = position;
        unit->m_Ang = heading;
        unit->m_VelOrientar = turnSpeed;
        if (const game::svcDatosTropa* troop = FindTropa(idTropa))
            unit->m_ClaseTropa = static_cast<int32_t>(troop->m_ClaseTropa);
        return *unit;
    }

    void RemoveTropa(uint32_t idTropa) { m_Tropas.erase(idTropa); }
    void RemoveUnidad(uint32_t idUnidad)
    {
        m_Unidades.erase(idUnidad);
        m_Motores.erase(idUnidad);
    }

private:
    template <class T> static T* Find(const std::map<uint32_t, std::unique_ptr<T>>& table, uint32_t id)
    {
        const auto found = table.find(id);
        return found != table.end() ? found->second.get() : nullptr;
    }

    std::map<uint32_t, std::unique_ptr<game::svcDatosUnidad>> m_Unidades;
    std::map<uint32_t, std::unique_ptr<game::svcDatosTropa>> m_Tropas;
    std::map<uint32_t, game::CMotor*> m_Motores;
};
