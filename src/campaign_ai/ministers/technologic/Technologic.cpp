// The technologic minister: its definitions, the science conversion bar and the choice of research.
#include "campaign_ai/ministers/technologic/Technologic.h"

#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "core/containers/KeyedPoolList.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Improvement flags (bit numbers) that the production term reads.
constexpr uint32_t kMejoraProduccionRiquezas = 11;
constexpr uint32_t kMejoraProduccionDinero = 20;
constexpr uint32_t kMejoraProduccionComida = 21;
constexpr uint32_t kMejoraProduccionMatPrimas = 22;
constexpr uint32_t kTecnologicoMejoraPoblacion = 23;
constexpr uint32_t kMejoraHabilitaIntercambioRiquezas = 25;

// Takes a bit number, not a mask, and it must be below 32 for the shift to be defined. Bit 20, for
// example, tests 0x100000.
bool TieneMejora(uint32_t uFlags, uint32_t uBit)
{
    return (uFlags & (1u << uBit)) != 0;
}
} // namespace

// Virtual dispatch stops at this class while its destructor runs, so the call names the class
// outright. It has to happen here, while the report and the definitions still exist.
CAIGestion_Technologic::~CAIGestion_Technologic()
{
    CAIGestion_Technologic::Shutdown();
}

// The steps depend on their order and stop at the first failure: the base, then the definitions,
// then the report. Any failure ends in Shutdown, so a false result does not leave a half-loaded
// minister behind.
bool CAIGestion_Technologic::LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero)
{
    bool bOk = CAIGestion_Minister::LoadDefs(pPresident, hFichero) && ReadDefs(hFichero) && m_Report.Init(this);
    // An eliminated player gets no first full report, yet loading still succeeds.
    if (bOk && m_svcGestorJugadores.Get() != nullptr && !m_svcGestorJugadores->IsJugadorEliminado(GetIDJugador()))
        UpdateReport(true);
    if (!bOk)
        Shutdown();
    return bOk;
}

// Copies the values into m_AIDefs, so the script block need not stay loaded afterwards. Only the
// weights section is mandatory; a missing weight reads as 0 and its term drops out of the score.
bool CAIGestion_Technologic::ReadDefs(const StrHandle& hFichero)
{
    if (!m_sbDefs.SetFile(hFichero))
        return false;
    // Remembers whether this call does the loading. Definitions that were already loaded are read
    // as they are and left loaded at the end.
    const bool bCargado = !m_sbDefs.IsLoad();
    if (bCargado && !m_sbDefs.Load())
    {
        platform::LogLine(std::string("technologic minister: \"") + (hFichero ? hFichero.Text() : "") +
                          "\" did not load");
        return false;
    }
    const CSBNode& raiz = m_sbDefs.GetRoot();
    const CSBNode pesos = raiz.GetChild("PESOS_CALCULO_COEFICIENTE");
    const bool bOk = !pesos.IsEmpty();
    if (bOk)
    {
        TPesosCoeficiente& p = m_AIDefs.pesosCoeficiente;
        p.fInteresRama = pesos.GetChild("PESO_INTERES_RAMA_TECNOLOGIA").GetFloat(0.0f);
        p.fIncidenciaProduccion = pesos.GetChild("PESO_INCIDENCIA_PRODUCCION").GetFloat(0.0f);
        p.fDistTechOrdenada = pesos.GetChild("PESO_DISTANCIA_TECNOLOGIA_ORDENADA").GetFloat(0.0f);
        p.fNumTurnos = pesos.GetChild("PESO_COSTE_TURNOS_INVESTIGACION").GetFloat(0.0f);
        p.fNumTechHabilitadas = pesos.GetChild("PESO_TECNOLOGIAS_HABILITADAS").GetFloat(0.0f);
        p.fNumTechAyudaHabilitar = pesos.GetChild("PESO_TECNOLOGIAS_AYUDA_HABILITAR").GetFloat(0.0f);
        p.fDistTechRaiz = pesos.GetChild("PESO_DISTANCIA_ORIGEN_RAMA").GetFloat(0.0f);
        p.fNumJugConocenTech = pesos.GetChild("PESO_JUGADORES_CON_TECNOLOGIA").GetFloat(0.0f);
        p.fTechConEdificio = pesos.GetChild("PESO_EDIFICIO_VINCULADO").GetFloat(0.0f);
        TValoresConversionCiencia& v = m_AIDefs.valoresConversionCiencia;
        // The file holds percentages and the bar works with shares, so 80 becomes 0.8. A missing
        // maximum reads as 0, which leaves the bar no room after ClearOrders.
        v.fValorMaximo = raiz.GetChild("VALOR_MAXIMO_CONVERSION_CIENCIA").GetFloat(0.0f) / 100.0f;
        v.fModificadorEdificio =
            raiz.GetChild("MODIFICADOR_CONVERSION_CIENCIA_POR_EDIFICIO_NO_CONSTRUIDO").GetFloat(0.0f) / 100.0f;
        v.fModificadorTecnologia =
            raiz.GetChild("MODIFICADOR_CONVERSION_CIENCIA_POR_TECNOLOGIA_NO_INVESTIGADA").GetFloat(0.0f) / 100.0f;
    }
    else
        platform::LogLine(std::string("technologic minister: \"") + hFichero.Text() +
                          "\" lacks \"PESOS_CALCULO_COEFICIENTE\"");
    // Must come after the last read, since raiz refers to the tree inside m_sbDefs.
    if (bCargado)
        m_sbDefs.Unload();
    return bOk;
}

void CAIGestion_Technologic::Shutdown()
{
    // m_bInit guards this class's own clean-up and is read before the base shuts down. The base
    // call is outside the test, so it also runs after a load that failed early.
    if (m_bInit)
    {
        m_sbDefs.Clear();
        m_Report.Release();
    }
    CAIGestion_Minister::Shutdown();
}

// Reopens the bar's bounds to the range from 0 to the configured maximum and puts the value at the
// bottom. Limits that SetMinimoConversion or UpdateScienceConversion set earlier are lost here.
void CAIGestion_Technologic::ClearOrders()
{
    CAIGestion_Minister::ClearOrders();
    fValorConversion = 0.0f;
    fMinimoConversion = 0.0f;
    fMaximoConversion = m_AIDefs.valoresConversionCiencia.fValorMaximo;
}

// Without the technology service the answer is false, the same as no research in progress.
bool CAIGestion_Technologic::Investigando() const
{
    return m_svcGestorTecnologias.Get() != nullptr && m_svcGestorTecnologias->HayInvestigacionEnCurso(GetIDJugador());
}

// bForce skips the test for research already running or ordered, but not the test for technology
// 0, which comes first. Orders of other kinds are accepted.
void CAIGestion_Technologic::EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden)
{
    uStatus = kStatusOk;
    // An order that found no step towards its goal carries technology 0: carried out it would research
    // nothing, yet count as an executed order of the turn.
    if (orden.tipo == TO_INVESTIGA_TECNOLOGIA && orden.investigaTecnologia.uIdxTecnologia == 0)
        uStatus = MakeStatus(false);
    else if (orden.tipo == TO_INVESTIGA_TECNOLOGIA && !orden.investigaTecnologia.bForce)
    {
        const IAIGestion_President* pPresident = GetPresident();
        // The president's flag covers research queued but not yet begun, which Investigando does
        // not test. CheckNewTurn sets the same flag when it queues its own choice.
        const bool bOrdenada = pPresident != nullptr && pPresident->IsInvestigacionOrdenada();
        uStatus = MakeStatus(!Investigando() && !bOrdenada);
    }
}

// Raises the value to the new minimum if it was below, but never lowers it: with the value at 0.5,
// a minimum of 0.3 changes only the bound.
void CAIGestion_Technologic::SetMinimoConversion(float fValor)
{
    fMinimoConversion = fValor;
    fValorConversion = std::max(fValor, fValorConversion);
}

void CAIGestion_Technologic::AdjustConversion(const TAIGestionOrder& orden)
{
    const TValoresConversionCiencia& v = m_AIDefs.valoresConversionCiencia;
    if (orden.tipo == TO_INVESTIGA_TECNOLOGIA)
        fValorConversion += v.fModificadorTecnologia;
    else if (orden.tipo == TO_CONSTRUIR_EDIFICIO)
        fValorConversion += v.fModificadorEdificio;
    else
        return;
    // The minimum is applied last, so it wins if the bounds cross: value 0.55, maximum 0.5 and
    // minimum 0.6 give 0.6.
    fValorConversion = std::max(std::min(fValorConversion, fMaximoConversion), fMinimoConversion);
}

// Beyond the base's check it acts only on a new turn, so repeated calls within a turn do not queue
// a second research. The result is the base's answer, whether or not a technology was chosen.
bool CAIGestion_Technologic::CheckNewTurn()
{
    const bool bNuevo = CAIGestion_Minister::CheckNewTurn();
    if (!bNuevo)
        return false;
    // Comes before the early returns below because the bar has to be set also while research is
    // running.
    UpdateScienceConversion();
    IAIGestion_President* pPresident = GetPresident();
    if (pPresident == nullptr || Investigando() || pPresident->IsInvestigacionOrdenada())
        return bNuevo;
    const uint32_t uIdx = ChooseTechnology();
    if (uIdx == 0 || pPresident->IsInvestigacionOrdenada())
        return bNuevo;
    TAIGestionAction action(TA_INVESTIGAR_TECNOLOGIA, GetIDJugador(), MINISTER_TECHNOLOGIC);
    action.investigaTecnologia.uIdxTecnologia = uIdx;
    pPresident->AddAction(action);
    // Set once the action is queued, so that EvaluateOrder refuses unforced research orders from
    // then on.
    pPresident->SetInvestigacionOrdenada();
    return bNuevo;
}

// Works out the share of science to convert and writes it to the player. With research running it
// converts only what the research does not need; with no technology enabled it converts
// everything; otherwise it keeps the value left by the orders.
void CAIGestion_Technologic::UpdateScienceConversion()
{
    // The manager hands out a const player, but SetInvCiencia below has to change it.
    CJugador* pJugador = m_svcGestorJugadores.Get() != nullptr
                             ? const_cast<CJugador*>(m_svcGestorJugadores->GetJugador(GetIDJugador()))
                             : nullptr;
    if (pJugador == nullptr)
        return;
    if (Investigando())
    {
        const uint32_t uFalta = m_svcGeneradorTecnologias.Get() != nullptr
                                    ? m_svcGeneradorTecnologias->GetProduccionActual(GetIDJugador(), GetIDJugador()).second
                                    : 0;
        sRiquezas ingresos;
        pJugador->CalcularIngresos(ingresos);
        // The sign is tested before the cast, since a negative income would turn into a huge
        // unsigned number. Income above uFalta also keeps c from falling below 0.
        if (uFalta > 0 && ingresos.iCiencia > 0 && static_cast<uint32_t>(ingresos.iCiencia) > uFalta)
        {
            // Leaves one point more than is lacking for the research. With income 100 and 39
            // lacking, c = 1 - 40/100 = 0.6: 60 are converted and 40 remain.
            const float c = 1.0f - static_cast<float>(uFalta + 1) / static_cast<float>(ingresos.iCiencia);
            fMinimoConversion = c;
            // The maximum is raised as well, so that a later AdjustConversion cannot push the bar
            // back under the surplus found here.
            fMaximoConversion = std::max(fMaximoConversion, c);
            fValorConversion = std::max(fValorConversion, c);
        }
    }
    else if (pJugador->GetNumTecnologiasHabilitadas() == 0)
        fValorConversion = 1.0f;
    // Differences up to 0.01 are ignored, so a bar at 0.500 is not rewritten for 0.505.
    if (std::fabs(pJugador->GetInvCiencia(0) - fValorConversion) > 0.01f)
        pJugador->SetInvCiencia(0, fValorConversion);
}

// Goes over the candidates twice. The first pass finds the fewest turns and the largest unlock
// counts, the second scores each candidate against them, so Score must not run before the context
// is complete.
uint32_t CAIGestion_Technologic::ChooseTechnology()
{
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    if (pJugador == nullptr || m_svcGestorTecnologias.Get() == nullptr)
        return 0;
    CKeyedPoolList habilitadas(true);
    pJugador->GetTecnologiasHabilitadas(habilitadas);
    std::vector<uint32_t> candidatas;
    for (const CKeyedPoolList::SNode* p = habilitadas.GetFirst(); p != nullptr; p = p->m_pNext)
        candidatas.push_back(p->m_data);
    if (candidatas.empty())
        return 0;

    const uint32_t uJugador = GetIDJugador();
    TContexto contexto;
    sRiquezas ingresos;
    pJugador->CalcularIngresos(ingresos);
    // A negative income counts as 0, because the conversion to unsigned would otherwise make it
    // enormous.
    contexto.uIngresoCiencia = ingresos.iCiencia > 0 ? static_cast<uint32_t>(ingresos.iCiencia) : 0;
    uint32_t uMinTurnos = UINT32_MAX;
    for (uint32_t uIdx : candidatas)
    {
        // The calls need sets to fill, but only the counts they return are used.
        CIdSet habilita;
        CIdSet ayuda;
        uMinTurnos = std::min(uMinTurnos, EstimarTurnos(uIdx, contexto.uIngresoCiencia));
        contexto.uMaxHabilitadas =
            std::max(contexto.uMaxHabilitadas, m_svcGestorTecnologias->GetTecnologiasDesbloqueadas(uJugador, uIdx, habilita));
        contexto.uMaxAyuda =
            std::max(contexto.uMaxAyuda, m_svcGestorTecnologias->GetTecnologiasBloqueadas(uJugador, uIdx, ayuda));
    }
    // A research that takes no turn counts as one, so that the time term never divides by zero.
    contexto.uMinTurnos = std::max(uMinTurnos, 1u);
    const IAIGestion_President* pPresident = GetPresident();
    // GetEconomicReport is not const, hence the cast. Without a president or a report, pDatos
    // stays null.
    const IAIGestion_EconomicReport* pEconomico =
        pPresident != nullptr ? const_cast<IAIGestion_President*>(pPresident)->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pEconomico != nullptr ? pEconomico->GetData() : nullptr;
    for (uint32_t k = 0; k < 4; ++k)
    {
        // A ratio of 1 or more marks the resource as scarce: 1.2, 0.4, 1.0 and 0.3 give a scarcity
        // of 0.5. Without report data the ratios are 0, nothing is scarce and Score skips the
        // production term.
        contexto.VR[k] = pDatos != nullptr ? pDatos->VRs.vRiqueza[k] : 0.0f;
        if (contexto.VR[k] >= 1.0f)
            contexto.fEscasez += 0.25f;
    }

    uint32_t uElegida = 0;
    float fMejor = 0.0f;
    for (uint32_t uIdx : candidatas)
    {
        const float fScore = Score(uIdx, contexto);
        // The strict comparison keeps the earlier candidate on a tie, so the order of the enabled
        // list matters. Starting from 0 also leaves out scores of 0 or less.
        if (fScore > fMejor)
        {
            fMejor = fScore;
            uElegida = uIdx;
        }
    }
    return uElegida;
}

uint32_t CAIGestion_Technologic::EstimarTurnos(uint32_t uIdx, uint32_t uIngresoCiencia) const
{
    const uint32_t uCoste =
        m_svcGeneradorTecnologias.Get() != nullptr ? m_svcGeneradorTecnologias->GetCosteCiencia(GetIDJugador(), uIdx) : 0;
    // An income of 0 counts as 1, which avoids dividing by zero and makes the turns equal to the
    // cost.
    const uint32_t uIngreso = std::max(uIngresoCiencia, 1u);
    // Rounds up by quotient and remainder, since adding to the cost before dividing could
    // overflow. Cost 250 at income 100 gives 2 + 1 = 3 turns.
    return uCoste / uIngreso + (uCoste % uIngreso != 0 ? 1 : 0);
}

// Adds up independent weighted terms; one whose definition, service or report is missing is left
// out rather than failing the score. The context must come from the same set of candidates, or the
// ratios below may exceed 1.
float CAIGestion_Technologic::Score(uint32_t uIdx, const TContexto& c) const
{
    const TPesosCoeficiente& w = m_AIDefs.pesosCoeficiente;
    const sDefTecnologia* pDef = m_svcDefTecnologias.Get() != nullptr ? m_svcDefTecnologias->GetDef(uIdx) : nullptr;
    const uint32_t uJugador = GetIDJugador();
    float fScore = 0.0f;

    // Branch interest from the profile.
    const IAIGestion_President* pPresident = GetPresident();
    if (pDef != nullptr && pPresident != nullptr)
    {
        const auto& pref = pPresident->GetPerfil().perfilSecundario.preferenciaInvestigacion;
        // The position in this array is the value of pDef->rama, so the order must follow that
        // numbering. A branch of 4 or more adds nothing.
        const float fRamas[] = {pref.fPorcentajeRamaComercial, pref.fPorcentajeRamaPolitica,
                                pref.fPorcentajeRamaMilitar, pref.fPorcentajeRamaRecursos};
        if (pDef->rama < 4)
            fScore += w.fInteresRama * fRamas[pDef->rama];
    }

    // Production of the scarce resources.
    if (pDef != nullptr && c.fEscasez > 0.0f)
    {
        const uint32_t f = pDef->uFlagsMejora;
        float fProduccion = 0.0f;
        // Pairs each improvement bit with its index in c.VR, whose order is money, raw materials,
        // food, population. An improvement counts only if its own resource is scarce.
        const struct
        {
            uint32_t uBit;
            uint32_t uRecurso;
        } kMejoras[] = {{kMejoraProduccionComida, 2},
                        {kTecnologicoMejoraPoblacion, 3},
                        {kMejoraProduccionMatPrimas, 1},
                        {kMejoraProduccionDinero, 0}};
        for (const auto& m : kMejoras)
            if (TieneMejora(f, m.uBit) && c.VR[m.uRecurso] >= 1.0f)
                fProduccion += w.fIncidenciaProduccion;
        // Improvements not tied to one resource count in proportion to the scarcity: with two of
        // the four scarce they bring half the weight.
        if (TieneMejora(f, kMejoraProduccionRiquezas))
            fProduccion += c.fEscasez * w.fIncidenciaProduccion;
        if (TieneMejora(f, kMejoraHabilitaIntercambioRiquezas))
            fProduccion += c.fEscasez * w.fIncidenciaProduccion;
        // Caps the term at its weight. A technology that helps two scarce resources under a weight
        // of 10 would reach 20 and is held to 10.
        fScore += std::min(fProduccion, w.fIncidenciaProduccion);
    }

    if (m_svcGestorTecnologias.Get() != nullptr)
    {
        // Zero turns count as one.
        const uint32_t uTurnos = std::max(EstimarTurnos(uIdx, c.uIngresoCiencia), 1u);
        // The quickest candidate gets the full weight and slower ones a share: with a minimum of 2
        // turns, one of 5 turns gets 2/5 of it. Both sides count zero turns as one, so the ratio
        // stays within 1.
        fScore += w.fNumTurnos * static_cast<float>(c.uMinTurnos) / static_cast<float>(uTurnos);
        CIdSet habilita;
        CIdSet ayuda;
        const uint32_t uHabilita = m_svcGestorTecnologias->GetTecnologiasDesbloqueadas(uJugador, uIdx, habilita);
        const uint32_t uAyuda = m_svcGestorTecnologias->GetTecnologiasBloqueadas(uJugador, uIdx, ayuda);
        // A maximum of 0 means that no candidate unlocks anything, so the term is skipped instead
        // of dividing by zero. Otherwise the share is relative to the best: 2 of 4 gives half the
        // weight.
        if (c.uMaxHabilitadas != 0)
            fScore += w.fNumTechHabilitadas * static_cast<float>(uHabilita) / static_cast<float>(c.uMaxHabilitadas);
        if (c.uMaxAyuda != 0)
            fScore += w.fNumTechAyudaHabilitar * static_cast<float>(uAyuda) / static_cast<float>(c.uMaxAyuda);
    }
    fScore += w.fDistTechRaiz;
    if (pDef != nullptr && pDef->uIDConstruccionPermitida == 0)
        fScore += w.fTechConEdificio;
    return fScore;
}

#include "platform/Safeguards.h"
