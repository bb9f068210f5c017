// The compiler of the campaign sources: one table of kinds, one filling function per record type.
#include "CampaignSources.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/MapDefs.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/sb/SBParser.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

namespace
{
/// Kinds that records may name; their order is the order of the kinds table below.
enum EKind : uint32_t
{
    KIND_COUNTRY,
    KIND_PROVINCE,
    KIND_CAPITAL,
    KIND_PORT,
    KIND_COUNT,
};

constexpr uint32_t kMaxTextChars = 255;
/// Capital and port categories: the rules keep three values per table.
constexpr uint32_t kMaxCategory = 2;

/// One source file once parsed: its records in file order and their identifiers.
struct SKindSource
{
    std::string sFile;
    CSBNode root;
    std::vector<CSBNode> records;
    std::unordered_map<StrHandleId, uint32_t> indexByID; ///< 1..n in file order
};

class CCompiler;

/// The fields of one record, read by key; every check reports where the fault lies.
class CRecordSource final
{
public:
    CRecordSource(CCompiler& compiler, const SKindSource& kind, uint32_t uIndex)
        : m_Compiler(compiler), m_Kind(kind), m_Node(kind.records[uIndex - 1]), m_uIndex(uIndex)
    {
    }

    StrHandle Text(const char* pszKey);
    int32_t Int(const char* pszKey);
    float Float(const char* pszKey);
    uint32_t Category(const char* pszKey);
    uint32_t Location(const char* pszKey);
    void Numbers(const char* pszKey, uint32_t uCount, uint32_t* pOut);
    void Floats(const char* pszKey, uint32_t uCount, float* pOut);
    void Wealth(const char* pszKey, sRiquezas& out);
    void Color(const char* pszKey, sDefPais::sInfoColor& out);
    /// The index of the named record of a kind; 0 when the key is absent.
    uint32_t OptionalRef(const char* pszKey, EKind eKind);
    /// A block of identifiers of a kind; absent: empty. With bNotSelf a record may not name itself.
    void Refs(const char* pszKey, EKind eKind, CKeyedPoolList& out, bool bNotSelf = false);
    /// Reports every key that no getter asked for, and repeated keys.
    void Finish();

private:
    CSBNode Find(const char* pszKey, bool bRequired);
    void Error(const CSBNode& node, const std::string& message);
    bool ExpectKind(const CSBNode& node, const char* pszKey, uint32_t uKind, const char* pszWhat);
    uint32_t Resolve(const CSBNode& node, const char* pszKey, EKind eKind);

    CCompiler& m_Compiler;
    const SKindSource& m_Kind;
    const CSBNode& m_Node;
    uint32_t m_uIndex;
    std::set<std::string> m_Used;
};

struct SKindSpec
{
    const char* pszFile;
    const char* pszNoun; ///< in messages: "unknown province"
    int32_t iChunk;
    int32_t iContext;
    void (*pfnWrite)(CCompiler& compiler, const SKindSource& kind, CDefWriter& writer);
};

class CCompiler final
{
public:
    explicit CCompiler(std::vector<std::string>& errors) : m_Errors(errors) {}

    bool Load(const std::filesystem::path& folder);
    void Write(CByteStream& out);

    void Error(const std::string& file, uint32_t uLine, const std::string& message)
    {
        m_Errors.push_back(file + ":" + std::to_string(uLine) + ": " + message);
    }
    bool HasErrors() const { return !m_Errors.empty(); }
    const SKindSource& Kind(EKind eKind) const { return m_Kinds[eKind]; }

private:
    bool LoadKind(const std::filesystem::path& path, SKindSource& kind);

    std::vector<std::string>& m_Errors;
    SKindSource m_Kinds[KIND_COUNT];
};

std::string Quoted(const char* pszText)
{
    return std::string("\"") + pszText + "\"";
}

template <class T, void (*Fill)(CRecordSource&, T&)>
void WriteRecords(CCompiler& compiler, const SKindSource& kind, CDefWriter& writer)
{
    writer.WriteU32(static_cast<uint32_t>(kind.records.size()));
    for (uint32_t i = 1; i <= kind.records.size(); ++i)
    {
        T def;
        def.uIdxIDThis = i;
        CRecordSource source(compiler, kind, i);
        Fill(source, def);
        source.Finish();
        def.Write(writer);
    }
}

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
}

void FillProvince(CRecordSource& src, sDefProvincia& def)
{
    def.hName = src.Text("NAME");
    def.hDesc = src.Text("DESC");
    src.Wealth("PRODUCTION", def.prodInicial);
    src.Wealth("CONSUMPTION", def.consumo);
    def.uIdxCapital = src.OptionalRef("CAPITAL", KIND_CAPITAL);
    def.uIdxPuerto = src.OptionalRef("PORT", KIND_PORT);
    def.hGrxObj = src.Text("GRX_OBJECT");
    def.hGrxFile = src.Text("GRX_FILE");
    def.hVolFile = src.Text("VOLUME_FILE");
    def.hEscenario = src.Text("SCENARIO");
    def.ubicacion = src.Location("LOCATION");
    def.fFactorDefensivo = src.Float("DEFENCE");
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

/// Every kind the tool writes, in file order; indexed by EKind.
const SKindSpec kKinds[KIND_COUNT] = {
    {"countries.sb", "country", CCampaignDefs::CHUNK_PAISES, DEFCTX_PAISES,
     &WriteRecords<sDefPais, FillCountry>},
    {"provinces.sb", "province", CCampaignDefs::CHUNK_PROVINCIAS, DEFCTX_PROVINCIAS,
     &WriteRecords<sDefProvincia, FillProvince>},
    {"capitals.sb", "capital", CCampaignDefs::CHUNK_CAPITALES, DEFCTX_CAPITALES,
     &WriteRecords<sDefCapital, FillCapital>},
    {"ports.sb", "port", CCampaignDefs::CHUNK_PUERTOS, DEFCTX_PUERTOS, &WriteRecords<sDefPuerto, FillPort>},
};

// ---- record fields

void CRecordSource::Error(const CSBNode& node, const std::string& message)
{
    const uint32_t uLine = node.GetLine() != 0 ? node.GetLine() : m_Node.GetLine();
    m_Compiler.Error(m_Kind.sFile, uLine, "record " + Quoted(m_Node.GetKeyHandle().Text()) + ": " + message);
}

CSBNode CRecordSource::Find(const char* pszKey, bool bRequired)
{
    m_Used.insert(pszKey);
    CSBNode node = m_Node.GetChild(pszKey);
    if (node.IsEmpty() && bRequired)
        Error(m_Node, "missing key " + Quoted(pszKey));
    return node;
}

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
    bool bOk = node.GetCount() == uCount;
    for (uint32_t i = 0; bOk && i < uCount; ++i)
        bOk = node.GetChildAt(i).GetData()->uKind == SB_KIND_NUMBER;
    if (!bOk)
    {
        Error(node, "wrong value kind: " + Quoted(pszKey) + " takes " + what);
        return;
    }
    for (uint32_t i = 0; i < uCount; ++i)
        pOut[i] = node.GetChildAt(i).GetData()->uValue;
}

void CRecordSource::Floats(const char* pszKey, uint32_t uCount, float* pOut)
{
    std::vector<uint32_t> bits(uCount, 0);
    Numbers(pszKey, uCount, bits.data());
    for (uint32_t i = 0; i < uCount; ++i)
    {
        pOut[i] = std::bit_cast<float>(bits[i]);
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
    uint32_t pair[2] = {out.color, out.material};
    Numbers(pszKey, 2, pair);
    out.color = pair[0];
    out.material = pair[1];
}

uint32_t CRecordSource::Resolve(const CSBNode& node, const char* pszKey, EKind eKind)
{
    const SKindSource& target = m_Compiler.Kind(eKind);
    const auto it = target.indexByID.find(node.GetValueHandle().Id());
    if (it == target.indexByID.end())
    {
        Error(node,
              Quoted(pszKey) + " names an unknown " + kKinds[eKind].pszNoun + " " + Quoted(node.GetText("")));
        return 0;
    }
    return it->second;
}

uint32_t CRecordSource::OptionalRef(const char* pszKey, EKind eKind)
{
    const CSBNode node = Find(pszKey, false);
    if (node.IsEmpty() || !ExpectKind(node, pszKey, SB_KIND_KEYED_TEXT, "an identifier"))
        return 0;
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
        if (bNotSelf && uIndex == m_uIndex && &m_Compiler.Kind(eKind) == &m_Kind)
            Error(member, "a " + std::string(kKinds[eKind].pszNoun) + " cannot be its own neighbour");
        else
            DefSetInsert(out, uIndex);
    }
}

void CRecordSource::Finish()
{
    std::set<StrHandleId> seen;
    for (uint32_t i = 0; i < m_Node.GetCount(); ++i)
    {
        const CSBNode child = m_Node.GetChildAt(i);
        const StrHandle hKey = child.GetKeyHandle();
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
    kind.sFile = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Error(kind.sFile, 0, "the file cannot be read");
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CSBParser parser;
    if (!parser.Parse(kind.root, bytes.data(), bytes.size(), nullptr) && !bytes.empty())
    {
        // The last node read shows how far the notation could be read.
        const SSBNodeData* pLast = kind.root.GetData();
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
        if (!kind.indexByID.emplace(hID.Id(), static_cast<uint32_t>(kind.records.size() + 1)).second)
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

bool CCompiler::Load(const std::filesystem::path& folder)
{
    for (uint32_t k = 0; k < KIND_COUNT; ++k)
        LoadKind(folder / kKinds[k].pszFile, m_Kinds[k]);
    return !HasErrors();
}

void CCompiler::Write(CByteStream& out)
{
    ChunkStream chunks(&out);
    CDefWriter writer(&out);
    // The converter comes first: readers may translate indexes while they load.
    chunks.BeginWriteChunk(CCampaignDefs::CHUNK_CONVERTER);
    for (uint32_t k = 0; k < KIND_COUNT; ++k)
    {
        chunks.BeginWriteChunk(static_cast<uint32_t>(kKinds[k].iContext));
        writer.WriteU32(static_cast<uint32_t>(m_Kinds[k].records.size()));
        for (uint32_t i = 0; i < m_Kinds[k].records.size(); ++i)
        {
            writer.WriteU32(i + 1);
            writer.WriteText(m_Kinds[k].records[i].GetKeyHandle());
        }
        chunks.EndWriteChunk();
    }
    chunks.BeginWriteChunk(DEFCTX_ALL);
    chunks.EndWriteChunk();
    chunks.EndWriteChunk();

    for (uint32_t k = 0; k < KIND_COUNT; ++k)
    {
        chunks.BeginWriteChunk(static_cast<uint32_t>(kKinds[k].iChunk));
        kKinds[k].pfnWrite(*this, m_Kinds[k], writer);
        chunks.EndWriteChunk();
    }
    chunks.BeginWriteChunk(static_cast<uint32_t>(CCampaignDefs::CHUNK_END));
    chunks.EndWriteChunk();
}
} // namespace

bool CompileCampaignSources(const std::filesystem::path& folder, std::vector<uint8_t>& out,
                            std::vector<std::string>& errors)
{
    out.clear();
    CCompiler compiler(errors);
    if (!compiler.Load(folder))
        return false;
    CByteStream stream;
    compiler.Write(stream);
    if (compiler.HasErrors())
        return false;
    out = stream.Bytes();
    return true;
}

std::vector<std::string> CampaignSourceFiles()
{
    std::vector<std::string> files;
    for (const SKindSpec& kind : kKinds)
        files.emplace_back(kind.pszFile);
    return files;
}

#include "platform/Safeguards.h"
