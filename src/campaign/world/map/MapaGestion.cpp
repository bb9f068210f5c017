// svcMapaGestion: building the map and its provinces, lookups, display mode and visibility.
#include "campaign/world/map/MapaGestion.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "platform/Log.h"

#include <algorithm>

namespace
{
// Builds the campaign map and answers for it: Enlazar takes the services, Init makes the
// decoration, the fog and the provinces, and the rest works on the province list kept here. Two
// things decide what is shown: each province's visibility for a player, and the display mode,
// where -1 means that none is shown. The provinces are procs owned by the process tree, so this
// service holds plain pointers to them and kills them only when Init fails or DestruirProvincias
// is called. Turn starts and ends pass through here in a fixed order of steps.
constexpr uint32_t kTipoDecoracion = 0;
constexpr uint32_t kTipoNiebla = 26;
constexpr uint32_t kViajeCamara = 500;
} // namespace

svcMapaGestion::~svcMapaGestion()
{
    // Releases the engine objects and forgets the provinces without killing them; as procs they
    // belong to the tree.
    Liberar();
}

void svcMapaGestion::Enlazar(CProc* pProc)
{
    Enlazar(pProc != nullptr ? pProc->GetTree() : nullptr);
}

void svcMapaGestion::Enlazar(const CProcTree* pTree)
{
    // The engine comes from the plug-ins and not from the tree, so it is set even when there is no
    // tree.
    m_Servicios.pEngine = Plugins().pCampaignEngine;
    if (pTree == nullptr)
        return;
    m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
    m_Servicios.pPosiciones = pTree->FindService<svcPosicionesMapa>();
    m_Servicios.pDefProvincias = pTree->FindService<svcDefProvincias>();
    m_Servicios.pDefPaises = pTree->FindService<svcDefPaises>();
    m_Servicios.pDefPuertos = pTree->FindService<svcDefPuertos>();
    m_Servicios.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
    m_Servicios.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
    m_Servicios.pReglas = pTree->FindService<CEvaluadorReglas>();
    m_Servicios.pHistorial = pTree->FindService<svcGestorHistorial>();
    m_Servicios.pAplicador = pTree->FindService<CAplicadorReglas>();
}

// Enlazar must have run before, since the services are read here. Each stage runs only if the one
// before it succeeded, and a failure takes down whatever was built.
bool svcMapaGestion::Init(CProc* pParent, svcGestorJugadores* pJugadores, svcGestorMilitar* pMilitar,
                          svcGestorRelaciones* pRelaciones, svcGestorDiplomacia* pDiplomacia)
{
    m_pParent = pParent;
    m_svcGestorJugadores = pJugadores;
    m_svcGestorMilitar = pMilitar;
    m_svcGestorRelaciones = pRelaciones;
    m_svcGestorDiplomacia = pDiplomacia;
    if (m_Servicios.pDefProvincias != nullptr)
        m_Provincias.reserve(m_Servicios.pDefProvincias->GetCount());
    if (m_Servicios.pEngine != nullptr)
        m_Servicios.pEngine->SetDistanciasEntorno(225.0f, 100000.0f);
    // CrearProvincias uses the state without testing it, so a missing state stops everything here.
    m_bInit = m_Servicios.pEstado != nullptr && CrearObjetosMapa();
    // Sea provinces are built first, so they come before the land ones in m_Provincias.
    if (m_bInit)
        m_bInit = CrearProvincias(1);
    if (m_bInit)
        m_bInit = CrearProvincias(0);
    // Only on the first turn, and after both kinds of province exist, because it walks them.
    if (m_bInit && m_Servicios.pEstado->GetDatosMapa().m_uActTurn == 1)
        DeclararGuerrasIniciales();
    if (!m_bInit)
    {
        // Must come before Liberar, which empties the list of procs: the provinces would then stay
        // in the tree with nothing here to find them by.
        DestruirProvincias();
        Liberar();
        return false;
    }
    m_MapMode = -1;
    ActualizarVisibilidad();
    RefrescarEdificiosTodas(-1);
    // Comes after the visibility, because a flag depends on whether its province is visible
    // militarily.
    ActualizarBanderas();
    return true;
}

void svcMapaGestion::Liberar()
{
    if (m_Servicios.pEngine != nullptr)
        for (uint32_t& uObjeto : m_uObjetos)
            if (uObjeto != 0)
                m_Servicios.pEngine->LiberarObjetoMapa(uObjeto);
    // Zeroed even without an engine, so a second call, such as the destructor's, releases nothing
    // again.
    for (uint32_t& uObjeto : m_uObjetos)
        uObjeto = 0;
    m_Provincias.clear();
    m_ProcsProvincias.clear();
    m_bInit = false;
}

void svcMapaGestion::DestruirProvincias()
{
    // The provinces hang from the proc the service was started under: when it goes, the tree frees them
    // before it stops it. Only those the tree still holds are killed, found by their procs alone.
    const CProcTree* pTree = m_pParent != nullptr ? m_pParent->GetTree() : nullptr;
    // Goes from the last province made to the first.
    while (!m_ProcsProvincias.empty())
    {
        CProc* pProc = m_ProcsProvincias.back();
        // The pointer may belong to a proc that is already gone, so it is only compared by the
        // tree and not used until the tree confirms that it holds it.
        if (pTree != nullptr && pTree->FindNode(pProc) != nullptr)
            pProc->Kill();
        m_ProcsProvincias.pop_back();
    }
    m_Provincias.clear();
}

bool svcMapaGestion::CrearObjetosMapa()
{
    ICampaignEngine* pEngine = m_Servicios.pEngine;
    if (pEngine == nullptr)
        return true;
    // An engine without a scene makes no objects: the map then simply has no figures.
    m_uObjetos[0] = pEngine->CrearObjetoMapa(kTipoDecoracion);
    // Only this first decoration is required. If either of the other two objects fails to load,
    // the map is still built.
    if (m_uObjetos[0] != 0 &&
        !pEngine->CargarObjetoMapa(m_uObjetos[0], StrHandle(kDecoracion1), StrHandle(), StrHandle(), 1))
        return false;
    m_uObjetos[1] = pEngine->CrearObjetoMapa(kTipoDecoracion);
    if (m_uObjetos[1] != 0)
        pEngine->CargarObjetoMapa(m_uObjetos[1], StrHandle(kDecoracion2), StrHandle(), StrHandle(), 0);
    // Made before the provinces, whose figures are attached to it as they are created.
    m_uObjetos[4] = pEngine->CrearObjetoMapa(kTipoNiebla);
    if (m_uObjetos[4] != 0)
        pEngine->CargarObjetoMapa(m_uObjetos[4], StrHandle(kNiebla), StrHandle(), StrHandle(), 0);
    return true;
}

// Builds the provinces of one type, 0 for land and 1 for sea, in the order of the state's list. It
// stops at the first that fails.
bool svcMapaGestion::CrearProvincias(int32_t iUbicacion)
{
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
    {
        if (mapa.GetTipoProvincia(*p) != static_cast<uint32_t>(iUbicacion))
            continue;
        CProc* pProc =
            CObjectFactory::Create(iUbicacion == 0 ? "PROVINCIA_TERRESTRE" : "PROVINCIA_MARITIMA", m_pParent);
        auto* pProvincia = dynamic_cast<CProvincia*>(pProc);
        if (pProvincia == nullptr || !pProvincia->Init(p->uIDThis))
        {
            // This proc is not yet in m_ProcsProvincias, so DestruirProvincias would not find it;
            // it has to be killed here.
            if (pProc != nullptr)
                pProc->Kill();
            return false;
        }
        m_Provincias.push_back(pProvincia);
        // The same object is kept a second time as a proc, so that DestruirProvincias can look it
        // up in the tree without going through the province type.
        m_ProcsProvincias.push_back(pProc);
        if (m_Servicios.pEngine != nullptr && pProvincia->GetFigura().Existe())
            m_Servicios.pEngine->AdjuntarANiebla(m_uObjetos[4], pProvincia->GetFigura().uObjeto);
    }
    return true;
}

// Turns the enemy armies already standing in land provinces at the start into declared wars
// against the owners of those provinces.
void svcMapaGestion::DeclararGuerrasIniciales()
{
    if (m_svcGestorDiplomacia == nullptr || m_svcGestorMilitar == nullptr)
        return;
    for (CProvincia* pProvincia : m_Provincias)
    {
        if (pProvincia->GetTipoProvincia() != 0)
            continue;
        CKeyedPoolList enemigos(true);
        pProvincia->GetAgrupacionesCategoria(CProvincia::CAT_ENEMIGOS, enemigos);
        // Only the first enemy group of a province counts; enemies of further players in the same
        // province declare nothing through it.
        const CKeyedPoolList::SNode* pPrimero = enemigos.GetFirst();
        if (pPrimero == nullptr)
            continue;
        const uint32_t uAtacante = m_svcGestorMilitar->GetIDJugadorDeAgrupacion(0, pPrimero->m_data);
        const uint32_t uTitular = pProvincia->GetIDJugador();
        // A pair already at war is skipped. Without the relations manager this cannot be known,
        // and the war is declared.
        if (m_svcGestorRelaciones != nullptr && m_svcGestorRelaciones->IsEnGuerra(uAtacante, uTitular))
            continue;
        m_svcGestorDiplomacia->DeclararGuerra(uAtacante, uTitular, 0, 1, 1, 0);
    }
}

void svcMapaGestion::ActualizarBanderas()
{
    for (CProvincia* pProvincia : m_Provincias)
        if (auto* pTierra = dynamic_cast<CProvinciaTerrestre*>(pProvincia))
            pTierra->MostrarBanderaOcupacion(pTierra->IsVisibleMilitar() && pTierra->IsInvadida());
}

// Searches the built provinces one by one and returns null for an unknown identifier, so callers
// must test the result.
CProvincia* svcMapaGestion::BuscarProvincia(uint32_t uIDProvincia) const
{
    for (CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetID() == uIDProvincia)
            return pProvincia;
    return nullptr;
}

const CProvincia* svcMapaGestion::GetProvincia(uint32_t uIDProvincia) const
{
    return BuscarProvincia(uIDProvincia);
}

// Reads the state and the definitions, not the built provinces, so it needs no successful Init. A
// missing piece gives 0, which a caller cannot tell from a real 0.
uint32_t svcMapaGestion::GetUbicacionProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* p = m_Servicios.pEstado != nullptr
                              ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia)
                              : nullptr;
    const sDefProvincia* pDef = p != nullptr && m_Servicios.pDefProvincias != nullptr
                                    ? m_Servicios.pDefProvincias->GetDef(p->uIdxIDDefThis)
                                    : nullptr;
    return pDef != nullptr ? pDef->ubicacion : 0;
}

uint32_t svcMapaGestion::GetNumProvinciasDeTipo(uint32_t uTipo) const
{
    uint32_t uCuenta = 0;
    for (const CProvincia* pProvincia : m_Provincias)
        uCuenta += pProvincia->GetTipoProvincia() == uTipo ? 1 : 0;
    return uCuenta;
}

uint32_t svcMapaGestion::GetModoColorProvincia(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // An unknown province gives 4.
    return pProvincia != nullptr ? pProvincia->GetModoColor() : 4;
}

uint32_t svcMapaGestion::GetEstadoPais(uint32_t uIDPais) const
{
    const sPais* p =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais) : nullptr;
    return p != nullptr ? p->state.state : 0;
}

uint32_t svcMapaGestion::GetIdxIDDefPais(uint32_t uIDPais) const
{
    const sPais* p =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais) : nullptr;
    return p != nullptr ? p->uIdxIDDefThis : 0;
}

uint32_t svcMapaGestion::GetIDJugadorDePais(uint32_t uIDPais) const
{
    const sPais* p =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais) : nullptr;
    return p != nullptr ? p->uIDJugador : 0;
}

// Finds a port that serves a sea province, preferring one held by the given player. Take port 7
// held by player 2 and port 9 held by player 3, both on this sea: player 3 gets 9, player 5 gets 7
// as the first found, and player 0 gets 7 at once.
uint32_t svcMapaGestion::GetIDPuertoDeProvinciaMaritima(uint32_t uIDProvincia, uint32_t uIDJugador) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const sProvincia* pMar = mapa.GetProvincia(uIDProvincia);
    const svcDefPuertos* pDefs = m_Servicios.pDefPuertos;
    if (pMar == nullptr || pDefs == nullptr)
        return 0;
    uint32_t uPrimero = 0;
    for (const sPuerto* p = mapa.FirstPuerto(); p != nullptr; p = mapa.NextPuerto(p))
    {
        const sDefPuerto* pDef = pDefs->GetDef(p->uIdxIDDefThis);
        // The influence set holds definition indices, so the sea is looked up by its definition
        // and not by its identifier.
        if (pDef == nullptr || !pDef->setNivelInfluencia1.Contains(pMar->uIdxIDDefThis))
            continue;
        if (uIDJugador == 0)
            return p->uIDThis;
        if (uPrimero == 0)
            uPrimero = p->uIDThis;
        const sProvincia* pCosta = mapa.GetProvinciaDePuerto(p->uIDThis);
        // The holder is the player of the country that has the port's province now.
        if (pCosta != nullptr && GetIDJugadorDePais(pCosta->uIDActPais) == uIDJugador)
            return p->uIDThis;
    }
    return uPrimero;
}

void svcMapaGestion::OcultarTodo()
{
    // At -1 the figures count as hidden already, so the provinces are not walked again.
    if (m_MapMode == -1)
        return;
    for (CProvincia* pProvincia : m_Provincias)
        pProvincia->OcultarFiguras();
    m_MapMode = -1;
}

// Hides what the old mode showed, lets each province show itself for the new one, then refreshes
// the buildings. Asking for the current mode does nothing.
void svcMapaGestion::SetMapMode(int32_t iModo)
{
    if (iModo == m_MapMode)
        return;
    OcultarTodo();
    for (CProvincia* pProvincia : m_Provincias)
        pProvincia->ActualizarVisual(static_cast<uint32_t>(iModo));
    // Done after the provinces have been updated for the mode, so the local player's own groups
    // end up shown whatever their province decided.
    if (iModo == 0)
        MostrarAgrupacionesPropias();
    // Must be set before the buildings are refreshed, since that call reads the mode from here.
    m_MapMode = iModo;
    RefrescarEdificiosTodas(-1);
}

void svcMapaGestion::MostrarAgrupacionesPropias() const
{
    // Once for the map, not once a province: the local player sees its own groups wherever they stand.
    const uint32_t uLocal =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetIDJugadorLocalHumano() : 0;
    const SJugador* pLocal =
        uLocal != 0 && m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uLocal) : nullptr;
    if (pLocal == nullptr || m_svcGestorMilitar == nullptr)
        return;
    // Type 0 goes with the player's armies and type 1 with its fleets. An identifier for which the
    // manager has no group is skipped.
    for (uint32_t uTipo : {0u, 1u})
        for (const uint32_t uID : uTipo == 0 ? pLocal->setEjercitos : pLocal->setFlotas)
            if (CAgrupacionMilitar* pGrupo = m_svcGestorMilitar->GetAgrupacion(uTipo, uID))
                pGrupo->SetVisible(true, CProvincia::kFundidoAgrupacionesMs);
}

void svcMapaGestion::RefrescarModoMapa()
{
    // The local human may be another player now: what it sees, then the mode shown again for it.
    ActualizarVisibilidad();
    const int32_t iModo = m_MapMode;
    // Without this SetMapMode would see the same mode and return. If the mode was already -1 it
    // still returns, and only the visibility has been renewed.
    m_MapMode = -1;
    SetMapMode(iModo);
}

void svcMapaGestion::SetVisibleMapa(bool bVisible)
{
    for (CProvincia* pProvincia : m_Provincias)
        pProvincia->SetVisible(bVisible);
    if (m_Servicios.pEngine != nullptr)
        for (uint32_t i = 0; i < 2; ++i)
            if (m_uObjetos[i] != 0)
                m_Servicios.pEngine->SetVisibleObjeto(m_uObjetos[i], bVisible, 0.0f);
}

void svcMapaGestion::ActualizarVisibilidad()
{
    ActualizarVisibilidadGeo();
    ActualizarVisibilidadMilitar();
}

void svcMapaGestion::ActualizarVisibilidadGeo()
{
    SetVisibilidad(true);
}

void svcMapaGestion::ActualizarVisibilidadMilitar()
{
    SetVisibilidad(false);
}

// Sets one of the two visibilities, geographic or military, from the scope of the local human
// player. Without such a player the scope stays empty and every province is set to not visible.
void svcMapaGestion::SetVisibilidad(bool bGeo)
{
    CKeyedPoolList ambito(true);
    const CJugador* pLocal =
        m_svcGestorJugadores != nullptr
            ? m_svcGestorJugadores->GetJugador(m_svcGestorJugadores->GetIDJugadorLocalHumano())
            : nullptr;
    if (pLocal != nullptr)
        pLocal->GetProvinciasEnAmbito(bGeo ? 1 : 0, ambito);
    for (CProvincia* pProvincia : m_Provincias)
    {
        const bool bVisible = ambito.Contains(pProvincia->GetID());
        if (bGeo)
            pProvincia->SetVisibilidadGeo(bVisible);
        else
            pProvincia->SetVisibilidadMilitar(bVisible);
    }
}

// Shows military visibility as the given player has it, whoever the local human is. All provinces
// are cleared first and those in scope are then set, so one that stays visible passes through
// false on the way.
void svcMapaGestion::ActualizarVisibilidadMilitarJugador(uint32_t uIDJugador)
{
    CKeyedPoolList ambito(true);
    GetProvinciasEnAmbitoMilitar(uIDJugador, ambito);
    for (CProvincia* pProvincia : m_Provincias)
        pProvincia->SetVisibilidadMilitar(false);
    for (CProvincia* pProvincia : m_Provincias)
        if (ambito.Contains(pProvincia->GetID()))
            pProvincia->SetVisibilidadMilitar(true);
}

void svcMapaGestion::AddAFog(uint32_t uObjeto)
{
    if (m_Servicios.pEngine != nullptr && m_uObjetos[4] != 0 && uObjeto != 0)
        m_Servicios.pEngine->AdjuntarANiebla(m_uObjetos[4], uObjeto);
}

bool svcMapaGestion::CargarCamara(const StrHandle& hNombre)
{
    return m_Servicios.pEngine != nullptr && m_Servicios.pEngine->CargarCamara(hNombre);
}

void svcMapaGestion::RefrescarEdificiosTodas(int32_t /*iTipo*/)
{
    for (CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetTipoProvincia() == 0)
            pProvincia->ActualizarEdificios(static_cast<uint32_t>(m_MapMode));
}

void svcMapaGestion::CentrarCamaraEnProvincia(uint32_t uIDProvincia, bool bViaje)
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    TVector3 centro{0.0f, 0.0f, 0.0f};
    TVector3 semi{0.0f, 0.0f, 0.0f};
    // The camera stays where it is when the province is unknown or the engine has no box for its
    // figure.
    if (pProvincia == nullptr || m_Servicios.pEngine == nullptr ||
        !m_Servicios.pEngine->GetCajaObjeto(pProvincia->GetFigura().uObjeto, centro, semi))
        return;
    if (bViaje)
        m_Servicios.pEngine->ViajarCamara(centro, kViajeCamara);
    else
        m_Servicios.pEngine->CentrarCamara(centro);
}

void svcMapaGestion::ReproducirCaminoCamara(const StrHandle& hFichero)
{
    // Only a refusal by the engine is logged; without an engine the call passes silently.
    if (m_Servicios.pEngine != nullptr && !m_Servicios.pEngine->ReproducirCaminoCamara(hFichero))
        platform::LogLine(std::string("campaign map: the camera path \"") +
                          (hFichero ? hFichero.Text() : "") + "\" does not play");
}

bool svcMapaGestion::IsCamaraEnMovimiento() const
{
    return m_Servicios.pEngine != nullptr && m_Servicios.pEngine->IsCamaraEnMovimiento();
}

bool svcMapaGestion::GetLimitesMapa(TVector3& vMin, TVector3& vMax) const
{
    // The scene of the province figures: every province's box together, so that the camera reaches the
    // whole map and not only the first province.
    TVector3 bajo{};
    TVector3 alto{};
    if (!GetCajaProvincias(bajo, alto))
        return false;
    const TVector3 c = (bajo + alto) * 0.5f;
    const TVector3 h = (alto - bajo) * 0.5f;
    // The limits reach 3500 beyond the provinces at the low end of z and stop 1000 short at the
    // high end. For provinces from -5000 to 5000 in z they run from -8500 to 4000; x keeps the
    // full width and y is the middle height for both.
    vMin = TVector3{c.x - h.x, c.y, c.z - (h.z + 3500.0f)};
    vMax = TVector3{c.x + h.x, c.y, c.z + (h.z - 1000.0f)};
    return true;
}

// Joins the boxes of all province figures into one. Boxes centred at x 100 with half size 50 and
// at 300 with half size 100 cover 50 to 150 and 200 to 400, so the result runs from 50 to 400. A
// province without a box is skipped, and false means that none had one.
bool svcMapaGestion::GetCajaProvincias(TVector3& vMin, TVector3& vMax) const
{
    if (m_Servicios.pEngine == nullptr)
        return false;
    bool bHay = false;
    TVector3 bajo{0.0f, 0.0f, 0.0f};
    TVector3 alto{0.0f, 0.0f, 0.0f};
    for (const auto& pProvincia : m_Provincias)
    {
        TVector3 c{0.0f, 0.0f, 0.0f};
        TVector3 h{0.0f, 0.0f, 0.0f};
        if (pProvincia == nullptr || !m_Servicios.pEngine->GetCajaObjeto(pProvincia->GetFigura().uObjeto, c, h))
            continue;
        const TVector3 b{c.x - h.x, c.y - h.y, c.z - h.z};
        const TVector3 a{c.x + h.x, c.y + h.y, c.z + h.z};
        // The first box replaces the zero start values; merging with them would always pull the
        // origin into the result.
        bajo = bHay ? TVector3{std::min(bajo.x, b.x), std::min(bajo.y, b.y), std::min(bajo.z, b.z)} : b;
        alto = bHay ? TVector3{std::max(alto.x, a.x), std::max(alto.y, a.y), std::max(alto.z, a.z)} : a;
        bHay = true;
    }
    if (!bHay)
        return false;
    // Both corners get the middle height, so the result is flat and only its x and z describe an
    // extent.
    const float fMedio = (bajo.y + alto.y) * 0.5f;
    vMin = TVector3{bajo.x, fMedio, bajo.z};
    vMax = TVector3{alto.x, fMedio, alto.z};
    return true;
}

void svcMapaGestion::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    ProgresarAnexionesPacificas(uIDJugador);
    ProgresarAsedios(uIDJugador);
}

void svcMapaGestion::OnFinTurnoJugador(uint32_t uIDJugador)
{
    // Movements are completed first, so that the liberation, siege and conflict steps look at
    // where the groups have ended up.
    CompletarMovimientos(uIDJugador);
    ComprobarLiberaciones(uIDJugador);
    CancelarAsediosAbandonados(uIDJugador);
    RegistrarConflictos(uIDJugador);
}

// Lets each province describe the conflict it holds, if any, and passes it to the state when the
// player whose turn ends is one of its two sides. Conflicts between others are left alone.
void svcMapaGestion::RegistrarConflictos(uint32_t uIDJugador)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    for (const CProvincia* pProvincia : m_Provincias)
    {
        TInfoConflicto conflicto;
        if (!pProvincia->RellenarConflicto(conflicto, uIDJugador) ||
            (conflicto.uIDJugAtacante != uIDJugador && conflicto.uIDJugDefensor != uIDJugador))
            continue;
        // At sea the province's encounter is removed just before its conflict is pushed, so the
        // two do not stand side by side.
        if (conflicto.ubicacion == TInfoConflicto::kMar)
            m_Servicios.pEstado->GetDatosMapa().RemoveEncuentroEnProvincia(pProvincia->GetID());
        m_Servicios.pEstado->PushConflicto(conflicto);
    }
}
