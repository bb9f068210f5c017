// Soldier and troop records that a test (or benchmark) fills itself, found by identifier as the movement
// engines find them through the battle's managers, with the troop states, tests, ground, buildings and map
// that the combat rules ask about.
#pragma once

#include "battle/map/Construccion.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <utility>

class CFakeTroops final : public game::ICombatWorld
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

    /// Iteration in identifier order.
    uint32_t GetFirstTropaId() const override { return m_Tropas.empty() ? 0 : m_Tropas.begin()->first; }
    uint32_t GetNextTropaId(uint32_t idTropa) const override
    {
        const auto next = m_Tropas.upper_bound(idTropa);
        return next != m_Tropas.end() ? next->first : 0;
    }
    uint32_t GetStateAction(const game::svcDatosTropa& troop) const override
    {
        return Value(m_Acciones, troop.m_uIDTropa, game::kAccionParada);
    }
    const game::SMeleeStateView* GetMeleeState(const game::svcDatosTropa& troop) const override
    {
        const auto found = m_Melee.find(troop.m_uIDTropa);
        return found != m_Melee.end() && GetStateAction(troop) == game::kAccionMelee ? &found->second
                                                                                     : nullptr;
    }
    const game::SPostedStateView* GetPostedState(const game::svcDatosTropa& troop) const override
    {
        const auto found = m_Apostadas.find(troop.m_uIDTropa);
        return found != m_Apostadas.end() && GetStateAction(troop) == game::kAccionApostada ? &found->second
                                                                                            : nullptr;
    }
    int32_t GetUnitAction(const game::svcDatosUnidad& soldier) const override
    {
        return Value(m_AccionesUnidad, soldier.m_uIDUnidad, 0);
    }
    int32_t GetEngineState(const game::svcDatosTropa& troop) const override
    {
        return Value(m_EstadosMotor, troop.m_uIDTropa, 0);
    }
    /// A side the test forced, else by the bearing of the point from m_Center against m_Ang: within 45
    /// degrees of the heading the front, beyond 135 the rear, the right hand 1 and the left 0.
    uint32_t SideOf(const game::svcDatosTropa& troop, const TVector2& point) const override
    {
        const auto forced = m_Lados.find(troop.m_uIDTropa);
        if (forced != m_Lados.end())
            return forced->second;
        const TVector2 d{point.x - troop.m_Center.x, point.y - troop.m_Center.y};
        float diff = std::atan2(d.x, d.y) - troop.m_Ang;
        while (diff > std::numbers::pi_v<float>)
            diff -= 2.0f * std::numbers::pi_v<float>;
        while (diff < -std::numbers::pi_v<float>)
            diff += 2.0f * std::numbers::pi_v<float>;
        const float quarter = std::numbers::pi_v<float> / 4.0f;
        if (std::fabs(diff) <= quarter)
            return 2;
        if (std::fabs(diff) >= 3.0f * quarter)
            return 3;
        return diff > 0.0f ? 1 : 0;
    }
    bool IsFatigued(const game::svcDatosTropa& troop) const override
    {
        return m_Fatigadas.count(troop.m_uIDTropa) != 0;
    }
    float GetGroundHeight(const game::TPosMundo& position) const override
    {
        ++m_GroundQueries;
        return m_Ground ? m_Ground(position.pos) : 0.0f;
    }
    const game::TModulo* FindModulo(uint32_t idEdificio, uint32_t idModulo) const override
    {
        const auto found = m_Modulos.find({idEdificio, idModulo});
        return found != m_Modulos.end() ? found->second : nullptr;
    }
    game::CNavMap* GetNavMap() const override { return m_pNavMap; }
    const game::CBattleMapData* GetBattleMapData() const override { return m_pMapData; }

    /// The troop stands garrisoned in the module: posted state with that position set.
    void Garrison(game::svcDatosTropa& troop, uint32_t idEdificio, uint32_t idModulo, game::TModulo& modulo,
                  int32_t set = 0)
    {
        troop.m_idEdificio = idEdificio;
        troop.m_idModulo = idModulo;
        m_Modulos[{idEdificio, idModulo}] = &modulo;
        m_Acciones[troop.m_uIDTropa] = game::kAccionApostada;
        m_Apostadas[troop.m_uIDTropa].m_IdxUbicsSet = set;
    }

    void RemoveTropa(uint32_t idTropa) { m_Tropas.erase(idTropa); }
    void RemoveUnidad(uint32_t idUnidad)
    {
        m_Unidades.erase(idUnidad);
        m_Motores.erase(idUnidad);
    }

    std::map<uint32_t, uint32_t> m_Acciones;                ///< troop state actions; 0 when not listed
    std::map<uint32_t, game::SMeleeStateView> m_Melee;      ///< read while the troop's action is melee
    std::map<uint32_t, game::SPostedStateView> m_Apostadas; ///< read while the troop's action is posted
    std::map<uint32_t, int32_t> m_AccionesUnidad;           ///< soldier state actions; 0 when not listed
    std::map<uint32_t, int32_t> m_EstadosMotor;             ///< troop engine states; 0 when not listed
    std::map<uint32_t, uint32_t> m_Lados;                   ///< forced answers of the side test
    std::set<uint32_t> m_Fatigadas;
    std::function<float(const TVector2&)> m_Ground; ///< flat at 0 when unset
    mutable int m_GroundQueries = 0;
    std::map<std::pair<uint32_t, uint32_t>, game::TModulo*> m_Modulos;
    game::CNavMap* m_pNavMap = nullptr;
    const game::CBattleMapData* m_pMapData = nullptr;

private:
    template <class T> static T Value(const std::map<uint32_t, T>& table, uint32_t id, T otherwise)
    {
        const auto found = table.find(id);
        return found != table.end() ? found->second : otherwise;
    }
    template <class T> static T* Find(const std::map<uint32_t, std::unique_ptr<T>>& table, uint32_t id)
    {
        const auto found = table.find(id);
        return found != table.end() ? found->second.get() : nullptr;
    }

    std::map<uint32_t, std::unique_ptr<game::svcDatosUnidad>> m_Unidades;
    std::map<uint32_t, std::unique_ptr<game::svcDatosTropa>> m_Tropas;
    std::map<uint32_t, game::CMotor*> m_Motores;
};
