// CJugador: a campaign player as the rules ask about it; the player object itself is built with the world
// model, and until then only the questions the rules put are declared here, each answering "no".
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CKeyedPoolList;
class StrHandle;

class CJugador
{
public:
    virtual ~CJugador() = default;

    /// The player's initial country is one of the great powers.
    virtual bool CheckPaisInicial() const { return false; }
    /// The player holds the province of its initial country's capital.
    virtual bool HasCapitalPaisInicial() const { return false; }
    /// The player holds every initial province of its initial country.
    virtual bool HasProvinciasPaisInicial() const { return false; }
    /// Other players of a great power, or of a minor country, whose initial capital province this player
    /// holds.
    virtual uint32_t CuentaCapitalesPotencias() const { return 0; }
    virtual uint32_t CuentaCapitalesMenores() const { return 0; }
    /// Other players of a great power, or of a minor country, every initial province of whose initial
    /// country this player holds.
    virtual uint32_t CuentaPaisesPotencias() const { return 0; }
    virtual uint32_t CuentaPaisesMenores() const { return 0; }
    /// The technology is researched, or assumed while a computer player weighs a plan.
    virtual bool TieneTecnologia(const StrHandle& /*hClave*/) const { return false; }
    /// The province holds a building of that identifier belonging to this player.
    virtual bool HasConstruccionEnProvincia(const StrHandle& /*hClave*/, uint32_t /*uIDProvincia*/) const
    {
        return false;
    }
    /// The player no longer holds its initial country.
    virtual bool IsEliminado() const { return false; }
    /// The province is one the player holds.
    virtual bool HasProvincia(uint32_t /*uIDProvincia*/) const { return false; }

    // Countries, reach, research and buildings, as the rules between players ask them.

    /// The player's home country.
    virtual uint32_t GetIDPaisInicial() const { return 0; }
    /// The country is one of the player's, in state 0 or 4.
    virtual bool ControlaPais(uint32_t /*uIDPais*/) const { return false; }
    /// Adds the player's countries in state 0 or 4.
    virtual void GetPaisesControlados(CKeyedPoolList& /*paises*/) const {}
    /// The country is in the player's reach of that kind.
    virtual bool IsPaisEnAmbito(uint32_t /*uIDPais*/, uint32_t /*uTipo*/) const { return false; }
    /// The technology's definition index is among those the player has researched.
    virtual bool HaInvestigadoTecnologia(uint32_t /*uIdxTecnologia*/) const { return false; }
    /// A finished building of that identifier stands in the capital province of the player's home country.
    virtual bool HasEdificioEnCapital(const StrHandle& /*hClave*/) const { return false; }
    /// A finished building of that identifier stands in some province of the country.
    virtual bool TieneEdificioEnPais(const StrHandle& /*hClave*/, uint32_t /*uIDPais*/) const
    {
        return false;
    }
    /// The player besieging the capital province of the player's home country; 0 when none.
    virtual uint32_t GetIDAsediadorCapital() const { return 0; }
    /// The era (0..3) of the player's current technology level.
    virtual uint32_t GetEraActual() const { return 0; }
    /// The government reached at that index of the level history; none when there is none.
    virtual StrHandle GetNivelHistorial(uint32_t /*uIndice*/) const { return {}; }
};
