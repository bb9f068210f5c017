// The records of the trade service: classified routes, the split of a route's value and route information.
#pragma once

#include <cstdint>

/// Route kinds.
constexpr uint32_t RUTA_TERRESTRE = 0;
constexpr uint32_t RUTA_MARITIMA = 1;

/// One route of a player's network: an edge of the capital (land) or port (sea) graph, by definition index.
struct TRutaComercial
{
    /// Route statuses, one bit each; a mask is the OR of some.
    enum EEstado : uint32_t
    {
        RUTA_ACTIVA = 1,
        RUTA_ACTIVANDOSE = 2,
        RUTA_INTERNA = 8,
        RUTA_BLOQUEADA = 16,
        RUTA_SIN_ENLACE = 32,
        RUTA_ABRIBLE = 64,
        RUTA_NO_DISPONIBLE = 128,
    };

    uint32_t uIdxOrigen = 0;
    uint32_t uIdxDestino = 0;
    uint32_t uIDJugador = 0;
    uint32_t tipo = 0;
    uint32_t estado = 0;
};

/// The routes that earn: active and blocked ones (the latter through smuggling or piracy).
constexpr uint32_t MASCARA_RUTAS_INGRESO = TRutaComercial::RUTA_ACTIVA | TRutaComercial::RUTA_BLOQUEADA;
constexpr uint32_t MASCARA_RUTAS_TODAS = 0x7fffffffu;

/// How a route's money is shared between its player and the owners of its two ends.
struct TRepartoRuta
{
    uint32_t uIDJugadorOrigen = 0;
    uint32_t uIDJugadorDestino = 0;
    uint32_t uIDPaisOrigen = 0;
    uint32_t uIDPaisDestino = 0;
    int32_t iIngreso = 0;
    int32_t iIngresoOrigen = 0;
    int32_t iIngresoDestino = 0;
};

/// A route as the screens and the AI read it.
struct TInfoRutaComercial
{
    uint32_t estado = 0;
    int32_t iIngreso = 0;
    int32_t iValorMaximo = 0;
    uint32_t uIDJugadorOrigen = 0;
    uint32_t uIDJugadorDestino = 0;
    int32_t iIngresoOrigen = 0;
    int32_t iIngresoDestino = 0;
};
