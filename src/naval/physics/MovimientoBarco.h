// svcMovimientoBarco: a ship's movement service. It loads the ship's physics file once, owns its motor,
// updates it every logic step and turns the collisions of its body into hull damage, a sound and an effect.
#pragma once

#include "core/math/Matrix4.h"
#include "naval/physics/MotorBarco.h"

#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;
class CSBNode;
class IAlturaMar;
class svcGestorFisicaBarcos;

namespace game
{
class svcDatosBarco;
struct SColision;
} // namespace game

class svcMovimientoBarco
{
public:
    /// Collisions with the same ship are ignored for 4 seconds of steps at the built-in 10 a second.
    static constexpr uint32_t kEsperaColision = 40;
    static constexpr float kFuerzaMinimaColision = 0.3f;

    struct tColision_log
    {
        uint32_t m_uIdBarco = 0;
        uint32_t m_uWaitTick = 0; ///< collisions with that ship are ignored until this step
    };

    /// Finds the naval map, the physics manager and the ship's battle data in the tree (any may be missing).
    explicit svcMovimientoBarco(const CProcTree* pTree);
    svcMovimientoBarco(const IAlturaMar* pMapa, svcGestorFisicaBarcos* pGestor, game::svcDatosBarco* pDatos);
    ~svcMovimientoBarco();
    svcMovimientoBarco(const svcMovimientoBarco&) = delete;
    svcMovimientoBarco& operator=(const svcMovimientoBarco&) = delete;

    /// Once: builds the motor from the ship's physics file. Later calls do nothing and answer true. False,
    /// with a log line naming the fault, when the file's values cannot drive a ship or there is no physics
    /// manager; the ship then has no motor.
    bool Cargar(const CSBNode& raiz);
    bool IsCargado() const { return m_bCargado; }
    void Update();
    /// Deletes the motor, giving its body back to the physics manager.
    void Liberar();
    /// The ship's world matrix: its heading about the vertical axis at its last position.
    void GetMatriz(TMatrix4& out) const;
    /// Heave of the hull's centre (world units), less how far the ship has sunk; 0 without a motor.
    float GetAltura() const { return m_Height; }
    /// A sinking ship goes down by that much more, at once and at every later step.
    void Hundir(float fBajada)
    {
        m_fHundido += fBajada;
        m_Height -= fBajada;
    }
    /// The heading of the last step, radians.
    float GetLastDireccion() const { return m_fLastDireccion; }
    /// Null until loaded.
    CMotorBarco* GetMotor() const { return m_motor.get(); }
    const std::vector<tColision_log>& GetLogColisiones() const { return m_vLogColisiones; }

private:
    void Colision(const game::SColision& colision);

    bool m_bCargado = false;
    float m_Height = 0.0f; ///< the hull centre's heave, for the ship's drawing and sounds
    float m_fHundido = 0.0f;
    std::unique_ptr<CMotorBarco> m_motor;
    float m_fMaxDanyoPorColision = 10.0f;
    float m_fLastDireccion = 0.0f;
    std::vector<tColision_log> m_vLogColisiones;
    const IAlturaMar* m_pMapa = nullptr;
    svcGestorFisicaBarcos* m_pGestor = nullptr;
    game::svcDatosBarco* m_pDatos = nullptr;
};
