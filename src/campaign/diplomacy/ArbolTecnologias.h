// CArbolTecnologias: the technology tree as read from its file: branches of technology nodes in groups,
// the links between nodes, and the lookups the technology definitions ask of it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CArbolTecnologias;
class CRamaArbol;
class CStream;

/// A technology node: an 85 by 34 box on the tree's layout.
class CNodoArbol final
{
public:
    static constexpr int32_t kAncho = 85;
    static constexpr int32_t kAlto = 34;

    /// The edges of the box count as inside.
    bool HitTestPoint(int32_t x, int32_t y) const;
    /// Empties the list, then the non-empty keys of the predecessors, then for every required key the key
    /// of the node the tree has of it (any group).
    void GetClavesAnteriores(std::vector<StrHandle>& out) const;
    /// Empties the list, then the non-empty keys of the successors.
    void GetClavesSiguientes(std::vector<StrHandle>& out) const;

    CRamaArbol* pRama = nullptr;
    uint32_t uID = 0;
    bool bVisible = true;
    uint32_t uValor = 0;
    bool bIndicador = false; ///< a player must research it to complete the node's group
    int32_t iX = 0;          ///< top-left corner
    int32_t iY = 0;
    StrHandle strEtiqueta;
    StrHandle strTextura;
    StrHandle strCarpeta;
    uint32_t uU = 0; ///< top-left corner of the picture in its texture
    uint32_t uV = 0;
    StrHandle strClave; ///< the technology's identifier; may be the empty text
    std::vector<StrHandle> ClavesRequisito;
    std::vector<StrHandle> ClavesAsociadas;
    std::vector<uint32_t> IDsAnteriores; ///< as read; those of no node of the branch are not resolved
    std::vector<uint32_t> IDsSiguientes;
    std::vector<CNodoArbol*> Anteriores; ///< resolved within the branch
    std::vector<CNodoArbol*> Siguientes;
};

/// A link drawn between two nodes of a branch.
struct CEnlaceArbol final
{
    uint32_t uID = 0;
    bool bVisible = true;
    CNodoArbol* pNodoA = nullptr; ///< null when no node stood at the position read
    CNodoArbol* pNodoB = nullptr;
};

class CRamaArbol final
{
public:
    struct TRelacion
    {
        uint32_t uID = 0;
        std::vector<uint32_t> IDs;
    };

    explicit CRamaArbol(CArbolTecnologias* pArbol) : m_pArbol(pArbol) {}

    CNodoArbol* GetNodoPorID(uint32_t uID) const;
    /// The first node whose box holds the point.
    CNodoArbol* GetNodoEn(int32_t x, int32_t y) const;
    CNodoArbol* GetNodoDeClave(const StrHandle& hClave) const;
    const TRelacion* GetRelacion(uint32_t uID) const;
    /// Appends a dependent of a technology index (a repeated one is appended again).
    void AddDependiente(uint32_t uTecnologia, uint32_t uDependiente);
    /// The dependents recorded for a technology index; empty when none.
    const std::vector<uint32_t>& GetDependientes(uint32_t uTecnologia) const;
    void ClearDependientes() { m_Dependientes.clear(); }

    CArbolTecnologias* GetArbol() const { return m_pArbol; }

    StrHandle strNombre;
    StrHandle strGrupo;
    uint32_t Valores[4] = {0, 0, 0, 0}; ///< the third and fourth: the drawing offset
    bool bFlag = false;
    std::vector<std::unique_ptr<CNodoArbol>> Nodos;
    std::vector<std::unique_ptr<CEnlaceArbol>> Enlaces;
    std::vector<StrHandle> RamasDestino;
    std::vector<TRelacion> Relaciones;

private:
    CArbolTecnologias* m_pArbol;
    std::map<uint32_t, std::vector<uint32_t>> m_Dependientes;
};

class CArbolTecnologias final
{
public:
    /// Chunk identifiers of the tree file.
    enum EChunk : uint32_t
    {
        CHUNK_ARBOL = 0,
        CHUNK_RAMA = 1,
        CHUNK_GRUPOS = 2,
    };

    CArbolTecnologias() = default;
    CArbolTecnologias(const CArbolTecnologias&) = delete;
    CArbolTecnologias& operator=(const CArbolTecnologias&) = delete;

    /// Keeps the texture folder; the tree counts as not loaded.
    void SetRutaTexturas(const std::string& path);
    /// Reads the file through the file system. False, with a log line naming the file, when it cannot be
    /// opened or is damaged; a damaged file leaves the tree empty.
    bool Load(const std::string& path);
    /// Reads a tree from the stream's position; false on damage, leaving the tree empty. A stream whose
    /// first chunk is no tree gives a loaded tree without branches.
    bool LoadFromStream(CStream* pStream);
    /// Writes the tree in the layout LoadFromStream reads.
    void Write(CStream* pStream) const;
    void Clear();

    bool IsCargado() const { return m_bCargado; }
    const std::vector<std::unique_ptr<CRamaArbol>>& GetRamas() const { return m_Ramas; }
    const std::vector<StrHandle>& GetGrupos() const { return m_Grupos; }
    /// Building a tree in memory (the tool and tests).
    CRamaArbol& AddRama();
    void AddGrupo(const StrHandle& hGrupo) { m_Grupos.push_back(hGrupo); }
    uint32_t GetSiguienteID() const { return m_uSiguienteID; }
    void SetSiguienteID(uint32_t uID) { m_uSiguienteID = uID; }

    CRamaArbol* GetRama(const StrHandle& hNombre) const;
    int32_t GetIndiceGrupo(const StrHandle& hTexto) const;
    /// The first group; none when there is no group.
    StrHandle GetPrimerGrupo() const;
    CNodoArbol* GetNodoPorID(uint32_t uID) const;
    void GetNodosDeClave(const StrHandle& hClave, std::vector<CNodoArbol*>& out) const;
    /// With no group the first node of the key in any branch; with one, in the group's branches.
    CNodoArbol* GetNodo(const StrHandle& hClave, const StrHandle& hGrupo = StrHandle()) const;
    void GetRamasDeGrupo(const StrHandle& hGrupo, std::vector<StrHandle>& out) const;
    /// The first group with a branch of that name; the first group when none has (none without groups).
    StrHandle GetGrupoDeRama(const StrHandle& hNombre) const;
    /// Appends, once each, the groups of the branches the group's branches lead to.
    void GetGruposDestino(const StrHandle& hGrupo, std::vector<StrHandle>& out) const;
    void GetRaices(const StrHandle& hGrupo, std::vector<StrHandle>& out) const;
    void GetClavesIndicadas(std::vector<StrHandle>& out, const StrHandle& hGrupo) const;
    void GetClavesAsociadas(const StrHandle& hClave, std::vector<StrHandle>& out) const;
    void GetClavesRelacionadas(const StrHandle& hGrupo, const StrHandle& hClave,
                               std::vector<StrHandle>& out) const;

private:
    bool m_bCargado = false;
    std::vector<std::unique_ptr<CRamaArbol>> m_Ramas;
    std::vector<StrHandle> m_Grupos;
    uint32_t m_uSiguienteID = 0;
    std::string m_strRutaTexturas;
};

/// True for none and for the empty text.
bool ArbolTextoVacio(const StrHandle& hText);
