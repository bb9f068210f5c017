// Starting a game from its start file.
#include "app/procs/GameApp.h"

#include "app/procs/GameBaseProc.h"
#include "app/procs/GameStartupProc.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"

bool LoadGameApp(StrHandle hStartFile, EStartFileState* pState)
{
    EStartFileState eIgnored = EStartFileState::Loaded;
    // Without a caller's state the writes go to a local, so the steps below need no null test.
    EStartFileState& eState = pState != nullptr ? *pState : eIgnored;
    // Set before the handle is tested, so a null handle reports NotFound as well as returning
    // false.
    eState = EStartFileState::NotFound;
    if (!hStartFile)
        return false;
    CSBNode root;
    if (!root.LoadFile(hStartFile))
    {
        // A failed load leaves the reference empty only when the file could not be opened.
        eState = root.IsEmpty() ? EStartFileState::NotFound : EStartFileState::Broken;
        return true;
    }
    const CSBNode gameApp = root.GetChild("GAME_APP");
    if (gameApp.IsEmpty())
    {
        // The return value is true here as it is after a successful load; only the state tells the
        // caller that no procs were created.
        eState = EStartFileState::NoGameApp;
        return true;
    }
    CObjectFactory::CreateStartProcs(gameApp, nullptr);
    eState = EStartFileState::Loaded;
    return true;
}

void RegisterAppProcCreators()
{
    CObjectFactory::RegisterCreator("GAME_BASE_PROC", &CreateProcOf<CGameBaseProc>);
    CObjectFactory::RegisterCreator("GAME_STARTUP_PROC", &CreateProcOf<CGameStartupProc>);
}

#include "platform/Safeguards.h"
