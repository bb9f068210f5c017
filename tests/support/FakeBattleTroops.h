// Stand-ins for what the battalions and soldiers use from the rest of the battle: a troop engine that lays
// its formation and places its soldiers at once, a soldier engine that walks straight and turns at once, a
// flat ground, the combat model's type table, a pick registry that counts its entries and buildings with
// places.
#pragma once

#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/manager/PickRegistry.h"
#include "battle/troops/soldier/EdificioApostar.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "graphics/environment/GroundSource.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

/// Lays the battalion's formation (its current kind, else a column) at the point and, when asked, puts each
/// soldier on his slot in list order; a formation change is laid out at once and ends a few steps later.
class CFakeMotorTropa final : public game::CMotor
{
public:
    CFakeMotorTropa() : CMotor(nullptr) { ++s_Live; }
    ~CFakeMotorTropa() override { --s_Live; }

    bool Init(uint32_t idElement, bool flag) override
    {
        ++s_Inits;
        return !s_FailInit && CMotor::Init(idElement, flag);
    }
    /// A formation change under way ends after this many steps.
    static constexpr uint32_t kStepsPerChange = 3;

    bool Step() override
    {
        ++m_Steps;
        if (m_state == game::MOTOR_EJECUTANDO && m_StepsLeft > 0 && --m_StepsLeft == 0)
        {
            if (game::svcDatosTropa* datos = Troop())
                datos->m_EstadoFormacion = m_LastChange.m_Tipo;
            SetState(game::MOTOR_FINALIZADO);
        }
        return true;
    }
    bool PlaceAt(const game::TPosMundo& position, float angle, bool placeSoldiers) override
    {
        const game::svcDatosTropa* datos = Troop();
        const uint32_t kind = datos != nullptr && datos->m_FormacionAct.m_Tipo != 0
                                  ? datos->m_FormacionAct.m_Tipo
                                  : kFormacionColumna;
        return Layout(kind, position, angle, placeSoldiers);
    }
    bool AddUnits(const std::vector<uint32_t>& ids) override
    {
        m_Units = ids;
        return true;
    }
    void RemoveUnit(uint32_t id) override { std::erase(m_Units, id); }
    bool Stop() override
    {
        ++m_Stops;
        SetState(game::MOTOR_FINALIZADO);
        return true;
    }
    /// Lays the new formation out at once and works on it for kStepsPerChange steps.
    bool ChangeFormation(const game::sChangeFormationParams& params) override
    {
        ++m_FormationChanges;
        m_LastChange = params;
        if (const game::svcDatosTropa* datos = Troop())
            Layout(params.m_Tipo, datos->m_Pos, params.m_Orientacion, true);
        SetState(game::MOTOR_EJECUTANDO);
        m_StepsLeft = kStepsPerChange;
        return true;
    }
    void SetConfig(const CConfigMotor& config, bool toDefault) override
    {
        m_LastConfig = config;
        CMotor::SetConfig(config, toDefault);
    }
    void Pause(int32_t reason) override
    {
        m_PauseReason = reason;
        SetState(game::MOTOR_PAUSADO);
    }
    /// Records the route order and takes the state the test scripts (moving unless told otherwise).
    bool GoTo(const game::TPosMundo& target, float, bool attackMove, float attackRange,
              const std::vector<uint32_t>*) override
    {
        m_GoTos.push_back(target);
        m_bAttackMove = attackMove;
        m_AttackRange = attackRange;
        m_currOrder = 1;
        SetState(m_GoToAnswer);
        return m_GoToAnswer != game::MOTOR_FALLIDO;
    }
    /// The engine's current order as the troop engine numbers it (1 after a route order).
    int32_t GetCurrOrder() const { return m_currOrder; }
    void Resume() override
    {
        ++m_Resumes;
        SetState(game::MOTOR_EJECUTANDO);
    }
    int32_t GetKind() const override { return game::MOTOR_TROPA; }
    void ApplyToOwner() override {}

    /// Lays the kind out at the position and heading and, when asked, puts each soldier on his slot.
    bool Layout(uint32_t kind, const game::TPosMundo& position, float angle, bool placeSoldiers)
    {
        svcGestorTropas* tropas = svcGestorTropas::GetCurrent();
        CTropaBase* tropa = tropas != nullptr ? tropas->FindTropa(m_idElement) : nullptr;
        if (tropa == nullptr || position.sec == nullptr)
        {
            SetState(game::MOTOR_FALLIDO);
            return false;
        }
        game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
        FormationLayoutParams request;
        request.m_Tipo = kind;
        request.m_Pos = position.pos;
        request.m_PosSec = position.sec;
        request.m_NumUnidades = static_cast<uint32_t>(datos.m_Unidades.size());
        request.m_pFormacion = &datos.m_FormacionAct;
        request.m_SeparacionX = datos.m_SepNormal.x;
        request.m_SeparacionZ = datos.m_SepNormal.y;
        request.m_Ang = angle;
        request.m_Offsets = false;
        request.m_pDatosTropa = &datos;
        if (datos.m_pGestorForm != nullptr)
            datos.m_pGestorForm->BuildFormation(request);
        datos.m_Pos = position;
        datos.m_Ang = angle;
        svcGestorUnidades* unidades = svcGestorUnidades::GetCurrent();
        const std::vector<sFormUbic>& slots = datos.m_FormacionAct.m_Ubics;
        for (size_t i = 0; i < datos.m_Unidades.size() && i < slots.size(); ++i)
        {
            CUnidadBase* unidad = unidades != nullptr ? unidades->FindUnidad(datos.m_Unidades[i]) : nullptr;
            if (unidad == nullptr)
                continue;
            unidad->m_svcDatosUnidad.m_RefUbicIndex = static_cast<int32_t>(i);
            if (placeSoldiers)
            {
                unidad->m_svcDatosUnidad.m_Pos = {slots[i].m_Pos + slots[i].m_Offset, slots[i].m_PosSec};
                unidad->m_svcDatosUnidad.m_Ang = slots[i].m_Ang;
            }
        }
        SetState(game::MOTOR_FINALIZADO);
        return true;
    }
    game::svcDatosTropa* Troop() const
    {
        svcGestorTropas* tropas = svcGestorTropas::GetCurrent();
        CTropaBase* tropa = tropas != nullptr ? tropas->FindTropa(m_idElement) : nullptr;
        return tropa != nullptr ? &tropa->m_svcDatosTropa : nullptr;
    }
    static game::CMotor* Create() { return new CFakeMotorTropa; }

    std::vector<uint32_t> m_Units;
    std::vector<game::TPosMundo> m_GoTos;
    int32_t m_GoToAnswer = game::MOTOR_EJECUTANDO;
    int32_t m_currOrder = 0;
    bool m_bAttackMove = false;
    float m_AttackRange = 0.0f;
    uint32_t m_Steps = 0;
    uint32_t m_Stops = 0;
    uint32_t m_FormationChanges = 0;
    uint32_t m_StepsLeft = 0;
    uint32_t m_Resumes = 0;
    int32_t m_PauseReason = -1;
    game::sChangeFormationParams m_LastChange;
    CConfigMotor m_LastConfig;
    static inline int s_Live = 0;
    static inline int s_Inits = 0;
    static inline bool s_FailInit = false;
};

/// Walks the soldier straight to the point at a fixed speed, turned to it at once; places and turns at once;
/// or, scripted, stands in the state the test gives it.
class CFakeMotorUnidad final : public game::CMotor
{
public:
    static constexpr float kSpeed = 50.0f;

    CFakeMotorUnidad() : CMotor(nullptr) {}

    bool Init(uint32_t idElement, bool flag) override { return !s_FailInit && CMotor::Init(idElement, flag); }
    bool Step() override
    {
        ++m_Steps;
        if (m_bScripted || m_state != game::MOTOR_EJECUTANDO)
            return true;
        game::svcDatosUnidad* datos = Soldier();
        if (datos == nullptr)
            return true;
        const TVector2 delta{m_Target.pos.x - datos->m_Pos.pos.x, m_Target.pos.y - datos->m_Pos.pos.y};
        const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        if (distance <= kSpeed)
        {
            NoteMove(*datos, m_Target.pos);
            datos->m_Pos = m_Target;
            datos->m_Ang = m_FinalAngle;
            SetState(game::MOTOR_FINALIZADO);
            return true;
        }
        datos->m_Ang = std::atan2(delta.x, delta.y);
        const TVector2 next{datos->m_Pos.pos.x + delta.x / distance * kSpeed,
                            datos->m_Pos.pos.y + delta.y / distance * kSpeed};
        NoteMove(*datos, next);
        datos->m_Pos.pos = next;
        return true;
    }
    bool GoTo(const game::TPosMundo& target, float finalAngle, bool, float,
              const std::vector<uint32_t>*) override
    {
        ++m_GoTos;
        m_Target = target;
        m_FinalAngle = finalAngle;
        SetState(game::MOTOR_EJECUTANDO);
        return true;
    }
    bool PlaceAt(const game::TPosMundo& position, float angle, bool) override
    {
        if (game::svcDatosUnidad* datos = Soldier())
        {
            NoteMove(*datos, position.pos);
            datos->m_Pos = position;
            datos->m_Ang = angle;
        }
        ++m_Placed;
        return true;
    }
    bool Stop() override
    {
        SetState(game::MOTOR_FINALIZADO);
        return true;
    }
    bool AddVirtualUnit(uint32_t id, const TVector2& offset) override
    {
        m_Virtual.emplace_back(id, offset);
        return true;
    }
    void Resume() override
    {
        ++m_Resumes;
        if (!m_bScripted)
            SetState(game::MOTOR_EJECUTANDO);
    }
    int32_t GetKind() const override { return game::MOTOR_UNIDAD; }
    /// From now on the engine stands as the test sets it, step after step: its state, last action, squared
    /// step and pause (reason and signed angle still to turn).
    void Script(int32_t state, int32_t lastAction = 0, float inc2 = 0.0f, int32_t reason = 0,
                float turn = 0.0f)
    {
        m_bScripted = true;
        m_state = state;
        m_lastAction = lastAction;
        m_lastInc2Pos = inc2;
        m_datosPausa.laRazon = reason;
        m_datosPausa.orient.varAngulo = turn;
    }
    void ApplyToOwner() override {}

    static game::CMotor* Create() { return new CFakeMotorUnidad; }

    game::TPosMundo m_Target;
    float m_FinalAngle = 0.0f;
    bool m_bScripted = false;
    uint32_t m_GoTos = 0;
    uint32_t m_Resumes = 0;
    uint32_t m_Steps = 0;
    uint32_t m_Placed = 0;
    std::vector<std::pair<uint32_t, TVector2>> m_Virtual;
    static inline bool s_FailInit = false;

private:
    /// Counts the move with the soldier's troop, as the real engine does.
    static void NoteMove(const game::svcDatosUnidad& datos, const TVector2& to)
    {
        if (datos.m_pTropa != nullptr && (datos.m_Pos.pos.x != to.x || datos.m_Pos.pos.y != to.y))
            ++datos.m_pTropa->m_svcDatosTropa.m_uCambiosPosUnidades;
    }
    game::svcDatosUnidad* Soldier() const
    {
        svcGestorUnidades* unidades = svcGestorUnidades::GetCurrent();
        CUnidadBase* unidad = unidades != nullptr ? unidades->FindUnidad(m_idElement) : nullptr;
        return unidad != nullptr ? &unidad->m_svcDatosUnidad : nullptr;
    }
};

/// A flat ground at a fixed height.
class CFlatGround final : public game::IGroundSource
{
public:
    CGrxTerrain* GetTerrain() const override { return nullptr; }
    float GetGroundHeightAt(float, float) const override { return m_Height; }
    float m_Height = 0.0f;
};

/// Troop types by bit: index = the bit's position, class from the table the test fills.
class CFakeModeloCombate final : public svcModeloCombate
{
public:
    uint32_t GetTroopTypeIndex(uint32_t tipoTropa, uint32_t& clase) const override
    {
        const auto found = m_Clases.find(tipoTropa);
        clase = found != m_Clases.end() ? found->second : 0;
        return static_cast<uint32_t>(std::countr_zero(tipoTropa | 0x80000000u));
    }
    void GetHudValues(const SBatallon&, const CTropaBase&, float values[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            values[i] = static_cast<float>(i + 1);
    }
    const TModifFormacion* GetModifierRow(uint32_t, uint32_t, uint32_t) const override { return &m_Row; }

    std::map<uint32_t, uint32_t> m_Clases;
    TModifFormacion m_Row;
};

/// Entries numbered from 1; the test reads what is registered.
class CFakePickRegistry final : public CPickRegistry
{
public:
    uint32_t Register(game::CGrxObject*, uint32_t kind, uint32_t id) override
    {
        m_Entries[++m_Last] = {kind, id};
        return m_Last;
    }
    void Unregister(uint32_t handle) override { m_Entries.erase(handle); }

    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_Entries; ///< handle to kind and identifier
    uint32_t m_Last = 0;
};

/// One building: modules of places by (module, set), with reservations kept per side, a state and a wall
/// segment test that hits whatever the test lists.
class CFakeEdificio final : public game::IEdificioApostar, public game::IEdificiosBatalla
{
public:
    bool ReservePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set, uint32_t side) override
    {
        game::SPlazaEdificio* plaza = Find(modulo, place, set);
        if (plaza == nullptr || side > 1)
            return false;
        plaza->UnitID[side] = uIDUnidad;
        return true;
    }
    void ReleasePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set, uint32_t side) override
    {
        game::SPlazaEdificio* plaza = Find(modulo, place, set);
        if (plaza != nullptr && side <= 1 && plaza->UnitID[side] == uIDUnidad)
            plaza->UnitID[side] = 0;
        ++m_Releases;
    }
    bool GetPlace(int32_t modulo, int32_t place, int32_t set, game::SPlazaEdificio& out) const override
    {
        const auto found = m_Places.find({modulo, set});
        if (found == m_Places.end() || place < 0 || static_cast<size_t>(place) >= found->second.size())
            return false;
        out = found->second[static_cast<size_t>(place)];
        return true;
    }
    uint32_t GetPlaceCount(int32_t modulo, int32_t set) const override
    {
        const auto found = m_Places.find({modulo, set});
        return found == m_Places.end() ? 0 : static_cast<uint32_t>(found->second.size());
    }
    uint32_t GetState() const override { return m_State; }
    bool SegmentHits(int32_t, const TVector2& from, const TVector2& to) const override
    {
        if (m_ParedAlrededor > 0.0f && std::hypot(to.x - from.x, to.y - from.y) > m_ParedAlrededor)
            return true;
        for (const TVector2& wall : m_Walls)
            if (std::fabs(to.x - wall.x) < 1.0f && std::fabs(to.y - wall.y) < 1.0f)
                return true;
        return false;
    }
    IEdificioApostar* GetEdificio(int32_t index) override { return index == 0 ? this : nullptr; }

    game::SPlazaEdificio* Find(int32_t modulo, int32_t place, int32_t set)
    {
        const auto found = m_Places.find({modulo, set});
        if (found == m_Places.end() || place < 0 || static_cast<size_t>(place) >= found->second.size())
            return nullptr;
        return &found->second[static_cast<size_t>(place)];
    }

    std::map<std::pair<int32_t, int32_t>, std::vector<game::SPlazaEdificio>> m_Places;
    std::vector<TVector2> m_Walls;
    float m_ParedAlrededor = 0.0f; ///< above 0: walls all round at that distance from the segment's start
    uint32_t m_State = 0;
    uint32_t m_Releases = 0;
};
