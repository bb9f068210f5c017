// The influence graph's records of the forces, buildings, capitals and ports on the map, and the route
// record of its distance tables.
#pragma once

#include "campaign/state/PresenciaMilitar.h"
#include "campaign_ai/graph/MapaConDefecto.h"

#include <cstdint>
#include <map>
#include <set>

class CEjercito;

struct TInfoEjercito
{
    const CEjercito* pEjercito = nullptr;
    uint32_t uTipoTropaMando = 0;
    std::set<uint32_t> setBatallones;      ///< battalions that count in the presence
    std::set<uint32_t> setBatallonesFuera; ///< battalions taken out of the count
    uint32_t uMaxTropasMando = 0;
    TPresenciaMilitar presencia;
    uint32_t uNodo = 0;
    uint32_t uNodoOrigen = 0;
    uint32_t uIDEjercito = 0;
    int32_t iComida = 0;
    uint32_t uIDJugador = 0;
    bool bRetirado = false;
};

struct TInfoFlota
{
    uint32_t uNodo = 0;
    uint32_t uNodoOrigen = 0;
    uint32_t uTurno = 0;
    uint32_t uIDJugador = 0;
    uint32_t uIDEjercitoTransportado = 0; ///< first army carried, 0 when none
    TPresenciaMilitar presenciaFlota;
    TPresenciaMilitar presenciaEjercito;
    int32_t iComida = 0;
    bool bRetirada = false;
};

struct TInfoGuarnicion
{
    uint32_t uIDBatallon = 0;
    uint32_t uNodo = 0;
    bool bEnGuarnicion = false;
    uint32_t uMaxTropas = 0; ///< battalions a leading troop type can take, else 0
    uint32_t uAsignados = 0;
    TPresenciaMilitar presencia;
    int32_t iComida = 0;
    uint32_t uIDJugador = 0;
    bool bRetirada = false;
    uint32_t uIDJugadorCubetas = 0; ///< the player it is listed under in the buckets
};

struct TInfoEdificio
{
    uint32_t uNodo = 0;
    uint32_t uIDJugador = 0; ///< empire player of the building's province
    uint32_t uIDEdificio = 0;
    uint32_t uIdxDefTropa = 0; ///< troop in production, 0 when none
    uint32_t uTurnos = 0;
    uint32_t uMaxTropas = 0;
    TPresenciaMilitar presencia; ///< one battalion of the troop in production
    uint32_t uCapacidadCuartel = 0;
};

struct TInfoCapitales
{
    uint32_t uNodoCapital = 0; ///< the capital still in its initial country
    std::set<uint32_t> setNodosCapital;
};

struct TInfoEmbarque
{
    int32_t iHopsHastaPuerto = 0;
    int32_t iHopsMar = 0;
    int32_t iHopsDesdeDesembarco = 0;
    int32_t iHopsTierra = 0; ///< without the sea, -1 when none
    uint32_t uNodoEmbarque = 0;
    uint32_t uNodoDesembarque = 0;
};

struct TInfoPuerto
{
    uint32_t uIDEdificio = 0;
    uint32_t uNodoMar = 0;
    int32_t iDistanciaFlota = 0;
    uint32_t uNumFlotas = 0;
    uint32_t uMarca = 0;
    std::map<uint32_t, TInfoEmbarque> mapEmbarques;           ///< by army
    std::map<uint32_t, std::set<uint32_t>> mapFlotasPorDistancia; ///< hops to fleets
};

/// A player's ports by the node of their land province.
using TInfoPuertosJugador = TMapaConDefecto<TInfoPuerto>;

struct TRutaMaritima
{
    uint32_t uIDJugador = 0; ///< the empire player the route was computed for
    uint32_t uNodoEmbarque = 0;
    uint32_t uNodoDesembarque = 0;
    int32_t iHops = -1;
};
