// Reading the parameters of the game-mode procs, with one log line for a value of the wrong kind.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <string_view>

class CSBNode;

/// A mode code for the log: 'MENU' when its four characters are printable, else its hexadecimal value.
std::string ModeCodeText(uint32_t uCode);

/// The text of `key` into hOut (none when the key is absent). False, with a log line naming the owner, when
/// the key holds something other than a text; hOut is then none.
bool ReadTextParam(const CSBNode& params, const char* key, StrHandle& hOut, std::string_view owner);

/// The number of `key` into iOut, or iDefault when the key is absent. False, with a log line naming the
/// owner, when the key holds something other than a number; iOut is then iDefault.
bool ReadIntParam(const CSBNode& params, const char* key, int32_t iDefault, int32_t& iOut,
                  std::string_view owner);
