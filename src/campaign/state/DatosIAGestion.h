// CDatosIAGestion: the campaign AI's memory of every computer player, kept in the game state so that it
// lasts across turns and save games.
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>
#include <vector>

/// What the savings boxes hold back, by box.
struct TDatosAhorroIAEconomica
{
    sRiquezas ahorroIncidencias;
    sRiquezas ahorroIniciativas;
    sRiquezas ahorroQuests;
};

struct TDatosIAEconomica
{
    TDatosAhorroIAEconomica datosAhorro;
};

/// One computer player's memory.
struct TDatosIA
{
    uint32_t uIDJugador = 0;
    TDatosIAEconomica IAEconomica;
};

class CDatosIAGestion
{
public:
    /// Appends a new record for the player; true.
    bool AddIA(uint32_t uIDJugador)
    {
        TDatosIA datos;
        datos.uIDJugador = uIDJugador;
        m_IAs.push_back(datos);
        return true;
    }
    bool HayIA(uint32_t uIDJugador) const { return FindIA(uIDJugador) != nullptr; }
    /// The player's first record; null when it has none.
    TDatosIA* FindIA(uint32_t uIDJugador)
    {
        for (TDatosIA& datos : m_IAs)
            if (datos.uIDJugador == uIDJugador)
                return &datos;
        return nullptr;
    }
    const TDatosIA* FindIA(uint32_t uIDJugador) const
    {
        return const_cast<CDatosIAGestion*>(this)->FindIA(uIDJugador);
    }

    std::vector<TDatosIA> m_IAs;
};
