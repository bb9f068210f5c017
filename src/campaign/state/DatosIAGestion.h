// CDatosIAGestion: the memory of every computer player, one record each in the order their AI presidents
// were first set up, kept in the game state so that it lasts across turns and save games.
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

class CDatosIAGestion final
{
public:
    /// A new record for the player, appended.
    void AddIA(uint32_t uIDJugador)
    {
        TDatosIA datos;
        datos.uIDJugador = uIDJugador;
        m_IAs.push_back(datos);
    }
    bool HayIA(uint32_t uIDJugador) const { return Find(uIDJugador) != nullptr; }
    /// The economic part of the player's first record; callers ask only for players that have one (HayIA),
    /// and an unknown player gets a record appended rather than a crash.
    TDatosIAEconomica& GetIAEconomica(uint32_t uIDJugador) { return Get(uIDJugador).IAEconomica; }

    std::vector<TDatosIA> m_IAs;

private:
    const TDatosIA* Find(uint32_t uIDJugador) const
    {
        for (const TDatosIA& datos : m_IAs)
            if (datos.uIDJugador == uIDJugador)
                return &datos;
        return nullptr;
    }
    TDatosIA& Get(uint32_t uIDJugador)
    {
        if (!HayIA(uIDJugador))
            AddIA(uIDJugador);
        return *const_cast<TDatosIA*>(Find(uIDJugador));
    }
};
