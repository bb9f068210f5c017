// The registrations of the input service and the options, made once from the program's start.
#include "app/input/InputRegistration.h"

#include "app/input/InputManager.h"
#include "app/options/OpcionesJuego.h"
#include "app/plugins/Plugins.h"

void RegisterInputAndOptions(SPlugins& plugins)
{
    static CStoredVideoOptions s_storedVideoOptions;
    plugins.pInput = &GetInputManager();
    plugins.pVideoOptions = &s_storedVideoOptions;
    plugins.pWindowInput = &GetInputManager();
    RegisterOptionsModeService(plugins);
}

#include "platform/Safeguards.h"
