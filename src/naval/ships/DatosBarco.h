// game::svcDatosBarco: one ship's battle data, attached to its ship proc so that its controller and the
// naval code below it find it.
#pragma once

#include "core/sb/GameLoc.h"
#include "core/strings/StrHandle.h"
#include "naval/combat/TiposCombate.h"

#include <array>
#include <cstdint>

class CBarcoAI;

namespace game
{
class CGrxShip;

class svcDatosBarco
{
public:
    /// Actions a ship offers until its controller narrows them.
    static constexpr uint32_t kAccionesIniciales = 0x7FE3;
    static constexpr int32_t kAnclado = 3;

    StrHandle m_Nombre;
    uint32_t m_uIDBarco = 0;
    uint32_t m_uIDBarcoGestion = 0;
    uint32_t m_VolumeID = 0;
    int32_t m_TipoBando = 3;
    int32_t m_TipoBarco = -1;
    int32_t m_TipoTripulacion = -1;
    uint32_t m_TipoBarcoIndex = 0;
    uint32_t m_FlagsAccionesDisponibles = kAccionesIniciales;
    SGameLoc m_LocInicial{};
    CBarcoAI* m_pBarcoAI = nullptr;
    CGrxShip* m_pGrxBarco = nullptr;
    int32_t m_EstadoAncla = kAnclado;
    bool m_bIsIAControled = false;
    bool m_bIsPlayer = true;
    bool m_bDetectarBarcos = true;
    bool m_bBarcoDetectable = true;
    bool m_bIgnorarAtaques = false;
    bool m_bDeriva = false;
    bool m_bDesarbolado = false;
    bool m_bHundido = false;
    bool m_bCapturado = false;
    TTipoBarco m_tBarcoCombate{};
    TTipoTripulacion m_tTripulacionCombate{};
    int32_t m_TipoMunicion = 0;
    std::array<uint32_t, 2> m_TickUltimoDisparo{};
    uint32_t m_TickCambioMunicion = 0;
    uint32_t m_uTickUpdateAncla = 0;
    uint32_t m_uTickFueraDeMapa = 0;
};
} // namespace game
