// Replacing the loaded interface definitions by a file, through the interface library once it is built.
#pragma once

class StrHandle;

/// The interface library's loader of an interface definitions file; none (the default) while that library
/// is not built.
void SetInterfaceDefsLoader(bool (*pfnLoad)(const StrHandle& hFile));

/// Unloads the loaded definitions and loads the file; the loader's result. Without the interface library
/// the step is skipped with one log line and counts as done.
bool ReloadInterfaceDefs(const StrHandle& hFile);
