// The campaign AI script service: start and shutdown, binding a president, calling the script's entry points
// and the quest of an initiative.
#include "campaign_ai/script/CallbacksAIBase.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign_ai/AIPresident.h"
#include "core/script/ScriptHost.h"
#include "platform/Log.h"

#include <string>

namespace
{
/// A native: runs on the service while the link holds it, and returns nothing once it does not.
class CCallbacksAIFunctor final : public IScriptCallback
{
public:
    CCallbacksAIFunctor(std::shared_ptr<SCallbacksAILink> pLink, svcCallbacksAIBase::Native pfn)
        : m_pLink(std::move(pLink)), m_pfn(pfn)
    {
    }
    int Invoke(const VariantList& args) override
    {
        svcCallbacksAIBase* pService = m_pLink->pService;
        return pService != nullptr ? (pService->*m_pfn)(args) : 0;
    }

private:
    // Shared with the service because the script host owns this functor and may keep it after the
    // service is gone; Invoke reads the service through the link on each call.
    std::shared_ptr<SCallbacksAILink> m_pLink;
    svcCallbacksAIBase::Native m_pfn;
};

/// A native whose subject the campaign keeps no record of (a diplomatic war, a diplomatic visibility): says
/// so once and returns nothing, so a script reads nil as from any native that cannot answer.
class CSinRespuestaFunctor final : public IScriptCallback
{
public:
    explicit CSinRespuestaFunctor(const char* szNombre) : m_szNombre(szNombre) {}
    int Invoke(const VariantList& /*args*/) override
    {
        // The flag belongs to one functor, so each registered name logs separately, and
        // registering it again allows one more message.
        if (!m_bDicho)
            platform::LogLine(std::string("campaign AI script: \"") + m_szNombre +
                              "\" has no record to answer from; it returns nil");
        m_bDicho = true;
        return 0;
    }

private:
    // Only the pointer is kept, so the name must outlive the functor.
    const char* m_szNombre;
    bool m_bDicho = false;
};

// The order is part of the contract: position i serves initiative 28 + i, so inserting or moving a
// key shifts the quests of those after it.
const char* const kQuestKeys[] = {"CARTOGRAFIA",          "BLOQUEO_CONTINENTAL",
                                  "PIEDRA_ROSETA",        "VARELIO",
                                  "SISTEMA_METRICO",      "PAZ_AMIENS",
                                  "ENCICLOPEDIA",         "DECLARACION_DERECHOS_HUMANOS",
                                  "100.000_HIJOS",        "PROCLAMARSE_EMPERADOR",
                                  "CONSTITUCION",         "FERROCARRIL",
                                  "REVOLUCION_MEDICA",    "REVOLUCION_AGRARIA",
                                  "EXPOSICION_UNIVERSAL", "SENYOR_MARES"};
constexpr int32_t kPrimeraIniciativaQuest = 28;
} // namespace

bool svcCallbacksAIBase::CPresidentSet::Bind(CAIGestion_President* pPresident)
{
    // A bound president is never replaced, not even by itself; Unbind has to come first.
    if (m_pPresident != nullptr || pPresident == nullptr)
        return false;
    m_pPresident = pPresident;
    return true;
}

bool svcCallbacksAIBase::CPresidentSet::Unbind()
{
    if (m_pPresident == nullptr)
        return false;
    m_pPresident = nullptr;
    return true;
}

svcCallbacksAIBase::svcCallbacksAIBase() = default;

svcCallbacksAIBase::~svcCallbacksAIBase()
{
    // Clears the link while the object still exists, since functors in the script host may go on
    // sharing it.
    Shutdown();
}

bool svcCallbacksAIBase::Start()
{
    if (m_uEstado == 1)
        return false;
    // A fresh link per start: natives registered by an earlier start stay dead.
    m_pLink = std::make_shared<SCallbacksAILink>();
    // Set before Init because Init runs the script file, and a native called from there already
    // needs the service.
    m_pLink->pService = this;
    if (!Init())
    {
        // Natives registered before the failure may remain in the host; clearing the link makes
        // them return nothing. The state stays 0, so Start can be tried again.
        m_pLink->pService = nullptr;
        return false;
    }
    m_uEstado = 1;
    return true;
}

bool svcCallbacksAIBase::Init()
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
    {
        platform::LogLine("campaign AI script: no script host");
        return false;
    }
    if (!RegisterConstants() || !RegisterFunctions() || !RegisterPredicateFunctions())
        return false;
    pHost->SetGlobalInt(23, "TINI_MEJORA_MILITAR");
    if (!RegisterQueryFunctions())
        return false;
    // Runs last, so that the script's top-level code finds the constants and natives already
    // registered.
    return pHost->ExecuteFile(kScript, true, true);
}

void svcCallbacksAIBase::Shutdown()
{
    if (m_pLink)
        m_pLink->pService = nullptr;
    if (m_uEstado != 1)
        return;
    m_pPresident = nullptr;
    m_uEstado = 0;
}

bool svcCallbacksAIBase::BindPresident(CAIGestion_President* pPresident)
{
    if (m_uEstado != 1 || m_pPresident != nullptr || pPresident == nullptr)
        return false;
    if (!m_PredicateSet.Bind(pPresident))
        return false;
    // Both sets or neither: a half-bound service would refuse every later binding.
    if (!m_QuerySet.Bind(pPresident))
    {
        // Undoes the first binding, so that a refusal leaves the predicate set as it was.
        m_PredicateSet.Unbind();
        return false;
    }
    m_pPresident = pPresident;
    if (CScriptHost* pHost = CScriptHost::Get())
        pHost->SetGlobalUInt(pPresident->GetIDJugador(), "MY_PLAYER_ID");
    // Called after the president and MY_PLAYER_ID are set, so the script can use both. Its result
    // is ignored: the binding stands even if the call fails.
    CallEntryPoint("generar_incidencias", nullptr);
    return true;
}

bool svcCallbacksAIBase::UnbindPresident()
{
    if (m_uEstado != 1 || m_pPresident == nullptr)
        return false;
    // Both sets are unbound before either result is tested; joining the calls with && would skip
    // the second when the first fails.
    const bool bPredicados = m_PredicateSet.Unbind();
    const bool bConsultas = m_QuerySet.Unbind();
    if (!bPredicados || !bConsultas)
        return false;
    m_pPresident = nullptr;
    return true;
}

bool svcCallbacksAIBase::CallEntryPoint(const char* szNombre, const bool* pArg)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return false;
    // Starts from zero so that the check after the call counts only what this call left pushed.
    m_uEstadosVirtuales = 0;
    pHost->BeginCall(szNombre);
    // A null pointer passes no argument at all, which is different from passing false.
    if (pArg != nullptr)
        pHost->PushArgBool(*pArg);
    VariantList resultados;
    const bool bOk = pHost->CallFunction(resultados);
    // A what-if state left open would keep diplomacy virtual for the rest of the game.
    if (m_uEstadosVirtuales > 0)
    {
        platform::LogLine(std::string("campaign AI script: \"") + szNombre + "\" left " +
                          std::to_string(m_uEstadosVirtuales) + " virtual state(s) pushed; popped");
        // With 2 states left, this pops twice. The counter also falls when the diplomacy service
        // is missing, so the loop still ends.
        for (; m_uEstadosVirtuales > 0; --m_uEstadosVirtuales)
            if (m_svcGestorDiplomacia.Get() != nullptr)
                m_svcGestorDiplomacia->PopEstadoVirtual();
    }
    // This is the script call's own result; leftover virtual states are logged and popped but do
    // not turn it into a failure.
    return bOk;
}

bool svcCallbacksAIBase::Registrar(Native pfn, int iArgs, const char* szNombre)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return false;
    // A null function still gets its name registered, so a script calling it reads nil and does
    // not hit an undefined global.
    if (pfn == nullptr)
        return pHost->RegisterFunction(std::make_unique<CSinRespuestaFunctor>(szNombre), iArgs, szNombre);
    // The functor copies the current link and Invoke dereferences it unchecked, so Start must have
    // created the link before anything is registered.
    return pHost->RegisterFunction(std::make_unique<CCallbacksAIFunctor>(m_pLink, pfn), iArgs, szNombre);
}

uint32_t svcCallbacksAIBase::GetQuestKeyByInitiative(int32_t iIniciativa) const
{
    const int32_t iPos = iIniciativa - kPrimeraIniciativaQuest;
    // Initiative 28 gives position 0 and 43 gives 15, the last key; 27 gives -1 and 44 gives 16,
    // and both return 0. The subtraction is signed, so low numbers turn negative and do not wrap.
    if (iPos < 0 || iPos >= static_cast<int32_t>(std::size(kQuestKeys)) || m_svcGestorQuests.Get() == nullptr)
        return 0;
    return m_svcGestorQuests->GetIDQuestPorClave(StrHandle(kQuestKeys[iPos]));
}
