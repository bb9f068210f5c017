// CUIC_MinBattleMap: the land build, the objectives' icons and the troop icons.
#include "battle/hud/panels/UIC_MinBattleMap.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/hud/adapters/HudBattlefield.h"
#include "battle/hud/adapters/HudTroops.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
/// The nations with icons of their own, in the objective icons' order, with their icon style prefixes.
struct SNacion
{
    const char* pszIDDef;
    const char* pszPrefijo;
};
// A row's position doubles as an icon number, because UpdateObjectives passes it straight to
// SetObjective; moving a row changes which icon a nation gets. The two texts differ for
// JUG_GRAN_BRETANYA, whose styles start with JUG_INGLATERRA, so the identifier cannot serve as the
// prefix.
constexpr SNacion kNaciones[] = {{"JUG_FRANCIA", "JUG_FRANCIA"},
                                 {"JUG_GRAN_BRETANYA", "JUG_INGLATERRA"},
                                 {"JUG_AUSTRIA", "JUG_AUSTRIA"},
                                 {"JUG_PRUSIA", "JUG_PRUSIA"},
                                 {"JUG_RUSIA", "JUG_RUSIA"}};

/// -1 for an identifier that is not one of the nations.
int32_t NacionDe(const StrHandle& hIDDef)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kNaciones)); ++i)
        if (hIDDef == StrHandle(kNaciones[i].pszIDDef))
            return i;
    return -1;
}

/// Whole cell sizes times the cell count; 0 for a size below one unit or not a number.
float Extension(uint32_t uCeldas, float fTamCelda)
{
    // The comparison is negated so that NaN, which fails every ordered comparison, lands here too;
    // the second test catches infinity.
    if (!(fTamCelda >= 1.0f) || !std::isfinite(fTamCelda))
        return 0.0f;
    // The size is truncated before it is multiplied, not after: 200 cells of 2.75 units give 400,
    // not 550.
    return static_cast<float>(std::trunc(static_cast<double>(fTamCelda)) * uCeldas);
}
} // namespace

CUIC_MinBattleMap::CUIC_MinBattleMap(CProc* pParent) : CUIC_MinMap(pParent) {}

StrHandle CUIC_MinBattleMap::GetIDDefJugadorBatallon(uint32_t uIDBatallon) const
{
    const svcEstadoJuego* pEstado = GetEstadoJuego();
    const SJugador* pJugador = pEstado != nullptr ? pEstado->GetJugadorDeBatallon(uIDBatallon) : nullptr;
    // A missing service, a battalion without a player and a missing converter all end in an empty
    // handle, which NacionDe turns into -1.
    if (pJugador == nullptr || m_Converter.Get() == nullptr)
        return {};
    return m_Converter.Get()->GetIDFromIdx(pJugador->uIdxIDDef, 0);
}

StrHandle CUIC_MinBattleMap::GetPrefijoTropa(uint32_t uIDTropa) const
{
    const IHudTroops* pTropas = m_Tropas.Get();
    // -1 stands both for a missing troop service and for an owner outside kNaciones, so either
    // case falls back to the neutral prefix.
    const int32_t iNacion =
        pTropas != nullptr ? NacionDe(GetIDDefJugadorBatallon(pTropas->GetIDBatallon(uIDTropa))) : -1;
    return StrHandle(iNacion >= 0 ? kNaciones[iNacion].pszPrefijo : "JUG_NEUTRO");
}

bool CUIC_MinBattleMap::Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
                              const StrHandle* phEscenario)
{
    CSBNode root;
    IHudBattlefield::SNavGrid grid;
    // The service test must come before GetNavGrid, and it also covers BuildObjetivos, which uses
    // m_Campo without testing it again.
    if (!LoadInfo(root) || m_Campo.Get() == nullptr || !m_Campo.Get()->GetNavGrid(grid))
        return false;
    if (!BuildImage(root, phEscenario, Extension(grid.uCeldasX, grid.fTamCeldaX),
                    Extension(grid.uCeldasZ, grid.fTamCeldaZ)))
        return false;
    // The steps run left to right and stop at the first failure, so FinishBuild is reached only
    // when the picture, troops, objectives, camera and zone have all succeeded.
    if (!BuildTropas() || !BuildObjetivos(uAtacante, uMiBando) || !BuildCamera(root) || !BuildZone())
        return false;
    FinishBuild(uAtacante, uDefensor, uMiBando);
    return true;
}

bool CUIC_MinBattleMap::BuildTropas()
{
    ClearEfectivos();
    const IHudTroops* pTropas = m_Tropas.Get();
    // Without a troop service the map is still valid; it just has no troop icons.
    if (pTropas == nullptr)
        return true;
    // Identifier 0 marks the end of the walk, so it can never name a troop here.
    for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        // A troop that cannot be read or has no units left is passed over without failing the
        // build.
        if (!pTropas->GetTropa(uID, view) || view.uUnidades == 0)
            continue;
        CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams params;
        // Styles are read before the control is created, so a failure at this point leaves no
        // child to kill.
        if (!ReadEfectivoStyles(GetPrefijoTropa(uID), params))
            return false;
        FillObjParams(params);
        params.uIDEfectivo = uID;
        auto* pIcon = CreateChildControl<CUIC_MinBattleMapTropa>("UIC_MINBATTLEMAPTROPA", this);
        if (pIcon == nullptr || !pIcon->Init(params))
        {
            KillChild(pIcon);
            return false;
        }
        // The icon is listed only after Init has succeeded; a failed one was killed above and
        // never gets into the vector.
        m_BattleMapCtrls.vecEfectivos.push_back(pIcon);
    }
    return true;
}

bool CUIC_MinBattleMap::BuildObjetivos(uint32_t uAtacante, uint32_t uMiBando)
{
    ClearObjetivos();
    const IHudBattlefield* pCampo = m_Campo.Get();
    std::vector<IHudBattlefield::SObjetivoEdificio> edificios;
    pCampo->GetObjetivosEdificio(edificios);
    std::vector<IHudBattlefield::SAreaState> areas;
    pCampo->GetAreasVictoria(areas);
    std::vector<IHudBattlefield::SAreaEscenario> lista;
    // The flag is true when the player's own side is the attacker, so the scenario areas are
    // requested for that role.
    pCampo->GetAreasEscenario(uMiBando == uAtacante, lista);

    // The object's rectangle is its free icon's.
    const auto make = [this](const CSBNode& iconos) -> CUIC_MinBattleMapObjetivo*
    {
        CUIC_MinMapObj::sUICMinMapObjInitParams params;
        FillObjParams(params);
        const CSBNode libre = iconos.GetChild("LIBRE");
        params.iSXObj = libre.GetChild("SX").GetInt(0);
        params.iSYObj = libre.GetChild("SY").GetInt(0);
        auto* pObjetivo = CreateChildControl<CUIC_MinBattleMapObjetivo>("UIC_MINBATTLEMAPOBJETIVO", this);
        // As with the troops, a failed icon is killed before it can reach vecObj, and the null
        // result makes the callers abandon the build.
        if (pObjetivo == nullptr || !pObjetivo->Init(iconos, params))
        {
            KillChild(pObjetivo);
            return nullptr;
        }
        m_BattleMapCtrls.vecObj.push_back(pObjetivo);
        return pObjetivo;
    };

    // The building icon file is opened only when there is a building objective, so a battle
    // without any does not depend on that file.
    if (!edificios.empty())
    {
        CSBNode iconos;
        if (!iconos.LoadFile(StrHandle(kIconosEdificio)))
            return false;
        for (const IHudBattlefield::SObjetivoEdificio& edificio : edificios)
        {
            CUIC_MinBattleMapObjetivo* pObjetivo = make(iconos);
            if (pObjetivo == nullptr)
                return false;
            pObjetivo->m_tipo = CUIC_MinBattleMapObjetivo::TIPO_EDIFICIO;
            // This index is the key by which UpdateObjectives finds the building again in a
            // freshly read list.
            pObjetivo->m_uID = edificio.uIndiceEdificio;
            pObjetivo->m_bProteger = edificio.bProteger;
        }
    }
    CSBNode iconosZona;
    bool bZonaCargada = false;
    for (size_t i = 0; i < areas.size(); ++i)
    {
        // A victory area gets an icon only if the scenario list holds an entry of the objective
        // type with the same name; other areas are skipped.
        const bool bObjetivo = std::any_of(lista.begin(), lista.end(),
                                           [&](const IHudBattlefield::SAreaEscenario& entry) {
                                               return entry.uTipo == IHudBattlefield::kTipoAreaObjetivo &&
                                                      entry.hNombre == areas[i].m_Nombre;
                                           });
        if (!bObjetivo)
            continue;
        // The file is loaded at the first matching area and reused for later ones; with no match
        // it is not opened at all.
        if (!bZonaCargada && !iconosZona.LoadFile(StrHandle(kIconosZona)))
            return false;
        bZonaCargada = true;
        CUIC_MinBattleMapObjetivo* pObjetivo = make(iconosZona);
        if (pObjetivo == nullptr)
            return false;
        pObjetivo->m_tipo = CUIC_MinBattleMapObjetivo::TIPO_ZONA;
        // This is the position in the full area list, not among the icons made. If only areas 1
        // and 3 are objectives, the two icons hold 1 and 3. UpdateObjectives indexes a new
        // GetAreasVictoria list with it, so that list has to keep its order during the battle.
        pObjetivo->m_nZona = static_cast<int32_t>(i);
    }
    return true;
}

void CUIC_MinBattleMap::UpdateObjectives()
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (!m_bIsActive || pCampo == nullptr)
        return;
    std::vector<IHudBattlefield::SObjetivoEdificio> edificios;
    pCampo->GetObjetivosEdificio(edificios);
    std::vector<IHudBattlefield::SAreaState> areas;
    pCampo->GetAreasVictoria(areas);
    for (CUIC_MinMapObj* pObj : m_BattleMapCtrls.vecObj)
    {
        auto* pObjetivo = dynamic_cast<CUIC_MinBattleMapObjetivo*>(pObj);
        if (pObjetivo == nullptr)
            continue;
        if (pObjetivo->m_tipo == CUIC_MinBattleMapObjetivo::TIPO_EDIFICIO)
        {
            const auto found = std::find_if(edificios.begin(), edificios.end(),
                                            [&](const IHudBattlefield::SObjetivoEdificio& e)
                                            { return e.uIndiceEdificio == pObjetivo->m_uID; });
            if (found != edificios.end())
            {
                // A taken building is a loss when the objective was to protect it and a success
                // otherwise; until it is taken, the free icon stays.
                const int32_t iIcono = !found->bTomado          ? CUIC_MinBattleMapObjetivo::ICONO_LIBRE
                                       : pObjetivo->m_bProteger ? CUIC_MinBattleMapObjetivo::ICONO_PERDIDO
                                                                : CUIC_MinBattleMapObjetivo::ICONO_LOGRADO;
                pObjetivo->SetObjective(found->pos[0], found->pos[1], iIcono);
            }
        }
        else if (pObjetivo->m_nZona >= 0 && static_cast<size_t>(pObjetivo->m_nZona) < areas.size())
        {
            const IHudBattlefield::SAreaState& area = areas[static_cast<size_t>(pObjetivo->m_nZona)];
            if (area.m_Bando == IHudBattlefield::kBandoNinguno)
                pObjetivo->SetObjective(area.m_pos[0], area.m_pos[1], CUIC_MinBattleMapObjetivo::ICONO_LIBRE);
            else
            {
                const StrHandle hIDDef = GetIDDefJugadorBatallon(area.m_uIDBatallon);
                // The handle is tested before its text is read. With no owner definition
                // SetObjective is not called, so the icon keeps its previous picture and position.
                if (hIDDef && hIDDef.Text()[0] != '\0')
                {
                    // The nation's row is the icon number: JUG_PRUSIA gives 3, and an owner
                    // outside the table gets the neutral icon.
                    const int32_t iNacion = NacionDe(hIDDef);
                    pObjetivo->SetObjective(area.m_pos[0], area.m_pos[1],
                                            iNacion >= 0 ? iNacion : CUIC_MinBattleMapObjetivo::ICONO_NEUTRO);
                }
            }
        }
        // This runs even if no new state was found above, so the icon still follows the map's
        // current rectangle and scale.
        pObjetivo->UpdatePosition(m_rMap, m_fXPercentUnits, m_fYPercentUnits);
    }
}

void CUIC_MinBattleMap::SetTroopActivity(uint32_t uIDTropa, int32_t iAccion)
{
    CUIC_MinMapEfectivo* pIcon = FindEfectivo(uIDTropa);
    if (pIcon == nullptr)
        return;
    if (iAccion == 1 || iAccion == 2)
        pIcon->SetState(1);
    else if (iAccion == 3)
    {
        pIcon->SetState(CUIC_MinMapEfectivo::kStateCombate);
        // The combat picture is switched on explicitly, but only while the icon itself is active,
        // so that a hidden icon does not show it.
        if (pIcon->IsActive())
            if (CUIC_Bitmap* pPicture = pIcon->GetStateGraphic(CUIC_MinMapEfectivo::kStateCombate))
                pPicture->SetActive(true);
    }
    else
        pIcon->SetState(0);
}

CUIC_MinBattleMapTropa::CUIC_MinBattleMapTropa(CProc* pParent) : CUIC_MinMapEfectivo(pParent) {}

void CUIC_MinBattleMapTropa::UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale)
{
    const IHudTroops* pTropas = m_Tropas.Get();
    STroopView view;
    // If the troop can no longer be read, the icon stays where it was last placed.
    if (pTropas == nullptr || !pTropas->GetTropa(m_uIDEfectivo, view))
        return;
    if (m_Campo.Get() != nullptr)
        m_Campo.Get()->CacheGroundHeight(m_uIDEfectivo);
    // Elements 0 and 2 are the ground plane here; the naval icon takes 0 and 1 from its own view.
    // The pictures are placed afterwards because they depend on the position set by this call.
    SetWorldPos(view.pos[0], view.pos[2], view.fAng, rMap, fXScale, fYScale);
    PlacePictures();
}
