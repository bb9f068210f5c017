// The main menu screen made from an interface file written into the test's folder, as the game makes it.
#pragma once

#include "frontend/menu/UIMainMenu.h"
#include "ui/framework/service/ControlInterfaces.h"

#include <filesystem>
#include <fstream>
#include <string>

/// The definitions, with the screen named "MENU", go to "menu.sb" in the folder; the screen is made under
/// the holder and shown. Null when the file or the screen cannot be had.
inline CUIMainMenu* MakeMainMenuInterface(const std::filesystem::path& dir, const std::string& defs,
                                          IUIOwner& owner, CProc* pHolder)
{
    std::ofstream(dir / "menu.sb") << defs;
    CControlInterfaces* pService = GetControlInterfaces();
    if (pService == nullptr || !LoadInterfaceDefs(StrHandle("menu.sb")))
        return nullptr;
    const uint32_t uId = pService->CreateInterface(StrHandle("MENU"), &owner, pHolder);
    StrHandle hShown;
    pService->ActivateInterface(hShown, uId, true);
    return dynamic_cast<CUIMainMenu*>(pService->FindInterface(uId));
}
