// IMundoComercio: what the trade service reads of the campaign to search its route graphs and value its
// routes. The campaign answers it from its services (CMundoComercioServicios); tests answer it from tables.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

struct TInfoDestinoRutaMaritima;

class IMundoComercio
{
public:
    virtual ~IMundoComercio() = default;

    // The two graphs (kind 0 capitals, 1 ports), by definition index counted from 1.

    /// Empties the output and fills it with the neighbours in the adjacency table's order.
    virtual void GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTipo) const = 0;
    /// The index of the first definition of the kind's list; 0 when the list is empty.
    virtual uint32_t GetPrimeraDefinicion(uint32_t uTipo) const = 0;

    // Players.

    /// Every player, in the players service's order.
    virtual void GetJugadores(std::vector<uint32_t>& out) const = 0;
    virtual bool IsEliminado(uint32_t uIDJugador) const = 0;
    /// The capital of the player's home country; 0 when none.
    virtual uint32_t GetCapitalInicial(uint32_t uIDJugador) const = 0;
    /// The ports of the provinces of every country the player controls, in the map's order.
    virtual void GetPuertosPropios(uint32_t uIDJugador, std::vector<uint32_t>& out) const = 0;
    /// Empties the output and fills it with the IDs of the provinces the player knows, ascending.
    virtual void GetProvinciasConocidas(uint32_t uIDJugador, std::vector<uint32_t>& out) const = 0;

    // The ends of routes: 0 when unknown.

    virtual uint32_t GetProvinciaCapital(uint32_t uIdxCapital) const = 0;
    virtual uint32_t GetProvinciaPuerto(uint32_t uIdxPuerto) const = 0;
    /// The sea province next to the port's building.
    virtual uint32_t GetProvinciaMarPuerto(uint32_t uIdxPuerto) const = 0;
    /// The country that holds the province now.
    virtual uint32_t GetPaisProvincia(uint32_t uIDProvincia) const = 0;
    /// The player that holds the country now.
    virtual uint32_t GetJugadorPais(uint32_t uIDPais) const = 0;
    /// The player owning the port's building.
    virtual uint32_t GetJugadorEdificioPuerto(uint32_t uIdxPuerto) const = 0;

    // Relations, forces, presence and destinations.

    virtual bool IsEnGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const = 0;
    /// The province holds armies or fleets of another player at war with the given one.
    virtual bool HayEnemigos(uint32_t uIDProvincia, uint32_t uIDJugador) const = 0;
    /// The province holds one of the player's active land trade buildings.
    virtual bool TieneEdificioComercial(uint32_t uIDJugador, uint32_t uIDProvincia) const = 0;
    /// The player's sea-route destination at the port; null when none.
    virtual const TInfoDestinoRutaMaritima* GetDestino(uint32_t uIDJugador, uint32_t uIdxPuerto) const = 0;
    /// The first active blockade quest is aimed at the player.
    virtual bool IsImperioBloqueado(uint32_t uIDJugador) const = 0;

    // Values.

    /// Every country of the map, in any order.
    virtual void GetPaises(std::vector<uint32_t>& out) const = 0;
    /// The trade value of the country's production.
    virtual int32_t GetValorComercialPais(uint32_t uIDPais) const = 0;

    // Rules.

    virtual float GetModificadorCategoria(uint32_t uTipo, uint32_t uIdx) const = 0;
    /// Level 0 to 3 of the player's route of that kind between the two ends.
    virtual uint32_t GetNivelRuta(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB) const = 0;
    /// N(level): 0 for level 0.
    virtual float GetFactorNivelRuta(uint32_t uNivel) const = 0;
    virtual float GetFactorComercioJugador(uint32_t uIDJugador) const = 0;
    virtual float GetValorPuntosComerciales() const = 0;
    /// The share a foreign owner of an end takes.
    virtual float GetPorcentajeRutaAjena(uint32_t uIDJugadorDueno) const = 0;
    /// The share of a blocked route still earned: smuggling on land, piracy at sea.
    virtual float GetPorcentajeBloqueada(uint32_t uTipo, uint32_t uIDJugador) const = 0;
    /// BONUS_RUTA_MARITIMA as a fraction.
    virtual float GetBonusRutaMaritima() const = 0;
    virtual float GetBonusAmistadTurno(bool bDoble) const = 0;
    /// The hostility a sea route takes away when it is opened, or improved.
    virtual float GetBonusAmistadRuta(bool bMejora) const = 0;
    virtual float GetFactorAmistadJugador(uint32_t uIDJugador) const = 0;
    /// The country may earn the player a friendship bonus.
    virtual bool EsPaisBonusAmistad(uint32_t uIDJugador, uint32_t uIDPais) const = 0;
    /// The interior share of the player's trade in the country.
    virtual float GetFactorComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const = 0;
    /// The trade-post level (0 to 3) of a building definition.
    virtual uint32_t GetNivelConstruccion(uint32_t uIdxDefConstruccion) const = 0;
    /// The type of a ship definition; -1 when none.
    virtual int32_t GetTipoDefBarco(uint32_t uIdxDefBarco) const = 0;
    /// The observer may see the player's routes.
    virtual bool PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const = 0;
    /// The identifier of a capital (kind 0) or port (kind 1) definition, which names route segments.
    virtual StrHandle GetIDDefinicion(uint32_t uTipo, uint32_t uIdx) const = 0;
};
