// The libraries that scripts see: base, table, string and math, without any way to reach files.
#pragma once

#include <cstddef>
#include <string_view>

struct lua_State;

/// Longest pattern the string library accepts: matching recurses once per pattern item on the C stack.
inline constexpr size_t kMaxScriptPatternLength = 4096;

inline constexpr std::string_view kScriptErrorPrefix = "ERROR EN SCRIPT: ";
/// Longest line written for one script error, prefix included.
inline constexpr size_t kMaxScriptAlertLength = 249;

/// Writes one script error to the log with the "ERROR EN SCRIPT: " prefix, as the global _ALERT does.
void ScriptAlert(std::string_view text);

/// Opens the libraries in protected mode; false on failure (the interpreter's message is then on the log).
bool ScriptOpenLibraries(lua_State* state);
