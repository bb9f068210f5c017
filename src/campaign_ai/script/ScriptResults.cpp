// The campaign AI natives' results.
#include "campaign_ai/script/ScriptResults.h"

#include "campaign_ai/script/ScriptArgs.h"
#include "core/containers/KeyedPoolList.h"
#include "core/script/ScriptHost.h"

// Hands native results to the script host that is running and gives back how many were pushed, 0
// when there is no host. The single-value functions share Empujar, which counts one result; lists
// and resource tables are first flattened into a VariantList and leave through Devolver, whose
// count comes from the host. The IDs of a pooled list are copied to a vector so that both list
// forms share one layout.
int Devolver(const VariantList& valores)
{
    CScriptHost* pHost = CScriptHost::Get();
    return pHost != nullptr ? pHost->PushReturnVariantList(valores) : 0;
}

namespace
{
/// Pushes one result on the running host.
template <class F> int Empujar(F&& empujar)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return 0;
    empujar(*pHost);
    return 1;
}
} // namespace

int DevolverUInt(uint32_t uValor)
{
    return Empujar([uValor](CScriptHost& host) { host.PushReturnUInt(uValor); });
}

int DevolverInt(int32_t iValor)
{
    return Empujar([iValor](CScriptHost& host) { host.PushReturnInt(iValor); });
}

int DevolverFloat(float fValor)
{
    return Empujar([fValor](CScriptHost& host) { host.PushReturnFloat(fValor); });
}

int DevolverBool(bool bValor)
{
    return Empujar([bValor](CScriptHost& host) { host.PushReturnBool(bValor); });
}

int DevolverTexto(const char* szTexto)
{
    if (szTexto == nullptr || *szTexto == 0)
        return 0;
    return Empujar([szTexto](CScriptHost& host) { host.PushReturnString(szTexto); });
}

void AnadirLista(VariantList& out, const std::vector<uint32_t>& ids)
{
    // The count goes in before the elements: IDs 7 and 9 become size 2, 7.0, 9.0, and an empty
    // list is size 0 alone.
    out.emplace_back(SArraySize{static_cast<uint32_t>(ids.size())});
    // A double holds every 32-bit ID exactly.
    for (uint32_t uID : ids)
        out.emplace_back(static_cast<double>(uID));
}

void AnadirLista(VariantList& out, const CKeyedPoolList& ids)
{
    std::vector<uint32_t> v;
    for (const CKeyedPoolList::SNode* p = ids.GetFirst(); p != nullptr; p = p->m_pNext)
        v.push_back(p->m_data);
    AnadirLista(out, v);
}

int DevolverLista(const CKeyedPoolList& ids)
{
    VariantList valores;
    AnadirLista(valores, ids);
    return Devolver(valores);
}

int DevolverRecursos(const sRiquezas& recursos)
{
    VariantList valores;
    ScriptTablaRecursos(valores, recursos);
    return Devolver(valores);
}

#include "platform/Safeguards.h"
