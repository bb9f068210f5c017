// The registrations of the input service and the options, made once from the program's start.
#include "app/input/InputRegistration.h"

#include "app/MainWindow.h"
#include "app/SubsystemServices.h"
#include "app/input/InputManager.h"
#include "app/options/OpcionesJuego.h"

void RegisterInputAndOptionsServices()
{
    static CStoredVideoOptions s_storedVideoOptions;
    SSubsystemServices services = GetSubsystemServices();
    services.pInput = &GetInputManager();
    services.pVideoOptions = &s_storedVideoOptions;
    SetSubsystemServices(services);
    SetWindowInput(&GetInputManager());
    RegisterOptionsModeService();
}

#include "platform/Safeguards.h"
