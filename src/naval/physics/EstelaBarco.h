// svcEstelaBarco: a ship's wake on the sea, emitted from two points of its model. What the ship proc calls of
// it; the wake's sectors come with the ship wakes.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"

#include <array>

class svcEstelaBarco
{
public:
    static constexpr float kAnchuraPorDefecto = 1.0f;

    /// The two emission points in the ship's model space.
    void SetEmisores(const TVector3& izquierdo, const TVector3& derecho) { m_Emisores = {izquierdo, derecho}; }
    void SetFactorAnchura(float fFactor) { m_fAnchura = fFactor; }
    float GetFactorAnchura() const { return m_fAnchura; }
    /// Speed over top speed.
    void SetFraccionVelocidad(float fFraccion) { m_fVelocidad = fFraccion; }
    void SetMatriz(const TMatrix4& mundo) { m_Mundo = mundo; }
    void Update() {}

private:
    std::array<TVector3, 2> m_Emisores{};
    float m_fAnchura = kAnchuraPorDefecto;
    float m_fVelocidad = 0.0f;
    TMatrix4 m_Mundo{};
};
