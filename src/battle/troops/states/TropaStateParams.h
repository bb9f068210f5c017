// The records the troop AI hands to the states it starts, one per action that takes one. The states of
// going, fighting and garrisoning read their own record; the troop AI is the one that fills them.
#pragma once

#include "battle/troops/states/TropaState.h"
#include "core/math/Vector.h"

#include <cstdint>

class CTropaBase;

/// Action 2: the march to a point.
struct sDatosIrADestino final : STropaStateParams
{
    TVector2 m_Destino{};
    int32_t m_FormacionFinal = 0;          ///< 0 none
    float m_DistanciaFormarAlFinal = 0.0f; ///< 0 means 100
    bool m_OrientarAlFinal = false;
    float m_OrientacionFinal = 0.0f;
    float m_VelMovimiento = 0.0f; ///< 0 no override
    CTropaBase* m_TropaTarget = nullptr;
    int32_t m_Accion = 0;     ///< the engine's move action; 3 an attack move
    int32_t m_MaskPasabl = 0; ///< 0 the battalion's own
    bool m_Correr = false;
    bool m_ComienzoRapido = false;
    bool m_NotifyDestinosUI = true;
    bool m_MovimientoDeAtaque = false;
    float m_RangoAtaque = 0.0f;
    int32_t m_PuntoExacto = 0; ///< an attack move keeps its destination exactly when non-zero
};

/// Action 3 of infantry and cavalry: the target battalion.
struct sDatosAtaqueDistancia final : STropaStateParams
{
    uint32_t m_TropaID = 0;
};

/// Action 3 of artillery.
struct sDatosAtaqueArtilleria final : STropaStateParams
{
    float m_Punto[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_TropaID = 0;
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    float m_PuntoModulo[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_Modo = 3; ///< 3 deploys without a target
};

/// Action 5.
struct sDatosMelee final : STropaStateParams
{
    uint32_t m_EnemigoID = 0;
    void* m_pCombate = nullptr; ///< a melee record already joined, or null
    int32_t m_idEdificio = -1;  ///< the building to return to, -1 none
    int32_t m_idModulo = 0;
    int32_t m_idSet = 0;
    bool m_bFuera = false;
    bool m_bCarga = false;
};

/// Action 7.
struct sDatosApostar final : STropaStateParams
{
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    int32_t m_Entrada = -1; ///< -1 the nearest
    bool m_bAsalto = false;
};

/// Action 8: firing from a garrisoned module.
struct sDatosAtacandoApostado final : STropaStateParams
{
    int32_t m_idModulo = -1;
    int32_t m_idEdificio = -1;
    int32_t m_IdxUbicSet = 0;
    uint32_t m_TargetID = 0;
    uint32_t m_uSelectorEdificio = 0;
};

/// Action 6: a melee inside a module.
struct sDatosMeleeApostado final : STropaStateParams
{
    uint32_t m_EnemigoID = 0;
    int32_t m_IdxUbicsSet = 0;
    bool m_bPosicionOculta = false;
};
