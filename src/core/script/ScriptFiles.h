// How the script host reaches script files: one whole-file read and one existence test by name.
#pragma once

#include <string>

/// Where script files come from. The game's data file system serves them; tests serve their own.
class IScriptFileSource
{
public:
    virtual ~IScriptFileSource() = default;
    /// Reads the whole file named relative to the data tree; foundPath gets the full path it was found under.
    virtual bool ReadWhole(const std::string& name, std::string& contents, std::string& foundPath) = 0;
    virtual bool Exists(const std::string& name) = 0;
};

/// Installs the source (not owned; null: no script files at all) and returns the previous one.
IScriptFileSource* ScriptSetFileSource(IScriptFileSource* source);

bool ScriptReadWholeFile(const std::string& name, std::string& contents, std::string& foundPath);
bool ScriptFileExists(const std::string& name);
