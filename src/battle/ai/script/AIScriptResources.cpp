// The battle-AI natives about resources: the running player's lists and what kind of battalion one is.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/procs/LogicStepCounter.h"
#include "core/script/ScriptHost.h"

#include <cstdio>
#include <memory>

namespace game
{
namespace
{
// Troop type bits.
constexpr uint32_t kCannons = 0x2000 | 0x8000 | 0x20000;
// Adds up to 0x15000 against 0x2A000 for the cannons. The two masks share no bit, so a type with a
// single bit set can't pass both tests.
constexpr uint32_t kHowitzers = 0x1000 | 0x4000 | 0x10000;
// Adds up to 0x2F, which leaves out 0x10, the militia bit below.
constexpr uint32_t kShootingInfantry = 0x01 | 0x02 | 0x04 | 0x08 | 0x20;
constexpr uint32_t kMilitia = 0x10;

/// The resource argument's battalion data; null for a bad argument or a resource without a battalion.
const svcDatosTropa* TroopOf(const VariantList& args)
{
    SAI_Resource* resource = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetResource(resource, args, ok, index);
    // The result points into the battalion itself and is not a copy, so it must not be kept; both
    // callers read it and drop it at once.
    return ok && resource->m_ptrTropa != nullptr ? &resource->m_ptrTropa->m_svcDatosTropa : nullptr;
}

// The class is compared as a whole value, unlike the type bits. A missing battalion answers false.
int PushClassTest(const VariantList& args, uint32_t clase)
{
    const svcDatosTropa* troop = TroopOf(args);
    CScriptHost::Get()->PushReturnBool(troop != nullptr && troop->m_ClaseTropa == clase);
    return 1;
}

// One shared bit is enough: a type of 0x8000 passes against kCannons, but gives 0 against
// kHowitzers and so false.
int PushTypeTest(const VariantList& args, uint32_t bits)
{
    const svcDatosTropa* troop = TroopOf(args);
    CScriptHost::Get()->PushReturnBool(troop != nullptr && (troop->m_TipoTropa & bits) != 0);
    return 1;
}

/// A list of the resource manager's as a table; an empty one without a manager.
int PushList(const std::vector<std::unique_ptr<SAI_Resource>>* list)
{
    // The table carries bare addresses while the manager's unique_ptrs keep the ownership, so an
    // entry is good only as long as the manager holds that resource.
    std::vector<void*> pointers;
    if (list != nullptr)
        for (const std::unique_ptr<SAI_Resource>& resource : *list)
            pointers.push_back(resource.get());
    CScriptHost::Get()->PushReturnPointerTable(pointers);
    return 1;
}
} // namespace

int ScriptResGetInfo(const VariantList& args)
{
    SAI_Resource* resource = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetResource(resource, args, ok, index);
    char text[256] = "";
    // The id is padded to eight hex digits, so 0x1A2B starts the text with "00001a2b: ". After a
    // bad argument the buffer keeps its initial content and is still pushed.
    if (ok)
        std::snprintf(text, sizeof text, "%08x: %s", static_cast<unsigned>(resource->m_idTropa), "");
    CScriptHost::Get()->PushReturnString(text);
    return 1;
}

int ScriptResGetResources(const VariantList& args)
{
    static_cast<void>(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    return PushList(resources != nullptr ? &resources->m_resources : nullptr);
}

int ScriptResGetEnemyResources(const VariantList& args)
{
    static_cast<void>(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    return PushList(resources != nullptr ? &resources->m_enemyResources : nullptr);
}

int ScriptResIsArtillery(const VariantList& args)
{
    // The classes tested here are 2, 1 and 0; as they are compared exactly, a battalion passes at
    // most one of the three tests.
    return PushClassTest(args, 2);
}

int ScriptResIsCavalry(const VariantList& args)
{
    return PushClassTest(args, 1);
}

int ScriptResIsInfantry(const VariantList& args)
{
    return PushClassTest(args, 0);
}

int ScriptResIsCannon(const VariantList& args)
{
    return PushTypeTest(args, kCannons);
}

int ScriptResIsObus(const VariantList& args)
{
    return PushTypeTest(args, kHowitzers);
}

int ScriptResIsShootingInfantry(const VariantList& args)
{
    return PushTypeTest(args, kShootingInfantry);
}

int ScriptResIsMilitia(const VariantList& args)
{
    return PushTypeTest(args, kMilitia);
}

int ScriptResIsObjFree(const VariantList& args)
{
    SAI_Resource* resource = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetResource(resource, args, ok, index);
    // The comparison is strict: with 500 stored, step 500 answers false and step 501 true. A bad
    // argument answers true without reading the resource.
    CScriptHost::Get()->PushReturnBool(!ok || resource->m_TickSoyLibre < GetLogicStepCounter());
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"
