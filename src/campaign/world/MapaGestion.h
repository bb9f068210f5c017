// svcMapaGestion: the campaign map service, as far as the rules use it so far: provinces by identifier,
// their location and invasion, the state of countries, capital provinces and where a group stands. The
// service itself is built with the world model; until then every question answers "none".
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>

class CEdificio;
class CProvincia;
class CKeyedPoolList;

class svcMapaGestion
{
public:
    virtual ~svcMapaGestion() = default;

    /// The province of that identifier; null when none.
    virtual const CProvincia* GetProvincia(uint32_t /*uIDProvincia*/) const { return nullptr; }
    /// The location value of the province's definition; 0 for an ordinary land province.
    virtual uint32_t GetUbicacionProvincia(uint32_t /*uIDProvincia*/) const { return 0; }
    /// A land province in its country's list of invaded provinces; false for a sea province.
    virtual bool IsProvinciaInvadida(uint32_t /*uIDProvincia*/) const { return false; }
    /// The country's state word.
    virtual uint32_t GetEstadoPais(uint32_t /*uIDPais*/) const { return 0; }
    /// The first of the country's initial provinces that has a capital; 0 when none.
    virtual uint32_t GetProvinciaCapitalDePais(uint32_t /*uIDPais*/) const { return 0; }
    /// The capital province of the player's home country; 0 when none.
    virtual uint32_t GetIDProvinciaCapitalJugador(uint32_t /*uIDJugador*/) const { return 0; }
    /// The province of a group (kind 0 army, 1 fleet): the destination of its pending movement entry if it
    /// has one, else where it stands; 0 when none.
    virtual uint32_t GetIDProvinciaAgrupacion(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/) const
    {
        return 0;
    }

    // Countries, their provinces and the buildings in them.

    /// Adds the country's provinces: initial and gained, minus lost, with the invaded ones when asked.
    virtual void GetProvinciasDePais(uint32_t /*uIDPais*/, CKeyedPoolList& /*provincias*/,
                                     bool /*bInvadidas*/) const
    {
    }
    /// Adds the country's lost provinces.
    virtual void GetProvinciasPerdidas(uint32_t /*uIDPais*/, CKeyedPoolList& /*provincias*/) const {}
    /// The country whose gained provinces hold the province; 0 when none.
    virtual uint32_t GetPaisQueGanoProvincia(uint32_t /*uIDProvincia*/) const { return 0; }
    /// Adds the provinces of the player's countries.
    virtual void GetProvinciasJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*provincias*/) const {}
    /// Adds the IDs of the player's finished buildings in every province of the country, of that branch (4
    /// any).
    virtual void GetEdificiosJugadorEnPais(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/,
                                           CKeyedPoolList& /*edificios*/, uint32_t /*uRama*/) const
    {
    }
    /// The building of that ID; null when none.
    virtual const CEdificio* GetEdificio(uint32_t /*uIDEdificio*/) const { return nullptr; }
    /// The country's definition index; 0 when none.
    virtual uint32_t GetIdxIDDefPais(uint32_t /*uIDPais*/) const { return 0; }
    /// The player that holds the country now; 0 when none.
    virtual uint32_t GetIDJugadorDePais(uint32_t /*uIDPais*/) const { return 0; }

    // Buildings, countries and capitals.

    /// One of the player's finished buildings in the province is that building or has it in its
    /// requirement chain.
    virtual bool CumpleRequisitoEdificio(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/,
                                         uint32_t /*uIdxConstruccion*/) const
    {
        return false;
    }
    /// The country's definition is one of the five great powers'; false for an ID that names no country.
    virtual bool IsPaisGranPotencia(uint32_t /*uIDPais*/) const { return false; }
    /// The building of the port of that definition index; null when none.
    virtual const CEdificio* GetEdificioPuertoPorIdx(uint32_t /*uIdxPuerto*/) const { return nullptr; }
    /// 0 when B is in A's first influence set, 1 when in its second, 2 otherwise.
    virtual uint32_t GetZonaInfluencia(uint32_t /*uIDPaisA*/, uint32_t /*uIDPaisB*/) const { return 2; }
    /// The province that holds the capital of that definition index; null when none.
    virtual const CProvincia* GetProvinciaPorIdxDef(uint32_t /*uIdxCapital*/) const { return nullptr; }

    // Production and annexation, as the players' economy asks them.

    /// The summed production of the country's present provinces.
    virtual void GetProduccionPais(sRiquezas& out, uint32_t /*uIDPais*/) const { out = sRiquezas(); }
    /// The production of a land province; zero for a sea province.
    virtual void GetProduccionProvincia(sRiquezas& out, uint32_t /*uIDProvincia*/) const { out = sRiquezas(); }
    /// The country joins the player's empire by force.
    virtual void AnexionMilitar(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/) {}
    // The province graph of the computer players.

    /// Appends the identifiers of every province of the kind (0 land, 1 sea).
    virtual void GetProvinciasDeTipo(uint32_t /*uTipo*/, CKeyedPoolList& /*provincias*/) const {}
    /// Appends the provinces reached from the province in up to that many steps of adjacency, selected by
    /// the flags (0x01 the start, 0x02 same country, 0x08 other countries, 0x10 land, 0x20 sea, 0x40 land
    /// whose port opens into a sea reached, 0x80 seas the ports of the land reached open into); each once.
    virtual void GetProvinciasVecinas(uint32_t /*uIDProvincia*/, uint32_t /*uFlags*/, uint32_t /*uProfundidad*/,
                                      CKeyedPoolList& /*provincias*/) const
    {
    }
};
