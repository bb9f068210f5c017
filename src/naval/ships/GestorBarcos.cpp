// The ship manager's list and definitions, and the making of a ship proc from its entry.
#include "naval/ships/GestorBarcos.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

svcGestorBarcos::svcGestorBarcos(const CProcTree* pTree)
{
    if (pTree != nullptr)
    {
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
    }
}

bool svcGestorBarcos::LoadDefBarcos(const StrHandle& hFichero)
{
    if (m_bLoaded)
        return false;
    m_hDefBarcosFileName = hFichero;
    m_listaBarcos.clear();
    m_bLoaded = hFichero && m_Defs.LoadFile(hFichero);
    m_idCounter = 1;
    return m_bLoaded;
}

uint32_t svcGestorBarcos::CreateBarco(uint32_t uIDBarcoCampana, const TPosicionInicial& /*posicion*/,
                                      CProc* pPadre)
{
    const TBarco* pBarco = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetBarco(uIDBarcoCampana) : nullptr;
    if (!m_bLoaded || pBarco == nullptr || m_pDefBarcos == nullptr)
        return 0;
    const StrHandle hClave = m_pDefBarcos->MakeClavePaisBarco(pBarco->uIdxIDDef);
    const CSBNode def = hClave ? m_Defs.GetChild(hClave) : CSBNode();
    const StrHandle hProc = def.GetChild("PROC").GetValueHandle();
    CProc* pProc = !def.IsEmpty() && hProc ? CObjectFactory::CreateByHandle(hProc, pPadre) : nullptr;
    if (pProc == nullptr)
        return 0;
    const uint32_t uID = kPrefijoID | m_idCounter++;
    m_listaBarcos.push_back({uID, pProc});
    // The ship's own data (identifiers, its start place, class and side) come with the ships.
    pProc->Start(def);
    return uID;
}

uint32_t svcGestorBarcos::GetFirstBarcoID() const
{
    return m_listaBarcos.empty() ? 0 : m_listaBarcos.front().m_uIDBarco;
}

uint32_t svcGestorBarcos::GetNextBarcoID(uint32_t uIDBarco) const
{
    for (size_t i = 0; i + 1 < m_listaBarcos.size(); ++i)
        if (m_listaBarcos[i].m_uIDBarco == uIDBarco)
            return m_listaBarcos[i + 1].m_uIDBarco;
    return 0;
}

CProc* svcGestorBarcos::GetBarco(uint32_t uIDBarco) const
{
    for (const NODO_BARCO& nodo : m_listaBarcos)
        if (nodo.m_uIDBarco == uIDBarco)
            return nodo.m_pBarco;
    return nullptr;
}

void svcGestorBarcos::RemoveBarco(uint32_t uIDBarco)
{
    std::erase_if(
        m_listaBarcos, [uIDBarco](const NODO_BARCO& nodo) { return nodo.m_uIDBarco == uIDBarco; });
}
