// Feeds arbitrary bytes to the province graph's cache reader over a generated 3 by 2 map with a sea column,
// then walks every edge of what was read.
#include "campaign_ai/graph/PrecomputedGraph.h"
#include "core/files/ByteStream.h"
#include "support/FakeProvinceGrid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A small subclass supplies the node storage and a public way into the cache reader, dropping the
// reader's failure text. Each input is read into a fresh graph over one grid that is built once
// and shared by all runs, and the edges are then followed to their target nodes.
class CGrafoFuzz final : public CAIGestion_PrecomputedGraph
{
public:
    explicit CGrafoFuzz(const SServicios& servicios) : CAIGestion_PrecomputedGraph(servicios) {}
    uint32_t GetIDJugador() const override { return 1; }
    std::vector<TGraphNode>& GetNodes() override { return m_vNodos; }
    bool Leer(CStream* pStream)
    {
        std::string sMotivo;
        return ReadCacheStream(pStream, sMotivo);
    }

private:
    std::vector<TGraphNode> m_vNodos;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFakeProvinceGrid mundo(3, 2, true);
    CAIGestion_PrecomputedGraph::SServicios servicios;
    servicios.pMapaGestion = &mundo;
    CGrafoFuzz grafo(servicios);
    auto* pStream = new CByteStream(data, size);
    const bool bLeido = grafo.Leer(pStream);
    pStream->Release();
    uint32_t uSuma = 0;
    for (const TGraphNode& nodo : grafo.GetNodes())
        for (const TGraphEdge& arista : nodo.vAristas)
            uSuma += arista.pDestino->uIndice + static_cast<uint32_t>(arista.iTipo);
    // A failed read must leave no nodes behind; a partly filled graph stops the run.
    if (!bLeido && !grafo.GetNodes().empty())
        __builtin_trap();
    // The mask makes the result 0 for any sum while still using it.
    return static_cast<int>(uSuma & 0);
}
