// The script's questions about strength and reach: the military minister's what-ifs, the distances between
// countries and players, relative military power, political affinity, sieges, capitals and unit counts.
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
/// A player, then optionally a table of players.
bool JugadorYConjunto(const VariantList& args, uint32_t& uJugador, std::set<uint32_t>& jugadores)
{
    // The reader walks the flat list from front to back, so the calls below must keep the order of
    // the arguments. A player 3 with the table 5, 7, 5 reads as the player, a size of 3 and then
    // three numbers, leaving {5, 7} in the set.
    CScriptLector lector(args);
    if (!lector.Natural(uJugador))
        return false;
    // A list that ends after the player is valid and leaves the set empty.
    if (lector.Completo())
        return true;
    uint32_t uElementos = 0;
    if (!lector.Tabla(uElementos))
        return false;
    for (uint32_t i = 0; i < uElementos; ++i)
    {
        uint32_t uID = 0;
        // A failure here leaves the set partly filled, so a caller must not use it after a false
        // return; NivelFuerza then skips the report altogether.
        if (!lector.Natural(uID))
            return false;
        // The set drops repeated players, so naming one twice does not pass it to the report
        // twice.
        jugadores.insert(uID);
    }
    // Values left over after the table make the whole list invalid.
    return lector.Completo();
}

/// A player's political system: the history level of its branch.
StrHandle SistemaPolitico(const CJugador& jugador)
{
    // The branch is the player's current one, so the handle can change as the player's history
    // moves on. AfinidadPolitica compares two of these handles.
    return jugador.GetNivelHistorial(jugador.GetRamaNivel());
}
} // namespace

// Common path of the three strength queries: read a player and an optional set of others, fetch
// the military report, then let eNivel choose the estimate. A malformed list or a missing report
// gives nothing.
int svcCallbacksAIBase::NivelFuerza(ENivelFuerza eNivel, const VariantList& args)
{
    uint32_t uJugador = 0;
    std::set<uint32_t> jugadores;
    const IAIGestion_MilitarReport* pReport =
        JugadorYConjunto(args, uJugador, jugadores) ? InformeMilitar() : nullptr;
    if (pReport == nullptr)
        return 0;
    switch (eNivel)
    {
    case ENivelFuerza::Atacante:
        return DevolverFloat(pReport->GetNivelAtacante(uJugador, jugadores));
    case ENivelFuerza::Defensivo:
        return DevolverFloat(pReport->GetNivelDefensivo(uJugador, jugadores));
    case ENivelFuerza::DefensivoAtaque:
        // This estimate alone also wants the player inside the set: player 3 with {5, 7} is passed
        // as {3, 5, 7}, and player 3 alone as {3}, where the other two cases would pass an empty
        // set.
        jugadores.insert(uJugador);
        return DevolverFloat(pReport->GetNivelDefensivoAtaque(uJugador, jugadores));
    }
    // Reached only for a value outside the enumerators; it keeps every path of the function
    // returning something.
    return 0;
}

int svcCallbacksAIBase::GetNivelAtacante(const VariantList& args)
{
    return NivelFuerza(ENivelFuerza::Atacante, args);
}

int svcCallbacksAIBase::GetNivelDefensivo(const VariantList& args)
{
    return NivelFuerza(ENivelFuerza::Defensivo, args);
}

int svcCallbacksAIBase::GetNivelDefensivoAttack(const VariantList& args)
{
    return NivelFuerza(ENivelFuerza::DefensivoAtaque, args);
}

// The number of arguments, not the name the script called, decides what is measured. bJugadores
// merely chooses between players and countries.
int svcCallbacksAIBase::Distancia(bool bJugadores, const VariantList& args)
{
    // One value measures to my player (my home country), two between the pair.
    uint32_t uA = 0;
    uint32_t uB = 0;
    // Sizes other than 2 go to UnID, which accepts a single value, so an empty list or one of
    // three ends without a result.
    const bool bPar = args.size() == 2;
    const bool bLeido = bPar ? ScriptDosNaturales(args, uA, uB) : UnID(args, uA);
    const IAIGestion_MilitarReport* pReport = bLeido ? InformeMilitar() : nullptr;
    if (pReport == nullptr)
        return 0;
    if (bJugadores)
        return DevolverInt(bPar ? pReport->GetDistanciaJugadores(uA, uB)
                                : pReport->GetDistanciaJugadores(uA));
    return DevolverInt(bPar ? pReport->GetDistanciaPaises(uA, uB) : pReport->GetDistanciaPaises(uA));
}

// Runs the same code as GetDistanciaPaises, so either name accepts one or two countries; the two
// player queries are paired in the same way.
int svcCallbacksAIBase::GetDistanciaPais(const VariantList& args)
{
    return Distancia(false, args);
}

int svcCallbacksAIBase::GetDistanciaPaises(const VariantList& args)
{
    return Distancia(false, args);
}

int svcCallbacksAIBase::GetDistanciaJugador(const VariantList& args)
{
    return Distancia(true, args);
}

int svcCallbacksAIBase::GetDistanciaJugadores(const VariantList& args)
{
    return Distancia(true, args);
}

// Compares my military power, ready in the report, with that of the named player, worked out on
// the spot, and returns a signed ratio centred on 0.
int svcCallbacksAIBase::GetPotenciaMilitarRelativa(const VariantList& args)
{
    const CJugador* pJugador = JugadorDelArgumento(args);
    const IAIGestion_MilitarReport* pReport = pJugador != nullptr ? InformeMilitar() : nullptr;
    if (pReport == nullptr || m_svcGestorMilitar.Get() == nullptr || m_CEvaluadorConflictos.Get() == nullptr)
        return 0;
    CIdSet ejercitos;
    // Collects the other player's armies as IDs first, because the evaluator turns a set of armies
    // into one combat value.
    m_svcGestorMilitar->GetInfoCreacion(0, pJugador->GetIDJugador(), ejercitos);
    TPresenciaMilitar suya;
    m_CEvaluadorConflictos->GetValorCombateEjercito(suya, ejercitos);
    const TPresenciaMilitar& mia = pReport->GetData()->potenciaMilitar;
    // Two empty sides, or a comparison that gives a side nothing, have no ratio: even.
    if (mia == TPresenciaMilitar() && suya == TPresenciaMilitar())
        return DevolverFloat(0.0f);
    float a = 0.0f;
    float b = 0.0f;
    m_CEvaluadorConflictos->SimularDuelo(mia, suya, a, b);
    // Must come before the division: past this point both figures are above zero, so neither
    // quotient can divide by zero.
    if (a <= 0.0f || b <= 0.0f)
        return DevolverFloat(0.0f);
    // The larger figure is divided by the smaller, which makes the scale symmetric: a = 2 and b =
    // 6 give 6 / 2 - 1 = 2, a = 6 and b = 2 give 1 - 6 / 2 = -2, and equal figures give 0. The
    // result is not limited to the range from -1 to 1.
    return DevolverFloat(a >= b ? 1.0f - a / b : b / a - 1.0f);
}

int svcCallbacksAIBase::AfinidadPolitica(bool bReceptor, const VariantList& args)
{
    // Answers 0.0 rather than nothing when a side is missing: the script adds it up unchecked.
    const CJugador* pOtro = JugadorDelArgumento(args);
    // The president is tested again because both lookups run whatever the other finds; a null on
    // either side is dealt with once, below.
    const CJugador* pYo = m_pPresident != nullptr && m_svcGestorJugadores.Get() != nullptr
                              ? m_svcGestorJugadores->GetJugador(m_pPresident->GetIDJugador())
                              : nullptr;
    if (pOtro == nullptr || pYo == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return DevolverFloat(0.0f);
    const StrHandle hMio = SistemaPolitico(*pYo);
    const StrHandle hSuyo = SistemaPolitico(*pOtro);
    // The order of the two systems is the whole difference between the receptor and emisor
    // queries: mine first for the receptor, theirs first for the emisor.
    return DevolverFloat(bReceptor ? m_CEvaluadorReglas->GetAfinidadRegimenes(hMio, hSuyo)
                                   : m_CEvaluadorReglas->GetAfinidadRegimenes(hSuyo, hMio));
}

int svcCallbacksAIBase::GetAfinidadPoliticaReceptor(const VariantList& args)
{
    return AfinidadPolitica(true, args);
}

int svcCallbacksAIBase::GetAfinidadPoliticaEmisor(const VariantList& args)
{
    return AfinidadPolitica(false, args);
}

// Answers who is besieging the given player's capital, not whom that player is besieging.
int svcCallbacksAIBase::GetJugadorAsediando(const VariantList& args)
{
    const CJugador* pJugador = JugadorDelArgumento(args);
    return pJugador != nullptr ? DevolverUInt(pJugador->GetIDAsediadorCapital()) : 0;
}

// Returns the capital's definition index, the kind GetPaisOfCapitalIdx takes. Going there and back
// need not end at the same country, since that query answers with the province's initial one.
int svcCallbacksAIBase::GetCapitalIdxOfPais(const VariantList& args)
{
    uint32_t uPais = 0;
    const CDatosMapaGestion* pMapa =
        m_pPresident != nullptr && UnID(args, uPais) && m_svcEstadoJuego.Get() != nullptr
            ? m_svcEstadoJuego->GetDatosMapaGestion()
            : nullptr;
    // A country without a capital gets nothing rather than a made-up index.
    const sCapital* pCapital = pMapa != nullptr && uPais != 0 ? pMapa->GetCapitalDePais(uPais) : nullptr;
    return pCapital != nullptr ? DevolverUInt(pCapital->uIdxIDDefThis) : 0;
}

// Takes a definition index, a player and a flag for units in buildings, gathers one definition
// index per unit found, and counts those that match. uTipo is 0 for land units and 1 for sea
// units.
int svcCallbacksAIBase::NumeroEfectivosDeTipo(uint32_t uTipo, const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uIdx = 0;
    uint32_t uJugador = 0;
    bool bEnEdificios = false;
    // The reads inside this condition follow the argument order, so rearranging them would put
    // values in the wrong variables.
    if (m_pPresident == nullptr || m_svcGestorMilitar.Get() == nullptr || !lector.Natural(uIdx) ||
        !lector.Natural(uJugador) || !lector.Logico(bEnEdificios) || !lector.Completo())
        return 0;
    std::vector<uint32_t> idxs;
    // The manager supplies definition indices directly for units in buildings; in the other case
    // it supplies unit IDs, which the loop converts one by one.
    if (bEnEdificios)
        m_svcGestorMilitar->GetIdxDefsEfectivosEnEdificios(uJugador, idxs, uTipo);
    else
    {
        CIdSet efectivos;
        m_svcGestorMilitar->GetEfectivosJugador(uTipo, uJugador, efectivos);
        for (const uint32_t uID : efectivos)
            idxs.push_back(m_svcGestorMilitar->GetIdxIDDefEfectivo(uID, uTipo));
    }
    // The vector has to keep repeats, as they are what is counted: with {2, 5, 2} and index 2 the
    // answer is 2, and a set would have given 1.
    return DevolverUInt(static_cast<uint32_t>(std::count(idxs.begin(), idxs.end(), uIdx)));
}

int svcCallbacksAIBase::GetNumeroEfectivosTerrestresOfTipo(const VariantList& args)
{
    return NumeroEfectivosDeTipo(0, args);
}

int svcCallbacksAIBase::GetNumeroEfectivosMaritimosOfTipo(const VariantList& args)
{
    return NumeroEfectivosDeTipo(1, args);
}

#include "platform/Safeguards.h"
