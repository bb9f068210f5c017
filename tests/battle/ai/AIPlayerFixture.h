// A computer player's context over the troop fixture's battalions: troop manager, combat model, navigation
// map, a graph of its own and a group manager, current for the whole test; battalions of either side are made
// at a point, with their messages recorded when asked.
#pragma once

#include "../troops/TroopFixture.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "support/FakeGroupPlacementServices.h"
#include "support/MessageRecorder.h"

#include <memory>
#include <string>

class AIPlayerFixture : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        m_Hud.Done();
        m_pRec = std::make_unique<CMessageRecorder>();
        CGestorGruposBatalla::SServicios servicios;
        servicios.m_pTropas = m_pTropas.get();
        servicios.m_pUnidades = &m_Unidades;
        servicios.m_pNavMap = &m_Map;
        servicios.m_pModelo = &m_Modelo;
        servicios.m_pColocacion = &m_Colocacion;
        m_pGestor = std::make_unique<CGestorGruposBatalla>(nullptr, servicios);
        ASSERT_TRUE(m_pGestor->Init(1));
        m_pGestor->SetVoicePlayer([](const StrHandle&, CTropaBase&) {});
        m_pPlayer = new game::CAI_Player(m_pLogic); // the tree frees it
        game::SAI_Context& context = m_pPlayer->m_context;
        context.troopManager = m_pTropas.get();
        context.combatModel = &m_Modelo;
        context.navMap = &m_Map;
        context.graph = &m_Graph;
        context.groupManager = m_pGestor.get();
        game::SetCurrentAIContext(&context);
    }
    void TearDown() override
    {
        m_pManager.reset();
        game::ClearCurrentAIContext();
        m_pGestor.reset();
        m_pRec.reset();
        CMotorGrupo::ResetDeferred();
        TroopFixture::TearDown();
    }

    game::SAI_Context& Context() const { return m_pPlayer->m_context; }

    /// A battalion of the class (0 infantry, 1 cavalry, 2 artillery) and side at the point; its messages
    /// are recorded when asked (its troop AI then stands in).
    uint32_t Batallon(uint32_t clase, uint32_t side, float x, float z, bool record = false)
    {
        static constexpr uint32_t kTipos[3] = {kInfanteria, kCaballeria, kArtilleria};
        static constexpr uint32_t kDefsAI[3] = {1, 9, 10};
        const uint32_t id = MakeTropa(record ? kDefsAI[clase] : 2, kTipos[clase], 600);
        Place(id, x, z, 0.0f);
        game::svcDatosTropa& datos = Datos(id);
        datos.m_Pos = m_Map.Locate({x, z}, 0xFFFFF);
        datos.m_Center = {x, z};
        datos.m_TipoBando = side;
        datos.m_ClaseTropa = clase;
        if (record)
        {
            EXPECT_TRUE(m_pRec->TakeOver(*AI(id)));
        }
        return id;
    }
    std::vector<uint32_t> NumbersTo(uint32_t id) const { return m_pRec->NumbersTo(Datos(id).m_Nombre.Text()); }
    std::vector<sMsg> To(uint32_t id) const { return m_pRec->To(Datos(id).m_Nombre.Text()); }

    /// A manager made current in the context; its Init is the test's to call.
    game::CAI_ResourceManager& Manager()
    {
        if (m_pManager == nullptr)
            m_pManager = std::make_unique<game::CAI_ResourceManager>();
        return *m_pManager;
    }

    std::unique_ptr<CMessageRecorder> m_pRec;
    CFakeGroupPlacementServices m_Colocacion;
    std::unique_ptr<CGestorGruposBatalla> m_pGestor;
    game::CAI_Player* m_pPlayer = nullptr;
    game::CAI_Graph m_Graph;
    std::unique_ptr<game::CAI_ResourceManager> m_pManager;
};
