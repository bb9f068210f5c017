// IFuenteProduccion: what the production dialogs read of the campaign: the producers of a province and their
// queues, what they can produce, the definitions, prices, times and ratings. The live form reads the services
// of the dialog's tree; tests give tables.
#pragma once

#include "campaign/state/Riquezas.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;

class IFuenteProduccion
{
public:
    /// The unit queues: battalions at barracks, ships at ports.
    enum EUnidad : uint32_t
    {
        UNIDAD_TROPA = 0,
        UNIDAD_BARCO = 1,
    };
    /// Building kinds that produce units.
    enum EEdificio : uint32_t
    {
        EDIFICIO_CUARTEL = 0,
        EDIFICIO_PUERTO_MILITAR = 3,
        EDIFICIO_PUERTO_COMERCIAL = 4,
    };

    /// A troop, ship or building definition as the dialogs show it; bExiste is false for an index that
    /// names none.
    struct SDefinicion
    {
        bool bExiste = false;
        StrHandle hName;
        StrHandle hDesc;
        StrHandle hDescShort;
        uint32_t tipo = 0;
        /// Base of its button styles: a troop's or ship's button texture, a building's identifier.
        StrHandle hImagen;
        /// A ship's defence, boarding, firing and manoeuvre percentages.
        uint32_t porcentajes[4] = {};
    };
    /// A battalion or ship kind a building enables, in the variant of the province's country.
    struct SUnidadHabilitada
    {
        bool bBarco = false;
        uint32_t uIdxDef = 0;
        StrHandle hImagen;
        StrHandle hName;
    };

    virtual ~IFuenteProduccion() = default;

    /// 0 political-military, 1 commercial, 2 statistics.
    virtual int32_t GetMapMode() const = 0;
    /// The location value of the province's definition: 0 land.
    virtual uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const = 0;
    /// The player's first building of that kind in the province; 0 when none.
    virtual uint32_t GetEdificio(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uTipo) const = 0;

    virtual SDefinicion GetDefUnidad(uint32_t uUnidad, uint32_t uIdx) const = 0;
    /// The troop definitions the barracks can produce, in its set's order.
    virtual std::vector<uint32_t> GetTropasProducibles(uint32_t uIDCuartel) const = 0;
    /// The warships (or trade ships) the player can order in the province.
    virtual std::vector<uint32_t> GetBarcosProducibles(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                       bool bMilitares) const = 0;
    /// The player's orders at the producer, the one in production first.
    virtual std::vector<uint32_t> GetCola(uint32_t uUnidad, uint32_t uIDJugador,
                                          uint32_t uIDProductor) const = 0;
    /// (turns - turns left) / turns of the one in production; 0 without one.
    virtual float GetProgreso(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIDProductor) const = 0;
    virtual uint32_t GetTurnosRestantes(uint32_t uUnidad, uint32_t uIDJugador,
                                        uint32_t uIDProductor) const = 0;
    virtual sRiquezas GetCoste(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const = 0;
    /// The upkeep per turn: a battalion's in the player's own province, a ship's base upkeep.
    virtual sRiquezas GetGasto(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual uint32_t GetTurnos(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const = 0;
    /// Troops: 2 with a firing range in the province, 1 with a training ground, else 0; ships: 1 with a
    /// naval school.
    virtual uint32_t GetNivelEntrenamiento(uint32_t uUnidad, uint32_t uIDJugador,
                                           uint32_t uIDProvincia) const = 0;
    /// The combat model's defence, charge, firing and speed ratings of the troop type at the level; false
    /// without a model.
    virtual bool GetIndicesTropa(uint32_t uTipo, uint32_t uNivel, uint32_t (&indices)[4]) const = 0;

    virtual SDefinicion GetDefEdificio(uint32_t uIdx) const = 0;
    /// The buildings the player may order in the province, in the rules' order.
    virtual std::vector<uint32_t> GetConstruccionesPosibles(uint32_t uIDJugador,
                                                            uint32_t uIDProvincia) const = 0;
    virtual bool PuedeConstruirEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx) const = 0;
    /// The player's constructions in the province, the one being built first.
    virtual std::vector<uint32_t> GetColaConstrucciones(uint32_t uIDJugador, uint32_t uIDProvincia) const = 0;
    virtual float GetProgresoConstruccion(uint32_t uIDJugador, uint32_t uIDProvincia) const = 0;
    virtual uint32_t GetTurnosRestantesConstruccion(uint32_t uIDJugador, uint32_t uIDProvincia) const = 0;
    /// The building's cost after the player's balancing.
    virtual sRiquezas GetCosteConstruccion(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual uint32_t GetTurnosConstruccion(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    /// The technology level (0 to 2) of the technology that permits the building.
    virtual uint32_t GetNivelConstruccion(uint32_t uIdx) const = 0;
    /// The player's technology level, 0 to 2; -1 without the player.
    virtual int32_t GetNivelTecnologico(uint32_t uIDJugador) const = 0;
    /// The battalions, then the ships, the building enables, for the province's country; kinds without such
    /// a variant are left out.
    virtual std::vector<SUnidadHabilitada> GetUnidadesHabilitadas(uint32_t uIdx,
                                                                  uint32_t uIDProvincia) const = 0;
};

/// The live form over the tree's services; what is missing reads as nothing to produce.
std::unique_ptr<IFuenteProduccion> CrearFuenteProduccion(const CProcTree* pTree);
