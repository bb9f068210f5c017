// The battle-AI natives that read the difficulty and change the running player's tuning values.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "core/script/ScriptHost.h"

#include <type_traits>

namespace game
{
namespace
{
svcDatosAIBatalla* Tuning()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->tuning : nullptr;
}

/// How a setter treats an argument of another type.
enum class EOnBadValue
{
    Keep,    ///< the value stays
    Default, ///< the value becomes 0 or false
};

/// Sets the running player's tuning value that the field names from the number or boolean argument.
template <class T> void SetTuning(const VariantList& args, T& (*field)(svcDatosAIBatalla&), EOnBadValue onBad)
{
    svcDatosAIBatalla* tuning = Tuning();
    if (tuning == nullptr)
        return;
    T value{};
    bool ok = true;
    size_t index = 0;
    if constexpr (std::is_same_v<T, bool>)
        ScriptArgGetBool(value, args, ok, index);
    else
        ScriptArgGetFloat(value, args, ok, index);
    if (ok || onBad == EOnBadValue::Default)
        field(*tuning) = ok ? value : T{};
}
} // namespace

// The features radius and the opportunities switch take 0 or false from a value of another type; the other
// setters leave their value alone.

int ScriptChangeConquestZoneFeaturesRadius(const VariantList& args)
{
    SetTuning<float>(
        args, [](svcDatosAIBatalla& t) -> float& { return t.CZ_POSDEF_VALUES.FEATURES_RADIUS; },
        EOnBadValue::Default);
    return 0;
}

int ScriptChangeConquestZoneMinTroopPercentEsperando(const VariantList& args)
{
    SetTuning<float>(
        args, [](svcDatosAIBatalla& t) -> float& { return t.m_fCZMinTroopPercentEsperando; },
        EOnBadValue::Keep);
    return 0;
}

int ScriptChangeConquestZoneDetectOpportunities(const VariantList& args)
{
    SetTuning<bool>(
        args, [](svcDatosAIBatalla& t) -> bool& { return t.m_bCZDetectOpportunities; }, EOnBadValue::Default);
    return 0;
}

int ScriptChangeConquestZoneDetectCliffOffset(const VariantList& args)
{
    SetTuning<bool>(
        args, [](svcDatosAIBatalla& t) -> bool& { return t.m_bCZDetectCliffOffset; }, EOnBadValue::Keep);
    return 0;
}

int ScriptChangeConquestZoneMaxRadius(const VariantList& args)
{
    SetTuning<float>(
        args, [](svcDatosAIBatalla& t) -> float& { return t.CZ_POSDEF_VALUES.MAX_RADIUS; },
        EOnBadValue::Keep);
    return 0;
}

int ScriptChangeConquestZoneUseElevatedCannons(const VariantList& args)
{
    SetTuning<bool>(
        args, [](svcDatosAIBatalla& t) -> bool& { return t.m_bCZUseElevatedCannons; }, EOnBadValue::Keep);
    return 0;
}

int ScriptSetAttackTroopsFlankVars(const VariantList& args)
{
    float probability = 0.0f;
    float variance = 0.0f;
    float average = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(probability, args, ok, index);
    ScriptArgGetFloat(variance, args, ok, index);
    ScriptArgGetFloat(average, args, ok, index);
    if (ok)
        SetAttackTroopsFlankVars(probability, variance, average);
    return 0;
}

int ScriptGetGameDifficulty(const VariantList& args)
{
    static_cast<void>(args);
    CScriptHost::Get()->PushReturnFloat(static_cast<float>(CurrentDifficulty()));
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"
