// The installed script-file source; without one, no script file exists.
#include "core/script/ScriptFiles.h"

#include <utility>

namespace
{
IScriptFileSource* g_pScriptFileSource = nullptr;
} // namespace

IScriptFileSource* ScriptSetFileSource(IScriptFileSource* source)
{
    return std::exchange(g_pScriptFileSource, source);
}

bool ScriptReadWholeFile(const std::string& name, std::string& contents, std::string& foundPath)
{
    contents.clear();
    foundPath.clear();
    return g_pScriptFileSource && g_pScriptFileSource->ReadWhole(name, contents, foundPath);
}

bool ScriptFileExists(const std::string& name)
{
    return g_pScriptFileSource && g_pScriptFileSource->Exists(name);
}

#include "platform/Safeguards.h"
