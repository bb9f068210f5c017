// The data record of one soldier: everything the rest of the battle reads about him, shared as a service
// by his own proc node.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CTropaBase;
class IUnidadState;

namespace game
{
class CGrxUnitModel;

/// Soldier identifiers carry the letter U in their high byte.
inline constexpr uint32_t kUnidadIdBase = 0x55000000u;

class svcDatosUnidad
{
public:
    svcDatosUnidad() = default;
    svcDatosUnidad(const svcDatosUnidad&) = delete;
    svcDatosUnidad& operator=(const svcDatosUnidad&) = delete;
    /// Deletes the current state.
    ~svcDatosUnidad();

    // What every logic step of a soldier reads comes first, in one line.
    CGrxUnitModel* m_pGrx = nullptr; ///< the unit model; null without "GRX"
    IUnidadState* m_State = nullptr; ///< owned
    CTropaBase* m_pTropa = nullptr;
    /// Moved by the movement engine during a walk; whatever else moves a soldier then counts the move in
    /// his troop's m_uCambiosPosUnidades, which keeps bounds of the troop's soldiers honest.
    TPosMundo m_Pos;
    float m_Ang = 0.0f;
    float m_Height = 0.0f;
    bool m_bAjustarAlSuelo = true;

    StrHandle m_Name; ///< "Unit" and the identifier in decimal
    uint32_t m_uIDUnidad = 0;
    uint32_t m_uIDTropa = 0;
    float m_Speed = 0.0f;
    float m_Accel = 0.0f;
    int32_t m_ModoAtaque = 0;
    bool m_bCompuesto = false;
    bool m_bSubUnidad = false;
    std::vector<uint32_t> m_SubUnidades;
    uint32_t m_uIDUnidadParent = 0;
    int32_t m_ClaseTropa = 4; ///< 0 infantry, 1 cavalry, 2 artillery; set by the soldier's kind
    float m_fVelNor = 0.0f;
    float m_fVelForColumna = 0.0f;
    float m_fVelForLinea = 0.0f;
    float m_fVelForCuadro = 0.0f;
    float m_fVelCor = 0.0f;
    float m_fVelCar = 0.0f;
    uint32_t m_hPick = 0; ///< the soldier's entry in the pick registry, 0 for none
    TPosMundo m_LocDestino;
    TVector3 m_PosInicial{};
    TVector3 m_Dir{};
    int32_t m_RefUbicIndex = -1;
    float m_VelOrientar = 0.0f; ///< radians per logic step
};
} // namespace game
