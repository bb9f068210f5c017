// A computer player's resource, interest and objective managers over the AI player fixture's battalions, with
// the test objective kind for every objective kind; the battle-AI script's hooks come from a Lua text the
// test writes, with a native function `take(interest, resource)` that gives a troop to an interest.
#pragma once

#include "../AIPlayerFixture.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "core/files/FileSystem.h"
#include "core/script/ScriptHost.h"
#include "support/FakeAIObjective.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class ObjectiveFixture : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        CFakeAIObjective::s_bFailInit = false;
        CFakeAIObjective::s_Runs.clear();
        Context().tuning = &m_pPlayer->m_srvDatosAIBatalla;
        Context().character = &m_Character;
    }
    void TearDown() override
    {
        m_Objectives.Release();
        m_Interests.Release();
        if (m_bScript)
        {
            CScriptHost::Destroy();
            UnmountAll();
        }
        AIPlayerFixture::TearDown();
    }

    /// The managers, once the battalions stand.
    void Start()
    {
        ASSERT_TRUE(Manager().Init());
        ASSERT_TRUE(m_Objectives.Init());
        m_Objectives.SetObjectiveFactory(&CFakeAIObjective::Make);
        ASSERT_TRUE(m_Interests.Init());
    }
    game::SAI_Resource* Res(uint32_t id) const { return m_pManager->FindOwnResource(id); }
    game::CAI_Interes* Interest(int32_t kind, const TVector2& pos)
    {
        return m_Interests.CreateInterest(kind, -1, -1, -1, pos, false);
    }
    CFakeAIObjective& Objective(size_t index) const
    {
        return static_cast<CFakeAIObjective&>(*m_Objectives.m_objectives.at(index));
    }

    /// Runs the Lua text as the battle-AI script; its hooks answer from then on.
    void Script(const std::string& text)
    {
        if (!m_bScript)
        {
            UnmountAll();
            AddSearchPath(m_Dir.Path().string());
            ASSERT_TRUE(CScriptHost::Create());
            ASSERT_TRUE(CScriptHost::Get()->RegisterFunction(std::make_unique<CScriptFunctionCallback>(&Take),
                                                             2, "take"));
            Context().scriptCallbacks = &m_Hooks;
            m_bScript = true;
        }
        m_Dir.Write("hooks.lua", text);
        ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("hooks.lua", false, true));
    }

    /// Runs the objective manager's runner until it stands at the stage (entered, not yet worked).
    void RunTo(uint32_t stage)
    {
        for (int guard = 0; guard < 20 && m_Objectives.m_SCT_state.GetCurrentState() != stage; ++guard)
            m_Objectives.Run();
        ASSERT_EQ(m_Objectives.m_SCT_state.GetCurrentState(), stage);
    }

    static int Take(const VariantList& args)
    {
        if (args.size() == 2 && args[0].GetType() == VARIANT_POINTER && args[1].GetType() == VARIANT_POINTER)
            static_cast<game::CAI_Interes*>(args[0].GetPointer())
                ->m_interestingResources.list.push_back(
                    static_cast<game::SAI_Resource*>(args[1].GetPointer()));
        return 0;
    }

    game::SAI_Character m_Character;
    game::CAI_ObjectiveManager m_Objectives;
    game::CAI_InterestManager m_Interests;
    game::CAI_ScriptCallbacks m_Hooks;
    TempDir m_Dir;
    bool m_bScript = false;
};
