// The battle AI's script hooks object and the flanking probability's native function.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "battle/ai/player/AIContext.h"
#include "core/script/ScriptHost.h"

namespace game
{
namespace
{
constexpr float kProbFlanqueoInicial = 0.5f;
float s_fFlankProb = kProbFlanqueoInicial;
} // namespace

float GetATFlankTroopsProb()
{
    return s_fFlankProb;
}

void SetATFlankTroopsProb(float fProb)
{
    s_fFlankProb = fProb;
}

void ResetATFlankTroopsProb()
{
    s_fFlankProb = kProbFlanqueoInicial;
}

int ScriptObjectiveSetATFlankTroopsProb(const VariantList& args)
{
    float fProb = 0.0f;
    bool bOk = true;
    size_t index = 0;
    ScriptArgGetFloat(fProb, args, bOk, index);
    if (bOk)
        s_fFlankProb = fProb;
    return 0;
}

CAI_ScriptCallbacks::~CAI_ScriptCallbacks()
{
    m_bStarted = false;
}

void CAI_ScriptCallbacks::DefineGlobals(CScriptHost& host)
{
    host.SetGlobalInt(1, "MAP_ID");
    host.SetGlobalInt(2, "MAP_NAME");
    for (const char* kind : {"TI_ZONA_INTERESANTE", "TI_EJERCITO_ENEMIGO", "TI_OBJETIVO_MAPA", "TI_PUENTE",
                             "TI_SAN_PETERSBURGO"})
        host.SetGlobalString(kind, kind);
}

bool CAI_ScriptCallbacks::Start(bool bRestoring)
{
    if (!bRestoring)
    {
        m_pContext = GetCurrentAIContext();
        if (m_pContext != nullptr)
            m_pContext->scriptCallbacks = this;
    }
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr || !RegisterFunctions())
        return false;
    DefineGlobals(*pHost);
    // Run again for every player: the other side's run left its own values in the shared interpreter.
    if (!pHost->ExecuteFile(kStartScript, true, true))
        return false;
    m_bStarted = true;
    return true;
}
} // namespace game
