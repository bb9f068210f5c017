// Plugging the UI framework into the program: its factory keys, the shell's hooks and the style tables.
#pragma once

#include "ui/framework/ports/UIPorts.h"

struct SPlugins;

/// A control kind's factory key and creator; later control libraries add their own to the same table.
void RegisterUIFrameworkCreators();
/// Installs the ports, the factory creators, the style readers of this library, the control-interface
/// hooks, the definitions loader and the loading-screen maker; the style tables' registration is left to
/// the caller (RegisterUIStyleTables).
void RegisterUIFramework(SPlugins& plugins, const SUIPorts& ports);
/// Registers the style tables' start-up and shutdown with the shell's services.
void RegisterUIStyleTables(SPlugins& plugins);
/// Undoes RegisterUIFramework's hooks and ports (tests).
void UnregisterUIFramework(SPlugins& plugins);
