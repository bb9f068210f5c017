// CHudBattlefieldAdapter: the battle HUD's battlefield over the navigation map, the scenario's map data,
// the ground, the troops and the pause, and the scenario's named reference points for scripted cameras.
#pragma once

#include "battle/hud/adapters/HudBattlefield.h"
#include "ui/widgets/scripting/BattleMapPoints.h"

#include <memory>
#include <vector>

// Declares the one object that serves both the HUD's battlefield interface and the reference
// points for scripted cameras. It borrows its services through a structure of pointers fixed at
// construction and owns just what it derives: the last path, the building list and the cached
// points. PlanPath must succeed before GetPathPointAtDistance can answer. The services are only
// declared ahead, so including this header does not pull in theirs.
class CBattlePause;
class IHudTroops;
class svcEstadoJuego;
class svcGestorRefuerzos;
namespace game
{
class CBattleMapData;
class CNavMap;
class CPath;
class IGroundSource;
class svcCondicionesVictoria;
class svcEscenario;
} // namespace game

// IHudBattlefield has a protected, non-virtual destructor, so the adapter is owned and deleted as
// this type and not through that interface.
class CHudBattlefieldAdapter final : public IHudBattlefield, public IBattleMapPoints
{
public:
    /// Any service may be null: what needs it then answers as an empty battlefield would.
    struct SServicios
    {
        game::svcEscenario* pEscenario = nullptr;
        game::CBattleMapData* pMapa = nullptr;
        game::CNavMap* pNavMap = nullptr;
        // Kept apart from the scenario pointer so that heights depend only on the ground
        // interface; CHudAdapters passes the scenario for both.
        const game::IGroundSource* pSuelo = nullptr;
        const CBattlePause* pPausa = nullptr;
        const IHudTroops* pTropas = nullptr;
        const game::svcCondicionesVictoria* pCondiciones = nullptr;
        const svcEstadoJuego* pEstado = nullptr;
        const svcGestorRefuerzos* pRefuerzos = nullptr;
    };
    explicit CHudBattlefieldAdapter(const SServicios& servicios);
    ~CHudBattlefieldAdapter();
    // Copying is ruled out because other code holds the adapter's address once it is attached to
    // the tree, and the path has a single owner.
    CHudBattlefieldAdapter(const CHudBattlefieldAdapter&) = delete;
    CHudBattlefieldAdapter& operator=(const CHudBattlefieldAdapter&) = delete;

    // IHudBattlefield
    void GetDeploymentZones(uint32_t uBando, std::vector<std::vector<SHudPunto>>& zonas) const override;
    bool GetNavGrid(SNavGrid& grid) const override;
    void GetAreasEscenario(bool bAtacante, std::vector<SAreaEscenario>& areas) const override;
    void GetAreasVictoria(std::vector<SAreaState>& areas) const override;
    void GetObjetivosEdificio(std::vector<SObjetivoEdificio>& objetivos) const override;
    void CacheGroundHeight(uint32_t uIDTropa) override;
    bool NavIntersectRay(const CRay& ray, TVector3& point) const override;
    bool FindSectorAt(float fX, float fZ, SSectorHud& sector) const override;
    bool CastTerrainRay(const CRay& ray, TVector3& point) const override;
    void PickTroops(const CRay& ray, std::vector<SEntradaPick>& entries) const override;
    bool GetEdificio(uint32_t uEdificio, SEdificioHud& edificio) const override;
    bool GetModulo(uint32_t uEdificio, uint32_t uModulo, SModuloHud& modulo) const override;
    // The reference is to a member, so it stays valid as long as the adapter does.
    const THudBuildingList& GetBuildingList() const override { return m_Edificios; }
    uint32_t ChooseBuildingSide(uint32_t uIDTropa, uint32_t uEdificio) const override;
    bool GetCuentaAtras(SCuentaAtras& cuenta) const override;
    bool CuentaAtrasParaBando(uint32_t uBando) const override;
    uint32_t GetJugadorBando(uint32_t uLista) const override;
    StrHandle GetClaveNacionJugador(uint32_t uIDJugador) const override;
    uint32_t GetBandoJugador(uint32_t uIDJugador) const override;
    bool HasReinforcementsFor(uint32_t uIDJugador) const override;
    bool Locate(float fX, float fZ, uint32_t uMascara, TVector3& point) const override;
    float GetGroundHeight(float fX, float fZ) const override;
    float PlanPath(float fX0, float fZ0, float fX1, float fZ1, uint32_t uMascara) override;
    bool GetPathPointAtDistance(float fDist, TVector3& point, float& fAng) const override;
    void ShowModuleMarker(uint32_t uEdificio, uint32_t uModulo, uint32_t uLado) override;
    void HideModuleMarker(uint32_t uEdificio, uint32_t uModulo) override;
    bool IsPaused() const override;

    // IBattleMapPoints
    uint32_t GetNumPuntosReferencia() const override;
    const SPuntoReferencia* GetPuntoReferencia(uint32_t uIndex) const override;

private:
    SServicios m_Servicios;
    THudBuildingList m_Edificios;
    std::unique_ptr<game::CPath> m_pRuta; ///< the last planned path; null without one
    // Mutable because the const getters fill the list on first use. That load takes no lock, so
    // first calls from several threads at once would need their own ordering.
    mutable std::vector<SPuntoReferencia> m_Puntos;
    // True once the scenario's points have been read, even if there were none.
    mutable bool m_bPuntos = false;
};
