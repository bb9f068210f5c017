// svcMovimientoBarco: a ship's movement service, which owns its motor and reads the ship's physics. What the
// ship proc calls of it; the movement itself comes with the physics manager.
#pragma once

#include "core/math/Matrix4.h"
#include "naval/physics/MotorBarco.h"

class CSBNode;

class svcMovimientoBarco
{
public:
    /// Reads the ship's physics parameters from its physics file's root.
    bool Cargar(const CSBNode& /*raiz*/) { return true; }
    void Update() {}
    /// Gives the ship's body back to the physics manager.
    void Liberar() {}
    /// The wind's force and direction (radians) in which the ship sails.
    void SetViento(float fFuerza, float fDireccion)
    {
        m_fFuerzaViento = fFuerza;
        m_fDirViento = fDireccion;
    }
    /// The collision-force scale of the ship's body.
    void SetFuerzaImpactoMaxima(float fFuerza) { m_fFuerzaImpacto = fFuerza; }
    /// The height of the ship's waterline (world units).
    float GetAltura() const { return m_Motor.GetAltura(); }
    CMotorBarco& GetMotor() { return m_Motor; }
    const CMotorBarco& GetMotor() const { return m_Motor; }

private:
    CMotorBarco m_Motor;
    float m_fFuerzaViento = 0.0f;
    float m_fDirViento = 0.0f;
    float m_fFuerzaImpacto = 0.0f;
};
