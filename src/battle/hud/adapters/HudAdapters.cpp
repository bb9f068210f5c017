// The battle screen's seams attached over the running battle's services.
#include "battle/hud/adapters/HudAdapters.h"

#include "campaign/state/EstadoJuegoService.h"
#include "app/services/TreeAttachment.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/hud/adapters/HudBattlefieldAdapter.h"
#include "battle/hud/adapters/HudGroupsAdapter.h"
#include "battle/hud/adapters/HudMarkersAdapter.h"
#include "battle/hud/adapters/HudTroopsAdapter.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/manager/GestorTropas.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/GrxScene.h"
#include "render/TextureCache.h"

// Looks up the running battle's services in the process tree, builds the adapters over them and
// attaches each one under the interfaces it serves. Without a tree, a troop manager or a scenario
// it stops before building anything, so the four Has methods return false. The troops adapter
// comes first because the battlefield adapter keeps a pointer to it.
CHudAdapters::CHudAdapters()
{
    CTreeAttachment arbol;
    CProcTree* pTree = arbol.GetTree();
    if (pTree == nullptr)
        return;
    svcGestorTropas* pGestorTropas = pTree->FindService<svcGestorTropas>();
    game::svcEscenario* pEscenario = pTree->FindService<game::svcEscenario>();
    if (pGestorTropas == nullptr || pEscenario == nullptr)
        return;

    game::CBattleMapData* pMapa = pTree->FindService<game::CBattleMapData>();
    game::CNavMap* pNavMap = pTree->FindService<game::CNavMap>();
    // A navigation map registered in the tree takes precedence; the battle map's own is only the
    // fallback. Both may stay null here, since the battlefield adapter checks them on use.
    if (pNavMap == nullptr && pMapa != nullptr)
        pNavMap = pMapa->GetNavMap();

    m_pTropas = std::make_unique<CHudTroopsAdapter>(*pGestorTropas, pTree->FindService<svcEstadoJuego>());
    arbol.Attach<ITroopSource>(m_pTropas.get());
    arbol.Attach<IHudTroops>(m_pTropas.get());

    // The groups are optional: without their manager HasGroups stays false, and the battlefield
    // and the markers are still built.
    if (CGestorGruposBatalla* pGrupos = pTree->FindService<CGestorGruposBatalla>())
    {
        m_pGrupos = std::make_unique<CHudGroupsAdapter>(*pGrupos, pGestorTropas, pNavMap,
                                                        pTree->FindService<svcModeloCombate>());
        arbol.Attach<ISelectionGroups>(m_pGrupos.get());
        arbol.Attach<IHudGroups>(m_pGrupos.get());
    }

    CHudBattlefieldAdapter::SServicios servicios;
    servicios.pEscenario = pEscenario;
    servicios.pMapa = pMapa;
    servicios.pNavMap = pNavMap;
    // The scenario fills two roles, as the source of reference points and as the ground that gives
    // heights.
    servicios.pSuelo = pEscenario;
    servicios.pPausa = pTree->FindService<CBattlePause>();
    servicios.pTropas = m_pTropas.get();
    servicios.pCondiciones = pTree->FindService<game::svcCondicionesVictoria>();
    servicios.pEstado = pTree->FindService<svcEstadoJuego>();
    servicios.pRefuerzos = pTree->FindService<svcGestorRefuerzos>();
    m_pCampo = std::make_unique<CHudBattlefieldAdapter>(servicios);
    arbol.Attach<IHudBattlefield>(m_pCampo.get());
    arbol.Attach<IBattleMapPoints>(m_pCampo.get());

    m_pMarcadores = std::make_unique<CHudMarkersAdapter>(game::GetScene(), pEscenario, &GetTextureCache());
    arbol.Attach<IHudMarkers>(m_pMarcadores.get());
}

// Defined here, where the adapters are complete types, because the header only declares them and
// unique_ptr must see the whole class to delete it. Members die in reverse order, so the
// battlefield goes before the troops it points to.
CHudAdapters::~CHudAdapters() = default;
