// svcEstelaBarco: a ship's wake, a ribbon of 40 sectors laid behind it on the water. A sector is renewed at
// the ship's two wake emitters every L/40 steps, then drifts outwards and fades over its life of L steps;
// the ribbon goes to the ship's graphic object from the newest sector back. Visual only: it draws no random
// numbers.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"

#include <array>
#include <cstdint>

namespace game
{
class svcDatosBarco;
}

struct TSectorEstela
{
    bool m_bActive = false;
    std::array<TVector3, 2> m_v3Pos{};
    TMatrix4 m_Matrix{};
    uint32_t m_uTimeToDie = 0;
    float m_fTex = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fAlpha = 0.0f;
};

class svcEstelaBarco
{
public:
    static constexpr uint32_t kSectores = 40;
    /// A sector's life: 25 seconds at the built-in 10 steps a second.
    static constexpr uint32_t kVida = 250;
    static constexpr float kAnchuraPorDefecto = 1.0f;

    /// The ship's data, whose graphic object receives the ribbon; none in tests.
    explicit svcEstelaBarco(const game::svcDatosBarco* pDatos = nullptr);

    /// Emitter 0 or 1 in the hull's frame.
    void SetEmisor(uint32_t i, const TVector3& punto);
    void SetWidth(float fAnchura) { m_fWidth = fAnchura; }
    float GetFactorAnchura() const { return m_fWidth; }
    /// Speed over top speed; values outside [0, 1] are ignored.
    void SetVelocidad(float fFraccion);
    void SetMatriz(const TMatrix4& mundo) { m_sCurrentMatrix = mundo; }
    /// A stopped ship lays inactive sectors.
    void SetParado(bool bParado) { m_bStopped = bParado; }
    void Update();

    bool IsIniciada() const { return m_bIniciada; }
    const std::array<TSectorEstela, kSectores>& GetSectores() const { return m_SectoresEstela; }
    uint32_t GetPrimeraEstela() const { return m_uPrimeraEstela; }
    uint32_t GetTickCount() const { return m_uTickCount; }
    /// The ribbon as last handed over: two points per entry, texture coordinate, speed and alpha.
    const std::array<TVector3, 2 * kSectores>& GetPares() const { return m_aPares; }
    const std::array<float, kSectores>& GetTex() const { return m_aTex; }
    const std::array<float, kSectores>& GetAlfas() const { return m_aAlfa; }
    bool IsVisible() const { return m_bVisible; }

private:
    bool Iniciar();

    bool m_bIniciada = false;
    bool m_bStopped = false;
    std::array<TSectorEstela, kSectores> m_SectoresEstela{};
    std::array<TVector3, 2> m_v3Emitters{};
    std::array<TVector3, 2> m_v3ChangeOverTime{};
    float m_fCurrentSpeed = 0.0f;
    float m_fWidth = kAnchuraPorDefecto;
    TMatrix4 m_sCurrentMatrix{};
    uint32_t m_uTickCount = 0;
    uint32_t m_uPrimeraEstela = 0;

    const game::svcDatosBarco* m_pDatos = nullptr;
    std::array<TVector3, 2 * kSectores> m_aPares{};
    std::array<float, kSectores> m_aTex{};
    std::array<float, kSectores> m_aVel{};
    std::array<float, kSectores> m_aAlfa{};
    bool m_bVisible = false;
};
