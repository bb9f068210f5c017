// The compiler of the campaign sources: one table of kinds, one filling function per record type.
#include "CampaignSources.h"

#include "MapChecks.h"
#include "MapSource.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/sb/SBParser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_map>

namespace
{
/// Kinds that records may name; their order is the order of the kinds table below.
enum EKind : uint32_t
{
    // Load, MakeVariants and Write walk the kinds in this order, and Load's identifier check
    // covers the kinds placed before KIND_BUILDING. Countries must stay first because the variants
    // of troops and ships look up countries by definition index. Moving a kind means moving its
    // row in kKinds too, since the enum value is the row number.
    KIND_COUNTRY,
    KIND_PROVINCE,
    KIND_CAPITAL,
    KIND_PORT,
    KIND_TROOP,
    KIND_IMPROVEMENT,
    KIND_BUILDING,
    KIND_LOCATOR,
    KIND_TROOP_INSTANCE,
    KIND_SHIP,
    KIND_TECHNOLOGY,
    KIND_QUEST,
    KIND_TECHNOLOGY_LEVEL,
    KIND_PLAYER,
    // Sizes both kKinds and CCompiler::m_Kinds, so it must stay last and carry no number of its
    // own.
    KIND_COUNT,
};

// Text() holds every text value it reads to this length, and LoadKind holds record identifiers to
// it. The message for identifiers spells the number out, so a change here needs one there.
constexpr uint32_t kMaxTextChars = 255;
/// Capital and port categories: the rules keep three values per table.
constexpr uint32_t kMaxCategory = 2;
/// Building branches: military, political, commercial, resources.
constexpr uint32_t kMaxBranch = 3;
/// Building types: 0 to 6, and 7 for the placement dummies, which make no map object.
constexpr uint32_t kMaxBuildingType = 7;

/// One definition written: a record, for kinds fielded per country one of its countries.
struct SVariant
{
    uint32_t uRecord = 0;  ///< 1..n in file order
    // A definition index of the country kind. Countries make one definition a record, so it is
    // also the country's record number.
    uint32_t uCountry = 0; ///< 0 for kinds not fielded per country
    // CRecordSource::Find looks here before it looks in the record. A country that fields as
    // another one carries the other country's block.
    CSBNode overrides;     ///< the country's own values, when it has any
};

/// One source file once parsed: its records in file order, their identifiers and the definitions they
/// give.
struct SKindSource
{
    // The path the kind was really read from, in the campaign's folder or the shared one. It heads
    // every message about the kind.
    std::string sFile;
    // The parsed tree; its top-level children are the records. LoadKind also uses it to tell where
    // climbing from an unclosed block must stop.
    CSBNode root;
    std::vector<CSBNode> records;
    std::unordered_map<StrHandleId, uint32_t> recordByID; ///< 1..n in file order
    std::vector<SVariant> variants;                       ///< definition i + 1 is variants[i]
    // Filled by MakeVariants. If record 1 is a troop of three countries, record 2 starts at
    // definition 4 and firstVariant[1] is 4.
    std::vector<uint32_t> firstVariant;                   ///< per record: its first definition; 0 none

    /// The definition a reference by identifier stands for: the record's first; 0 when unknown.
    uint32_t IndexOf(StrHandleId id) const
    {
        // Goes from identifier to record number to first definition. It needs MakeVariants to have
        // run for the kind, because firstVariant is empty until then; ReadFieldsAs runs earlier
        // and therefore uses recordByID directly.
        const auto it = recordByID.find(id);
        return it != recordByID.end() ? firstVariant[it->second - 1] : 0;
    }
};

class CCompiler;

/// The fields of one record, read by key; every check reports where the fault lies.
class CRecordSource final
{
public:
    /// The fields of definition uIndex (1..n) of the kind.
    CRecordSource(CCompiler& compiler, const SKindSource& kind, uint32_t uIndex)
        : m_Compiler(compiler), m_Kind(kind), m_Variant(kind.variants[uIndex - 1]),
          m_Record(kind.records[m_Variant.uRecord - 1]), m_Node(m_Record), m_uIndex(uIndex)
    {
        // Read when the kind's definitions were made.
        if (m_Variant.uCountry != 0)
            m_Used.insert({"COUNTRIES", "OVERRIDES"});
    }

    uint32_t Country() const { return m_Variant.uCountry; }
    uint32_t Index() const { return m_uIndex; }
    // The name of the whole record, also when the reader stands on a nested block, because Nested
    // leaves m_Record alone.
    StrHandle Identifier() const { return m_Record.GetKeyHandle(); }
    /// The fields of a block nested in the record, reported under the record's name; uCountry chooses the
    /// variants its references to troops and ships stand for.
    CRecordSource Nested(const CSBNode& node, uint32_t uCountry) const
    {
        // The copy keeps the compiler, kind, variant and record, so messages and identifiers still
        // refer to the record that holds the block.
        CRecordSource nested(*this);
        nested.m_Node = node;
        nested.m_uCountry = uCountry;
        // A nested block accounts for its own keys. Its reader needs its own Finish call, since
        // the outer Finish checks only the keys of the outer level.
        nested.m_Used.clear();
        return nested;
    }
    /// The blocks of a key holding a block of blocks; absent: none.
    std::vector<CSBNode> Blocks(const char* pszKey);
    /// Identifiers of a kind in order, repeats kept; absent: none.
    void RefList(const char* pszKey, EKind eKind, std::vector<uint32_t>& out);
    /// Names of the improvement flags, as bits.
    uint32_t FlagNames(const char* pszKey);
    // The key must be present. A missing key or a wrong kind of value is reported and gives an
    // empty handle.
    StrHandle Text(const char* pszKey);
    int32_t Int(const char* pszKey);
    /// A whole number of at least 0.
    uint32_t Unsigned(const char* pszKey, uint32_t uMax = UINT32_MAX);
    /// 32 bits as written (hexadecimal with $).
    uint32_t Bits(const char* pszKey);
    /// 32 bits of which exactly one is set.
    uint32_t Bit(const char* pszKey);
    /// [ money raw-materials food population science ].
    void Cost(const char* pszKey, sRiquezas& out);
    /// A reference to a kind fielded per country: this definition's country's variant when there is one,
    /// else the first; 0 when the key is absent.
    uint32_t CountryRef(const char* pszKey, EKind eKind);
    /// The variant of the same kind as definition uFirst for this definition's country; uFirst when the
    /// country has none.
    uint32_t VariantOf(uint32_t uFirst, EKind eKind) const;
    /// The index of this record's identifier among another kind's records; 0 (reported) when unknown.
    uint32_t SelfAs(EKind eKind);
    /// Every key of the record names a province and holds a position [ x y z ].
    void Positions(std::vector<svcDefLocalizadorConstrucciones::sInfoLocalizacion>& out);
    float Float(const char* pszKey);
    uint32_t Category(const char* pszKey);
    uint32_t Location(const char* pszKey);
    // Takes exactly uCount numbers. On a fault pOut keeps what the caller put there, so callers
    // fill it with defaults first.
    void Numbers(const char* pszKey, uint32_t uCount, uint32_t* pOut);
    void Floats(const char* pszKey, uint32_t uCount, float* pOut);
    // As many amounts as sRiquezas holds, where Cost takes five.
    void Wealth(const char* pszKey, sRiquezas& out);
    void Color(const char* pszKey, sDefPais::sInfoColor& out);
    /// The index of the named record of a kind; 0 when the key is absent.
    uint32_t OptionalRef(const char* pszKey, EKind eKind);
    /// A block of identifiers of a kind; absent: empty. With bNotSelf a record may not name itself.
    void Refs(const char* pszKey, EKind eKind, CKeyedPoolList& out, bool bNotSelf = false);
    /// Reports every key that no getter asked for, and repeated keys.
    void Finish();
    void Error(const CSBNode& node, const std::string& message);
    CSBNode Find(const char* pszKey, bool bRequired);

private:
    void FinishNode(const CSBNode& node);
    bool ExpectKind(const CSBNode& node, const char* pszKey, uint32_t uKind, const char* pszWhat);
    // Turns the identifier held by the node into a definition index and reports it when the kind
    // has none of that name.
    uint32_t Resolve(const CSBNode& node, const char* pszKey, EKind eKind);

    CCompiler& m_Compiler;
    // Its address also tells Refs whether a reference points into the record's own kind.
    const SKindSource& m_Kind;
    // Refers into the kind's variants, so that vector must not grow while a reader exists.
    // MakeVariants has finished with every kind before Write creates the first reader.
    const SVariant& m_Variant;
    // The whole record. It supplies the name in messages and the identifier, whatever block m_Node
    // stands on.
    CSBNode m_Record;
    CSBNode m_Node; ///< where the keys are read: the record or a block nested in it
    // The definition index, not the record number; the two differ for kinds fielded per country.
    uint32_t m_uIndex;
    // Set by Nested. While it is 0, VariantOf uses the country of the definition itself.
    uint32_t m_uCountry = 0; ///< for references to kinds fielded per country
    // Every key a getter has asked for, present or not. FinishNode reports the keys of the source
    // that are not in it.
    std::set<std::string> m_Used;
};

// One row of kKinds: where a kind's source is found, which chunks it goes into and which function
// writes it. Load, MakeVariants and Write are driven by these rows, so a new kind needs a row, an
// EKind value at the same place and a filling function.
struct SKindSpec
{
    // Looked for in the campaign's folder first, then in the shared folder when one is given.
    const char* pszFile;
    const char* pszNoun; ///< in messages: "unknown province"
    // The chunk that holds the kind's records; the converter's identifiers go under iContext
    // instead.
    int32_t iChunk;
    int32_t iContext; ///< -1: the kind has no identifiers of its own
    bool bPerCountry; ///< one definition per country named by the record's COUNTRIES
    // Called once by Write with the chunk already open. It writes the count and the records and
    // leaves opening and closing the chunk to Write.
    void (*pfnWrite)(CCompiler& compiler, const SKindSource& kind, CDefWriter& writer);
};

// Runs one compilation. Load must succeed before Write, because references resolve through the
// definitions Load makes; CheckMap and CheckTexts then work on the same loaded records. Faults are
// collected rather than thrown, so one run can report many, and the caller asks HasErrors between
// the stages.
class CCompiler final
{
public:
    // Keeps a reference to the caller's list. HasErrors looks at that whole list, so it must be
    // empty here or Load fails at once.
    explicit CCompiler(std::vector<std::string>& errors) : m_Errors(errors) {}

    bool Load(const std::filesystem::path& folder, const std::filesystem::path& shared);
    void Write(CByteStream& out);
    void CheckMap(const std::filesystem::path& path);
    void CheckTexts(const std::filesystem::path& folder);

    /// Reports a fault once, however many definitions of a record meet it.
    void Error(const std::string& file, uint32_t uLine, const std::string& message)
    {
        std::string line = file + ":" + std::to_string(uLine) + ": " + message;
        if (m_Reported.insert(line).second)
            m_Errors.push_back(std::move(line));
    }
    // Looks at the caller's list rather than m_Reported, so the faults that ParseMapSource adds
    // directly are seen too.
    bool HasErrors() const { return !m_Errors.empty(); }
    const SKindSource& Kind(EKind eKind) const { return m_Kinds[eKind]; }

private:
    // Fills the kind's records and identifiers, but not its variants. False means the file could
    // not be opened or parsed; faulty single records are reported and skipped while the result
    // stays true, so callers must ask HasErrors as well. CheckTexts uses it for text files, which
    // have the same outer form.
    bool LoadKind(const std::filesystem::path& path, SKindSource& kind);
    /// Makes the definitions of every record: one, or one per country it names and per country that
    /// fields as one of those.
    void MakeVariants(uint32_t uKind);
    /// For each country (by index) the country whose variants it fields ("FIELDS_AS"); 0 none.
    void ReadFieldsAs();

    std::vector<std::string>& m_Errors;
    std::set<std::string> m_Reported;
    // Indexed by EKind.
    SKindSource m_Kinds[KIND_COUNT];
    // Indexed by country definition from 1, so element 0 is unused.
    std::vector<uint32_t> m_FieldsAs;
};

std::string Quoted(const char* pszText)
{
    return std::string("\"") + pszText + "\"";
}

// A check over a whole kind, run when its definitions are filled and before the first is written.
// It gets them as mutable objects and may complete them, as LinkQuestsToTechnologies does.
template <class T>
using CheckFn = void (*)(CCompiler&, const SKindSource&, const std::vector<std::unique_ptr<T>>&);

// Writes one kind in two passes: fill every definition, then write them. The filling function is a
// template argument, which gives each record type its own instance with the signature that
// SKindSpec::pfnWrite expects.
template <class T, void (*Fill)(CRecordSource&, T&), CheckFn<T> Check = nullptr>
void WriteRecords(CCompiler& compiler, const SKindSource& kind, CDefWriter& writer)
{
    // Definitions are held until the last is filled, because Check may follow links to later
    // records or change earlier ones.
    std::vector<std::unique_ptr<T>> defs;
    for (uint32_t i = 1; i <= kind.variants.size(); ++i)
    {
        auto pDef = std::make_unique<T>();
        // Counts from 1, the same number Write puts beside the identifier in the converter, so
        // that 0 is free to mean no reference.
        pDef->uIdxIDThis = i;
        CRecordSource source(compiler, kind, i);
        Fill(source, *pDef);
        // Must come after Fill: a key counts as known only once a getter has asked for it.
        source.Finish();
        defs.push_back(std::move(pDef));
    }
    if constexpr (Check != nullptr)
        Check(compiler, kind, defs);
    writer.WriteU32(static_cast<uint32_t>(defs.size()));
    for (const auto& pDef : defs)
        pDef->Write(writer);
}

// The filling functions decide which keys a kind has. A key that is not asked for here is reported
// by Finish as unknown, so even a value that is not stored has to be read. Text, Int and the
// getters built on them demand their key, while Refs and OptionalRef let it be absent.
void FillCountry(CRecordSource& src, sDefPais& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    src.Refs("PROVINCES", KIND_PROVINCE, def.setProvIniciales);
    src.Color("COLOR_NORMAL", def.clrNormal);
    src.Color("COLOR_SELECTED", def.clrSeleccionado);
    src.Color("COLOR_HIGHLIGHTED", def.clrIluminado);
    src.Refs("INFLUENCE1", KIND_COUNTRY, def.setInfluencia1);
    src.Refs("INFLUENCE2", KIND_COUNTRY, def.setInfluencia2);
    // Read when the troop and ship variants were made; only its reference is checked here.
    src.OptionalRef("FIELDS_AS", KIND_COUNTRY);
}

void FillProvince(CRecordSource& src, sDefProvincia& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    src.Wealth("PRODUCTION", def.prodInicial);
    src.Wealth("CONSUMPTION", def.consumo);
    // A province without a capital or port keeps 0 here.
    def.uIdxCapital = src.OptionalRef("CAPITAL", KIND_CAPITAL);
    def.uIdxPuerto = src.OptionalRef("PORT", KIND_PORT);
    def.hGrxObj = src.Text("GRX_OBJECT");
    def.hGrxFile = src.Text("GRX_FILE");
    def.hVolFile = src.Text("VOLUME_FILE");
    def.hEscenario = src.Text("SCENARIO");
    def.ubicacion = src.Location("LOCATION");
    def.fFactorDefensivo = src.Float("DEFENCE");
    // The last argument refuses a province that lists itself; capitals and ports do the same with
    // their neighbours.
    src.Refs("NEIGHBOURS", KIND_PROVINCE, def.setProvAdyacentes, true);
}

void FillCapital(CRecordSource& src, sDefCapital& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.hGRXModel = src.Text("MODEL");
    src.Floats("POSITION", 3, def.grxModelProvPos);
    def.uCategoria = src.Category("CATEGORY");
    src.Refs("NEIGHBOURS", KIND_CAPITAL, def.capAdyacentes, true);
}

void FillPort(CRecordSource& src, sDefPuerto& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.uCategoria = src.Category("CATEGORY");
    src.Refs("NEIGHBOURS", KIND_PORT, def.setPuertosAdyacentes, true);
    // The influence levels name the provinces a port reaches.
    src.Refs("INFLUENCE1", KIND_PROVINCE, def.setNivelInfluencia1);
    src.Refs("INFLUENCE2", KIND_PROVINCE, def.setNivelInfluencia2);
    src.Refs("INFLUENCE3", KIND_PROVINCE, def.setNivelInfluencia3);
}

// Runs once for each country that fields the troop. Each run reads the same record, but the
// country's own values come first, so two definitions of one troop can differ in any of these
// fields.
void FillTroop(CRecordSource& src, sDefTropa& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.hGRXModelMapaGestFile = src.Text("MODEL");
    def.hPathTexturas = src.Text("TEXTURES");
    // The type is a mask with a single bit set, unlike the ship's type, which is a plain number.
    def.tipo = src.Bit("TYPE");
    src.Cost("COST", def.coste);
    // Stays within the country. If the upgrade is fielded by countries 1 and 3 as definitions 7
    // and 8, the variant of country 3 gets 8, and a variant of country 2 falls back to 7.
    def.uIdxDefTropaUpgrade = src.CountryRef("UPGRADE", KIND_TROOP);
    def.dwFlagsMovilidad = src.Bits("MOBILITY");
    def.uTurnos = src.Unsigned("TURNS");
    def.ubicacion = src.Unsigned("LOCATION_CLASS");
    def.rango = src.Unsigned("RANK");
    def.uExperiencia = src.Unsigned("EXPERIENCE");
    def.uBonusMoral = src.Unsigned("MORALE");
    def.uMaxTropas = src.Unsigned("MEN");
    // Comes from the variant, not from a key of the record.
    def.uIdxPais = src.Country();
    def.uCreditos = src.Unsigned("CREDITS");
    def.uPorcCadencia = src.Unsigned("RATE_OF_FIRE");
    def.uPorcCarga = src.Unsigned("CHARGE");
    def.uPorcDefensa = src.Unsigned("DEFENCE");
    def.uPorcDisparo = src.Unsigned("FIRING");
    def.uPorcPrecision = src.Unsigned("PRECISION");
    def.uPorcVelocidad = src.Unsigned("SPEED");
    def.uGastoComida = src.Unsigned("FOOD_UPKEEP");
    def.uGastoDinero = src.Unsigned("MONEY_UPKEEP");
}

void FillTroopInstance(CRecordSource& src, sDefInstTropa& def)
{
    def.rango = src.Unsigned("RANK");
    def.uExperiencia = src.Unsigned("EXPERIENCE");
    def.uBonusMoral = src.Unsigned("MORALE");
    def.uMaxTropas = src.Unsigned("MEN");
}

// Runs once per fielding country, like FillTroop.
void FillShip(CRecordSource& src, sDefBarco& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.hGRXModelMapaGestFile = src.Text("MODEL");
    def.hPathTexturas = src.Text("TEXTURES");
    def.tipo = src.Unsigned("TYPE");
    src.Cost("COST", def.coste);
    def.uIdxDefBarcoUpgrade = src.CountryRef("UPGRADE", KIND_SHIP);
    def.uExperiencia = src.Unsigned("EXPERIENCE");
    def.tipoTripulacion = src.Unsigned("CREW_TYPE");
    def.uTurnos = src.Unsigned("TURNS");
    def.uIdxPais = src.Country();
    def.uCreditos = src.Unsigned("CREDITS");
    def.uPorcDisparo = src.Unsigned("FIRING");
    def.uPorcAbordaje = src.Unsigned("BOARDING");
    def.uPorcVelocidad = src.Unsigned("SPEED");
    def.uPorcManiobra = src.Unsigned("MANOEUVRE");
    def.uPorcDefensa = src.Unsigned("DEFENCE");
    def.uPorcTripulacion = src.Unsigned("CREW");
    src.Cost("REPAIR_COST", def.datosReparacion.coste);
    def.datosReparacion.uPuntosCasco = src.Unsigned("REPAIR_HULL");
    def.datosReparacion.uPuntosVelamen = src.Unsigned("REPAIR_SAILS");
    def.datosReparacion.uPuntosTripulacion = src.Unsigned("REPAIR_CREW");
    def.uGastoComida = src.Unsigned("FOOD_UPKEEP");
    def.uGastoDinero = src.Unsigned("MONEY_UPKEEP");
    // Kept as raw bits, so a mask with the top bit set passes where Unsigned would call it
    // negative.
    def.uFlagsCapacidad = src.Bits("CAPACITY");
    def.uMaxTropas = src.Unsigned("MEN");
}

void FillImprovement(CRecordSource& src, sDefMejora& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
}

void FillBuilding(CRecordSource& src, sDefConstruccion& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.hDescTecnologia = src.Text("TECH_DESC");
    // Only the reference itself is checked here. Whether the links run in a circle can be told
    // once all buildings are filled, in CheckBuildingChains.
    def.uIdxUpgrade = src.OptionalRef("UPGRADE", KIND_BUILDING);
    def.uIdxRequerida = src.OptionalRef("REQUIRES", KIND_BUILDING);
    def.uTurnos = src.Unsigned("TURNS");
    def.rama = src.Unsigned("BRANCH", kMaxBranch);
    def.uFlagsAplicacion = src.Bits("FLAGS");
    // Type 8 or higher is reported with the range 0..7.
    def.tipo = src.Unsigned("TYPE", kMaxBuildingType);
    src.Cost("COST", def.coste);
    def.hModeloMapGestion = src.Text("MODEL");
    // Refs gives the first definition of each troop, so a troop fielded by four countries adds one
    // index, not four. The same holds for the ships below.
    src.Refs("TROOPS", KIND_TROOP, def.setTropasHabilitadas);
    src.Refs("SHIPS", KIND_SHIP, def.setBarcosHabilitados);
}

/// A building's requirement or upgrade chain may not come back to it.
void CheckBuildingChains(CCompiler& compiler, const SKindSource& kind,
                         const std::vector<std::unique_ptr<sDefConstruccion>>& defs)
{
    // Pointers to the two link fields let one walk serve both kinds of chain.
    const std::pair<const char*, uint32_t sDefConstruccion::*> chains[] = {
        {"requirement", &sDefConstruccion::uIdxRequerida}, {"upgrade", &sDefConstruccion::uIdxUpgrade}};
    for (const auto& [pszChain, pLink] : chains)
    {
        for (const auto& pStart : defs)
        {
            std::string path = kind.records[pStart->uIdxIDThis - 1].GetKeyHandle().Text();
            // Definition numbers index kind.records directly here, which holds because buildings
            // are not fielded per country.
            uint32_t uIdx = (*pStart).*pLink;
            // The step limit ends walks that enter a circle without the starting building in it.
            // With A -> B -> C -> B, the walk from A stops after three steps without a report, and
            // the walk from B reports B -> C -> B. Each building on a circle gives its own
            // message.
            for (size_t uStep = 0; uIdx != 0 && uStep < defs.size(); ++uStep)
            {
                path += std::string(" -> ") + kind.records[uIdx - 1].GetKeyHandle().Text();
                if (uIdx == pStart->uIdxIDThis)
                {
                    // A reader made only for its Error, which puts the starting record's name in
                    // front of the message.
                    CRecordSource(compiler, kind, pStart->uIdxIDThis)
                        .Error(kind.records[uIdx - 1], std::string(pszChain) + " cycle: " + path);
                    break;
                }
                uIdx = (*defs[uIdx - 1]).*pLink;
            }
        }
    }
}

// Has its own writer because a record here is no definition: each names a building and holds one
// position for each province, and the output is one flat list of all the positions.
void WriteLocator(CCompiler& compiler, const SKindSource& kind, CDefWriter& writer)
{
    std::vector<svcDefLocalizadorConstrucciones::sInfoLocalizacion> entries;
    for (uint32_t i = 1; i <= kind.variants.size(); ++i)
    {
        CRecordSource source(compiler, kind, i);
        // The record carries the identifier of the building it places; there is no key for it.
        const uint32_t uBuilding = source.SelfAs(KIND_BUILDING);
        // Positions appends to the shared list, so only the entries from here on belong to this
        // building.
        const size_t uFirst = entries.size();
        source.Positions(entries);
        for (size_t k = uFirst; k < entries.size(); ++k)
            entries[k].uIdxConstruccion = uBuilding;
        source.Finish();
    }
    // Counts positions, not records: two buildings with three and two provinces give 5.
    writer.WriteU32(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries)
    {
        // Each entry is two indexes followed by three floats, and this order is the layout of the
        // chunk.
        writer.WriteU32(entry.uIdxConstruccion);
        writer.WriteU32(entry.uIdxProvincia);
        writer.WriteF32(entry.posicion.x);
        writer.WriteF32(entry.posicion.y);
        writer.WriteF32(entry.posicion.z);
    }
}

void FillTechnology(CRecordSource& src, sDefTecnologia& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    // Science is the only part of the cost that a technology's source gives.
    def.coste.iCiencia = static_cast<int32_t>(src.Unsigned("SCIENCE"));
    def.uIDConstruccionPermitida = src.OptionalRef("BUILDING", KIND_BUILDING);
    def.uIDMejoraActivada = src.OptionalRef("IMPROVEMENT", KIND_IMPROVEMENT);
    // May still be 0 after this; LinkQuestsToTechnologies then fills it from a quest that names
    // this technology.
    def.uIDQuestActivado = src.OptionalRef("QUEST", KIND_QUEST);
    def.uTurnos = src.Unsigned("TURNS");
    def.uMaxCienciaInvertible = src.Unsigned("MAX_SCIENCE");
    // PARAMS must be there with exactly four numbers. The zeros remain when it is faulty.
    uint32_t params[4] = {};
    src.Numbers("PARAMS", 4, params);
    def.uParam1 = params[0];
    def.uParam2 = params[1];
    def.uParam3 = params[2];
    def.uParam4 = params[3];
    def.rama = src.Unsigned("BRANCH", kMaxBranch);
    def.uFlagsMejora = src.FlagNames("FLAGS");
}

/// A quest's "TECHNOLOGY" opens it: the technology names it unless its own "QUEST" names one, so that a
/// campaign's own quests can be opened by technologies shared with another campaign.
void LinkQuestsToTechnologies(CCompiler& compiler, const SKindSource& kind,
                              const std::vector<std::unique_ptr<sDefTecnologia>>& defs)
{
    // Technologies are written before quests, but the quests' records and definitions have been
    // there since Load, so they can be read from the source here.
    const SKindSource& quests = compiler.Kind(KIND_QUEST);
    for (uint32_t q = 1; q <= quests.records.size(); ++q)
    {
        const CSBNode record = quests.records[q - 1];
        const CSBNode technology = record.GetChild("TECHNOLOGY");
        if (technology.IsEmpty() || technology.GetData()->uKind != SB_KIND_KEYED_TEXT)
            continue; // reported when the quest is written
        const uint32_t uTechnology = kind.IndexOf(technology.GetValueHandle().Id());
        const uint32_t uQuest = quests.IndexOf(record.GetKeyHandle().Id());
        // An unknown technology is not reported at this point; FillQuest meets the same reference
        // and reports it.
        if (uTechnology == 0 || uQuest == 0)
            continue;
        // A reference into the definition, so the assignment below changes what WriteRecords
        // writes next.
        uint32_t& uOpened = defs[uTechnology - 1]->uIDQuestActivado;
        // The first claim holds. If quests 2 and 5 both name a technology without a QUEST of its
        // own, it opens quest 2 and quest 5 is reported. If the technology itself names quest 5,
        // quest 5 agrees and quest 2 is reported.
        if (uOpened == 0)
            uOpened = uQuest;
        else if (uOpened != uQuest)
            compiler.Error(
                quests.sFile, technology.GetLine(),
                "record " + Quoted(record.GetKeyHandle().Text()) + ": \"TECHNOLOGY\" names " +
                    Quoted(technology.GetText("")) + ", which opens " +
                    Quoted(quests.records[quests.variants[uOpened - 1].uRecord - 1].GetKeyHandle().Text()));
    }
}

void FillTechnologyLevel(CRecordSource& src, sDefNivelTecnologia& def)
{
    // This kind has no entry in the converter, so the identifier is stored in the definition
    // itself.
    def.hName = src.Identifier();
    def.hCaption = src.Text("CAPTION");
    def.hDesc = src.Text("DESC");
    def.hWelcome = src.Text("WELCOME");
    def.hReward = src.Text("REWARD");
    def.uIdxEdificio = src.OptionalRef("BUILDING", KIND_BUILDING);
}

/// Four amounts [ money raw-materials food population ] of a quest.
void QuestAmounts(CRecordSource& src, const char* pszKey, sRiquezas& out)
{
    uint32_t amounts[4] = {};
    // On a faulty list the amounts stay 0 and the fault has been reported.
    src.Numbers(pszKey, 4, amounts);
    for (uint32_t i = 0; i < 4; ++i)
        out.Set(i, static_cast<int32_t>(amounts[i]));
}

/// Up to three identifiers of a kind into three slots.
void ThreeRefs(CRecordSource& src, const char* pszKey, EKind eKind, uint32_t* pFirst, uint32_t* pSecond,
               uint32_t* pThird)
{
    // Works on a list first, so that the count can be checked before the slots are filled.
    std::vector<uint32_t> refs;
    src.RefList(pszKey, eKind, refs);
    if (refs.size() > 3)
        src.Error(src.Find(pszKey, false), "\"" + std::string(pszKey) + "\" names more than three");
    // Pads with 0 or cuts to three: references 4 and 7 give 4, 7, 0.
    refs.resize(3, 0);
    *pFirst = refs[0];
    *pSecond = refs[1];
    *pThird = refs[2];
}

void FillQuest(CRecordSource& src, sDefQuest& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    def.hRecompensa = src.Text("REWARD");
    def.uDisponibilidad = src.Unsigned("AVAILABILITY");
    def.uPorcSegunda = src.Unsigned("SECOND");
    def.uPorcTercera = src.Unsigned("THIRD");
    // The same key that LinkQuestsToTechnologies reads from the other side, so the quest and the
    // technology end up naming each other.
    def.condicion.uIdxTecnologia = src.OptionalRef("TECHNOLOGY", KIND_TECHNOLOGY);
    def.condicion.uTurnosActivacion = src.Unsigned("ACTIVATION_TURNS");
    def.coste.uTropas = src.Unsigned("BATTALIONS");
    def.coste.uBarcos = src.Unsigned("SHIPS");
    QuestAmounts(src, "COST", def.coste.recursos);
    QuestAmounts(src, "BENEFITS", def.beneficios);
    sDefQuest::TObjetivosQuest& obj = def.objetivos;
    obj.uNumRutasTerrestres = src.Unsigned("LAND_ROUTES");
    obj.uNumRutasMaritimas = src.Unsigned("SEA_ROUTES");
    obj.uIdxPais = src.OptionalRef("COUNTRY", KIND_COUNTRY);
    ThreeRefs(src, "CAPITALS", KIND_CAPITAL, &obj.uIdxCapital1, &obj.uIdxCapital2, &obj.uIdxCapital3);
    ThreeRefs(src, "PORTS", KIND_PORT, &obj.uIdxPuerto1, &obj.uIdxPuerto2, &obj.uIdxPuerto3);
    // A list rather than a set: order and repeats reach the definition, so a building named twice
    // stays in it twice.
    src.RefList("BUILDINGS", KIND_BUILDING, obj.vConstrucciones);
}

/// A reference that must be given.
uint32_t RequiredRef(CRecordSource& src, const char* pszKey, EKind eKind, bool bOfCountry)
{
    // Both getters return 0 for an absent key, a wrong kind of value and an unknown name.
    const uint32_t uIdx = bOfCountry ? src.CountryRef(pszKey, eKind) : src.OptionalRef(pszKey, eKind);
    // Only absence still needs a report, since the getters have reported the other two cases. The
    // second Find is made just for its message about the missing key.
    if (uIdx == 0 && src.Find(pszKey, false).IsEmpty())
        src.Find(pszKey, true);
    return uIdx;
}

/// A battalion block: NAME, TROOP (the player's country's variant) and INSTANCE (optional).
sDefJugador::sBatallon Battalion(CRecordSource src)
{
    // The reader is taken by value and finished here, so callers pass the result of Nested
    // directly and have nothing left to close.
    sDefJugador::sBatallon batallon;
    batallon.hName = src.Text("NAME");
    batallon.uIdxBatallon = RequiredRef(src, "TROOP", KIND_TROOP, true);
    // 0 when the battalion names no instance.
    batallon.uIdxInstBatallon = src.OptionalRef("INSTANCE", KIND_TROOP_INSTANCE);
    src.Finish();
    return batallon;
}

void FillPlayer(CRecordSource& src, sDefJugador& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    // Read ahead of the armies and fleets, because their troops and ships are chosen by this
    // country.
    def.uIdxIDPaisGobernado = RequiredRef(src, "COUNTRY", KIND_COUNTRY, false);
    // When the country is missing or unknown this is 0, and references to troops and ships then
    // give their first variants.
    const uint32_t uPais = def.uIdxIDPaisGobernado;
    src.Cost("RESOURCES", def.recursos);
    for (const CSBNode& block : src.Blocks("BUILDINGS"))
    {
        // Each block gets a reader of its own, finished at the end of the loop body so that stray
        // keys inside the block are reported.
        CRecordSource b = src.Nested(block, uPais);
        sDefJugador::sConstruccion c;
        c.uIdxConstruccion = RequiredRef(b, "BUILDING", KIND_BUILDING, false);
        c.uIdxUbicProvincia = b.OptionalRef("PROVINCE", KIND_PROVINCE);
        c.uIdxUbicCapitalImp = b.OptionalRef("CAPITAL_IMP", KIND_CAPITAL);
        c.uIdxUbicCapital = b.OptionalRef("CAPITAL", KIND_CAPITAL);
        c.uIdxUbicCapitalAjena = b.OptionalRef("FOREIGN_CAPITAL", KIND_CAPITAL);
        b.Finish();
        def.listConstrucciones.push_back(c);
    }
    for (const CSBNode& block : src.Blocks("ARMIES"))
    {
        CRecordSource a = src.Nested(block, uPais);
        sDefJugador::sEjercitos army;
        army.hName = a.Text("NAME");
        army.uIdxProvincia = RequiredRef(a, "PROVINCE", KIND_PROVINCE, false);
        // Find reports a missing commander itself; the test below only avoids reading an empty
        // block, which would add a second round of messages.
        const CSBNode commander = a.Find("COMMANDER", true);
        if (!commander.IsEmpty())
            army.mando = Battalion(a.Nested(commander, uPais));
        // The order of the blocks is the order of the battalions in the army.
        for (const CSBNode& battalion : a.Blocks("BATTALIONS"))
            army.idxDefBatallones.push_back(Battalion(a.Nested(battalion, uPais)));
        a.Finish();
        def.listEjercitosIniciales.push_back(std::move(army));
    }
    for (const CSBNode& block : src.Blocks("QUARTERED"))
    {
        CRecordSource q = src.Nested(block, uPais);
        sDefJugador::sBatallonesAcuartelados group;
        // Quartered battalions belong to a province and have neither a name nor a commander of
        // their own.
        group.uIdxProvincia = RequiredRef(q, "PROVINCE", KIND_PROVINCE, false);
        for (const CSBNode& battalion : q.Blocks("BATTALIONS"))
            group.idxDefBatallones.push_back(Battalion(q.Nested(battalion, uPais)));
        q.Finish();
        def.listBatallonesAcuartelados.push_back(std::move(group));
    }
    for (const CSBNode& block : src.Blocks("FLEETS"))
    {
        CRecordSource f = src.Nested(block, uPais);
        sDefJugador::sFlotas fleet;
        fleet.hName = f.Text("NAME");
        fleet.uIdxProvincia = RequiredRef(f, "PROVINCE", KIND_PROVINCE, false);
        // The flagship is a ship definition, stored in the same structure that holds an army's
        // commander.
        fleet.mando.uIdxBatallon = RequiredRef(f, "FLAGSHIP", KIND_SHIP, true);
        std::vector<uint32_t> ships;
        f.RefList("SHIPS", KIND_SHIP, ships);
        for (const uint32_t uShip : ships)
        {
            sDefJugador::sBatallon ship;
            // RefList gives the first variant of each ship. This step exchanges it for the
            // player's country's variant, as CountryRef does for single references.
            ship.uIdxBatallon = f.VariantOf(uShip, KIND_SHIP);
            fleet.idxDefBarcos.push_back(ship);
        }
        f.Finish();
        def.listFlotasIniciales.push_back(std::move(fleet));
    }
}

/// Every kind the tool writes, in file order; indexed by EKind.
const SKindSpec kKinds[KIND_COUNT] = {
    {"countries.sb", "country", CCampaignDefs::CHUNK_PAISES, DEFCTX_PAISES, false,
     &WriteRecords<sDefPais, FillCountry>},
    {"provinces.sb", "province", CCampaignDefs::CHUNK_PROVINCIAS, DEFCTX_PROVINCIAS, false,
     &WriteRecords<sDefProvincia, FillProvince>},
    {"capitals.sb", "capital", CCampaignDefs::CHUNK_CAPITALES, DEFCTX_CAPITALES, false,
     &WriteRecords<sDefCapital, FillCapital>},
    {"ports.sb", "port", CCampaignDefs::CHUNK_PUERTOS, DEFCTX_PUERTOS, false,
     &WriteRecords<sDefPuerto, FillPort>},
    {"troops.sb", "troop", CCampaignDefs::CHUNK_TROPAS, DEFCTX_TROPAS, true,
     &WriteRecords<sDefTropa, FillTroop>},
    {"improvements.sb", "improvement", CCampaignDefs::CHUNK_MEJORAS, DEFCTX_MEJORAS, false,
     &WriteRecords<sDefMejora, FillImprovement>},
    {"buildings.sb", "building", CCampaignDefs::CHUNK_CONSTRUCCIONES, DEFCTX_CONSTRUCCIONES, false,
     &WriteRecords<sDefConstruccion, FillBuilding, CheckBuildingChains>},
    {"building_positions.sb", "building position", CCampaignDefs::CHUNK_LOCALIZADOR_CONSTRUCCIONES, -1, false,
     &WriteLocator},
    {"troop_instances.sb", "troop instance", CCampaignDefs::CHUNK_INSTTROPAS, DEFCTX_INSTTROPAS, false,
     &WriteRecords<sDefInstTropa, FillTroopInstance>},
    {"ships.sb", "ship", CCampaignDefs::CHUNK_BARCOS, DEFCTX_BARCOS, true,
     &WriteRecords<sDefBarco, FillShip>},
    {"technologies.sb", "technology", CCampaignDefs::CHUNK_TECNOLOGIAS, DEFCTX_TECNOLOGIAS, false,
     &WriteRecords<sDefTecnologia, FillTechnology, LinkQuestsToTechnologies>},
    {"quests.sb", "quest", CCampaignDefs::CHUNK_QUESTS, DEFCTX_QUESTS, false,
     &WriteRecords<sDefQuest, FillQuest>},
    {"technology_levels.sb", "technology level", CCampaignDefs::CHUNK_NIVELES_TECNOLOGIAS, -1, false,
     &WriteRecords<sDefNivelTecnologia, FillTechnologyLevel>},
    {"players.sb", "player", CCampaignDefs::CHUNK_JUGADORES, DEFCTX_JUGADORES, false,
     &WriteRecords<sDefJugador, FillPlayer>},
};

// ---- record fields

void CRecordSource::Error(const CSBNode& node, const std::string& message)
{
    // An empty node has no line, as for a missing key; the message then points to the block in
    // which the key was looked for.
    const uint32_t uLine = node.GetLine() != 0 ? node.GetLine() : m_Node.GetLine();
    m_Compiler.Error(m_Kind.sFile, uLine,
                     "record " + Quoted(m_Record.GetKeyHandle().Text()) + ": " + message);
}

// The access that the getters by key share. Asking marks the key as known even when it is absent,
// which is what lets Finish tell stray keys from optional ones. An absent key gives an empty node,
// reported only when bRequired is set.
CSBNode CRecordSource::Find(const char* pszKey, bool bRequired)
{
    m_Used.insert(pszKey);
    // A country's own value replaces the kind's.
    if (!m_Variant.overrides.IsEmpty())
    {
        // Replaces the whole value: a country's own COST block must hold all five amounts, not
        // only those that differ. The returned node lies in the OVERRIDES block, so later faults
        // give the line of the country's value.
        const CSBNode own = m_Variant.overrides.GetChild(pszKey);
        if (!own.IsEmpty())
            return own;
    }
    CSBNode node = m_Node.GetChild(pszKey);
    if (node.IsEmpty() && bRequired)
        Error(m_Node, "missing key " + Quoted(pszKey));
    return node;
}

// The node must not be empty, because its data is read directly; callers test IsEmpty first.
bool CRecordSource::ExpectKind(const CSBNode& node, const char* pszKey, uint32_t uKind, const char* pszWhat)
{
    if (node.GetData()->uKind == uKind)
        return true;
    Error(node, "wrong value kind: " + Quoted(pszKey) + " takes " + pszWhat);
    return false;
}

StrHandle CRecordSource::Text(const char* pszKey)
{
    const CSBNode node = Find(pszKey, true);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_KEYED_TEXT, "a text"))
        return StrHandle();
    StrHandle hText = node.GetValueHandle();
    // The text is still returned. The report alone is enough to make the compilation fail.
    if (StrHandleGetLength(hText.Id()) > kMaxTextChars)
        Error(node, Quoted(pszKey) + " is a text over " + std::to_string(kMaxTextChars) + " characters");
    return hText;
}

int32_t CRecordSource::Int(const char* pszKey)
{
    const CSBNode node = Find(pszKey, true);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_KEYED_NUMBER, "a number"))
        return 0;
    return node.GetInt(0);
}

float CRecordSource::Float(const char* pszKey)
{
    const CSBNode node = Find(pszKey, true);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_KEYED_NUMBER, "a decimal number such as 1.0"))
        return 0.0f;
    const float fValue = node.GetFloat(0.0f);
    // A whole number written without a point reads as a tiny or invalid float.
    if (!std::isfinite(fValue) || std::fpclassify(fValue) == FP_SUBNORMAL)
    {
        Error(node, "wrong value kind: " + Quoted(pszKey) + " takes a decimal number such as 1.0");
        return 0.0f;
    }
    return fValue;
}

// An absent key comes through as 0, which lies in every range, so the missing key gives one
// message and not two.
uint32_t CRecordSource::Unsigned(const char* pszKey, uint32_t uMax)
{
    const int32_t iValue = Int(pszKey);
    // The negative test has to come first: cast to unsigned, -1 would become 4294967295 and pass
    // when no maximum is given.
    if (iValue < 0 || static_cast<uint32_t>(iValue) > uMax)
    {
        const std::string range =
            uMax == UINT32_MAX ? " is negative" : " is outside 0.." + std::to_string(uMax);
        // Asks again for the node to get its line, which may be that of a country's own value.
        Error(Find(pszKey, false), Quoted(pszKey) + " " + std::to_string(iValue) + range);
        return 0;
    }
    return static_cast<uint32_t>(iValue);
}

uint32_t CRecordSource::Bits(const char* pszKey)
{
    // Int returns a mask such as $80000000 as a negative number; the cast gives back the same 32
    // bits.
    return static_cast<uint32_t>(Int(pszKey));
}

uint32_t CRecordSource::Bit(const char* pszKey)
{
    const uint32_t uValue = Bits(pszKey);
    // $00000004 passes, while $00000006 and 0 are reported. An absent key also reads as 0, but Int
    // has reported it, so the second condition keeps it from being reported twice.
    if (!std::has_single_bit(uValue) && !Find(pszKey, false).IsEmpty())
    {
        // Room for the dollar sign, eight digits and the closing zero.
        char text[16];
        std::snprintf(text, sizeof(text), "$%08X", uValue);
        Error(Find(pszKey, false), Quoted(pszKey) + " " + text + " is not a single bit");
    }
    return uValue;
}

void CRecordSource::Cost(const char* pszKey, sRiquezas& out)
{
    // Starts at 0 because Numbers writes nothing when the list is faulty.
    uint32_t amounts[5] = {};
    Numbers(pszKey, 5, amounts);
    for (uint32_t i = 0; i < 5; ++i)
        out.Set(i, static_cast<int32_t>(amounts[i]));
}

uint32_t CRecordSource::CountryRef(const char* pszKey, EKind eKind)
{
    return VariantOf(OptionalRef(pszKey, eKind), eKind);
}

// Needs the first definition of a record, as IndexOf gives it. Started from a later one, the
// search would miss the variants before it.
uint32_t CRecordSource::VariantOf(uint32_t uFirst, EKind eKind) const
{
    if (uFirst == 0)
        return 0;
    const SKindSource& target = m_Compiler.Kind(eKind);
    const uint32_t uRecord = target.variants[uFirst - 1].uRecord;
    // MakeVariants puts the variants of a record side by side, so the search runs from the first
    // until the record changes. With countries 1, 3 and 5 at definitions 4, 5 and 6, country 5
    // gives 6 and country 2 falls back to 4.
    for (uint32_t i = uFirst; i <= target.variants.size() && target.variants[i - 1].uRecord == uRecord; ++i)
        if (target.variants[i - 1].uCountry == (m_uCountry != 0 ? m_uCountry : m_Variant.uCountry))
            return i;
    return uFirst;
}

std::vector<CSBNode> CRecordSource::Blocks(const char* pszKey)
{
    std::vector<CSBNode> blocks;
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_BLOCK, "a block of blocks"))
        return blocks;
    for (uint32_t i = 0; i < node.GetCount(); ++i)
    {
        const CSBNode block = node.GetChildAt(i);
        // A member that is no block is reported and left out, so callers can read every node they
        // get as a block.
        if (block.GetData()->uKind != SB_KIND_BLOCK)
            Error(block, "wrong value kind: " + Quoted(pszKey) + " takes a block of blocks");
        else
            blocks.push_back(block);
    }
    return blocks;
}

// Differs from Refs in filling a plain list: order and repeats are kept and a record may name
// itself. Unknown names are reported and left out, so the list can be shorter than the block.
void CRecordSource::RefList(const char* pszKey, EKind eKind, std::vector<uint32_t>& out)
{
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_BLOCK, "a block of identifiers"))
        return;
    for (uint32_t i = 0; i < node.GetCount(); ++i)
    {
        const CSBNode member = node.GetChildAt(i);
        if (member.GetData()->uKind != SB_KIND_TEXT)
            Error(member, "wrong value kind: " + Quoted(pszKey) + " takes a block of identifiers");
        else if (const uint32_t uIdx = Resolve(member, pszKey, eKind); uIdx != 0)
            out.push_back(uIdx);
    }
}

uint32_t CRecordSource::FlagNames(const char* pszKey)
{
    uint32_t uFlags = 0;
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_BLOCK, "a block of flag names"))
        return 0;
    for (uint32_t i = 0; i < node.GetCount(); ++i)
    {
        const CSBNode member = node.GetChildAt(i);
        const std::string name = member.GetText("");
        uint32_t uBit = 0;
        // Searches the table of names; stopping at kFlagsMejora means that no name matched.
        while (uBit < sDefTecnologia::kFlagsMejora && name != sDefTecnologia::kNombresFlagsMejora[uBit])
            ++uBit;
        // The place in the table is the bit: the third name gives bit 2, value 4. The table can
        // therefore grow to 32 names at most.
        if (member.GetData()->uKind != SB_KIND_TEXT || uBit == sDefTecnologia::kFlagsMejora)
            Error(member, Quoted(pszKey) + " names an unknown improvement flag " + Quoted(name.c_str()));
        else
            uFlags |= 1u << uBit;
    }
    return uFlags;
}

uint32_t CRecordSource::SelfAs(EKind eKind)
{
    // Looks up the record's own identifier in the other kind; this is how a record of positions
    // finds its building.
    const uint32_t uIdx = m_Compiler.Kind(eKind).IndexOf(m_Record.GetKeyHandle().Id());
    if (uIdx == 0)
        Error(m_Node, std::string("unknown ") + kKinds[eKind].pszNoun);
    return uIdx;
}

void CRecordSource::Positions(std::vector<svcDefLocalizadorConstrucciones::sInfoLocalizacion>& out)
{
    // The keys here are province names, so the loop goes over the children instead of asking for
    // fixed keys.
    for (uint32_t i = 0; i < m_Node.GetCount(); ++i)
    {
        const CSBNode child = m_Node.GetChildAt(i);
        const StrHandle hKey = child.GetKeyHandle();
        if (!hKey)
            continue; // reported by Finish
        svcDefLocalizadorConstrucciones::sInfoLocalizacion entry;
        entry.uIdxProvincia = m_Compiler.Kind(KIND_PROVINCE).IndexOf(hKey.Id());
        // The entry is kept with province 0 so that its position is checked too; the report stops
        // the output.
        if (entry.uIdxProvincia == 0)
            Error(child, "unknown province " + Quoted(hKey.Text()));
        float position[3] = {};
        // Reading through the key, rather than from the child, marks the province name as used,
        // without which Finish would call it unknown.
        Floats(hKey.Text(), 3, position);
        entry.posicion = {position[0], position[1], position[2]};
        out.push_back(entry);
    }
}

uint32_t CRecordSource::Category(const char* pszKey)
{
    const int32_t iValue = Int(pszKey);
    if (iValue < 0 || static_cast<uint32_t>(iValue) > kMaxCategory)
    {
        Error(m_Node.GetChild(pszKey), Quoted(pszKey) + " " + std::to_string(iValue) + " is outside 0.." +
                                           std::to_string(kMaxCategory));
        return 0;
    }
    return static_cast<uint32_t>(iValue);
}

uint32_t CRecordSource::Location(const char* pszKey)
{
    const StrHandle hValue = Text(pszKey);
    const std::string value = hValue.Text();
    if (value == "LAND")
        return sDefProvincia::UBICACION_TIERRA;
    if (value == "SEA")
        return sDefProvincia::UBICACION_MAR;
    // An empty handle means that Text has reported the fault. Any other value, lower-case "land"
    // included, is refused here.
    if (hValue)
        Error(m_Node.GetChild(pszKey),
              Quoted(pszKey) + " is \"LAND\" or \"SEA\", not " + Quoted(value.c_str()));
    return sDefProvincia::UBICACION_TIERRA;
}

void CRecordSource::Numbers(const char* pszKey, uint32_t uCount, uint32_t* pOut)
{
    const CSBNode node = Find(pszKey, true);
    const std::string what = std::to_string(uCount) + " numbers";
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_BLOCK, what.c_str()))
        return;
    // The count must match exactly. Four numbers where three are expected are refused, not cut.
    bool bOk = node.GetCount() == uCount;
    for (uint32_t i = 0; bOk && i < uCount; ++i)
        bOk = node.GetChildAt(i).GetData()->uKind == SB_KIND_NUMBER;
    if (!bOk)
    {
        Error(node, "wrong value kind: " + Quoted(pszKey) + " takes " + what);
        return;
    }
    // Copies the 32 bits as the parser stored them. The caller decides what they mean: Cost casts
    // them to signed, Floats reads them as floating point.
    for (uint32_t i = 0; i < uCount; ++i)
        pOut[i] = node.GetChildAt(i).GetData()->uValue;
}

void CRecordSource::Floats(const char* pszKey, uint32_t uCount, float* pOut)
{
    // The zeros read as 0.0, so after a fault in Numbers the loop below adds no second message.
    std::vector<uint32_t> bits(uCount, 0);
    Numbers(pszKey, uCount, bits.data());
    for (uint32_t i = 0; i < uCount; ++i)
    {
        pOut[i] = std::bit_cast<float>(bits[i]);
        // Catches whole numbers written without a point. A 1 has the bits $00000001, a subnormal
        // float, and a -1 has all bits set, which is not a number. A plain 0 has the bits of 0.0
        // and is accepted.
        if (!std::isfinite(pOut[i]) || std::fpclassify(pOut[i]) == FP_SUBNORMAL)
        {
            Error(m_Node.GetChild(pszKey),
                  "wrong value kind: " + Quoted(pszKey) + " takes decimal numbers such as 1.0");
            pOut[i] = 0.0f;
        }
    }
}

void CRecordSource::Wealth(const char* pszKey, sRiquezas& out)
{
    uint32_t amounts[sRiquezas::kAmounts] = {};
    Numbers(pszKey, sRiquezas::kAmounts, amounts);
    for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
        out.Set(i, static_cast<int32_t>(amounts[i]));
}

void CRecordSource::Color(const char* pszKey, sDefPais::sInfoColor& out)
{
    // Starts from the values the definition already has, so a faulty list leaves them as they
    // were.
    uint32_t pair[2] = {out.color, out.material};
    Numbers(pszKey, 2, pair);
    out.color = pair[0];
    out.material = pair[1];
}

uint32_t CRecordSource::Resolve(const CSBNode& node, const char* pszKey, EKind eKind)
{
    const uint32_t uIdx = m_Compiler.Kind(eKind).IndexOf(node.GetValueHandle().Id());
    if (uIdx == 0)
        Error(node,
              Quoted(pszKey) + " names an unknown " + kKinds[eKind].pszNoun + " " + Quoted(node.GetText("")));
    return uIdx;
}

uint32_t CRecordSource::OptionalRef(const char* pszKey, EKind eKind)
{
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_KEYED_TEXT, "an identifier"))
        return 0;
    // Gives the first definition of the named record; for troops and ships CountryRef goes on from
    // there to the country's variant.
    return Resolve(node, pszKey, eKind);
}

void CRecordSource::Refs(const char* pszKey, EKind eKind, CKeyedPoolList& out, bool bNotSelf)
{
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_BLOCK, "a block of identifiers"))
        return;
    for (uint32_t i = 0; i < node.GetCount(); ++i)
    {
        const CSBNode member = node.GetChildAt(i);
        if (member.GetData()->uKind != SB_KIND_TEXT)
        {
            Error(member, "wrong value kind: " + Quoted(pszKey) + " takes a block of identifiers");
            continue;
        }
        const uint32_t uIndex = Resolve(member, pszKey, eKind);
        if (uIndex == 0)
            continue;
        // The same index means the same record only within one kind, so the kinds are compared by
        // address as well. A capital at index 3 may refer to province 3.
        if (bNotSelf && uIndex == m_uIndex && &m_Compiler.Kind(eKind) == &m_Kind)
            Error(member, "a " + std::string(kKinds[eKind].pszNoun) + " cannot be its own neighbour");
        else
            DefSetInsert(out, uIndex);
    }
}

// Call it last and once for each reader: it takes keys out of m_Used, and a second call would
// report the record's own COUNTRIES as unknown.
void CRecordSource::Finish()
{
    FinishNode(m_Node);
    if (!m_Variant.overrides.IsEmpty())
    {
        // A country's own values may not make definitions of their own.
        m_Used.erase("COUNTRIES");
        m_Used.erase("OVERRIDES");
        // The same known keys apply to the country's block, since a country may replace any value
        // the kind has.
        FinishNode(m_Variant.overrides);
    }
}

void CRecordSource::FinishNode(const CSBNode& node)
{
    // Holds one block's keys only, so a key found both in the record and in a country's own values
    // is no repeat.
    std::set<StrHandleId> seen;
    for (uint32_t i = 0; i < node.GetCount(); ++i)
    {
        const CSBNode child = node.GetChildAt(i);
        const StrHandle hKey = child.GetKeyHandle();
        // Each child gives at most one message, the first that applies: no key, unknown key,
        // repeated key. For a repeated key the second and later ones are blamed.
        if (!hKey)
            Error(child, "a value without a key");
        else if (m_Used.count(hKey.Text()) == 0)
            Error(child, "unknown key " + Quoted(hKey.Text()));
        else if (!seen.insert(hKey.Id()).second)
            Error(child, "repeated key " + Quoted(hKey.Text()));
    }
}

// ---- files

bool CCompiler::LoadKind(const std::filesystem::path& path, SKindSource& kind)
{
    // Set before anything can fail, because the messages need it.
    kind.sFile = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Error(kind.sFile, 0, "the file cannot be read");
        return false;
    }
    // The braces keep this a variable; with parentheses it could be read as the declaration of a
    // function.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CSBParser parser;
    // An empty file is accepted although the parser refuses it, and gives a kind without records.
    if (!parser.Parse(kind.root, bytes.data(), bytes.size(), nullptr) && !bytes.empty())
    {
        if (const SSBNodeData* pOpen = parser.GetUnclosedBlock())
        {
            // Blamed on its record, the top-level block that holds it.
            const SSBNodeData* pRecord = pOpen;
            // Climbs until the parent is the root. For a bracket left open in BATTALIONS of an
            // army, this passes through the army and ARMIES and ends at the player's record.
            while (pRecord->pParent != nullptr && pRecord->pParent != kind.root.GetData())
                pRecord = pRecord->pParent;
            const std::string record =
                pRecord->hKey != 0 ? "record " + Quoted(StrHandleGetString(pRecord->hKey).c_str()) + ": "
                                   : "";
            Error(kind.sFile, pOpen->uLine, record + "the \"[\" of this line is never closed");
            return false;
        }
        // The last node read shows how far the notation could be read.
        const SSBNodeData* pLast = kind.root.GetData();
        // Following the last child at each level leads to the node the parser made last.
        while (pLast != nullptr && pLast->pLastChild != nullptr)
            pLast = pLast->pLastChild;
        Error(kind.sFile, pLast != nullptr ? pLast->uLine : 0, "the notation cannot be read past this line");
        return false;
    }
    for (uint32_t i = 0; i < kind.root.GetCount(); ++i)
    {
        const CSBNode record = kind.root.GetChildAt(i);
        const StrHandle hID = record.GetKeyHandle();
        if (!hID || record.GetData()->uKind != SB_KIND_BLOCK)
        {
            Error(kind.sFile, record.GetLine(), "expected a record: .IDENTIFIER [ keys ]");
            continue;
        }
        // The number stored is the place the record takes at the push_back below, so nothing
        // between the two may skip the record after the identifier has gone in. For a duplicate
        // the insertion fails and the first record keeps the name.
        if (!kind.recordByID.emplace(hID.Id(), static_cast<uint32_t>(kind.records.size() + 1)).second)
        {
            Error(kind.sFile, record.GetLine(), "record " + Quoted(hID.Text()) + ": duplicate identifier");
            continue;
        }
        if (StrHandleGetLength(hID.Id()) > kMaxTextChars)
            Error(kind.sFile, record.GetLine(),
                  "record " + Quoted(hID.Text()) + ": the identifier is a text over 255 characters");
        kind.records.push_back(record);
    }
    return true;
}

// Appends to the kind's lists, so it must run once for each kind. The order in which variants are
// added fixes the definition indexes that the file uses everywhere.
void CCompiler::MakeVariants(uint32_t uKind)
{
    SKindSource& kind = m_Kinds[uKind];
    const SKindSource& countries = m_Kinds[KIND_COUNTRY];
    for (uint32_t r = 1; r <= kind.records.size(); ++r)
    {
        const CSBNode& record = kind.records[r - 1];
        // Where the record's first variant will go if it gets one; the end of the loop sets it
        // back to 0 if it does not.
        kind.firstVariant.push_back(static_cast<uint32_t>(kind.variants.size() + 1));
        if (!kKinds[uKind].bPerCountry)
        {
            kind.variants.push_back({r, 0, CSBNode()});
            continue;
        }
        const std::string where = "record " + Quoted(record.GetKeyHandle().Text()) + ": ";
        const CSBNode list = record.GetChild("COUNTRIES");
        const CSBNode overrides = record.GetChild("OVERRIDES");
        if (list.IsEmpty() || list.GetData()->uKind != SB_KIND_BLOCK || list.GetCount() == 0)
            Error(kind.sFile, record.GetLine(),
                  where + "\"COUNTRIES\" must name the countries that field it");
        if (!overrides.IsEmpty() && overrides.GetData()->uKind != SB_KIND_BLOCK)
            Error(kind.sFile, overrides.GetLine(), where + "\"OVERRIDES\" takes a block of countries");
        // The countries that already have a variant of this record. It prevents a second one when
        // COUNTRIES repeats a name or also lists a country that fields as another.
        std::set<uint32_t> fielded;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
        {
            const CSBNode member = list.GetChildAt(i);
            const uint32_t uCountry = countries.IndexOf(member.GetValueHandle().Id());
            if (member.GetData()->uKind != SB_KIND_TEXT || uCountry == 0)
                Error(kind.sFile, member.GetLine(),
                      where + "\"COUNTRIES\" names an unknown country " + Quoted(member.GetText("")));
            else if (fielded.insert(uCountry).second)
                kind.variants.push_back({r, uCountry, overrides.GetChild(member.GetValueHandle())});
        }
        // Runs before the borrowing countries are added, so a country that only fields as another
        // cannot have a block here unless COUNTRIES names it too.
        for (uint32_t i = 0; i < overrides.GetCount(); ++i)
        {
            const CSBNode own = overrides.GetChildAt(i);
            const uint32_t uCountry = countries.IndexOf(own.GetKeyHandle().Id());
            // An unknown country has index 0, which is never in the set, so this test covers
            // unknown names as well.
            if (own.GetData()->uKind != SB_KIND_BLOCK || fielded.count(uCountry) == 0)
                Error(kind.sFile, own.GetLine(),
                      where + "\"OVERRIDES\" holds " + Quoted(own.GetKeyHandle().Text()) +
                          ", not a country of \"COUNTRIES\" with a block of values");
        }
        // A country fielding as another gets a variant of every kind that one fields, with its values.
        for (uint32_t c = 1; c < m_FieldsAs.size(); ++c)
        {
            const uint32_t uAs = m_FieldsAs[c];
            // If countries 1 and 2 field the troop and country 5 fields as 2, the variants are for
            // 1, 2 and 5, the last with the values of 2. If COUNTRIES also names 5, the insertion
            // fails and 5 keeps the variant it has.
            if (uAs != 0 && fielded.count(uAs) != 0 && fielded.insert(c).second)
                kind.variants.push_back(
                    {r, c, overrides.GetChild(countries.records[uAs - 1].GetKeyHandle())});
        }
        // No variant was added, so the index points past the end or at the next record's variant.
        // With 0, IndexOf treats the record as unknown.
        if (kind.firstVariant.back() > kind.variants.size())
            kind.firstVariant.back() = 0;
    }
}

void CCompiler::ReadFieldsAs()
{
    const SKindSource& countries = m_Kinds[KIND_COUNTRY];
    // One element more than there are countries, because the indexes count from 1.
    m_FieldsAs.assign(countries.records.size() + 1, 0);
    for (uint32_t c = 1; c <= countries.records.size(); ++c)
    {
        const CSBNode as = countries.records[c - 1].GetChild("FIELDS_AS");
        if (as.IsEmpty() || as.GetData()->uKind != SB_KIND_KEYED_TEXT)
            continue; // reported when the country is written
        // Countries are one definition a record, and their definitions are not made yet.
        const auto it = countries.recordByID.find(as.GetValueHandle().Id());
        m_FieldsAs[c] = it != countries.recordByID.end() ? it->second : 0;
    }
    // A second pass, because a country may field as one that comes later in the file, whose own
    // entry must be known by then.
    for (uint32_t c = 1; c < m_FieldsAs.size(); ++c)
    {
        const uint32_t uAs = m_FieldsAs[c];
        const std::string where = "record " + Quoted(countries.records[c - 1].GetKeyHandle().Text()) + ": ";
        const uint32_t uLine = countries.records[c - 1].GetChild("FIELDS_AS").GetLine();
        // Only one step is allowed. MakeVariants looks a borrowed country up once, so a chain of
        // countries would give results that depend on their order.
        if (uAs == c)
            Error(countries.sFile, uLine, where + "a country cannot field as itself");
        else if (uAs != 0 && m_FieldsAs[uAs] != 0)
            Error(countries.sFile, uLine,
                  where + "\"FIELDS_AS\" names " + Quoted(countries.records[uAs - 1].GetKeyHandle().Text()) +
                      ", which fields as another country");
    }
}

// Reads every source and makes the definitions. The first error check comes before the
// definitions, so they are made only from sources that could be read in full.
bool CCompiler::Load(const std::filesystem::path& folder, const std::filesystem::path& shared)
{
    for (uint32_t k = 0; k < KIND_COUNT; ++k)
    {
        std::filesystem::path path = folder / kKinds[k].pszFile;
        std::error_code error;
        // The choice is made file by file, so a campaign can bring its own quests and take the
        // rest from the shared folder. A file found in neither is reported under its shared path.
        if (!shared.empty() && !std::filesystem::exists(path, error))
            path = shared / kKinds[k].pszFile;
        // The result is not needed here: the remaining files are still read, so that one run shows
        // the faults of all of them, and HasErrors decides below.
        LoadKind(path, m_Kinds[k]);
    }
    // The game finds the landing-stage building by this identifier over every kind at once, and the kinds
    // written before the buildings would take it.
    const StrHandle hEmbarcadero("EMBARCADERO");
    for (uint32_t k = 0; k < KIND_BUILDING; ++k)
    {
        const SKindSource& kind = m_Kinds[k];
        const auto it = kind.recordByID.find(hEmbarcadero.Id());
        if (kKinds[k].iContext >= 0 && it != kind.recordByID.end())
            Error(kind.sFile, kind.records[it->second - 1].GetLine(),
                  "record \"EMBARCADERO\": the identifier names the landing-stage building; a " +
                      std::string(kKinds[k].pszNoun) + " cannot take it");
    }
    // Stops before references are looked up. With an unreadable countries file, each troop would
    // otherwise be reported for naming unknown countries.
    if (HasErrors())
        return false;
    // Countries first: the other kinds may name them.
    ReadFieldsAs();
    // Countries have index 0 and go first. MakeVariants finds the countries of troops and ships
    // through IndexOf, which needs the countries' own definitions.
    for (uint32_t k = 0; k < KIND_COUNT; ++k)
        MakeVariants(k);
    return !HasErrors();
}

// Also the stage that checks the values, since the filling functions run inside it. Faults do not
// stop the writing; the caller must ask HasErrors afterwards and drop the bytes if there are any.
void CCompiler::Write(CByteStream& out)
{
    // Both write to the same stream: the chunks frame what the writer puts between their begin and
    // end.
    ChunkStream chunks(&out);
    CDefWriter writer(&out);
    // The converter comes first: readers may translate indexes while they load.
    chunks.BeginWriteChunk(CCampaignDefs::CHUNK_CONVERTER);
    for (uint32_t k = 0; k < KIND_COUNT; ++k)
    {
        // A negative context marks kinds without identifiers of their own, the building positions
        // and technology levels; they get no table in the converter.
        if (kKinds[k].iContext < 0)
            continue;
        // The country variants of a kind share its identifier.
        const SKindSource& kind = m_Kinds[k];
        chunks.BeginWriteChunk(static_cast<uint32_t>(kKinds[k].iContext));
        // Counts definitions, not records: a troop of three countries gives three entries with
        // three indexes and one name.
        writer.WriteU32(static_cast<uint32_t>(kind.variants.size()));
        for (uint32_t i = 0; i < kind.variants.size(); ++i)
        {
            writer.WriteU32(i + 1);
            writer.WriteText(kind.records[kind.variants[i].uRecord - 1].GetKeyHandle());
        }
        chunks.EndWriteChunk();
    }
    // An empty chunk that follows the tables of the single kinds, still inside the converter.
    chunks.BeginWriteChunk(DEFCTX_ALL);
    chunks.EndWriteChunk();
    // Closes the converter chunk opened before the loop; the end above closed only the inner one.
    chunks.EndWriteChunk();

    for (uint32_t k = 0; k < KIND_COUNT; ++k)
    {
        chunks.BeginWriteChunk(static_cast<uint32_t>(kKinds[k].iChunk));
        // The writing functions add their own count in front of the records, so the chunk needs
        // nothing more.
        kKinds[k].pfnWrite(*this, m_Kinds[k], writer);
        chunks.EndWriteChunk();
    }
    chunks.BeginWriteChunk(static_cast<uint32_t>(CCampaignDefs::CHUNK_END));
    chunks.EndWriteChunk();
}

void CCompiler::CheckMap(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened leaves the stream failed without reaching its end, which is
    // the case caught here.
    if (!in.good() && !in.eof())
    {
        Error(path.string(), 0, "the file cannot be read");
        return;
    }
    SMapSource map;
    // Receives the list of errors itself and adds to it directly, which is why HasErrors looks at
    // that list.
    if (!ParseMapSource(path.string(), text, map, m_Errors))
        return;
    const auto Records = [this](EKind eKind) {
        return SSourceRecordsRef{m_Kinds[eKind].sFile, m_Kinds[eKind].records};
    };
    // Compares the four kinds that are given with what the map holds. Faults come back through the
    // function passed last, so they go through Error and its check for repeats like all others.
    CheckSourcesAgainstMap(
        map, {Records(KIND_PROVINCE), Records(KIND_CAPITAL), Records(KIND_PORT), Records(KIND_LOCATOR)},
        [this](const std::string& file, uint32_t uLine, const std::string& message)
        { Error(file, uLine, message); });
}
} // namespace

// Each subfolder counts as a language, and every language must have the texts that the checked
// records name. A text missing from two languages therefore gives two messages.
void CCompiler::CheckTexts(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> languages;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_directory(error))
            languages.push_back(entry.path());
    // Also the way out when the folder does not exist: the iterator then sets the error instead of
    // throwing.
    if (error || languages.empty())
    {
        Error(folder.string(), 0, "no language folders of texts");
        return;
    }
    // The order in which a folder is listed is not fixed; sorting keeps the messages in the same
    // order from run to run.
    std::sort(languages.begin(), languages.end());
    for (const std::filesystem::path& language : languages)
    {
        // Starts empty for each language, so a text found in one cannot hide its absence from
        // another.
        std::set<std::string> keys;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(language, error))
            if (entry.is_regular_file(error) && entry.path().extension() == ".sb")
                files.push_back(entry.path());
        for (const std::filesystem::path& file : files)
        {
            SKindSource texts;
            // LoadKind has reported the file, and the other files of the language are still read.
            if (!LoadKind(file, texts))
                continue;
            for (const CSBNode& list : texts.records)
                for (uint32_t i = 0; i < list.GetCount(); ++i)
                {
                    // The keys lie three levels down: a record of the file, an entry in it, and
                    // the keyed values in that entry. Only the keys are collected, not the texts.
                    const CSBNode entry = list.GetChildAt(i);
                    for (uint32_t k = 0; k < entry.GetCount(); ++k)
                        keys.insert(entry.GetChildAt(k).GetKeyHandle().Text());
                }
        }
        // The kinds whose NAME and DESC are looked up here; the texts of other kinds, such as
        // troops and quests, are not compared.
        for (const EKind eKind : {KIND_COUNTRY, KIND_PROVINCE, KIND_CAPITAL, KIND_PORT, KIND_PLAYER})
            for (const CSBNode& record : m_Kinds[eKind].records)
                for (const char* pszKey : {"NAME", "DESC"})
                {
                    const CSBNode text = record.GetChild(pszKey);
                    const std::string key = text.GetText("");
                    // An absent value reads as empty and is passed over, since filling the
                    // definitions has already demanded both keys.
                    if (!key.empty() && keys.count(key) == 0)
                        Error(m_Kinds[eKind].sFile, text.GetLine(),
                              "record " + Quoted(record.GetKeyHandle().Text()) + ": " + Quoted(pszKey) + " " +
                                  Quoted(key.c_str()) + " has no text in " + language.filename().string());
                }
    }
}

bool CompileCampaignSources(const std::filesystem::path& folder, std::vector<uint8_t>& out,
                            std::vector<std::string>& errors, const SCampaignSourceOptions& options)
{
    // Cleared before anything can fail, so after a false result the output is empty and holds no
    // bytes from an earlier call.
    out.clear();
    CCompiler compiler(errors);
    if (!compiler.Load(folder, options.shared))
        return false;
    CByteStream stream;
    // Writes to a local stream. The bytes reach the caller only at the end, when neither the
    // values nor the optional checks have given a fault.
    compiler.Write(stream);
    // The map is read against sources whose references all resolve.
    if (!compiler.HasErrors() && !options.map.empty())
        compiler.CheckMap(options.map);
    // Skipped when the map check has found faults, so problems with texts show up only once the
    // map agrees.
    if (!compiler.HasErrors() && !options.texts.empty())
        compiler.CheckTexts(options.texts);
    if (compiler.HasErrors())
        return false;
    out = stream.Bytes();
    return true;
}

std::vector<std::string> CampaignSourceFiles()
{
    // Taken from kKinds, so a new kind appears in the list without a change here.
    std::vector<std::string> files;
    for (const SKindSpec& kind : kKinds)
        files.emplace_back(kind.pszFile);
    return files;
}

#include "platform/Safeguards.h"
