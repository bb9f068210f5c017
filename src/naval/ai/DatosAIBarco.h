// game::svcDatosAIBarco: a ship controller's AI data, attached under the controller so that the fleet AI
// finds the ship's current behaviour state, its step counter and the parameters of its automatic reactions.
#pragma once

#include "core/math/Vector.h"
#include "core/sb/GameLoc.h"

#include <array>
#include <cstdint>
#include <memory>

class CBarcoBase;
class IBarcoState;

namespace game
{
/// What the controller's instincts may do: keep off map edges, enemies and friends.
struct TparamsInstintos
{
    bool m_bActivos = false;
    bool m_bIgnorarMapa = false;
    bool m_bIgnorarEnemigos = false;
    bool m_bIgnorarAmigos = false;
    /// Kept with the record; the instincts use fixed distances.
    float m_fMinDistEnemigos = 8000.0f;
    float m_fMinDistAmigos = 6500.0f;
    /// The one ship the instincts ignore (0: none).
    uint32_t m_bIgnorarIDBarco = 0;
};

/// The last movement order: drop anchor, or sail on a heading (radians) at a sail setting.
struct TMovOrder
{
    bool m_bAncla = true;
    float m_fAngulo = 0.0f;
    float m_fVelocidad = 0.0f;
};

class svcDatosAIBarco
{
public:
    svcDatosAIBarco();
    ~svcDatosAIBarco();
    svcDatosAIBarco(const svcDatosAIBarco&) = delete;
    svcDatosAIBarco& operator=(const svcDatosAIBarco&) = delete;

    std::unique_ptr<IBarcoState> m_State;
    SGameLoc m_LocDestino{};
    bool m_bSeleccionado = false;
    CBarcoBase* m_BarcoBase = nullptr;
    uint32_t m_uTickCount = 0;
    uint32_t m_uLastVelocidad = 0;
    uint32_t m_uLastMaxVelocidad = 0;
    float m_fLastVelocidad = 0.0f;
    bool m_bEnAbordaje = false;
    bool m_bFueraMapa = false;
    bool m_bHuido = false;
    bool m_bVisible = true;
    std::array<bool, 2> m_bAutofire{};
    std::array<bool, 2> m_bConosResaltados{};
    std::array<bool, 2> m_bEnemigosEnCono{};
    bool m_bClearAbordaje = true;
    uint32_t m_uIdSound = 0;
    TVector2 m_lastPos{0.0f, 0.0f};
    uint32_t m_uIdBarcoAbordar = 0;
    uint32_t m_uTickNextAni = 0;
    int32_t m_eNextAni = 0;
    int32_t m_eInstintoActivo = 0;
    TparamsInstintos m_tParamsInstintos;
    TMovOrder m_tLastMovOrder;
    uint32_t m_IdSonidoFuego = 0;
};
} // namespace game
