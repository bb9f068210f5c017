// TGraphNode, TGraphNodeData and TGraphEdge: one province of a computer player's province graph, the fields
// the influence graph fills every turn, and the edges to its neighbours.
#pragma once

#include "campaign/state/records/AIMemoryRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct TGraphNode;
struct TInfoDesembarco
{
    int32_t iHopsMar = 0;
    int32_t iHopsTierra = 0; ///< from the landing port, the landing step included
    uint32_t uNodoFlota = 0;
    uint32_t uNodoPuerto = 0;
};

/// Hop counts 0 to 5, each mapping an owner to the identifiers of its units of one kind.
constexpr uint32_t kNumCubetas = 6;
using TCubetas = std::array<std::map<uint32_t, std::set<uint32_t>>, kNumCubetas>;
/// The same, each owner mapping its fleets to where they would land.
using TCubetasDesembarco = std::array<std::map<uint32_t, std::map<uint32_t, TInfoDesembarco>>, kNumCubetas>;

/// Node kinds.
enum ETipoNodo : int32_t
{
    NODO_NUEVO = -1,
    NODO_TIERRA = 0,
    NODO_MAR = 1,
};

/// Edge kinds: by the kinds of the two ends.
enum ETipoArista : int32_t
{
    ARISTA_MAR = 0,
    ARISTA_TIERRA = 1,
    ARISTA_COSTA = 2,
};

struct TGraphNodeData
{
    int32_t iTipo = NODO_NUEVO;
    uint32_t uIdxIDDef = 0;
    uint32_t uIDProvincia = 0;
    bool bPropia = false;
    bool bPuerto = false;
    std::array<float, 3> vPos = {0.0f, 0.0f, 0.0f}; ///< x, the constant height, y
    uint32_t uIDJugador = 0;
    bool bCapital = false;
    uint32_t uIDJugadorImperio = 0;
    uint32_t uIDJugadorPaisInicial = 0;
    uint32_t uIDJugadorAsedio = 0;
    uint32_t uIDPaisInicial = 0;
    bool bEnPaisInicial = false;
    uint32_t uIDEdificioMilitar = 0;
    float fValorProduccion = 0.0f;
    float fValorProduccionImperio = 0.0f;
    TCubetas vEdificios;
    TCubetas vGuarniciones;
    TCubetas vEjercitos;
    TCubetas vEjercitosPorMar;
    TCubetasDesembarco vDesembarcos;
    TDatosIANaval::TInfoFlotasIANaval* pMemoriaNaval = nullptr;
    uint32_t uNodoPuerto = 0;
    TCubetas vFlotas;
};

struct TGraphEdge
{
    TGraphNode* pDestino = nullptr;
    int32_t iTipo = ARISTA_TIERRA;
};

struct TGraphNode
{
    uint32_t uIndice = 0;
    TGraphNodeData data;
    std::vector<TGraphEdge> vAristas;
};
