// Script files as the script host reads them: whole, by a name relative to the data tree.
#pragma once

#include <string>

/// Reads the whole file through the search paths and packs; foundPath gets the full path it was found under.
bool ScriptReadWholeFile(const std::string& name, std::string& contents, std::string& foundPath);
bool ScriptFileExists(const std::string& name);
