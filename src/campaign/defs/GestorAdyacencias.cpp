// svcGestorAdyacencias: building the step tables from the neighbour sets, the neighbour query and the
// mode's service hooks.
#include "campaign/defs/GestorAdyacencias.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/MapDefs.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace
{
// Turns the neighbour sets of capitals, ports and provinces into square tables of step counts.
// FillVecinos marks direct neighbours with 1, then CalcularPasos combines those marks into longer
// paths. Init does this for the three kinds, and GetAdyacentes reads the entries equal to 1 back
// as definition indexes. The registered hooks create the service from the definition services on
// the process tree, and the tables are filled only when the start hook calls Init.
constexpr const char* kAdyacenciasLogPrefix = "adjacency: ";

/// The 1 entries of a kind's neighbour sets; gaps in the indexes leave empty rows.
template <class TService, class TDef>
void FillVecinos(svcGestorAdyacencias::TTablaAdyacencia& table, const TService* pService,
                 CKeyedPoolList TDef::*pSet, const char* pszKind)
{
    // Emptied before the checks, so a null or empty service leaves dimension 0 and not the rows of
    // an earlier build.
    table = {};
    if (pService == nullptr || pService->GetCount() == 0)
        return;
    const uint32_t n = pService->GetCount();
    table.dimension = n;
    table.tabla.assign(static_cast<size_t>(n) * n, 0);
    for (uint32_t i = 0; i < n; ++i)
    {
        const TDef* pDef = pService->GetDef(i + 1);
        if (pDef == nullptr)
            continue;
        for (const uint32_t v : DefSetMembers(pDef->*pSet))
        {
            // Past this test v - 1 is a valid column; 0 would wrap and an index above n would land
            // outside the table.
            if (v == 0 || v > n)
            {
                platform::LogLine(std::string(kAdyacenciasLogPrefix) + pszKind + " " + std::to_string(i + 1) +
                                  " names neighbour " + std::to_string(v) + ", outside 1.." +
                                  std::to_string(n) + ": left out");
                continue;
            }
            // Naming itself would make a definition its own neighbour: the same one is 0 steps away.
            if (v == i + 1)
                continue;
            // Both directions are marked even when only one definition names the other, because
            // CalcularPasos needs a symmetric table. With n = 4, definition 2 naming 3 sets
            // entries 1 * 4 + 2 = 6 and 2 * 4 + 1 = 9.
            table.tabla[static_cast<size_t>(i) * n + (v - 1)] = 1;
            table.tabla[static_cast<size_t>(v - 1) * n + i] = 1;
        }
    }
    svcGestorAdyacencias::CalcularPasos(table);
}
} // namespace

svcGestorAdyacencias::svcGestorAdyacencias(const svcDefCapitales* pCapitales, const svcDefPuertos* pPuertos,
                                           const svcDefProvincias* pProvincias)
    : m_pCapitales(pCapitales), m_pPuertos(pPuertos), m_pProvincias(pProvincias)
{
    m_Tree.Attach<svcGestorAdyacencias>(this);
}

// For each pair j, k that is L steps apart, row k is used to extend the path from j to every a
// that k reaches. In a chain 0-1-2-3, level 1 gives 0 to 2 two steps; row 3 then goes through row
// 2, which already holds 2 for row 0, and gets 3.
void svcGestorAdyacencias::CalcularPasos(TTablaAdyacencia& table)
{
    const uint32_t n = table.dimension;
    int32_t* t = table.tabla.data();
    // A shortest path among n definitions has at most n - 1 steps, so no higher level is needed.
    for (uint32_t uLevel = 1; uLevel < n; ++uLevel)
    {
        const int32_t L = static_cast<int32_t>(uLevel);
        // Every step count below the longest one occurs, so a level without entries ends the work.
        bool bFound = false;
        for (uint32_t j = 0; j < n; ++j)
        {
            int32_t* rowJ = t + static_cast<size_t>(j) * n;
            for (uint32_t k = 0; k < n; ++k)
            {
                if (rowJ[k] != L)
                    continue;
                bFound = true;
                const int32_t* rowK = t + static_cast<size_t>(k) * n;
                for (uint32_t a = 0; a < n; ++a)
                {
                    // 0 means that k has no known path to a, or that a is k itself, so there is
                    // nothing to extend.
                    const int32_t b = rowK[a];
                    if (b == 0)
                        continue;
                    const int32_t d = L + b;
                    // 0 stands for not reached yet, so the first path found is taken. It may be
                    // longer than the shortest one, which is why a smaller sum replaces it later.
                    if (rowJ[a] == 0 || rowJ[a] > d)
                    {
                        rowJ[a] = d;
                        // The mirrored entry is written at once, so rows handled later in the same
                        // level already see the new path.
                        t[static_cast<size_t>(a) * n + j] = d;
                    }
                    // Going from j to a neighbour and back would leave 2 on the diagonal; it is
                    // put back to 0, the distance of a definition to itself.
                    if (j == a)
                        rowJ[a] = 0;
                }
            }
        }
        if (!bFound)
            break;
    }
}

bool svcGestorAdyacencias::Init()
{
    Release();
    FillVecinos(m_TablaCapitales, m_pCapitales, &sDefCapital::capAdyacentes, "capital");
    FillVecinos(m_TablaPuertos, m_pPuertos, &sDefPuerto::setPuertosAdyacentes, "port");
    FillVecinos(m_TablaProvincias, m_pProvincias, &sDefProvincia::setProvAdyacentes, "province");
    // Set even when all three tables came out empty, so it tells that Init ran and not that there
    // is data.
    m_bBuilt = true;
    return true;
}

void svcGestorAdyacencias::Release()
{
    m_TablaCapitales = {};
    m_TablaPuertos = {};
    m_TablaProvincias = {};
    m_bBuilt = false;
}

const svcGestorAdyacencias::TTablaAdyacencia& svcGestorAdyacencias::GetTabla(uint32_t uTabla) const
{
    // Static, so the reference returned for an unknown kind stays valid; its dimension of 0 makes
    // GetAdyacentes return at once.
    static const TTablaAdyacencia kEmpty;
    switch (uTabla)
    {
    case TABLA_CAPITALES:
        return m_TablaCapitales;
    case TABLA_PUERTOS:
        return m_TablaPuertos;
    case TABLA_PROVINCIAS:
        return m_TablaProvincias;
    default:
        return kEmpty;
    }
}

void svcGestorAdyacencias::GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTabla,
                                         const std::vector<uint32_t>* pExcluidos) const
{
    const TTablaAdyacencia& table = GetTabla(uTabla);
    // Tested before the output is cleared and before uIdx - 1 could wrap. A caller that reuses a
    // vector keeps its old contents here, also when the table is empty.
    if (uIdx == 0 || uIdx > table.dimension)
        return;
    out.clear();
    // c is a definition index, hence the - 1 for row and column; counting upwards gives the
    // ascending order.
    for (uint32_t c = 1; c <= table.dimension; ++c)
    {
        if (table.Get(uIdx - 1, c - 1) != 1)
            continue;
        if (pExcluidos != nullptr &&
            std::find(pExcluidos->begin(), pExcluidos->end(), c) != pExcluidos->end())
            continue;
        out.push_back(c);
    }
}

void RegisterGestorAdyacencias(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void*
    {
        // The definitions are built before this service, on the same proc's node.
        CTreeAttachment tree;
        if (tree.GetTree() == nullptr)
            return nullptr;
        const CProcTree& procs = *tree.GetTree();
        // The new service holds these pointers without owning them, and Init reads through them
        // later, so the definition services must still exist then. The service itself is freed by
        // pfnDestroy.
        return new svcGestorAdyacencias(procs.FindService<svcDefCapitales>(),
                                        procs.FindService<svcDefPuertos>(),
                                        procs.FindService<svcDefProvincias>());
    };
    hooks.pfnStart = [](void* pService, const StrHandle&)
    {
        auto* pGestor = static_cast<svcGestorAdyacencias*>(pService);
        pGestor->Init();
        platform::LogLine(
            std::string(kAdyacenciasLogPrefix) +
            std::to_string(pGestor->GetTabla(svcGestorAdyacencias::TABLA_CAPITALES).dimension) +
            " capitals, " + std::to_string(pGestor->GetTabla(svcGestorAdyacencias::TABLA_PUERTOS).dimension) +
            " ports, " + std::to_string(pGestor->GetTabla(svcGestorAdyacencias::TABLA_PROVINCIAS).dimension) +
            " provinces");
        return true;
    };
    // Clearing frees the tables but keeps the object and its pointers, so a later start can build
    // them again.
    hooks.pfnClear = [](void* pService) { static_cast<svcGestorAdyacencias*>(pService)->Release(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcGestorAdyacencias*>(pService); };
    plugins.ModeService(EModeService::Adjacency) = hooks;
}

#include "platform/Safeguards.h"
