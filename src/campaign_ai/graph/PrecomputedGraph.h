// CAIGestion_PrecomputedGraph: a computer player's graph of the campaign map, one node per land or sea
// province with edges to its neighbours and through ports, built from the map or read from a cache file.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/graph/GraphNode.h"

#include <cstdint>
#include <string>
#include <vector>

class CByteCursor;
class CStream;
class ChunkStream;
class svcEstadoJuego;
class svcGestorJugadores;
class svcMapaGestion;
class svcPosicionesMapa;

class CAIGestion_PrecomputedGraph
{
public:
    /// The services the graph is built from; the default constructor finds them from the proc being built.
    struct SServicios
    {
        const svcMapaGestion* pMapaGestion = nullptr;
        const svcGestorJugadores* pGestorJugadores = nullptr;
        const svcPosicionesMapa* pPosicionesMapa = nullptr;
        const svcEstadoJuego* pEstadoJuego = nullptr;
    };

    /// What the last Init did with the cache file.
    enum EOrigen : uint32_t
    {
        ORIGEN_NINGUNO = 0,
        ORIGEN_CARGADO = 1, ///< read from the file
        ORIGEN_CONSTRUIDO = 2, ///< built from the map and written
        ORIGEN_MEMORIA = 3, ///< built from the map; no file could be written
    };

    CAIGestion_PrecomputedGraph(const CAIGestion_PrecomputedGraph&) = delete;
    CAIGestion_PrecomputedGraph& operator=(const CAIGestion_PrecomputedGraph&) = delete;

    /// Loads the player's cache file under the folder, or builds the graph and writes the file; true.
    virtual bool Init(const std::string& sCarpeta);
    virtual void Reset() { m_bGraphReady = false; }
    virtual uint32_t GetIDJugador() const = 0;
    virtual std::vector<TGraphNode>& GetNodes() = 0;

    bool IsGraphReady() const { return m_bGraphReady; }
    EOrigen GetOrigen() const { return m_eOrigen; }
    /// Folder, "/", "Graph", the player's definition key, ".GRF".
    std::string GetRutaCache(const std::string& sCarpeta) const;
    /// Init's work on a path given whole.
    bool InitRuta(const std::string& sRuta);
    const SServicios& GetServicios() const { return m_Servicios; }

protected:
    CAIGestion_PrecomputedGraph();
    explicit CAIGestion_PrecomputedGraph(const SServicios& servicios);
    ~CAIGestion_PrecomputedGraph();

    void BuildNodes(int32_t iTipo);
    void BuildEdges();
    void BuildNodeEdges(TGraphNode& nodo);
    /// True when the file was read and matches the map; anything else leaves no node behind.
    bool LoadCache(const std::string& sRuta);
    /// LoadCache's reading of an open stream; on failure no node stays and the reason is given. Without
    /// the map comparison the file is only checked in itself (province identifiers stay 0).
    bool ReadCacheStream(CStream* pStream, std::string& sMotivo, bool bCompararConMapa = true);
    /// False when no file could be written.
    bool SaveCache(const std::string& sRuta);
    TGraphNode& AppendNode();

private:
    /// A province of the map as the graph lists it.
    struct SProvinciaMapa
    {
        uint32_t uIDProvincia = 0;
        int32_t iTipo = NODO_TIERRA;
        uint32_t uIdxIDDef = 0;
    };
    std::vector<SProvinciaMapa> ListarProvincias() const;
    /// The reason the file does not fit, or empty when it was read.
    std::string ReadCache(CByteCursor& in);
    std::string ReadNodes(CByteCursor& in);
    std::string ReadEdges(CByteCursor& in);
    std::string CompararConMapa();
    uint32_t WriteNodes(CStream* pStream, ChunkStream& chunks);
    void WriteEdges(CStream* pStream, ChunkStream& chunks, uint32_t uTotal);

    TServiceHandle<svcMapaGestion> m_MapaGestion;
    TServiceHandle<svcGestorJugadores> m_GestorJugadores;
    TServiceHandle<svcPosicionesMapa> m_PosicionesMapa;
    TServiceHandle<svcEstadoJuego> m_EstadoJuego;
    SServicios m_Servicios;
    bool m_bGraphReady = false;
    EOrigen m_eOrigen = ORIGEN_NINGUNO;
};
