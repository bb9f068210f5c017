// INetworkService over the game's CNetPeer and CNetLockstep.
#include "net/NetworkService.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "platform/ComTypes.h"

#include <cstring>

namespace
{
class CNetworkService final : public INetworkService
{
public:
    bool InitPeer(const SAppGuid& appGuid, int32_t iPort) override
    {
        platform::GUID guid{};
        guid.Data1 = appGuid.uData1;
        guid.Data2 = appGuid.uData2;
        guid.Data3 = appGuid.uData3;
        std::memcpy(guid.Data4, appGuid.aData4, sizeof(guid.Data4));
        // A port the configuration cannot mean is no port: the system picks one when hosting.
        const uint32_t uPort = iPort > 0 && iPort <= 0xFFFF ? static_cast<uint32_t>(iPort) : 0;
        return GetNetPeer()->Init(guid, uPort);
    }
    void ConfigureLockstep(uint32_t uLogicFps, int32_t iInitialTicksSend, int32_t iTicksBetweenSend) override
    {
        // Counts the configuration cannot mean take the defaults: the host divides by the steps between
        // grants, and a negative start would grant billions of steps.
        const uint32_t uInitial = iInitialTicksSend >= 0 ? static_cast<uint32_t>(iInitialTicksSend) : 5;
        const uint32_t uBetween = iTicksBetweenSend > 0 ? static_cast<uint32_t>(iTicksBetweenSend) : 2;
        GetNetLockstep().Configure(uLogicFps, uInitial, uBetween);
    }
    void DispatchMessages() override { GetNetPeer()->DispatchMessages(); }
    void UpdateLockstep() override { GetNetLockstep().Update(); }
    bool IsLockstepActive() override { return GetNetPeer()->IsInSession() && GetNetLockstep().IsRunning(); }
    void OnLogicTick() override { GetNetLockstep().OnLogicTick(); }
    void DestroyLockstep() override { DestroyNetLockstep(); }
    void DestroyPeer() override { DestroyNetPeer(); }
};
} // namespace

void RegisterNetworkService(SPlugins& plugins)
{
    static CNetworkService s_Service;
    plugins.pNetwork = &s_Service;
}
