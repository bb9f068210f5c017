// svcFormacion: the positions around a ship that other ships escort or attack it from: three rows of six
// slots (row 1 the escort line astern, row 2 the attack ring), handed out and given back by ship id, and
// re-sorted by distance every 20 of the owner's steps.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>

class CProcTree;
class svcGestorBarcos;
class svcMovimientoBarco;

namespace game
{
class svcDatosBarco;
}

class svcFormacion
{
public:
    static constexpr uint32_t kFilas = 3;
    static constexpr uint32_t kHuecos = 6;
    /// Rows the fleet AI uses.
    static constexpr uint32_t kFilaEscolta = 1;
    static constexpr uint32_t kFilaAtaque = 2;
    /// Twice the built-in 10 steps a second.
    static constexpr uint32_t kPeriodoRecalculo = 20;

    struct sPosFormacion
    {
        TVector2 m_v2Pos{0.0f, 0.0f};
        uint32_t m_uBarcoId = 0;
    };

    /// Finds its ship's data, the ship manager and its ship's movement in the tree (any may be missing).
    explicit svcFormacion(const CProcTree* pTree);
    svcFormacion(const game::svcDatosBarco* pDatos, const svcGestorBarcos* pGestor,
                 const svcMovimientoBarco* pMovimiento);

    void Reserve(uint32_t uBarco, uint32_t uFila);
    void AssignNearest(uint32_t uBarco, const TVector2& pos, uint32_t uFila);
    void Release(uint32_t uBarco, uint32_t uFila);
    /// The slot's world position; (0, 0) when the ship holds no slot of the row.
    void GetPosition(TVector2& out, uint32_t uBarco, uint32_t uFila);

    /// The slot's point in the owner's frame (x starboard, z forward, world units).
    static TVector2 GetLocal(uint32_t uFila, uint32_t uHueco);
    TVector2 GetMundo(uint32_t uFila, uint32_t uHueco) const;
    const sPosFormacion& GetHueco(uint32_t uFila, uint32_t uHueco) const { return m_sPosiciones[uFila % kFilas][uHueco % kHuecos]; }
    uint32_t GetNextRecalc() const { return m_uNextRecalc; }

private:
    void Reordenar(uint32_t uFila);
    TVector2 PosicionBarco(uint32_t uBarco) const;

    std::array<std::array<sPosFormacion, kHuecos>, kFilas> m_sPosiciones{};
    uint32_t m_uNextRecalc = 0;
    const game::svcDatosBarco* m_pDatos = nullptr;
    const svcGestorBarcos* m_pGestor = nullptr;
    const svcMovimientoBarco* m_pMovimiento = nullptr;
};
