// Troop and troop-instance definitions: their chunk layouts and the troop service's lookups.
#include "campaign/defs/TropaDefs.h"

#include "campaign/defs/DefsStyle.h"

#include <string>

namespace
{
// One shared empty handle for the functions that return a reference, so that a failed lookup never
// refers to a temporary.
const StrHandle& NoHandleTropa()
{
    static const StrHandle s_None;
    return s_None;
}

std::string Joined(const StrHandle& hFirst, const StrHandle& hSecond)
{
    return std::string(hFirst.Text()) + "_" + hSecond.Text();
}
} // namespace

// The suffix serves only the test and is not part of the result. For country "A", unit "B" and
// suffix "_BTN_NORMAL" it looks for "A_B_BTN_NORMAL" and returns "A_B" or "NEUTRAL_B". Whether the
// neutral style exists is not checked, so callers may still get a name with no style behind it.
StrHandle DefButtonBaseName(const StrHandle& hCountry, const StrHandle& hUnit, uint32_t uStyleKind,
                            const char* pszSuffix)
{
    const std::string base = Joined(hCountry, hUnit);
    if (DefsStyleExists(uStyleKind, StrHandle(std::string_view(base + pszSuffix))))
        return StrHandle(std::string_view(base));
    return StrHandle(std::string_view(std::string("NEUTRAL_") + hUnit.Text()));
}

// The shared head comes first and gives the kind and the five cost numbers; the 18 values here
// complete the 24 of kMinBytes. Their order is the chunk's, not that of the members.
bool sDefTropa::Read(CDefReader& reader)
{
    return DefReadUnitHead(reader, *this) && reader.ReadU32(uIdxDefTropaUpgrade) &&
           reader.ReadU32(dwFlagsMovilidad) && reader.ReadU32(uTurnos) && reader.ReadU32(ubicacion) &&
           reader.ReadU32(rango) && reader.ReadU32(uExperiencia) && reader.ReadU32(uBonusMoral) &&
           reader.ReadU32(uMaxTropas) && reader.ReadU32(uIdxPais) && reader.ReadU32(uCreditos) &&
           reader.ReadU32(uPorcCadencia) && reader.ReadU32(uPorcCarga) && reader.ReadU32(uPorcDefensa) &&
           reader.ReadU32(uPorcDisparo) && reader.ReadU32(uPorcPrecision) && reader.ReadU32(uPorcVelocidad) &&
           reader.ReadU32(uGastoComida) && reader.ReadU32(uGastoDinero);
}

// The short description is not written, since reading makes it again from hDesc.
void sDefTropa::Write(CDefWriter& writer) const
{
    DefWriteUnitHead(writer, *this);
    for (const uint32_t value :
         {uIdxDefTropaUpgrade, dwFlagsMovilidad, uTurnos, ubicacion, rango, uExperiencia, uBonusMoral,
          uMaxTropas, uIdxPais, uCreditos, uPorcCadencia, uPorcCarga, uPorcDefensa, uPorcDisparo,
          uPorcPrecision, uPorcVelocidad, uGastoComida, uGastoDinero})
        writer.WriteU32(value);
}

// Rank comes before experience in the chunk, the reverse of their declaration.
bool sDefInstTropa::Read(CDefReader& reader)
{
    return reader.ReadU32(uIdxIDThis) && reader.ReadU32(rango) && reader.ReadU32(uExperiencia) &&
           reader.ReadU32(uBonusMoral) && reader.ReadU32(uMaxTropas);
}

void sDefInstTropa::Write(CDefWriter& writer) const
{
    for (const uint32_t value : {uIdxIDThis, rango, uExperiencia, uBonusMoral, uMaxTropas})
        writer.WriteU32(value);
}

// Asks the converter directly, without checking that a definition with this index was loaded.
const StrHandle& svcDefTropas::GetIDFromIdx(uint32_t uIdx) const
{
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(uIdx, DEFCTX_TROPAS) : NoHandleTropa();
}

// The same number can mean different things in different contexts, so the country index is looked
// up under DEFCTX_PAISES, not the troops' own context.
const StrHandle& svcDefTropas::CountryID(const sDefTropa& def) const
{
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(def.uIdxPais, DEFCTX_PAISES)
                                     : NoHandleTropa();
}

const StrHandle& svcDefTropas::GetIDPais(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    return pDef != nullptr ? CountryID(*pDef) : NoHandleTropa();
}

uint32_t svcDefTropas::GetIdxPais(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->uIdxPais : 0;
}

uint32_t svcDefTropas::GetMaxTropas(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->uMaxTropas : 0;
}

// The mask covers bits 18 to 21, and one shared bit is enough: kind 0x40000 gives true, kind
// 0x20000 false.
bool svcDefTropas::HasTipoBits3C0000(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    return pDef != nullptr && (pDef->tipo & sDefTropa::kTiposMando) != 0;
}

const sDefTropa* svcDefTropas::FindDefPais(const StrHandle& hID, uint32_t uIdxPais) const
{
    return DefFindVariant(*this, hID, uIdxPais);
}

uint32_t svcDefTropas::GetIdxDefPais(const StrHandle& hID, uint32_t uIdxPais) const
{
    const sDefTropa* pDef = FindDefPais(hID, uIdxPais);
    return pDef != nullptr ? pDef->uIdxIDThis : 0;
}

// Compares the whole value, unlike the mask test of AddIdxsPais: a value with two bits set matches
// only a definition with exactly those two.
StrHandle svcDefTropas::GetIDPorTipo(uint32_t uTipo) const
{
    for (const auto& pDef : GetDefs())
    {
        if (pDef->tipo == uTipo)
            return GetIDFromIdx(pDef->uIdxIDThis);
    }
    return StrHandle();
}

// Works in two steps, because the variants of a troop share an identifier: the kind gives the
// identifier of the first definition, whatever its country, and the identifier then gives the
// variant of the country asked for.
uint32_t svcDefTropas::GetIdxDefPaisPorTipo(uint32_t uTipo, uint32_t uIdxPais) const
{
    const StrHandle hID = GetIDPorTipo(uTipo);
    return hID ? GetIdxDefPais(hID, uIdxPais) : 0;
}

void svcDefTropas::AddIdxsPais(uint32_t uMask, uint32_t uIdxPais, CKeyedPoolList& set) const
{
    // An inactive set is left as it is and gets nothing; callers that want it readied use
    // CollectDefsPais.
    if (!set.IsActive())
        return;
    for (const auto& pDef : GetDefs())
    {
        // The Contains test keeps an index from going in twice, also when the set already held it
        // before the call.
        if ((pDef->tipo & uMask) != 0 && pDef->uIdxPais == uIdxPais && !set.Contains(pDef->uIdxIDThis))
            set.Insert(pDef->uIdxIDThis);
    }
}

void svcDefTropas::CollectDefsPais(uint32_t uMask, uint32_t uIdxPais, CKeyedPoolList& list) const
{
    // Must come before AddIdxsPais, which ignores an inactive list. A list that is already active
    // keeps its entries and is added to.
    if (!list.IsActive())
        list.Init(16);
    AddIdxsPais(uMask, uIdxPais, list);
}

// The output is not cleared: new indexes are placed among those already there, which should be in
// kind order. Into an empty list, a set with kinds 4, 1, 4 comes out as 1, 4, 4, the two 4s in the
// set's order.
void svcDefTropas::SortIdxsByTipo(const CKeyedPoolList& set, std::vector<uint32_t>& out) const
{
    DefSortIdxsByTipo(*this, set, out);
}

StrHandle svcDefTropas::MakeClavePaisTropa(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    if (pDef == nullptr)
        return StrHandle();
    return StrHandle(std::string_view(Joined(CountryID(*pDef), GetIDFromIdx(uIdx))));
}

StrHandle svcDefTropas::GetTexturaBoton(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    if (pDef == nullptr)
        return StrHandle();
    // The style is tested with "_BTN_NORMAL", but the caller gets the base name and adds the
    // suffix of the button state it needs.
    return DefButtonBaseName(CountryID(*pDef), GetIDFromIdx(uIdx), DEFS_STYLE_BITMAP, "_BTN_NORMAL");
}

StrHandle svcDefTropas::GetClaveBotonInfo(uint32_t uIdx) const
{
    const sDefTropa* pDef = GetDef(uIdx);
    if (pDef == nullptr)
        return StrHandle();
    StrHandle hCountry = CountryID(*pDef);
    // Copied into a string so that the comparison below is by content and not by address.
    const std::string country = hCountry.Text();
    // The Arab countries share one set of information buttons.
    for (const char* pszArab : {"EGIPTO", "OTOMANO", "TUNEZ", "TRIPOLITANIA", "MARRUECOS"})
    {
        if (country == pszArab)
        {
            // Replaced before the style test, so an "EGIPTO" troop is looked up under "ARABE_" and
            // its identifier, and falls back to the neutral name if that style is not loaded.
            hCountry = StrHandle("ARABE");
            break;
        }
    }
    return DefButtonBaseName(hCountry, GetIDFromIdx(uIdx), DEFS_STYLE_BOTON_TROPA, "_BTN_INFO_TROPA");
}

#include "platform/Safeguards.h"
