// CJugador: a campaign player as the rules ask about it; the player object itself is built with the world
// model, and until then only the questions the rules put are declared here, each answering "no".
#pragma once

#include <cstdint>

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
};
