// The campaign AI natives' reading of the host's flat argument list and building of table results. Script
// numbers become integers by truncation toward zero; a number that is not finite or does not fit the field
// becomes 0, never undefined behaviour.
#pragma once

#include "core/script/SVariant.h"

#include <cstddef>
#include <cstdint>

class CIdSet;
struct sRiquezas;

int32_t ScriptNumeroAEntero(double dValor);
uint32_t ScriptNumeroANatural(double dValor);
/// Not finite, or beyond the float range: 0.
float ScriptNumeroAReal(double dValor);

/// A cursor over the flat list. Every read fails (and all later ones too) on a missing value or one of
/// another kind: a table where a number is wanted, a number where a table is.
class CScriptLector final
{
public:
    explicit CScriptLector(const VariantList& args) : m_Args(args) {}

    bool Numero(double& out);
    bool Entero(int32_t& out);
    bool Natural(uint32_t& out);
    bool Real(float& out);
    bool Logico(bool& out);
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
    const SVariant* Siguiente(EVariantType eTipo);

    const VariantList& m_Args;
    size_t m_uPos = 0;
    bool m_bOk = true;
};

/// A five-entry resource table in the RC_INDEX_ order: science, food, money, raw materials, population.
void ScriptTablaRecursos(VariantList& out, const sRiquezas& recursos);
void ScriptTablaRecursosReales(VariantList& out, const float afValores[5]);
