// CJugador: its life as a proc and a receiver, and the answers read straight from its saved record.
#include "campaign/world/players/Jugador.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/JugadorConjuntos.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"

#include <algorithm>

CJugador::CJugador() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CJugador::CJugador(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

// Copies the pointer of each link used here into m_Servicios, at construction. The methods below
// read these copies and not the links, so a link that changes afterwards is not noticed unless
// this runs again. A service that was not found stays null, which is why the methods test before
// use.
void CJugador::TomarServicios()
{
    m_Servicios.pEstado = m_Estado.Get();
    m_Servicios.pConverter = m_Converter.Get();
    m_Servicios.pDefProvincias = m_DefProvincias.Get();
    m_Servicios.pDefPaises = m_DefPaises.Get();
    m_Servicios.pDefArbolTecnologias = m_DefArbol.Get();
    m_Servicios.pGestorJugadores = m_GestorJugadores.Get();
    m_Servicios.pMapaGestion = m_Mapa.Get();
    m_Servicios.pGestorMilitar = m_Militar.Get();
    m_Servicios.pGestorComercial = m_Comercial.Get();
    m_Servicios.pGestorQuests = m_Quests.Get();
    m_Servicios.pGestorRelaciones = m_Relaciones.Get();
    m_Servicios.pEvaluadorReglas = m_Reglas.Get();
    m_Servicios.pAplicadorReglas = m_Aplicador.Get();
    m_Servicios.pEvaluadorConflictos = m_Conflictos.Get();
    m_Servicios.pDefTecnologias = m_DefTecnologias.Get();
    m_Servicios.pDefConstrucciones = m_DefConstrucciones.Get();
}

CJugador::~CJugador()
{
    CJugador::Stop();
}

// The links are listed by hand, including some that TomarServicios does not copy, such as
// m_Historial, m_Notificador and m_Converter2. A link added to the class appears in the answer
// only if it is added here too.
std::vector<const void*> CJugador::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_Converter, m_Estado, m_DefProvincias, m_DefArbol, m_Comercial, m_Mapa,
                         m_Converter2, m_Quests, m_Militar, m_DefConstrucciones, m_DefPaises,
                         m_GestorJugadores, m_Aplicador, m_Reglas, m_Historial, m_Notificador, m_DefTropas,
                         m_Conflictos, m_GenTropas, m_GenBarcos, m_GenConstrucciones, m_Relaciones,
                         m_GenTecnologias, m_GestorTecnologias, m_DefTecnologias);
    return servicios;
}

void CJugador::Stop()
{
    m_bInitd = false;
}

void CJugador::Unregister()
{
    m_bInitd = false;
}

void CJugador::OnMessage(const sMsg* /*pMsg*/) {}

// Ties the object to a saved record by ID alone. The result is true even when no record is found;
// the player then has no name registered here and the readers fall back to their defaults.
bool CJugador::Init(uint32_t uIDJugador)
{
    // Set before Record() is called, since Record() searches by this ID.
    m_uIDJugador = uIDJugador;
    m_bOnStartTurn = false;
    m_bInitd = true;
    if (const SJugador* pJugador = Record())
        if (pJugador->hNombre)
            Register(pJugador->hNombre);
    return m_bInitd;
}

// The record is looked up again on each call, so callers work on the state's own data and changes
// through the pointer are changes to the saved game. The result can be null, without a state for
// one, and the callers below test for it.
SJugador* CJugador::Record() const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(m_uIDJugador) : nullptr;
}

uint32_t CJugador::GetIdxIDDef() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->uIdxIDDef : 0;
}

uint32_t CJugador::GetIDPaisInicial() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->uIDPaisInicial : 0;
}

uint32_t CJugador::GetIdxIDDefPais() const
{
    const sPais* pPais = m_Servicios.pEstado != nullptr
                             ? m_Servicios.pEstado->GetDatosMapa().GetPais(GetIDPaisInicial())
                             : nullptr;
    return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
}

const StrHandle* CJugador::GetNombre() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->hNombre : nullptr;
}

bool CJugador::IsLocalHumano() const
{
    // The type is kept as text and compared whole, case included. The handle is tested first so
    // that the text of an unset type is not read.
    const SJugador* pJugador = Record();
    return pJugador != nullptr && pJugador->hTipo &&
           std::string(pJugador->hTipo.Text()) == "JUGADOR_LOCAL_HUMANO";
}

StrHandle CJugador::GetDefJugador() const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || m_Servicios.pConverter == nullptr)
        return StrHandle();
    return m_Servicios.pConverter->GetIDFromIdx(pJugador->uIdxIDDef, DEFCTX_JUGADORES);
}

const sRiquezas* CJugador::GetRiquezas() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->riquezas : nullptr;
}

int32_t CJugador::GetRiqueza(uint32_t uTipo) const
{
    // Through the stock's own accessor, so that a player answering from elsewhere answers here too.
    const sRiquezas* pRiquezas = GetRiquezas();
    if (pRiquezas == nullptr)
        return 0;
    // These positions are fixed by the switch: 2 is iComida and 3 is iPoblacion, the other way
    // round from the array the wealth ranking builds. An unknown kind counts as 0.
    switch (uTipo)
    {
    case 0:
        return pRiquezas->iDinero;
    case 1:
        return pRiquezas->iMatPrimas;
    case 2:
        return pRiquezas->iComida;
    case 3:
        return pRiquezas->iPoblacion;
    default:
        return 0;
    }
}

const sRiquezas* CJugador::GetSaldoInicioTurno() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->saldoInicioTurnoActual : nullptr;
}

const sRiquezas* CJugador::GetIngresoTurno() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->ingresoEnTurnoActual : nullptr;
}

float CJugador::GetInvCiencia(uint32_t uTipo) const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr && uTipo < sPorcentajeRiquezas::kShares
               ? pJugador->invCienciaRiquezas.vRiqueza[uTipo]
               : 0.0f;
}

const TInfoReporteEconomico* CJugador::GetReporteEconomico()
{
    ActualizarReporte(false);
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->infoReporteEconomico : nullptr;
}

StrHandle CJugador::GetNivelTecnologias() const
{
    const SJugador* pJugador = Record();
    // With no record the level is a single space, which GetRamaNivel then passes on to GetEra.
    return pJugador != nullptr ? pJugador->hNivelTecnologias : StrHandle(" ");
}

// Changes the current level only and leaves the history as it was. SetNivelTecnologiasYHistorial
// is the call that records both.
void CJugador::SetNivelTecnologias(const StrHandle& hNivel)
{
    if (SJugador* pJugador = Record())
        pJugador->hNivelTecnologias = hNivel;
}

void CJugador::SetNivelTecnologiasYHistorial(const StrHandle& hNivel)
{
    if (SJugador* pJugador = Record())
    {
        // The level being entered is appended, not the one being left: after A and then B through
        // this method, the history ends in A, B and the current level is B. A repeated level is
        // stored again.
        pJugador->vHistorialNiveles.push_back(hNivel);
        pJugador->hNivelTecnologias = hNivel;
    }
}

void CJugador::AddNivelesDescartados(const std::vector<StrHandle>& niveles)
{
    if (SJugador* pJugador = Record())
        pJugador->vNivelesDescartados.insert(pJugador->vNivelesDescartados.end(), niveles.begin(),
                                             niveles.end());
}

StrHandle CJugador::GetNivelHistorial(uint32_t uIndice) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || uIndice >= pJugador->vHistorialNiveles.size())
        return StrHandle("");
    return pJugador->vHistorialNiveles[uIndice];
}

bool CJugador::HaAlcanzadoNivel(const StrHandle& hNivel) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return false;
    const auto& historial = pJugador->vHistorialNiveles;
    // The current level is compared too, because SetNivelTecnologias can set it without adding it
    // to the history.
    return hNivel == pJugador->hNivelTecnologias ||
           std::find(historial.begin(), historial.end(), hNivel) != historial.end();
}

// Searches the history alone, unlike HaAlcanzadoNivel, so a current level that was set without
// history is not found. An empty list matches nothing.
bool CJugador::HaAlcanzadoAlgunNivel(const std::vector<StrHandle>& niveles) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return false;
    for (const StrHandle& h : pJugador->vHistorialNiveles)
        if (std::find(niveles.begin(), niveles.end(), h) != niveles.end())
            return true;
    return false;
}

bool CJugador::IsNivelDescartado(const StrHandle& hNivel) const
{
    const SJugador* pJugador = Record();
    // Unlike the two questions on reached levels, this one answers true without a record: every
    // level then counts as discarded.
    if (pJugador == nullptr)
        return true;
    const auto& descartados = pJugador->vNivelesDescartados;
    return std::find(descartados.begin(), descartados.end(), hNivel) != descartados.end();
}

uint32_t CJugador::GetRamaNivel() const
{
    return svcDefArbolTecnologias::GetEra(GetNivelTecnologias());
}

const std::list<sProduccion>* CJugador::GetTecnologiasInvestigandose() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->tecnologiasInvestigandose : nullptr;
}

uint32_t CJugador::GetNumTecnologiasInvestigandose() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? static_cast<uint32_t>(pJugador->tecnologiasInvestigandose.size()) : 0;
}

bool CJugador::HaInvestigadoTecnologia(uint32_t uIDTecnologia) const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr && pJugador->tecnologiasInvestigadas.Contains(uIDTecnologia);
}

bool CJugador::HaInvestigadoAlguna() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr && !pJugador->tecnologiasInvestigadas.IsEmpty();
}

uint32_t CJugador::GetNumTecnologiasHabilitadas() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->habilitados.tecnologias.GetCount() : 0;
}

// Adds to the list without emptying it first, so a caller can gather several sets in one.
// GetEjercitos and GetFlotas empty it before they add.
void CJugador::GetConstruccionesHabilitadas(CKeyedPoolList& out) const
{
    if (const SJugador* pJugador = Record())
        AddIds(pJugador->habilitados.construcciones, out);
}

void CJugador::GetTecnologiasHabilitadas(CKeyedPoolList& out) const
{
    if (const SJugador* pJugador = Record())
        AddIds(pJugador->habilitados.tecnologias, out);
}

void CJugador::GetEjercitos(CKeyedPoolList& out) const
{
    // Emptied ahead of the record test, so a missing player leaves an empty list and not the
    // caller's old contents.
    Vaciar(out);
    if (const SJugador* pJugador = Record())
        AddIds(pJugador->setEjercitos, out);
}

void CJugador::GetFlotas(CKeyedPoolList& out) const
{
    Vaciar(out);
    if (const SJugador* pJugador = Record())
        AddIds(pJugador->setFlotas, out);
}

bool CJugador::IsSublevacionPosible(uint32_t uIDPais) const
{
    const SJugador* pJugador = Record();
    // The record lists the exceptions, so an uprising is possible in a country that is not in the
    // set, and in every country when there is no record.
    return pJugador == nullptr || !pJugador->sublevacionesNoPosibles.Contains(uIDPais);
}

// The flag runs opposite to the method's name: true puts the country among those where an uprising
// is not possible, false takes it out again.
void CJugador::SetSublevacionPosible(uint32_t uIDPais, bool bNoPosible)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    if (bNoPosible)
        pJugador->sublevacionesNoPosibles.Insert(uIDPais);
    else
        pJugador->sublevacionesNoPosibles.Remove(uIDPais);
}

const TInfoBatallas* CJugador::GetInfoBatallas() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? &pJugador->infoBatallas : nullptr;
}

// Like AddHuidas and AddDerrotas, this returns the live counters in the record and not a copy. The
// caller sees all the battle totals after the addition, and the pointer is good only while the
// record exists.
const TInfoBatallas* CJugador::AddVictorias(uint32_t n)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return nullptr;
    pJugador->infoBatallas.uNumGanadas += n;
    return &pJugador->infoBatallas;
}

const TInfoBatallas* CJugador::AddHuidas(uint32_t n)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return nullptr;
    pJugador->infoBatallas.uNumHuidas += n;
    return &pJugador->infoBatallas;
}

const TInfoBatallas* CJugador::AddDerrotas(uint32_t n)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return nullptr;
    pJugador->infoBatallas.uNumPerdidas += n;
    return &pJugador->infoBatallas;
}

uint32_t CJugador::GetBanderasCapturadas() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->banderasCapturadas : 0;
}

uint32_t CJugador::GetIDHerederoElegido() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->infoHerederos.uIDHerederoElegido : 0;
}

// Clears the turn's production, income and consumption. The stocks and the balance taken at the
// start of the turn are left as they are.
void CJugador::LimpiarTurno()
{
    if (SJugador* pJugador = Record())
    {
        pJugador->produccionEnTurnoActual.Clear();
        pJugador->ingresoEnTurnoActual.Clear();
        pJugador->consumoEnTurnoActual.Clear();
    }
}

void CJugador::BorrarMensajes(int32_t tipo, const std::vector<uint32_t>& params)
{
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->RemoveNotificaciones(m_uIDJugador, tipo, params);
}

bool CJugador::SacarMensaje(sNotificacion& out)
{
    return m_Servicios.pEstado != nullptr && m_Servicios.pEstado->PopNotificacion(m_uIDJugador, out);
}

void CJugador::ElegirNivel(uint32_t uIndice)
{
    if (m_Servicios.pAplicadorReglas != nullptr)
        m_Servicios.pAplicadorReglas->OnCambioNivel(m_uIDJugador, uIndice);
}

void CJugador::GetMantenimientoMilitar(sRiquezas& out) const
{
    // Cleared first, so that without a military service the upkeep is zero and the caller's old
    // figures do not survive. Otherwise the battalions' upkeep replaces it and the ships' upkeep
    // is added on top.
    out.Clear();
    if (m_Servicios.pGestorMilitar == nullptr)
        return;
    out = m_Servicios.pGestorMilitar->GetMantenimientoBatallones(m_uIDJugador);
    out += m_Servicios.pGestorMilitar->GetMantenimientoBarcos(m_uIDJugador);
}

uint32_t CJugador::GetTiempoAsedio() const
{
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return 0;
    const auto& tiempos = m_Servicios.pEvaluadorReglas->GetReglasGenerales().reglasAsedio.tiempoAsedio;
    // The siege times are keyed by the player's definition index, not by the player ID. A
    // definition without an entry answers 0, and find adds nothing to the rules.
    const auto found = tiempos.find(GetIdxIDDef());
    return found != tiempos.end() ? found->second : 0;
}

uint32_t CJugador::GetValorMilitar() const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || m_Servicios.pEvaluadorConflictos == nullptr)
        return 0;
    // The battalions of all the player's armies go into one list, and the combat value is asked
    // for once over the whole. Fleets are not part of it.
    CKeyedPoolList batallones(true);
    // A record can only come from a state, so pEstado needs no test of its own here.
    for (const uint32_t uIDEjercito : pJugador->setEjercitos)
        if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDEjercito))
            AddIds(pEjercito->setBatallones, batallones);
    TPresenciaMilitar presencia;
    m_Servicios.pEvaluadorConflictos->GetValorCombateBatallones(batallones, presencia);
    // The fraction is dropped, so 12.9 gives 12 and 0.5 gives 0. Values not above zero are
    // answered before the cast, since converting a float of -1 or less to an unsigned type is
    // undefined.
    return presencia.fValorBando > 0.0f ? static_cast<uint32_t>(presencia.fValorBando) : 0;
}

void CJugador::GetBarcosHabilitadosEnProvincia(uint32_t uIDProvincia, CKeyedPoolList& out,
                                               bool bMilitares) const
{
    // The ships a finished building of this player enables, warships or merchant ships by the flag; a
    // building whose technology the player has not researched (a conquered one, say) enables none.
    if (m_Servicios.pEstado == nullptr)
        return;
    const sProvincia* pProvincia = m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia);
    // The building and ship definitions come from the state's own services, not from this player's
    // m_Servicios. If either is missing, the list stays as the caller passed it.
    const svcDefConstrucciones* pDefs = m_Servicios.pEstado->GetServicios().mapa.pDefConstrucciones;
    const svcDefBarcos* pBarcos = m_Servicios.pEstado->GetServicios().pDefBarcos;
    if (pProvincia == nullptr || pDefs == nullptr || pBarcos == nullptr)
        return;
    for (const uint32_t uIDConstruccion : pProvincia->setConstrucciones)
    {
        const sConstruccion* pConstruccion =
            m_Servicios.pEstado->GetDatosMapa().GetConstruccion(uIDConstruccion);
        // Ownership is tested on each building and not on the province, so another player's
        // building here adds nothing.
        if (pConstruccion == nullptr || pConstruccion->uIDJugador != m_uIDJugador || !pConstruccion->bUsable)
            continue;
        // A 0 means that no technology was found for the building, or that there are no technology
        // definitions to ask. Either way the research test below is skipped and the building
        // counts.
        const uint32_t uTecnologia =
            m_Servicios.pDefTecnologias != nullptr
                ? m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(pConstruccion->uIdxIDDefThis)
                : 0;
        if (uTecnologia != 0 && !HaInvestigadoTecnologia(uTecnologia))
            continue;
        AddBarcosHabilitados(*pDefs, *pBarcos, pConstruccion->uIdxIDDefThis, bMilitares, out);
    }
}

const sProvincia* CJugador::GetProvinciaCapitalInicial() const
{
    return m_Servicios.pEstado != nullptr
               ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaCapitalInicial())
               : nullptr;
}

uint32_t CJugador::GetAsedioCapital() const
{
    const sProvincia* pProvincia = GetProvinciaCapitalInicial();
    return pProvincia != nullptr ? pProvincia->infoAsedio.uTurnos : 0;
}

uint32_t CJugador::GetIDAsediadorCapital() const
{
    const sProvincia* pProvincia = GetProvinciaCapitalInicial();
    return pProvincia != nullptr ? pProvincia->infoAsedio.uIDJugador : 0;
}

bool CJugador::IsCapitalAsediada() const
{
    // Besieged means that the turn count is not 0; the besieger's ID plays no part. Without a
    // capital province the count is 0, so the answer is false.
    return GetAsedioCapital() != 0;
}

bool CJugador::TieneTecnologia(const StrHandle& hClave) const
{
    if (!hClave)
        return false;
    // Assumed technologies are looked at before the record, so they count even without a record or
    // a converter.
    if (std::find(m_TecnologiasSupuestas.begin(), m_TecnologiasSupuestas.end(), hClave) !=
        m_TecnologiasSupuestas.end())
        return true;
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || m_Servicios.pConverter == nullptr)
        return false;
    // An index of 0 is taken as not found and is not looked up in the researched set.
    const uint32_t uIdx = m_Servicios.pConverter->GetIdxFromID(hClave, DEFCTX_ALL);
    return uIdx != 0 && pJugador->tecnologiasInvestigadas.Contains(uIdx);
}

// Assumptions form a stack on this object and leave the saved record alone.
// RetirarTecnologiaSupuesta removes the latest one: after assuming A and then B, one withdrawal
// leaves A. A key assumed twice stays in force until both entries are withdrawn.
void CJugador::SuponerTecnologia(const StrHandle& hClave)
{
    m_TecnologiasSupuestas.push_back(hClave);
}

void CJugador::RetirarTecnologiaSupuesta()
{
    if (!m_TecnologiasSupuestas.empty())
        m_TecnologiasSupuestas.pop_back();
}

uint32_t CJugador::GetNumTecnologiasInvestigadas(const StrHandle& hRama) const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return 0;
    // No branch given means all branches, a total that needs no technology tree; only the count by
    // branch below does. The handle is tested before its text is read.
    if (!hRama || hRama.Text()[0] == '\0')
        return pJugador->tecnologiasInvestigadas.GetCount();
    if (m_Servicios.pDefArbolTecnologias == nullptr)
        return 0;
    uint32_t uCuenta = 0;
    for (const uint32_t uIdx : pJugador->tecnologiasInvestigadas)
        if (m_Servicios.pDefArbolTecnologias->GetRamaTecnologia(uIdx) == hRama)
            ++uCuenta;
    return uCuenta;
}
