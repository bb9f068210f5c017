#include "campaign/state/DatosMapaGestion.h"

#include "campaign/defs/MapDefs.h"

namespace
{
template <class T> T* FindIf(const std::vector<std::unique_ptr<T>>& list, auto pred)
{
    for (const auto& pRecord : list)
        if (pred(*pRecord))
            return pRecord.get();
    return nullptr;
}

template <class T> T* NextOf(const std::vector<std::unique_ptr<T>>& list, const T* pRecord)
{
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].get() == pRecord)
            return list[i + 1].get();
    return nullptr;
}
} // namespace

CDatosMapaGestion::CDatosMapaGestion(const SServicios& servicios) : m_Servicios(servicios) {}

CDatosMapaGestion::~CDatosMapaGestion() = default;

void CDatosMapaGestion::Reset()
{
    m_Paises.clear();
    m_Provincias.clear();
    m_Capitales.clear();
    m_Puertos.clear();
    m_Construcciones.Clear();
    m_uActTurn = 1;
    m_bFirstInitDone = true;
    LimpiarBloquesTurno();
}

uint32_t CDatosMapaGestion::CreateCapital(uint32_t uIdxDef)
{
    const sDefCapital* pDef =
        m_Servicios.pDefCapitales ? m_Servicios.pDefCapitales->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr || !pDef->hName)
        return 0;
    m_Capitales.push_back(std::make_unique<sCapital>(sCapital{pDef->hName.Id(), uIdxDef}));
    return pDef->hName.Id();
}

uint32_t CDatosMapaGestion::CreatePuerto(uint32_t uIdxDef)
{
    const sDefPuerto* pDef = m_Servicios.pDefPuertos ? m_Servicios.pDefPuertos->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr || !pDef->hName)
        return 0;
    m_Puertos.push_back(std::make_unique<sPuerto>(sPuerto{pDef->hName.Id(), uIdxDef}));
    return pDef->hName.Id();
}

uint32_t CDatosMapaGestion::CreateProvincia(uint32_t uIdxDef)
{
    const sDefProvincia* pDef =
        m_Servicios.pDefProvincias ? m_Servicios.pDefProvincias->GetDef(uIdxDef) : nullptr;
    // A province created twice would answer every lookup by its identifier with the first one only.
    if (pDef == nullptr || !pDef->hName || GetProvincia(pDef->hName.Id()) != nullptr)
        return 0;
    auto pProvincia = std::make_unique<sProvincia>();
    pProvincia->uIDThis = pDef->hName.Id();
    pProvincia->uIdxIDDefThis = uIdxDef;
    pProvincia->uIDCapital = pDef->uIdxCapital != 0 ? CreateCapital(pDef->uIdxCapital) : 0;
    pProvincia->uIDPuerto = pDef->uIdxPuerto != 0 ? CreatePuerto(pDef->uIdxPuerto) : 0;
    m_Provincias.push_back(std::move(pProvincia));
    return pDef->hName.Id();
}

uint32_t CDatosMapaGestion::CreatePais(uint32_t uIdxDef)
{
    const sDefPais* pDef = m_Servicios.pDefPaises ? m_Servicios.pDefPaises->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr || !pDef->hName || GetPais(pDef->hName.Id()) != nullptr)
        return 0;
    auto pPais = std::make_unique<sPais>();
    pPais->uIDThis = pDef->hName.Id();
    pPais->uIdxIDDefThis = uIdxDef;
    bool bCapitalBuscada = false;
    for (const CKeyedPoolList::SNode* pNode = pDef->setProvIniciales.GetFirst(); pNode != nullptr;
         pNode = pNode->m_pNext)
    {
        const sProvincia* pProvincia = GetProvinciaPorIdxDef(pNode->m_data);
        if (pProvincia != nullptr)
            pPais->setProvIniciales.Insert(pProvincia->uIDThis);
        // The capital of the first initial province whose definition names one, when it was created.
        const sDefProvincia* pDefProvincia =
            m_Servicios.pDefProvincias ? m_Servicios.pDefProvincias->GetDef(pNode->m_data) : nullptr;
        if (!bCapitalBuscada && pDefProvincia != nullptr && pDefProvincia->uIdxCapital != 0)
        {
            const sCapital* pCapital = GetCapitalPorIdxDef(pDefProvincia->uIdxCapital);
            pPais->uIDCapital = pCapital != nullptr ? pCapital->uIDThis : 0;
            bCapitalBuscada = true;
        }
    }
    m_Paises.push_back(std::move(pPais));
    return pDef->hName.Id();
}

sPais* CDatosMapaGestion::GetPais(uint32_t uIDPais) const
{
    return FindIf(
        m_Paises, [uIDPais](const sPais& p) { return p.uIDThis == uIDPais; });
}

sPais* CDatosMapaGestion::GetPaisPorIdxDef(uint32_t uIdxDef) const
{
    return FindIf(
        m_Paises, [uIdxDef](const sPais& p) { return p.uIdxIDDefThis == uIdxDef; });
}

sPais* CDatosMapaGestion::FirstPais() const
{
    return m_Paises.empty() ? nullptr : m_Paises.front().get();
}

sPais* CDatosMapaGestion::NextPais(const sPais* pPais) const
{
    return NextOf(m_Paises, pPais);
}

sProvincia* CDatosMapaGestion::GetProvincia(uint32_t uIDProvincia) const
{
    return FindIf(
        m_Provincias, [uIDProvincia](const sProvincia& p) { return p.uIDThis == uIDProvincia; });
}

sProvincia* CDatosMapaGestion::GetProvinciaPorIdxDef(uint32_t uIdxDef) const
{
    return FindIf(
        m_Provincias, [uIdxDef](const sProvincia& p) { return p.uIdxIDDefThis == uIdxDef; });
}

sProvincia* CDatosMapaGestion::FirstProvincia() const
{
    return m_Provincias.empty() ? nullptr : m_Provincias.front().get();
}

sProvincia* CDatosMapaGestion::NextProvincia(const sProvincia* pProvincia) const
{
    return NextOf(m_Provincias, pProvincia);
}

sCapital* CDatosMapaGestion::GetCapital(uint32_t uIDCapital) const
{
    return FindIf(
        m_Capitales, [uIDCapital](const sCapital& c) { return c.uIDThis == uIDCapital; });
}

sCapital* CDatosMapaGestion::GetCapitalPorIdxDef(uint32_t uIdxDef) const
{
    return FindIf(
        m_Capitales, [uIdxDef](const sCapital& c) { return c.uIdxIDDefThis == uIdxDef; });
}

sPuerto* CDatosMapaGestion::GetPuerto(uint32_t uIDPuerto) const
{
    return FindIf(
        m_Puertos, [uIDPuerto](const sPuerto& p) { return p.uIDThis == uIDPuerto; });
}

sPuerto* CDatosMapaGestion::GetPuertoPorIdxDef(uint32_t uIdxDef) const
{
    return FindIf(
        m_Puertos, [uIdxDef](const sPuerto& p) { return p.uIdxIDDefThis == uIdxDef; });
}

sConstruccion* CDatosMapaGestion::GetConstruccion(uint32_t uIDConstruccion) const
{
    return const_cast<sConstruccion*>(m_Construcciones.Get(uIDConstruccion));
}

uint32_t CDatosMapaGestion::GetTipoProvincia(const sProvincia& provincia) const
{
    const sDefProvincia* pDef =
        m_Servicios.pDefProvincias ? m_Servicios.pDefProvincias->GetDef(provincia.uIdxIDDefThis) : nullptr;
    return pDef != nullptr && pDef->ubicacion == PROVINCIA_MAR ? PROVINCIA_MAR : PROVINCIA_TIERRA;
}

sProvincia* CDatosMapaGestion::GetProvinciaDeAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo) const
{
    return FindIf(
        m_Provincias,
        [&](const sProvincia& p) {
            return GetTipoProvincia(p) == uTipo && p.efectivoMilitar.setAgrupaciones.Contains(uIDAgrupacion);
        });
}

sProvincia* CDatosMapaGestion::GetProvinciaDeElemento(uint32_t uIDElemento, uint32_t uTipo) const
{
    return FindIf(
        m_Provincias, [&](const sProvincia& p)
        { return GetTipoProvincia(p) == uTipo && p.efectivoMilitar.setElementos.Contains(uIDElemento); });
}

StrHandle CDatosMapaGestion::GetIDDefPais(uint32_t uIDPais) const
{
    const sPais* pPais = GetPais(uIDPais);
    return pPais != nullptr && m_Servicios.pConverter != nullptr
               ? m_Servicios.pConverter->GetIDFromIdx(pPais->uIdxIDDefThis, DEFCTX_PAISES)
               : StrHandle();
}

StrHandle CDatosMapaGestion::GetIDDefProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia = GetProvincia(uIDProvincia);
    return pProvincia != nullptr && m_Servicios.pConverter != nullptr
               ? m_Servicios.pConverter->GetIDFromIdx(pProvincia->uIdxIDDefThis, DEFCTX_PROVINCIAS)
               : StrHandle();
}

uint32_t CDatosMapaGestion::CreateConstruccion(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIDProvincia)
{
    sProvincia* pProvincia = GetProvincia(uIDProvincia);
    const uint32_t uID = pProvincia != nullptr ? NuevoID(m_Construcciones) : 0;
    sConstruccion* pConstruccion = uID != 0 ? m_Construcciones.Insert(uID) : nullptr;
    if (pConstruccion == nullptr)
        return 0;
    pConstruccion->uIdxIDDefThis = uIdxDef;
    pConstruccion->uIDJugador = uIDJugador;
    pConstruccion->uIDJugInicial = uIDJugador;
    pProvincia->setConstrucciones.Insert(uID);
    pProvincia->historial.construcciones.emplace_back(uID, uIdxDef, uIDJugador, m_uActTurn, 0);
    return uID;
}

void CDatosMapaGestion::MoveAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDDestino, uint32_t uTipo)
{
    sProvincia* pAntes = GetProvinciaDeAgrupacion(uIDAgrupacion, uTipo);
    sProvincia* pDestino = GetProvincia(uIDDestino);
    if (pDestino == nullptr || pAntes == pDestino)
        return;
    if (pDestino->efectivoMilitar.setAgrupaciones.Insert(uIDAgrupacion))
        pDestino->efectivoMilitar.listOrdenAgrupaciones.push_back(uIDAgrupacion);
    if (pAntes != nullptr)
        RemoveAgrupacionDeProvincia(uIDAgrupacion, pAntes->uIDThis);
}

void CDatosMapaGestion::MoveElemento(uint32_t uIDElemento, uint32_t uIDDestino, uint32_t uTipo)
{
    sProvincia* pAntes = GetProvinciaDeElemento(uIDElemento, uTipo);
    sProvincia* pDestino = GetProvincia(uIDDestino);
    if (pDestino == nullptr || pAntes == pDestino)
        return;
    pDestino->efectivoMilitar.setElementos.Insert(uIDElemento);
    if (pAntes != nullptr)
        pAntes->efectivoMilitar.setElementos.Remove(uIDElemento);
}

void CDatosMapaGestion::RemoveAgrupacionDeProvincia(uint32_t uIDAgrupacion, uint32_t uIDProvincia)
{
    sProvincia* pProvincia = GetProvincia(uIDProvincia);
    if (pProvincia == nullptr || !pProvincia->efectivoMilitar.setAgrupaciones.Remove(uIDAgrupacion))
        return;
    auto& orden = pProvincia->efectivoMilitar.listOrdenAgrupaciones;
    for (auto it = orden.begin(); it != orden.end(); ++it)
        if (*it == uIDAgrupacion)
        {
            orden.erase(it);
            break;
        }
}

void CDatosMapaGestion::RemoveElementoDeProvincia(uint32_t uIDElemento, uint32_t uIDProvincia)
{
    sProvincia* pProvincia = GetProvincia(uIDProvincia);
    if (pProvincia != nullptr)
        pProvincia->efectivoMilitar.setElementos.Remove(uIDElemento);
}

#include "platform/Safeguards.h"
