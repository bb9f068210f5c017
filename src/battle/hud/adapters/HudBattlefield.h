// IHudBattlefield: what the battle HUD reads of the battlefield: the navigation map's grid, sectors and ray
// test, the terrain ray, the battle pick list, the buildings and their modules, the scenario's area lists,
// the victory conditions' areas, building objectives and countdown, the players of the two sides, the
// reinforcements and the pause, without depending on the services that own them.
#pragma once

#include "battle/hud/adapters/HudTroops.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CRay;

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

    /// A navigation sector as the HUD tests it.
    struct SSectorHud
    {
        bool bActivo = false;
        uint32_t uFlags = 0; ///< tested against passability masks
    };
    /// One entry of the battle pick list along a ray: a troop, or a soldier standing for its troop.
    struct SEntradaPick
    {
        bool bSoldado = false;
        uint32_t uIDTropa = 0; ///< the troop, or the soldier's troop
        TVector3 pos{};
        float fRadio = 0.0f;
    };
    /// A building of the map-object list.
    struct SEdificioHud
    {
        uint32_t uTipo = 0;  ///< type code: 1 and 8 to 10 category 1, 2 and 3 category 3, 4 to 6 category 2
        uint32_t uFlags = 0; ///< flag 8: may be occupied
        bool bConPropietario = false;
        uint32_t uBando = 0; ///< the owner's side, with an owner
        uint32_t uNumModulos = 0;
    };
    /// One module of a building.
    struct SModuloHud
    {
        uint32_t uTipo = 0;          ///< kind bits
        uint32_t uPlazas = 0;        ///< places for a garrison
        uint32_t uTropaApostada = 0; ///< 0 for none
        bool bLibre = true;
    };
    /// The victory conditions' countdown while it runs.
    struct SCuentaAtras
    {
        bool bLimite = false; ///< a time limit is set
        uint32_t uLimite = 0;
        uint32_t uTranscurrido = 0;
    };

    static constexpr uint32_t kTipoAreaObjetivo = 2;
    static constexpr uint32_t kBandoNinguno = 3;

    /// The scenario's deployment zones (kind 2) owned by the side, each an outline of at least three (x, z)
    /// points; shorter outlines are no zones.
    virtual void GetDeploymentZones(uint32_t uBando, std::vector<std::vector<SHudPunto>>& zonas) const = 0;
    /// False when the battle has no navigation map.
    virtual bool GetNavGrid(SNavGrid& grid) const = 0;
    /// The scenario's area list of the attacker (true) or the defender.
    virtual void GetAreasEscenario(bool bAtacante, std::vector<SAreaEscenario>& areas) const = 0;
    virtual void GetAreasVictoria(std::vector<SAreaState>& areas) const = 0;
    virtual void GetObjetivosEdificio(std::vector<SObjetivoEdificio>& objetivos) const = 0;
    /// Fills the troop's cached ground height on its first use.
    virtual void CacheGroundHeight(uint32_t uIDTropa) = 0;

    /// The first point where the ray meets a sector of the navigation map; false without a map or a hit.
    virtual bool NavIntersectRay(const CRay& ray, TVector3& point) const = 0;
    /// The navigation sector holding the point; false when none does.
    virtual bool FindSectorAt(float fX, float fZ, SSectorHud& sector) const = 0;
    /// The nearest terrain point under the ray; false when the terrain is not met.
    virtual bool CastTerrainRay(const CRay& ray, TVector3& point) const = 0;
    /// The battle pick service's list along the ray, in its order.
    virtual void PickTroops(const CRay& ray, std::vector<SEntradaPick>& entries) const = 0;

    /// The building at that position of the map-object list; false when there is none.
    virtual bool GetEdificio(uint32_t uEdificio, SEdificioHud& edificio) const = 0;
    virtual bool GetModulo(uint32_t uEdificio, uint32_t uModulo, SModuloHud& modulo) const = 0;
    /// The buildings as the cursor windows read them.
    virtual const THudBuildingList& GetBuildingList() const = 0;
    /// The side of the building (0 or 1) nearer to the troop.
    virtual uint32_t ChooseBuildingSide(uint32_t uIDTropa, uint32_t uEdificio) const = 0;

    /// False when no countdown runs.
    virtual bool GetCuentaAtras(SCuentaAtras& cuenta) const = 0;
    /// The countdown's side test.
    virtual bool CuentaAtrasParaBando(uint32_t uBando) const = 0;
    /// The first player of a side list (0 the attackers, 1 the defenders); 0 when the list is empty.
    virtual uint32_t GetJugadorBando(uint32_t uLista) const = 0;
    /// The player's country key ("JUG_FRANCIA"...); the empty handle for an unknown player.
    virtual StrHandle GetClaveNacionJugador(uint32_t uIDJugador) const = 0;
    /// The player's side, 1 attackers or 0 defenders.
    virtual uint32_t GetBandoJugador(uint32_t uIDJugador) const = 0;
    virtual bool HasReinforcementsFor(uint32_t uIDJugador) const = 0;

    /// The point clamped into the navigation map with a 30-unit margin (y the ground height there); true when
    /// its sector exists and its flags share a bit with the passability mask.
    virtual bool Locate(float fX, float fZ, uint32_t uMascara, TVector3& point) const = 0;
    /// The ground height at a point (0 off the map).
    virtual float GetGroundHeight(float fX, float fZ) const = 0;
    /// Plans a path between two ground points for the mask and keeps it; its length, 0 when there is none.
    virtual float PlanPath(float fX0, float fZ0, float fX1, float fZ1, uint32_t uMascara) = 0;
    /// The point and heading (radians) at a distance along the last planned path; false without one.
    virtual bool GetPathPointAtDistance(float fDist, TVector3& point, float& fAng) const = 0;
    /// Shows the module's placement marker at its point and angle (plus 180 degrees for side 1).
    virtual void ShowModuleMarker(uint32_t uEdificio, uint32_t uModulo, uint32_t uLado) = 0;
    virtual void HideModuleMarker(uint32_t uEdificio, uint32_t uModulo) = 0;
    virtual bool IsPaused() const = 0;

protected:
    ~IHudBattlefield() = default;
};
