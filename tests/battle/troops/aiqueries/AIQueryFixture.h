// Battalions on the troop fixture's battlefield seen through a fake computer player: resources of each class
// that may fire or not, and a spy that takes the messages sent to a battalion.
#pragma once

#include "../TroopFixture.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "support/FakeAIPlayer.h"

#include <memory>

class AIQueryFixture : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        m_pAI = std::make_unique<CFakeAIPlayer>(m_pLogic, &m_Map);
    }
    void TearDown() override
    {
        m_Spy.Done();
        m_pAI.reset();
        TroopFixture::TearDown();
    }

    /// A battalion of the class (0 infantry, 1 cavalry, 2 artillery) of four soldiers with its resource;
    /// infantry and cavalry fire when asked, artillery always has its guns.
    game::SAI_Resource& AddTroop(uint32_t clase, bool mayFire, float globalPower = 0.0f)
    {
        static constexpr uint32_t kDef[] = {1, 9, 10}; // the kinds with a troop AI
        static constexpr uint32_t kTipo[] = {kInfanteria, kCaballeria, kArtilleria};
        const uint32_t id = MakeTropa(kDef[clase], kTipo[clase], 400);
        uint32_t& flags = Datos(id).m_uFlagsAccionesDisponibles;
        flags = mayFire ? (flags | 0x40u) : (flags & ~0x40u);
        game::SAI_Resource& resource = m_pAI->AddResource(Tropa(id));
        resource.m_fightPower.m_global = globalPower;
        return resource;
    }
    CTropaBase& TropaOf(const game::SAI_Resource& resource) const { return *resource.m_ptrTropa; }
    game::svcDatosTropa& DatosOf(const game::SAI_Resource& resource) const
    {
        return resource.m_ptrTropa->m_svcDatosTropa;
    }

    /// From now on the battalion's messages reach the spy.
    void Spy(const game::SAI_Resource& resource)
    {
        ASSERT_TRUE(m_Spy.Init("Espia"));
        DatosOf(resource).m_Nombre = StrHandle("Espia");
    }
    std::vector<sMsg> Spied() const { return {m_Spy.GetQueue()->begin(), m_Spy.GetQueue()->end()}; }

    std::unique_ptr<CFakeAIPlayer> m_pAI;
    CMsgQueueReceiver m_Spy;
};
