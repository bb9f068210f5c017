// Reading the purchase blocks and estimating their costs.
#include "frontend/setup/AutobuyList.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/sb/SBNode.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Each experience level counts the percentage of the price, rounded to a multiple of 50 credits; the
/// single-precision product is what the dialogs reproduce.
uint32_t ExperienceStep(uint32_t uPrice, uint32_t uPorcExperiencia)
{
    // Multiplying before dividing by 100 keeps small percentages from being cut to zero; the
    // factor 0.02 then counts steps of 50 and lround takes the nearest. A price of 450 at 20%
    // gives 90, which is 1.8 steps, so 2 and 100 credits; a price of 120 gives 24, 0.48 steps, so
    // nothing.
    const float fSteps = static_cast<float>(uPrice * uPorcExperiencia / 100) * 0.02f;
    return static_cast<uint32_t>(std::lround(fSteps)) * 50;
}

struct SPricedDef
{
    uint32_t uIdx = 0;
    uint32_t uPrice = 0;
};

SPricedDef FindItemDef(const StrHandle& hTipo, uint32_t uIdxPais, const SAutobuyDefs& defs)
{
    // Index 0 with price 0 is the answer when nothing matches, and Load drops it. The troop
    // service wins if both are set.
    SPricedDef def;
    if (defs.pDefTropas != nullptr)
    {
        def.uIdx = defs.pDefTropas->GetIdxDefPais(hTipo, uIdxPais);
        if (const sDefTropa* pTropa = defs.pDefTropas->GetDef(def.uIdx))
            def.uPrice = pTropa->uCreditos;
    }
    else if (defs.pDefBarcos != nullptr)
    {
        def.uIdx = defs.pDefBarcos->GetIdxDefPais(hTipo, uIdxPais);
        if (const sDefBarco* pBarco = defs.pDefBarcos->GetDef(def.uIdx))
            def.uPrice = pBarco->uCreditos;
    }
    return def;
}
} // namespace

// The total restarts at 0, but items and technologies are appended, so each call needs a fresh
// object, as TAutobuyCountry::Load gives it.
bool TAutobuyConfig::Load(const CSBNode& node, uint32_t uIdxPais, const SAutobuyDefs& defs,
                          uint32_t uPorcExperiencia, TTechCosts& techCosts)
{
    uCosteTotal = 0;
    const CSBNode itemsNode = node.GetChild("ITEMS");
    for (CSBNode item = itemsNode.GetFirstChild(); !item.IsEmpty(); item = item.GetNextSibling())
    {
        if (!item.HasKey("TIPO") || !item.HasKey("EXP"))
            continue;
        const SPricedDef def = FindItemDef(item.GetChild("TIPO").GetValueHandle(), uIdxPais, defs);
        const int32_t iExp = item.GetChild("EXP").GetInt(1);
        const uint32_t uExp = static_cast<uint32_t>(iExp);
        // Dropping these before the push keeps the promise of TAutobuyItem that neither field is
        // 0, and their price stays out of the total.
        if (def.uIdx == 0 || uExp == 0)
            continue;
        items.push_back({def.uIdx, uExp});
        // Every level pays one step on top of the price, the first included: a price of 450 at 20%
        // bought at level 3 costs 450 + 100 * 3 = 750.
        uCosteTotal += def.uPrice + ExperienceStep(def.uPrice, uPorcExperiencia) * uExp;
    }
    const CSBNode techsNode = node.GetChild("TECHS");
    for (CSBNode tech = techsNode.GetFirstChild(); !tech.IsEmpty(); tech = tech.GetNextSibling())
    {
        if (!tech.HasKey("TECH") || defs.pDefTecnologias == nullptr)
            continue;
        const sDefTecnologia* pDef = defs.pDefTecnologias->GetDefByID(tech.GetChild("TECH").GetValueHandle());
        if (pDef == nullptr || pDef->uIdxIDThis == 0)
            continue;
        // Index 0 was refused above because NextTechnology uses 0 as its end mark; a stored 0
        // would cut the list short.
        technologies.push_back(pDef->uIdxIDThis);
        uCosteTotal += techCosts[pDef->uIdxIDThis];
    }
    return true;
}

// Each call moves the cursor on by one. The pointer refers into the vector, so it holds only while
// items is left unchanged.
const TAutobuyItem* TAutobuyConfig::NextItem()
{
    return m_uNextItem < items.size() ? &items[m_uNextItem++] : nullptr;
}

uint32_t TAutobuyConfig::NextTechnology()
{
    return m_uNextTech < technologies.size() ? technologies[m_uNextTech++] : 0;
}

bool TAutobuyCountry::Load(const CSBNode& node, const SAutobuyDefs& defs, uint32_t uPorcExperiencia,
                           TTechCosts& techCosts)
{
    if (!node.HasKey("PAIS") || defs.pDefPaises == nullptr)
        return false;
    hPais = node.GetChild("PAIS").GetValueHandle();
    const sDefPais* pPais = defs.pDefPaises->GetDefByID(hPais);
    if (pPais == nullptr)
        return false;
    // The country index must be known before the configurations are read, since it picks the
    // country's own definition for each item type.
    uIdxPais = pPais->uIdxIDThis;
    const CSBNode configsNode = node.GetChild("CONFIGS");
    for (CSBNode child = configsNode.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling())
    {
        auto pConfig = std::make_unique<TAutobuyConfig>();
        pConfig->Load(child, uIdxPais, defs, uPorcExperiencia, techCosts);
        configs.push_back(std::move(pConfig));
    }
    // FindConfig takes the first total that fits, so it depends on this descending order to find
    // the dearest one.
    std::stable_sort(configs.begin(), configs.end(),
                     [](const auto& a, const auto& b) { return a->uCosteTotal > b->uCosteTotal; });
    return true;
}

// With totals of 30000, 20000 and 12000, a budget of 25000 selects the second; 20000 exactly still
// selects it, and 11999 selects none.
bool TAutobuyList::FindConfig(uint32_t uIdxPais, uint32_t uCreditos)
{
    // The old selection goes first, so after a failed search NextItem and NextTechnology return
    // their end values instead of reading the previous country's list.
    pSelected = nullptr;
    const auto itCountry =
        std::find_if(countries.begin(), countries.end(),
                     [uIdxPais](const auto& pCountry) { return pCountry->uIdxPais == uIdxPais; });
    if (itCountry == countries.end())
        return false;
    TAutobuyCountry& country = **itCountry;
    country.pSelected = nullptr;
    for (const auto& pConfig : country.configs)
    {
        if (pConfig->uCosteTotal <= uCreditos)
        {
            country.pSelected = pConfig.get();
            break;
        }
    }
    if (country.pSelected == nullptr)
        return false;
    pSelected = &country;
    // Without this, selecting a configuration that was already read through would yield nothing.
    country.pSelected->ResetCursors();
    return true;
}

const TAutobuyItem* TAutobuyList::NextItem()
{
    if (pSelected == nullptr || pSelected->pSelected == nullptr)
        return nullptr;
    return pSelected->pSelected->NextItem();
}

uint32_t TAutobuyList::NextTechnology()
{
    if (pSelected == nullptr || pSelected->pSelected == nullptr)
        return 0;
    return pSelected->pSelected->NextTechnology();
}

void TAutobuyList::Clear()
{
    // The selection points into an entry that the next line destroys, so it must not outlive it.
    pSelected = nullptr;
    countries.clear();
}

bool LoadAutobuyList(TAutobuyList& list, const CSBNode& node, const SAutobuyDefs& defs,
                     uint32_t uPorcExperiencia, TTechCosts& techCosts)
{
    for (CSBNode child = node.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling())
    {
        auto pCountry = std::make_unique<TAutobuyCountry>();
        // A rejected block is destroyed with its local pointer; accepted ones are added after the
        // entries already in the list, which is not cleared here.
        if (pCountry->Load(child, defs, uPorcExperiencia, techCosts))
            list.countries.push_back(std::move(pCountry));
    }
    return true;
}

#include "platform/Safeguards.h"
