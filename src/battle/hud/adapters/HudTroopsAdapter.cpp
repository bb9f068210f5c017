// The battle HUD's troop seam over the troop manager and the battalions.
#include "battle/hud/adapters/HudTroopsAdapter.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace
{
/// The nearest range inside which a gun may not lay on a point: its first range band.
float MinimumRange(const game::svcDatosTropa& datos)
{
    // A negative first band counts as 0. IsTargetTooClose squares this value, so -50 would become
    // 2500 and rule out near points; with 0 no point is too close.
    return std::max(datos.m_fRngDis1, 0.0f);
}
} // namespace

CTropaBase* CHudTroopsAdapter::Find(uint32_t uIDTropa) const
{
    // Id 0 stands for no troop and gives null without a lookup. The callers test the result before
    // using it.
    return uIDTropa != 0 ? m_Tropas.FindTropa(uIDTropa) : nullptr;
}

uint32_t CHudTroopsAdapter::GetFirstTropaId() const
{
    return m_Tropas.GetFirstTropaId();
}

uint32_t CHudTroopsAdapter::GetNextTropaId(uint32_t uIDTropa) const
{
    return m_Tropas.GetNextTropaId(uIDTropa);
}

// Copies the troop's data into the view; a false return leaves the view untouched. A living count
// below 0 is raised to 0 before the unsigned cast, where -1 would become over four billion and the
// list size would win the minimum. A stamina of 70 is shown as a fatigue of 30.
bool CHudTroopsAdapter::GetTropa(uint32_t uIDTropa, STroopView& view) const
{
    CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr)
        return false;
    const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
    view.uIDTropa = datos.m_uIDTropa;
    // A falling soldier leaves the list before the living count drops, and the HUD hears of him in between:
    // no more are alive than stand in the list.
    view.uUnidades = std::min(static_cast<uint32_t>(std::max(datos.m_UnidadesVivas, 0)),
                              static_cast<uint32_t>(datos.m_Unidades.size()));
    view.iVidaTotal = datos.m_VidaTotal;
    view.uRango = datos.m_Rango;
    // Stamina falls from 100 as the troop tires; the widgets show what it has lost.
    view.fFatiga = std::clamp(100.0f - datos.m_Resistencia, 0.0f, 100.0f);
    view.uBando = datos.m_TipoBando;
    view.uClase = datos.m_ClaseTropa;
    view.uTipo = datos.m_TipoTropa;
    // The logic position is a ground-plane pair, so its y is the world's z and goes to pos[2];
    // pos[1] takes the height.
    view.pos[0] = datos.m_Pos.pos.x;
    // The height is used only once it is marked valid; until then the troop is reported at height
    // 0.
    view.pos[1] = datos.m_bHeightValid ? datos.m_Height : 0.0f;
    view.pos[2] = datos.m_Pos.pos.y;
    // Again a ground-plane pair: the second value is a z, not a height.
    view.centro[0] = datos.m_Center.x;
    view.centro[1] = datos.m_Center.y;
    view.fAng = datos.m_Ang;
    view.uAccion = pTropa->GetStateAction();
    return true;
}

void CHudTroopsAdapter::SendTropaAIMessage(uint32_t uIDTropa, const sMsg& msg)
{
    // The message is dropped without notice when the troop is unknown or has no troop AI.
    if (CTropaBase* pTropa = Find(uIDTropa); pTropa != nullptr && pTropa->m_svcDatosTropa.m_pTropaAI != nullptr)
        pTropa->m_svcDatosTropa.m_pTropaAI->HandleMessage(msg);
}

void CHudTroopsAdapter::ChangeState(uint32_t uIDTropa, uint32_t uAccion)
{
    // As with messages, a change for an unknown troop or one without a troop AI is dropped; the
    // caller gets no sign of it.
    if (CTropaBase* pTropa = Find(uIDTropa); pTropa != nullptr && pTropa->m_svcDatosTropa.m_pTropaAI != nullptr)
        pTropa->m_svcDatosTropa.m_pTropaAI->ChangeState(uAccion, nullptr, StrHandle(), true);
}

// The soldiers' scripted animations have no player in the battalion yet: nothing plays, nothing lasts.
float CHudTroopsAdapter::PlayAnimation(uint32_t, const StrHandle&, int32_t)
{
    return 0.0f;
}

void CHudTroopsAdapter::StopAnimation(uint32_t) {}

void CHudTroopsAdapter::SendGoToMsg(uint32_t uIDTropa, float fX, float fZ, const StrHandle& hSender, bool bHeading,
                                    float fHeading)
{
    // The leading :: is needed: inside the class the plain name finds this method and hides the
    // free function that does the work.
    if (const CTropaBase* pTropa = Find(uIDTropa))
        ::SendGoToMsg(*pTropa, TVector2{fX, fZ}, hSender, bHeading, fHeading);
}

bool CHudTroopsAdapter::GetInfoFigures(uint32_t uIDTropa, STroopFigures& figures) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr)
        return false;
    float valores[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    pTropa->GetHudCombatValues(valores);
    // A NaN or an infinity has no integer value and its cast would be undefined, so it shows as 0.
    // Finite values lose their fraction: 12.9 gives 12.
    for (int i = 0; i < 4; ++i)
        figures.figuras[i] = std::isfinite(valores[i]) ? static_cast<int32_t>(valores[i]) : 0;
    // Class 2 troops keep only the range modifier; the defence, damage and speed modifiers are put
    // to 0 for them. The range bonus is asked of every class.
    const bool bArtilleria = pTropa->m_svcDatosTropa.m_ClaseTropa == 2;
    figures.modificadores[0] = static_cast<int32_t>(pTropa->GetArtilleryRangeBonus());
    figures.modificadores[1] = bArtilleria ? 0 : pTropa->GetDefenceBonus();
    figures.modificadores[2] = bArtilleria ? 0 : pTropa->GetFormationDamageModifier();
    figures.modificadores[3] = bArtilleria ? 0 : static_cast<int32_t>(pTropa->GetFormationSpeedModifier());
    return true;
}

uint32_t CHudTroopsAdapter::GetIDBatallon(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    return pTropa != nullptr ? pTropa->m_svcDatosTropa.m_uIDBatallon : 0;
}

uint32_t CHudTroopsAdapter::GetIDJugador(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr || m_pEstado == nullptr)
        return 0;
    // The player is found through the battalion: the troop's battalion id is looked up in the
    // campaign state, and a battalion without a player gives 0.
    const SJugador* pJugador = m_pEstado->GetJugadorDeBatallon(pTropa->m_svcDatosTropa.m_uIDBatallon);
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

bool CHudTroopsAdapter::IsInSquare(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    return pTropa != nullptr && pTropa->m_svcDatosTropa.m_EstadoFormacion == kFormacionCuadro;
}

bool CHudTroopsAdapter::AcceptsAttackInSquare(uint32_t uIDTropa, uint32_t uIDObjetivo) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    const CTropaBase* pObjetivo = Find(uIDObjetivo);
    // An unknown troop answers true whatever the target. A known troop answers false when the
    // target is unknown or it has no troop AI to ask.
    if (pTropa == nullptr || pObjetivo == nullptr || pTropa->m_svcDatosTropa.m_pTropaAI == nullptr)
        return pTropa == nullptr;
    // A square does not march: it takes only a target its fire reaches from where it stands.
    return pTropa->m_svcDatosTropa.m_pTropaAI->CanAttack(*pObjetivo, false);
}

bool CHudTroopsAdapter::IsTargetTooFar(uint32_t uIDTropa, float fX, float fZ) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    // An unknown troop is never too far, so false alone does not prove that the point can be hit.
    return pTropa != nullptr && !IsInEffectiveRange(*pTropa, TVector2{fX, fZ});
}

bool CHudTroopsAdapter::IsTargetTooClose(uint32_t uIDTropa, float fX, float fZ) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr)
        return false;
    const float fMin = MinimumRange(pTropa->m_svcDatosTropa);
    // Squares are compared to spare the square root. The limit itself is allowed: with a minimum
    // of 50, a point at 40 is too close (1600 < 2500) and one at exactly 50 is not.
    return SquaredDistanceTo(*pTropa, TVector2{fX, fZ}) < fMin * fMin;
}

void CHudTroopsAdapter::SetVisible(uint32_t uIDTropa, bool bVisible)
{
    if (CTropaBase* pTropa = Find(uIDTropa))
        pTropa->SetVisible(bVisible);
}

bool CHudTroopsAdapter::GetWaypoints(uint32_t uIDTropa, std::vector<SHudPunto>& puntos) const
{
    // Cleared before the lookup, so an unknown troop leaves an empty list and not the caller's
    // earlier points.
    puntos.clear();
    const CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr)
        return false;
    for (const TVector2& punto : pTropa->m_svcDatosTropa.m_ListaDestinos)
        puntos.push_back({punto.x, punto.y});
    return true;
}

uint32_t CHudTroopsAdapter::GetFormationKind(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    return pTropa != nullptr ? pTropa->m_svcDatosTropa.m_EstadoFormacion : 0;
}

float CHudTroopsAdapter::GetSpacing(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    // Only the X spacing is given, the one FormationSize applies between columns; a different Z
    // spacing does not show here.
    return pTropa != nullptr ? pTropa->m_svcDatosTropa.m_FormacionAct.m_SeparacionX : 0.0f;
}

void CHudTroopsAdapter::PlaceAt(uint32_t uIDTropa, float fX, float fZ, float fAng)
{
    if (CTropaBase* pTropa = Find(uIDTropa))
    {
        // The engine lays the formation from the point's sector.
        game::TPosMundo destino{{fX, fZ}, nullptr};
        // Without a navigation map the destination keeps the raw point and a null sector. With
        // one, the point is located under the troop's own terrain flags.
        if (game::CNavMap* pMapa = pTropa->GetNavMap())
            destino = pMapa->Locate(destino.pos, pTropa->m_svcDatosTropa.m_uFlagsTipoTerreno);
        pTropa->SetDestination(destino, fAng, true);
    }
}

void CHudTroopsAdapter::BuildFormation(const SHudFormacion& formacion, std::vector<SHudPunto>& slots) const
{
    slots.clear();
    // Any battalion's generator lays out any kind: they share the battle's tables.
    CGestorFormaciones* pGenerador = nullptr;
    // The walk ends at the first troop that has a generator; troops without one are passed over.
    for (uint32_t uID = GetFirstTropaId(); uID != 0 && pGenerador == nullptr; uID = GetNextTropaId(uID))
        if (const CTropaBase* pTropa = Find(uID))
            pGenerador = pTropa->m_svcDatosTropa.m_pGestorForm;
    // The slots are already empty here, so having no generator or asking for no soldiers gives an
    // empty list.
    if (pGenerador == nullptr || formacion.uSoldados == 0)
        return;
    CFormacion resultado;
    FormationLayoutParams peticion;
    peticion.m_Tipo = formacion.uTipo;
    peticion.m_Pos = {formacion.x, formacion.z};
    peticion.m_NumUnidades = formacion.uSoldados;
    // The generator writes its result through this pointer into the local formation, which must
    // therefore live until the slots are copied out below.
    peticion.m_pFormacion = &resultado;
    // The request has a single spacing, used both across and in depth.
    peticion.m_SeparacionX = formacion.fEspaciado;
    peticion.m_SeparacionZ = formacion.fEspaciado;
    peticion.m_Ang = formacion.fAng;
    peticion.m_AngFijo = true;
    peticion.m_Offsets = false;
    pGenerador->BuildFormation(peticion);
    for (const sFormUbic& ubic : resultado.m_Ubics)
        slots.push_back({ubic.m_Pos.x, ubic.m_Pos.y});
    // Surplus slots are cut from the end: 50 slots for 48 soldiers keep the first 48. A shorter
    // result is left as it is, so a caller should go by the size of the list.
    if (slots.size() > formacion.uSoldados)
        slots.resize(formacion.uSoldados);
}

void CHudTroopsAdapter::SetAllTroopsActive(bool bActive)
{
    // Only the flag is handed on; no troop is visited here.
    SetAutomatismsEnabled(bActive);
}

void CHudTroopsAdapter::SetAllTroopsDeploying(bool bDeploying)
{
    SetTroopDisplayFlags(m_Tropas, bDeploying);
}

bool CHudTroopsAdapter::GetFormationSize(uint32_t uIDTropa, float& fAncho, float& fFondo) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    if (pTropa == nullptr)
        return false;
    FormationSize(pTropa->m_svcDatosTropa.m_FormacionAct, fAncho, fFondo);
    return true;
}

void CHudTroopsAdapter::FormationSize(const CFormacion& f, float& fAncho, float& fFondo)
{
    // Spacing lies between soldiers, so there is one gap fewer than columns: 10 columns at 2.0
    // give 18.0, and a single column gives 0. The test keeps an empty formation from taking the
    // subtraction below zero.
    fAncho = f.m_Columnas > 0 ? static_cast<float>(f.m_Columnas - 1) * f.m_SeparacionX : 0.0f;
    fFondo = f.m_Filas > 0 ? static_cast<float>(f.m_Filas - 1) * f.m_SeparacionZ : 0.0f;
}

float CHudTroopsAdapter::GetFormationDepth(uint32_t uIDTropa) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    // The depth is asked of the troop AI, not worked out as in GetFormationSize, so a known troop
    // without an AI also gives 0.
    return pTropa != nullptr && pTropa->m_svcDatosTropa.m_pTropaAI != nullptr
               ? pTropa->m_svcDatosTropa.m_pTropaAI->FormationDepth()
               : 0.0f;
}

bool CHudTroopsAdapter::TroopPlacementOverlaps(float fX, float fZ, float fAng, uint32_t uIDTropa,
                                               const std::vector<uint32_t>& tropas) const
{
    const CTropaBase* pTropa = Find(uIDTropa);
    // The span looks into the caller's vector without copying it, and is needed only during the
    // call. An unknown troop overlaps nothing.
    return pTropa != nullptr &&
           FindOverlappingTroop(TVector2{fX, fZ}, fAng, *pTropa, std::span<const uint32_t>(tropas)) != nullptr;
}

void CHudTroopsAdapter::SetPlaced(uint32_t uIDTropa, bool bPlaced)
{
    // Only the flag is written; nothing is moved or redrawn by this call.
    if (CTropaBase* pTropa = Find(uIDTropa))
        pTropa->m_svcDatosTropa.m_bColocada = bPlaced;
}
