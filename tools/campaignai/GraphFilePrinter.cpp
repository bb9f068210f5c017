// Printing a province graph cache file through the graph's own reader, without a map to compare with.
#include "GraphFilePrinter.h"

#include "campaign_ai/graph/PrecomputedGraph.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The smallest concrete graph: it supplies the player ID and node storage the base class asks for,
// so that the base's own reader can fill it.
class CGrafoFichero final : public CAIGestion_PrecomputedGraph
{
public:
    // The services are left empty, so this graph is fit only for reading a stream, not for
    // building from a map.
    CGrafoFichero() : CAIGestion_PrecomputedGraph(SServicios{}) {}
    uint32_t GetIDJugador() const override { return 0; }
    std::vector<TGraphNode>& GetNodes() override { return m_vNodos; }
    bool Leer(CStream* pStream, std::string& sMotivo) { return ReadCacheStream(pStream, sMotivo, false); }

private:
    std::vector<TGraphNode> m_vNodos;
};
} // namespace

bool ImprimirFicheroGrafo(const std::string& sFichero, std::FILE* pSalida)
{
    std::ifstream in(sFichero, std::ios::binary);
    if (!in)
    {
        std::fprintf(pSalida, "%s: cannot be opened\n", sFichero.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    {
        // A first pass over the chunk headers, with a stream of its own; the reader below starts
        // again from the first byte.
        CByteStream stream(bytes.data(), bytes.size());
        ChunkStream chunks(&stream);
        while (stream.Tell() < stream.Size())
        {
            const uint32_t uInicio = stream.Tell();
            const uint32_t uID = chunks.BeginReadChunk();
            // After a damaged header the next chunk's position is unknown, so the listing stops,
            // but the reader still runs and gives the verdict.
            if (chunks.Failed())
            {
                std::fprintf(pSalida, "chunk at %u: damaged header\n", uInicio);
                break;
            }
            // The size is measured from the header's start: a chunk from 100 to 340 prints 240.
            // The end must be asked for before the chunk is closed.
            std::fprintf(pSalida, "chunk %u at %u size %u\n", uID, uInicio, chunks.CurrentChunkEnd() - uInicio);
            // The contents were not read, so the loop relies on this call to move past them.
            chunks.EndReadChunk(true);
        }
    }
    CByteStream stream(bytes.data(), bytes.size());
    CGrafoFichero grafo;
    std::string sMotivo;
    if (!grafo.Leer(&stream, sMotivo))
    {
        std::fprintf(pSalida, "%s: %s\n", sFichero.c_str(), sMotivo.c_str());
        return false;
    }
    size_t uAristas = 0;
    std::fprintf(pSalida, "nodes %zu\n", grafo.GetNodes().size());
    for (const TGraphNode& nodo : grafo.GetNodes())
    {
        const TGraphNodeData& d = nodo.data;
        std::fprintf(pSalida, "node %u kind %d def %u capital %d pos %g %g %g\n", nodo.uIndice, d.iTipo, d.uIdxIDDef,
                     d.bCapital ? 1 : 0, static_cast<double>(d.vPos[0]), static_cast<double>(d.vPos[1]),
                     static_cast<double>(d.vPos[2]));
        uAristas += nodo.vAristas.size();
    }
    std::fprintf(pSalida, "edges %zu\n", uAristas);
    for (const TGraphNode& nodo : grafo.GetNodes())
        for (const TGraphEdge& arista : nodo.vAristas)
            std::fprintf(pSalida, "edge %u %u kind %d\n", nodo.uIndice, arista.pDestino->uIndice, arista.iTipo);
    return true;
}
