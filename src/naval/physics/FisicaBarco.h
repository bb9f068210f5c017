// A ship's collision body: its hull polygon placed in the water plane every logic step, the two-body test
// the physics manager runs once all ships have moved, and the rebound, correction, force and decaying
// impact perturbation a collision leaves for the ship's motor and movement service.
#pragma once

#include "core/math/Matrix3.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
/// One collision recorded in the last pass.
struct SColision
{
    int32_t m_userID_otro = 0;
    float m_fuerza_choque = 0.0f;       ///< the physical force over the collision-force scale
    TVector3 m_posicion_mundo{0, 0, 0}; ///< the contact as a world point at height 1500
};
} // namespace game

class IFisicaBarco
{
public:
    /// Bodies keep no persistent state: nothing to describe.
    virtual void Serialize() {}
    virtual ~IFisicaBarco() = default;
    virtual void SetUserID(int32_t iID) = 0;
    virtual int32_t GetUserID() const = 0;
    /// The body's index in the physics manager's list; -1 before it is added.
    virtual int32_t GetIdGestor() const = 0;
    virtual void ClearPuntos() = 0;
    /// A hull vertex in the hull's frame (x to starboard, y forward), physics units.
    virtual void AddPunto(const TVector2& p) = 0;
    virtual uint32_t GetNumColisiones() const = 0;
    /// An index out of range gives a shared all-zero record.
    virtual const game::SColision& GetColision(uint32_t i) const = 0;
    virtual bool GetRebote() const = 0;
    virtual float GetFuerzaChoqueFisica() const = 0;
    virtual TVector3 GetPuntoChoqueMundo() const = 0;
    virtual TVector3 GetPuntoChoqueLocal() const = 0;
    virtual const TVector2& GetDirChoque() const = 0;
    virtual void SetMasa(float fMasa) = 0;
    virtual void SetVelMax(float fVelMax) = 0;
    /// Places the body for this step; the last body placed runs the manager's collision pass.
    virtual void SetEstado(const TVector2& pos, const TVector2& dir, float fVelocidad) = 0;
    virtual const TVector2& GetNormalUltimoChoque() const = 0;
    virtual float GetFuerzaChoque() const = 0;
    virtual const TVector2& GetOffsetCorreccion() const = 0;
    virtual float GetImpactoLong() const = 0;
    virtual float GetImpactoLat() const = 0;
    /// Debug lines in the world: the hull outline, its edge normals and the last collision.
    virtual void DebugDraw() const = 0;
};

class CFisicaBarco final : public IFisicaBarco
{
public:
    /// The most vertices a hull polygon may have.
    static constexpr uint32_t kMaxPuntos = 64;
    /// World points of collisions are reported at this height.
    static constexpr float kAlturaMundo = 1500.0f;

    struct SPunto
    {
        TVector2 m_punto{0, 0};
        TVector2 m_normal{0, 0}; ///< unit normal of the edge from this vertex to the next
    };

    void SetUserID(int32_t iID) override { m_userID = iID; }
    int32_t GetUserID() const override { return m_userID; }
    int32_t GetIdGestor() const override { return m_idGestor; }
    void ClearPuntos() override;
    void AddPunto(const TVector2& p) override;
    uint32_t GetNumColisiones() const override { return static_cast<uint32_t>(m_colisiones.size()); }
    const game::SColision& GetColision(uint32_t i) const override;
    bool GetRebote() const override { return m_bRebote; }
    float GetFuerzaChoqueFisica() const override { return m_fuerza_choque_fisica; }
    TVector3 GetPuntoChoqueMundo() const override;
    TVector3 GetPuntoChoqueLocal() const override;
    const TVector2& GetDirChoque() const override { return m_dirChoque; }
    void SetMasa(float fMasa) override;
    void SetVelMax(float fVelMax) override;
    void SetEstado(const TVector2& pos, const TVector2& dir, float fVelocidad) override;
    const TVector2& GetNormalUltimoChoque() const override { return m_normal_ultimo_Choque; }
    float GetFuerzaChoque() const override { return m_fuerza_choque; }
    const TVector2& GetOffsetCorreccion() const override { return m_offset_correccion; }
    float GetImpactoLong() const override { return m_impacto_long; }
    float GetImpactoLat() const override { return m_impacto_lat; }
    void DebugDraw() const override;

    /// The two-body test against a later body of the manager's list, and both responses when the hulls'
    /// edges cross in exactly two points. True when the hulls touch.
    bool Colisionar(CFisicaBarco& otro);
    void LimpiarColisiones() { m_colisiones.clear(); }
    void ActualizarPuntosMundo();

    // The manager's bookkeeping.
    void SetIdGestor(int32_t iID) { m_idGestor = iID; }
    int32_t GetEstadoPaso() const { return m_estado; }
    void SetEstadoPaso(int32_t iEstado) { m_estado = iEstado; }

    const std::vector<SPunto>& GetPuntos() const { return m_puntos; }
    const std::vector<TVector2>& GetPuntosMundo() const { return m_puntosMundo; }
    const std::vector<TVector2>& GetVertsChoque() const { return m_vertsChoque; }
    float GetRadioCirc() const { return m_radio_circ; }
    float GetMasa() const { return m_masa; }
    float GetVelMax() const { return m_velocidad_maxima; }
    bool GetControlColision() const { return m_bControlColision; }
    const TVector2& GetPuntoChoque() const { return m_puntoChoque; }
    int32_t GetPersistImpacto() const { return m_persist_impacto; }

private:
    void Responder(const CFisicaBarco& otro, const TVector2& contacto, const TVector2& normal,
                   float fProfundidad);
    /// How deep the contact lies inside this hull, along the ray from the body's position.
    float Penetracion(const TVector2& contacto) const;

    bool m_bOK = false;
    int32_t m_estado = 0; ///< 1 once placed in the current step
    std::vector<SPunto> m_puntos;
    float m_radio_circ = 0.0f;
    std::vector<TVector2> m_vertsChoque;
    bool m_bValidezVerticesMundo = false;
    std::vector<TVector2> m_puntosMundo;
    TVector2 m_posicion{0, 0};
    TVector2 m_direccion{0, 1};
    TVector2 m_lateral{1, 0}; ///< starboard, (dir.y, -dir.x)
    float m_velocidad = 0.0f;
    float m_velocidad_maxima = 0.0f;
    TMatrix3 m_mat_local{{1, 0, 0, 0, 1, 0, 0, 0, 1}}; ///< hull frame to water plane, built at a collision
    TVector2 m_dirChoque{0, 1};
    float m_masa = 0.0f;
    int32_t m_idGestor = -1;
    TVector2 m_puntoChoque{0, 0};
    bool m_bRebote = true;
    float m_coef_rebote = 0.7f;
    float m_cos_ang_rebote = 0.9848f; ///< cos 10 degrees: pushed from within it, the ship stops
    int32_t m_userID = -1;
    int32_t m_cont_persistencia_choque = 0;
    TVector2 m_pos_ultimo_Choque{0, 0};
    TVector2 m_dir_ultimo_Choque{0, 0};
    TVector2 m_normal_ultimo_Choque{0, 0}; ///< towards this ship
    TVector2 m_normal_ultimo_Choque_local{0, 0};
    float m_fuerza_choque = 0.0f;
    TVector2 m_offset_correccion{0, 0};
    float m_fuerza_choque_fisica = 0.0f;
    int32_t m_persist_impacto = 0;
    [[maybe_unused]] float m_impacto_ini = 0.25f;
    int32_t m_total_persistencia_impacto = 30;
    float m_rampa_impacto = 1.0f / 120.0f;
    float m_impacto_lat = 0.0f;
    float m_impacto_long = 0.0f;
    std::vector<game::SColision> m_colisiones;
    bool m_bControlColision = false;
};
