// Troop definitions (one variant per country of each battalion kind) and troop-instance definitions, with
// their services.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>
#include <vector>

struct SBatallon;

struct sDefTropa final : sDefBase
{
    /// Troop kinds whose battalions carry a name of their own: the commander ranks.
    static constexpr uint32_t kTiposMando = 0x3C0000u;
    /// Index, four texts and 24 numbers (five of them the cost).
    static constexpr uint32_t kMinBytes = 4 + 4 * kDefMinTextBytes + 24 * 4;

    sDefTropa() : sDefBase(DEFCTX_TROPAS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    StrHandle hDescShort;            ///< hDesc's text and "_SHORT", a wide handle made at load
    sRiquezas coste;                 ///< the trade value is never given
    uint32_t tipo = 0;               ///< one bit per troop kind
    StrHandle hGRXModelMapaGestFile; ///< none when the file gives the empty text
    StrHandle hPathTexturas;         ///< none when the file gives the empty text
    uint32_t uIdxDefTropaUpgrade = 0;
    uint32_t dwFlagsMovilidad = 0;
    uint32_t uTurnos = 0;
    uint32_t uMaxTropas = 0; ///< men of a full battalion
    uint32_t uBonusMoral = 0;
    uint32_t uExperiencia = 0;
    uint32_t uGastoComida = 0;
    uint32_t uGastoDinero = 0;
    uint32_t rango = 0;
    uint32_t ubicacion = 0;
    uint32_t uIdxPais = 0; ///< the country whose variant this is
    uint32_t uCreditos = 0;
    uint32_t uPorcCadencia = 0;
    uint32_t uPorcCarga = 0;
    uint32_t uPorcDefensa = 0;
    uint32_t uPorcDisparo = 0;
    uint32_t uPorcPrecision = 0;
    uint32_t uPorcVelocidad = 0;
};

struct sDefInstTropa final : sDefBase
{
    static constexpr uint32_t kMinBytes = 5 * 4;

    sDefInstTropa() : sDefBase(DEFCTX_INSTTROPAS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    uint32_t uExperiencia = 0;
    uint32_t rango = 0;
    uint32_t uMaxTropas = 0;
    uint32_t uBonusMoral = 0;
};

class svcDefTropas final : public svcDefBase<sDefTropa>
{
public:
    using svcDefBase::svcDefBase;

    /// The variant's identifier (the converter's own handle); none for an unknown index.
    const StrHandle& GetIDFromIdx(uint32_t uIdx) const;
    /// The identifier of the variant's country; none for an unknown index.
    const StrHandle& GetIDPais(uint32_t uIdx) const;
    /// 0 for an unknown index, as the two below.
    uint32_t GetIdxPais(uint32_t uIdx) const;
    uint32_t GetMaxTropas(uint32_t uIdx) const;
    bool HasTipoBits3C0000(uint32_t uIdx) const;
    /// The first variant, in load order, of the country that carries the identifier; null when none.
    const sDefTropa* FindDefPais(const StrHandle& hID, uint32_t uIdxPais) const;
    /// The index of that variant; 0 when none.
    uint32_t GetIdxDefPais(const StrHandle& hID, uint32_t uIdxPais) const;
    /// The identifier of the first definition whose kind equals the value exactly; none when none does.
    StrHandle GetIDPorTipo(uint32_t uTipo) const;
    /// The country's variant of the first definition of the kind; 0 when none.
    uint32_t GetIdxDefPaisPorTipo(uint32_t uTipo, uint32_t uIdxPais) const;
    /// Adds to a readied set the country's definitions whose kind shares a bit with the mask.
    void AddIdxsPais(uint32_t uMask, uint32_t uIdxPais, CKeyedPoolList& set) const;
    /// The same, readying an inactive list first: once each, in definition order.
    void CollectDefsPais(uint32_t uMask, uint32_t uIdxPais, CKeyedPoolList& list) const;
    /// Appends the set's indexes to the list ordered by kind; equal kinds keep the set's order.
    void SortIdxsByTipo(const CKeyedPoolList& set, std::vector<uint32_t>& out) const;
    /// "COUNTRY_TROOP"; none for an unknown index.
    StrHandle MakeClavePaisTropa(uint32_t uIdx) const;
    /// The base name of the troop's button images: the country's when its bitmap style exists, else the
    /// neutral one.
    StrHandle GetTexturaBoton(uint32_t uIdx) const;
    /// The base name of the troop's information-button style; the Arab countries share "ARABE".
    StrHandle GetClaveBotonInfo(uint32_t uIdx) const;

private:
    const StrHandle& CountryID(const sDefTropa& def) const;
};

class svcDefInstTropas final : public svcDefBase<sDefInstTropa>
{
public:
    using svcDefBase::svcDefBase;

    /// A commander takes the name; every battalion takes the instance's experience, rank, strength and
    /// morale bonus. Nothing changes for an index that no instance has.
    void ApplyInstance(uint32_t uIdxInst, const StrHandle& hName, SBatallon& batallon) const;
};

/// Appends the set's indexes to the list, each before the first element of a greater kind (signed), as
/// the troop and ship services sort; an index with no definition counts as kind 0.
template <class TService>
void DefSortIdxsByTipo(const TService& service, const CKeyedPoolList& set, std::vector<uint32_t>& out)
{
    const auto tipoOf = [&service](uint32_t uIdx)
    {
        const auto* pDef = service.GetDef(uIdx);
        return pDef != nullptr ? static_cast<int32_t>(pDef->tipo) : 0;
    };
    for (const CKeyedPoolList::SNode* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const int32_t iTipo = tipoOf(pNode->m_data);
        auto it = out.begin();
        while (it != out.end() && tipoOf(*it) <= iTipo)
            ++it;
        out.insert(it, pNode->m_data);
    }
}

/// The fields troop and ship records begin with, in chunk order: index, name, description, model, texture
/// folder, kind and cost; the short description is made from the description.
template <class T> bool DefReadUnitHead(CDefReader& reader, T& def)
{
    if (!reader.ReadU32(def.uIdxIDThis) || !reader.ReadText(def.hName) || !reader.ReadText(def.hDesc))
        return false;
    def.hDescShort = DefMakeDescShort(def.hDesc);
    return reader.ReadTextOrNone(def.hGRXModelMapaGestFile) && reader.ReadTextOrNone(def.hPathTexturas) &&
           reader.ReadU32(def.tipo) && reader.ReadCost(def.coste, DEF_COST_MEMBER_ORDER);
}

template <class T> void DefWriteUnitHead(CDefWriter& writer, const T& def)
{
    writer.WriteU32(def.uIdxIDThis);
    writer.WriteText(def.hName);
    writer.WriteText(def.hDesc);
    writer.WriteText(def.hGRXModelMapaGestFile);
    writer.WriteText(def.hPathTexturas);
    writer.WriteU32(def.tipo);
    writer.WriteCost(def.coste, DEF_COST_MEMBER_ORDER);
}

/// The first variant, in load order, of the country whose identifier (in its own context) is the one
/// given; null when none.
template <class TService>
auto DefFindVariant(const TService& service, const StrHandle& hID, uint32_t uIdxPais)
    -> decltype(service.GetAt(0))
{
    const svcIdxDefsConverter* pConverter = service.GetConverter();
    if (!hID || pConverter == nullptr)
        return nullptr;
    for (const auto& pDef : service.GetDefs())
    {
        if (pDef->uIdxPais == uIdxPais && pConverter->GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext) == hID)
            return pDef.get();
    }
    return nullptr;
}

/// "A_B" of two identifiers, or "NEUTRAL_B" when the style of that kind named "A_B" + suffix is not
/// loaded.
StrHandle DefButtonBaseName(const StrHandle& hCountry, const StrHandle& hUnit, uint32_t uStyleKind,
                            const char* pszSuffix);
