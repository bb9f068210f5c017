// CAIGestion_PrecomputedGraph: the cache file. Every size, count and index of a file is checked, and the
// nodes must be the map's provinces in order, so a damaged cache or one left from another map counts as
// missing; the file replaces the old one whole, so an interrupted write leaves no half file.
#include "campaign_ai/graph/PrecomputedGraph.h"

#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"
#include "core/files/PathHelpers.h"
#include "core/files/Stream.h"
#include "platform/Log.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathResolver.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
// Saves the graph as a chunked binary file and reads it back, refusing whatever does not fit. The
// file holds a version chunk, a node chunk and an edge chunk, in that order, since edges name
// nodes by index. While reading, each step returns a reason text, empty for success, and
// ReadCacheStream drops the nodes when a reason comes back. Writing assembles the bytes in memory
// before the file is replaced. Readers and writers must agree on field order and on the record
// sizes below.
constexpr uint32_t kChunkVersion = 0;
constexpr uint32_t kChunkNodos = 1;
constexpr uint32_t kChunkAristas = 2;
constexpr uint32_t kChunkNodo = 3;
constexpr uint32_t kChunkArista = 4;
constexpr uint32_t kVersionBits = 0x40133333; ///< the float 2.3
// A node's fields take 4 + 12 + 4 + 4 + 1 = 25 bytes, and its chunk header the other 8. An edge
// has three 4-byte fields, so 12 + 8 = 20. A new field must be added here too, as the count checks
// divide by these sizes.
constexpr uint32_t kTamNodo = 33;
constexpr uint32_t kTamArista = 20;

// Copies the value's bytes as they lie in memory, so T must be a plain type, and the type of the
// argument sets the width in the file.
template <class T> void Escribir(CStream* pStream, const T& valor)
{
    pStream->Write(&valor, sizeof(T));
}

/// Absolute paths, drive letters and ".." components would leave the data tree.
bool SaleDelArbol(const std::string& sRuta)
{
    if (sRuta.empty() || sRuta[0] == '/' || sRuta[0] == '\\' || sRuta.find(':') != std::string::npos)
        return true;
    // Walks the components between slashes of either sort and compares each one whole: "a/../b" is
    // refused, while "a..b" passes. A trailing slash yields one empty last component, which is why
    // the loop also runs when uInicio equals the size.
    size_t uInicio = 0;
    while (uInicio <= sRuta.size())
    {
        const size_t uFin = sRuta.find_first_of("/\\", uInicio);
        const size_t uLargo = (uFin == std::string::npos ? sRuta.size() : uFin) - uInicio;
        if (sRuta.compare(uInicio, uLargo, "..") == 0)
            return true;
        if (uFin == std::string::npos)
            break;
        uInicio = uFin + 1;
    }
    return false;
}

void Log(const std::string& sRuta, const std::string& sMotivo)
{
    platform::LogLine("province graph: the cache \"" + sRuta + "\" " + sMotivo);
}
} // namespace

bool CAIGestion_PrecomputedGraph::LoadCache(const std::string& sRuta)
{
    if (SaleDelArbol(sRuta))
        return false;
    // The stream is read whole, once, into the decoding buffer: no memory copy of the file is needed first.
    CStream* pStream = FileOpen(sRuta, FILE_MODE_READ);
    // A file that does not open is the normal first run, so it is not logged; only a file that was
    // opened and refused is.
    if (pStream == nullptr)
        return false;
    std::string sMotivo;
    const bool bLeido = ReadCacheStream(pStream, sMotivo);
    // Released before the result is looked at, so success and refusal both give the stream back.
    StreamRelease(pStream);
    if (!bLeido)
        Log(sRuta, "is ignored and built again: " + sMotivo);
    return bLeido;
}

bool CAIGestion_PrecomputedGraph::ReadCacheStream(CStream* pStream, std::string& sMotivo, bool bCompararConMapa)
{
    // AppendNode adds to whatever is there, so nodes of an earlier graph have to go before
    // reading.
    GetNodes().clear();
    std::vector<uint8_t> bytes(pStream->Size());
    pStream->Seek(STREAM_SEEK_SET, 0);
    // An empty file skips the read and is left for the chunk checks to refuse.
    if (!bytes.empty() && pStream->Read(bytes.data(), static_cast<int32_t>(bytes.size())) !=
                              static_cast<int32_t>(bytes.size()))
    {
        sMotivo = "cannot be read";
        return false;
    }
    CByteCursor in(bytes.data(), bytes.size());
    sMotivo = ReadCache(in);
    // The comparison runs only on a file that parsed, as it relies on a full node list.
    if (sMotivo.empty() && bCompararConMapa)
        sMotivo = CompararConMapa();
    if (sMotivo.empty())
        return true;
    // A refusal may come halfway through the nodes or edges; clearing removes both, since edges
    // live inside their nodes. InitRuta then builds into an empty list.
    GetNodes().clear();
    return false;
}

std::string CAIGestion_PrecomputedGraph::ReadCache(CByteCursor& in)
{
    uint32_t uID = 0;
    size_t uFin = 0;
    uint32_t uVersion = 0;
    if (!in.BeginChunk(uID, uFin) || !in.U32(uVersion))
        return "its version chunk is damaged";
    in.EndChunk(uFin);
    // Compares the bit pattern, so no float rounding is involved; the value is turned into a float
    // only for the message.
    if (uVersion != kVersionBits)
    {
        float fVersion = 0.0f;
        std::memcpy(&fVersion, &uVersion, sizeof(fVersion));
        return "its version is " + std::to_string(fVersion) + ", not 2.3";
    }
    // Nodes have to be complete before the edges, which check their indices and kinds against
    // them.
    std::string sMotivo = ReadNodes(in);
    if (sMotivo.empty())
        sMotivo = ReadEdges(in);
    return sMotivo;
}

std::string CAIGestion_PrecomputedGraph::ReadNodes(CByteCursor& in)
{
    uint32_t uID = 0;
    size_t uFin = 0;
    uint32_t uNumNodos = 0;
    if (!in.BeginChunk(uID, uFin) || !in.U32(uNumNodos))
        return "its node chunk is damaged";
    // Bounds the count before reserve, so a damaged number cannot ask for a huge allocation. With
    // 330 bytes left at most 10 nodes are accepted. Dividing, rather than multiplying the count,
    // avoids a 32-bit overflow.
    if (uNumNodos > in.Left() / kTamNodo)
        return "it counts " + std::to_string(uNumNodos) + " nodes, more than its node chunk holds";
    std::vector<TGraphNode>& nodos = GetNodes();
    nodos.reserve(uNumNodos);
    for (uint32_t i = 0; i < uNumNodos; ++i)
    {
        size_t uFinNodo = 0;
        if (!in.BeginChunk(uID, uFinNodo))
            return "node " + std::to_string(i) + " has a damaged chunk";
        // The reference is used only within this turn of the loop, before the next append.
        TGraphNodeData& data = AppendNode().data;
        uint32_t uIndice = 0;
        uint32_t uTipo = 0;
        uint8_t uCapital = 0;
        // The stored index is not needed: a node's index is its place.
        if (!in.U32(uIndice) || !in.Floats(data.vPos.data(), 3) || !in.U32(uTipo) || !in.U32(data.uIdxIDDef) ||
            !in.U8(uCapital))
            return "node " + std::to_string(i) + " is shorter than a node";
        data.iTipo = static_cast<int32_t>(uTipo);
        data.bCapital = uCapital != 0;
        in.EndChunk(uFinNodo);
    }
    in.EndChunk(uFin);
    return {};
}

std::string CAIGestion_PrecomputedGraph::ReadEdges(CByteCursor& in)
{
    uint32_t uID = 0;
    size_t uFin = 0;
    uint32_t uNumAristas = 0;
    if (!in.BeginChunk(uID, uFin) || !in.U32(uNumAristas))
        return "its edge chunk is damaged";
    // The same bound as for nodes: 100 bytes left allow at most 5 edges.
    if (uNumAristas > in.Left() / kTamArista)
        return "it counts " + std::to_string(uNumAristas) + " edges, more than its edge chunk holds";
    std::vector<TGraphNode>& nodos = GetNodes();
    for (uint32_t i = 0; i < uNumAristas; ++i)
    {
        size_t uFinArista = 0;
        uint32_t uOrigen = 0;
        uint32_t uDestino = 0;
        uint32_t uTipo = 0;
        if (!in.BeginChunk(uID, uFinArista) || !in.U32(uOrigen) || !in.U32(uDestino) || !in.U32(uTipo))
            return "edge " + std::to_string(i) + " is damaged";
        // Must come before the kinds are looked up below, which index the vector with these
        // numbers.
        if (uOrigen >= nodos.size() || uDestino >= nodos.size())
            return "edge " + std::to_string(i) + " joins a node the file does not have";
        const int32_t iTipo = static_cast<int32_t>(uTipo);
        const int32_t iTipoOrigen = nodos[uOrigen].data.iTipo;
        const int32_t iTipoDestino = nodos[uDestino].data.iTipo;
        // Works out the kind from the two nodes by the rule of BuildNodeEdges. A land node and a
        // sea node joined by an edge marked as land, for example, make the whole file be refused.
        const int32_t iEsperado = iTipoOrigen != iTipoDestino    ? ARISTA_COSTA
                                  : iTipoOrigen == NODO_TIERRA ? ARISTA_TIERRA
                                                               : ARISTA_MAR;
        if (iTipo != iEsperado)
            return "edge " + std::to_string(i) + " has kind " + std::to_string(iTipo) + " between its nodes";
        // The address stays valid because the node vector no longer grows once the edges are being
        // read.
        nodos[uOrigen].vAristas.push_back({&nodos[uDestino], iTipo});
        in.EndChunk(uFinArista);
    }
    in.EndChunk(uFin);
    return {};
}

// Ties a parsed file to the current map. The file holds definition indices but no province ids, so
// the ids are filled in here from the map's own list.
std::string CAIGestion_PrecomputedGraph::CompararConMapa()
{
    const std::vector<SProvinciaMapa> provincias = ListarProvincias();
    std::vector<TGraphNode>& nodos = GetNodes();
    if (provincias.size() != nodos.size())
        return "it has " + std::to_string(nodos.size()) + " nodes for " + std::to_string(provincias.size()) +
               " provinces of the map";
    for (size_t i = 0; i < nodos.size(); ++i)
    {
        // Equal counts are not enough: if the map lists two provinces in swapped places, the
        // definition indices differ and the cache is rebuilt.
        if (nodos[i].data.iTipo != provincias[i].iTipo || nodos[i].data.uIdxIDDef != provincias[i].uIdxIDDef)
            return "node " + std::to_string(i) + " is not the map's province of that place";
        // The province whose definition index the node holds: the one the map lists there.
        nodos[i].data.uIDProvincia = provincias[i].uIDProvincia;
    }
    return {};
}

bool CAIGestion_PrecomputedGraph::SaveCache(const std::string& sRuta)
{
    if (SaleDelArbol(sRuta))
    {
        Log(sRuta, "would leave the data tree: the graph is kept in memory only");
        return false;
    }
    const size_t uBarra = sRuta.find_last_of("/\\");
    // For "ai/GraphX.GRF" the folder part is "ai"; a path without a slash leaves just the search
    // path's prefix.
    const std::string sCarpeta = GetSearchPath(0).sPrefix + (uBarra != std::string::npos ? sRuta.substr(0, uBarra) : "");
    CreateDirectoryPath(sCarpeta);
    CByteStream bytes;
    // The inner block ends the chunk writer's life before its target buffer is used for the file.
    bool bOk = false;
    {
        ChunkStream chunks(&bytes);
        chunks.BeginWriteChunk(kChunkVersion);
        Escribir(&bytes, kVersionBits);
        chunks.EndWriteChunk();
        // The inner call runs first, being an argument: it writes the node chunk and returns the
        // edge total that the edge chunk starts with.
        WriteEdges(&bytes, chunks, WriteNodes(&bytes, chunks));
        bOk = !chunks.Failed();
    }
    const std::filesystem::path ruta = platform::ResolvePath(GetSearchPath(0).sPrefix + sRuta);
    // Short-circuits on a chunk failure, so incomplete bytes never reach the old file.
    if (!bOk || !platform::ReemplazarFichero(ruta.string(), bytes.Bytes().data(), bytes.Bytes().size()))
    {
        Log(sRuta, "could not be written: the graph is kept in memory only");
        return false;
    }
    // The folder's contents have just changed, so a listing remembered from before would be out of
    // date.
    platform::InvalidateFolderListing(ruta.parent_path());
    return true;
}

// Adds up the edges while passing over the nodes, as the edge count must be written ahead of the
// edges. Nodes with 2, 1 and 1 edges return 4.
uint32_t CAIGestion_PrecomputedGraph::WriteNodes(CStream* pStream, ChunkStream& chunks)
{
    const std::vector<TGraphNode>& nodos = GetNodes();
    chunks.BeginWriteChunk(kChunkNodos);
    Escribir(pStream, static_cast<uint32_t>(nodos.size()));
    uint32_t uTotal = 0;
    for (uint32_t i = 0; i < nodos.size(); ++i)
    {
        const TGraphNodeData& data = nodos[i].data;
        chunks.BeginWriteChunk(kChunkNodo);
        Escribir(pStream, i);
        // Three floats of 4 bytes, matching the three that ReadNodes takes.
        pStream->Write(data.vPos.data(), 12);
        Escribir(pStream, data.iTipo);
        Escribir(pStream, data.uIdxIDDef);
        Escribir(pStream, static_cast<uint8_t>(data.bCapital ? 1 : 0));
        chunks.EndWriteChunk();
        uTotal += static_cast<uint32_t>(nodos[i].vAristas.size());
    }
    chunks.EndWriteChunk();
    return uTotal;
}

// uTotal must equal the number of edges written below, because ReadEdges loops exactly that many
// times.
void CAIGestion_PrecomputedGraph::WriteEdges(CStream* pStream, ChunkStream& chunks, uint32_t uTotal)
{
    chunks.BeginWriteChunk(kChunkAristas);
    Escribir(pStream, uTotal);
    const std::vector<TGraphNode>& nodos = GetNodes();
    for (uint32_t i = 0; i < nodos.size(); ++i)
        for (const TGraphEdge& arista : nodos[i].vAristas)
        {
            chunks.BeginWriteChunk(kChunkArista);
            Escribir(pStream, i);
            // Pointers mean nothing in a file, so the target is stored as its index, and ReadEdges
            // turns it back into an address.
            Escribir(pStream, arista.pDestino->uIndice);
            Escribir(pStream, arista.iTipo);
            chunks.EndWriteChunk();
        }
    chunks.EndWriteChunk();
}

#include "platform/Safeguards.h"
