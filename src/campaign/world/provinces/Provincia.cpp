// CProvincia: what land and sea provinces share: record questions, the figure, the capital, the group
// categories and the colours.
#include "campaign/world/provinces/Provincia.h"

#include "app/plugins/Plugins.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/players/BarraComparativas.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/provinces/MallaProvincia.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"

#include <algorithm>

namespace
{
constexpr uint32_t kTipoObjetoProvincia = 22;
constexpr float kAlphaOcupada = 0.7f;

/// Material values 0 to 2 of a colour entry take the map's own 8 to 10.
uint32_t MaterialMapa(uint32_t uMaterial)
{
    return uMaterial <= 2 ? uMaterial + 8 : uMaterial;
}
} // namespace

CProvincia::CProvincia() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CProvincia::CProvincia(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

// The methods work from these plain pointers rather than from the links, and the links are read
// here once, at construction. A service that is not there leaves a null, which the methods have to
// test for.
void CProvincia::TomarServicios()
{
    // Outside a tree the object draws nothing, as the services it would draw with are not there either.
    m_Servicios.pEngine = EnArbol() ? Plugins().pCampaignEngine : nullptr;
    m_Servicios.pEstado = m_Estado.Get();
    m_Servicios.pPosiciones = m_Posiciones.Get();
    m_Servicios.pConverter = m_Converter.Get();
    m_Servicios.pDefProvincias = m_DefProvincias.Get();
    m_Servicios.pDefPaises = m_DefPaises.Get();
    m_Servicios.pDefConstrucciones = m_DefConstrucciones.Get();
    m_Servicios.pGestorJugadores = m_GestorJugadores.Get();
    m_Servicios.pGestorMilitar = m_GestorMilitar.Get();
    m_Servicios.pMapa = m_Mapa.Get();
    m_Servicios.pRelaciones = m_Relaciones.Get();
    m_Servicios.pComercial = m_Comercial.Get();
}

CProvincia::~CProvincia()
{
    // Does nothing if Stop has already run or Init never did, because Stop checks m_bInit. A
    // derived class's Stop cannot run from here, as its part of the object is already destroyed.
    CProvincia::Stop();
}

std::vector<const void*> CProvincia::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_Posiciones, m_Converter, m_DefProvincias, m_DefPaises,
                         m_DefConstrucciones, m_Estado, m_GestorJugadores, m_GestorMilitar, m_RayPicker,
                         m_Mapa, m_Relaciones, m_Comercial);
    return servicios;
}

// Looks the record up by id at each call instead of keeping a pointer. A non-null result also
// proves that the state service is there, and many methods below use pEstado without a test on the
// strength of that.
sProvincia* CProvincia::Record() const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(m_uIDProvincia)
                                          : nullptr;
}

// Record questions.

uint32_t CProvincia::GetIdxIDDef() const
{
    const sProvincia* p = Record();
    return p != nullptr ? p->uIdxIDDefThis : 0;
}

uint32_t CProvincia::GetIDPaisInicial() const
{
    const sProvincia* p = Record();
    return p != nullptr ? p->uIDInitPais : 0;
}

uint32_t CProvincia::GetIDPaisActual() const
{
    const sProvincia* p = Record();
    return p != nullptr ? p->uIDActPais : 0;
}

// A country has the province if it gained it, or if it started with it and has not lost it. A
// province that began in country A and was taken by B is among A's lost ones, so A is passed over
// and B is returned. The first match ends the search; 0 means no country has it.
uint32_t CProvincia::GetIDPaisPertenencia() const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
        if (pPais->setProvAmpliadas.Contains(m_uIDProvincia) ||
            (pPais->setProvIniciales.Contains(m_uIDProvincia) &&
             !pPais->setProvPerdidas.Contains(m_uIDProvincia)))
            return pPais->uIDThis;
    return 0;
}

uint32_t CProvincia::GetAsediador() const
{
    const sProvincia* p = Record();
    return p != nullptr ? p->infoAsedio.uIDJugador : 0;
}

float CProvincia::GetResistencia() const
{
    const sProvincia* p = Record();
    return p != nullptr && m_Servicios.pReglas != nullptr
               ? m_Servicios.pReglas->GetResistenciaPais(p->uIDInitPais, p->infoAsedio.uIDJugador)
               : 0.0f;
}

bool CProvincia::IsAsediada() const
{
    const sProvincia* p = Record();
    return p != nullptr && p->infoAsedio.uIDJugador != 0;
}

uint32_t CProvincia::GetIDJugador() const
{
    const SJugador* pJugador =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugadorDeProvincia(m_uIDProvincia) : nullptr;
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

// Goes through the present country written in the province's record, where GetIDJugador asks the
// state who holds the province. The two are separate lookups.
uint32_t CProvincia::GetIDJugadorPaisActual() const
{
    const sProvincia* p = Record();
    const sPais* pPais = p != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(p->uIDActPais) : nullptr;
    return pPais != nullptr ? pPais->uIDJugador : 0;
}

uint32_t CProvincia::GetIDJugadorPaisDeImperio() const
{
    const sProvincia* p = Record();
    const sPais* pPais = p != nullptr && p->uIDPaisImperial != 0
                             ? m_Servicios.pEstado->GetDatosMapa().GetPais(p->uIDPaisImperial)
                             : nullptr;
    return pPais != nullptr ? pPais->uIDJugador : 0;
}

uint32_t CProvincia::GetIDJugadorImperio() const
{
    const sProvincia* p = Record();
    if (p == nullptr)
        return 0;
    const uint32_t uImperio = GetIDJugadorPaisDeImperio();
    const CJugador* pImperio = uImperio != 0 && m_Servicios.pGestorJugadores != nullptr
                                   ? m_Servicios.pGestorJugadores->GetJugador(uImperio)
                                   : nullptr;
    // The imperial country's player is returned only if its live object counts the province as its
    // own. Otherwise the answer falls back to the player of the country the province began with,
    // or 0.
    if (pImperio != nullptr && pImperio->HasProvincia(m_uIDProvincia))
        return uImperio;
    const SJugador* pInicial =
        p->uIDInitPais != 0 ? m_Servicios.pEstado->GetJugadorDePais(p->uIDInitPais) : nullptr;
    return pInicial != nullptr ? pInicial->uIDJugador : 0;
}

const CCapital* CProvincia::GetCapital() const
{
    return m_pCapital;
}

// Having a capital object is not enough: it must also be a principal capital. GetCapital returns
// the object in either case.
bool CProvincia::HasCapital() const
{
    return m_pCapital != nullptr && m_pCapital->EsCapitalPrincipal();
}

bool CProvincia::TieneEdificio(uint32_t /*uIDJugador*/, const StrHandle& hID, bool /*bTerminado*/) const
{
    // The base province has no buildings of its own: only those assumed for an evaluation.
    return hID && std::find(m_ConstruccionesTentativas.begin(), m_ConstruccionesTentativas.end(), hID.Id()) !=
                      m_ConstruccionesTentativas.end();
}

// A besieged province yields an empty value while the siege lasts. The production in the record is
// not touched, so it counts again as soon as the siege is cleared.
sRiquezas CProvincia::GetProduccion() const
{
    const sProvincia* p = Record();
    return p != nullptr && p->infoAsedio.uIDJugador == 0 ? p->produccion : sRiquezas();
}

uint32_t CProvincia::GetGarrison(bool bTodos) const
{
    const sProvincia* p = Record();
    if (p == nullptr)
        return 0;
    // On land, unless bTodos asks for everything, battalions with a 0x3C0000 type bit are left
    // out: five units, one of them with such a bit, count as 4. At sea the units are ships, so the
    // plain count is returned.
    if (bTodos || GetTipoProvincia() != 0)
        return p->efectivoMilitar.setElementos.GetCount();
    uint32_t uCuenta = 0;
    for (uint32_t uID : p->efectivoMilitar.setElementos)
    {
        const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(uID);
        // An id without a battalion record is counted, since there is no type to exclude it by.
        if (pBatallon == nullptr || (pBatallon->TipoTropa & 0x3C0000u) == 0)
            ++uCuenta;
    }
    return uCuenta;
}

// The live object.

bool CProvincia::Init(uint32_t uIDProvincia)
{
    m_bIsSelect = false;
    m_bVisMilitarPorJugLocal = false;
    m_bVisGeoPorJugLocal = false;
    // Set before anything is built, because Stop does nothing without it and the failure path
    // below relies on Stop to undo a half-made province.
    m_bInit = true;
    m_uIDProvincia = uIDProvincia;
    const sProvincia* pRecord = Record();
    bool bOk = pRecord != nullptr && CrearFigura();
    if (bOk && pRecord->uIDCapital != 0)
    {
        // The capital needs a parent in the process tree. Without one nothing is created, the cast
        // gives null, and Init fails for a province whose record has a capital.
        CProc* pProc =
            GetProc() != nullptr ? CObjectFactory::Create("CAPITAL_MAPA_GESTION", GetProc()) : nullptr;
        m_pCapital = dynamic_cast<CCapital*>(pProc);
        bOk = m_pCapital != nullptr && m_pCapital->Init(pRecord->uIDCapital);
    }
    if (bOk)
    {
        CGestorBarraComparativas::SServicios barras;
        barras.pConverter = m_Servicios.pConverter;
        barras.pLocalizador = m_Servicios.pLocalizador;
        barras.pEngine = m_Servicios.pEngine;
        m_pBarraComparativas = std::make_unique<CGestorBarraComparativas>(barras);
        bOk = m_pBarraComparativas->Init(pRecord->uIdxIDDefThis);
    }
    if (!bOk)
    {
        // Stop merely forgets the capital's pointer, so a capital that was made has to be killed
        // here first.
        if (m_pCapital != nullptr)
            m_pCapital->Kill();
        m_pCapital = nullptr;
        Stop();
        return false;
    }
    SMallaProvincia malla;
    // The grid row is registered only when there is a figure and the engine can give its mesh.
    // Failing that is no error: Init goes on and m_iFilaRejilla keeps its value.
    if (m_Servicios.pPosiciones != nullptr && m_Figura.Existe() &&
        m_Servicios.pEngine->GetMallaProvincia(m_Figura.uObjeto, malla))
        m_iFilaRejilla = m_Servicios.pPosiciones->Registrar(malla, m_uIDProvincia);
    ColocarAgrupacionesIniciales();
    // Merchant ships are listed from the record at the start. Later arrivals and departures come
    // through AddBarcoComercial and QuitarBarcoComercial, which change this list and not the
    // record.
    for (uint32_t uIDBarco : pRecord->efectivoComecial.setElementos)
        m_BarcosComerciales.Insert(uIDBarco);
    return true;
}

void CProvincia::GetProvinciasAdyacentes(CKeyedPoolList& provincias) const
{
    const sDefProvincia* pDef =
        m_Servicios.pDefProvincias != nullptr ? m_Servicios.pDefProvincias->GetDef(GetIdxIDDef()) : nullptr;
    if (pDef == nullptr || m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    // The definition lists neighbours by definition index, and callers get province ids. A
    // neighbour without a record in the present state is left out, and the ids are added to
    // whatever the set already holds.
    for (const CKeyedPoolList::SNode* p = pDef->setProvAdyacentes.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const sProvincia* pVecina = datos.GetProvinciaPorIdxDef(p->m_data))
            provincias.Insert(pVecina->uIDThis);
}

bool CProvincia::CrearFigura()
{
    const sDefProvincia* pDef =
        m_Servicios.pDefProvincias != nullptr ? m_Servicios.pDefProvincias->GetDef(GetIdxIDDef()) : nullptr;
    // A province without a definition is accepted only when there is no engine to draw with; with
    // one, the missing definition makes Init fail.
    if (pDef == nullptr)
        return m_Servicios.pEngine == nullptr;
    if (!m_Figura.Crear(m_Servicios.pEngine, kTipoObjetoProvincia, pDef->hGrxObj, pDef->hGrxFile,
                        pDef->hVolFile, 0, GetTipoProvincia(), m_uIDProvincia))
        return false;
    // Asks for the normal colours, but Init has just cleared both visibility flags, so a province
    // not held by the local player starts in the neutral ones.
    SetModoColor(0);
    return true;
}

void CProvincia::Stop()
{
    if (!m_bInit)
        return;
    m_Figura.Destruir();
    m_pBarraComparativas.reset();
    m_pCapital = nullptr;
    // The first node is taken afresh after each removal, so the loop does not step on from a node
    // that is gone.
    for (CKeyedPoolList& set : m_Agrupaciones)
        while (const CKeyedPoolList::SNode* pNodo = set.GetFirst())
            set.Remove(pNodo->m_data);
    while (const CKeyedPoolList::SNode* pNodo = m_BarcosComerciales.GetFirst())
        m_BarcosComerciales.Remove(pNodo->m_data);
    m_bInit = false;
}

// Groups.

CKeyedPoolList* CProvincia::Categoria(uint32_t uCategoria)
{
    // Categories 0 to 4 are the military ones and index the array directly; merchant ships are
    // kept in a set of their own. Other values give null, which callers treat as nothing to do or
    // as an empty category.
    if (uCategoria < 5)
        return &m_Agrupaciones[uCategoria];
    return uCategoria == CAT_COMERCIALES ? &m_BarcosComerciales : nullptr;
}

const CKeyedPoolList* CProvincia::Categoria(uint32_t uCategoria) const
{
    return const_cast<CProvincia*>(this)->Categoria(uCategoria);
}

uint32_t CProvincia::GetIDJugadorDeAgrupacion(uint32_t uIDAgrupacion) const
{
    return GetIDJugadorDeGrupo(GetTipoProvincia(), uIDAgrupacion);
}

uint32_t CProvincia::GetIDJugadorDeGrupo(uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    // The group's own record names its owner; the military service answers for groups without one.
    if (m_Servicios.pEstado != nullptr)
    {
        if (uTipo == 0)
        {
            if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDAgrupacion))
                return pEjercito->uIDJugador;
        }
        else if (const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDAgrupacion))
            return pFlota->uIDJugador;
    }
    return m_Servicios.pGestorMilitar != nullptr
               ? m_Servicios.pGestorMilitar->GetIDJugadorDeAgrupacion(uTipo, uIDAgrupacion)
               : 0;
}

bool CProvincia::IsEnGuerra(uint32_t uA, uint32_t uB) const
{
    return m_Servicios.pRelaciones != nullptr && m_Servicios.pRelaciones->IsEnGuerra(uA, uB);
}

// The category is worked out on entry, from the relations of that moment, and a group that gets no
// valid category is not filed.
void CProvincia::AddAgrupacion(uint32_t uIDAgrupacion)
{
    if (CKeyedPoolList* pSet = Categoria(ClasificarAgrupacion(uIDAgrupacion)))
        pSet->Insert(uIDAgrupacion);
}

// Tries the five sets in turn rather than asking for the group's category, because the answer may
// have changed since it was filed and would point to the wrong set. It stops at the first set that
// held the group.
void CProvincia::RemoveAgrupacion(uint32_t uIDAgrupacion)
{
    static constexpr uint32_t kOrden[] = {CAT_ALIADOS, CAT_ENEMIGOS, CAT_PERMISO_PASO, CAT_PROPIOS,
                                          CAT_NEUTRALES};
    for (uint32_t uCategoria : kOrden)
        if (m_Agrupaciones[uCategoria].Remove(uIDAgrupacion))
            return;
}

bool CProvincia::HayAgrupacion(uint32_t uIDAgrupacion) const
{
    for (const CKeyedPoolList& set : m_Agrupaciones)
        if (set.Contains(uIDAgrupacion))
            return true;
    return false;
}

// A group is filed by its owner against the holder and their relations when it comes in; the holder and
// the relations may change while it stays, so each question files the groups again first. A group moved
// goes to the end of its new category, as one that came in then.
void CProvincia::ClasificarDeNuevo() const
{
    auto* pEste = const_cast<CProvincia*>(this);
    // The groups to move are collected first and moved afterwards, since taking one out during the
    // walk would disturb the list being followed. If a war ends, a group filed among the enemies
    // is noted here, removed, then added again under its new category.
    std::vector<uint32_t> mover;
    for (uint32_t uCategoria = 0; uCategoria < 5; ++uCategoria)
        for (const CKeyedPoolList::SNode* p = m_Agrupaciones[uCategoria].GetFirst(); p != nullptr; p = p->m_pNext)
            if (ClasificarAgrupacion(p->m_data) != uCategoria)
                mover.push_back(p->m_data);
    for (uint32_t uID : mover)
    {
        pEste->RemoveAgrupacion(uID);
        pEste->AddAgrupacion(uID);
    }
}

// With bEfectivos the units inside the groups are counted instead of the groups: two groups of 3
// and 4 units give 7 rather than 2. The unit count needs the military service and is 0 without it.
uint32_t CProvincia::GetNumAgrupacionesCategoria(uint32_t uCategoria, bool bEfectivos) const
{
    ClasificarDeNuevo();
    const CKeyedPoolList* pSet = Categoria(uCategoria);
    if (pSet == nullptr)
        return 0;
    if (!bEfectivos)
        return pSet->GetCount();
    return m_Servicios.pGestorMilitar != nullptr
               ? m_Servicios.pGestorMilitar->GetNumEfectivosEnAgrupaciones(*pSet, GetTipoProvincia())
               : 0;
}

// Adds to the set without clearing it, which is what lets GetTodasAgrupaciones gather the five
// categories into one.
void CProvincia::GetAgrupacionesCategoria(uint32_t uCategoria, CKeyedPoolList& out) const
{
    ClasificarDeNuevo();
    const CKeyedPoolList* pSet = Categoria(uCategoria);
    for (const CKeyedPoolList::SNode* pNodo = pSet != nullptr ? pSet->GetFirst() : nullptr; pNodo != nullptr;
         pNodo = pNodo->m_pNext)
        out.Insert(pNodo->m_data);
}

// Empty groups of the holder do not count as forces, as units are asked for. On land, neither does
// a garrison made up of commanders alone.
bool CProvincia::TieneFuerzasPropias() const
{
    return GetNumAgrupacionesCategoria(CAT_PROPIOS, true) != 0 || GetGarrison(false) != 0;
}

void CProvincia::AddBarcoComercial(uint32_t uIDBarco)
{
    m_BarcosComerciales.Insert(uIDBarco);
}

void CProvincia::QuitarBarcoComercial(uint32_t uIDBarco)
{
    m_BarcosComerciales.Remove(uIDBarco);
}

// Display.

float CProvincia::GetAlpha() const
{
    // Out of the local player's geographic sight the factor stays 1, so the colour does not give
    // away that the province is occupied.
    if (!m_bVisGeoPorJugLocal)
        return 1.0f;
    const sProvincia* p = Record();
    const sPais* pInicial =
        p != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(p->uIDInitPais) : nullptr;
    return IsInvadida() || (pInicial != nullptr && pInicial->state.state == 2) ? kAlphaOcupada : 1.0f;
}

void CProvincia::SetModoColor(uint32_t uModo)
{
    // Mode 0 turns into 3 when the province is out of sight in both ways and is not the local
    // player's. An unseen foreign province asked for 0 is thus shown in the neutral colours, while
    // an unseen own one keeps 0. Other modes pass unchanged.
    if (uModo == 0 && !m_bVisGeoPorJugLocal && !m_bVisMilitarPorJugLocal)
    {
        const uint32_t uLocal = m_Servicios.pGestorJugadores != nullptr
                                    ? m_Servicios.pGestorJugadores->GetIDJugadorLocalHumano()
                                    : 0;
        if (uLocal == 0 || GetIDJugador() != uLocal)
            uModo = 3;
    }
    m_ActColor = uModo;
    AplicarColor(m_bIsSelect);
}

// Tries four sources in order and paints with the first that applies: drag highlight, selection,
// the country's colour for the mode, then the neutral colours. bSeleccion is a parameter and not
// the stored flag, so a selection can be painted before it is recorded.
void CProvincia::AplicarColor(bool bSeleccion)
{
    const float fAlpha = GetAlpha();
    const sDefPais* pDef =
        m_Servicios.pDefPaises != nullptr ? m_Servicios.pDefPaises->GetDef(GetIdxDefPaisColores()) : nullptr;
    const bool bResaltada = m_uEstadoResaltado == kResaltadoValida || m_uEstadoResaltado == kResaltadoDestino;
    // The factor dims the colour channels themselves. At 0.7, the colour 0xFF8000 gives red 1.0
    // times 0.7, or 0.7, green 128/255 times 0.7, about 0.35, and blue 0.
    const auto Pintar = [&](uint32_t uColor, uint32_t uMaterial)
    {
        m_Figura.SetColor(static_cast<float>((uColor >> 16) & 0xFF) / 255.0f * fAlpha,
                          static_cast<float>((uColor >> 8) & 0xFF) / 255.0f * fAlpha,
                          static_cast<float>(uColor & 0xFF) / 255.0f * fAlpha, uMaterial);
    };
    // Where a drag may go outshines the selection: a valid destination in the country's selected colour,
    // the one under the pointer in its highlighted colour. A province the player cannot see keeps its
    // owner's colours hidden and is lit in grey.
    if (bResaltada && m_ActColor != 3 && pDef != nullptr)
    {
        const sDefPais::sInfoColor& color =
            m_uEstadoResaltado == kResaltadoValida ? pDef->clrSeleccionado : pDef->clrIluminado;
        Pintar(color.color, MaterialMapa(color.material));
        return;
    }
    // A highlighted province that reaches this point is in mode 3 or has no country definition. It
    // is kept out of the selection colour so that it falls through to the neutral ones, lightened
    // as a destination. Material 1 is passed as it is, without MaterialMapa, which would make it
    // 9.
    if (bSeleccion && !bResaltada)
    {
        Pintar(pDef != nullptr ? pDef->clrSeleccionado.color : 0xFFFFFFu, 1);
        return;
    }
    if (m_ActColor <= 2 && pDef != nullptr)
    {
        const sDefPais::sInfoColor& color = m_ActColor == 0   ? pDef->clrNormal
                                            : m_ActColor == 1 ? pDef->clrSeleccionado
                                                              : pDef->clrIluminado;
        Pintar(color.color, MaterialMapa(color.material));
        return;
    }
    // The neutral colours: grey land, grey-blue sea, lighter as a destination.
    const float fLuz = !bResaltada ? 0.0f : m_uEstadoResaltado == kResaltadoValida ? 0.15f : 0.3f;
    // A valid land destination gets 0.55 + 0.15 = 0.70 in the three channels. The sea under the
    // pointer gets 0.35 + 0.3 = 0.65 in red and green and 0.5 + 0.3 = 0.8 in blue.
    const float fGris = (GetTipoProvincia() == 0 ? 0.55f : 0.35f) + fLuz;
    const float fAzul = (GetTipoProvincia() == 0 ? 0.55f : 0.5f) + fLuz;
    m_Figura.SetColor(fGris * fAlpha, fGris * fAlpha, fAzul * fAlpha, 1);
}

// Paints without recording the selection. Seleccionar and Deseleccionar keep m_bIsSelect, from
// which later repaints such as a change of highlight take the state.
void CProvincia::SetSeleccion(bool bSeleccion)
{
    AplicarColor(bSeleccion);
}

void CProvincia::SetEstadoResaltado(uint32_t uEstado)
{
    if (uEstado == m_uEstadoResaltado)
        return;
    m_uEstadoResaltado = uEstado;
    AplicarColor(m_bIsSelect);
}

void CProvincia::Seleccionar()
{
    SetSeleccion(true);
    m_bIsSelect = true;
}

void CProvincia::Deseleccionar()
{
    m_bIsSelect = false;
    SetSeleccion(false);
}

void CProvincia::SetVisibilidadGeo(bool bVisible)
{
    // Stored before the colour is chosen, because GetAlpha and SetModoColor both read it.
    m_bVisGeoPorJugLocal = bVisible;
    if (m_Servicios.pMapa != nullptr)
        ActualizarEdificios(static_cast<uint32_t>(m_Servicios.pMapa->GetMapMode()));
    // The two kinds of sight share the colour: while military sight lasts, a change of geographic
    // sight leaves the mode alone. SetVisibilidadMilitar does the same the other way round, so
    // these two methods set mode 3 only when both are gone.
    if (!m_bVisMilitarPorJugLocal)
        SetModoColor(bVisible ? 0 : 3);
}

void CProvincia::SetVisibilidadMilitar(bool bVisible)
{
    const bool bAntes = m_bVisMilitarPorJugLocal;
    m_bVisMilitarPorJugLocal = bVisible;
    const int32_t iModo = m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetMapMode() : 0;
    // Losing sight acts on the groups in whatever map mode. Gaining it shows them only on the
    // plain map, mode 0; in other modes just the flag is kept, and ActualizarVisual shows the
    // groups when it is called for mode 0.
    if (!bVisible || iModo == 0)
    {
        CKeyedPoolList grupos(true);
        GetTodasAgrupaciones(grupos);
        const uint32_t uLocal = m_Servicios.pGestorJugadores != nullptr
                                    ? m_Servicios.pGestorJugadores->GetIDJugadorLocalHumano()
                                    : 0;
        for (const CKeyedPoolList::SNode* p = grupos.GetFirst(); p != nullptr; p = p->m_pNext)
            if (CAgrupacionMilitar* pGrupo = Agrupacion(p->m_data))
            {
                // Out of sight on the plain map, the local player still sees its own groups.
                const bool bPropio = !bVisible && iModo == 0 && uLocal != 0 && pGrupo->GetIDJugador() == uLocal;
                // The fade is used for groups coming into sight and for the player's own groups
                // that stay shown. A repeated call with sight already given, or a group being
                // hidden, takes effect at once.
                pGrupo->SetVisible(bVisible || bPropio,
                                   (bVisible && !bAntes) || bPropio ? kFundidoAgrupacionesMs : 0.0f);
            }
    }
    if (!m_bVisGeoPorJugLocal)
        SetModoColor(bVisible ? 0 : 3);
}

void CProvincia::OcultarFiguras()
{
    // Reads the map's current mode to know which figures to hide: groups in mode 0, merchant ships
    // in mode 1. Without a map the value is -1 and nothing is hidden.
    const int32_t iModo = m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetMapMode() : -1;
    if (iModo == 0)
        MostrarAgrupaciones(false);
    else if (iModo == 1)
        MostrarBarcosComerciales(false);
}

// Hides by the mode the map reports, then shows by the mode passed in. Merchant ships need
// geographic sight and military groups military sight; modes other than 0 and 1 only hide.
void CProvincia::ActualizarVisual(uint32_t uModo)
{
    OcultarFiguras();
    if (uModo == 1)
    {
        if (m_bVisGeoPorJugLocal)
            MostrarBarcosComerciales(true);
        return;
    }
    if (uModo != 0)
        return;
    if (m_bVisMilitarPorJugLocal)
        MostrarAgrupaciones(true);
}

void CProvincia::MostrarAgrupaciones(bool bVisible) const
{
    CKeyedPoolList grupos(true);
    GetTodasAgrupaciones(grupos);
    for (const CKeyedPoolList::SNode* p = grupos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CAgrupacionMilitar* pGrupo = Agrupacion(p->m_data))
            pGrupo->SetVisible(bVisible, kFundidoAgrupacionesMs);
}

void CProvincia::MostrarBarcosComerciales(bool bVisible) const
{
    if (m_Servicios.pComercial == nullptr)
        return;
    for (const CKeyedPoolList::SNode* p = m_BarcosComerciales.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CFlotaComercial* pFlota = m_Servicios.pComercial->GetFlotaComercial(p->m_data))
            pFlota->SetVisible(bVisible);
}

void CProvincia::SetVisible(bool bVisible)
{
    m_Figura.SetVisibleYSeleccionable(bVisible);
}

// Conflicts.

void CProvincia::GetTodasAgrupaciones(CKeyedPoolList& out) const
{
    for (uint32_t uCategoria = 0; uCategoria < 5; ++uCategoria)
        GetAgrupacionesCategoria(uCategoria, out);
}

// The order comes from the record's list, not from the set passed in. With the list 7, 3, 9 and a
// set of 9 and 3, the answer is 3. It is 0 if no listed group is in the set.
uint32_t CProvincia::GetPrimeraEnOrden(const CKeyedPoolList& set) const
{
    const sProvincia* p = Record();
    if (p == nullptr)
        return 0;
    for (uint32_t uID : p->efectivoMilitar.listOrdenAgrupaciones)
        if (set.Contains(uID))
            return uID;
    return 0;
}

// The caller must have named the attacker and the defender in the conflict already, as groups are
// sorted by comparing their owner with those two. Groups of other players join neither side, even
// allies. The record, if needed, adds the garrison.
void CProvincia::RellenarBandos(TInfoConflicto& conflicto, const CKeyedPoolList& agrupaciones,
                                bool bGuarnicion) const
{
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const uint32_t uDueno = GetIDJugadorDeAgrupacion(p->m_data);
        if (uDueno == conflicto.uIDJugDefensor)
        {
            conflicto.setJugDefensores.Insert(uDueno);
            conflicto.setAgrupDefensoras.Insert(p->m_data);
        }
    }
    const sProvincia* pRecord = Record();
    // The garrison joins only when asked for, when the defender is the province's holder and when
    // there is a capital. A player defending in someone else's province gets no help from the
    // units stationed there.
    if (bGuarnicion && pRecord != nullptr && conflicto.uIDJugDefensor == GetIDJugador() &&
        pRecord->uIDCapital != 0 && pRecord->efectivoMilitar.setElementos.GetCount() != 0)
    {
        // The first loop adds the defender only if it has a group here, so a province held by its
        // garrison alone needs this line to have a defending player.
        conflicto.setJugDefensores.Insert(conflicto.uIDJugDefensor);
        for (uint32_t uID : pRecord->efectivoMilitar.setElementos)
        {
            const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(uID);
            if (pBatallon != nullptr && (pBatallon->TipoTropa & 0x3C0000u) == 0)
                conflicto.setEfectivosAcuartelados.Insert(uID);
        }
        // With a garrison to fight, empty groups do not stand on the defending side.
        if (conflicto.setEfectivosAcuartelados.GetCount() != 0 && m_Servicios.pGestorMilitar != nullptr)
        {
            // Each group is counted in a set of its own to find those with no units. They are
            // removed after the walk so that the set does not change under the loop. Empty
            // attacking groups are not filtered.
            std::vector<uint32_t> vacias;
            for (uint32_t uID : conflicto.setAgrupDefensoras)
            {
                CKeyedPoolList una(true);
                una.Insert(uID);
                if (m_Servicios.pGestorMilitar->GetNumEfectivosEnAgrupaciones(una, GetTipoProvincia()) == 0)
                    vacias.push_back(uID);
            }
            for (uint32_t uID : vacias)
                conflicto.setAgrupDefensoras.Remove(uID);
        }
    }
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const uint32_t uDueno = GetIDJugadorDeAgrupacion(p->m_data);
        if (uDueno == conflicto.uIDJugAtacante)
        {
            conflicto.setJugAtacantes.Insert(uDueno);
            conflicto.setAgrupAtacantes.Insert(p->m_data);
        }
    }
    conflicto.uIDProvincia = m_uIDProvincia;
    conflicto.ubicacion = static_cast<int32_t>(GetTipoProvincia());
    // Comes last because the evaluator is handed the conflict as it stands: both sides, the
    // garrison, the province and the kind of terrain have to be filled in by then.
    if (m_Servicios.pEvaluadorConflictos != nullptr)
        m_Servicios.pEvaluadorConflictos->CalcularProbabilidades(conflicto);
}

// Sieges.

void CProvincia::SetAsedio(uint32_t uIDJugador)
{
    // A repeated call for the same besieger changes nothing, so its turns and anger go on
    // counting. A different one starts from a fresh record, even when it takes over from another
    // siege.
    sProvincia* p = Record();
    if (p == nullptr || p->infoAsedio.uIDJugador == uIDJugador)
        return;
    p->infoAsedio = sProvincia::sInfoAsedio();
    p->infoAsedio.uIDJugador = uIDJugador;
    // The besieged cannot go on producing there.
    CancelarProduccion(GetIDJugadorPaisInicial(), false);
}

uint32_t CProvincia::GetTurnosAsedio() const
{
    const sProvincia* p = Record();
    return p != nullptr ? p->infoAsedio.uTurnos : 0;
}

// Returns the new total, or 0 with no siege. The amount is added as it comes, with no limits, so a
// negative one lowers the anger.
float CProvincia::AddEnfadoAsedio(float fEnfado)
{
    sProvincia* p = Record();
    if (p == nullptr || p->infoAsedio.uIDJugador == 0)
        return 0.0f;
    p->infoAsedio.fEnfado += fEnfado;
    return p->infoAsedio.fEnfado;
}

void CProvincia::ResetEnfadoAsedio()
{
    if (sProvincia* p = Record())
        p->infoAsedio.fEnfado = 0.0f;
}

void CProvincia::IncTurnosAsedio()
{
    sProvincia* p = Record();
    if (p != nullptr && p->infoAsedio.uIDJugador != 0)
        ++p->infoAsedio.uTurnos;
}

uint32_t CProvincia::GetIDJugadorPaisInicial() const
{
    const sProvincia* p = Record();
    const SJugador* pJugador =
        p != nullptr && p->uIDInitPais != 0 ? m_Servicios.pEstado->GetJugadorDePais(p->uIDInitPais) : nullptr;
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

uint32_t CProvincia::GetTurnosAsedioNecesarios() const
{
    const sProvincia* p = Record();
    const SJugador* pDefensor =
        p != nullptr && p->uIDInitPais != 0 ? m_Servicios.pEstado->GetJugadorDePais(p->uIDInitPais) : nullptr;
    const CJugador* pJugador = pDefensor != nullptr && m_Servicios.pGestorJugadores != nullptr
                                   ? m_Servicios.pGestorJugadores->GetJugador(pDefensor->uIDJugador)
                                   : nullptr;
    // The length depends on the player of the country the province began with, not on its present
    // holder. Without that player the result is 0, which makes a siege count as complete from its
    // first turn.
    return pJugador != nullptr ? pJugador->GetTiempoAsedio() : 0;
}

// Reaching the number is enough: with 3 turns needed, 2 passed is false and 3 is true. Without a
// siege it is false even though 0 turns are at least 0.
bool CProvincia::IsDuracionAsedioCumplida() const
{
    return IsAsediada() && GetTurnosAsedio() >= GetTurnosAsedioNecesarios();
}

uint32_t CProvincia::GetIdxIDDefCapital() const
{
    const sProvincia* p = Record();
    const sCapital* pCapital = p != nullptr && p->uIDCapital != 0
                                   ? m_Servicios.pEstado->GetDatosMapa().GetCapital(p->uIDCapital)
                                   : nullptr;
    return pCapital != nullptr ? pCapital->uIdxIDDefThis : 0;
}

void CProvincia::TerminarAsedio()
{
    sProvincia* p = Record();
    if (p == nullptr || p->infoAsedio.uIDJugador == 0)
        return;
    svcGestorJugadores* pJugadores = m_Servicios.pGestorJugadores;
    // Messages go out only for a siege that ends short of its time. One that has run its full
    // length is cleared without a word here.
    if (!IsDuracionAsedioCumplida() && pJugadores != nullptr)
    {
        const SJugador* pDefensor = m_Servicios.pEstado->GetJugadorDePais(p->uIDInitPais);
        const uint32_t uDefensor = pDefensor != nullptr ? pDefensor->uIDJugador : 0;
        const sPais* pCasa = pDefensor != nullptr
                                 ? m_Servicios.pEstado->GetDatosMapa().GetPais(pDefensor->uIDPaisInicial)
                                 : nullptr;
        // The messages to allies and to the besieger carry the capital's definition index and that
        // of the defender's home country, with 0 for whichever is not found. The defender's own
        // message carries no values.
        const std::vector<uint32_t> params = {GetIdxIDDefCapital(),
                                              pCasa != nullptr ? pCasa->uIdxIDDefThis : 0};
        if (uDefensor != 0)
        {
            pJugadores->AddNotificacion(uDefensor, uDefensor, 3, StrHandle("NG_ASEDIOCANCELADO_INVADIDO"), {},
                                        {});
            CKeyedPoolList aliados(true);
            // The players bound to the defender by mutual protection are told as well. Without the
            // relations service the set stays empty and the loop sends nothing.
            if (m_Servicios.pRelaciones != nullptr)
                m_Servicios.pRelaciones->GetProtectoresMutuos(uDefensor, aliados);
            for (const CKeyedPoolList::SNode* pNodo = aliados.GetFirst(); pNodo != nullptr;
                 pNodo = pNodo->m_pNext)
                pJugadores->AddNotificacion(pNodo->m_data, uDefensor, 2,
                                            StrHandle("NG_ASEDIOCANCELADO_ALIADOINVADIDO"), params, {});
        }
        // The besieger is told even when no defender was found. Its id has to be read here, before
        // the siege record is reset.
        const uint32_t uSitiador = p->infoAsedio.uIDJugador;
        pJugadores->AddNotificacion(uSitiador, uSitiador, 3, StrHandle("NG_ASEDIOCANCELADO_DERROTA"), params,
                                    {});
    }
    // Clears besieger, turns and anger together. It stays after the notices because both the
    // duration test and the besieger's id are read from this record.
    p->infoAsedio = sProvincia::sInfoAsedio();
}
