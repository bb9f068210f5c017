/*
 * Creates soldiers from definition nodes, numbers them in sequence and finds them by number; it
 * also keeps the table of movement engine creators. Each registered soldier has a list node, which
 * gives creation order, and a table entry at the index of his number, which makes a lookup a
 * single read. The entry of a removed soldier stays behind empty, so a number is not reused
 * between Init and Shutdown. The register does not own the soldiers: their procs do, and the
 * soldier's destructor signs him out through RemoveUnit.
 */
#include "battle/troops/manager/GestorUnidades.h"

#include "battle/troops/soldier/UnidadBase.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "platform/Log.h"

#include <string>

namespace
{
constexpr uint32_t kBloqueUnidades = 1024;
/// More sub-soldiers than this is a broken definition, not a gun crew.
constexpr int32_t kMaxSubUnidades = 64;

svcGestorUnidades* s_pUnidadesCurrent = nullptr;

using SNodoUnidad = CPoolList<svcGestorUnidades::NODO_UNIDAD>::SNode;
} // namespace

static_assert(svcGestorUnidades::kIdBase == game::kUnidadIdBase);

svcGestorUnidades::~svcGestorUnidades()
{
    Shutdown();
}

svcGestorUnidades* svcGestorUnidades::GetCurrent()
{
    return s_pUnidadesCurrent;
}

bool svcGestorUnidades::Init()
{
    if (m_bInit)
        return false;
    s_pUnidadesCurrent = this;
    m_idCounter = 1;
    m_listaUnidades.Init(kBloqueUnidades);
    // Number 0 belongs to nobody. The filler keeps the table's size equal to m_idCounter, so the
    // entry pushed for number n lands at index n.
    m_porNumero.assign(1, SEntrada{nullptr, nullptr});
    m_bInit = true;
    return true;
}

void svcGestorUnidades::Shutdown()
{
    if (!m_bInit)
        return;
    Clear();
    if (s_pUnidadesCurrent == this)
        s_pUnidadesCurrent = nullptr;
    m_idCounter = 1;
    m_bInit = false;
}

void svcGestorUnidades::Clear()
{
    // Once the table is empty too, a soldier destroyed later falls outside it and his RemoveUnit
    // does nothing.
    m_listaUnidades.Destroy();
    m_porNumero.clear();
    m_porNumero.shrink_to_fit();
}

// The outputs are cleared first and set at the very end, so the caller sees either an initialised
// soldier or 0 and null. The returned node is no sign of success: it also comes back after a
// failure.
CSBNode svcGestorUnidades::CreateUnit(const CSBNode& definitions, const StrHandle& defName, CProc* pParent,
                                      uint32_t uIDTropa, uint32_t* pOutId, CUnidadBase** ppOutUnit,
                                      bool selectableShadows)
{
    if (pOutId != nullptr)
        *pOutId = 0;
    if (ppOutUnit != nullptr)
        *ppOutUnit = nullptr;
    if (!m_bInit || definitions.IsEmpty() || defName.Id() == 0)
        return CSBNode();
    CSBNode def = definitions.GetChild(defName);
    const CSBNode proc = def.GetChild("PROC");
    if (def.IsEmpty() || proc.IsEmpty())
        return def;
    auto* unidad = dynamic_cast<CUnidadBase*>(CObjectFactory::CreateByHandle(proc.GetValueHandle(), pParent));
    if (unidad == nullptr)
        return def;
    // The limit is tested before the list grows. 0x00FFFFFF is the last number that fits;
    // 0x01000000 would vanish in the bits of the base and give 0x55000000.
    SNodoUnidad* nodo = m_idCounter <= kMaxNumero ? m_listaUnidades.PushBack() : nullptr;
    const uint32_t id = game::kUnidadIdBase | m_idCounter;
    if (nodo == nullptr)
    {
        DestroyUnit(unidad);
        return def;
    }
    m_porNumero.push_back(SEntrada{unidad, nodo});
    ++m_idCounter;
    nodo->m_data.m_uIDUnidad = id;
    nodo->m_data.m_pUnidad = unidad;
    // Both identifiers go in before Init, which finds the troop by one and gives the other to the
    // name, the pick registry and the engine.
    unidad->m_svcDatosUnidad.m_uIDTropa = uIDTropa;
    unidad->m_svcDatosUnidad.m_uIDUnidad = id;
    // A soldier whose initialisation failed has no state or engine: keeping him would leave a hole in
    // every walk over the battalion, so he goes again.
    if (!unidad->Init(def, defName, selectableShadows))
    {
        platform::LogLine(std::string("soldier manager: soldier of ") + defName.Text() +
                          " could not be initialised");
        DestroyUnit(unidad);
        return def;
    }
    if (pOutId != nullptr)
        *pOutId = id;
    if (ppOutUnit != nullptr)
        *ppOutUnit = unidad;
    return def;
}

// An attached proc has to go through its tree. One without a tree, or not attached to it, is
// deleted directly.
void FreeBuiltProc(CProc* proc)
{
    if (CProcTree* tree = proc->GetTree(); tree != nullptr && proc->IsAttached())
        tree->KillProc(proc);
    else
        delete proc;
}

void svcGestorUnidades::DestroyUnit(CUnidadBase* unidad)
{
    // The soldier's destructor takes him out of the register.
    FreeBuiltProc(unidad);
}

// The composite comes first: its Init sizes m_SubUnidades from "NUM_UNIDADES", and its identifier
// and proc become the parents of the crew. A soldier without "UNIDADES", or whose class is not a
// composite, is answered alone.
uint32_t svcGestorUnidades::CreateUnitFromDef(const CSBNode& definitions, const StrHandle& defName,
                                              uint32_t uIDTropa, CProc* pParent, bool selectableShadows)
{
    uint32_t id = 0;
    CUnidadBase* unidad = nullptr;
    const CSBNode def = CreateUnit(definitions, defName, pParent, uIDTropa, &id, &unidad, selectableShadows);
    if (unidad == nullptr || !def.HasKey("UNIDADES"))
        return id;
    CUnidadBaseCompuesta* compuesta = unidad->AsCompuesta();
    if (compuesta == nullptr)
        return id;
    game::svcDatosUnidad& datos = compuesta->m_svcDatosUnidad;
    const uint32_t n = static_cast<uint32_t>(datos.m_SubUnidades.size());
    datos.m_bCompuesto = true;
    const CSBNode lista = def.GetChild("UNIDADES");
    // The crew is made only when slots and entries agree. A count of 3 with five entries passes
    // the composite's Init but ends here, with three slots left at 0.
    if (n == 0 || lista.GetCount() != n)
        return id;
    for (uint32_t i = 0; i < n; ++i)
    {
        const CSBNode entrada = lista.GetChildAt(i);
        const CSBNode uni = entrada.GetChild("UNI");
        // A skipped entry leaves 0 in its slot, so the other slots still match the definition's
        // order. FindUnidad answers null for 0.
        if (uni.IsEmpty())
            continue;
        uint32_t subId = 0;
        CUnidadBase* sub = nullptr;
        // Calls CreateUnit and not this method again: a sub-soldier's own "UNIDADES" is not
        // followed, so there is one level of crew.
        CreateUnit(definitions, uni.GetValueHandle(), compuesta, uIDTropa, &subId, &sub, selectableShadows);
        if (sub == nullptr)
            continue;
        datos.m_SubUnidades[i] = subId;
        sub->m_svcDatosUnidad.m_uIDUnidadParent = id;
        sub->m_svcDatosUnidad.m_bSubUnidad = true;
        const CSBNode pos = entrada.GetChild("POS");
        if (!pos.IsEmpty())
            compuesta->AddSubUnitToEngine(subId, pos.GetChildAt(0).GetFloat(0.0f),
                                          pos.GetChildAt(1).GetFloat(0.0f));
    }
    return id;
}

// Out of range gives 0, not the nearest bound: 64 stays 64, while 65 and -1 both become 0.
int32_t svcGestorUnidades::ClampSubUnidades(int32_t n)
{
    return n < 0 || n > kMaxSubUnidades ? 0 : n;
}

// The unsigned subtraction lets one comparison catch both ends: 0x55000003 gives 3, while 0 wraps
// to 0xAB000000 and fails the size test. An emptied entry has no node and counts as not found.
svcGestorUnidades::SEntrada* svcGestorUnidades::FindEntrada(uint32_t uIDUnidad)
{
    const uint32_t numero = uIDUnidad - kIdBase;
    return numero < m_porNumero.size() && m_porNumero[numero].m_pNodo != nullptr ? &m_porNumero[numero]
                                                                                 : nullptr;
}

void svcGestorUnidades::RemoveUnit(uint32_t uIDUnidad)
{
    SEntrada* entrada = FindEntrada(uIDUnidad);
    if (entrada == nullptr)
        return;
    // The entry is emptied in place. Erasing it would shift the soldiers behind it away from their
    // numbers.
    m_listaUnidades.Release(entrada->m_pNodo);
    *entrada = SEntrada{nullptr, nullptr};
}

uint32_t svcGestorUnidades::GetFirstUnidadId() const
{
    const SNodoUnidad* nodo = m_bInit ? m_listaUnidades.GetFirst() : nullptr;
    return nodo != nullptr ? nodo->m_data.m_uIDUnidad : 0;
}

// The soldier must still be registered, or the walk ends here with 0. Before Init and after
// Shutdown the table is empty, so m_bInit needs no test.
uint32_t svcGestorUnidades::GetNextUnidadId(uint32_t uIDUnidad) const
{
    const uint32_t numero = uIDUnidad - kIdBase;
    const SNodoUnidad* nodo = numero < m_porNumero.size() ? m_porNumero[numero].m_pNodo : nullptr;
    return nodo != nullptr && nodo->m_pNext != nullptr ? nodo->m_pNext->m_data.m_uIDUnidad : 0;
}

namespace
{
// Zeroed before any dynamic initialiser runs, so a creator registered during the start-up of
// another source file is not overwritten.
FMotorCreator s_MotorCreators[3] = {};
}

void SetMotorCreator(uint32_t kind, FMotorCreator creator)
{
    if (kind < 3)
        s_MotorCreators[kind] = creator;
}

game::CMotor* CreateMotorByKind(uint32_t kind)
{
    return kind < 3 && s_MotorCreators[kind] != nullptr ? s_MotorCreators[kind]() : nullptr;
}

#include "platform/Safeguards.h"
