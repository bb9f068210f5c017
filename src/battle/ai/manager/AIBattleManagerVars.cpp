// The battle manager's named values for the battle-AI script.
#include "battle/ai/manager/AIBattleManager.h"

namespace game
{
// Stores the script's named values, with a private copy of each text in m_textValues under the
// same name. AddVar and SetVar both send the stored variant through KeepText, which points it at
// that copy, so the caller's string may go away afterwards.
void CAI_BattleManager::KeepText(const std::string& name, SVariant& value)
{
    if (value.GetType() != VARIANT_TEXT)
    {
        // A name that changes from text to another type gives up its old copy.
        m_textValues.erase(name);
        return;
    }
    std::string& kept = m_textValues[name];
    kept = value.GetText() ? value.GetText() : "";
    value = SVariant(kept.c_str());
}

bool CAI_BattleManager::AddVar(const std::string& name, const SVariant& value)
{
    auto [it, inserted] = m_luaGlobalVars.emplace(name, value);
    if (inserted)
        KeepText(name, it->second);
    return inserted;
}

bool CAI_BattleManager::SetVar(const std::string& name, const SVariant& value)
{
    auto it = m_luaGlobalVars.find(name);
    if (it == m_luaGlobalVars.end())
        return false;
    it->second = value;
    KeepText(name, it->second);
    return true;
}

SVariant CAI_BattleManager::GetVar(const std::string& name) const
{
    auto it = m_luaGlobalVars.find(name);
    // A returned text points into m_textValues, so it is good until that name is set again.
    return it == m_luaGlobalVars.end() ? SVariant{} : it->second;
}
} // namespace game
