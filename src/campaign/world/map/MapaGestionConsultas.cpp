// svcMapaGestion: questions about provinces, countries and the players' provinces, answered from the records
// afresh each time.
#include "app/plugins/Plugins.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Appends the identifiers to whatever out already holds. Nothing is cleared here, so a caller can
// gather several sets in one list by calling repeatedly.
void Anadir(const CIdSet& ids, CKeyedPoolList& out)
{
    for (uint32_t uID : ids)
        out.Insert(uID);
}

/// Adds the set's identifiers through the fn, walking a copy so the fn may add to the same list.
template <class F> void ParaCada(const CKeyedPoolList& lista, F fn)
{
    // The copy is complete before the first call to fn, so no list node is being followed while fn
    // runs. The calls come in the set's iteration order, which need not be the order of the list.
    CIdSet copia;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        copia.Insert(p->m_data);
    for (uint32_t uID : copia)
        fn(uID);
}
} // namespace

const CDatosMapaGestion* svcMapaGestion::DatosMapa() const
{
    // The pointer leads into the game state itself, not to a copy, and is null while no state is
    // attached. The lookups below build on this and pass the null on as "no record".
    return m_Servicios.pEstado != nullptr ? &m_Servicios.pEstado->GetDatosMapa() : nullptr;
}

const sPais* svcMapaGestion::RegistroPais(uint32_t uIDPais) const
{
    // Null stands both for missing map data and for a country the map does not give, so callers
    // need one test for the two cases.
    const CDatosMapaGestion* pMapa = DatosMapa();
    return pMapa != nullptr ? pMapa->GetPais(uIDPais) : nullptr;
}

const sProvincia* svcMapaGestion::RegistroProvincia(uint32_t uIDProvincia) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    return pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
}

const CJugador* svcMapaGestion::ObjetoJugador(uint32_t uIDJugador) const
{
    // This is the live player object, as opposed to the SJugador record kept in the state. The
    // queries about controlled countries need the object because the list of those countries is
    // asked of it.
    return m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
}

// Provinces by identifier.

uint32_t svcMapaGestion::GetTipoProvincia(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // An unknown province starts out as 2, the same answer given below for types above 1.
    const uint32_t uTipo = pProvincia != nullptr ? pProvincia->GetTipoProvincia() : 2;
    // Types 0 and 1 pass through and the rest become 2: a stored 5 gives 2, and so does a province
    // that does not exist. Callers can therefore compare the result with 0 or 1 without first
    // checking that the province exists.
    return uTipo <= 1 ? uTipo : 2;
}

uint32_t svcMapaGestion::GetIDJugadorProvincia(uint32_t uIDProvincia) const
{
    // The owner comes from the live province object, and 0 means that there is no such province or
    // that it reports no owner.
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    return pProvincia != nullptr ? pProvincia->GetIDJugador() : 0;
}

uint32_t svcMapaGestion::GetIDPaisInicialProvincia(uint32_t uIDProvincia) const
{
    // The starting country is read from the record, so this works even when no live province
    // object is found for the identifier.
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    return p != nullptr ? p->uIDInitPais : 0;
}

bool svcMapaGestion::HasPuertoProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    return p != nullptr && p->uIDPuerto != 0;
}

uint32_t svcMapaGestion::GetIDProvinciaCosteraDe(uint32_t uIDProvincia) const
{
    // The answer takes two hops: from the sea province to its port, then from the port to the
    // province whose record holds it. If either hop finds nothing the result is 0.
    const uint32_t uPuerto = GetIDPuertoDeProvinciaMaritima(uIDProvincia);
    const sProvincia* p = uPuerto != 0 ? DatosMapa()->GetProvinciaDePuerto(uPuerto) : nullptr;
    return p != nullptr ? p->uIDThis : 0;
}

bool svcMapaGestion::IsProvinciaInvadida(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // The type is tested before the invasion state, so a province of another type answers false
    // whatever IsInvadida would say of it.
    return pProvincia != nullptr && pProvincia->GetTipoProvincia() == 0 && pProvincia->IsInvadida();
}

bool svcMapaGestion::HayAgrupacionEn(uint32_t uIDProvincia, uint32_t uIDAgrupacion) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    return pProvincia != nullptr && pProvincia->HayAgrupacion(uIDAgrupacion);
}

void svcMapaGestion::GetAgrupacionesProvincia(uint32_t uIDProvincia, CKeyedPoolList& agrupaciones) const
{
    // An unknown province leaves the caller's list as it was, which looks the same as a province
    // without groups.
    if (const CProvincia* pProvincia = BuscarProvincia(uIDProvincia))
        pProvincia->GetTodasAgrupaciones(agrupaciones);
}

void svcMapaGestion::SetModoColorProvincia(uint32_t uIDProvincia, uint32_t uModo)
{
    if (CProvincia* pProvincia = BuscarProvincia(uIDProvincia))
        pProvincia->SetModoColor(uModo);
}

void svcMapaGestion::SetModoColorProvincias(const CKeyedPoolList& provincias, uint32_t uModo)
{
    // Identifiers without a live province are skipped one by one, so one unknown entry does not
    // stop the rest from being coloured.
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        SetModoColorProvincia(p->m_data, uModo);
}

void svcMapaGestion::SeleccionarPais(uint32_t uIDPais, bool bSeleccion)
{
    CKeyedPoolList provincias(true);
    // With false the invaded provinces stay out, so the selection covers the initial and enlarged
    // provinces minus the lost ones. Selecting and deselecting build the same list as long as the
    // country's sets have not changed in between.
    GetProvinciasDePais(uIDPais, provincias, false);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CProvincia* pProvincia = BuscarProvincia(p->m_data))
            pProvincia->SetSeleccion(bSeleccion);
}

void svcMapaGestion::GetProduccionProvincia(sRiquezas& out, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // The output is assigned on both paths. An unknown province, or one whose type is not 0,
    // yields a default sRiquezas, so values from an earlier call do not survive in out.
    out = pProvincia != nullptr && pProvincia->GetTipoProvincia() == 0 ? pProvincia->GetProduccion() : sRiquezas();
}

void svcMapaGestion::GetEdificiosJugadorProvincia(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                  CKeyedPoolList& edificios) const
{
    // The third argument sits where GetEdificiosDeTipo passes its building type. Here it is the
    // fixed value 4, so this call has no filter for the caller to choose.
    if (const CProvincia* pProvincia = BuscarProvincia(uIDProvincia))
        pProvincia->GetEdificiosDeJugador(uIDJugador, edificios, 4, false);
}

void svcMapaGestion::GetEdificiosDeTipo(uint32_t uTipo, uint32_t uIDJugador, const std::vector<uint32_t>& provincias,
                                        std::vector<uint32_t>& edificios) const
{
    // Results are appended in the order of the provinces given. A province listed twice
    // contributes its buildings twice, since the vector does not filter duplicates.
    for (uint32_t uIDProvincia : provincias)
    {
        const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        // A new list for each province keeps buildings gathered from an earlier one from being
        // pushed into the result again.
        CKeyedPoolList deJugador(true);
        pProvincia->GetEdificiosDeJugador(uIDJugador, deJugador, uTipo, false);
        for (const CKeyedPoolList::SNode* p = deJugador.GetFirst(); p != nullptr; p = p->m_pNext)
            edificios.push_back(p->m_data);
    }
}

void svcMapaGestion::GetEdificiosTipoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& edificios) const
{
    for (const CProvincia* pProvincia : m_Provincias)
    {
        // One identifier is asked for per province, so a province adds at most one building here.
        // Provinces of a type other than 0 get 0 and drop out at the next test.
        const uint32_t uIDEdificio = pProvincia->GetTipoProvincia() == 0 ? pProvincia->GetIDEdificioDeTipo(uTipo, 0) : 0;
        const CEdificio* pEdificio = uIDEdificio != 0 ? pProvincia->GetEdificio(uIDEdificio) : nullptr;
        // Ownership is checked on the building, not on the province, so a player's building
        // standing in someone else's province is still counted.
        if (pEdificio != nullptr && pEdificio->GetIDJugador() == uIDJugador)
            edificios.Insert(uIDEdificio);
    }
}

const CEdificio* svcMapaGestion::GetEdificio(uint32_t uIDEdificio) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    // The map record tells which province holds the construction, so the live provinces need not
    // be searched one after another. The building is then fetched from that province's live
    // object.
    const sProvincia* p = pMapa != nullptr ? pMapa->GetProvinciaDeConstruccion(uIDEdificio) : nullptr;
    const CProvincia* pProvincia = p != nullptr ? BuscarProvincia(p->uIDThis) : nullptr;
    return pProvincia != nullptr ? pProvincia->GetEdificio(uIDEdificio) : nullptr;
}

// Countries.

uint32_t svcMapaGestion::GetIDJugadorPaisInicialDe(uint32_t uIDPais) const
{
    // A zero country is answered with 0 straight away, so it cannot be matched against a player
    // record whose initial country is also 0.
    const SJugador* pJugador =
        m_Servicios.pEstado != nullptr && uIDPais != 0 ? m_Servicios.pEstado->GetJugadorPorPaisInicial(uIDPais)
                                                       : nullptr;
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

uint32_t svcMapaGestion::GetIDJugadorPaisInicial(uint32_t uIDPais) const
{
    return GetIDJugadorPaisInicialDe(uIDPais);
}

// Tells in which influence ring of uIDPais the other country lies: 0 for the first set, 1 for the
// second, 2 for neither or for missing data. Only the sets of uIDPais are read, so swapping the
// arguments can change the answer.
uint32_t svcMapaGestion::GetAnilloPais(uint32_t uIDPais, uint32_t uIDOtro) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    const sPais* pOtro = RegistroPais(uIDOtro);
    const sDefPais* pDef = pPais != nullptr && m_Servicios.pDefPaises != nullptr
                               ? m_Servicios.pDefPaises->GetDef(pPais->uIdxIDDefThis)
                               : nullptr;
    if (pDef == nullptr || pOtro == nullptr)
        return 2;
    // The sets hold definition indices, not country identifiers, which is why the other country's
    // uIdxIDDefThis is looked up. The first set is tested first, so a country present in both
    // counts as 0.
    if (pDef->setInfluencia1.Contains(pOtro->uIdxIDDefThis))
        return 0;
    return pDef->setInfluencia2.Contains(pOtro->uIdxIDDefThis) ? 1 : 2;
}

uint32_t svcMapaGestion::GetZonaInfluencia(uint32_t uIDPaisA, uint32_t uIDPaisB) const
{
    return GetAnilloPais(uIDPaisA, uIDPaisB);
}

const StrHandle* svcMapaGestion::GetNombrePais(uint32_t uIDPais) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    const sDefPais* pDef = pPais != nullptr && m_Servicios.pDefPaises != nullptr
                               ? m_Servicios.pDefPaises->GetDef(pPais->uIdxIDDefThis)
                               : nullptr;
    // The caller receives a pointer into the definition and does not own it. Null means that the
    // country, the definitions or this country's definition is missing.
    return pDef != nullptr ? &pDef->hName : nullptr;
}

const StrHandle* svcMapaGestion::GetNombrePaisJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    // The name is that of the country the player started with. Countries gained or lost later play
    // no part.
    return pJugador != nullptr ? GetNombrePais(pJugador->uIDPaisInicial) : nullptr;
}

bool svcMapaGestion::IsPaisClase0(uint32_t uIDPais) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    // Missing data gives false here and in IsPaisClase1 alike. A false answer from one therefore
    // does not mean that the country belongs to the other class.
    return pPais != nullptr && m_Servicios.pDefPaises != nullptr &&
           m_Servicios.pDefPaises->GetCategoriaPais(pPais->uIdxIDDefThis) == 0;
}

bool svcMapaGestion::IsPaisClase1(uint32_t uIDPais) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    return pPais != nullptr && m_Servicios.pDefPaises != nullptr &&
           m_Servicios.pDefPaises->GetCategoriaPais(pPais->uIdxIDDefThis) == 1;
}

bool svcMapaGestion::IsPaisGranPotencia(uint32_t uIDPais) const
{
    // Being a great power is the same test as category 0, so a change to IsPaisClase0 changes this
    // answer too.
    return IsPaisClase0(uIDPais);
}

void svcMapaGestion::GetPaisesClase0(std::vector<uint32_t>& paises) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    // Without map data the walk starts at null and ends at once, so NextPais is not reached with a
    // null pMapa. Matches are appended in record order after whatever the vector already holds.
    for (const sPais* p = pMapa != nullptr ? pMapa->FirstPais() : nullptr; p != nullptr; p = pMapa->NextPais(p))
        if (IsPaisClase0(p->uIDThis))
            paises.push_back(p->uIDThis);
}

void svcMapaGestion::GetPaisesClase1(std::vector<uint32_t>& paises) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    for (const sPais* p = pMapa != nullptr ? pMapa->FirstPais() : nullptr; p != nullptr; p = pMapa->NextPais(p))
        if (IsPaisClase1(p->uIDThis))
            paises.push_back(p->uIDThis);
}

void svcMapaGestion::GetPaisesClase1(CKeyedPoolList& paises) const
{
    std::vector<uint32_t> lista;
    // The vector argument selects the other overload, so the category test is kept in one place
    // and this version just moves the result into the keyed list.
    GetPaisesClase1(lista);
    for (uint32_t uID : lista)
        paises.Insert(uID);
}

uint32_t svcMapaGestion::GetPaisDeProvinciaAmpliada(uint32_t uIDProvincia) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    // The first country in record order whose enlarged set holds the province wins. The lost sets
    // are not consulted, so a country that gained the province and lost it later can still be
    // returned.
    for (const sPais* p = pMapa != nullptr ? pMapa->FirstPais() : nullptr; p != nullptr; p = pMapa->NextPais(p))
        if (p->setProvAmpliadas.Contains(uIDProvincia))
            return p->uIDThis;
    return 0;
}

uint32_t svcMapaGestion::GetPaisQueGanoProvincia(uint32_t uIDProvincia) const
{
    return GetPaisDeProvinciaAmpliada(uIDProvincia);
}

uint32_t svcMapaGestion::GetIDPaisImperioDePais(uint32_t uIDPais) const
{
    // The imperial country is stored on provinces, not on countries, so it is read from the
    // capital's record. A country without a capital ends in 0 when no record answers for province
    // 0.
    const sProvincia* p = RegistroProvincia(GetProvinciaCapitalDePais(uIDPais));
    return p != nullptr ? p->uIDPaisImperial : 0;
}

uint32_t svcMapaGestion::GetProvinciaCapitalDePais(uint32_t uIDPais) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    if (pPais == nullptr)
        return 0;
    // Only the initial provinces are searched, and the first one with a non-zero uIDCapital is
    // taken. The lost set is not subtracted, so a capital that has been lost is still reported as
    // the country's capital.
    for (uint32_t uID : pPais->setProvIniciales)
    {
        const sProvincia* p = RegistroProvincia(uID);
        if (p != nullptr && p->uIDCapital != 0)
            return uID;
    }
    return 0;
}

uint32_t svcMapaGestion::GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    // The capital is that of the player's initial country, with the same rules as
    // GetProvinciaCapitalDePais, including its answer for a lost capital.
    return pJugador != nullptr ? GetProvinciaCapitalDePais(pJugador->uIDPaisInicial) : 0;
}

// Province sets.

void svcMapaGestion::GetProvIniciales(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    // The initial set is handed over as stored. Lost provinces are still in it, unlike in the
    // result of ProvinciasDePais.
    if (const sPais* pPais = RegistroPais(uIDPais))
        Anadir(pPais->setProvIniciales, provincias);
}

void svcMapaGestion::GetProvAmpliadas(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    if (const sPais* pPais = RegistroPais(uIDPais))
        Anadir(pPais->setProvAmpliadas, provincias);
}

void svcMapaGestion::GetProvPerdidas(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    if (const sPais* pPais = RegistroPais(uIDPais))
        Anadir(pPais->setProvPerdidas, provincias);
}

void svcMapaGestion::GetProvinciasIniciales(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    GetProvIniciales(uIDPais, provincias);
}

void svcMapaGestion::GetProvinciasAmpliadas(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    GetProvAmpliadas(uIDPais, provincias);
}

void svcMapaGestion::GetProvinciasPerdidas(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    GetProvPerdidas(uIDPais, provincias);
}

void svcMapaGestion::GetProvinciasInvadidas(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    if (const sPais* pPais = RegistroPais(uIDPais))
        for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
            provincias.Insert(invadida.uIDProvincia);
}

// Builds the country's present provinces as initial plus enlarged minus lost, with the invaded
// ones on request. With initial {1, 2}, enlarged {3}, lost {2} and invaded {9} it adds {1, 3}, or
// {1, 3, 9} when bInvadidas is true.
void svcMapaGestion::ProvinciasDePais(uint32_t uIDPais, bool bInvadidas, CKeyedPoolList& provincias) const
{
    const sPais* pPais = RegistroPais(uIDPais);
    if (pPais == nullptr)
        return;
    // The lost provinces leave only what this country adds, not what the caller's set held already.
    CIdSet propias = pPais->setProvIniciales;
    propias.InsertAll(pPais->setProvAmpliadas);
    // The subtraction comes after both sets are joined, so a province that is both enlarged and
    // lost is left out. It works on the local copy, and the country's record stays unchanged.
    for (uint32_t uID : pPais->setProvPerdidas)
        propias.Remove(uID);
    Anadir(propias, provincias);
    // The invaded provinces go in after the subtraction. A province found in both the lost set and
    // the invaded list therefore still reaches the caller.
    if (bInvadidas)
        GetProvinciasInvadidas(uIDPais, provincias);
}

void svcMapaGestion::GetProvinciasDePais(uint32_t uIDPais, CKeyedPoolList& provincias, bool bInvadidas) const
{
    ProvinciasDePais(uIDPais, bInvadidas, provincias);
}

void svcMapaGestion::GetProvinciasActualesDePais(uint32_t uIDPais, CKeyedPoolList& provincias) const
{
    // Passing false is what separates held provinces from merely invaded ones.
    // GetProvinciasControladasJugador relies on it to leave invasions out.
    ProvinciasDePais(uIDPais, false, provincias);
}

void svcMapaGestion::GetProvinciasControladasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    // Without a player object the list is left untouched, so an empty result can mean an unknown
    // player as well as one without provinces.
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    // Each controlled country adds its own result to the same list. Losses are subtracted per
    // country, so a province lost by one country and enlarged by another, both controlled by the
    // player, is still included.
    ParaCada(paises, [&](uint32_t uIDPais) { GetProvinciasActualesDePais(uIDPais, provincias); });
}

void svcMapaGestion::GetProvinciasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    GetProvinciasControladasJugador(uIDJugador, provincias);
}

void svcMapaGestion::GetProvinciasInvadidasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    // The invaded provinces are gathered over the countries the player controls now, not just over
    // the initial one.
    ParaCada(paises, [&](uint32_t uIDPais) { GetProvinciasInvadidas(uIDPais, provincias); });
}

void svcMapaGestion::GetProvPerdidasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    // A province in this result may also be held by the player, since another controlled country
    // can have it in its enlarged set.
    ParaCada(paises, [&](uint32_t uIDPais) { GetProvPerdidas(uIDPais, provincias); });
}

void svcMapaGestion::GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const
{
    for (const CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetTipoProvincia() == uTipo)
            provincias.Insert(pProvincia->GetID());
}

void svcMapaGestion::GetProvinciasVisiblesDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const
{
    // Military visibility is read from the province at the time of the call, so the result can
    // differ after visibility has been updated.
    for (const CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetTipoProvincia() == uTipo && pProvincia->IsVisibleMilitar())
            provincias.Insert(pProvincia->GetID());
}

void svcMapaGestion::GetProvinciasAsediadasPor(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    for (const CProvincia* pProvincia : m_Provincias)
    {
        const sProvincia* p = pProvincia->GetTipoProvincia() == 0 ? RegistroProvincia(pProvincia->GetID()) : nullptr;
        // A zero player is refused because it would otherwise match the provinces whose siege
        // record has no besieging player set.
        if (p != nullptr && uIDJugador != 0 && p->infoAsedio.uIDJugador == uIDJugador)
            provincias.Insert(p->uIDThis);
    }
}

// Groups and the players' provinces.

uint32_t svcMapaGestion::GetIDProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    // Just types 0 and 1, armies and fleets, are accepted. Anything else gives 0 before either the
    // moves or the records are searched.
    if (pMapa == nullptr || uTipo > 1)
        return 0;
    const TMovAgrupacionTurnInfo* pMov = pMapa->GetMovAgrupacion(uIDAgrupacion);
    // A pending move takes precedence over the record. An army recorded in province 12 with a move
    // to 15 is answered with 15, while an entry of the other type is passed over and the record
    // decides.
    if (pMov != nullptr && static_cast<uint32_t>(pMov->tipo) == uTipo)
        return pMov->uIDProvDeseada;
    const sProvincia* p = pMapa->GetProvinciaDeAgrupacion(uIDAgrupacion, uTipo);
    return p != nullptr ? p->uIDThis : 0;
}

bool svcMapaGestion::IsMovPrimeraInvasion(uint32_t uIDAgrupacion) const
{
    const TMovAgrupacionTurnInfo* pMov = DatosMapa() != nullptr ? DatosMapa()->GetMovAgrupacion(uIDAgrupacion) : nullptr;
    // PuedeMoverAgrupacion reads the same mark and refuses further moves to a group that carries
    // it.
    return pMov != nullptr && pMov->bMovPrimeraInvasion;
}

uint32_t svcMapaGestion::GetFlotaDeMovimiento(uint32_t uIDEjercito) const
{
    const TMovAgrupacionTurnInfo* pMov = DatosMapa() != nullptr ? DatosMapa()->GetMovAgrupacion(uIDEjercito) : nullptr;
    // Destination kind 1 is what EmbarcarEjercito records together with the fleet, and a landing
    // records it as well. An ordinary land move records kind 2 with group 0, so it gives 0 here.
    return pMov != nullptr && pMov->tipo == 0 && pMov->tipoAgrupDest == 1 ? pMov->uIDAgrupacionDest : 0;
}

void svcMapaGestion::GetProvinciasDestinoJugador(uint32_t uIDJugador, uint32_t uTipo,
                                                 CKeyedPoolList& provincias) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    if (pMapa == nullptr)
        return;
    for (const TMovAgrupacionTurnInfo* pMov = pMapa->FirstMovAgrupacion(); pMov != nullptr;
         pMov = pMapa->NextMovAgrupacion(pMov))
    {
        if (static_cast<uint32_t>(pMov->tipo) != uTipo)
            continue;
        // DatosMapa gave a map, so the state is known to exist and needs no test of its own. The
        // entry's type decides which table is searched, and the other pointer stays null.
        const SEjercito* pEjercito = uTipo == 0 ? m_Servicios.pEstado->GetEjercito(pMov->uIDAgrupacion) : nullptr;
        const TFlota* pFlota = uTipo == 1 ? m_Servicios.pEstado->GetFlota(pMov->uIDAgrupacion) : nullptr;
        // A group whose record is missing counts as owned by 0, so its destination is not credited
        // to a player with a non-zero identifier.
        const uint32_t uDueno = pEjercito != nullptr ? pEjercito->uIDJugador : pFlota != nullptr ? pFlota->uIDJugador : 0;
        if (uDueno == uIDJugador)
            provincias.Insert(pMov->uIDProvDeseada);
    }
}

// Looks for an army of uIDJugador inside the provinces of uIDOtro, so the order of the arguments
// matters. The search stops at the first army found.
bool svcMapaGestion::HayEjercitoEnProvinciasDe(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    CIdSet provincias;
    m_Servicios.pEstado->GetProvinciasDeJugador(uIDOtro, provincias);
    for (uint32_t uID : provincias)
    {
        const sProvincia* p = RegistroProvincia(uID);
        // Provinces of a type other than 0 are passed over, so the group identifiers below are
        // looked up as armies just for land provinces.
        if (p == nullptr || DatosMapa()->GetTipoProvincia(*p) != 0)
            continue;
        for (uint32_t uIDAgrupacion : p->efectivoMilitar.setAgrupaciones)
        {
            const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDAgrupacion);
            if (pEjercito != nullptr && pEjercito->uIDJugador == uIDJugador)
                return true;
        }
    }
    return false;
}

void svcMapaGestion::ReclasificarEnProvinciasDe(uint32_t uIDJugador, uint32_t uIDOtro)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    // The provinces are collected in a local set first, so the loop does not depend on the state's
    // own containers while groups are being reclassified.
    CIdSet provincias;
    m_Servicios.pEstado->GetProvinciasDeJugador(uIDOtro, provincias);
    for (uint32_t uID : provincias)
        if (CProvincia* pProvincia = BuscarProvincia(uID))
            pProvincia->ReclasificarAgrupacionesDe(uIDJugador);
}

bool svcMapaGestion::GetProvinciasEnAmbitoMilitar(uint32_t uIDJugador, CKeyedPoolList& provincias) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    pJugador->GetProvinciasEnAmbito(0, provincias);
    // True means that the player exists, not that something was added. A caller that needs
    // provinces must look at the list itself.
    return true;
}

#include "platform/Safeguards.h"
