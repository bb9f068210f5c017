// The creature manager: definitions, spawning, the list in creation order and its identifier index.
#include "battle/mode/scenario/GestorCriaturas.h"

#include "battle/mode/scenario/Criatura.h"
#include "battle/movement/engines/CMotorCriatura.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"

#include <algorithm>

namespace game
{
namespace
{
// Keeps the animals of a battle in two containers, a vector in creation order and a map by
// identifier. SpawnCreature fills both, RemoveCreature and Release empty both, and any change must
// keep them in step. Init has to come before spawning, because it loads the definitions that
// species are looked up in and captures the node that new animals hang from. Release, which the
// destructor also runs, cuts the animals' links back to the manager but does not delete them.
svcGestorCriaturas* g_pGestorCriaturas = nullptr;
constexpr float kSpawnPosition = 2000.0f;
} // namespace

svcGestorCriaturas::svcGestorCriaturas(CProcTree* pTree) : m_pTree(pTree)
{
    if (m_pTree != nullptr)
        m_pTree->AddService<svcGestorCriaturas>(this);
}

svcGestorCriaturas::~svcGestorCriaturas()
{
    Release();
}

svcGestorCriaturas* svcGestorCriaturas::GetCurrent()
{
    return g_pGestorCriaturas;
}

void svcGestorCriaturas::SetWorld(ICriaturaEntorno* pEntorno, IGroundSource* pGround, CNavMap* pNavMap)
{
    m_pEntorno = pEntorno;
    m_pGround = pGround;
    m_pNavMap = pNavMap;
}

bool svcGestorCriaturas::Init(const StrHandle& hFile)
{
    if (m_bInit)
        return false;
    // Set before the file is read, so even a failed load blocks a second Init until Release clears
    // the flag.
    m_bInit = true;
    g_pGestorCriaturas = this;
    m_hDefCriaturasFileName = hFile;
    m_listaCriaturas.clear();
    m_Index.clear();
    m_RunNodeParent = m_pTree != nullptr ? m_pTree->GetCurrentProc() : nullptr;
    return m_Defs.LoadFile(hFile);
}

CCriatura* svcGestorCriaturas::SpawnCreature(const StrHandle& hSpecies)
{
    const CSBNode species = m_Defs.GetChild(hSpecies);
    if (!hSpecies || species.IsEmpty())
        return nullptr;
    auto* pCriatura = dynamic_cast<CCriatura*>(CObjectFactory::Create("CRIATURA", m_RunNodeParent));
    if (pCriatura == nullptr)
        return nullptr;
    // A running counter: identifiers are the same on every machine and never reused.
    const uint32_t id = m_uNextId++;
    pCriatura->m_svcDatosCriatura.m_uIDCriatura = id;
    pCriatura->m_pGestor = this;
    // The animal gets its identifier and manager and enters both containers before InitFromDef
    // runs, so a lookup made during that call already finds it.
    m_listaCriaturas.push_back({id, pCriatura});
    m_Index[id] = pCriatura;
    pCriatura->InitFromDef(species, hSpecies);
    pCriatura->PlaceAt({kSpawnPosition, kSpawnPosition}, 0.0f);
    return pCriatura;
}

uint32_t svcGestorCriaturas::GetFirstCreatureId() const
{
    // 0 can stand for "no creature" because the counter starts at 1.
    return m_listaCriaturas.empty() ? 0 : m_listaCriaturas.front().m_uIDCriatura;
}

// Walks the list by position, stopping one short of the end, so the last identifier and an unknown
// one both give 0. With animals 1, 2 and 4 listed, 2 gives 4 and 4 gives 0.
uint32_t svcGestorCriaturas::GetNextCreatureId(uint32_t id) const
{
    for (size_t i = 0; i + 1 < m_listaCriaturas.size(); ++i)
        if (m_listaCriaturas[i].m_uIDCriatura == id)
            return m_listaCriaturas[i + 1].m_uIDCriatura;
    return 0;
}

CCriatura* svcGestorCriaturas::FindCreature(uint32_t id) const
{
    const auto found = m_Index.find(id);
    return found != m_Index.end() ? found->second : nullptr;
}

void svcGestorCriaturas::RemoveCreature(const CCriatura* pCriatura)
{
    // Only the pointer's value is compared, never what it points to, so this works for an animal
    // already being destroyed.
    std::erase_if(
        m_listaCriaturas, [pCriatura](const NODO_CRIATURA& node) { return node.m_pCriatura == pCriatura; });
    std::erase_if(m_Index, [pCriatura](const auto& entry) { return entry.second == pCriatura; });
}

void svcGestorCriaturas::Release()
{
    for (const NODO_CRIATURA& node : m_listaCriaturas)
        node.m_pCriatura->m_pGestor = nullptr;
    m_listaCriaturas.clear();
    m_Index.clear();
    // Another manager may have published itself since, and its pointer must survive. The
    // identifier counter is not reset here, so numbering carries on after a new Init.
    if (g_pGestorCriaturas == this)
        g_pGestorCriaturas = nullptr;
    m_bInit = false;
}

void RegisterCreatureKinds()
{
    CObjectFactory::RegisterCreator("CRIATURA", &CreateProcOf<CCriatura>);
    RegisterCreatureMotorCreator();
}
} // namespace game

#include "platform/Safeguards.h"
