// CDatosMapaGestion: creation from the definitions, reset and lookups.
#include "campaign/state/DatosMapaGestion.h"

#include "campaign/defs/MapDefs.h"

namespace
{
// Returns the first match in creation order, or null. The records live on the heap behind
// unique_ptr, so the pointer survives growth of the list and ends with the record. It is non-const
// even when a const method asks, since unique_ptr does not pass constness on.
template <class T> T* FindIf(const std::vector<std::unique_ptr<T>>& list, auto pred)
{
    for (const auto& pRecord : list)
        if (pred(*pRecord))
            return pRecord.get();
    return nullptr;
}

// Writing the bound as i + 1 keeps an empty list from underflowing. With A, B, C, asking after B
// gives C; asking after C, null or a record from elsewhere gives null. Each step searches from the
// front, so a full walk costs quadratic time.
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

// Empties the campaign's records while keeping the services, so creation can start again from the
// same definitions. Record pointers obtained earlier are invalid afterwards.
void CDatosMapaGestion::Reset()
{
    m_Paises.clear();
    m_Provincias.clear();
    m_Capitales.clear();
    m_Puertos.clear();
    // Swapping with a temporary frees the storage too, which clear() does not promise.
    std::vector<TInfoDestinoRutaMaritima>().swap(m_DestinosRutasMaritimas);
    m_Construcciones.Clear();
    m_InfoAgrupMovs.clear();
    m_HistorialGest.clear();
    // Turns count from 1, so a fresh state is already in its first turn.
    m_uActTurn = 1;
    ClearBloquesTurno();
    m_bMsgBienvenidaOk = false;
    m_bFirstInitDone = true;
    // A new campaign, or a file without their chunks, must not inherit the last campaign's.
    m_setProvConquistadas.Clear();
    ClearTraslados(0);
    ClearTraslados(1);
    m_InfoEncuentrosFlotas.clear();
    // The list sizes come back from the names file, the places from the save or the new campaign's reset.
    m_infoNombres = {};
}

// The record gets two keys: its identifier, which is the handle number of the definition's name,
// and the definition index. An unnamed definition has no identifier to give, so it fails with 0
// just like a missing one.
uint32_t CDatosMapaGestion::CreateCapital(uint32_t uIdxDef)
{
    const sDefCapital* pDef =
        m_Servicios.pDefCapitales ? m_Servicios.pDefCapitales->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr || !pDef->hName)
        return 0;
    m_Capitales.push_back(std::make_unique<sCapital>(sCapital{pDef->hName.Id(), uIdxDef}));
    return pDef->hName.Id();
}

// Keyed like a capital, by the name's handle number and the definition index. The result 0 means
// nothing was appended.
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
    // Index 0 means the definition names no capital, and likewise for the port below. A capital or
    // port that cannot be created also leaves 0 here, and the province is still created without
    // it.
    pProvincia->uIDCapital = pDef->uIdxCapital != 0 ? CreateCapital(pDef->uIdxCapital) : 0;
    pProvincia->uIDPuerto = pDef->uIdxPuerto != 0 ? CreatePuerto(pDef->uIdxPuerto) : 0;
    pProvincia->produccion = pDef->prodInicial;
    m_Provincias.push_back(std::move(pProvincia));
    return pDef->hName.Id();
}

// Needs the provinces to exist already: an initial province that was not created is left out of
// the set without failing the country. Duplicates are refused, as for provinces.
uint32_t CDatosMapaGestion::CreatePais(uint32_t uIdxDef)
{
    const sDefPais* pDef = m_Servicios.pDefPaises ? m_Servicios.pDefPaises->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr || !pDef->hName || GetPais(pDef->hName.Id()) != nullptr)
        return 0;
    auto pPais = std::make_unique<sPais>();
    pPais->uIDThis = pDef->hName.Id();
    pPais->uIdxIDDefThis = uIdxDef;
    // Ends the search at the first province that names a capital, whether or not that capital
    // exists. If the provinces name capitals 0, 7 and 9, the second one decides: with 7 created
    // uIDCapital is its identifier, with 7 absent it is 0 and 9 is not tried.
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

// Searches by definition index, a different number from the identifier GetPais takes. Both are
// uint32_t, so the compiler will not catch one passed for the other.
sPais* CDatosMapaGestion::GetPaisPorIdxDef(uint32_t uIdxDef) const
{
    return FindIf(
        m_Paises, [uIdxDef](const sPais& p) { return p.uIdxIDDefThis == uIdxDef; });
}

sPais* CDatosMapaGestion::FirstPais() const
{
    return m_Paises.empty() ? nullptr : m_Paises.front().get();
}

// Continues a walk begun with FirstPais, in creation order, and gives null after the last country.
sPais* CDatosMapaGestion::NextPais(const sPais* pPais) const
{
    return NextOf(m_Paises, pPais);
}

sProvincia* CDatosMapaGestion::GetProvincia(uint32_t uIDProvincia) const
{
    return FindIf(
        m_Provincias, [uIDProvincia](const sProvincia& p) { return p.uIDThis == uIDProvincia; });
}

// Translates from definition to record. CreatePais and GetProvinciasAdyacentes depend on it
// because definitions refer to provinces by index.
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

// The pool hands out a const record; the cast lets callers edit it, in line with the other
// lookups.
sConstruccion* CDatosMapaGestion::GetConstruccion(uint32_t uIDConstruccion) const
{
    return const_cast<sConstruccion*>(m_Construcciones.Get(uIDConstruccion));
}

// Has only two answers: whatever is not marked as sea counts as land, including a province whose
// definition cannot be found.
uint32_t CDatosMapaGestion::GetTipoProvincia(const sProvincia& provincia) const
{
    const sDefProvincia* pDef =
        m_Servicios.pDefProvincias ? m_Servicios.pDefProvincias->GetDef(provincia.uIdxIDDefThis) : nullptr;
    return pDef != nullptr && pDef->ubicacion == PROVINCIA_MAR ? PROVINCIA_MAR : PROVINCIA_TIERRA;
}

// The province type is part of the search, so a group identifier found in a province of the other
// type is passed over. The pair of type and identifier decides the result.
sProvincia* CDatosMapaGestion::GetProvinciaDeAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo) const
{
    return FindIf(
        m_Provincias,
        [&](const sProvincia& p) {
            return GetTipoProvincia(p) == uTipo && p.efectivoMilitar.setAgrupaciones.Contains(uIDAgrupacion);
        });
}

// Same search as for groups, but over the single elements of the military force.
sProvincia* CDatosMapaGestion::GetProvinciaDeElemento(uint32_t uIDElemento, uint32_t uTipo) const
{
    return FindIf(
        m_Provincias, [&](const sProvincia& p)
        { return GetTipoProvincia(p) == uTipo && p.efectivoMilitar.setElementos.Contains(uIDElemento); });
}

// Goes from the record's definition index to the definition's text identifier. An unknown country
// or an absent converter gives an empty handle.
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

// Looks in the commercial force, which is kept apart from the military one, so a ship listed only
// there is not found by GetProvinciaDeElemento.
sProvincia* CDatosMapaGestion::GetProvinciaDeElementoComercial(uint32_t uIDBarco, uint32_t uTipo) const
{
    return FindIf(
        m_Provincias, [&](const sProvincia& p)
        { return GetTipoProvincia(p) == uTipo && p.efectivoComecial.setElementos.Contains(uIDBarco); });
}

// Provinces without a capital hold 0, so an argument of 0 matches the first of those and does not
// give null.
sProvincia* CDatosMapaGestion::GetProvinciaDeCapital(uint32_t uIDCapital) const
{
    return FindIf(
        m_Provincias, [uIDCapital](const sProvincia& p) { return p.uIDCapital == uIDCapital; });
}

// As with capitals, 0 matches the first province without a port.
sProvincia* CDatosMapaGestion::GetProvinciaDePuerto(uint32_t uIDPuerto) const
{
    return FindIf(
        m_Provincias, [uIDPuerto](const sProvincia& p) { return p.uIDPuerto == uIDPuerto; });
}

// The construction record is not consulted; the owner is the first province whose set contains the
// identifier.
sProvincia* CDatosMapaGestion::GetProvinciaDeConstruccion(uint32_t uIDConstruccion) const
{
    return FindIf(
        m_Provincias,
        [uIDConstruccion](const sProvincia& p) { return p.setConstrucciones.Contains(uIDConstruccion); });
}

// Resolves text to definition and definition index to record, so a country that is defined but was
// never created gives null.
sPais* CDatosMapaGestion::GetPaisPorIDDef(const StrHandle& hIDDef) const
{
    if (m_Servicios.pDefPaises == nullptr || !hIDDef)
        return nullptr;
    const sDefPais* pDef = m_Servicios.pDefPaises->GetDefByID(hIDDef);
    return pDef != nullptr ? GetPaisPorIdxDef(pDef->uIdxIDThis) : nullptr;
}

// Answers with the country recorded in the province's uIDInitPais. Invaded, added and lost
// provinces are not considered, so this need not be the present holder.
sPais* CDatosMapaGestion::GetPaisDeCapital(uint32_t uIDCapital) const
{
    const sProvincia* pProvincia = GetProvinciaDeCapital(uIDCapital);
    return pProvincia != nullptr ? GetPais(pProvincia->uIDInitPais) : nullptr;
}

// Follows the same path as GetPaisDeCapital and also answers with the initial country.
sPais* CDatosMapaGestion::GetPaisDePuerto(uint32_t uIDPuerto) const
{
    const sProvincia* pProvincia = GetProvinciaDePuerto(uIDPuerto);
    return pProvincia != nullptr ? GetPais(pProvincia->uIDInitPais) : nullptr;
}

uint32_t CDatosMapaGestion::GetCapitalIDPorIdxDef(uint32_t uIdxDef) const
{
    const sCapital* pCapital = GetCapitalPorIdxDef(uIdxDef);
    return pCapital != nullptr ? pCapital->uIDThis : 0;
}

sCapital* CDatosMapaGestion::GetCapitalDeProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia = GetProvincia(uIDProvincia);
    return pProvincia != nullptr ? GetCapital(pProvincia->uIDCapital) : nullptr;
}

// Searches the definitions of the initial provinces again and ignores the stored uIDCapital.
// Unlike CreatePais it goes on when a named capital does not exist: with provinces naming 0, 7 and
// 9 and only 9 created, it returns 9.
sCapital* CDatosMapaGestion::GetCapitalDePais(uint32_t uIDPais) const
{
    const sPais* pPais = GetPais(uIDPais);
    if (pPais == nullptr || m_Servicios.pDefProvincias == nullptr)
        return nullptr;
    for (uint32_t uIDProvincia : pPais->setProvIniciales)
    {
        const sProvincia* pProvincia = GetProvincia(uIDProvincia);
        const sDefProvincia* pDef =
            pProvincia != nullptr ? m_Servicios.pDefProvincias->GetDef(pProvincia->uIdxIDDefThis) : nullptr;
        if (sCapital* pCapital =
                pDef != nullptr && pDef->uIdxCapital != 0 ? GetCapitalPorIdxDef(pDef->uIdxCapital) : nullptr)
            return pCapital;
    }
    return nullptr;
}

sPuerto* CDatosMapaGestion::FirstPuerto() const
{
    return m_Puertos.empty() ? nullptr : m_Puertos.front().get();
}

sPuerto* CDatosMapaGestion::NextPuerto(const sPuerto* pPuerto) const
{
    return NextOf(m_Puertos, pPuerto);
}

// Zero means the port is unknown. GetPuertoIDPorIdxDef is the reverse translation and uses the
// same convention.
uint32_t CDatosMapaGestion::GetIdxDefPuerto(uint32_t uIDPuerto) const
{
    const sPuerto* pPuerto = GetPuerto(uIDPuerto);
    return pPuerto != nullptr ? pPuerto->uIdxIDDefThis : 0;
}

uint32_t CDatosMapaGestion::GetPuertoIDPorIdxDef(uint32_t uIdxDef) const
{
    const sPuerto* pPuerto = GetPuertoPorIdxDef(uIdxDef);
    return pPuerto != nullptr ? pPuerto->uIDThis : 0;
}

// Null ends the walk here, so the pool is asked only about an actual record.
sConstruccion* CDatosMapaGestion::NextConstruccion(const sConstruccion* pConstruccion) const
{
    return pConstruccion != nullptr ? m_Construcciones.Next(pConstruccion) : nullptr;
}

// Points into the country's own list, so changes through it alter the country. It holds only while
// that entry stays where it is.
TInfoProvInvadida* CDatosMapaGestion::GetProvInvadida(uint32_t uIDPais, uint32_t uIDProvincia) const
{
    sPais* pPais = GetPais(uIDPais);
    if (pPais == nullptr)
        return nullptr;
    for (TInfoProvInvadida& invadida : pPais->listProvInvadidas)
        if (invadida.uIDProvincia == uIDProvincia)
            return &invadida;
    return nullptr;
}

// Returns the address of the entry inside the caller's list, valid until that list changes. The
// loop variable must stay a reference, since a copy would give the address of a local.
const uint32_t* CDatosMapaGestion::FindIDEnLista(uint32_t uID, const std::vector<uint32_t>& lista)
{
    for (const uint32_t& uEntry : lista)
        if (uEntry == uID)
            return &uEntry;
    return nullptr;
}

// Losses are taken out last, so they win over the other lists: initial 1, 2, 3 with 7 invaded, 8
// added and 2 lost gives 1, 3, 7, 8. The output is not cleared first, so results accumulate, and a
// lost province already in it is removed too.
void CDatosMapaGestion::GetProvinciasDePais(uint32_t uIDPais, CIdSet& out) const
{
    const sPais* pPais = GetPais(uIDPais);
    if (pPais == nullptr)
        return;
    out.InsertAll(pPais->setProvIniciales);
    for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
        out.Insert(invadida.uIDProvincia);
    out.InsertAll(pPais->setProvAmpliadas);
    for (uint32_t uID : pPais->setProvPerdidas)
        out.Remove(uID);
}

// Reads uIDInitPais from every province and not the country's own set, so it works even when no
// record exists for the country. Results are added to what the set holds.
void CDatosMapaGestion::GetProvinciasIniciales(uint32_t uIDPais, CIdSet& out) const
{
    for (const auto& pProvincia : m_Provincias)
        if (pProvincia->uIDInitPais == uIDPais)
            out.Insert(pProvincia->uIDThis);
}

// Adjacency is stored in the definitions as indices, so each neighbour is translated to the
// identifier of its record. Neighbours that were not created are dropped.
void CDatosMapaGestion::GetProvinciasAdyacentes(uint32_t uIDProvincia, CIdSet& out) const
{
    const sProvincia* pProvincia = GetProvincia(uIDProvincia);
    const sDefProvincia* pDef = pProvincia != nullptr && m_Servicios.pDefProvincias != nullptr
                                    ? m_Servicios.pDefProvincias->GetDef(pProvincia->uIdxIDDefThis)
                                    : nullptr;
    if (pDef == nullptr)
        return;
    for (const CKeyedPoolList::SNode* pNode = pDef->setProvAdyacentes.GetFirst(); pNode != nullptr;
         pNode = pNode->m_pNext)
        if (const sProvincia* pAdyacente = GetProvinciaPorIdxDef(pNode->m_data))
            out.Insert(pAdyacente->uIDThis);
}

// Adds the military elements only, without the commercial ones. An unknown province leaves the set
// unchanged.
void CDatosMapaGestion::GetElementosDeProvincia(uint32_t uIDProvincia, CIdSet& out) const
{
    if (const sProvincia* pProvincia = GetProvincia(uIDProvincia))
        out.InsertAll(pProvincia->efectivoMilitar.setElementos);
}

#include "platform/Safeguards.h"
