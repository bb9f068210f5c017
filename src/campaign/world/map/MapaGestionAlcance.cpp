// svcMapaGestion: ports and the seas they open into, the countries' rings of influence, and the provinces
// reached from a province step by step.
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/containers/KeyedPoolList.h"

#include <limits>

namespace
{
// Flag bits that steer BuscarAlcanceDesde. The terrain bits decide which provinces the walk may
// enter, the country bits decide which of those are reported, and the last two bits add coasts or
// port seas on top.
constexpr uint32_t kAlcanceInicio = 0x01;
constexpr uint32_t kAlcanceMismoPais = 0x02;
constexpr uint32_t kAlcanceOtroPais = 0x08;
constexpr uint32_t kAlcanceTierra = 0x10;
constexpr uint32_t kAlcanceMar = 0x20;
constexpr uint32_t kAlcanceCosteras = 0x40;
constexpr uint32_t kAlcanceMaresDePuerto = 0x80;
// Sets all eight bits, including 0x04, which has no name here and is tested nowhere in this
// search. Callers clear bits from it to narrow a search.
constexpr uint32_t kAlcanceTodo = 0xFF;
} // namespace

// Ports.

void svcMapaGestion::GetPuertosDePais(uint32_t uIDPais, CKeyedPoolList& puertos, bool bIncluirPerdidas) const
{
    // Walks setProvIniciales only, so a port in a province outside that set is not reported even
    // if the country holds it now.
    const sPais* pPais = RegistroPais(uIDPais);
    if (pPais == nullptr)
        return;
    for (uint32_t uID : pPais->setProvIniciales)
    {
        const sProvincia* p = RegistroProvincia(uID);
        // A port counts only in a province of type 0. Provinces in setProvPerdidas drop out unless
        // the caller asks for them.
        if (p == nullptr || p->uIDPuerto == 0 || DatosMapa()->GetTipoProvincia(*p) != 0 ||
            (!bIncluirPerdidas && pPais->setProvPerdidas.Contains(uID)))
            continue;
        puertos.Insert(p->uIDPuerto);
    }
}

// Rings are cumulative: uAnillo 0 reads only setNivelInfluencia1, 1 adds the second set, and 2 or
// more reads all three. Results are added to whatever provincias already holds.
void svcMapaGestion::GetProvinciasAlcancePuerto(uint32_t uIDPuerto, uint32_t uAnillo,
                                                CKeyedPoolList& provincias) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    const sPuerto* pPuerto = pMapa != nullptr ? pMapa->GetPuerto(uIDPuerto) : nullptr;
    const sDefPuerto* pDef = pPuerto != nullptr && m_Servicios.pDefPuertos != nullptr
                                 ? m_Servicios.pDefPuertos->GetDef(pPuerto->uIdxIDDefThis)
                                 : nullptr;
    if (pDef == nullptr)
        return;
    const CKeyedPoolList* anillos[] = {&pDef->setNivelInfluencia1, &pDef->setNivelInfluencia2,
                                       &pDef->setNivelInfluencia3};
    // The sets hold definition indexes, not province IDs, so each entry is translated through the
    // map data and skipped if no province matches. The i < 3 test keeps a large uAnillo inside the
    // array.
    for (uint32_t i = 0; i < 3 && i <= uAnillo; ++i)
        for (const CKeyedPoolList::SNode* p = anillos[i]->GetFirst(); p != nullptr; p = p->m_pNext)
            if (const sProvincia* pMar = pMapa->GetProvinciaPorIdxDef(p->m_data))
                provincias.Insert(pMar->uIDThis);
}

void svcMapaGestion::GetProvinciasMaritimasAdyacentes(uint32_t uIDProvincia, CKeyedPoolList& provincias) const
{
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    if (p != nullptr && p->uIDPuerto != 0 && DatosMapa()->GetTipoProvincia(*p) == 0)
        GetProvinciasAlcancePuerto(p->uIDPuerto, 0, provincias);
}

// Inverse of GetProvinciasMaritimasAdyacentes: there is no direct lookup from sea to coast, so it
// scans the whole map and keeps each port province whose ring 0 contains this sea. The cost grows
// with the number of provinces, which matters when it is called inside a search.
void svcMapaGestion::GetProvinciasCosterasDe(uint32_t uIDProvinciaMaritima, CKeyedPoolList& provincias) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    if (pMapa == nullptr)
        return;
    for (const sProvincia* p = pMapa->FirstProvincia(); p != nullptr; p = pMapa->NextProvincia(p))
    {
        if (p->uIDPuerto == 0 || pMapa->GetTipoProvincia(*p) != 0)
            continue;
        CKeyedPoolList mares(true);
        GetProvinciasMaritimasAdyacentes(p->uIDThis, mares);
        if (mares.Contains(uIDProvinciaMaritima))
            provincias.Insert(p->uIDThis);
    }
}

// Goes from port to province record, then to the live province object, and asks that for its
// building of type 1. A result of 0 means that some link in this chain was missing.
uint32_t svcMapaGestion::GetIDEdificioPuerto(uint32_t uIDPuerto) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    const sProvincia* p = pMapa != nullptr && uIDPuerto != 0 ? pMapa->GetProvinciaDePuerto(uIDPuerto) : nullptr;
    const CProvincia* pProvincia = p != nullptr ? BuscarProvincia(p->uIDThis) : nullptr;
    return pProvincia != nullptr && pProvincia->GetTipoProvincia() == 0 ? pProvincia->GetIDEdificioDeTipo(1, 0) : 0;
}

uint32_t svcMapaGestion::GetIDEdificioPuertoPorIdxDef(uint32_t uIdxPuerto) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    const sPuerto* pPuerto = pMapa != nullptr ? pMapa->GetPuertoPorIdxDef(uIdxPuerto) : nullptr;
    return pPuerto != nullptr ? GetIDEdificioPuerto(pPuerto->uIDThis) : 0;
}

const CEdificio* svcMapaGestion::GetEdificioPuertoPorIdx(uint32_t uIdxPuerto) const
{
    const uint32_t uIDEdificio = GetIDEdificioPuertoPorIdxDef(uIdxPuerto);
    return uIDEdificio != 0 ? GetEdificio(uIDEdificio) : nullptr;
}

// The owner is found through the port building, so the result is 0 when the province has no such
// building, even if the province itself has an owner.
uint32_t svcMapaGestion::GetIDJugadorImperioDePuerto(uint32_t uIdxPuerto) const
{
    const CEdificio* pEdificio = GetEdificioPuertoPorIdx(uIdxPuerto);
    const CProvincia* pProvincia = pEdificio != nullptr ? BuscarProvincia(pEdificio->GetIDProvincia()) : nullptr;
    return pProvincia != nullptr ? pProvincia->GetIDJugadorImperio() : 0;
}

// Rings of countries.

void svcMapaGestion::IndicesEnAnillo(uint32_t uIDPais, uint32_t uAnillo, CIdSet& indices) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    const svcDefPaises* pDefs = m_Servicios.pDefPaises;
    const sDefPais* pDef = pPais != nullptr && pDefs != nullptr ? pDefs->GetDef(pPais->uIdxIDDefThis) : nullptr;
    if (pDef == nullptr)
        return;
    // From ring 2 on, the influence sets are ignored and every definition whose category is not -1
    // is taken. A country in setInfluencia1 with category -1 is therefore in ring 0 but not in
    // ring 2.
    if (uAnillo >= 2)
    {
        for (const auto& pOtro : pDefs->GetDefs())
            if (pOtro != nullptr && pDefs->GetCategoriaPais(pOtro->uIdxIDThis) != -1)
                indices.Insert(pOtro->uIdxIDThis);
        return;
    }
    for (const CKeyedPoolList::SNode* p = pDef->setInfluencia1.GetFirst(); p != nullptr; p = p->m_pNext)
        indices.Insert(p->m_data);
    if (uAnillo == 1)
        for (const CKeyedPoolList::SNode* p = pDef->setInfluencia2.GetFirst(); p != nullptr; p = p->m_pNext)
            indices.Insert(p->m_data);
}

void svcMapaGestion::GetPaisesEnAnillo(uint32_t uIDPais, uint32_t uAnillo, CKeyedPoolList& paises) const
{
    if (RegistroPais(uIDPais) == nullptr)
        return;
    // Rings are defined on definition indexes, while callers work with country IDs, hence the two
    // sets and the conversion between them.
    CIdSet indices;
    IndicesEnAnillo(uIDPais, uAnillo, indices);
    CIdSet ids;
    m_Servicios.pEstado->GetPaisesPorIdxDef(1, indices, ids);
    for (uint32_t uID : ids)
        paises.Insert(uID);
    // The country itself belongs to each of its rings, whatever its influence sets say.
    paises.Insert(uIDPais);
}

void svcMapaGestion::GetPaisesPorAnillos(uint32_t uIDPais, CKeyedPoolList& paises, uint32_t uAnilloMax) const
{
    if (RegistroPais(uIDPais) == nullptr)
        return;
    paises.Insert(uIDPais);
    // Merges the rings one by one because ring 2 need not contain the lower ones. The second bound
    // stops at ring 2, so a uAnilloMax of 5 gives the same result as 2.
    for (uint32_t uAnillo = 0; uAnillo <= uAnilloMax && uAnillo <= 2; ++uAnillo)
        GetPaisesEnAnillo(uIDPais, uAnillo, paises);
}

void svcMapaGestion::GetPaisesPorAnillosDe(uint32_t uIDPais, uint32_t uIDJugador, CKeyedPoolList& paises,
                                           uint32_t uAnilloMax) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    // Intersects the rings with the countries the player controls. uIDPais gets no exception: it
    // is left out if the player does not control it.
    CKeyedPoolList controlados(true);
    pJugador->GetPaisesControlados(controlados);
    CKeyedPoolList todos(true);
    GetPaisesPorAnillos(uIDPais, todos, uAnilloMax);
    for (const CKeyedPoolList::SNode* p = todos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (controlados.Contains(p->m_data))
            paises.Insert(p->m_data);
}

// Reach.

void svcMapaGestion::BuscarAlcanceDesde(uint32_t uIDProvincia, uint32_t uFlags, int32_t iProfundidad,
                                        CKeyedPoolList& alcance) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    const sProvincia* pInicio = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    // Ends the recursion: depth 1 looks at the start and its direct neighbours, and the calls made
    // from there arrive with 0 and return.
    if (pInicio == nullptr || iProfundidad < 1)
        return;
    CIdSet candidatas;
    pMapa->GetProvinciasAdyacentes(uIDProvincia, candidatas);
    // The start joins its own neighbours so that it passes the same terrain test and can
    // contribute its port seas or coasts.
    candidatas.Insert(uIDProvincia);
    for (uint32_t uID : candidatas)
    {
        const sProvincia* p = pMapa->GetProvincia(uID);
        // alcance is both the result and the record of what to skip, so provinces the caller put
        // there beforehand are neither examined nor walked through.
        if (p == nullptr || alcance.Contains(uID))
            continue;
        // Type 1 is treated as sea and any other type as land. A province whose terrain bit is
        // missing is dropped entirely, so the walk does not pass through it.
        if (pMapa->GetTipoProvincia(*p) == 1)
        {
            if ((uFlags & kAlcanceMar) == 0)
                continue;
            // These extra coasts go in without any country test.
            if ((uFlags & kAlcanceCosteras) != 0)
                GetProvinciasCosterasDe(uID, alcance);
        }
        else
        {
            if ((uFlags & kAlcanceTierra) == 0)
                continue;
            if ((uFlags & kAlcanceMaresDePuerto) != 0)
                GetProvinciasMaritimasAdyacentes(uID, alcance);
        }
        if (uID == uIDProvincia)
        {
            if ((uFlags & kAlcanceInicio) != 0)
                alcance.Insert(uID);
            continue;
        }
        // The comparison is with the province this step started from, not with the origin of the
        // whole search. Going from A in country 1 through B to C, both in country 2, C counts as
        // the same country.
        const bool bMismoPais = p->uIDActPais == pInicio->uIDActPais;
        if ((bMismoPais && (uFlags & kAlcanceMismoPais) != 0) || (!bMismoPais && (uFlags & kAlcanceOtroPais) != 0))
            alcance.Insert(uID);
        // Runs even when the country test rejected the province, so the walk can cross it to reach
        // others. Only iProfundidad bounds this, since rejected provinces are not remembered.
        BuscarAlcanceDesde(uID, uFlags, iProfundidad - 1, alcance);
    }
}

void svcMapaGestion::GetProvinciasVecinas(uint32_t uIDProvincia, uint32_t uFlags, uint32_t uProfundidad,
                                          CKeyedPoolList& provincias) const
{
    // Without the cap, a depth above the int32_t maximum would turn negative in the cast and the
    // search would return nothing.
    const uint32_t uMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    BuscarAlcanceDesde(uIDProvincia, uFlags, static_cast<int32_t>(uProfundidad < uMax ? uProfundidad : uMax),
                       provincias);
}

// Spreads outwards in waves, so costeras is ordered by distance in steps. Duplicates are not
// filtered, and the starting province's own coast is not added, because only newly reached
// provinces are looked up.
void svcMapaGestion::BuscarPuertosCercanos(uint32_t uIDProvinciaMaritima, std::vector<uint32_t>& costeras) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    if (pMapa == nullptr)
        return;
    CIdSet vistas;
    CIdSet actuales{uIDProvinciaMaritima};
    while (!actuales.IsEmpty())
    {
        CIdSet pendientes;
        // Marking provinces as seen before expanding them keeps later waves from returning to
        // them, which is what makes the loop end.
        for (uint32_t uID : actuales)
            if (vistas.Insert(uID))
                pendientes.Insert(uID);
        CIdSet nuevas;
        for (uint32_t uID : pendientes)
        {
            const sProvincia* p = pMapa->GetProvincia(uID);
            if (p == nullptr)
                continue;
            // Keeps each step on its own terrain: a sea province expands only to sea and a land
            // one only to land. For sea the mask is 0xFF without 0x50, which is 0xAF.
            const uint32_t uFlags = pMapa->GetTipoProvincia(*p) == 1
                                        ? kAlcanceTodo & ~(kAlcanceTierra | kAlcanceCosteras)
                                        : kAlcanceTodo & ~(kAlcanceMar | kAlcanceMaresDePuerto);
            CKeyedPoolList paso(true);
            BuscarAlcanceDesde(uID, uFlags, 1, paso);
            for (const CKeyedPoolList::SNode* n = paso.GetFirst(); n != nullptr; n = n->m_pNext)
                if (!vistas.Contains(n->m_data))
                    nuevas.Insert(n->m_data);
        }
        for (uint32_t uID : nuevas)
            if (const uint32_t uCostera = GetIDProvinciaCosteraDe(uID); uCostera != 0)
                costeras.push_back(uCostera);
        actuales = nuevas;
    }
}

#include "platform/Safeguards.h"

void svcMapaGestion::SetEstadoResaltadoProvincia(uint32_t uIDProvincia, uint32_t uEstado)
{
    if (CProvincia* pProvincia = GetProvincia(uIDProvincia); pProvincia != nullptr)
        pProvincia->SetEstadoResaltado(uEstado);
}

uint32_t svcMapaGestion::GetEstadoResaltadoProvincia(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = GetProvincia(uIDProvincia);
    // An unknown province reports state 4 instead of failing.
    return pProvincia != nullptr ? pProvincia->GetEstadoResaltado() : 4;
}
