// Replacing the loaded interface definitions by a file, through the interface library once it is built.
#pragma once

class StrHandle;

/// Unloads the loaded definitions and loads the file with the interface library's loader (a plug-in); the
/// loader's result. Without the interface library
/// the step is skipped with one log line and counts as done.
bool ReloadInterfaceDefs(const StrHandle& hFile);
