// The ground overlays of the local human player: which troops show their reach and how, and the drawing.
#include "battle/mode/players/GroundOverlays.h"

#include "battle/map/Construccion.h"
#include "battle/mode/scenario/BattlePicker.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/Formacion.h"
#include "graphics/environment/GroundSource.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/debug/DebugDraw.h"
#include "render/debug/TerrainLine.h"

#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kOverlayAccionDisparar = 0x40;
/// Buildings whose garrison fires from its module like a troop in the open.
constexpr uint32_t kEdificioZonaA = 2;
constexpr uint32_t kEdificioZonaB = 3;

/// The battle overlays' line: short sides follow the ground, long ones run straight between their ends.
constexpr STerrainLineStyle kEstiloOverlay{50.0f, 20, 2.0f, 65, 7.0f, 100, 35.0f};

// Context for AlturaOverlay, which gets it back through an untyped pointer. It only borrows the
// ground, and Draw fills one per overlay because the elevation can differ.
struct SAltura
{
    const game::IGroundSource* pSuelo;
    float fElevacion;
};

// Height callback for the terrain line: ctx must point to an SAltura. It adds the same elevation
// that Draw gives to LayOnTerrain, so points the line style inserts between two corners sit at the
// corners' height above the ground.
float AlturaOverlay(const void* ctx, float fX, float fZ)
{
    const auto* p = static_cast<const SAltura*>(ctx);
    return p->pSuelo->GetGroundHeightAt(fX, fZ) + p->fElevacion;
}

SGroundOverlay FiringZoneOverlay(CTropaAI& ai, uint32_t uColor)
{
    // The zone must be recomputed before its vertices are read, or the outline would show the
    // reach from the last time it was computed.
    ai.ComputeFiringZone();
    SGroundOverlay out;
    out.contorno = ai.Datos().m_ConoVision.vertex;
    out.fElevacion = kElevacionZonaDisparo;
    out.uColor = uColor;
    return out;
}
} // namespace

// The corners start at +z and turn towards +x. The first corner is not repeated at the end,
// because Draw closes the loop itself.
SGroundOverlay RingOverlay(const TVector2& centro, float fRadio, uint32_t uColor)
{
    SGroundOverlay out;
    out.contorno.reserve(kSegmentosAnillo);
    for (uint32_t i = 0; i < kSegmentosAnillo; ++i)
    {
        // With 32 segments each step is 11.25 degrees: i = 0 gives (x, z + radius) and i = 8 gives
        // a quarter turn, (x + radius, z).
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegmentosAnillo;
        out.contorno.push_back({centro.x + fRadio * std::sin(a), centro.y + fRadio * std::cos(a)});
    }
    out.fElevacion = kElevacionAnillo;
    out.uColor = uColor;
    return out;
}

// Writes out only when it returns true, so a caller must not use the overlay after false. The null
// test on the troop AI has to stay ahead of the two tests that go through it.
bool RangeOverlayOf(CTropaBase& tropa, SGroundOverlay& out)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    CTropaAI* pAI = datos.m_pTropaAI;
    if (datos.m_UnidadesVivas <= 0 || pAI == nullptr || !pAI->m_svcDatosAITropa.m_Seleccionada ||
        pAI->IsInMeleeCombat())
        return false;
    // Artillery passes without the fire action's bit, while any other class needs bit 0x40 among
    // its currently available actions.
    if (datos.m_ClaseTropa != CTropaBase::kClaseArtilleria &&
        (datos.m_uFlagsAccionesDisponibles & kOverlayAccionDisparar) == 0)
        return false;
    const uint32_t uColor = datos.m_TipoBando == 1 ? kColorAtacante : kColorDefensor;
    // A garrisoned troop is handled apart, since its ring is centred on the module and not on the
    // troop's own position. The building pointer is read only once a module has been found.
    if (datos.m_idEdificio != kNingunId)
    {
        const game::CConstruccion* pEdificio = nullptr;
        const game::TModulo* pModulo = GetBuildingModule(tropa, &pEdificio);
        if (pModulo == nullptr)
            return false;
        const uint32_t uTipo = pEdificio->m_DatosConstruccion.m_TipoEdificio;
        // The other building types get a ring whose radius is the troop's range plus the module's
        // extra range, so a range of 3000 with an extra of 500 draws 3500.
        if (uTipo == kEdificioZonaA || uTipo == kEdificioZonaB)
            out = FiringZoneOverlay(*pAI, uColor);
        else
            out = RingOverlay({pModulo->m_CenterX, pModulo->m_CenterZ},
                              datos.m_fRngDis3 + pModulo->m_RangoExtra, uColor);
        return true;
    }
    if (datos.m_FormacionAct.m_Tipo == kFormacionCuadro || tropa.IsArtilleryFiring())
        out = RingOverlay(datos.m_Pos.pos, datos.m_fRngDis3, uColor);
    else
        out = FiringZoneOverlay(*pAI, uColor);
    return true;
}

CGroundOverlays::~CGroundOverlays()
{
    if (m_pBloque != nullptr)
        m_pBloque->Release();
}

void CGroundOverlays::Draw(const std::vector<SGroundOverlay>& overlays, const game::IGroundSource* pSuelo)
{
    // Leaving here also keeps the state block from being created until there is something to draw.
    if (overlays.empty() || pSuelo == nullptr)
        return;
    // The block is created on the first real draw and kept for later ones. The destructor gives it
    // back.
    if (m_pBloque == nullptr)
    {
        m_pBloque = new CGrxStateBlock;
        m_pBloque->SetRender(D3DRS_ALPHABLENDENABLE, 1);
        m_pBloque->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pBloque->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // The scope is closed below only if it was opened here, so begin and end stay paired.
    const bool bAmbito = BeginDebugScope(m_pBloque);
    const game::CBattlePicker picker(pSuelo);
    std::vector<TVector3> puntos;
    for (const SGroundOverlay& overlay : overlays)
    {
        // A single point has no side to draw, and an empty outline would leave no front point to
        // close the loop with.
        if (overlay.contorno.size() < 2)
            continue;
        picker.LayOnTerrain(overlay.contorno, puntos, overlay.fElevacion);
        // A strip does not join its ends, so the first point is repeated to draw the side from the
        // last corner back to the first.
        puntos.push_back(puntos.front());
        const SAltura altura{pSuelo, overlay.fElevacion};
        DrawTerrainLineStrip(puntos.data(), static_cast<uint32_t>(puntos.size()), overlay.uColor,
                             kEstiloOverlay, &AlturaOverlay, &altura);
    }
    if (bAmbito)
        EndDebugScope();
}
