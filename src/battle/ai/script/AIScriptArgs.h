// How the battle-AI natives read their arguments. A pointer from a script counts only while it names a live
// record of the running player: its managers' lists are searched, so a pointer kept after its record died,
// or one of another kind, reads as a bad argument.
#pragma once

#include "core/script/SVariant.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
class CAI_Interes;
class CAI_Objective;
struct SAI_Resource;

/// The running player's side (1 attacker, 0 defender); false outside a player's step.
bool CurrentSide(uint32_t& side);
/// The running player's primary interests of that kind; 0 without an interest manager.
int CountPrimaryInterests(int32_t kind);
/// Pushes a "none" result: nil, which a script tests as false (a null light user datum would test true).
void PushNoneResult();

/// The record the pointer names among the running player's, or null.
CAI_Interes* LiveInterest(const void* pointer);
CAI_Objective* LiveObjective(const void* pointer);
/// Own or enemy.
SAI_Resource* LiveResource(const void* pointer);
SAI_Resource* LiveOwnResource(const void* pointer);

// Readers in the manner of the host's: each does nothing once ok is false, advances the index past the
// argument and clears ok when the argument is missing, of another type or names no live record.
void ScriptArgGetInterest(CAI_Interes*& out, const VariantList& args, bool& ok, size_t& index);
void ScriptArgGetObjective(CAI_Objective*& out, const VariantList& args, bool& ok, size_t& index);
void ScriptArgGetResource(SAI_Resource*& out, const VariantList& args, bool& ok, size_t& index);
/// A table of live records; one element that is not makes the whole argument bad.
void ScriptArgGetInterestList(std::vector<CAI_Interes*>& out, const VariantList& args, bool& ok,
                              size_t& index);
void ScriptArgGetResourceList(std::vector<SAI_Resource*>& out, const VariantList& args, bool& ok,
                              size_t& index);
void ScriptArgGetOwnResourceList(std::vector<SAI_Resource*>& out, const VariantList& args, bool& ok,
                                 size_t& index);
/// Any single value; a table has no single-value form and is refused.
void ScriptArgGetValue(SVariant& out, const VariantList& args, bool& ok, size_t& index);
} // namespace game
