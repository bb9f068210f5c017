// game::CAI_ScriptCallbacks: the battle AI's script hooks object, which records whether the AI's start script
// has run; and the native function through which the script sets the shared flanking probability.
#pragma once

#include "core/script/SVariant.h"

#include <string>
#include <vector>

class CScriptHost;

namespace game
{
struct SAI_Context;
class CAI_Interes;
class CAI_Objective;
struct SAI_Resource;

class CAI_ScriptCallbacks final
{
public:
    static constexpr const char* kStartScript = "IA_Batalla/start.lua";

    CAI_ScriptCallbacks() = default;
    ~CAI_ScriptCallbacks();
    CAI_ScriptCallbacks(const CAI_ScriptCallbacks&) = delete;
    CAI_ScriptCallbacks& operator=(const CAI_ScriptCallbacks&) = delete;

    /// When not restoring, links itself and the current AI context both ways; registers the AI's native
    /// functions and runs the start script; true (and started) when it ran cleanly.
    bool Start(bool bRestoring);
    bool IsStarted() const { return m_bStarted; }
    SAI_Context* GetContext() const { return m_pContext; }

    /// Registers the native functions built so far on the current script host; false when any is refused.
    static bool RegisterFunctions();

    // The script's decision points. Each is set when its global names a Lua function; an unset hook, an
    // error in the function or a result of another type gives the answer of the built-in course.
    static constexpr const char* kHookEvaluateResources = "EVALUATE_NECESSARY_RESOURCES";
    static constexpr const char* kHookSelectWinner = "SELECT_WINNER_INTEREST";
    static constexpr const char* kHookActionsWithObjective = "ACTIONS_WITH_OBJECTIVE";
    static constexpr const char* kHookFilterInterests = "FILTER_INTERESTS";
    /// The global as a text; empty when it holds none (or no host exists).
    static std::string HookName(const char* global);
    /// The script's list replaces the caller's; unchanged when the hook is not set.
    void FilterInterests(std::vector<CAI_Interes*>& interests) const;
    /// False when the hook is not set.
    bool EvaluateNecessaryResources(CAI_Interes* pInterest, const std::vector<SAI_Resource*>& free,
                                    const std::vector<SAI_Resource*>& extra,
                                    const std::vector<SAI_Resource*>& busy,
                                    const std::vector<CAI_Interes*>& interests) const;
    /// Any pointer the script returns; null when the hook is not set.
    CAI_Interes* SelectWinnerInterest(const std::vector<CAI_Interes*>& interests) const;
    void ActionsWithObjective(CAI_Objective* pObjective) const;

private:
    /// The map-table indexes and the interest kind names the script compares with.
    static void DefineGlobals(CScriptHost& host);

    bool m_bStarted = false;
    SAI_Context* m_pContext = nullptr;
};

/// The shared flanking probability of the attack-troops objectives; 0.5 until something writes it.
float GetATFlankTroopsProb();
void SetATFlankTroopsProb(float fProb);
/// Back to 0.5 (between tests).
void ResetATFlankTroopsProb();
/// The script's objective_setATFlankTroopsProb (one argument): a number becomes the probability, any other
/// value leaves it; no results.
int ScriptObjectiveSetATFlankTroopsProb(const VariantList& args);
} // namespace game
