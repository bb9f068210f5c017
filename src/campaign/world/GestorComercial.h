// svcGestorComercial: the campaign's trade service, as far as the rules use it so far. The service itself is
// built with the world model.
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>
#include <map>
#include <utility>

class CFlotaComercial;

class svcGestorComercial
{
public:
    virtual ~svcGestorComercial() = default;

    /// The capital (definition index) is among those the trade service reaches from the player's home
    /// capital over the capital adjacency graph within the player's reach.
    virtual bool IsCapitalAlcanzable(uint32_t /*uIDJugador*/, uint32_t /*uIdxCapital*/) const { return false; }

    // Incomes, as the players' economy asks them; zero without routes.

    /// The player's internal trade in one of its countries.
    virtual sRiquezas GetIngresoComercioInterior(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/) const
    {
        return sRiquezas();
    }
    virtual sRiquezas GetIngresoRutas(uint32_t /*uIDJugador*/) const { return sRiquezas(); }
    virtual sRiquezas GetIngresoRutasTerrestres(uint32_t /*uIDJugador*/) const { return sRiquezas(); }
    virtual sRiquezas GetIngresoRutasMaritimas(uint32_t /*uIDJugador*/) const { return sRiquezas(); }

    // As the rule applier asks them.

    /// The (player, value) friendship that the player's trade gives each turn.
    virtual void GetAmistadComercial(uint32_t /*uIDJugador*/, std::map<uint32_t, float>& /*amistad*/) const {}
    /// Repaints the player's trade routes as it sees them.
    virtual void ActualizarGraficoRutas(uint32_t /*uIDJugador*/, uint32_t /*uModo*/) {}

    /// The player's land or sea routes keyed by their two ends, each route under both orders, with its state
    /// bits. Stand-in: none.
    virtual void GetRutasTerrestres(uint32_t /*uIDJugador*/,
                                    std::map<std::pair<uint32_t, uint32_t>, uint32_t>& /*out*/) const
    {
    }
    virtual void GetRutasMaritimas(uint32_t /*uIDJugador*/,
                                   std::map<std::pair<uint32_t, uint32_t>, uint32_t>& /*out*/) const
    {
    }

    /// Opens the sea trade route of the merchant fleet to the port of that definition index.
    virtual bool GenerarRutaMaritima(uint32_t /*uIDJugador*/, uint32_t /*uIDFlota*/, uint32_t /*uIdxPuerto*/)
    {
        return false;
    }

    /// Makes the trade fleet of a new merchant ship; null when it could not.
    virtual CFlotaComercial* CrearFlotaComercial(uint32_t /*uIDBarco*/) { return nullptr; }
    /// The trade fleet of the merchant ship; null when none.
    virtual CFlotaComercial* GetFlotaComercial(uint32_t /*uIDBarco*/) const { return nullptr; }
    /// What a trade port's indicator shows the player for the port of that definition index.
    virtual bool GetIndicadorPuerto(uint32_t /*uIDJugador*/, uint32_t /*uIdxPuerto*/) const { return false; }

    // Route values as the computer players weigh them (capital and port definition indexes). Stand-ins until
    // the route network lands: no route is worth anything and no building opens one.

    /// One route's value for the player at a level (0: the level the player has there).
    virtual int32_t GetValorRutaTerrestre(uint32_t /*uIDJugador*/, uint32_t /*uIdxA*/, uint32_t /*uIdxB*/,
                                          uint32_t /*uNivel*/) const
    {
        return 0;
    }
    virtual int32_t GetValorRutaMaritima(uint32_t /*uIDJugador*/, uint32_t /*uIdxA*/, uint32_t /*uIdxB*/,
                                         uint32_t /*uNivel*/) const
    {
        return 0;
    }
    /// The income of the routes from the capital at the level that building gives.
    virtual int32_t GetValorRutasCapital(uint32_t /*uIDJugador*/, uint32_t /*uIdxCapital*/,
                                         uint32_t /*uIdxEdificio*/) const
    {
        return 0;
    }
    /// The income of the routes from the port for the merchant ship's fleet.
    virtual int32_t GetValorRutasPuertoFlota(uint32_t /*uIDJugador*/, uint32_t /*uIdxPuerto*/,
                                             uint32_t /*uIDBarco*/) const
    {
        return 0;
    }
    /// The income of the routes from the port for a ship of that definition.
    virtual int32_t GetValorRutasPuertoBarco(uint32_t /*uIDJugador*/, uint32_t /*uIdxPuerto*/,
                                             uint32_t /*uIdxBarco*/) const
    {
        return 0;
    }
    /// The merchant ship may open a route to the port.
    virtual bool EsDestinoFlota(uint32_t /*uIDJugador*/, uint32_t /*uIDBarco*/, uint32_t /*uIdxPuerto*/) const
    {
        return false;
    }
    /// The building (definition index) opens land routes; sea routes.
    virtual bool EsEdificioComercialTerrestre(uint32_t /*uIdxEdificio*/) const { return false; }
    virtual bool EsEdificioComercialMaritimo(uint32_t /*uIdxEdificio*/) const { return false; }
};
