// The army and fleet configuration sub-screens the main menu hosts, and the army and navy selection
// dialogs it resets: their operations are in place, their work arrives with the purchase screens.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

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

class CUIC_DlgSelectArmy : public CUIC_Dialogo
{
public:
    using CUIC_Dialogo::CUIC_Dialogo;
    void Reset() {}
};

class CUIC_DlgSelectNavy : public CUIC_Dialogo
{
public:
    using CUIC_Dialogo::CUIC_Dialogo;
    void Reset() {}
};
