// The economic minister: its definitions, the country list it keeps in the player's AI memory, the checks
// and costs of the orders it judges, the economic score and the choice of building sites.
#include "campaign_ai/ministers/economic/Economic.h"

#include "campaign/defs/DefStream.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/President.h"
#include "core/containers/KeyedPoolList.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Technologies whose buildings improve the production of money, food, raw materials or population.
constexpr uint32_t kMejorasProduccion = 0x00F00000;
} // namespace

// The qualified name fixes the call to this class's Shutdown, which is also the one a virtual call
// would reach from inside a destructor.
CAIGestion_Economic::~CAIGestion_Economic()
{
    CAIGestion_Economic::Shutdown();
}

// The base class loads first, and the country list and this class's own definitions follow only if
// it succeeded. A failure at either stage goes through Shutdown, so the caller is not left with a
// half-started minister.
bool CAIGestion_Economic::LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero)
{
    bool bOk = CAIGestion_Minister::LoadDefs(pPresident, hFichero);
    if (bOk)
    {
        InitDatosPaises();
        bOk = ReadDefs(hFichero);
    }
    if (!bOk)
        Shutdown();
    return bOk;
}

// Works whether or not the script is already in memory: it loads the script only when needed and
// unloads it only if it did the loading. A missing section or a report that does not start makes
// it return false, which LoadDefs answers with Shutdown.
bool CAIGestion_Economic::ReadDefs(const StrHandle& hFichero)
{
    // The name is used for log lines only; the test keeps a null handle from being read.
    const std::string sFichero = hFichero ? hFichero.Text() : "";
    if (!m_sbDefs.SetFile(hFichero))
        return false;
    const bool bCargar = !m_sbDefs.IsLoad();
    if (bCargar && !m_sbDefs.Load())
    {
        platform::LogLine("economic minister: \"" + sFichero + "\" did not load");
        return false;
    }
    const CSBNode& raiz = m_sbDefs.GetRoot();
    const char* szFalta = nullptr;
    const CSBNode beneficio = raiz.GetChild("PESOS_BENEFICIO_ACCION");
    // The effort weights are nested inside the benefit section, so they must be looked up from
    // that node and not from the root.
    const CSBNode esfuerzo = beneficio.GetChild("PESOS_ESFUERZO_ACCION");
    // The chain stops at the first thing missing, so the log names one key per attempt. The two
    // weight sections must also have content, while the other two keys only need to exist.
    if (!raiz.HasKey("AIDEFS_REPORT_FILE"))
        szFalta = "AIDEFS_REPORT_FILE";
    else if (!raiz.HasKey("DEFS_GENERALES"))
        szFalta = "DEFS_GENERALES";
    else if (beneficio.IsEmpty())
        szFalta = "PESOS_BENEFICIO_ACCION";
    else if (esfuerzo.IsEmpty())
        szFalta = "PESOS_ESFUERZO_ACCION";
    bool bOk = szFalta == nullptr;
    if (bOk)
    {
        // A weight absent from its section becomes 0 and does not make the load fail.
        TPesosBeneficioAccion& b = m_AIDefs.pesosBeneficioAccion;
        b.fPreferencia = beneficio.GetChild("PREFERENCIA").GetFloat(0.0f);
        b.fEsfuerzo = beneficio.GetChild("ESFUERZO").GetFloat(0.0f);
        b.fNecesidad = beneficio.GetChild("NECESIDAD").GetFloat(0.0f);
        TPesosEsfuerzoAccion& e = m_AIDefs.pesosEsfuerzoAccion;
        e.fCoste = esfuerzo.GetChild("COSTE").GetFloat(0.0f);
        e.fTurnos = esfuerzo.GetChild("TURNOS").GetFloat(0.0f);
        e.fMantenimiento = esfuerzo.GetChild("MANTENIMIENTO").GetFloat(0.0f);
        bOk = m_Report.Init(this, raiz.GetChild("AIDEFS_REPORT_FILE").GetValueHandle());
        if (!bOk)
            platform::LogLine("economic minister: \"" + sFichero + "\": its report did not start");
    }
    else
        platform::LogLine("economic minister: \"" + sFichero + "\" lacks \"" + szFalta + "\"");
    // The values have been copied into m_AIDefs by now, so the script can go. One that was loaded
    // before the call stays loaded for whoever loaded it.
    if (bCargar)
        m_sbDefs.Unload();
    return bOk;
}

// The script and the report are let go only while m_bInit is set, and that test comes before the
// base class's own Shutdown. The base call is made in either case.
void CAIGestion_Economic::Shutdown()
{
    if (m_bInit)
    {
        m_sbDefs.Clear();
        m_Report.Release();
    }
    CAIGestion_Minister::Shutdown();
}

// Finds the record by player on each call instead of keeping a pointer, since the records live in
// a vector of the game state. Callers must handle null, which means no game state or no record for
// this player.
TDatosIAEconomica* CAIGestion_Economic::DatosEconomicos() const
{
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    const uint32_t uJugador = GetIDJugador();
    for (size_t i = 0; pDatos != nullptr && i < pDatos->m_IAs.size(); ++i)
        if (pDatos->m_IAs[i].uIDJugador == uJugador)
            return &pDatos->m_IAs[i].IAEconomica;
    return nullptr;
}

uint32_t CAIGestion_Economic::TurnoActual() const
{
    return m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
}

// Acts only on an empty list, so countries and the preference maximum that came with an existing
// record survive loading the definitions. The starting maximum of 1 is written only along with a
// first fill.
void CAIGestion_Economic::InitDatosPaises()
{
    TDatosIAEconomica* pDatos = DatosEconomicos();
    if (pDatos == nullptr || !pDatos->vecDatosPaises.empty())
        return;
    ActualizarDatosPaises();
    pDatos->fMaximoEstimadoPreferencia = 1.0f;
}

// Refreshing the list here lets it follow countries won or lost since the orders were last
// cleared.
void CAIGestion_Economic::ClearOrders()
{
    CAIGestion_Minister::ClearOrders();
    ActualizarDatosPaises();
}

// Brings the stored list in line with the countries the player controls now. Entries that stay
// keep their flags: with 3 and 5 stored and 5 and 8 controlled, 3 is dropped, 5 is left as it was
// and 8 is added with all actions enabled.
void CAIGestion_Economic::ActualizarDatosPaises()
{
    TDatosIAEconomica* pDatos = DatosEconomicos();
    if (pDatos == nullptr || m_svcGestorJugadores.Get() == nullptr)
        return;
    CKeyedPoolList controlados(true);
    m_svcGestorJugadores->GetPaisesControladosJugador(GetIDJugador(), controlados);
    auto& paises = pDatos->vecDatosPaises;
    // Countries no longer controlled go first; remove_if keeps the others in their order.
    paises.erase(std::remove_if(paises.begin(), paises.end(),
                                [&](const TDatosIAEconomicaPais& p)
                                { return !controlados.Contains(p.uIDPais); }),
                 paises.end());
    // The search before each insertion keeps a country from appearing twice.
    for (uint32_t uPais : DefSetMembers(controlados))
        if (std::none_of(paises.begin(), paises.end(),
                         [uPais](const TDatosIAEconomicaPais& p) { return p.uIDPais == uPais; }))
        {
            TDatosIAEconomicaPais nuevo;
            nuevo.uIDPais = uPais;
            nuevo.dwFlagsAccionesHabilitadas = kFlagsAccionesTodas;
            paises.push_back(nuevo);
        }
}

// Id 0 stands for no province and gives null without asking the map.
const CProvincia* CAIGestion_Economic::Provincia(uint32_t uIDProvincia) const
{
    return m_svcMapaGestion.Get() != nullptr && uIDProvincia != 0
               ? m_svcMapaGestion->GetProvincia(uIDProvincia)
               : nullptr;
}

// Battalions of a country are formed in one building, looked up in its capital province. A result
// of 0 means there is no map, no capital or no such building, and EvaluateOrder then refuses the
// order.
uint32_t CAIGestion_Economic::CuartelDePais(uint32_t uIDPais) const
{
    const CProvincia* pCapital = m_svcMapaGestion.Get() != nullptr
                                     ? Provincia(m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais))
                                     : nullptr;
    return pCapital != nullptr ? pCapital->GetIDEdificioDeTipo(0, 0) : 0;
}

// Two sources are asked, the building's own state and the troop and ship queues, and one of them
// is enough for a yes. An unknown building gives false, so callers have to check that the building
// exists themselves.
bool CAIGestion_Economic::ProduciendoEn(uint32_t uIDEdificio) const
{
    const CEdificio* pEdificio =
        m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetEdificio(uIDEdificio) : nullptr;
    if (pEdificio == nullptr)
        return false;
    // The casts choose the test by the building's real type; a building that is neither military
    // nor a port goes straight to the queues.
    if (const auto* pMilitar = dynamic_cast<const CEdificioMilitar*>(pEdificio);
        pMilitar != nullptr && pMilitar->HayProduccion())
        return true;
    if (const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pEdificio);
        pPuerto != nullptr && pPuerto->HayProduccion())
        return true;
    // The production queues know what the buildings are making.
    if (m_svcGeneradorTropas.Get() != nullptr &&
        m_svcGeneradorTropas->GetPrimeraEntrada(uIDEdificio) != nullptr)
        return true;
    return m_svcGeneradorBarcos.Get() != nullptr &&
           m_svcGeneradorBarcos->GetPrimeraEntrada(uIDEdificio) != nullptr;
}

// Only works of this minister's own player count, both in the province and in the queue.
bool CAIGestion_Economic::Construyendo(const CProvincia& provincia, uint32_t uIDProvincia) const
{
    CKeyedPoolList enCurso(true);
    provincia.GetConstruccionesEnCurso(GetIDJugador(), enCurso);
    // The building queue knows the player's order there before the province shows it.
    return enCurso.GetCount() != 0 ||
           (m_svcGeneradorConstrucciones.Get() != nullptr &&
            m_svcGeneradorConstrucciones->GetProduccionActual(GetIDJugador(), uIDProvincia).first != 0);
}

// A site is refused when the province is unknown, already has works of this player or is locked by
// the president for building. Without a president nothing counts as locked.
uint32_t CAIGestion_Economic::CheckEmplazamiento(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = Provincia(uIDProvincia);
    if (pProvincia == nullptr)
        return kStatusNo;
    const IAIGestion_President* pPresident = GetPresident();
    const bool bBloqueada =
        pPresident != nullptr && pPresident->IsLocked(TA_CONSTRUIR_EDIFICIO, uIDProvincia);
    return MakeStatus(!Construyendo(*pProvincia, uIDProvincia) && !bBloqueada);
}

// The building must exist, have a free place, be making nothing and not be locked for forming
// battalions. The null test stands first in the condition because the next one uses the pointer.
uint32_t CAIGestion_Economic::CheckCuartel(uint32_t uIDEdificio) const
{
    const CEdificio* pEdificio =
        m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetEdificio(uIDEdificio) : nullptr;
    const IAIGestion_President* pPresident = GetPresident();
    const bool bBloqueado = pPresident != nullptr && pPresident->IsLocked(TA_FORMAR_BATALLON, uIDEdificio);
    return MakeStatus(pEdificio != nullptr && pEdificio->HayPlazasLibres() && !ProduciendoEn(uIDEdificio) &&
                      !bBloqueado);
}

// Shared by both kinds of ship. The flag selects which of the president's locks applies and
// whether places are counted: a warship is not held back by a lack of places here, a merchant ship
// may be.
uint32_t CAIGestion_Economic::CheckPuerto(uint32_t uIDEdificio, bool bComercial) const
{
    const CEdificio* pEdificio =
        m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetEdificio(uIDEdificio) : nullptr;
    // The cast gives null both for an unknown building and for one that is not a port, so the
    // single null test below refuses both.
    const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pEdificio);
    const IAIGestion_President* pPresident = GetPresident();
    const int32_t iAccion = bComercial ? TA_CONSTRUIR_BARCO_COMERCIAL : TA_FORMAR_BARCO_MILITAR;
    const bool bBloqueado = pPresident != nullptr && pPresident->IsLocked(iAccion, uIDEdificio);
    // A landing stage or a commercial port moors nothing and so has no limit of places.
    const bool bPlazas =
        !bComercial || (pPuerto != nullptr && (!pPuerto->TieneAmarre() || pPuerto->HayPlazasLibres()));
    return MakeStatus(pPuerto != nullptr && bPlazas && !ProduciendoEn(uIDEdificio) && !bBloqueado);
}

// Tells whether the budget of a savings box can pay a cost. Without a president there is no budget
// and the answer is no.
bool CAIGestion_Economic::CubrePresupuesto(const sRiquezas& coste, int32_t iTipoHucha, bool bFlag) const
{
    const IAIGestion_President* pPresident = GetPresident();
    if (pPresident == nullptr)
        return false;
    // No savings box reserves science and the budget leaves it out: the stock pays it, less what the turn
    // has already committed, or every building that costs science would be refused for good.
    sRiquezas presupuesto = pPresident->GetPresupuesto(iTipoHucha, bFlag);
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    const sRiquezas* pStock = pJugador != nullptr ? pJugador->GetRiquezas() : nullptr;
    // With 100 science in stock and 30 already committed this turn, 70 is left to spend.
    // Commitments above the stock give 0 and not a negative budget, and an unknown player counts
    // as having none.
    presupuesto.iCiencia =
        std::max<int32_t>(0, (pStock != nullptr ? pStock->iCiencia : 0) - pPresident->GetCienciaGastoTurno());
    return presupuesto.Covers(coste);
}

// Compares upkeep with income per turn, not with the stock: what is left of net production after
// the president's maintenance figure must cover the new upkeep.
bool CAIGestion_Economic::CubreMantenimiento(const sRiquezas& mantenimiento) const
{
    const IAIGestion_President* pPresident = GetPresident();
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    if (pPresident == nullptr || pJugador == nullptr)
        return false;
    sRiquezas neta;
    pJugador->GetProduccionNeta(neta);
    return (neta - pPresident->GetCosteMantenimiento()).Covers(mantenimiento);
}

// Sets or clears the cost bit alone and leaves the other bits of the status as they were.
void CAIGestion_Economic::CheckCoste(uint32_t& uStatus, const sRiquezas& coste, int32_t iTipoHucha,
                                     bool bFlag) const
{
    if (CubrePresupuesto(coste, iTipoHucha, bFlag))
        uStatus &= ~kStatusCoste;
    else
        uStatus |= kStatusCoste;
}

// Looks at upkeep only while the status is still fully good, so an order already refused for its
// cost does not get the maintenance bit as well.
void CAIGestion_Economic::CheckMantenimiento(uint32_t& uStatus, const sRiquezas& mantenimiento) const
{
    if (uStatus == kStatusOk && !CubreMantenimiento(mantenimiento))
        uStatus |= kStatusMantenimiento;
}

// Judges an order in a fixed sequence: first whether the place can take it, then whether the
// budget covers it, then the upkeep where that applies. Each step runs only if the one before it
// passed. Without the rules evaluator, buildings, battalions and ships are judged by their place
// alone.
void CAIGestion_Economic::EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden)
{
    const int32_t iHucha = GetTipoHucha(orden.origen);
    // The origin of the order decides which savings box pays, and its debt flag is handed on to
    // the president's budget.
    const bool bFlag = orden.deuda_maxima;
    const uint32_t uJugador = GetIDJugador();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    uStatus = kStatusOk;
    switch (orden.tipo)
    {
    case TO_CONSTRUIR_EDIFICIO:
    {
        const TAIGestOrderContruirEdificio& o = orden.construirEdificio;
        // A province named in the order is taken as it is; otherwise one is chosen within the
        // country. Here 0 means that no site was found.
        const uint32_t uSitio =
            o.uIDProvincia != 0 ? o.uIDProvincia : ElegirEmplazamiento(o.uIDPais, o.uIdxEdificio, o.bForce);
        uStatus = uSitio != 0 ? CheckEmplazamiento(uSitio) : kStatusNo;
        if (uStatus == kStatusOk && pReglas != nullptr)
            CheckCoste(uStatus, pReglas->GetCosteConstruccionJugador(uJugador, o.uIdxEdificio), iHucha,
                       bFlag);
        break;
    }
    case TO_FORMAR_BATALLON:
    {
        const TAIGestOrderFormarBatallon& o = orden.formarBatallon;
        const uint32_t uCuartel = CuartelDePais(o.uIDPais);
        uStatus = uCuartel != 0 ? CheckCuartel(uCuartel) : kStatusNo;
        if (uStatus != kStatusOk || pReglas == nullptr)
            break;
        CheckCoste(uStatus, pReglas->GetCosteTropa(uJugador, o.uIdxTropa), iHucha, bFlag);
        // The order itself says whether its upkeep matters; when it does not, a battalion passes
        // on cost alone.
        if (o.bMantenimiento)
            CheckMantenimiento(uStatus, pReglas->GetMantenimientoTropa(uJugador, o.uIdxTropa));
        break;
    }
    case TO_CURAR_EFECTIVO:
    {
        const TAIGestOrderCurarEfectivo& o = orden.curarEfectivo;
        // Group type 0 is a battalion and any other value is treated as a ship. The same split is
        // used in GetOrderCost and must stay the same in both.
        const bool bBatallon = o.tipoAgrupacion == 0;
        const bool bPuede =
            pReglas != nullptr && (bBatallon ? pReglas->CanCurarBatallonEnUbicacion(o.uIDEfectivo, uJugador)
                                             : pReglas->PuedeRepararBarcoEnFlota(o.uIDEfectivo, uJugador));
        uStatus = MakeStatus(bPuede);
        // This test also protects the calls below, because bPuede can be true only when the rules
        // evaluator exists.
        if (bPuede)
            CheckCoste(uStatus,
                       bBatallon ? pReglas->GetCosteRegeneracionBatallon(o.uIDEfectivo, uJugador)
                                 : pReglas->GetCosteReparacionBarco(o.uIDEfectivo),
                       iHucha, bFlag);
        break;
    }
    // A route has no price of its own: it only has to be a valid destination for the fleet.
    case TO_GENERAR_RUTA_MARITIMA:
        uStatus =
            MakeStatus(m_svcGestorComercial.Get() != nullptr &&
                       m_svcGestorComercial->EsDestinoFlota(uJugador, orden.generarRutaMaritima.uIDFlota,
                                                            orden.generarRutaMaritima.uIdxPuerto));
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
    case TO_FORMAR_BARCO_MILITAR:
    {
        const bool bComercial = orden.tipo == TO_CONSTRUIR_BARCO_COMERCIAL;
        const uint32_t uPuerto =
            bComercial ? orden.construirBarcoComercial.uIDPuerto : orden.formarBarcoMilitar.uIDPuerto;
        const uint32_t uIdx =
            bComercial ? orden.construirBarcoComercial.uIdxFlota : orden.formarBarcoMilitar.uIdxFlota;
        uStatus = CheckPuerto(uPuerto, bComercial);
        if (uStatus != kStatusOk || pReglas == nullptr)
            break;
        CheckCoste(uStatus, pReglas->GetCosteBarco(uJugador, uIdx), iHucha, bFlag);
        // A merchant ship always has its upkeep checked, a warship only when the order asks for
        // it.
        if (bComercial || orden.formarBarcoMilitar.bMantenimiento)
            CheckMantenimiento(uStatus, pReglas->GetMantenimientoBaseBarco(uJugador, uIdx));
        break;
    }
    // Saving is turned down outright by this check, whatever the budget.
    case TO_AHORRAR_RECURSOS:
        uStatus = kStatusNo;
        break;
    // Other order types keep the good status set before the switch: this minister has no objection
    // to them.
    default:
        break;
    }
}

// The cost is reset before anything else, so an order type without a price, or a missing rules
// evaluator, gives zero and not the caller's old value. The prices come from the same rule calls
// that EvaluateOrder uses, so both must change together.
void CAIGestion_Economic::GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden)
{
    coste = sRiquezas();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pReglas == nullptr)
        return;
    const uint32_t uJugador = GetIDJugador();
    switch (orden.tipo)
    {
    case TO_CONSTRUIR_EDIFICIO:
        coste = pReglas->GetCosteConstruccionJugador(uJugador, orden.construirEdificio.uIdxEdificio);
        break;
    case TO_FORMAR_BATALLON:
        coste = pReglas->GetCosteTropa(uJugador, orden.formarBatallon.uIdxTropa);
        break;
    case TO_CURAR_EFECTIVO:
        coste = orden.curarEfectivo.tipoAgrupacion == 0
                    ? pReglas->GetCosteRegeneracionBatallon(orden.curarEfectivo.uIDEfectivo, uJugador)
                    : pReglas->GetCosteReparacionBarco(orden.curarEfectivo.uIDEfectivo);
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        coste = pReglas->GetCosteBarco(uJugador, orden.construirBarcoComercial.uIdxFlota);
        break;
    case TO_FORMAR_BARCO_MILITAR:
        coste = pReglas->GetCosteBarco(uJugador, orden.formarBarcoMilitar.uIdxFlota);
        break;
    default:
        break;
    }
}

// Returns the first province of the country where the building is allowed and the player has no
// works, so the order of the province list decides between free sites. Provinces that are allowed
// but busy are kept aside and serve only when bForce is set. A result of 0 means no site.
uint32_t CAIGestion_Economic::ElegirEmplazamiento(uint32_t uIDPais, uint32_t uIdxEdificio, bool bForce)
{
    if (m_svcMapaGestion.Get() == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    const uint32_t uJugador = GetIDJugador();
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, false);
    std::vector<uint32_t> posibles;
    for (uint32_t uProvincia : DefSetMembers(provincias))
    {
        CKeyedPoolList construibles(true);
        m_CEvaluadorReglas->GetConstruccionesPosibles(uJugador, uProvincia, construibles, 0);
        if (!construibles.Contains(uIdxEdificio))
            continue;
        const CProvincia* pProvincia = Provincia(uProvincia);
        if (pProvincia == nullptr)
            continue;
        // A free province ends the search at once; the busy ones gathered so far are then ignored.
        if (!Construyendo(*pProvincia, uProvincia))
            return uProvincia;
        posibles.push_back(uProvincia);
    }
    if (!bForce || m_svcGeneradorConstrucciones.Get() == nullptr)
        return 0;
    uint32_t uMejor = 0;
    uint32_t uMayor = 0;
    for (uint32_t uProvincia : posibles)
    {
        const uint32_t uValor =
            m_svcGeneradorConstrucciones->GetProduccionActual(uJugador, uProvincia).second;
        // The test for 0 lets the first candidate in even when its value is 0. After that only a
        // strictly greater value wins: with 0, 3 and 3 the second province is chosen and the third
        // does not replace it.
        if (uMejor == 0 || uValor > uMayor)
        {
            uMejor = uProvincia;
            uMayor = uValor;
        }
    }
    return uMejor;
}

// Scores the change of one ratio from -1 to 1, with 1 as the limit above which a ratio counts as a
// problem. Coming back to the limit or below scores 1, and moving about beneath it scores 0, so
// gains there bring no reward.
float CAIGestion_Economic::PuntuarCambioVR(float fActual, float fProyectado)
{
    if (fProyectado <= 1.0f)
        return fActual > 1.0f ? 1.0f : 0.0f;
    // The share of the excess over 1 that is removed: from 3 down to 2 gives (3 - 2) / (3 - 1) =
    // 0.5. The divisor is positive because the current ratio is above 1.
    if (fActual > 1.0f && fProyectado < fActual)
        return (fActual - fProyectado) / (fActual - 1.0f);
    // A worsening is measured against the current ratio if that was already above 1, otherwise
    // against the limit: 2 to 3 gives -0.5 and 0.8 to 1.4 gives -0.4. The cap keeps the penalty
    // from going below -1.
    const float f = fActual > 1.0f ? (fProyectado - fActual) / fActual : fProyectado - 1.0f;
    return -std::min(f, 1.0f);
}

// Compares the report's present ratios with those it projects for the given gain, cost and lasting
// change, and returns the mean over four resources. Since each score lies between -1 and 1, so
// does the result; one resource fully relieved with the others at 0 gives 0.25.
float CAIGestion_Economic::EvaluarImpactoEconomico(const sRiquezas& ganancia, const sRiquezas& coste,
                                                   const sRiquezas& cambio)
{
    const sPorcentajeRiquezas actual = m_Report.GetData()->VRs;
    const sPorcentajeRiquezas proyectado = m_Report.EvaluarVRs(true, ganancia, coste, cambio, false);
    float fSuma = 0.0f;
    for (uint32_t k = 0; k < 4; ++k)
        fSuma += PuntuarCambioVR(actual.vRiqueza[k], proyectado.vRiqueza[k]);
    return fSuma * 0.25f;
}

// Gives each order a score for its effect on the economy. Most cases end in
// EvaluarImpactoEconomico with a different mix of cost and change; an order type not listed scores
// 0.
float CAIGestion_Economic::EvaluatePreference(const TAIGestionOrder& orden)
{
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    const uint32_t uJugador = GetIDJugador();
    float fValor = 0.0f;
    switch (orden.tipo)
    {
    case TO_INVESTIGA_TECNOLOGIA:
    {
        // A technology is worth what the building it permits is worth, averaged over the
        // controlled countries: 0.4 in one and 0.2 in another give 0.3.
        const uint32_t uEdificio =
            m_svcDefTecnologias.Get() != nullptr
                ? m_svcDefTecnologias->GetConstruccionPermitida(orden.investigaTecnologia.uIdxTecnologia)
                : 0;
        CKeyedPoolList controlados(true);
        // When the technology permits no building the list stays empty, so the sum stays 0 and the
        // division below is skipped.
        if (uEdificio != 0 && m_svcGestorJugadores.Get() != nullptr)
            m_svcGestorJugadores->GetPaisesControladosJugador(uJugador, controlados);
        const std::vector<uint32_t> paises = DefSetMembers(controlados);
        for (uint32_t uPais : paises)
            fValor += ValorEdificio(uEdificio, uPais);
        if (!paises.empty())
            fValor /= static_cast<float>(paises.size());
        break;
    }
    case TO_CONSTRUIR_EDIFICIO:
        fValor = ValorEdificio(orden.construirEdificio.uIdxEdificio, orden.construirEdificio.uIDPais);
        break;
    case TO_FORMAR_BATALLON:
        // The price goes in as a cost and the upkeep as a negative change, so the projection takes
        // both into account. Warships below are treated the same way.
        if (pReglas != nullptr)
            fValor = EvaluarImpactoEconomico(
                sRiquezas(), pReglas->GetCosteTropa(uJugador, orden.formarBatallon.uIdxTropa),
                sRiquezas() - pReglas->GetMantenimientoTropa(uJugador, orden.formarBatallon.uIdxTropa));
        break;
    case TO_CURAR_EFECTIVO:
    {
        // Healing or repair adds no upkeep, so only its price weighs on the score.
        sRiquezas coste;
        GetOrderCost(coste, orden);
        fValor = EvaluarImpactoEconomico(sRiquezas(), coste, sRiquezas());
        break;
    }
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        fValor = ValorMensajes(orden.enviarMensaje.mensajes);
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        fValor = ValorBarcoComercial(orden.construirBarcoComercial.uIDPuerto,
                                     orden.construirBarcoComercial.uIdxFlota);
        break;
    case TO_FORMAR_BARCO_MILITAR:
        if (pReglas != nullptr)
        {
            const uint32_t uIdx = orden.formarBarcoMilitar.uIdxFlota;
            fValor =
                EvaluarImpactoEconomico(sRiquezas(), pReglas->GetCosteBarco(uJugador, uIdx),
                                        sRiquezas() - pReglas->GetMantenimientoBaseBarco(uJugador, uIdx));
        }
        break;
    case TO_GENERAR_RUTA_MARITIMA:
    {
        // The value of the route goes in as a change in money alone, with no cost against it.
        // Without the trade service the change is zero.
        sRiquezas cambio;
        if (m_svcGestorComercial.Get() != nullptr)
            cambio.iDinero = m_svcGestorComercial->GetValorRutasPuertoFlota(
                uJugador, orden.generarRutaMaritima.uIdxPuerto, orden.generarRutaMaritima.uIDFlota);
        fValor = EvaluarImpactoEconomico(sRiquezas(), sRiquezas(), cambio);
        break;
    }
    case TO_COBRAR_QUEST:
        fValor = ValorCobrarQuest(orden.cobrarQuest.uIDQuest);
        break;
    default:
        break;
    }
    // Cuts the score to thousandths, always downwards: 0.1239 becomes 0.123, and -0.0001 becomes
    // -0.001, so a tiny loss still shows as negative.
    return std::floor(fValor * 1000.0f) / 1000.0f;
}

// Keeps a log of what was spent on buildings that improve production. Other orders, and buildings
// not linked to a technology, leave no entry.
void CAIGestion_Economic::NotifyOrderAccepted(const TAIGestionOrder& orden)
{
    if (orden.tipo != TO_CONSTRUIR_EDIFICIO || m_svcDefTecnologias.Get() == nullptr)
        return;
    const uint32_t uIdxEdificio = orden.construirEdificio.uIdxEdificio;
    const uint32_t uTecnologia = m_svcDefTecnologias->FindTecnologiaPorConstruccion(uIdxEdificio);
    const sDefTecnologia* pDef = uTecnologia != 0 ? m_svcDefTecnologias->GetDef(uTecnologia) : nullptr;
    TDatosIAEconomica* pDatos = DatosEconomicos();
    // One of the four bits in the mask is enough: flags of 0x00200000 pass and 0x01000000 do not.
    // The null test on the definition must come first, since the mask test reads it.
    if (pDef == nullptr || (pDef->uFlagsMejora & kMejorasProduccion) == 0 || pDatos == nullptr)
        return;
    TConsumoMejoraProduccion consumo;
    consumo.uTurno = TurnoActual();
    // All the technology's flags are stored, including those outside the mask.
    consumo.dwFlagsMejoras = pDef->uFlagsMejora;
    // Without the rules evaluator the entry is still added, with its cost left at the default.
    if (m_CEvaluadorReglas.Get() != nullptr)
        consumo.consumo = m_CEvaluadorReglas->GetCosteConstruccionJugador(GetIDJugador(), uIdxEdificio);
    // Each accepted order adds its own entry; repeated buildings are not merged.
    pDatos->vecDatosConsumoMejoraProduccion.push_back(consumo);
}

#include "platform/Safeguards.h"
