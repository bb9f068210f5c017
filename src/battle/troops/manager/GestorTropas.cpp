/*
 * Reads the countries of the battle from a definition file and turns campaign battalion records
 * into live, numbered battalions. Init fills the country list and its name index; CreateTropa gets
 * the country through GetCountry, which loads its documents on demand, lets the object factory
 * build the proc, then records and initialises it. The list holds creation order while the trie
 * leads from an identifier to its list node, so the two have to change together. A new generation
 * is taken with each such change, which tells holders of battalion pointers to look them up again.
 */
#include "battle/troops/manager/GestorTropas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/files/PackName.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "platform/Log.h"

#include <atomic>
#include <string>

namespace
{
constexpr uint32_t kBloqueTropas = 32;

svcGestorTropas* s_pCurrent = nullptr;

/// Shared by every manager: a manager made where another was freed never repeats its generations.
std::atomic<uint64_t> s_nextGeneration{1};

void LogManager(const std::string& what)
{
    platform::LogLine("troop manager: " + what);
}
} // namespace

// The campaign state is looked up once, here. Without a process tree it stays null; CreateTropa
// then answers 0 and BelongsTo false.
svcGestorTropas::svcGestorTropas()
{
    NewGeneration();
    if (const auto* tree = static_cast<const CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
    {
        m_pEstadoJuego = tree->FindService<svcEstadoJuego>();
        SystemRegistryRelease(kSystemRegistryCode);
    }
}

svcGestorTropas::~svcGestorTropas()
{
    Shutdown();
}

void svcGestorTropas::NewGeneration()
{
    // fetch_add answers the value before the increment: the first call gets 1, the next 2. Relaxed
    // order is enough, because only the uniqueness of the number matters and no other memory is
    // published with it.
    m_generation = s_nextGeneration.fetch_add(1, std::memory_order_relaxed);
}

svcGestorTropas* svcGestorTropas::GetCurrent()
{
    return s_pCurrent;
}

// The manager counts as initialised before the file is read. A failed load therefore answers false
// but leaves it published and without countries, and a further Init is refused until Shutdown has
// run.
bool svcGestorTropas::Init(const StrHandle& hFileName)
{
    if (m_bInit)
        return false;
    s_pCurrent = this;
    m_hDefTropasFileName = hFileName;
    m_listaTropas.Init(kBloqueTropas);
    m_indiceTropas.Init();
    m_indicePaises.Init();
    m_idCounter = 1;
    m_bInit = true;
    NewGeneration();
    if (!m_Doc.LoadFile(hFileName))
    {
        LogManager(std::string("cannot read \"") + (hFileName.Text() != nullptr ? hFileName.Text() : "") +
                   "\"");
        m_Doc = CSBNode();
        return false;
    }
    for (uint32_t i = 0, n = m_Doc.GetCount(); i < n; ++i)
    {
        const CSBNode node = m_Doc.GetChildAt(i);
        TDescPais pais;
        pais.Name = node.GetChild("NAME").GetValueHandle();
        pais.DefTropas = node.GetChild("DEFTROPAS").GetValueHandle();
        pais.DefUnidades = node.GetChild("DEFUNIDADES").GetValueHandle();
        pais.PathTex = node.GetChild("PATHTEX").GetValueHandle();
        // The name handle is the key of the index, and GetCountry refuses a zero key: such an
        // entry could never be found.
        if (pais.Name.Id() == 0)
        {
            LogManager("a country without \"NAME\" is skipped");
            continue;
        }
        // CUnidadBase::CreateModel hands this path to the model loader as the texture folder. Only
        // the path is dropped when it leads outside; the country keeps its definitions.
        if (pais.PathTex.Text() != nullptr && !IsInsideDataTree(pais.PathTex.Text()))
        {
            LogManager(std::string("\"PATHTEX\" of ") + pais.Name.Text() +
                       " leaves the data tree; no textures");
            pais.PathTex = StrHandle();
        }
        // The index stores raw pointers to the entries, so they must not move while the list
        // grows. std::list guarantees that; a vector would not.
        m_listaPaises.push_back(std::move(pais));
        // A repeated name keeps its first entry, as a lookup in file order would.
        m_indicePaises.Insert(m_listaPaises.back().Name.Id(), &m_listaPaises.back(), false);
    }
    return true;
}

void svcGestorTropas::Shutdown()
{
    if (!m_bInit)
        return;
    Clear();
    // Compared first, so that a manager shut down late does not unpublish one initialised after
    // it.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    m_idCounter = 1;
    m_bInit = false;
    NewGeneration();
}

// Drops the records, not the battalions: a record holds a plain pointer and nothing is deleted
// through it. List and index go together, since the index points into the list.
void svcGestorTropas::Clear()
{
    m_Doc = CSBNode();
    m_listaTropas.Destroy();
    m_indiceTropas.Destroy();
    m_indicePaises.Destroy();
    m_listaPaises.clear();
    NewGeneration();
}

svcGestorTropas::TDescPais* svcGestorTropas::GetCountry(const StrHandle& hPais)
{
    if (!m_bInit || hPais.Id() == 0)
        return nullptr;
    auto* pais = static_cast<TDescPais*>(m_indicePaises.Find(hPais.Id()));
    // One test for two cases: an unknown name gives null, and a country whose documents have
    // already been tried is answered as it is.
    if (pais == nullptr || pais->m_bLoaded)
        return pais;
    if (!pais->m_DocTropas.LoadFile(pais->DefTropas))
        LogManager(std::string("cannot read the troop definitions of ") + pais->Name.Text());
    if (!pais->m_DocUnidades.LoadFile(pais->DefUnidades))
        LogManager(std::string("cannot read the soldier definitions of ") + pais->Name.Text());
    // Set even when a load failed, so the files are not read and the failure not logged again for
    // each battalion. CreateTropa checks the troop document for emptiness itself.
    pais->m_bLoaded = true;
    return pais;
}

// Whatever can be refused without building anything is checked first: the campaign record, the
// country, the definition and its "PROC", which names the class to build. Once the battalion
// exists, each failure has to destroy it again before answering 0.
uint32_t svcGestorTropas::CreateTropa(uint32_t uIDBatallon, const game::SGameLoc& locInicial,
                                      uint32_t uIdPosTropa, CProc* pParent, bool bParam)
{
    if (!m_bInit || m_pEstadoJuego == nullptr)
        return 0;
    const SBatallon* batallon = m_pEstadoJuego->GetBatallon(uIDBatallon);
    if (batallon == nullptr)
        return 0;
    const StrHandle hDef(m_pEstadoJuego->GetClaveDefBatallon(uIDBatallon));
    const StrHandle hPais(m_pEstadoJuego->GetClavePaisBatallon(uIDBatallon));
    TDescPais* pais = GetCountry(hPais);
    if (pais == nullptr || hDef.Id() == 0 || pais->m_DocTropas.IsEmpty())
        return 0;
    const CSBNode def = pais->m_DocTropas.GetChild(hDef);
    const CSBNode proc = def.GetChild("PROC");
    if (def.IsEmpty() || proc.IsEmpty())
        return 0;
    auto* tropa = dynamic_cast<CTropaBase*>(CObjectFactory::CreateByHandle(proc.GetValueHandle(), pParent));
    if (tropa == nullptr)
        return 0;
    NODO_TROPA* nodo = m_listaTropas.PushBack() != nullptr ? &m_listaTropas.GetLast()->m_data : nullptr;
    // The counter fills the low bits: 1 gives 0x54000001, 2 gives 0x54000002.
    const uint32_t id = kTropaIdBase | m_idCounter;
    if (nodo == nullptr || !m_indiceTropas.Insert(id, m_listaTropas.GetLast(), false))
    {
        // The node was made but not indexed. It is released by hand because RemoveTropa reaches
        // nodes through the index and would not find it.
        if (nodo != nullptr)
            m_listaTropas.Release(m_listaTropas.GetLast());
        DestroyTropa(tropa);
        return 0;
    }
    // Advanced before the initialisation below: a battalion that fails there uses up its number,
    // so the next one does not get the same identifier.
    ++m_idCounter;
    nodo->m_uIDTropa = id;
    nodo->m_pTropa = tropa;
    NewGeneration();

    // Filled before InitFromDef, so that a soldier initialised meanwhile can already find this
    // battalion through FindTropa and read its side and campaign record.
    game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
    datos.m_uIDTropa = id;
    datos.m_uIDBatallon = uIDBatallon;
    datos.m_LocInicial = locInicial;
    datos.m_IdPosTropa = uIdPosTropa;
    datos.m_TipoTropa = batallon->TipoTropa;
    const SBando* bando = m_pEstadoJuego->GetBandoDeBatallon(uIDBatallon);
    // 3 marks a battalion without a side record; CUnidadBase::Init takes the same value for a
    // soldier without a battalion.
    datos.m_TipoBando = bando != nullptr ? bando->Tipo : 3;
    // A battalion that cannot be initialised would stand on the field without an engine: it goes again.
    if (!tropa->InitFromDef(def, bParam))
    {
        LogManager(std::string("battalion of ") + hDef.Text() + " could not be initialised");
        DestroyTropa(tropa);
        return 0;
    }
    return id;
}

void svcGestorTropas::DestroyTropa(CTropaBase* tropa)
{
    // The battalion's destructor takes its record out of the list.
    FreeBuiltProc(tropa);
}

// Forgets the battalion without freeing it. An unknown identifier answers false, so a second
// removal changes nothing.
bool svcGestorTropas::RemoveTropa(uint32_t uIDTropa)
{
    if (!m_bInit)
        return false;
    // The trie holds untyped pointers: this cast has to name the node type that CreateTropa
    // inserted.
    auto* nodo = static_cast<CPoolList<NODO_TROPA>::SNode*>(m_indiceTropas.Find(uIDTropa));
    if (nodo == nullptr)
        return false;
    m_indiceTropas.Remove(uIDTropa);
    m_listaTropas.Release(nodo);
    NewGeneration();
    return true;
}

CTropaBase* svcGestorTropas::FindTropa(uint32_t uIDTropa) const
{
    if (!m_bInit)
        return nullptr;
    const auto* nodo = static_cast<const CPoolList<NODO_TROPA>::SNode*>(m_indiceTropas.Find(uIDTropa));
    return nodo != nullptr ? nodo->m_data.m_pTropa : nullptr;
}

uint32_t svcGestorTropas::GetFirstTropaId() const
{
    const auto* nodo = m_bInit ? m_listaTropas.GetFirst() : nullptr;
    return nodo != nullptr ? nodo->m_data.m_uIDTropa : 0;
}

// Starts again from the identifier, so the battalion must still be registered. A caller that
// removes battalions during a walk has to fetch the next identifier first; otherwise the answer is
// 0 and the walk ends early.
uint32_t svcGestorTropas::GetNextTropaId(uint32_t uIDTropa) const
{
    if (!m_bInit)
        return 0;
    const auto* nodo = static_cast<const CPoolList<NODO_TROPA>::SNode*>(m_indiceTropas.Find(uIDTropa));
    return nodo != nullptr && nodo->m_pNext != nullptr ? nodo->m_pNext->m_data.m_uIDTropa : 0;
}

// Walks the battalions in creation order, so the earliest one made from that campaign record is
// answered.
uint32_t svcGestorTropas::FindTropaOfBatallon(uint32_t uIDBatallon) const
{
    for (uint32_t id = GetFirstTropaId(); id != 0; id = GetNextTropaId(id))
    {
        const CTropaBase* tropa = FindTropa(id);
        if (tropa != nullptr && tropa->m_svcDatosTropa.m_uIDBatallon == uIDBatallon)
            return id;
    }
    return 0;
}

// The owner is asked of the campaign state at each call and not kept in the battalion. A battalion
// without a player there belongs to nobody.
bool svcGestorTropas::BelongsTo(const CTropaBase& tropa, uint32_t uIDJugador) const
{
    const SJugador* jugador = m_pEstadoJuego != nullptr
                                  ? m_pEstadoJuego->GetJugadorDeBatallon(tropa.m_svcDatosTropa.m_uIDBatallon)
                                  : nullptr;
    return jugador != nullptr && jugador->uIDJugador == uIDJugador;
}

uint32_t svcGestorTropas::CountLivingTropasOf(uint32_t uIDJugador) const
{
    uint32_t count = 0;
    for (uint32_t id = GetFirstTropaId(); id != 0; id = GetNextTropaId(id))
    {
        const CTropaBase* tropa = FindTropa(id);
        if (tropa != nullptr && tropa->GetStateAction() != CTropaBase::kAccionMuerta &&
            BelongsTo(*tropa, uIDJugador))
            ++count;
    }
    return count;
}

// The vector is emptied first. Unlike the count above, dead battalions that are still registered
// are included.
void svcGestorTropas::GetTropasOf(uint32_t uIDJugador, std::vector<uint32_t>& tropas) const
{
    tropas.clear();
    for (uint32_t id = GetFirstTropaId(); id != 0; id = GetNextTropaId(id))
    {
        const CTropaBase* tropa = FindTropa(id);
        if (tropa != nullptr && BelongsTo(*tropa, uIDJugador))
            tropas.push_back(id);
    }
}

#include "platform/Safeguards.h"
