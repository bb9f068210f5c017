// IHudBattlefield: what the battle minimap reads of the battlefield: the navigation map's grid, the
// scenario's area lists, the victory conditions' areas and building objectives, and the ground height of a
// troop, without depending on the services that own them.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class IHudBattlefield
{
public:
    /// The navigation map's cells along x and z and their sizes in world units.
    struct SNavGrid
    {
        uint32_t uCeldasX = 0;
        uint32_t uCeldasZ = 0;
        float fTamCeldaX = 0.0f;
        float fTamCeldaZ = 0.0f;
    };
    /// One named entry of a side's area list; type 2 marks an objective zone.
    struct SAreaEscenario
    {
        StrHandle hNombre;
        uint32_t uTipo = 0;
    };
    /// One area of the victory conditions.
    struct SAreaState
    {
        uint32_t m_Bando = 3; ///< 0 or 1 the side holding it, 3 none
        StrHandle m_Nombre;
        uint32_t m_uIDBatallon = 0; ///< the holder's campaign battalion
        float m_pos[2] = {0.0f, 0.0f};
    };
    /// One building objective of the victory conditions with its building's state.
    struct SObjetivoEdificio
    {
        uint32_t uIndiceEdificio = 0; ///< position in the map-object list
        bool bProteger = false;
        float pos[2] = {0.0f, 0.0f};
        /// A destructible building, not otherwise held, whose modules have no resistance left.
        bool bTomado = false;
    };

    static constexpr uint32_t kTipoAreaObjetivo = 2;
    static constexpr uint32_t kBandoNinguno = 3;

    /// False when the battle has no navigation map.
    virtual bool GetNavGrid(SNavGrid& grid) const = 0;
    /// The scenario's area list of the attacker (true) or the defender.
    virtual void GetAreasEscenario(bool bAtacante, std::vector<SAreaEscenario>& areas) const = 0;
    virtual void GetAreasVictoria(std::vector<SAreaState>& areas) const = 0;
    virtual void GetObjetivosEdificio(std::vector<SObjetivoEdificio>& objetivos) const = 0;
    /// Fills the troop's cached ground height on its first use.
    virtual void CacheGroundHeight(uint32_t uIDTropa) = 0;

protected:
    ~IHudBattlefield() = default;
};
