// The battle HUD's battlefield seam over the navigation map, the scenario and the ground.
#include "battle/hud/adapters/HudBattlefieldAdapter.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "core/math/Box.h"
#include "core/math/Ray.h"
#include "graphics/environment/GroundSource.h"

#include <algorithm>
#include <cmath>

namespace
{
// Answers the battle HUD's questions by translating the battle services' data into the HUD's own
// structures. Each query checks the services it needs and falls back to an empty list, false, zero
// or an empty handle when one is null. Rays are tested against the navigation surfaces, the ground
// heights or the troops' oriented boxes. Two results are kept between calls: the path from
// PlanPath, which GetPathPointAtDistance then samples, and the reference points, read once on
// first use. In the navigation map's 2-D vectors, y holds the world's z.
constexpr uint32_t kTipoZonaDespliegue = 2;
/// Locate keeps points this far inside the navigation map's bounds.
constexpr float kMargenMapa = 30.0f;
/// The ground is searched along a pick ray in steps of this many units, up to this far.
constexpr float kPasoRayoSuelo = 50.0f;
// With steps of 50 units this bounds a ray that never meets the ground to about 4000 height
// samples.
constexpr float kAlcanceRayoSuelo = 200000.0f;
/// A troop's block is picked this far round its outer soldiers, up to a soldier's height.
constexpr float kMargenPick = 80.0f;
constexpr float kAlturaPick = 180.0f;
} // namespace

// Only the pointers are copied, so the services must outlive the adapter.
CHudBattlefieldAdapter::CHudBattlefieldAdapter(const SServicios& servicios) : m_Servicios(servicios) {}

// Defined here because the header only declares CPath, and the unique_ptr that owns the path needs
// the complete type to delete it.
CHudBattlefieldAdapter::~CHudBattlefieldAdapter() = default;

void CHudBattlefieldAdapter::GetDeploymentZones(uint32_t uBando, std::vector<std::vector<SHudPunto>>& zonas) const
{
    // Cleared before the map is checked, so a caller that reuses its vector never sees zones of an
    // earlier call.
    zonas.clear();
    if (m_Servicios.pMapa == nullptr)
        return;
    for (const game::SZone& zona : m_Servicios.pMapa->m_Zones)
    {
        // A zone's second field holds the side that owns it. An outline of two points encloses no
        // area and is dropped.
        if (zona.kind != kTipoZonaDespliegue || zona.second != uBando || zona.polygon.size() < 3)
            continue;
        std::vector<SHudPunto>& contorno = zonas.emplace_back();
        for (const std::array<float, 2>& punto : zona.polygon)
            contorno.push_back({punto[0], punto[1]});
    }
}

bool CHudBattlefieldAdapter::GetNavGrid(SNavGrid& grid) const
{
    // The sizes come from the map data, yet the grid is reported only once the navigation map over
    // it is built.
    if (m_Servicios.pMapa == nullptr || m_Servicios.pNavMap == nullptr || !m_Servicios.pNavMap->IsBuilt())
        return false;
    grid = {m_Servicios.pMapa->m_CellsX, m_Servicios.pMapa->m_CellsZ, m_Servicios.pMapa->m_CellSizeX,
            m_Servicios.pMapa->m_CellSizeZ};
    return true;
}

void CHudBattlefieldAdapter::GetAreasEscenario(bool bAtacante, std::vector<SAreaEscenario>& areas) const
{
    areas.clear();
    if (m_Servicios.pMapa == nullptr)
        return;
    // Every sub-condition of the side's objectives with its kind; only a zone's names an area.
    for (const game::TObjetivo& objetivo : m_Servicios.pMapa->GetObjectives(bAtacante ? 1u : 0u))
        for (const game::sSubCondicion& sub : objetivo)
            areas.push_back({sub.m_Tipo == game::svcCondicionesVictoria::kProteccionZona
                                 ? StrHandle(sub.ZoneName().c_str())
                                 : StrHandle(),
                             sub.m_Tipo});
}

void CHudBattlefieldAdapter::GetAreasVictoria(std::vector<SAreaState>& areas) const
{
    areas.clear();
    if (m_Servicios.pCondiciones == nullptr)
        return;
    for (const game::svcCondicionesVictoria::SAreaState& estado : m_Servicios.pCondiciones->GetAreaStates())
    {
        // The two SAreaState types share a name but are separate, so the fields are copied one by
        // one.
        SAreaState& area = areas.emplace_back();
        area.m_Bando = estado.m_Bando;
        area.m_Nombre = estado.m_Nombre;
        area.m_uIDBatallon = estado.m_uIDBatallon;
        area.m_pos[0] = estado.m_pos.x;
        area.m_pos[1] = estado.m_pos.y;
    }
}

// The victory conditions keep no building objective.
void CHudBattlefieldAdapter::GetObjetivosEdificio(std::vector<SObjetivoEdificio>& objetivos) const
{
    objetivos.clear();
}

// The troop view computes the height under a troop on demand.
void CHudBattlefieldAdapter::CacheGroundHeight(uint32_t) {}

bool CHudBattlefieldAdapter::NavIntersectRay(const CRay& ray, TVector3& point) const
{
    // A map that is not built yet counts as no map. The battle screen's GroundPoint then tries the
    // terrain ray instead.
    return m_Servicios.pNavMap != nullptr && m_Servicios.pNavMap->IsBuilt() &&
           m_Servicios.pNavMap->RayHitSurfaces(ray, point);
}

bool CHudBattlefieldAdapter::FindSectorAt(float fX, float fZ, SSectorHud& sector) const
{
    if (m_Servicios.pNavMap == nullptr || !m_Servicios.pNavMap->IsBuilt())
        return false;
    const game::TSector* pSector = m_Servicios.pNavMap->FindSectorAt(TVector2{fX, fZ});
    if (pSector == nullptr)
        return false;
    // The sector is written only on success; on a false return the caller's structure keeps its
    // earlier contents.
    sector.bActivo = pSector->walkable;
    sector.uFlags = pSector->terrain;
    return true;
}

bool CHudBattlefieldAdapter::CastTerrainRay(const CRay& ray, TVector3& point) const
{
    if (m_Servicios.pSuelo == nullptr)
        return false;
    // The ray's direction need not have unit length. Dividing the step by the length keeps samples
    // 50 units apart: with a length of 2, t grows by 25 each time.
    const float fLargo = std::sqrt(ray.m_vDirection.x * ray.m_vDirection.x +
                                   ray.m_vDirection.y * ray.m_vDirection.y +
                                   ray.m_vDirection.z * ray.m_vDirection.z);
    // Written as a negated comparison so that a NaN length is rejected along with zero; either
    // would spoil the step computed next.
    if (!(fLargo > 0.0f))
        return false;
    // March along the ray until it passes below the ground, then halve the last step.
    const float fPaso = kPasoRayoSuelo / fLargo;
    // The parameter of the last sample found above the ground, or the ray's origin before the
    // first sample.
    float t0 = 0.0f;
    for (float t = fPaso; t * fLargo <= kAlcanceRayoSuelo; t += fPaso)
    {
        const TVector3 p = ray.PointAt(t);
        if (p.y <= m_Servicios.pSuelo->GetGroundHeightAt(p.x, p.z))
        {
            float a = t0;
            float b = t;
            // Here b stays at or below the ground while a is the upper end of the bracket. Twenty
            // halvings shrink a 50-unit step to about 0.00005 units.
            for (int i = 0; i < 20; ++i)
            {
                const float m = 0.5f * (a + b);
                const TVector3 q = ray.PointAt(m);
                (q.y <= m_Servicios.pSuelo->GetGroundHeightAt(q.x, q.z) ? b : a) = m;
            }
            point = ray.PointAt(b);
            // The height is read again at the final x and z, so that the point lies on the ground
            // and not slightly under it.
            point.y = m_Servicios.pSuelo->GetGroundHeightAt(point.x, point.z);
            return true;
        }
        t0 = t;
    }
    return false;
}

void CHudBattlefieldAdapter::PickTroops(const CRay& ray, std::vector<SEntradaPick>& entries) const
{
    entries.clear();
    const IHudTroops* pTropas = m_Servicios.pTropas;
    if (pTropas == nullptr)
        return;
    // ID 0 ends the walk over the troops. The entries follow this walk and are not sorted by
    // distance along the ray.
    for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        float fAncho = 0.0f;
        float fFondo = 0.0f;
        // Troops without units or without a formation size have no block to hit and are left out.
        if (!pTropas->GetTropa(uID, view) || view.uUnidades == 0 || !pTropas->GetFormationSize(uID, fAncho, fFondo))
            continue;
        // A troop is picked where the ray crosses its soldiers' block, from the ground to their heads: the
        // block stands round their mean point along the troop's heading, not round its position, which a
        // column leads, so that a sphere round it reached far ahead of the column and missed its tail.
        const float fSuelo = GetGroundHeight(view.centro[0], view.centro[1]);
        COBB bloque;
        bloque.m_vCentre = {view.centro[0], fSuelo + 0.5f * kAlturaPick, view.centro[1]};
        // Axis 0 runs along the block's width and axis 2 along its depth, the heading. At heading
        // 0 they are (1, 0, 0) and (0, 0, 1); at 90 degrees they turn to (0, 0, -1) and (1, 0, 0).
        bloque.m_vAxis[0] = {std::cos(view.fAng), 0.0f, -std::sin(view.fAng)};
        bloque.m_vAxis[1] = {0.0f, 1.0f, 0.0f};
        bloque.m_vAxis[2] = {std::sin(view.fAng), 0.0f, std::cos(view.fAng)};
        // Extents are half sizes, so a block 400 wide gets 200 + 80 = 280 to each side.
        // Vertically, the centre 90 above the ground with an extent of 90 covers 0 to 180.
        bloque.m_fExtent[0] = 0.5f * fAncho + kMargenPick;
        bloque.m_fExtent[1] = 0.5f * kAlturaPick;
        bloque.m_fExtent[2] = 0.5f * fFondo + kMargenPick;
        // The radius reported is the half diagonal of the block seen from above: extents of 300
        // and 400 give 500.
        if (ray.IntersectsOBB(bloque))
            entries.push_back({false, uID, {view.centro[0], fSuelo, view.centro[1]},
                               std::hypot(bloque.m_fExtent[0], bloque.m_fExtent[2])});
    }
}

// The map-object list's buildings are not offered to the HUD yet.
bool CHudBattlefieldAdapter::GetEdificio(uint32_t, SEdificioHud&) const
{
    return false;
}

bool CHudBattlefieldAdapter::GetModulo(uint32_t, uint32_t, SModuloHud&) const
{
    return false;
}

uint32_t CHudBattlefieldAdapter::ChooseBuildingSide(uint32_t, uint32_t) const
{
    return 0;
}

bool CHudBattlefieldAdapter::GetCuentaAtras(SCuentaAtras& cuenta) const
{
    const game::svcCondicionesVictoria* pCondiciones = m_Servicios.pCondiciones;
    // The timer must be both enabled and counting; otherwise the caller's structure is left
    // untouched.
    if (pCondiciones == nullptr || !pCondiciones->m_bTimerEnabled || !pCondiciones->m_bTimerCounting)
        return false;
    // A total of zero means no limit is set, and the elapsed time is still reported.
    cuenta.bLimite = pCondiciones->m_uTicsTotal != 0;
    cuenta.uLimite = pCondiciones->m_uTicsTotal;
    cuenta.uTranscurrido = pCondiciones->m_uTicsElapsed;
    return true;
}

// The countdown runs for the side that leads.
bool CHudBattlefieldAdapter::CuentaAtrasParaBando(uint32_t uBando) const
{
    return m_Servicios.pCondiciones != nullptr && m_Servicios.pCondiciones->m_GanadorActual == uBando;
}

uint32_t CHudBattlefieldAdapter::GetJugadorBando(uint32_t uLista) const
{
    // The first troop of the side names its player: 0 the attackers (side 1), 1 the defenders (side 0).
    const IHudTroops* pTropas = m_Servicios.pTropas;
    // Lists above 1 are refused here because the choice below would otherwise treat them as the
    // defenders.
    if (pTropas == nullptr || uLista > 1)
        return 0;
    const uint32_t uBando = uLista == 0 ? 1u : 0u;
    for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
        if (STroopView view; pTropas->GetTropa(uID, view) && view.uBando == uBando)
            return pTropas->GetIDJugador(uID);
    return 0;
}

StrHandle CHudBattlefieldAdapter::GetClaveNacionJugador(uint32_t uIDJugador) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetIDDefJugador(uIDJugador) : StrHandle();
}

uint32_t CHudBattlefieldAdapter::GetBandoJugador(uint32_t uIDJugador) const
{
    const IHudTroops* pTropas = m_Servicios.pTropas;
    // Player 0 stands for no player, the same value GetJugadorBando returns when it finds none, so
    // it is not searched for.
    if (pTropas != nullptr && uIDJugador != 0)
        for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
            if (STroopView view; pTropas->GetIDJugador(uID) == uIDJugador && pTropas->GetTropa(uID, view))
                return view.uBando == 1 ? 1u : 0u;
    // An unknown player, or one without troops, gets the same answer as a defender, so a 0 does
    // not prove that the player exists.
    return 0;
}

bool CHudBattlefieldAdapter::HasReinforcementsFor(uint32_t uIDJugador) const
{
    return m_Servicios.pRefuerzos != nullptr && m_Servicios.pRefuerzos->HasReinforcements(uIDJugador);
}

bool CHudBattlefieldAdapter::Locate(float fX, float fZ, uint32_t uMascara, TVector3& point) const
{
    game::CNavMap* pMapa = m_Servicios.pNavMap;
    if (pMapa == nullptr || !pMapa->IsBuilt())
        return false;
    const float fMinX = pMapa->GetMinX() + kMargenMapa;
    // On a map narrower than twice the margin the upper bound would fall below the lower one,
    // which std::clamp does not allow. For bounds 0 to 40 the limits are 30 and 10, and the
    // maximum raises the second to 30.
    const float fMaxX = std::max(pMapa->GetMaxX() - kMargenMapa, fMinX);
    const float fMinZ = pMapa->GetMinZ() + kMargenMapa;
    const float fMaxZ = std::max(pMapa->GetMaxZ() - kMargenMapa, fMinZ);
    const TVector2 p{std::clamp(fX, fMinX, fMaxX), std::clamp(fZ, fMinZ, fMaxZ)};
    // The clamped point is filled in before the sector is tested, so a caller gets a usable
    // position even when the mask does not match. Without a built map it is not written.
    point = {p.x, GetGroundHeight(p.x, p.y), p.y};
    const game::TSector* pSector = pMapa->FindSectorAt(p);
    return pSector != nullptr && (pSector->terrain & uMascara) != 0;
}

float CHudBattlefieldAdapter::GetGroundHeight(float fX, float fZ) const
{
    return m_Servicios.pSuelo != nullptr ? m_Servicios.pSuelo->GetGroundHeightAt(fX, fZ) : 0.0f;
}

float CHudBattlefieldAdapter::PlanPath(float fX0, float fZ0, float fX1, float fZ1, uint32_t uMascara)
{
    // The old path goes first, so after any failure below GetPathPointAtDistance returns false and
    // does not follow a stale route.
    m_pRuta.reset();
    game::CNavMap* pMapa = m_Servicios.pNavMap;
    if (pMapa == nullptr || !pMapa->IsBuilt())
        return 0.0f;
    game::CPathPlanner planner;
    if (!planner.Reset(pMapa))
        return 0.0f;
    game::TPosMundo desde{{fX0, fZ0}, nullptr};
    game::TPosMundo hasta{{fX1, fZ1}, nullptr};
    // Both ends must lie in a sector of the map before the planner is started.
    if (pMapa->LocateSector(desde) == nullptr || pMapa->LocateSector(hasta) == nullptr)
        return 0.0f;
    game::SPathQuery consulta;
    consulta.bTroop = true;
    consulta.uMask = uMascara;
    auto pRuta = std::make_unique<game::CPath>();
    // The path is planned into a local object and stored only on success. Fewer than two points
    // give no stretch to walk along, so that counts as no path.
    if (!planner.Start(desde, hasta, pRuta.get(), consulta) || pRuta->m_puntosRuta.size() < 2)
        return 0.0f;
    m_pRuta = std::move(pRuta);
    return m_pRuta->m_len;
}

bool CHudBattlefieldAdapter::GetPathPointAtDistance(float fDist, TVector3& point, float& fAng) const
{
    if (!m_pRuta)
        return false;
    game::TPosMundo punto;
    float fRumbo = 0.0f;
    // Distances outside the path are pulled to its ends: on a path 600 long, 900 samples the end
    // and -50 the start.
    if (!m_pRuta->GetPointAtDistance(std::clamp(fDist, 0.0f, m_pRuta->m_len), punto, nullptr, nullptr, 0, &fRumbo,
                                   true))
        return false;
    // The path is flat, so the height comes from the ground under the sampled point. Both outputs
    // are written only on success.
    point = {punto.pos.x, GetGroundHeight(punto.pos.x, punto.pos.y), punto.pos.y};
    fAng = fRumbo;
    return true;
}

// Buildings are not offered yet, so there is no module marker to show.
void CHudBattlefieldAdapter::ShowModuleMarker(uint32_t, uint32_t, uint32_t) {}

void CHudBattlefieldAdapter::HideModuleMarker(uint32_t, uint32_t) {}

bool CHudBattlefieldAdapter::IsPaused() const
{
    return m_Servicios.pPausa != nullptr && m_Servicios.pPausa->IsPaused();
}

uint32_t CHudBattlefieldAdapter::GetNumPuntosReferencia() const
{
    // The flag, and not an empty list, tells whether the points were read, so a scenario without
    // points is not asked again. Without a scenario the flag stays false.
    if (!m_bPuntos && m_Servicios.pEscenario != nullptr)
    {
        StrHandle hNombre;
        TVector3 pos{};
        // Indices run from 0 up to the first one the scenario refuses, so that refusal fixes the
        // count.
        for (uint32_t i = 0; m_Servicios.pEscenario->GetReferencePoint(i, hNombre, pos); ++i)
        {
            SPuntoReferencia& punto = m_Puntos.emplace_back();
            punto.hName = hNombre;
            punto.pos[0] = pos.x;
            punto.pos[1] = pos.y;
            punto.pos[2] = pos.z;
        }
        m_bPuntos = true;
    }
    return static_cast<uint32_t>(m_Puntos.size());
}

const SPuntoReferencia* CHudBattlefieldAdapter::GetPuntoReferencia(uint32_t uIndex) const
{
    // Calling the count first loads the list, so this works even as the first call. The list does
    // not grow after that load, and the returned pointer stays valid while the adapter lives.
    return uIndex < GetNumPuntosReferencia() ? &m_Puntos[uIndex] : nullptr;
}
