// svcMapaGestion: the campaign map service, as far as the rules use it so far: provinces by identifier,
// their location and invasion, the state of countries, capital provinces and where a group stands. The
// service itself is built with the world model; until then every question answers "none".
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>

class CProvincia;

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

    // Production and annexation, as the players' economy asks them.

    /// The summed production of the country's present provinces.
    virtual void GetProduccionPais(sRiquezas& out, uint32_t /*uIDPais*/) const { out = sRiquezas(); }
    /// The production of a land province; zero for a sea province.
    virtual void GetProduccionProvincia(sRiquezas& out, uint32_t /*uIDProvincia*/) const { out = sRiquezas(); }
    /// The country joins the player's empire by force.
    virtual void AnexionMilitar(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/) {}
};
