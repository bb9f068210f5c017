// Reading the natives' arguments and building their tables.
#include "campaign_ai/script/ScriptArgs.h"

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"

#include <cmath>
#include <limits>

// Implements the longer reads of the argument cursor and builds the five-entry resource tables.
// The reads go through Siguiente, whose first failure makes later reads fail too, so callers can
// chain them and test once.
float ScriptNumeroAReal(double dValor)
{
    // Checked before the cast, because converting a double beyond the float range is undefined:
    // 1e39 gives 0.
    if (!std::isfinite(dValor) || std::fabs(dValor) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(dValor);
}

bool CScriptLector::Real(float& out)
{
    double d = 0.0;
    if (!Numero(d))
        return false;
    out = ScriptNumeroAReal(d);
    return true;
}

bool CScriptLector::Texto(const char*& out)
{
    const SVariant* p = Siguiente(VARIANT_TEXT);
    // A null text becomes an empty string, so a successful read never yields null.
    if (p != nullptr)
        out = p->GetText() != nullptr ? p->GetText() : "";
    return p != nullptr;
}

bool CScriptLector::Tabla(uint32_t& uElementos)
{
    const SVariant* p = Siguiente(VARIANT_ARRAY_SIZE);
    if (p != nullptr)
        uElementos = p->GetArraySize();
    return p != nullptr;
}

// The values 3, 5, 5, 7 (marker first) leave 5 and 7 in the set. On failure, IDs already inserted
// stay in out.
bool CScriptLector::Ids(CIdSet& out)
{
    uint32_t uElementos = 0;
    if (!Tabla(uElementos))
        return false;
    for (uint32_t i = 0; i < uElementos; ++i)
    {
        uint32_t uID = 0;
        if (!Natural(uID))
            return false;
        out.Insert(uID);
    }
    return true;
}

bool CScriptLector::Saltar()
{
    if (!m_bOk || m_uPos >= m_Args.size())
    {
        m_bOk = false;
        return false;
    }
    if (m_Args[m_uPos].GetType() != VARIANT_ARRAY_SIZE)
    {
        ++m_uPos;
        return true;
    }
    uint32_t uElementos = 0;
    Tabla(uElementos);
    // Each call skips one element, nested tables included, so the count is of elements and not of
    // flat values.
    for (uint32_t i = 0; i < uElementos && m_bOk; ++i)
        Saltar();
    return m_bOk;
}

bool CScriptLector::SiguienteEsTabla() const
{
    return m_bOk && m_uPos < m_Args.size() && m_Args[m_uPos].GetType() == VARIANT_ARRAY_SIZE;
}

void ScriptTablaRecursos(VariantList& out, const sRiquezas& recursos)
{
    out.emplace_back(SArraySize{5});
    out.emplace_back(recursos.iCiencia);
    out.emplace_back(recursos.iComida);
    out.emplace_back(recursos.iDinero);
    out.emplace_back(recursos.iMatPrimas);
    out.emplace_back(recursos.iPoblacion);
}

// For 10, 20, 30, 40, 50 the entries after the marker are 50, 30, 10, 20, 40.
void ScriptTablaRecursosReales(VariantList& out, const float afValores[5])
{
    // afValores in the resource order: money, raw materials, food, population, science.
    out.emplace_back(SArraySize{5});
    out.emplace_back(afValores[4]);
    out.emplace_back(afValores[2]);
    out.emplace_back(afValores[0]);
    out.emplace_back(afValores[1]);
    out.emplace_back(afValores[3]);
}
