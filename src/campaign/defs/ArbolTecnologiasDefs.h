// svcDefArbolTecnologias: the mode's view of the technology tree: the tree file, the nodes and branches of
// every technology, and the research steps and science costs between technologies.
#pragma once

#include "app/services/TreeAttachment.h"
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class CKeyedPoolList;
struct SPlugins;
class svcDefConstrucciones;
class svcDefJugadores;
class svcDefTecnologias;
class svcIdxDefsConverter;

/// For every technology index, the technologies that follow it.
using TArbolSucesores = std::map<uint32_t, std::set<uint32_t>>;

/// Shortest chains from a source over the successor relation, a technology weighing what it costs to
/// research: the frontier is an ordered multimap of distances, technologies entering it in the order
/// given. out gets, for every technology reached, its distance plus its own weight when bSumarPeso, else
/// its distance; the source gets its weight (bSumarPeso) or 0. Weights below 0 count as 0 and sums stop at
/// the largest reachable distance, so no chain is ever taken for unreached.
void ArbolCalcularDistancias(uint32_t uFuente, const TArbolSucesores& sucesores,
                             const std::vector<uint32_t>& tecnologias,
                             const std::function<int32_t(uint32_t)>& peso, bool bSumarPeso,
                             std::map<uint32_t, uint32_t>& out);

class svcDefArbolTecnologias final
{
public:
    svcDefArbolTecnologias(const svcIdxDefsConverter* pConverter, const svcDefTecnologias* pTecnologias,
                           const svcDefJugadores* pJugadores, const svcDefConstrucciones* pConstrucciones);
    svcDefArbolTecnologias(const svcDefArbolTecnologias&) = delete;
    svcDefArbolTecnologias& operator=(const svcDefArbolTecnologias&) = delete;

    /// Reads the tree file; false, with a log line naming it, when it cannot be read. The tree read before
    /// and every table built over it go first: the tables wait for the next BuildTablas.
    bool Load(const StrHandle& hFile);
    /// Nodes and branches of every technology, the dependents, the successors, then the step table and one
    /// cost table per player definition; a second build replaces the first.
    void BuildTablas();
    /// Frees the tree and empties every table.
    void Release();

    bool IsCargado() const { return m_bCargado; }
    const CArbolTecnologias& GetArbol() const { return m_Arbol; }
    /// Building the tree in memory (tests).
    CArbolTecnologias& GetArbol() { return m_Arbol; }

    /// 0 for "LTEXT_RAMA_I", 1 for the II branches, 2 for the III branches, 3 for anything else.
    static uint32_t GetEra(const StrHandle& hRama);
    /// The first branch name of the technology; none when it has no branch.
    StrHandle GetRamaTecnologia(uint32_t uIdxTecnologia) const;
    /// The first branch name of the technology among the candidates; " " when none is.
    StrHandle GetRamaTecnologiaEntre(uint32_t uIdxTecnologia, const std::vector<StrHandle>& candidatas) const;
    /// The same for a technology named by its identifier.
    StrHandle GetRamaTecnologiaEntre(const StrHandle& hIDTecnologia,
                                     const std::vector<StrHandle>& candidatas) const;
    /// Adds (readied sets only, each index once), in building list order, every building whose enabling
    /// technology has a node in a branch of that name.
    void GetConstruccionesRama(const StrHandle& hRama, CKeyedPoolList& set) const;
    /// Adds (readied sets only, each index once) the technologies after every node of the technology.
    void GetSucesores(uint32_t uIdxTecnologia, CKeyedPoolList& set) const;
    const std::vector<CNodoArbol*>& GetNodos(uint32_t uIdxTecnologia) const;
    /// Appends the branch name of every node of the technology, in node order.
    void GetRamasTecnologia(uint32_t uIdxTecnologia, std::vector<StrHandle>& out) const;
    StrHandle GetNombreRamaInicial() const { return m_Arbol.GetPrimerGrupo(); }
    /// The branch name at that position of the tree's list; none past its end.
    StrHandle GetNombreRamaLista(uint32_t uPos) const;
    void GetIDsRamas(const StrHandle& hRama, std::vector<StrHandle>& out) const
    {
        m_Arbol.GetRamasDeGrupo(hRama, out);
    }
    void GetRamasSiguientes(const StrHandle& hRama, std::vector<StrHandle>& out) const
    {
        m_Arbol.GetGruposDestino(hRama, out);
    }
    /// Empties the list; the position of the name when the list of names has it, then those of the
    /// following names that it has.
    void GetIndicesRamasSiguientes(const StrHandle& hRama, std::vector<uint32_t>& out) const;
    const CRamaArbol* FindRama(const StrHandle& hID) const { return m_Arbol.GetRama(hID); }
    const CNodoArbol* FindNodo(const StrHandle& hNombre, const StrHandle& hRama = StrHandle()) const
    {
        return m_Arbol.GetNodo(hNombre, hRama);
    }
    void GetRaicesRama(const StrHandle& hRama, std::vector<StrHandle>& out) const
    {
        m_Arbol.GetRaices(hRama, out);
    }
    void GetNodosMarcadosRama(const StrHandle& hRama, std::vector<StrHandle>& out) const
    {
        m_Arbol.GetClavesIndicadas(out, hRama);
    }
    /// The sets below are emptied first, then filled when readied; names that are no technology are skipped.
    void GetTecnologiasIniciales(CKeyedPoolList& set) const;
    void GetTecnologiasDeJugador(const StrHandle& hJugador, CKeyedPoolList& set) const;
    /// The technologies before the technology's node (the first of its ID, in the branch when one is given):
    /// its linked predecessors and its required technologies.
    void GetPrerrequisitos(uint32_t uIdxTecnologia, CKeyedPoolList& set,
                           const StrHandle& hRama = StrHandle()) const;
    void GetSucesoresConjunto(const CKeyedPoolList& tecnologias, CKeyedPoolList& out) const;
    void GetTecnologiasTablaNodo(const StrHandle& hRama, const StrHandle& hNodo, CKeyedPoolList& set) const;
    const TArbolSucesores& GetSucesoresTabla() const { return m_Sucesores; }

    /// Research steps between two technologies; 0 for the same one, for one out of reach and when either
    /// lies only in the excluded branches. With bAmbos the reverse chain is asked when the direct one is 0.
    uint32_t GetPasos(uint32_t uDesde, uint32_t uHasta, const std::vector<StrHandle>& excluidas,
                      bool bAmbos) const;
    /// Science cost of the chain for a player definition index, as GetPasos; 0 for a player with no table.
    int32_t GetCoste(uint32_t uIdxJugador, uint32_t uDesde, uint32_t uHasta,
                     const std::vector<StrHandle>& excluidas, bool bAmbos) const;

private:
    using TTabla = std::map<uint32_t, std::map<uint32_t, uint32_t>>;
    void ClearTablas();
    bool Excluida(uint32_t uIdxTecnologia, const std::vector<StrHandle>& excluidas) const;
    static uint32_t Buscar(const TTabla& tabla, uint32_t uDesde, uint32_t uHasta);
    uint32_t IdxDeClave(const StrHandle& hClave) const;
    /// Empties the set, then adds the technologies of the names.
    void LlenarSet(const std::vector<StrHandle>& claves, CKeyedPoolList& set) const;

    bool m_bCargado = false;
    CArbolTecnologias m_Arbol;
    StrHandle m_hFileName;
    TTabla m_Pasos;
    std::map<uint32_t, TTabla> m_Costes; ///< by player definition index
    std::map<uint32_t, std::vector<CNodoArbol*>> m_NodosTec;
    std::map<uint32_t, std::vector<StrHandle>> m_RamasTec;
    TArbolSucesores m_Sucesores;
    const svcIdxDefsConverter* m_pConverter;
    const svcDefTecnologias* m_pTecnologias;
    const svcDefJugadores* m_pJugadores;
    const svcDefConstrucciones* m_pConstrucciones;
    CTreeAttachment m_Tree;
};

/// Registers the service as the game-mode base proc's technology tree: built from the definitions on the
/// same proc's node, its start reads the file "SVC_ARBOLTECNOLOGIAS" names and logs what the tree holds.
void RegisterArbolTecnologias(SPlugins& plugins);
