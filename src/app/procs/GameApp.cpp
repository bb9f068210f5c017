// Starting a game from its start file.
#include "app/procs/GameApp.h"

#include "app/procs/GameBaseProc.h"
#include "app/procs/GameStartupProc.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"

bool LoadGameApp(StrHandle hStartFile)
{
    if (!hStartFile)
    {
        return false;
    }
    CSBNode root;
    if (root.LoadFile(hStartFile))
    {
        const CSBNode gameApp = root.GetChild("GAME_APP");
        if (!gameApp.IsEmpty())
        {
            CObjectFactory::CreateStartProcs(gameApp, nullptr);
        }
    }
    return true;
}

void RegisterAppProcCreators()
{
    CObjectFactory::RegisterCreator("GAME_BASE_PROC", &CreateProcOf<CGameBaseProc>);
    CObjectFactory::RegisterCreator("GAME_STARTUP_PROC", &CreateProcOf<CGameStartupProc>);
}

#include "platform/Safeguards.h"
