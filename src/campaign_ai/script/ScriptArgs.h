// The campaign AI natives' reading of the host's flat argument list and building of table results. Script
// numbers become integers by truncation toward zero; a number that is not finite or does not fit the field
// becomes 0, never undefined behaviour.
#pragma once

#include "core/script/SVariant.h"

#include <cstddef>
#include <cstdint>

class CIdSet;
struct sRiquezas;

// Inline, and without a call to trunc: the natives read their numbers in the script's inner loops. The
// conversion itself truncates toward zero; the open bounds keep out NaN, infinities and whatever does not fit.
inline int32_t ScriptNumeroAEntero(double dValor)
{
    return dValor > -2147483649.0 && dValor < 2147483648.0 ? static_cast<int32_t>(dValor) : 0;
}
inline uint32_t ScriptNumeroANatural(double dValor)
{
    return dValor > -1.0 && dValor < 4294967296.0 ? static_cast<uint32_t>(dValor) : 0;
}
/// Not finite, or beyond the float range: 0.
float ScriptNumeroAReal(double dValor);

/// A cursor over the flat list. Every read fails (and all later ones too) on a missing value or one of
/// another kind: a table where a number is wanted, a number where a table is.
class CScriptLector final
{
public:
    explicit CScriptLector(const VariantList& args) : m_Args(args) {}

    bool Numero(double& out)
    {
        const SVariant* p = Siguiente(VARIANT_NUMBER);
        if (p != nullptr)
            out = p->GetNumber();
        return p != nullptr;
    }
    bool Entero(int32_t& out)
    {
        double d = 0.0;
        if (!Numero(d))
            return false;
        out = ScriptNumeroAEntero(d);
        return true;
    }
    bool Natural(uint32_t& out)
    {
        double d = 0.0;
        if (!Numero(d))
            return false;
        out = ScriptNumeroANatural(d);
        return true;
    }
    bool Real(float& out);
    bool Logico(bool& out)
    {
        const SVariant* p = Siguiente(VARIANT_BOOL);
        if (p != nullptr)
            out = p->GetBool();
        return p != nullptr;
    }
    bool Texto(const char*& out);
    /// A table of numbers, each ID added once.
    bool Ids(CIdSet& out);
    /// The list marker of a table: its element count.
    bool Tabla(uint32_t& uElementos);
    /// Skips one value, a whole table included.
    bool Saltar();
    /// The next value opens a table.
    bool SiguienteEsTabla() const;

    bool Ok() const { return m_bOk; }
    /// Every value read and none left.
    bool Completo() const { return m_bOk && m_uPos == m_Args.size(); }
    size_t Posicion() const { return m_uPos; }

private:
    const SVariant* Siguiente(EVariantType eTipo)
    {
        if (!m_bOk || m_uPos >= m_Args.size() || m_Args[m_uPos].GetType() != eTipo)
        {
            m_bOk = false;
            return nullptr;
        }
        return &m_Args[m_uPos++];
    }

    const VariantList& m_Args;
    size_t m_uPos = 0;
    bool m_bOk = true;
};

/// Two numbers, and nothing after them.
inline bool ScriptDosNaturales(const VariantList& args, uint32_t& uA, uint32_t& uB)
{
    CScriptLector lector(args);
    return lector.Natural(uA) && lector.Natural(uB) && lector.Completo();
}

/// A five-entry resource table in the RC_INDEX_ order: science, food, money, raw materials, population.
void ScriptTablaRecursos(VariantList& out, const sRiquezas& recursos);
void ScriptTablaRecursosReales(VariantList& out, const float afValores[5]);
