// svcDefArbolTecnologias: building the per-technology lists, the successors and the distance tables, and
// the queries over them.
#include "campaign/defs/ArbolTecnologiasDefs.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"
#include "platform/Log.h"

#include <algorithm>
#include <climits>

namespace
{
// Marks a technology not reached yet. Being the largest key, it sorts to the end of the frontier,
// behind all real distances.
constexpr uint32_t kNoAlcanzada = 0xFFFFFFFFu;

// Adds in 64 bits so the sum cannot wrap, then stops one short of the unreached mark: 0xFFFFFFF0 +
// 0x20 gives 0xFFFFFFFE.
uint32_t SumaSaturada(uint32_t a, uint32_t b)
{
    const uint64_t uSuma = static_cast<uint64_t>(a) + b;
    return uSuma >= kNoAlcanzada ? kNoAlcanzada - 1 : static_cast<uint32_t>(uSuma);
}

bool Contiene(const std::vector<StrHandle>& list, const StrHandle& h)
{
    return std::find(list.begin(), list.end(), h) != list.end();
}
} // namespace

// Dijkstra's algorithm, where a distance holds the weights of the source and of the technologies
// in between, but not of the target. For a chain A, B, C weighing 10, 20 and 30, B lies at 10 and
// C at 30; with bSumarPeso the output is A 10, B 30, C 60, without it A 0, B 10, C 30.
void ArbolCalcularDistancias(uint32_t uFuente, const TArbolSucesores& sucesores,
                             const std::vector<uint32_t>& tecnologias,
                             const std::function<int32_t(uint32_t)>& peso, bool bSumarPeso,
                             std::map<uint32_t, uint32_t>& out)
{
    // The floor at 0 is what the algorithm relies on: with a negative weight, a technology already
    // settled could still turn out to be nearer.
    const auto Peso = [&](uint32_t t) { return static_cast<uint32_t>(std::max(peso(t), 0)); };
    // Lets the lookup return a reference for technologies without successors, which have nothing
    // of their own to refer to.
    static const std::set<uint32_t> kNinguno;
    const auto Sucesores = [&](uint32_t t) -> const std::set<uint32_t>&
    {
        const auto it = sucesores.find(t);
        return it != sucesores.end() ? it->second : kNinguno;
    };
    const uint32_t uPesoFuente = Peso(uFuente);
    std::multimap<uint32_t, uint32_t> frontera;
    const std::set<uint32_t>& directos = Sucesores(uFuente);
    // The source stays out of the frontier, so a cycle leading back to it finds no entry and is
    // ignored. The same holds for successors absent from the given list.
    for (const uint32_t t : tecnologias)
        if (t != uFuente)
            frontera.emplace(directos.count(t) != 0 ? uPesoFuente : kNoAlcanzada, t);
    std::map<uint32_t, uint32_t> finales; // technology -> distance
    // Once the nearest entry is unreached, so are all the others; they get no entry in the output.
    while (!frontera.empty() && frontera.begin()->first != kNoAlcanzada)
    {
        // Copies the pair, because the next line erases the element it came from.
        const auto [uDist, t] = *frontera.begin();
        frontera.erase(frontera.begin());
        finales[t] = uDist;
        const uint32_t uNueva = SumaSaturada(Peso(t), uDist);
        for (const uint32_t z : Sucesores(t))
        {
            if (finales.count(z) != 0)
                continue;
            // The frontier is ordered by distance, so its entry for z is found by walking it.
            const auto it =
                std::find_if(frontera.begin(), frontera.end(), [z](const auto& e) { return e.second == z; });
            // An equal distance keeps the existing entry, so only a strictly shorter chain moves
            // it.
            if (it == frontera.end() || uNueva >= it->first)
                continue;
            // The distance is the key of the multimap and cannot be changed in place, so the entry
            // is taken out and put back.
            frontera.erase(it);
            frontera.emplace(uNueva, z);
        }
    }
    // Entries already in the output are not cleared first; a caller reusing a map must empty it.
    for (const auto& [t, uDist] : finales)
        out[t] = bSumarPeso ? SumaSaturada(uDist, Peso(t)) : uDist;
    out[uFuente] = bSumarPeso ? uPesoFuente : 0;
}

// The definition services are kept as plain pointers and not owned, so they must outlive this
// object. The queries that need one test it for null.
svcDefArbolTecnologias::svcDefArbolTecnologias(const svcIdxDefsConverter* pConverter,
                                               const svcDefTecnologias* pTecnologias,
                                               const svcDefJugadores* pJugadores,
                                               const svcDefConstrucciones* pConstrucciones)
    : m_pConverter(pConverter), m_pTecnologias(pTecnologias), m_pJugadores(pJugadores),
      m_pConstrucciones(pConstrucciones)
{
    m_Tree.Attach<svcDefArbolTecnologias>(this);
}

bool svcDefArbolTecnologias::Load(const StrHandle& hFile)
{
    // The node lists point into the tree about to be replaced, and every table describes it.
    ClearTablas();
    m_Arbol.Clear();
    m_Arbol.SetRutaTexturas("Game/GameModes/Gestion/ArbolTecnologias/");
    m_hFileName = hFile;
    // A null handle fails without touching the disk. After a failure the tables stay empty, as
    // they were cleared above.
    m_bCargado = hFile && m_Arbol.Load(hFile.Text());
    return m_bCargado;
}

void svcDefArbolTecnologias::Release()
{
    // A tree that did not come from a successful Load, such as one built in memory, is left alone.
    if (!m_bCargado)
        return;
    m_Arbol.Clear();
    // The node lists point into the tree just freed.
    ClearTablas();
}

void svcDefArbolTecnologias::ClearTablas()
{
    m_Pasos.clear();
    m_Costes.clear();
    m_NodosTec.clear();
    m_RamasTec.clear();
    m_Sucesores.clear();
}

// Returns 0 for a name without a technology definition; callers treat 0 as "no technology" and
// skip it.
uint32_t svcDefArbolTecnologias::IdxDeClave(const StrHandle& hClave) const
{
    const sDefTecnologia* pDef = m_pTecnologias != nullptr ? m_pTecnologias->GetDefByID(hClave) : nullptr;
    return pDef != nullptr ? pDef->uIdxIDThis : 0;
}

// Each stage reads the one before: nodes, then branch names, then dependents, then successors,
// then distances. It needs the tree in place, and has to run again after the tree changes.
void svcDefArbolTecnologias::BuildTablas()
{
    if (m_pTecnologias == nullptr || m_pConverter == nullptr)
        return;
    // A second build starts afresh rather than adding the branches and dependents a second time.
    ClearTablas();
    // Dependents are stored in the branches of the tree, so clearing the tables does not remove
    // them.
    for (const auto& pRama : m_Arbol.GetRamas())
        pRama->ClearDependientes();
    std::vector<uint32_t> tecnologias;
    for (const auto& pDef : m_pTecnologias->GetDefs())
        tecnologias.push_back(pDef->uIdxIDThis);
    const auto Clave = [&](uint32_t u) { return m_pConverter->GetIDFromIdx(u, DEFCTX_TECNOLOGIAS); };
    for (const uint32_t u : tecnologias)
        m_Arbol.GetNodosDeClave(Clave(u), m_NodosTec[u]);
    // Stores group names, not branch names, in the tree's branch order; the first one is what
    // GetRamaTecnologia returns. A group appears twice when two of its branches hold the
    // technology.
    for (const uint32_t u : tecnologias)
        for (const auto& pRama : m_Arbol.GetRamas())
            if (pRama->GetNodoDeClave(Clave(u)) != nullptr)
                m_RamasTec[u].push_back(m_Arbol.GetGrupoDeRama(pRama->strNombre));
    // Turns requirements round: if t requires u, then t is noted as a dependent of u in the branch
    // of each node of u, so u can later list what it opens.
    for (const uint32_t t : tecnologias)
        for (const CNodoArbol* pNodo : m_NodosTec[t])
            for (const StrHandle& hRequisito : pNodo->ClavesRequisito)
            {
                const uint32_t u = IdxDeClave(hRequisito);
                if (u == 0)
                    continue;
                for (CNodoArbol* pNodoU : m_NodosTec[u])
                    pNodoU->pRama->AddDependiente(u, t);
            }
    m_Sucesores.clear();
    std::vector<StrHandle> claves;
    // Joins three sources: the keys following each node, the dependents noted above, and the
    // related keys of the first group. The set drops duplicates. The dependents must be complete
    // by now, which is why this is a separate pass.
    for (const uint32_t u : tecnologias)
    {
        // Creates an entry even for a technology without successors, so the distance loop below
        // covers it too.
        std::set<uint32_t>& s = m_Sucesores[u];
        for (const CNodoArbol* pNodo : m_NodosTec[u])
        {
            pNodo->GetClavesSiguientes(claves);
            for (const StrHandle& hClave : claves)
                if (const uint32_t z = m_pConverter->GetIdxFromID(hClave, DEFCTX_TECNOLOGIAS))
                    s.insert(z);
            for (const uint32_t z : pNodo->pRama->GetDependientes(u))
                s.insert(z);
        }
        if (!m_RamasTec[u].empty())
        {
            m_Arbol.GetClavesRelacionadas(m_RamasTec[u].front(), Clave(u), claves);
            for (const StrHandle& hClave : claves)
                if (const uint32_t z = m_pConverter->GetIdxFromID(hClave, DEFCTX_TECNOLOGIAS))
                    s.insert(z);
        }
    }
    m_Pasos.clear();
    m_Costes.clear();
    for (const auto& [u, s] : m_Sucesores)
    {
        // With a weight of 1 and the target's own weight left out, the distance counts steps: a
        // direct successor is at 1, the one after it at 2.
        ArbolCalcularDistancias(
            u, m_Sucesores, tecnologias, [](uint32_t) { return 1; }, false, m_Pasos[u]);
        // Without player definitions the step table is still built and the cost table stays empty.
        if (m_pJugadores == nullptr)
            continue;
        for (const auto& pJugador : m_pJugadores->GetDefs())
        {
            const uint32_t p = pJugador->uIdxIDThis;
            const auto Ciencia = [this, p](uint32_t t)
            {
                sRiquezas coste;
                m_pJugadores->GetCosteTecnologia(coste, p, t);
                return coste.iCiencia;
            };
            // Here the target's own weight is included, so a cost covers both ends of the chain:
            // science costs of 10, 20 and 30 make 60 from the first to the third. The entry from a
            // technology to itself is its own cost, not 0.
            ArbolCalcularDistancias(u, m_Sucesores, tecnologias, Ciencia, true, m_Costes[p][u]);
        }
    }
}

uint32_t svcDefArbolTecnologias::GetEra(const StrHandle& hRama)
{
    // A null handle matches none of the names and gets 3.
    const std::string texto = hRama ? hRama.Text() : "";
    if (texto == "LTEXT_RAMA_I")
        return 0;
    if (texto == "LTEXT_RAMA_IIA" || texto == "LTEXT_RAMA_IIB")
        return 1;
    if (texto == "LTEXT_RAMA_IIIA" || texto == "LTEXT_RAMA_IIIB" || texto == "LTEXT_RAMA_IIIC" ||
        texto == "LTEXT_RAMA_IIID")
        return 2;
    return 3;
}

StrHandle svcDefArbolTecnologias::GetRamaTecnologia(uint32_t uIdxTecnologia) const
{
    const auto it = m_RamasTec.find(uIdxTecnologia);
    return it != m_RamasTec.end() && !it->second.empty() ? it->second.front() : StrHandle();
}

// The technology's own order decides, not that of the candidates: with groups X, Y and candidates
// Y, X the answer is X.
StrHandle svcDefArbolTecnologias::GetRamaTecnologiaEntre(uint32_t uIdxTecnologia,
                                                         const std::vector<StrHandle>& candidatas) const
{
    const auto it = m_RamasTec.find(uIdxTecnologia);
    if (it != m_RamasTec.end())
        for (const StrHandle& hRama : it->second)
            if (Contiene(candidatas, hRama))
                return hRama;
    // A single space, not a null handle as in GetRamaTecnologia, so testing the result for null
    // does not detect a miss.
    return StrHandle(" ");
}

StrHandle svcDefArbolTecnologias::GetRamaTecnologiaEntre(const StrHandle& hIDTecnologia,
                                                         const std::vector<StrHandle>& candidatas) const
{
    const uint32_t uIdx =
        m_pConverter != nullptr ? m_pConverter->GetIdxFromID(hIDTecnologia, DEFCTX_TECNOLOGIAS) : 0;
    return GetRamaTecnologiaEntre(uIdx, candidatas);
}

// Adds to what the set already holds. Passing the group as the sole candidate finds it anywhere
// among the technology's groups, not just in first place, and the comparison with hRama discards
// the " " of a miss.
void svcDefArbolTecnologias::GetConstruccionesRama(const StrHandle& hRama, CKeyedPoolList& set) const
{
    if (!set.IsActive() || m_pConstrucciones == nullptr || m_pTecnologias == nullptr)
        return;
    const std::vector<StrHandle> candidata{hRama};
    for (const auto& pDef : m_pConstrucciones->GetDefs())
    {
        const uint32_t uTecnologia = m_pTecnologias->FindTecnologiaPorConstruccion(pDef->uIdxIDThis);
        if (uTecnologia != 0 && GetRamaTecnologiaEntre(uTecnologia, candidata) == hRama &&
            !set.Contains(pDef->uIdxIDThis))
            set.Insert(pDef->uIdxIDThis);
    }
}

// The reference points into the node table, or to a shared empty list for an unknown index. It
// must not be kept across Load, BuildTablas or Release, which clear that table.
const std::vector<CNodoArbol*>& svcDefArbolTecnologias::GetNodos(uint32_t uIdxTecnologia) const
{
    static const std::vector<CNodoArbol*> kNinguno;
    const auto it = m_NodosTec.find(uIdxTecnologia);
    return it != m_NodosTec.end() ? it->second : kNinguno;
}

// Narrower than the table from GetSucesoresTabla: it takes following keys and dependents but not
// the related keys of the first group. It relies on BuildTablas for both the nodes and the
// dependents.
void svcDefArbolTecnologias::GetSucesores(uint32_t uIdxTecnologia, CKeyedPoolList& set) const
{
    if (!set.IsActive() || m_pConverter == nullptr)
        return;
    std::vector<StrHandle> claves;
    for (const CNodoArbol* pNodo : GetNodos(uIdxTecnologia))
    {
        pNodo->GetClavesSiguientes(claves);
        for (const StrHandle& hClave : claves)
            if (const uint32_t z = IdxDeClave(hClave); z != 0 && !set.Contains(z))
                set.Insert(z);
        for (const uint32_t z : pNodo->pRama->GetDependientes(uIdxTecnologia))
            if (!set.Contains(z))
                set.Insert(z);
    }
}

// Asks the tree directly instead of the tables, so it works before BuildTablas. A group is
// repeated when several nodes lie in it.
void svcDefArbolTecnologias::GetRamasTecnologia(uint32_t uIdxTecnologia, std::vector<StrHandle>& out) const
{
    if (m_pConverter == nullptr)
        return;
    std::vector<CNodoArbol*> nodos;
    m_Arbol.GetNodosDeClave(m_pConverter->GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS), nodos);
    for (const CNodoArbol* pNodo : nodos)
        out.push_back(m_Arbol.GetGrupoDeRama(pNodo->pRama->strNombre));
}

StrHandle svcDefArbolTecnologias::GetNombreRamaLista(uint32_t uPos) const
{
    return uPos < m_Arbol.GetGrupos().size() ? m_Arbol.GetGrupos()[uPos] : StrHandle();
}

void svcDefArbolTecnologias::GetIndicesRamasSiguientes(const StrHandle& hRama,
                                                       std::vector<uint32_t>& out) const
{
    out.clear();
    std::vector<StrHandle> nombres{hRama};
    std::vector<StrHandle> siguientes;
    m_Arbol.GetGruposDestino(hRama, siguientes);
    nombres.insert(nombres.end(), siguientes.begin(), siguientes.end());
    // Names missing from the group list are skipped, so the first position belongs to hRama only
    // if the list has it.
    for (const StrHandle& hNombre : nombres)
        if (const int32_t iPos = m_Arbol.GetIndiceGrupo(hNombre); iPos >= 0)
            out.push_back(static_cast<uint32_t>(iPos));
}

// Shared by the getters that replace the contents of a set. An empty list of names still empties
// the set, so a failed lookup leaves no stale members behind.
void svcDefArbolTecnologias::LlenarSet(const std::vector<StrHandle>& claves, CKeyedPoolList& set) const
{
    for (const uint32_t uMiembro : DefSetMembers(set))
        set.Remove(uMiembro);
    for (const StrHandle& hClave : claves)
        if (const uint32_t u = IdxDeClave(hClave); u != 0 && !set.Contains(u))
            set.Insert(u);
}

void svcDefArbolTecnologias::GetTecnologiasIniciales(CKeyedPoolList& set) const
{
    std::vector<StrHandle> raices;
    m_Arbol.GetRaices(StrHandle("LTEXT_RAMA_I"), raices);
    LlenarSet(raices, set);
}

void svcDefArbolTecnologias::GetTecnologiasDeJugador(const StrHandle& hJugador, CKeyedPoolList& set) const
{
    std::vector<StrHandle> claves;
    m_Arbol.GetClavesAsociadas(hJugador, claves);
    LlenarSet(claves, set);
}

void svcDefArbolTecnologias::GetPrerrequisitos(uint32_t uIdxTecnologia, CKeyedPoolList& set,
                                               const StrHandle& hRama) const
{
    std::vector<StrHandle> claves;
    const CNodoArbol* pNodo =
        m_pConverter != nullptr
            ? m_Arbol.GetNodo(m_pConverter->GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS), hRama)
            : nullptr;
    if (pNodo != nullptr)
        pNodo->GetClavesAnteriores(claves);
    // Reached without a node as well: the list is then empty and the set is just cleared.
    LlenarSet(claves, set);
}

// Empties the output before reading the input, so the two must not be the same set. A member of
// the input may appear in the output when it follows another member.
void svcDefArbolTecnologias::GetSucesoresConjunto(const CKeyedPoolList& tecnologias,
                                                  CKeyedPoolList& out) const
{
    LlenarSet({}, out);
    for (const uint32_t u : DefSetMembers(tecnologias))
        GetSucesores(u, out);
}

void svcDefArbolTecnologias::GetTecnologiasTablaNodo(const StrHandle& hRama, const StrHandle& hNodo,
                                                     CKeyedPoolList& set) const
{
    std::vector<StrHandle> claves;
    m_Arbol.GetClavesRelacionadas(hRama, hNodo, claves);
    LlenarSet(claves, set);
}

// True when all nodes lie in excluded groups; one node elsewhere is enough to keep the technology.
// With no nodes all_of is true, so such a technology counts as excluded even for an empty list.
bool svcDefArbolTecnologias::Excluida(uint32_t uIdxTecnologia, const std::vector<StrHandle>& excluidas) const
{
    const std::vector<CNodoArbol*>& nodos = GetNodos(uIdxTecnologia);
    return std::all_of(nodos.begin(), nodos.end(),
                       [&](const CNodoArbol* pNodo) { return Contiene(excluidas, pNodo->pRama->strGrupo); });
}

// Uses find rather than the index operator, so a query does not add rows. A missing pair gives 0.
uint32_t svcDefArbolTecnologias::Buscar(const TTabla& tabla, uint32_t uDesde, uint32_t uHasta)
{
    const auto it = tabla.find(uDesde);
    if (it == tabla.end())
        return 0;
    const auto itHasta = it->second.find(uHasta);
    return itHasta != it->second.end() ? itHasta->second : 0;
}

// The exclusion is checked at the two ends alone; the chain between them may run through excluded
// groups, as the tables are built without regard to them. If B is two steps after A, asking from B
// to A gives 0, or 2 with bAmbos.
uint32_t svcDefArbolTecnologias::GetPasos(uint32_t uDesde, uint32_t uHasta,
                                          const std::vector<StrHandle>& excluidas, bool bAmbos) const
{
    if (Excluida(uDesde, excluidas) || Excluida(uHasta, excluidas))
        return 0;
    const uint32_t uPasos = Buscar(m_Pasos, uDesde, uHasta);
    return uPasos == 0 && bAmbos ? Buscar(m_Pasos, uHasta, uDesde) : uPasos;
}

int32_t svcDefArbolTecnologias::GetCoste(uint32_t uIdxJugador, uint32_t uDesde, uint32_t uHasta,
                                         const std::vector<StrHandle>& excluidas, bool bAmbos) const
{
    const auto it = m_Costes.find(uIdxJugador);
    if (it == m_Costes.end() || Excluida(uDesde, excluidas) || Excluida(uHasta, excluidas))
        return 0;
    uint32_t uCoste = Buscar(it->second, uDesde, uHasta);
    // A chain costing nothing also reads as 0, so it too leads to the reverse lookup.
    if (uCoste == 0 && bAmbos)
        uCoste = Buscar(it->second, uHasta, uDesde);
    // Stored costs can go up to 0xFFFFFFFE; the cap keeps the conversion to a signed value from
    // turning them negative.
    return static_cast<int32_t>(std::min<uint32_t>(uCoste, INT32_MAX));
}

void RegisterArbolTecnologias(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void*
    {
        // The definitions are built before this service, on the same proc's node.
        CTreeAttachment tree;
        // Without a tree there is nowhere to look up the definition services, so no service is
        // created.
        if (tree.GetTree() == nullptr)
            return nullptr;
        const CProcTree& procs = *tree.GetTree();
        return new svcDefArbolTecnologias(
            procs.FindService<svcIdxDefsConverter>(), procs.FindService<svcDefTecnologias>(),
            procs.FindService<svcDefJugadores>(), procs.FindService<svcDefConstrucciones>());
    };
    // Loads the tree but builds no tables: queries that rest on them find nothing until
    // BuildTablas has run.
    hooks.pfnStart = [](void* pService, const StrHandle& hFile)
    {
        auto* pArbol = static_cast<svcDefArbolTecnologias*>(pService);
        if (!hFile)
        {
            platform::LogLine("technology tree: SVC_ARBOLTECNOLOGIAS names no file");
            return false;
        }
        if (!pArbol->Load(hFile))
            return false;
        const CArbolTecnologias& arbol = pArbol->GetArbol();
        size_t uNodos = 0;
        for (const auto& pRama : arbol.GetRamas())
            uNodos += pRama->Nodos.size();
        platform::LogLine("technology tree: " + std::to_string(arbol.GetGrupos().size()) + " groups, " +
                          std::to_string(arbol.GetRamas().size()) + " branches, " + std::to_string(uNodos) +
                          " technology nodes");
        return true;
    };
    // Empties the service but keeps the object, which the destroy hook below deletes.
    hooks.pfnClear = [](void* pService) { static_cast<svcDefArbolTecnologias*>(pService)->Release(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcDefArbolTecnologias*>(pService); };
    plugins.ModeService(EModeService::TechTree) = hooks;
}

#include "platform/Safeguards.h"
