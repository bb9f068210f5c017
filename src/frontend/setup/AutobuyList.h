// Ready-made army and fleet purchases per country: the blocks that list them, the records read from them
// with each configuration's estimated cost, and the lookup of the dearest configuration that fits.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CSBNode;
class svcDefBarcos;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;

struct TAutobuyItem
{
    uint32_t uIdxDef = 0;      ///< a troop or ship definition of the block's country; never 0
    uint32_t uExperiencia = 0; ///< the level to buy it with; never 0
};

/// The definition services a list is read against: exactly one of the troop and ship services.
struct SAutobuyDefs
{
    const svcDefTropas* pDefTropas = nullptr;
    const svcDefBarcos* pDefBarcos = nullptr;
    const svcDefPaises* pDefPaises = nullptr;
    const svcDefTecnologias* pDefTecnologias = nullptr;
};

/// Technology definition index -> cost; an index looked up without an entry is added at 0.
using TTechCosts = std::map<uint32_t, uint32_t>;

class TAutobuyConfig
{
public:
    /// Never fails: items and technologies that name nothing are dropped.
    bool Load(const CSBNode& node, uint32_t uIdxPais, const SAutobuyDefs& defs, uint32_t uPorcExperiencia,
              TTechCosts& techCosts);
    void ResetCursors()
    {
        m_uNextItem = 0;
        m_uNextTech = 0;
    }
    const TAutobuyItem* NextItem();
    uint32_t NextTechnology();

    uint32_t uCosteTotal = 0;
    std::vector<TAutobuyItem> items;
    std::vector<uint32_t> technologies;

private:
    size_t m_uNextItem = 0;
    size_t m_uNextTech = 0;
};

class TAutobuyCountry
{
public:
    /// False (and nothing kept) without "PAIS" or when it names no country.
    bool Load(const CSBNode& node, const SAutobuyDefs& defs, uint32_t uPorcExperiencia,
              TTechCosts& techCosts);

    StrHandle hPais;
    uint32_t uIdxPais = 0;
    /// Dearest first; equal totals in file order.
    std::vector<std::unique_ptr<TAutobuyConfig>> configs;
    TAutobuyConfig* pSelected = nullptr;
};

class TAutobuyList
{
public:
    /// The first entry of the country, and in it the dearest configuration that costs at most the credits.
    bool FindConfig(uint32_t uIdxPais, uint32_t uCreditos);
    /// The selected configuration's next item; none when exhausted or nothing is selected.
    const TAutobuyItem* NextItem();
    /// The selected configuration's next technology; 0 when exhausted or nothing is selected.
    uint32_t NextTechnology();
    void Clear();

    std::vector<std::unique_ptr<TAutobuyCountry>> countries;
    TAutobuyCountry* pSelected = nullptr;
};

/// Appends one entry per valid country block under the node, in order; always true.
bool LoadAutobuyList(TAutobuyList& list, const CSBNode& node, const SAutobuyDefs& defs,
                     uint32_t uPorcExperiencia, TTechCosts& techCosts);
