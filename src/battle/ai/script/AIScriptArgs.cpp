// Argument readers of the battle-AI natives and the lookups that tell a live record from a stale pointer.
#include "battle/ai/script/AIScriptArgs.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "core/script/ScriptHost.h"

#include <memory>

namespace game
{
namespace
{
// Turns the arguments of the battle-AI natives into values and live records of the running player.
// Each typed reader hands its own lookup to ReadRecord or ReadRecordList, and the lookup accepts a
// raw pointer only when it finds the same address in a manager list of the current context. The
// readers share one ok flag and one index, so a native calls them in argument order and can test
// ok once after the last. Tables arrive flattened: one entry holding the element count, then the
// elements themselves.
template <class T> T* FindIn(const std::vector<std::unique_ptr<T>>& list, const void* pointer)
{
    // The pointer is compared by address and not read through, since the record it once named may
    // be gone.
    for (const std::unique_ptr<T>& record : list)
        if (record.get() == pointer)
            return record.get();
    return nullptr;
}

/// The pointer at the index when it is not null; advances the index, clears ok otherwise.
const void* NextPointer(const VariantList& args, bool& ok, size_t& index)
{
    if (!ok)
        return nullptr;
    // The index moves before the checks, so a bad argument is passed as well: with two arguments
    // and the index at 2, the read fails and leaves 3.
    const size_t at = index++;
    if (at >= args.size() || args[at].GetType() != VARIANT_POINTER || args[at].GetPointer() == nullptr)
    {
        ok = false;
        return nullptr;
    }
    return args[at].GetPointer();
}

// The lookup decides which records count. The caller's variable is written only on success, so a
// pointer that starts null stays null after a bad argument.
template <class T>
void ReadRecord(T*& out, T* (*lookup)(const void*), const VariantList& args, bool& ok, size_t& index)
{
    const void* pointer = NextPointer(args, ok, index);
    if (!ok)
        return;
    T* record = lookup(pointer);
    if (record == nullptr)
    {
        ok = false;
        return;
    }
    out = record;
}

/// A table of pointers, each turned into a live record; the index passes the whole table.
template <class T>
void ReadRecordList(std::vector<T*>& out, T* (*lookup)(const void*), const VariantList& args, bool& ok,
                    size_t& index)
{
    if (!ok)
        return;
    const size_t at = index++;
    if (at >= args.size() || args[at].GetType() != VARIANT_ARRAY_SIZE)
    {
        ok = false;
        return;
    }
    const size_t count = args[at].GetArraySize();
    // The index is already past the count entry, so the subtraction gives the entries left and
    // cannot wrap. With 5 arguments and the count at position 1, the index is 2 and at most 3
    // elements fit; a count of 4 is refused before anything is reserved or read.
    if (count > args.size() - index)
    {
        ok = false;
        return;
    }
    std::vector<T*> records;
    records.reserve(count);
    for (size_t k = 0; k < count; ++k)
    {
        // A nested table would shift every later position; it is refused before anything else is read.
        const SVariant& element = args[index++];
        // A null pointer needs no test of its own, because the lookups return null for it and the
        // table is then refused.
        T* record = element.GetType() == VARIANT_POINTER ? lookup(element.GetPointer()) : nullptr;
        if (record == nullptr)
        {
            ok = false;
            return;
        }
        records.push_back(record);
    }
    // The caller's list is replaced only once the whole table has been read, so a refused table
    // leaves it untouched. An empty table is valid and gives an empty list.
    out = std::move(records);
}
} // namespace

bool CurrentSide(uint32_t& side)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    if (player == nullptr)
        return false;
    side = player->m_atacante ? 1u : 0u;
    return true;
}

int CountPrimaryInterests(int32_t kind)
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->interestManager == nullptr)
        return 0;
    int count = 0;
    for (const std::unique_ptr<CAI_Interes>& interest : context->interestManager->m_interests)
        if (interest->m_type == kind)
            ++count;
    return count;
}

void PushNoneResult()
{
    CScriptHost::Get()->PushReturnVariant(SVariant());
}

CAI_Interes* LiveInterest(const void* pointer)
{
    // The context is fetched on each call, so the answer follows whichever player is running at
    // that moment.
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_InterestManager* manager = context != nullptr ? context->interestManager : nullptr;
    if (manager == nullptr || pointer == nullptr)
        return nullptr;
    CAI_Interes* interest = FindIn(manager->m_interests, pointer);
    // Secondary interests count as live too; they are searched only when the primary list has no
    // match.
    return interest != nullptr ? interest : FindIn(manager->m_secondaryInterests, pointer);
}

CAI_Objective* LiveObjective(const void* pointer)
{
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ObjectiveManager* manager = context != nullptr ? context->objectiveManager : nullptr;
    return manager != nullptr && pointer != nullptr ? FindIn(manager->m_objectives, pointer) : nullptr;
}

SAI_Resource* LiveOwnResource(const void* pointer)
{
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ResourceManager* manager = context != nullptr ? context->resourceManager : nullptr;
    return manager != nullptr && pointer != nullptr ? FindIn(manager->m_resources, pointer) : nullptr;
}

SAI_Resource* LiveResource(const void* pointer)
{
    // Own resources are searched before the enemy's, and the caller is not told which list
    // matched. Natives that must not take an enemy record use LiveOwnResource.
    SAI_Resource* own = LiveOwnResource(pointer);
    if (own != nullptr)
        return own;
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ResourceManager* manager = context != nullptr ? context->resourceManager : nullptr;
    return manager != nullptr && pointer != nullptr ? FindIn(manager->m_enemyResources, pointer) : nullptr;
}

void ScriptArgGetInterest(CAI_Interes*& out, const VariantList& args, bool& ok, size_t& index)
{
    ReadRecord(out, &LiveInterest, args, ok, index);
}

void ScriptArgGetObjective(CAI_Objective*& out, const VariantList& args, bool& ok, size_t& index)
{
    ReadRecord(out, &LiveObjective, args, ok, index);
}

void ScriptArgGetResource(SAI_Resource*& out, const VariantList& args, bool& ok, size_t& index)
{
    ReadRecord(out, &LiveResource, args, ok, index);
}

void ScriptArgGetInterestList(std::vector<CAI_Interes*>& out, const VariantList& args, bool& ok,
                              size_t& index)
{
    ReadRecordList(out, &LiveInterest, args, ok, index);
}

void ScriptArgGetResourceList(std::vector<SAI_Resource*>& out, const VariantList& args, bool& ok,
                              size_t& index)
{
    ReadRecordList(out, &LiveResource, args, ok, index);
}

void ScriptArgGetOwnResourceList(std::vector<SAI_Resource*>& out, const VariantList& args, bool& ok,
                                 size_t& index)
{
    ReadRecordList(out, &LiveOwnResource, args, ok, index);
}

void ScriptArgGetValue(SVariant& out, const VariantList& args, bool& ok, size_t& index)
{
    if (!ok)
        return;
    const size_t at = index++;
    // A count entry is refused because taking it alone would leave the table's elements to be read
    // as the arguments that follow.
    if (at >= args.size() || args[at].GetType() == VARIANT_ARRAY_SIZE)
    {
        ok = false;
        return;
    }
    out = args[at];
}
} // namespace game

#include "platform/Safeguards.h"
