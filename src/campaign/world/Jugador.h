// CJugador: a campaign player as the rules ask about it; the player object itself is built with the world
// model, and until then only the questions the rules put are declared here, each answering "no".
#pragma once

#include "campaign/state/Riquezas.h"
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

    // Economy and construction.

    /// Adds the building definition indexes unlocked for the player.
    virtual void GetConstruccionesHabilitadas(CKeyedPoolList& /*set*/) const {}
    /// The province is in the set of provinces the player reaches for that kind.
    virtual bool IsProvinciaAlcanzable(uint32_t /*uIDProvincia*/, uint32_t /*uTipo*/) const { return false; }
    /// The country is one of the player's and its state is 0 or 4.
    virtual bool ControlaPais(uint32_t /*uIDPais*/) const { return false; }
    /// True unless the country is in the player's set of uprisings that cannot happen.
    virtual bool IsSublevacionPosible(uint32_t /*uIDPais*/) const { return true; }
    /// The technology (definition index) is among those the player researched.
    virtual bool HaInvestigadoTecnologia(uint32_t /*uIdxTecnologia*/) const { return false; }
    /// The province holds a finished building of the player that is that building or has it in its
    /// requirement chain, or the building is assumed there for an evaluation of the computer player.
    virtual bool HasEdificioEnProvincia(uint32_t /*uIdxConstruccion*/, uint32_t /*uIDProvincia*/) const
    {
        return false;
    }
    /// Some province of the country has, for this player, a finished building of that identifier.
    virtual bool TieneEdificioEnPais(const StrHandle& /*hID*/, uint32_t /*uIDPais*/) const { return false; }
    /// The capital province of the player's home country has, for this player, a finished building of that
    /// identifier; false when that country has no capital.
    virtual bool HasEdificioEnCapital(const StrHandle& /*hID*/) const { return false; }
    /// The player's current wealth.
    virtual sRiquezas GetRiquezas() const { return sRiquezas(); }
    /// The entry of the level history at that index (the government reached); empty when none.
    virtual StrHandle GetNivelHistorial(uint32_t /*uIndice*/) const { return StrHandle(); }
    /// The era (0..3) of the branch of the player's current technology level.
    virtual uint32_t GetEraActual() const { return 0; }
    /// The player's home country.
    virtual uint32_t GetIDPais() const { return 0; }
};
