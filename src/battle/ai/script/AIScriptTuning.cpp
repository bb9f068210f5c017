// The battle-AI natives that read the difficulty and change the running player's tuning values.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "core/script/ScriptHost.h"

namespace game
{
namespace
{
svcDatosAIBatalla* Tuning()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->tuning : nullptr;
}

/// The number argument; the fallback stands in for anything else.
float NumberOr(const VariantList& args, float fallback)
{
    float value = fallback;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(value, args, ok, index);
    return ok ? value : fallback;
}

bool BoolOr(const VariantList& args, bool fallback)
{
    bool value = fallback;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetBool(value, args, ok, index);
    return ok ? value : fallback;
}

bool HasNumber(const VariantList& args)
{
    return !args.empty() && args[0].IsNumber();
}

bool HasBool(const VariantList& args)
{
    return !args.empty() && args[0].GetType() == VARIANT_BOOL;
}
} // namespace

// The features radius and the opportunities switch take 0 or false from a value of another type; the other
// setters leave their value alone.

int ScriptChangeConquestZoneFeaturesRadius(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning())
        tuning->CZ_POSDEF_VALUES.FEATURES_RADIUS = NumberOr(args, 0.0f);
    return 0;
}

int ScriptChangeConquestZoneMinTroopPercentEsperando(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning(); tuning != nullptr && HasNumber(args))
        tuning->m_fCZMinTroopPercentEsperando = NumberOr(args, 0.0f);
    return 0;
}

int ScriptChangeConquestZoneDetectOpportunities(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning())
        tuning->m_bCZDetectOpportunities = BoolOr(args, false);
    return 0;
}

int ScriptChangeConquestZoneDetectCliffOffset(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning(); tuning != nullptr && HasBool(args))
        tuning->m_bCZDetectCliffOffset = BoolOr(args, false);
    return 0;
}

int ScriptChangeConquestZoneMaxRadius(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning(); tuning != nullptr && HasNumber(args))
        tuning->CZ_POSDEF_VALUES.MAX_RADIUS = NumberOr(args, 0.0f);
    return 0;
}

int ScriptChangeConquestZoneUseElevatedCannons(const VariantList& args)
{
    if (svcDatosAIBatalla* tuning = Tuning(); tuning != nullptr && HasBool(args))
        tuning->m_bCZUseElevatedCannons = BoolOr(args, false);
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
