// IFuenteFinJuego: what the end-of-campaign dialogs read of the finished campaign (the players of the five
// powers, their scores and score figures, the victory types of the scoring rules, who won) and the two
// ways on they ask for. The live form works on the services of the dialogs' tree; tests give tables.
#pragma once

#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CProcTree;

class IFuenteFinJuego
{
public:
    /// The six figures of a power's column: provinces and capital kept, territories and capitals dominated,
    /// the places in military power, economic power and captured flags, and the quests done.
    using SFiguras = std::array<uint32_t, 6>;
    /// The text keys of a victory type.
    struct STextosVictoria
    {
        std::string sCabecera;
        std::string sDescripcion;
    };

    virtual ~IFuenteFinJuego() = default;

    virtual void ActualizarRanking() = 0;
    /// The campaign player of that player definition ("JUG_FRANCIA"); 0 when there is none.
    virtual uint32_t GetJugadorDeDef(const char* pszDefJugador) const = 0;
    virtual uint32_t GetJugadorLocal() const = 0;
    virtual uint32_t GetPuntuacion(uint32_t uIDJugador) const = 0;
    virtual SFiguras GetFiguras(uint32_t uIDJugador) const = 0;
    /// The victory type with the largest minimum score not above the score; empty keys without one.
    virtual STextosVictoria GetTextosVictoria(uint32_t uPuntuacion) const = 0;
    virtual bool HaGanado(uint32_t uIDJugador) const = 0;
    virtual StrHandle GetNombre(uint32_t uIDJugador) const = 0;
    virtual void ReanudarTurnos() = 0;
    virtual void SalirAlMenu() = 0;
};

/// The live form over the tree's services; what is missing reads as no player and does nothing.
std::unique_ptr<IFuenteFinJuego> CrearFuenteFinJuego(const CProcTree* pTree);
