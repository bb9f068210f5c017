// svcGestorCriaturas: the creature manager. It reads the creature definitions, creates each animal as a
// proc under the node that was current when it started, and keeps the animals in creation order with an
// index by identifier.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <vector>

class CProc;
class CProcTree;

namespace game
{
class CCriatura;
class CNavMap;
class ICriaturaEntorno;
class IGroundSource;

class svcGestorCriaturas
{
public:
    struct NODO_CRIATURA
    {
        uint32_t m_uIDCriatura = 0;
        CCriatura* m_pCriatura = nullptr;
    };

    /// Attaches itself to the tree's current node when a tree is given.
    explicit svcGestorCriaturas(CProcTree* pTree);
    ~svcGestorCriaturas();
    svcGestorCriaturas(const svcGestorCriaturas&) = delete;
    svcGestorCriaturas& operator=(const svcGestorCriaturas&) = delete;

    /// What the animals move over and ask about; each may be null.
    void SetWorld(ICriaturaEntorno* pEntorno, IGroundSource* pGround, CNavMap* pNavMap);
    /// False when already initialised; otherwise publishes the manager and answers whether the file loaded.
    bool Init(const StrHandle& hFile);
    /// Null when the definitions hold no such species.
    CCriatura* SpawnCreature(const StrHandle& hSpecies);
    uint32_t GetFirstCreatureId() const;
    uint32_t GetNextCreatureId(uint32_t id) const;
    CCriatura* FindCreature(uint32_t id) const;
    /// Forgets a freed animal.
    void RemoveCreature(const CCriatura* pCriatura);
    void Release();

    size_t GetCount() const { return m_listaCriaturas.size(); }
    const std::vector<NODO_CRIATURA>& GetList() const { return m_listaCriaturas; }
    ICriaturaEntorno* GetEntorno() const { return m_pEntorno; }
    IGroundSource* GetGround() const { return m_pGround; }
    CNavMap* GetNavMap() const { return m_pNavMap; }
    bool IsInit() const { return m_bInit; }
    static svcGestorCriaturas* GetCurrent();

private:
    CProcTree* m_pTree;
    CSBNode m_Defs;
    StrHandle m_hDefCriaturasFileName;
    std::vector<NODO_CRIATURA> m_listaCriaturas;
    std::map<uint32_t, CCriatura*> m_Index;
    CProc* m_RunNodeParent = nullptr;
    ICriaturaEntorno* m_pEntorno = nullptr;
    IGroundSource* m_pGround = nullptr;
    CNavMap* m_pNavMap = nullptr;
    uint32_t m_uNextId = 1;
    bool m_bInit = false;
};

/// Registers the animal's factory key "CRIATURA" and the creature engine (kind 2).
void RegisterCreatureKinds();
} // namespace game
