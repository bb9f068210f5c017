// The army and fleet configuration sub-screens the main menu hosts, and the army and navy selection
// dialogs it resets: the sub-screens' operations are in place, their work arrives with the purchase screens.
#pragma once

#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/DlgSelectNavy.h"

class CUIC_GestorMenus;
class CUIMainMenu;
struct sUIMsg;

class CUIConfigurarEjercito
{
public:
    void Setup(CUIC_GestorMenus* /*pGestorMenus*/, CUIMainMenu* /*pMainMenu*/) {}
    void Reset() {}
    bool OnMessage(sUIMsg& /*msg*/) { return false; }
    void UpdateLoading() {}
};

class CUIConfigurarArmada
{
public:
    void Setup(CUIC_GestorMenus* /*pGestorMenus*/, CUIMainMenu* /*pMainMenu*/) {}
    void Reset() {}
    bool OnMessage(sUIMsg& /*msg*/) { return false; }
    void UpdateLoading() {}
};
