// svcGestorAdyacencias: step counts between the capitals, ports and provinces of the map, and their
// direct neighbours.
#pragma once

#include "app/services/TreeAttachment.h"

#include <cstdint>
#include <vector>

class svcDefCapitales;
class svcDefPuertos;
class svcDefProvincias;
struct SPlugins;

class svcGestorAdyacencias final
{
public:
    /// Table kinds of the queries.
    enum ETabla : uint32_t
    {
        TABLA_CAPITALES = 0,
        TABLA_PUERTOS = 1,
        TABLA_PROVINCIAS = 2,
    };

    /// Row and column i stand for the definition of index i + 1. An entry is the number of steps between
    /// the two along the neighbour sets: 1 for neighbours, 0 for the same one and for one out of reach.
    struct TTablaAdyacencia
    {
        std::vector<int32_t> tabla; ///< dimension rows of dimension entries
        uint32_t dimension = 0;

        int32_t Get(uint32_t uRow, uint32_t uColumn) const { return tabla[uRow * dimension + uColumn]; }
    };

    /// Any of the services may be null: its table stays empty. Attaches itself to the process tree's
    /// current node when there is a tree.
    svcGestorAdyacencias(const svcDefCapitales* pCapitales, const svcDefPuertos* pPuertos,
                         const svcDefProvincias* pProvincias);
    svcGestorAdyacencias(const svcGestorAdyacencias&) = delete;
    svcGestorAdyacencias& operator=(const svcGestorAdyacencias&) = delete;

    /// Builds the three tables from the definitions loaded now, freeing earlier ones. A neighbour index of
    /// 0 or beyond the count is left out with a log line.
    bool Init();
    void Release();
    bool IsBuilt() const { return m_bBuilt; }

    /// Empties the output and appends the definition's direct neighbours in ascending order, those in the
    /// exclusions left out. An index of 0 or beyond the table leaves the output as it was.
    void GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTabla,
                       const std::vector<uint32_t>* pExcluidos = nullptr) const;

    /// The table of a kind; an empty one for an unknown kind.
    const TTablaAdyacencia& GetTabla(uint32_t uTabla) const;

    /// Fills the step counts of a table holding 1 for every pair of neighbours (symmetric, 0 elsewhere).
    static void CalcularPasos(TTablaAdyacencia& table);

private:
    CTreeAttachment m_Tree;
    bool m_bBuilt = false;
    TTablaAdyacencia m_TablaCapitales;
    TTablaAdyacencia m_TablaPuertos;
    TTablaAdyacencia m_TablaProvincias;
    const svcDefCapitales* m_pCapitales;
    const svcDefPuertos* m_pPuertos;
    const svcDefProvincias* m_pProvincias;
};

/// Makes the game-mode base proc build the adjacency tables once the definitions have loaded.
void RegisterGestorAdyacencias(SPlugins& plugins);
