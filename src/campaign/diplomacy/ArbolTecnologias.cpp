// CArbolTecnologias: reading and writing the tree file, and the lookups over branches and nodes.
#include "campaign/diplomacy/ArbolTecnologias.h"

#include "campaign/defs/DefStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
// Smallest sizes in the file, to check counts against the bytes left.
constexpr uint32_t kBaseBytes = 4 + 4 + 1;
// Sum of a node's fixed fields when its texts and lists are as short as they can be: 9 for the
// base, 4 for uValor, 1 for bIndicador, 8 for iX and iY, 8 for uU and uV, 16 for the counts of the
// four lists, so 46 bytes plus four minimal texts. A field added to ReadNodo has to be added here
// too.
constexpr uint32_t kNodoMinBytes =
    kBaseBytes + 4 + 1 + 8 + 3 * kDefMinTextBytes + 8 + kDefMinTextBytes + 4 * 4;
// The base and the four floats of the two end positions: 9 + 16 = 25 bytes. A link has no variable
// part, so this is its exact size.
constexpr uint32_t kEnlaceBytes = kBaseBytes + 4 * 4;
// A branch takes at least its chunk header, so this bounds the branch count in LoadFromStream.
constexpr uint32_t kChunkHeaderBytes = 8;

// Any non-zero byte reads as true, while the writers put out only 0 or 1. On failure out keeps its
// earlier value.
bool ReadByte(CDefReader& reader, bool& out)
{
    uint8_t value = 0;
    if (!reader.ReadU8(value))
        return false;
    out = value != 0;
    return true;
}

// Reads a count and then that many texts. On failure the list may be left partly filled;
// LoadFromStream clears the whole tree then, so the callers do not tidy up.
bool ReadTexts(CDefReader& reader, std::vector<StrHandle>& out)
{
    uint32_t uCount = 0;
    // The count is checked before the resize, so that a damaged count fails here and does not ask
    // for a huge allocation.
    if (!reader.ReadCount(uCount, kDefMinTextBytes))
        return false;
    out.resize(uCount);
    for (StrHandle& hText : out)
        if (!reader.ReadText(hText))
            return false;
    return true;
}

bool ReadIDs(CDefReader& reader, std::vector<uint32_t>& out)
{
    uint32_t uCount = 0;
    // An ID takes 4 bytes, so a count of 10 needs 40 bytes left to pass.
    if (!reader.ReadCount(uCount, 4))
        return false;
    out.resize(uCount);
    for (uint32_t& uID : out)
        if (!reader.ReadU32(uID))
            return false;
    return true;
}

void WriteTexts(CDefWriter& writer, const std::vector<StrHandle>& texts)
{
    writer.WriteU32(static_cast<uint32_t>(texts.size()));
    for (const StrHandle& hText : texts)
        writer.WriteText(hText);
}

void WriteIDs(CDefWriter& writer, const std::vector<uint32_t>& ids)
{
    writer.WriteU32(static_cast<uint32_t>(ids.size()));
    for (const uint32_t uID : ids)
        writer.WriteU32(uID);
}

/// The element base; the kind must be the one expected (0 node, 1 link).
bool ReadBase(CDefReader& reader, uint32_t uTipo, uint32_t& uID, bool& bVisible)
{
    uint32_t uReadTipo = 0;
    return reader.ReadU32(uID) && reader.ReadU32(uReadTipo) && uReadTipo == uTipo &&
           ReadByte(reader, bVisible);
}

// Must put out the fields in the order ReadBase takes them: ID, kind, visible flag. A kind other
// than the one the reader asks for makes the whole load fail.
void WriteBase(CDefWriter& writer, uint32_t uTipo, uint32_t uID, bool bVisible)
{
    writer.WriteU32(uID);
    writer.WriteU32(uTipo);
    writer.WriteU8(bVisible ? 1 : 0);
}

// The && chain runs from left to right and stops at the first failure, so the order of the calls
// is the file layout itself. WriteRama has to write the same fields in the same order. The ID
// lists are only stored here; ReadRama resolves them once all nodes of the branch exist.
bool ReadNodo(CDefReader& reader, CNodoArbol& nodo)
{
    return ReadBase(reader, 0, nodo.uID, nodo.bVisible) && reader.ReadU32(nodo.uValor) &&
           ReadByte(reader, nodo.bIndicador) && reader.ReadI32(nodo.iX) && reader.ReadI32(nodo.iY) &&
           reader.ReadText(nodo.strEtiqueta) && reader.ReadText(nodo.strTextura) &&
           reader.ReadText(nodo.strCarpeta) && reader.ReadU32(nodo.uU) && reader.ReadU32(nodo.uV) &&
           reader.ReadText(nodo.strClave) && ReadTexts(reader, nodo.ClavesRequisito) &&
           ReadTexts(reader, nodo.ClavesAsociadas) && ReadIDs(reader, nodo.IDsAnteriores) &&
           ReadIDs(reader, nodo.IDsSiguientes);
}

/// The node whose box holds a position read as a float; none for a position no integer holds.
CNodoArbol* NodoEnPosicion(const CRamaArbol& rama, float x, float y)
{
    // Below the int32_t maximum of 2147483647, so a value that passes can be rounded and cast
    // without overflow. A NaN or an infinity is turned away by the isfinite tests.
    constexpr float kLimit = 2.0e9f;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit)
        return nullptr;
    // lround takes halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
    return rama.GetNodoEn(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
}

// The file stores a link's ends as positions, not as node IDs, so the nodes of the branch must
// already be in rama when this runs. It returns false only when the bytes cannot be read or the
// kind is wrong.
bool ReadEnlace(CDefReader& reader, const CRamaArbol& rama, CEnlaceArbol& enlace)
{
    float ax = 0, ay = 0, bx = 0, by = 0;
    if (!ReadBase(reader, 1, enlace.uID, enlace.bVisible) || !reader.ReadF32(ax) || !reader.ReadF32(ay) ||
        !reader.ReadF32(bx) || !reader.ReadF32(by))
        return false;
    // A link whose ends stand on no node keeps no ends; the tree itself is sound.
    enlace.pNodoA = NodoEnPosicion(rama, ax, ay);
    enlace.pNodoB = NodoEnPosicion(rama, bx, by);
    // A link has both ends or neither: if only A is found, A is dropped as well, so code that
    // tests one end can rely on the other.
    if (enlace.pNodoA == nullptr || enlace.pNodoB == nullptr)
        enlace.pNodoA = enlace.pNodoB = nullptr;
    return true;
}

// Turns IDs into node pointers in the order of the list. IDs of no node in this branch are
// skipped, so out can be shorter than ids. The ID list itself is left whole, which lets WriteRama
// write back even the unresolved ones.
void ResolveIDs(const CRamaArbol& rama, const std::vector<uint32_t>& ids, std::vector<CNodoArbol*>& out)
{
    out.clear();
    for (const uint32_t uID : ids)
        if (CNodoArbol* pNodo = rama.GetNodoPorID(uID))
            out.push_back(pNodo);
}

// Reads in the order the data depends on: nodes first, then the links that look them up by
// position, then the ID lists that look them up by ID. On failure the branch stays half filled,
// and LoadFromStream throws it away.
bool ReadRama(CDefReader& reader, CRamaArbol& rama)
{
    uint32_t uCount = 0;
    if (!reader.ReadText(rama.strNombre) || !reader.ReadText(rama.strGrupo))
        return false;
    for (uint32_t& uValor : rama.Valores)
        if (!reader.ReadU32(uValor))
            return false;
    if (!ReadByte(reader, rama.bFlag) || !reader.ReadCount(uCount, kNodoMinBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // Each node has its own allocation, so its address holds while Nodos grows. The links and
        // the Anteriores and Siguientes lists keep raw pointers to it.
        auto pNodo = std::make_unique<CNodoArbol>();
        pNodo->pRama = &rama;
        if (!ReadNodo(reader, *pNodo))
            return false;
        rama.Nodos.push_back(std::move(pNodo));
    }
    if (!reader.ReadCount(uCount, kEnlaceBytes))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        auto pEnlace = std::make_unique<CEnlaceArbol>();
        if (!ReadEnlace(reader, rama, *pEnlace))
            return false;
        rama.Enlaces.push_back(std::move(pEnlace));
    }
    // A separate pass after all nodes are read, because a node can name one that comes later in
    // the file. Resolving inside the reading loop would lose those.
    for (const auto& pNodo : rama.Nodos)
    {
        ResolveIDs(rama, pNodo->IDsAnteriores, pNodo->Anteriores);
        ResolveIDs(rama, pNodo->IDsSiguientes, pNodo->Siguientes);
    }
    // The 8 is the smallest relation: 4 bytes for its ID and 4 for the count of an empty list.
    if (!ReadTexts(reader, rama.RamasDestino) || !reader.ReadCount(uCount, 8))
        return false;
    rama.Relaciones.resize(uCount);
    for (CRamaArbol::TRelacion& relacion : rama.Relaciones)
        if (!reader.ReadU32(relacion.uID) || !ReadIDs(reader, relacion.IDs))
            return false;
    return true;
}

// Mirrors ReadRama and ReadNodo field by field, so a change to one needs the same change in the
// others. The dependents recorded through AddDependiente are not written, so a branch read from a
// file starts without them.
void WriteRama(CDefWriter& writer, const CRamaArbol& rama)
{
    writer.WriteText(rama.strNombre);
    writer.WriteText(rama.strGrupo);
    for (const uint32_t uValor : rama.Valores)
        writer.WriteU32(uValor);
    writer.WriteU8(rama.bFlag ? 1 : 0);
    writer.WriteU32(static_cast<uint32_t>(rama.Nodos.size()));
    for (const auto& pNodo : rama.Nodos)
    {
        const CNodoArbol& nodo = *pNodo;
        WriteBase(writer, 0, nodo.uID, nodo.bVisible);
        writer.WriteU32(nodo.uValor);
        writer.WriteU8(nodo.bIndicador ? 1 : 0);
        writer.WriteI32(nodo.iX);
        writer.WriteI32(nodo.iY);
        writer.WriteText(nodo.strEtiqueta);
        writer.WriteText(nodo.strTextura);
        writer.WriteText(nodo.strCarpeta);
        writer.WriteU32(nodo.uU);
        writer.WriteU32(nodo.uV);
        writer.WriteText(nodo.strClave);
        WriteTexts(writer, nodo.ClavesRequisito);
        WriteTexts(writer, nodo.ClavesAsociadas);
        // The ID lists are written, not the resolved pointers, so a tree built in memory must fill
        // the ID lists for its connections to survive a save.
        WriteIDs(writer, nodo.IDsAnteriores);
        WriteIDs(writer, nodo.IDsSiguientes);
    }
    writer.WriteU32(static_cast<uint32_t>(rama.Enlaces.size()));
    for (const auto& pEnlace : rama.Enlaces)
    {
        WriteBase(writer, 1, pEnlace->uID, pEnlace->bVisible);
        // Each end is written as the top-left corner of its node, which lies inside the node's
        // box, since HitTestPoint counts the edges.
        for (const CNodoArbol* pNodo : {pEnlace->pNodoA, pEnlace->pNodoB})
        {
            // The position for a missing end. -1.0e9 is within kLimit, so reading it back does a
            // normal box lookup, which finds nothing as long as no node is placed out there.
            writer.WriteF32(pNodo != nullptr ? static_cast<float>(pNodo->iX) : -1.0e9f);
            writer.WriteF32(pNodo != nullptr ? static_cast<float>(pNodo->iY) : -1.0e9f);
        }
    }
    WriteTexts(writer, rama.RamasDestino);
    writer.WriteU32(static_cast<uint32_t>(rama.Relaciones.size()));
    for (const CRamaArbol::TRelacion& relacion : rama.Relaciones)
    {
        writer.WriteU32(relacion.uID);
        WriteIDs(writer, relacion.IDs);
    }
}

bool Contains(const std::vector<StrHandle>& list, const StrHandle& hText)
{
    return std::find(list.begin(), list.end(), hText) != list.end();
}
} // namespace

bool ArbolTextoVacio(const StrHandle& hText)
{
    // The handle is tested first, so the text is only looked at when there is one.
    return !hText || hText.Text()[0] == '\0';
}

// With a corner at (100, 50) the box takes x from 100 to 185 and y from 50 to 84, both ends
// included. Two boxes exactly 85 apart therefore share an edge, and GetNodoEn gives that edge to
// the earlier node.
bool CNodoArbol::HitTestPoint(int32_t x, int32_t y) const
{
    // In 64 bits: a corner near the 32-bit limit must not wrap.
    return x >= iX && y >= iY && static_cast<int64_t>(x) <= static_cast<int64_t>(iX) + kAncho &&
           static_cast<int64_t>(y) <= static_cast<int64_t>(iY) + kAlto;
}

// Joins two kinds of prerequisite: nodes of the same branch, linked by ID, and keys that may
// belong to any branch. Nothing removes duplicates, so a key that is both a predecessor and a
// requirement appears twice.
void CNodoArbol::GetClavesAnteriores(std::vector<StrHandle>& out) const
{
    out.clear();
    for (const CNodoArbol* pNodo : Anteriores)
        if (!ArbolTextoVacio(pNodo->strClave))
            out.push_back(pNodo->strClave);
    // A node outside a branch, or in a branch without a tree, gives only its predecessors, as the
    // required keys cannot be looked up.
    const CArbolTecnologias* pArbol = pRama != nullptr ? pRama->GetArbol() : nullptr;
    if (pArbol == nullptr)
        return;
    for (const StrHandle& hClave : ClavesRequisito)
    {
        const CNodoArbol* pNodo = pArbol->GetNodo(hClave);
        // A required key that no node carries is left out without any notice.
        if (pNodo != nullptr && !ArbolTextoVacio(pNodo->strClave))
            out.push_back(pNodo->strClave);
    }
}

// Follows only the links within the branch. A node elsewhere that names this one in its
// ClavesRequisito is not listed, so this is not the exact reverse of GetClavesAnteriores.
void CNodoArbol::GetClavesSiguientes(std::vector<StrHandle>& out) const
{
    out.clear();
    for (const CNodoArbol* pNodo : Siguientes)
        if (!ArbolTextoVacio(pNodo->strClave))
            out.push_back(pNodo->strClave);
}

// A linear search; if an ID is repeated in the branch, the earliest node in file order wins. The
// branch keeps ownership of the node returned.
CNodoArbol* CRamaArbol::GetNodoPorID(uint32_t uID) const
{
    for (const auto& pNodo : Nodos)
        if (pNodo->uID == uID)
            return pNodo.get();
    return nullptr;
}

// Where boxes overlap, the order of Nodos decides. ReadEnlace relies on this to find a link's
// ends.
CNodoArbol* CRamaArbol::GetNodoEn(int32_t x, int32_t y) const
{
    for (const auto& pNodo : Nodos)
        if (pNodo->HitTestPoint(x, y))
            return pNodo.get();
    return nullptr;
}

// Gives the first node with the key, or null. An empty key is not turned away here, so callers
// that collect keys test the node's own key with ArbolTextoVacio.
CNodoArbol* CRamaArbol::GetNodoDeClave(const StrHandle& hClave) const
{
    for (const auto& pNodo : Nodos)
        if (pNodo->strClave == hClave)
            return pNodo.get();
    return nullptr;
}

// A relation is found by the ID of the node it belongs to. The pointer leads into Relaciones and
// is void once that vector grows or is cleared.
const CRamaArbol::TRelacion* CRamaArbol::GetRelacion(uint32_t uID) const
{
    for (const TRelacion& relacion : Relaciones)
        if (relacion.uID == uID)
            return &relacion;
    return nullptr;
}

// The first dependent of an index creates its list.
void CRamaArbol::AddDependiente(uint32_t uTecnologia, uint32_t uDependiente)
{
    m_Dependientes[uTecnologia].push_back(uDependiente);
}

const std::vector<uint32_t>& CRamaArbol::GetDependientes(uint32_t uTecnologia) const
{
    // One shared empty list, so that an index without dependents can be answered by reference and
    // without adding an entry to the map.
    static const std::vector<uint32_t> kNone;
    const auto it = m_Dependientes.find(uTecnologia);
    return it != m_Dependientes.end() ? it->second : kNone;
}

// Only the loaded state and the next ID are reset. Branches and groups read earlier stay in memory
// until Clear or the next load.
void CArbolTecnologias::SetRutaTexturas(const std::string& path)
{
    m_strRutaTexturas = path;
    m_bCargado = false;
    m_uSiguienteID = 0;
}

// If the file cannot be opened, this returns before LoadFromStream runs, so a tree loaded earlier
// stays as it was. Once the file is open, the old tree is gone whatever the outcome.
bool CArbolTecnologias::Load(const std::string& path)
{
    CStream* pStream = FileOpen(path, FILE_MODE_READ | FILE_MODE_IN_MEMORY);
    if (pStream == nullptr)
    {
        platform::LogLine("technology tree: \"" + path + "\" cannot be opened");
        return false;
    }
    const bool bOk = LoadFromStream(pStream);
    // Released before the result is looked at, so that both outcomes give the stream back.
    StreamRelease(pStream);
    if (!bOk)
        platform::LogLine("technology tree: \"" + path + "\" is damaged");
    return bOk;
}

// The layout is one tree chunk holding the next ID, the branch count, a chunk per branch and then
// the groups chunk. bOk carries the first failure through to the end, so that the chunks opened
// are still closed on the way out; the tree is emptied only after that.
bool CArbolTecnologias::LoadFromStream(CStream* pStream)
{
    Clear();
    m_bCargado = false;
    if (pStream == nullptr)
        return false;
    ChunkStream chunks(pStream);
    const uint32_t uId = chunks.BeginReadChunk();
    bool bOk = !chunks.Failed();
    if (bOk && uId == CHUNK_ARBOL)
    {
        // Reads are limited to the end of the chunk just opened. Each nested chunk gets its own
        // reader with its own, nearer limit.
        CDefReader reader(pStream, chunks.CurrentChunkEnd());
        uint32_t uRamas = 0;
        bOk = reader.ReadU32(m_uSiguienteID) && reader.ReadCount(uRamas, kChunkHeaderBytes);
        // uRamas counts chunks, not branches: a chunk with another identifier uses up a turn but
        // adds nothing. A count of 3 with one such chunk gives 2 branches.
        for (uint32_t i = 0; bOk && i < uRamas; ++i)
        {
            const uint32_t uRamaId = chunks.BeginReadChunk();
            bOk = !chunks.Failed();
            if (bOk && uRamaId == CHUNK_RAMA)
            {
                // The branch keeps a pointer back to this tree, which is why the tree cannot be
                // copied. It is allocated on its own, so the pRama pointers of its nodes stay
                // right when it moves into m_Ramas.
                auto pRama = std::make_unique<CRamaArbol>(this);
                CDefReader ramaReader(pStream, chunks.CurrentChunkEnd());
                bOk = ReadRama(ramaReader, *pRama);
                // Added even when ReadRama failed; the Clear at the end removes it.
                m_Ramas.push_back(std::move(pRama));
            }
            chunks.EndReadChunk(true);
            bOk = bOk && !chunks.Failed();
        }
        // The groups chunk may be absent: nothing follows the branches then.
        if (bOk && pStream->Tell() < chunks.CurrentChunkEnd())
        {
            const uint32_t uGruposId = chunks.BeginReadChunk();
            bOk = !chunks.Failed();
            // A chunk of another kind in this place is passed over and leaves the tree without
            // groups.
            if (bOk && uGruposId == CHUNK_GRUPOS)
            {
                CDefReader gruposReader(pStream, chunks.CurrentChunkEnd());
                bOk = ReadTexts(gruposReader, m_Grupos);
            }
            chunks.EndReadChunk(true);
            bOk = bOk && !chunks.Failed();
        }
    }
    chunks.EndReadChunk(true);
    bOk = bOk && !chunks.Failed();
    if (!bOk)
    {
        // Drops the branches and groups read before the damage, so callers get a whole tree or an
        // empty one.
        Clear();
        m_uSiguienteID = 0;
        return false;
    }
    // Set only here, after the last check, so a failed load leaves IsCargado false.
    m_bCargado = true;
    return true;
}

// The writer and the chunk stream share one stream, so the calls must stay in file order. The
// groups chunk is written even when there are no groups, though the reader can do without it.
// Nothing is returned, so a caller that needs to know about a failed write must ask the stream.
void CArbolTecnologias::Write(CStream* pStream) const
{
    ChunkStream chunks(pStream);
    CDefWriter writer(pStream);
    chunks.BeginWriteChunk(CHUNK_ARBOL);
    writer.WriteU32(m_uSiguienteID);
    writer.WriteU32(static_cast<uint32_t>(m_Ramas.size()));
    for (const auto& pRama : m_Ramas)
    {
        chunks.BeginWriteChunk(CHUNK_RAMA);
        WriteRama(writer, *pRama);
        chunks.EndWriteChunk();
    }
    chunks.BeginWriteChunk(CHUNK_GRUPOS);
    WriteTexts(writer, m_Grupos);
    chunks.EndWriteChunk();
    // Closes the tree chunk, which encloses all the others.
    chunks.EndWriteChunk();
}

// Destroys the branches with their nodes, so any node or branch pointer taken from the tree is
// void afterwards. The loaded flag, the next ID and the texture folder keep their values.
void CArbolTecnologias::Clear()
{
    m_Ramas.clear();
    m_Grupos.clear();
}

// The reference stays good while more branches are added, since each has its own allocation; it
// ends with Clear or a new load.
CRamaArbol& CArbolTecnologias::AddRama()
{
    m_Ramas.push_back(std::make_unique<CRamaArbol>(this));
    return *m_Ramas.back();
}

// The earliest branch of that name, or null.
CRamaArbol* CArbolTecnologias::GetRama(const StrHandle& hNombre) const
{
    for (const auto& pRama : m_Ramas)
        if (pRama->strNombre == hNombre)
            return pRama.get();
    return nullptr;
}

// The index follows the order of the groups in the file; -1 when the text is no group.
int32_t CArbolTecnologias::GetIndiceGrupo(const StrHandle& hTexto) const
{
    for (size_t i = 0; i < m_Grupos.size(); ++i)
        if (m_Grupos[i] == hTexto)
            return static_cast<int32_t>(i);
    return -1;
}

StrHandle CArbolTecnologias::GetPrimerGrupo() const
{
    return m_Grupos.empty() ? StrHandle() : m_Grupos.front();
}

// Searches all branches in order, so an ID used in two of them gives the node of the earlier
// branch.
CNodoArbol* CArbolTecnologias::GetNodoPorID(uint32_t uID) const
{
    for (const auto& pRama : m_Ramas)
        if (CNodoArbol* pNodo = pRama->GetNodoPorID(uID))
            return pNodo;
    return nullptr;
}

// At most one node per branch, as GetNodoDeClave stops at its first match.
void CArbolTecnologias::GetNodosDeClave(const StrHandle& hClave, std::vector<CNodoArbol*>& out) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
        if (CNodoArbol* pNodo = pRama->GetNodoDeClave(hClave))
            out.push_back(pNodo);
}

CNodoArbol* CArbolTecnologias::GetNodo(const StrHandle& hClave, const StrHandle& hGrupo) const
{
    if (!hGrupo)
    {
        for (const auto& pRama : m_Ramas)
            if (CNodoArbol* pNodo = pRama->GetNodoDeClave(hClave))
                return pNodo;
        return nullptr;
    }
    std::vector<StrHandle> ramas;
    // The group's branches are collected by name and then looked up again by name over the whole
    // tree, so branch names have to differ between groups for this to reach the right branch.
    GetRamasDeGrupo(hGrupo, ramas);
    for (const StrHandle& hRama : ramas)
    {
        const CRamaArbol* pRama = GetRama(hRama);
        if (CNodoArbol* pNodo = pRama != nullptr ? pRama->GetNodoDeClave(hClave) : nullptr)
            return pNodo;
    }
    return nullptr;
}

void CArbolTecnologias::GetRamasDeGrupo(const StrHandle& hGrupo, std::vector<StrHandle>& out) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
        if (pRama->strGrupo == hGrupo)
            out.push_back(pRama->strNombre);
}

// The order of m_Grupos decides, not that of the branches. A branch whose own group is missing
// from m_Grupos gets the first group as well.
StrHandle CArbolTecnologias::GetGrupoDeRama(const StrHandle& hNombre) const
{
    for (const StrHandle& hGrupo : m_Grupos)
        for (const auto& pRama : m_Ramas)
            if (pRama->strGrupo == hGrupo && pRama->strNombre == hNombre)
                return hGrupo;
    return GetPrimerGrupo();
}

// Unlike the other list methods this does not empty out, so the results of several groups can be
// gathered in one list without repeats. The group itself can appear, when one of its branches
// leads to another of its own.
void CArbolTecnologias::GetGruposDestino(const StrHandle& hGrupo, std::vector<StrHandle>& out) const
{
    for (const auto& pRama : m_Ramas)
    {
        if (pRama->strGrupo != hGrupo)
            continue;
        for (const StrHandle& hDestino : pRama->RamasDestino)
        {
            // A destination name that fits no branch gives the first group. The handle is empty
            // only when the tree has no such group to give, and then nothing is added.
            const StrHandle hDestGrupo = GetGrupoDeRama(hDestino);
            if (hDestGrupo && !Contains(out, hDestGrupo))
                out.push_back(hDestGrupo);
        }
    }
}

// A root is a node without resolved predecessors. One whose predecessor IDs fit no node of its
// branch counts as a root, and so does one that only has required keys.
void CArbolTecnologias::GetRaices(const StrHandle& hGrupo, std::vector<StrHandle>& out) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
        if (pRama->strGrupo == hGrupo)
            for (const auto& pNodo : pRama->Nodos)
                if (pNodo->Anteriores.empty() && !ArbolTextoVacio(pNodo->strClave))
                    out.push_back(pNodo->strClave);
}

void CArbolTecnologias::GetClavesIndicadas(std::vector<StrHandle>& out, const StrHandle& hGrupo) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
        if (pRama->strGrupo == hGrupo)
            for (const auto& pNodo : pRama->Nodos)
                if (pNodo->bIndicador && !ArbolTextoVacio(pNodo->strClave))
                    out.push_back(pNodo->strClave);
}

// A reverse lookup: hClave is sought in the lists of the other nodes, and the keys of the nodes
// that name it are returned. A key held by nodes in two branches can come out twice.
void CArbolTecnologias::GetClavesAsociadas(const StrHandle& hClave, std::vector<StrHandle>& out) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
        for (const auto& pNodo : pRama->Nodos)
            if (!ArbolTextoVacio(pNodo->strClave) && Contains(pNodo->ClavesAsociadas, hClave))
                out.push_back(pNodo->strClave);
}

// Goes from the key to its node, from the node's ID to the relation, and from the relation's IDs
// to the keys of other nodes.
void CArbolTecnologias::GetClavesRelacionadas(const StrHandle& hGrupo, const StrHandle& hClave,
                                              std::vector<StrHandle>& out) const
{
    out.clear();
    for (const auto& pRama : m_Ramas)
    {
        // The first branch that gave any key ends the search. A relation whose IDs lead to no
        // usable key leaves the list empty, and the next branch of the group is tried.
        if (!out.empty())
            return;
        if (pRama->strGrupo != hGrupo)
            continue;
        const CNodoArbol* pNodo = pRama->GetNodoDeClave(hClave);
        const CRamaArbol::TRelacion* pRelacion = pNodo != nullptr ? pRama->GetRelacion(pNodo->uID) : nullptr;
        if (pRelacion == nullptr)
            continue;
        for (const uint32_t uID : pRelacion->IDs)
        {
            // Looked up in the whole tree, not just this branch, so a relation can reach nodes of
            // other branches and groups.
            const CNodoArbol* pOtro = GetNodoPorID(uID);
            if (pOtro != nullptr && !ArbolTextoVacio(pOtro->strClave))
                out.push_back(pOtro->strClave);
        }
    }
}

#include "platform/Safeguards.h"
