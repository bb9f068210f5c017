// What a claim gives its winner: wealth, the reward period, buildings, armies and fleets, unit conversions,
// the claim text and the notices to the local human.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/notices/ConvNotificacionesGest.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Decides whether a quest's reward can be paid and then pays it. PuedeCobrarRecompensa is the
// check to run first; AplicarRecompensas does not repeat it and skips whatever finds no place. The
// check and the payment share the same searches, for building chains and for provinces with room,
// so a change to one search moves both. During payment some steps append to one list of texts, and
// the last entry fills the claim text, so the order of the steps decides what the player reads.
// Timed effects end through an observer registered with the turn notifier.
struct SNotaAjena
{
    // Compared with the quest's definition ID, so it must match that ID exactly.
    const char* pszQuest;
    const char* pszTexto;
};

/// The notice the local human gets when another player wins the quest.
constexpr SNotaAjena kNotasAjenas[] = {
    {"VARELIO", "LTEXT_QUEST_AJENO_VARELIO"},
    {"SISTEMA_METRICO", "LTEXT_QUEST_AJENO_SISTEMAMETRICO"},
    {"PAZ_AMIENS", "LTEXT_QUEST_AJENO_PAZAMIENS"},
    {"CARTOGRAFIA", "LTEXT_QUEST_AJENO_CARTOGRAFIA"},
    {"ENCICLOPEDIA", "LTEXT_QUEST_AJENO_ENCICLOPEDIA"},
    {"100.000_HIJOS", "LTEXT_QUEST_AJENO_100000HIJOS"},
    {"PROCLAMARSE_EMPERADOR", "LTEXT_QUEST_AJENO_PROCLAMARSEEMPERADOR"},
    {"PIEDRA_ROSETA", "LTEXT_QUEST_AJENO_PIEDRAROSETA"},
    {"FERROCARRIL", "LTEXT_QUEST_AJENO_FERROCARRIL"},
    {"REVOLUCION_MEDICA", "LTEXT_QUEST_AJENO_REVMEDICA"},
    {"REVOLUCION_AGRARIA", "LTEXT_QUEST_AJENO_REVAGRARIA"},
    {"EXPOSICION_UNIVERSAL", "LTEXT_QUEST_AJENO_EXPOINTERNACIONAL"},
    {"SENYOR_MARES", "LTEXT_QUEST_AJENO_SENYORMARES"},
};

} // namespace

// Changes nothing. A winner ID of 0 means nobody has won yet, so this has to be asked before the
// winner is recorded. Armies (type 0) and fleets (type 1) are checked apart because they use
// different kinds of room.
bool CQuest::PuedeCobrarRecompensa(uint32_t uIDJugador) const
{
    if (m_Servicios.pJugadores == nullptr || m_Servicios.pJugadores->IsJugadorEliminado(uIDJugador) ||
        GetIDJugadorGanador() != 0)
        return false;
    return PuedeAnexionar(uIDJugador) && PuedeLiberar(uIDJugador) && PuedeSituarAgrupaciones(uIDJugador, 0) &&
           PuedeSituarAgrupaciones(uIDJugador, 1) && PuedeConcederEdificios(uIDJugador);
}

// Each step copes alone with a missing service or player, so one that cannot act does not stop
// those after it.
void CQuest::AplicarRecompensas(uint32_t uIDJugador)
{
    // Stays only when the quest has no claim text of its own.
    m_hTextoRecompensas = StrHandle("LTEXT_DEFAULT_RECOMPENSA_COBRADA");
    if (m_Servicios.pJugadores != nullptr)
        if (CJugador* pJugador = m_Servicios.pJugadores->GetJugadorMutable(uIDJugador))
            pJugador->AddIngreso(m_Recompensas.riquezas, 0);
    // Only the last entry is ever shown. A quest that places buildings and then converts 3
    // battalions ends with the province list followed by "3", and the claim text gets "3". Moving
    // a step changes that parameter.
    std::vector<StrHandle> textos;
    ActivarEfectosTemporales(uIDJugador, textos);
    ConcederEdificios(uIDJugador, textos);
    CrearAgrupaciones(uIDJugador, 0);
    CrearAgrupaciones(uIDJugador, 1);
    AplicarAcciones(uIDJugador, textos);
    ConvertirEfectivos(uIDJugador, textos);
    if (m_hTextoCobrar)
    {
        // The format takes one parameter at most. With another parameter count, or when no step
        // left a text, the localized text is shown unfilled.
        const StrHandle hFormato = GetLocalizedText(m_hTextoCobrar);
        if (m_uNumParamTxtCobrar == 1 && !textos.empty())
        {
            const CFmtArg args[] = {CFmtArg(textos.back())};
            m_hTextoRecompensas = ComponerTexto(hFormato, args);
        }
        else
            m_hTextoRecompensas = hFormato;
    }
    // The local human gets this notice only about somebody else's claim.
    if (!IsLocalHumano(uIDJugador))
        NotificarAjeno(uIDJugador);
}

// Looks the quest up in kNotasAjenas and sends at most one notice; a quest without a row there
// sends none.
void CQuest::NotificarAjeno(uint32_t uIDJugador) const
{
    const StrHandle hID = IDDef();
    for (const SNotaAjena& nota : kNotasAjenas)
    {
        if (hID != StrHandle(nota.pszQuest))
            continue;
        // Stays empty for every quest but the one handled below.
        StrHandle hParametro;
        // The multiplier is a percentage with 100 as its neutral value, so 125 is shown as "25%".
        // Widening to a signed type before subtracting keeps a value under 100 negative: 80 gives
        // "-20%" and does not wrap round.
        if (std::string_view(nota.pszQuest) == "PROCLAMARSE_EMPERADOR")
            hParametro = StrHandle(
                std::to_string(static_cast<int64_t>(m_Recompensas.incrementoProduccion.uMultiplicadorAtaque) - 100) +
                "%");
        NotificarJugadorLocal(uIDJugador, StrHandle(nota.pszTexto), hParametro);
        return;
    }
}

// Starts the part of the reward that lasts some turns and records in m_Recompensas which empire it
// is aimed at.
void CQuest::ActivarEfectosTemporales(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    const TRecompensaQuest::TFlagsAcciones& flags = m_Recompensas.flagsAcciones;
    // Must come first: the blockade notices further down read uIDContra.
    if (flags.bBloquearImperioMasHostil)
        m_Recompensas.uIDContra = ElegirImperioMasHostil(uIDJugador, textos);
    // One period covers all the timed effects, and the longest wins: 5, 10 and 0 turns give 10. If
    // all are 0, nothing is activated and no end is scheduled.
    const uint32_t n = std::max({m_Recompensas.consumoComidaTropas.uNumTurnos,
                                 m_Recompensas.incrementoProduccion.uNumTurnos, flags.uTurnos});
    if (n > 0)
    {
        const sDefQuest* pDef = Def();
        if (m_Servicios.pNotificador != nullptr && pDef != nullptr)
        {
            // Ownership passes to the notifier with the move, so the notice must be complete
            // before AddObservador. It is filed under the quest's name, and kFinRecompensa marks
            // it as the end of the reward.
            auto pNoticia = std::make_unique<TNoticiaTurnos>();
            pNoticia->iTurnos = static_cast<int32_t>(n);
            pNoticia->iVeces = 1;
            pNoticia->uIDJugador = uIDJugador;
            pNoticia->uParam1 = kFinRecompensa;
            m_Servicios.pNotificador->AddObservador(pDef->hName, std::move(pNoticia), false);
        }
        // Set even when no observer could be registered.
        SetActivo(true);
        if (!IsLocalHumano(uIDJugador) && flags.bBloquearImperioMasHostil)
        {
            // A human who is the target gets a text of their own; otherwise the text has to name
            // the target.
            if (IsLocalHumano(m_Recompensas.uIDContra))
                NotificarJugadorLocal(uIDJugador, StrHandle("LTEXT_QUEST_AJENO_BLOQUEO_PROPIO"), StrHandle());
            else
            {
                // The texts name the claimer and then the blockaded empire.
                const StrHandle* pContra = m_Servicios.pJugadores != nullptr
                                               ? m_Servicios.pJugadores->GetNombreJugador(m_Recompensas.uIDContra)
                                               : nullptr;
                // A target without a known name leaves an empty parameter, and the notice still
                // goes out.
                NotificarJugadorLocal(uIDJugador, StrHandle("LTEXT_QUEST_AJENO_BLOQUEO_OTRO"),
                                      pContra != nullptr ? GetLocalizedText(*pContra) : StrHandle(""));
            }
        }
    }
    // Outside the period test, so it also runs for a multiplier with no turns. It comes after
    // SetActivo, so the quest is already active when the attributes are worked out again.
    if (m_Recompensas.incrementoProduccion.uMultiplicadorAtaque != 0 && m_Servicios.pMilitar != nullptr)
        m_Servicios.pMilitar->RecalcularAtributos(uIDJugador);
}

// Returns the building followed by what it requires, step by step. If 7 requires 5 and 5 requires
// 2, the result is 7, 5, 2. Index 0 gives an empty chain.
std::vector<uint32_t> CQuest::CadenaEdificio(uint32_t uIdxEdificio) const
{
    std::vector<uint32_t> cadena;
    // The search for a repeated index ends the walk if the definitions require each other in a
    // circle.
    for (uint32_t uIdx = uIdxEdificio; uIdx != 0 && std::find(cadena.begin(), cadena.end(), uIdx) == cadena.end();)
    {
        cadena.push_back(uIdx);
        const sDefConstruccion* pDef =
            m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetDef(uIdx) : nullptr;
        // An index without a definition stays in the chain but ends it.
        uIdx = pDef != nullptr ? pDef->uIdxRequerida : 0;
    }
    return cadena;
}

// Adds its text only if some province received something, so an earlier text can remain the last
// one.
void CQuest::ConcederEdificios(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    if (m_Recompensas.setIdxEdificios.IsEmpty())
        return;
    std::vector<uint32_t> provincias;
    AsignarEdificios(uIDJugador, m_Recompensas.setIdxEdificios, false, provincias);
    if (!provincias.empty() && m_Servicios.pJugadores != nullptr)
        textos.push_back(m_Servicios.pJugadores->GetConvNotificaciones().ComponerListaProvincias(provincias, 0));
}

// Serves both planning and the real grant. With bPlanificacion the buildings are only noted as
// tentative in the province; without it they are ordered at once. The provinces touched are
// appended to the caller's list.
void CQuest::AsignarEdificios(uint32_t uIDJugador, const CIdSet& edificios, bool bPlanificacion,
                              std::vector<uint32_t>& provincias)
{
    if (m_Servicios.pReglas == nullptr || m_Servicios.pMapa == nullptr)
        return;
    // Each chain runs from the rewarded building down to its first requirement, and the loop below
    // reads the list backwards for that reason.
    std::vector<uint32_t> lista;
    for (const uint32_t uIdx : edificios)
        for (const uint32_t uCadena : CadenaEdificio(uIdx))
            lista.push_back(uCadena);
    // Every province of the player is served, not just the first one that qualifies.
    for (const uint32_t uIDProvincia : ProvinciasJugador(uIDJugador))
    {
        CProvincia* pProvincia = m_Servicios.pMapa->GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        // Read once per province, before anything is ordered there, so an order placed in the loop
        // below does not widen the choice for the next building.
        CKeyedPoolList posibles(true);
        m_Servicios.pReglas->GetConstruccionesPosibles(uIDJugador, uIDProvincia, posibles, 1);
        // Requirements come before what needs them: 7, 5, 2 is tried as 2, 5, 7.
        for (auto it = lista.rbegin(); it != lista.rend(); ++it)
        {
            if (!posibles.Contains(*it))
                continue;
            if (bPlanificacion)
            {
                // The province stores tentative buildings by definition ID, while the chain holds
                // indexes, hence the conversion.
                if (m_Servicios.pConverter != nullptr)
                    pProvincia->AddConstruccionTentativa(
                        m_Servicios.pConverter->GetIDFromIdx(*it, DEFCTX_CONSTRUCCIONES).Id());
            }
            else if (m_Servicios.pConstrucciones != nullptr)
                m_Servicios.pConstrucciones->Encargar(uIDJugador, uIDProvincia, *it, true);
            // Holds the definition index, not the map ID, and is added once per matching building,
            // so a province may appear more than once.
            provincias.push_back(pProvincia->GetIdxIDDef());
        }
    }
}

// One province alone must be able to take a link of every rewarded building's chain. With rewards
// 7 and 9, a province that can build 5, required by 7, and also 9 is enough; two provinces that
// cover one each are not.
bool CQuest::PuedeConcederEdificios(uint32_t uIDJugador) const
{
    if (m_Recompensas.setIdxEdificios.IsEmpty())
        return true;
    // Without the rules nothing can be shown to be buildable, so a reward with buildings is
    // refused.
    if (m_Servicios.pReglas == nullptr)
        return false;
    for (const uint32_t uIDProvincia : ProvinciasJugador(uIDJugador))
    {
        CKeyedPoolList posibles(true);
        m_Servicios.pReglas->GetConstruccionesPosibles(uIDJugador, uIDProvincia, posibles, 1);
        bool bTodos = true;
        for (const uint32_t uIdx : m_Recompensas.setIdxEdificios)
        {
            const std::vector<uint32_t> cadena = CadenaEdificio(uIdx);
            bTodos = bTodos && std::any_of(cadena.begin(), cadena.end(),
                                           [&posibles](uint32_t u) { return posibles.Contains(u); });
        }
        if (bTodos)
            return true;
    }
    return false;
}

// Gives the sea province that the player's port here serves, or 0 if there is none. Uses pMapa
// unchecked, so callers must have made sure of it.
uint32_t CQuest::MarDePuerto(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = m_Servicios.pMapa->GetProvincia(uIDProvincia);
    // The cast also turns a missing building, or one that is not a port, into null.
    const auto* pPuerto = pProvincia != nullptr ? dynamic_cast<const CEdificioPuerto*>(m_Servicios.pMapa->GetEdificio(
                                                      pProvincia->GetIDEdificioPuerto()))
                                                : nullptr;
    // A port held by another player counts as no port.
    return pPuerto != nullptr && pPuerto->GetIDJugador() == uIDJugador ? pPuerto->GetIDProvinciaMaritima() : 0;
}

// Shared by the search and by CrearAgrupaciones so that both measure room alike. Like MarDePuerto,
// it needs pMapa.
uint32_t CQuest::HuecosAgrupaciones(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uTipo) const
{
    // A fleet goes to the sea its port serves: the player's port there counts by that sea's room.
    const CProvincia* pDonde = m_Servicios.pMapa->GetProvincia(uTipo == 0 ? uIDProvincia
                                                                         : MarDePuerto(uIDJugador, uIDProvincia));
    return pDonde != nullptr ? pDonde->GetPlazasLibres(uIDJugador) : 0;
}

// All or nothing: returns provinces whose free places add up to at least n, or an empty list. With
// n = 3 and rooms of 2, 0 and 4 it picks the first and the third. The order of the result is the
// order in which they are filled.
std::vector<uint32_t> CQuest::BuscarProvinciasAgrupaciones(uint32_t uIDJugador, uint32_t n, uint32_t uTipo) const
{
    std::vector<uint32_t> elegidas;
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || m_Servicios.pMapa == nullptr)
        return elegidas;
    // The player's initial country goes first, so its provinces are preferred to those of the
    // countries in state 4.
    std::vector<uint32_t> paises{pJugador->GetIDPaisInicial()};
    CKeyedPoolList anexionados(true);
    pJugador->GetPaisesEnEstado(4, anexionados);
    for (const uint32_t uIDPais : IdsDe(anexionados))
        paises.push_back(uIDPais);
    std::vector<uint32_t> candidatas;
    for (const uint32_t uIDPais : paises)
    {
        CKeyedPoolList provincias(true);
        m_Servicios.pMapa->GetProvinciasDePais(uIDPais, provincias, false);
        std::vector<uint32_t> delPais;
        for (const uint32_t uIDProvincia : IdsDe(provincias))
        {
            const CProvincia* pProvincia = m_Servicios.pMapa->GetProvincia(uIDProvincia);
            // A province with a capital goes to the front of its own country's list; the others
            // keep the map's order.
            if (pProvincia != nullptr && pProvincia->HasCapital())
                delPais.insert(delPais.begin(), uIDProvincia);
            else
                delPais.push_back(uIDProvincia);
        }
        candidatas.insert(candidatas.end(), delPais.begin(), delPais.end());
    }
    uint32_t uHuecos = 0;
    for (auto it = candidatas.begin(); it != candidatas.end() && uHuecos < n; ++it)
        if (const uint32_t h = HuecosAgrupaciones(uIDJugador, *it, uTipo); h > 0)
        {
            elegidas.push_back(*it);
            uHuecos += h;
        }
    // A partial choice is dropped, so callers can read an empty list as failure.
    if (uHuecos < n)
        elegidas.clear();
    return elegidas;
}

bool CQuest::PuedeSituarAgrupaciones(uint32_t uIDJugador, uint32_t uTipo) const
{
    const uint32_t n = static_cast<uint32_t>(std::count_if(
        m_Recompensas.agrupaciones.begin(), m_Recompensas.agrupaciones.end(),
        [uTipo](const TRecompensaQuest::TAgrupacion& a) { return a.tipo == uTipo; }));
    // The zero case is answered first because the search also returns an empty list for n = 0,
    // which would read as a refusal.
    return n == 0 || !BuscarProvinciasAgrupaciones(uIDJugador, n, uTipo).empty();
}

// Places the groups of one type in reward order, filling a province before moving to the next. If
// each group takes one place, three groups with rooms of 2 and 4 put two in the first province and
// one in the second. The commander is used for armies only.
void CQuest::CrearAgrupaciones(uint32_t uIDJugador, uint32_t uTipo)
{
    // Points into m_Recompensas.agrupaciones, which must not change until the loop ends.
    std::vector<const TRecompensaQuest::TAgrupacion*> grupos;
    for (const TRecompensaQuest::TAgrupacion& a : m_Recompensas.agrupaciones)
        if (a.tipo == uTipo)
            grupos.push_back(&a);
    if (grupos.empty() || m_Servicios.pMilitar == nullptr)
        return;
    // Searched again instead of being kept from the check, so it reflects the room left at this
    // moment. If that is too little, the list is empty and no group is created.
    const std::vector<uint32_t> provincias =
        BuscarProvinciasAgrupaciones(uIDJugador, static_cast<uint32_t>(grupos.size()), uTipo);
    size_t uActual = 0;
    for (const TRecompensaQuest::TAgrupacion* pGrupo : grupos)
    {
        // Groups left over once the places run out are not created.
        if (uActual >= provincias.size())
            return;
        const uint32_t uIDProvincia = provincias[uActual];
        // A fleet is launched into the sea of the port that chose the province, never onto the land.
        if (uTipo == 0)
            m_Servicios.pMilitar->CrearEjercitoConTropas(uIDJugador, pGrupo->hIdxMando, pGrupo->vecIdxEfectivos,
                                                         uIDProvincia);
        else
            m_Servicios.pMilitar->CrearFlotaConBarcos(uIDJugador, pGrupo->vecIdxEfectivos,
                                                      MarDePuerto(uIDJugador, uIDProvincia));
        // The next group stays while the place it would go to has room, counted as the choice counted it.
        if (HuecosAgrupaciones(uIDJugador, uIDProvincia, uTipo) == 0)
            ++uActual;
    }
}

// Swaps the definition of the player's battalions, both those in armies and those in buildings,
// and leaves the number of changes as a text.
void CQuest::ConvertirEfectivos(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    if (m_Recompensas.conversionesEfectivos.empty())
        return;
    uint32_t uConvertidos = 0;
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador != nullptr && m_Servicios.pMilitar != nullptr && m_Servicios.pEstado != nullptr &&
        m_Servicios.pDefTropas != nullptr)
    {
        // All IDs are collected before the first change, so the loop does not walk the armies' own
        // sets while battalions are being altered.
        CIdSet batallones;
        CKeyedPoolList ejercitos(true);
        pJugador->GetEjercitos(ejercitos);
        for (const uint32_t uIDEjercito : IdsDe(ejercitos))
            if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDEjercito))
                batallones.InsertAll(pEjercito->setBatallones);
        CIdSet acuartelados;
        m_Servicios.pMilitar->GetEfectivosEnEdificiosJugador(uIDJugador, acuartelados, 0);
        batallones.InsertAll(acuartelados);
        for (const uint32_t uIDBatallon : batallones)
            for (const TRecompensaQuest::TConvEfectivos& conv : m_Recompensas.conversionesEfectivos)
            {
                // Read anew for each conversion, so a later rule is compared with the battalion's
                // current definition.
                const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(uIDBatallon);
                // The origin is translated to the variant of the battalion's own country before
                // comparing, so one rule serves all countries.
                if (pBatallon == nullptr ||
                    pBatallon->uIdxIDDef !=
                        m_Servicios.pDefTropas->GetIdxDefPais(conv.hIdxEfectivoOrigen, pBatallon->uIdxIDDefPais))
                    continue;
                m_Servicios.pMilitar->CambiarDefinicionBatallon(uIDBatallon, conv.hIdxEfectivoDestino);
                ++uConvertidos;
            }
    }
    // Added even when the count is 0, and as this is the last step it is the parameter the claim
    // text receives.
    textos.emplace_back(std::to_string(uConvertidos));
}

#include "platform/Safeguards.h"
