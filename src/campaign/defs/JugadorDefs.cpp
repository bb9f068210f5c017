// Player definitions: the chunk layout with its nested lists, the debugging fleets, the great powers and
// the balancing coefficients.
#include "campaign/defs/JugadorDefs.h"

#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <map>
#include <string>

namespace
{
using sBatallon = sDefJugador::sBatallon;

// Smallest size of one entry of each list, handed to ReadCount with the count. Nested lists are
// taken as empty, so they add only their four-byte counts: a quartered group is a province and two
// counts, 12 bytes. A field added to a record must be added here too.
constexpr uint32_t kBuildingBytes = 5 * 4;
constexpr uint32_t kBattalionBytes = kDefMinTextBytes + 2 * 4;
constexpr uint32_t kArmyBytes = 4 + 2 * kDefMinTextBytes + 3 * 4;
constexpr uint32_t kGroupBytes = 3 * 4;
constexpr uint32_t kFleetBytes = 4 + kDefMinTextBytes + 2 * 4;
constexpr uint32_t kShipBytes = 4;

/// A count of battalion entries and the entries; those of the commander's troop (when one is given) are
/// read and dropped.
bool ReadBattalions(CDefReader& reader, std::vector<sBatallon>& out, const sBatallon* pMando)
{
    // The count is the file's, including entries that are dropped below, so the list can end up
    // shorter than it.
    uint32_t uCount = 0;
    if (!reader.ReadCount(uCount, kBattalionBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        sBatallon batallon;
        if (!reader.ReadText(batallon.hName) || !reader.ReadU32(batallon.uIdxBatallon) ||
            !reader.ReadU32(batallon.uIdxInstBatallon))
            return false;
        // The match is on the troop definition alone, so each entry of that troop goes: with
        // commander 12, the entries 12, 15, 12 leave only 15.
        if (pMando == nullptr || batallon.uIdxBatallon != pMando->uIdxBatallon)
            out.push_back(std::move(batallon));
    }
    return true;
}

// Writes the size of the list held, after any dropping by ReadBattalions, so count and entries
// agree when read back.
void WriteBattalions(CDefWriter& writer, const std::vector<sBatallon>& battalions)
{
    writer.WriteU32(static_cast<uint32_t>(battalions.size()));
    for (const sBatallon& batallon : battalions)
    {
        writer.WriteText(batallon.hName);
        writer.WriteU32(batallon.uIdxBatallon);
        writer.WriteU32(batallon.uIdxInstBatallon);
    }
}

// The conditions run left to right and stop at the first failure, so their order is the file
// layout. The commander has to be read before ReadBattalions, which compares each battalion with
// him.
bool ReadArmies(CDefReader& reader, std::vector<sDefJugador::sEjercitos>& out)
{
    uint32_t uCount = 0;
    if (!reader.ReadCount(uCount, kArmyBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        sDefJugador::sEjercitos army;
        if (!reader.ReadU32(army.uIdxProvincia) || !reader.ReadText(army.hName) ||
            !reader.ReadText(army.mando.hName) || !reader.ReadU32(army.mando.uIdxBatallon) ||
            !reader.ReadU32(army.mando.uIdxInstBatallon) ||
            !ReadBattalions(reader, army.idxDefBatallones, &army.mando))
            return false;
        // An army without a commander does not exist.
        if (army.mando.uIdxBatallon != 0)
            out.push_back(std::move(army));
    }
    return true;
}

bool ReadQuartered(CDefReader& reader, std::vector<sDefJugador::sBatallonesAcuartelados>& out)
{
    uint32_t uCount = 0;
    if (!reader.ReadCount(uCount, kGroupBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t uProvincia = 0;
        if (!reader.ReadU32(uProvincia))
            return false;
        // Groups of one province share one entry, in file order.
        auto it = out.begin();
        // Groups for provinces 3, 8, 3 give two entries; the battalions of the third group are
        // appended to the first entry.
        while (it != out.end() && it->uIdxProvincia != uProvincia)
            ++it;
        if (it == out.end())
        {
            // push_back may move the vector's storage and invalidate the iterator, so it is taken
            // again from the end.
            out.push_back({uProvincia, {}});
            it = out.end() - 1;
        }
        // A group holds two runs of battalions one after the other. Both go into the same list,
        // with no commander to filter by, and the border between them is not kept.
        if (!ReadBattalions(reader, it->idxDefBatallones, nullptr) ||
            !ReadBattalions(reader, it->idxDefBatallones, nullptr))
            return false;
    }
    return true;
}

bool ReadFleets(CDefReader& reader, std::vector<sDefJugador::sFlotas>& out)
{
    uint32_t uCount = 0;
    if (!reader.ReadCount(uCount, kFleetBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        sDefJugador::sFlotas fleet;
        uint32_t uShips = 0;
        // The file gives only a definition index for the flagship, so its name and instance index
        // keep their defaults.
        if (!reader.ReadU32(fleet.uIdxProvincia) || !reader.ReadText(fleet.hName) ||
            !reader.ReadU32(fleet.mando.uIdxBatallon) || !reader.ReadCount(uShips, kShipBytes))
            return false;
        for (uint32_t k = 0; k < uShips; ++k)
        {
            sBatallon ship;
            if (!reader.ReadU32(ship.uIdxBatallon))
                return false;
            // Same rule as for armies: with flagship 4, the ships 4, 6, 6 leave 6, 6.
            if (ship.uIdxBatallon != fleet.mando.uIdxBatallon)
                fleet.idxDefBarcos.push_back(std::move(ship));
        }
        // Kept even when the flagship index is 0, unlike an army without a commander.
        out.push_back(std::move(fleet));
    }
    return true;
}
} // namespace

// Appends to the lists without emptying them, so it expects a freshly made definition. When it
// returns false, the fields read up to that point stay filled.
bool sDefJugador::Read(CDefReader& reader)
{
    uint32_t uBuildings = 0;
    if (!reader.ReadU32(uIdxIDThis) || !reader.ReadText(hName) || !reader.ReadText(hDesc) ||
        !reader.ReadU32(uIdxIDPaisGobernado) || !reader.ReadCost(recursos, DEF_COST_MEMBER_ORDER) ||
        !reader.ReadCount(uBuildings, kBuildingBytes))
        return false;
    for (uint32_t i = 0; i < uBuildings; ++i)
    {
        sConstruccion c;
        // The file order differs from the order of the struct's members: the province comes fourth
        // here but second in sConstruccion.
        if (!reader.ReadU32(c.uIdxConstruccion) || !reader.ReadU32(c.uIdxUbicCapitalImp) ||
            !reader.ReadU32(c.uIdxUbicCapital) || !reader.ReadU32(c.uIdxUbicProvincia) ||
            !reader.ReadU32(c.uIdxUbicCapitalAjena))
            return false;
        listConstrucciones.push_back(c);
    }
    // Chunk order is armies, quartered battalions, fleets, while the members are declared with
    // fleets before quartered battalions. Swapping the calls would misread the data.
    return ReadArmies(reader, listEjercitosIniciales) && ReadQuartered(reader, listBatallonesAcuartelados) &&
           ReadFleets(reader, listFlotasIniciales);
}

void sDefJugador::Write(CDefWriter& writer) const
{
    // Mirrors Read field by field; a change to the order or type of a field has to be made in
    // both.
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteU32(uIdxIDPaisGobernado);
    writer.WriteCost(recursos, DEF_COST_MEMBER_ORDER);
    writer.WriteU32(static_cast<uint32_t>(listConstrucciones.size()));
    for (const sConstruccion& c : listConstrucciones)
    {
        // The braced list spells out the file order that Read expects, not the member order.
        for (const uint32_t value : {c.uIdxConstruccion, c.uIdxUbicCapitalImp, c.uIdxUbicCapital,
                                     c.uIdxUbicProvincia, c.uIdxUbicCapitalAjena})
            writer.WriteU32(value);
    }
    writer.WriteU32(static_cast<uint32_t>(listEjercitosIniciales.size()));
    for (const sEjercitos& army : listEjercitosIniciales)
    {
        writer.WriteU32(army.uIdxProvincia);
        writer.WriteText(army.hName);
        writer.WriteText(army.mando.hName);
        writer.WriteU32(army.mando.uIdxBatallon);
        writer.WriteU32(army.mando.uIdxInstBatallon);
        WriteBattalions(writer, army.idxDefBatallones);
    }
    // One group per province: its battalions as the first run, the second run empty.
    writer.WriteU32(static_cast<uint32_t>(listBatallonesAcuartelados.size()));
    for (const sBatallonesAcuartelados& group : listBatallonesAcuartelados)
    {
        writer.WriteU32(group.uIdxProvincia);
        WriteBattalions(writer, group.idxDefBatallones);
        // Read takes two runs for each group. Without this zero count, the next group's province
        // would be taken for the size of the second run.
        writer.WriteU32(0);
    }
    writer.WriteU32(static_cast<uint32_t>(listFlotasIniciales.size()));
    for (const sFlotas& fleet : listFlotasIniciales)
    {
        writer.WriteU32(fleet.uIdxProvincia);
        writer.WriteText(fleet.hName);
        writer.WriteU32(fleet.mando.uIdxBatallon);
        writer.WriteU32(static_cast<uint32_t>(fleet.idxDefBarcos.size()));
        // Only the definition index is stored for a ship, as ReadFleets reads nothing else for it.
        for (const sBatallon& ship : fleet.idxDefBarcos)
            writer.WriteU32(ship.uIdxBatallon);
    }
}

// The pointers are kept, not owned. Each may be null: the queries that need a missing service then
// answer 0 or zero amounts, and without a converter no debugging fleets are added.
svcDefJugadores::svcDefJugadores(const svcIdxDefsConverter* pConverter,
                                 const svcDefConstrucciones* pConstrucciones,
                                 const svcDefTecnologias* pTecnologias)
    : svcDefBase(pConverter), m_pConstrucciones(pConstrucciones), m_pTecnologias(pTecnologias)
{
}

namespace
{
/// False, with one log line, when the file is missing or its notation cannot be read; an empty file leaves
/// the node empty.
bool LoadFlotasDebug(CSBNode& fleets)
{
    const std::string name = std::string("player definitions: \"") + svcDefJugadores::kFlotasDebugFile + "\"";
    CStream* pStream = FileOpen(svcDefJugadores::kFlotasDebugFile, FILE_MODE_READ);
    if (pStream == nullptr)
    {
        platform::LogLine(name + " is missing");
        return false;
    }
    // The size is checked first so that an empty file counts as success without being parsed. The
    // stream is released before LoadFile, which takes the file by name.
    const bool bEmpty = pStream->Size() == 0;
    StreamRelease(pStream);
    if (bEmpty || fleets.LoadFile(StrHandle(svcDefJugadores::kFlotasDebugFile)))
        return true;
    platform::LogLine(name + " cannot be read");
    return false;
}
} // namespace

bool svcDefJugadores::LoadFromChunk(CDefReader& reader)
{
    CSBNode fleets;
    // Done before any record is read, so a fault in the fleets file stops the load early.
    // Release() also drops players that earlier chunks gave.
    if (!LoadFlotasDebug(fleets))
    {
        Release();
        return reader.FailOutside();
    }
    // Marks where this chunk's players begin. With 5 players held and 3 read, the loop below
    // covers positions 5 to 7; starting at 0 would give the first five their debugging fleets a
    // second time.
    const uint32_t uFirst = GetCount();
    if (!svcDefBase::LoadFromChunk(reader))
    {
        Release();
        return false;
    }
    for (uint32_t i = uFirst; i < GetCount(); ++i)
        AddFlotasDebug(*GetMutableAt(i), fleets);
    return true;
}

// The fleets file names players, provinces and ships by identifier, and the converter turns these
// into indexes, so its tables must be loaded before the player chunk.
void svcDefJugadores::AddFlotasDebug(sDefJugador& def, const CSBNode& fleets) const
{
    const svcIdxDefsConverter* pConverter = GetConverter();
    if (pConverter == nullptr)
        return;
    const StrHandle& hID = pConverter->GetIDFromIdx(def.uIdxIDThis, DEFCTX_JUGADORES);
    // A player index without an identifier gets an empty node, so no block is looked up for it.
    const CSBNode blocks = hID ? fleets.GetChild(hID) : CSBNode();
    // A missing node and an identifier that the context does not hold both give index 0.
    const auto index = [pConverter](const CSBNode& node, int32_t iContext)
    { return node.IsEmpty() ? 0 : pConverter->GetIdxFromID(node.GetValueHandle(), iContext); };
    for (uint32_t i = 0; i < blocks.GetCount(); ++i)
    {
        const CSBNode block = blocks.GetChildAt(i);
        sDefJugador::sFlotas fleet;
        const CSBNode nombre = block.GetChild("NOMBRE");
        if (!nombre.IsEmpty())
            fleet.hName = nombre.GetValueHandle();
        fleet.uIdxProvincia = index(block.GetChild("PROVINCIA"), DEFCTX_PROVINCIAS);
        fleet.mando.uIdxBatallon = index(block.GetChild("BARCO_INICIAL"), DEFCTX_BARCOS);
        const CSBNode ships = block.GetChild("BARCOS");
        for (uint32_t k = 0; k < ships.GetCount(); ++k)
        {
            sBatallon ship;
            ship.uIdxBatallon = index(ships.GetChildAt(k), DEFCTX_BARCOS);
            // One ship per entry, kept even when it has the flagship's definition; the filter of
            // ReadFleets is not applied here.
            fleet.idxDefBarcos.push_back(std::move(ship));
        }
        def.listFlotasIniciales.push_back(std::move(fleet));
    }
}

// The coefficients are keyed by player index, so they are dropped together with the definitions
// they belong to.
void svcDefJugadores::Release()
{
    m_CoefBalanceo.clear();
    svcDefBase::Release();
}

void svcDefJugadores::GetJugadoresPrincipales(std::vector<const sDefJugador*>& out) const
{
    if (GetConverter() == nullptr)
        return;
    const StrHandle principales[] = {StrHandle("JUG_FRANCIA"), StrHandle("JUG_AUSTRIA"),
                                     StrHandle("JUG_PRUSIA"), StrHandle("JUG_RUSIA"),
                                     StrHandle("JUG_GRAN_BRETANYA")};
    // The definitions form the outer loop, which gives definition order; looping over the names
    // outside would give the order of the array above.
    for (const auto& pDef : GetDefs())
    {
        const StrHandle& hID = GetConverter()->GetIDFromIdx(pDef->uIdxIDThis, DEFCTX_JUGADORES);
        for (const StrHandle& hPrincipal : principales)
        {
            if (hID && hID == hPrincipal)
            {
                out.push_back(pDef.get());
                break;
            }
        }
    }
}

// Compares addresses, so pDef must be a pointer to a definition held by this service; a copy is
// not recognised, and null gives false. The list is built anew on each call.
bool svcDefJugadores::EsJugadorPrincipal(const sDefJugador* pDef) const
{
    std::vector<const sDefJugador*> principales;
    GetJugadoresPrincipales(principales);
    for (const sDefJugador* pPrincipal : principales)
    {
        if (pPrincipal == pDef)
            return true;
    }
    return false;
}

// The result is a building definition index, not a position in the list. An unknown player and a
// missing building service also give 0.
uint32_t svcDefJugadores::FindConstruccionInicialTipo5(uint32_t uIdxJugador) const
{
    const sDefJugador* pDef = GetDef(uIdxJugador);
    if (pDef == nullptr || m_pConstrucciones == nullptr)
        return 0;
    for (const sDefJugador::sConstruccion& c : pDef->listConstrucciones)
    {
        const sDefConstruccion* pEdificio = m_pConstrucciones->GetDef(c.uIdxConstruccion);
        // Indexes that no building definition has are passed over, and the search goes on with the
        // next starting building.
        if (pEdificio != nullptr && pEdificio->tipo == sDefConstruccion::kTipoGobierno)
            return c.uIdxConstruccion;
    }
    return 0;
}

// Goes through the players held at the time of the call, so they have to be loaded first. Players
// added later price at 1.0 until this runs again.
bool svcDefJugadores::LoadCoeficientes(const StrHandle& hFile)
{
    CSBNode file;
    if (!file.LoadFile(hFile))
        return false;
    const CSBNode costes = file.GetChild("COSTES");
    if (costes.IsEmpty())
        return false;
    const CSBNode fallback = costes.GetChild("DEFAULT");
    // Filled aside and moved into place at the end. The whole map is replaced, so a player without
    // a block in the new file also loses the coefficients of an earlier one.
    std::map<uint32_t, TCoeficienteBalanceo> coeficientes;
    for (const auto& pDef : GetDefs())
    {
        static const StrHandle s_None;
        const StrHandle& hID = GetConverter() != nullptr
                                   ? GetConverter()->GetIDFromIdx(pDef->uIdxIDThis, DEFCTX_JUGADORES)
                                   : s_None;
        CSBNode block = hID ? costes.GetChild(hID) : CSBNode();
        // "DEFAULT" replaces a whole block, not single values: a player's own block without
        // "MILITAR" gets 1.0 for it, even when "DEFAULT" gives another number.
        if (block.IsEmpty())
            block = fallback;
        if (block.IsEmpty())
        {
            platform::LogLine(std::string("balancing: \"") + hFile.Text() + "\" has no block for player " +
                              std::to_string(pDef->uIdxIDThis) +
                              (hID ? std::string(" \"") + hID.Text() + "\"" : "") +
                              " and no \"DEFAULT\": it prices at 1.0");
            // No entry is stored, and GetCoeficiente answers 1.0 for a player it does not find.
            continue;
        }
        const auto coef = [&block](const char* pszKey)
        {
            const CSBNode value = block.GetChild(pszKey);
            return value.IsEmpty() ? 1.0f : value.GetFloat(1.0f);
        };
        // The values fill TCoeficienteBalanceo in member order: military, political, resources,
        // commercial. That is not the order of the class numbers in GetCoeficiente, so the two
        // must not be mixed up.
        coeficientes.emplace(pDef->uIdxIDThis, TCoeficienteBalanceo{coef("MILITAR"), coef("POLITICA"),
                                                                    coef("RECURSOS"), coef("COMERCIAL")});
    }
    m_CoefBalanceo = std::move(coeficientes);
    return true;
}

float svcDefJugadores::GetCoeficiente(uint32_t uIdxJugador, uint32_t uClase) const
{
    const auto it = m_CoefBalanceo.find(uIdxJugador);
    if (it == m_CoefBalanceo.end())
        return 1.0f;
    switch (uClase)
    {
    case 0:
        return it->second.fComercial;
    case 1:
        return it->second.fPolitica;
    case 2:
        return it->second.fMilitar;
    case 3:
        return it->second.fRecursos;
    default:
        return 1.0f;
    }
}

uint32_t svcDefJugadores::TipoToClaseCoeficiente(uint32_t uRama)
{
    // Position is the building branch, value the coefficient class: branch 0 gives 2 (military), 1
    // gives 1 (political), 2 gives 0 (commercial), 3 gives 3 (resources). Other branches give 4,
    // which GetCoeficiente prices at 1.0.
    static constexpr uint32_t kClases[4] = {2, 1, 0, 3};
    return uRama < 4 ? kClases[uRama] : 4;
}

void svcDefJugadores::GetCosteTecnologia(sRiquezas& out, uint32_t uIdxJugador, uint32_t uIdxTecnologia) const
{
    const sDefTecnologia* pDef = m_pTecnologias != nullptr ? m_pTecnologias->GetDef(uIdxTecnologia) : nullptr;
    // The branch goes in as the class without translation, so branch 0 takes the commercial
    // coefficient here, while a building of branch 0 takes the military one. The previous contents
    // of out are always overwritten.
    out = pDef != nullptr ? pDef->coste * GetCoeficiente(uIdxJugador, pDef->rama) : sRiquezas();
}

void svcDefJugadores::GetCosteConstruccion(sRiquezas& out, uint32_t uIdxJugador,
                                           uint32_t uIdxConstruccion) const
{
    const sDefConstruccion* pDef =
        m_pConstrucciones != nullptr ? m_pConstrucciones->GetDef(uIdxConstruccion) : nullptr;
    // For a building of branch 2 the class is 0, so a commercial coefficient of 1.5 multiplies its
    // cost by 1.5.
    out = pDef != nullptr ? pDef->coste * GetCoeficiente(uIdxJugador, TipoToClaseCoeficiente(pDef->rama))
                          : sRiquezas();
}

#include "platform/Safeguards.h"
