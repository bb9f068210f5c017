// CMotorBarco: a ship's motor under sail: position, heading, speed, anchor and sails, and the hull's three
// inclinations. The sailing model comes with the ship physics; until then the motor holds where it was put.
#pragma once

#include "core/math/Vector.h"

class CMotorBarco
{
public:
    /// Teleports the ship (physics units) and turns it to the heading (radians).
    void SetPosicion(const TVector2& pos, float fAngulo)
    {
        m_Pos = pos;
        m_fAngulo = fAngulo;
    }
    const TVector2& GetPosicion() const { return m_Pos; }
    float GetAngulo() const { return m_fAngulo; }
    void SetAncla(bool bAncla) { m_bAncla = bAncla; }
    bool IsAnclado() const { return m_bAncla; }
    /// Heave (world units), pitch and roll (radians) of the hull on the sea.
    float GetCabeceo() const { return m_fCabeceo; }
    float GetAlabeo() const { return m_fAlabeo; }
    float GetAltura() const { return m_fAltura; }

private:
    TVector2 m_Pos{0.0f, 0.0f};
    float m_fAngulo = 0.0f;
    float m_fAltura = 0.0f;
    float m_fCabeceo = 0.0f;
    float m_fAlabeo = 0.0f;
    bool m_bAncla = true;
};
