// svcGeneradorTecnologias: research shares, completion with its notice, orders and cancellations.
#include "campaign/turn/production/GeneradorTecnologias.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/production/ColaProduccion.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"

#include <algorithm>

namespace
{
/// The game state's flag that completes research at once.
constexpr uint32_t kCheatCienciaInmediata = 0x400;
} // namespace

// The quest service is not looked up here; it stays null until Iniciar supplies it, and the turn
// processing accepts that.
svcGeneradorTecnologias::svcGeneradorTecnologias()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_Servicios.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_Servicios.pTecnologias = pTree->FindService<svcGestorTecnologias>();
        m_Servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        m_Servicios.pHistorial = pTree->FindService<svcGestorHistorial>();
        m_Servicios.pAplicador = pTree->FindService<CAplicadorReglas>();
        m_Servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
    }
}

void svcGeneradorTecnologias::Iniciar(const svcGestorQuests* pQuests)
{
    m_Servicios.pQuests = pQuests;
    m_bIniciado = true;
}

SJugador* svcGeneradorTecnologias::Jugador(uint32_t uIDJugador) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
}

// The price comes from the player's definition when both that service and the player's record
// exist, otherwise from the technology's unbalanced base cost. A negative result is raised to 0
// before the cast, since -5 would otherwise become a cost of over four thousand million.
uint32_t svcGeneradorTecnologias::GetCosteCiencia(uint32_t uIDJugador, uint32_t uIdx) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    sRiquezas coste;
    if (m_Servicios.pDefJugadores != nullptr && pJugador != nullptr)
        m_Servicios.pDefJugadores->GetCosteTecnologia(coste, pJugador->uIdxIDDef, uIdx);
    else if (const sDefTecnologia* pDef =
                 m_Servicios.pDefTecnologias != nullptr ? m_Servicios.pDefTecnologias->GetDef(uIdx) : nullptr)
        coste = pDef->coste;
    return static_cast<uint32_t>(std::max(coste.iCiencia, 0));
}

// The siege test on the first entry decides for the whole list, as the entries belong to one
// player. The early return on an empty list also protects the division by the number of entries
// below.
void svcGeneradorTecnologias::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr || pJugador->tecnologiasInvestigandose.empty() ||
        !PuedeAvanzar(pJugador->tecnologiasInvestigandose.front()))
        return;
    sRiquezas neta;
    if (const CJugador* pObjeto = m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador)
                                                                    : nullptr)
        pObjeto->GetProduccionNeta(neta);
    // The count is taken before the walk, so the share stays the same while finished entries are
    // being erased.
    const uint32_t uEntradas = static_cast<uint32_t>(pJugador->tecnologiasInvestigandose.size());
    const uint32_t uCiencia = static_cast<uint32_t>(std::max(neta.iCiencia, 0));
    // Integer division drops the remainder: 100 science over 3 entries gives 33 each and 1 is not
    // used. The minimum of 1 keeps research moving when net science is zero, negative or smaller
    // than the number of entries.
    const uint32_t uParte = std::max(uCiencia / uEntradas, 1u);
    // Either the quest effect or the game state's flag is enough. Both finish the player's whole
    // list this turn, whatever science is available.
    const bool bInmediata =
        (m_Servicios.pQuests != nullptr && m_Servicios.pQuests->DescubreCienciaInmediata(uIDJugador)) ||
        (m_Servicios.pEstado != nullptr && (m_Servicios.pEstado->m_dwCheats & kCheatCienciaInmediata) != 0);
    std::vector<uint32_t> completas;
    for (auto it = pJugador->tecnologiasInvestigandose.begin(); it != pJugador->tecnologiasInvestigandose.end();)
    {
        it->bEnEspera = false;
        // Cleared each turn, so after the addition below it holds only the science put in during
        // this turn.
        it->uExtraParam = 0;
        // uTurnos holds science still needed, not turns. Capping by it keeps the unsigned
        // subtraction from wrapping: with 20 left and a share of 33, only 20 is put in and the
        // entry finishes; the other 13 does not pass to another entry.
        const uint32_t uPuesto = std::min({uParte, GetCosteCiencia(uIDJugador, it->uIdxConstruible), it->uTurnos});
        it->uTurnos -= uPuesto;
        it->uExtraParam += uPuesto;
        if (bInmediata)
            it->uTurnos = 0;
        if (it->uTurnos == 0)
        {
            // The index is saved before erase destroys the entry, and erase supplies the next
            // iterator.
            completas.push_back(it->uIdxConstruible);
            it = pJugador->tecnologiasInvestigandose.erase(it);
        }
        else
            ++it;
    }
    // Completion changes the player's record, so it waits until the walk over the list is over.
    for (const uint32_t t : completas)
        CompletarTecnologia(uIDJugador, t);
}

// Reached both from the turn's start and from an immediate order. The check for an already
// researched technology makes a second call harmless: no repeated history event, notice or
// effects.
void svcGeneradorTecnologias::CompletarTecnologia(uint32_t uIDJugador, uint32_t uIdx)
{
    svcGestorTecnologias* pTecnologias = m_Servicios.pTecnologias;
    if (pTecnologias == nullptr || pTecnologias->HaInvestigado(uIDJugador, uIdx))
        return;
    // The research is recorded before CompletaNivel is asked, so the level question is put to a
    // state that already includes this technology.
    pTecnologias->CompletarInvestigacion(uIDJugador, uIdx);
    const bool bNivel = pTecnologias->CompletaNivel(uIDJugador, uIdx);
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarTecnologiaDescubierta(uIDJugador, uIdx);
    if (m_Servicios.pJugadores == nullptr)
        return;
    // The player gets one notice, not two: a technology that closes a level is announced only
    // through the level notice.
    if (bNivel)
    {
        std::vector<uint32_t> params;
        pTecnologias->GetIndicesNivelesSiguientes(uIDJugador, params);
        // The completed technology goes last, after the indexes of the following levels. Whoever
        // reads the parameters has to rely on that order, because the number of levels varies.
        params.push_back(uIdx);
        std::vector<StrHandle> niveles;
        pTecnologias->GetNivelesSiguientes(uIDJugador, niveles);
        m_Servicios.pJugadores->AddNotificacion(uIDJugador, uIDJugador, 1, StrHandle("NG_CAMBIO_NIVEL"), params,
                                                niveles, StrHandle());
    }
    else
    {
        const CJugador* pJugador = m_Servicios.pJugadores->GetJugador(uIDJugador);
        // Decides the text offered with the notice: with no technology enabled, a plain
        // acceptance; otherwise, or when the player object is not found, an invitation to a new
        // research.
        const bool bSinHabilitadas = pJugador != nullptr && pJugador->GetNumTecnologiasHabilitadas() == 0;
        m_Servicios.pJugadores->AddNotificacion(
            uIDJugador, uIDJugador, 1, StrHandle("NG_TEC_INVESTIGADA"), {uIdx},
            {StrHandle(bSinHabilitadas ? "LTEXT_NG_ACEPTAR_MENSAJE_DIPLOMATICO" : "LTEXT_NG_NUEVA_INVESTIGACION")},
            StrHandle());
    }
    // A technology that also closes a level keeps its own effects (the quest it opens among them): the level's
    // rules come later, with the player's answer to the level notice.
    if (m_Servicios.pAplicador != nullptr)
        m_Servicios.pAplicador->AplicarTecnologia(uIDJugador, uIdx);
}

// Changes only the player's enabled set, which EstaHabilitado reads. An unknown player is ignored.
void svcGeneradorTecnologias::Habilitar(uint32_t uIDJugador, uint32_t uIdx)
{
    if (SJugador* pJugador = Jugador(uIDJugador))
        pJugador->habilitados.tecnologias.Insert(uIdx);
}

// Stops new orders for the technology but does not touch a research already under way, which goes
// on advancing.
void svcGeneradorTecnologias::Deshabilitar(uint32_t uIDJugador, uint32_t uIdx)
{
    if (SJugador* pJugador = Jugador(uIDJugador))
        pJugador->habilitados.tecnologias.Remove(uIdx);
}

// The location is ignored because research belongs to the player; the player's ID is stored as the
// entry's location too.
bool svcGeneradorTecnologias::Encargar(uint32_t uIDJugador, uint32_t /*uIDUbicacion*/, uint32_t uIdx, bool bInmediato)
{
    SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr || !PuedeProducir(uIDJugador, uIdx))
        return false;
    uint32_t uNecesaria = GetCosteCiencia(uIDJugador, uIdx);
    auto& canceladas = pJugador->tecnologiasCanceladas;
    // A research put aside earlier keeps its remaining science in uTurnos. If the cost is 100 and
    // it was cancelled with 40 left, the new entry starts at 40 instead of 100.
    const auto it = std::find_if(canceladas.begin(), canceladas.end(),
                                 [uIdx](const sProduccion& p) { return p.uIdxConstruible == uIdx; });
    if (it != canceladas.end())
    {
        uNecesaria = it->uTurnos;
        // The put-aside record is used up here, also for an immediate order, so old progress
        // cannot be claimed a second time. The iterator is invalid from this point, which is why
        // the remaining science is read first.
        canceladas.erase(it);
    }
    if (bInmediato)
    {
        // Completes the technology without touching the list, so another research under way
        // continues.
        CompletarTecnologia(uIDJugador, uIdx);
        return true;
    }
    // Emptying the list first leaves exactly one entry after the order, which is the state
    // Cancelar requires.
    pJugador->tecnologiasInvestigandose.clear();
    EncolarProduccion(pJugador->tecnologiasInvestigandose, uIDJugador, uIDJugador, uIdx, uNecesaria, 0);
    return true;
}

void svcGeneradorTecnologias::Cancelar(uint32_t uIDJugador, uint32_t /*uIDUbicacion*/, uint32_t uIdx, uint32_t n)
{
    SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr || pJugador->tecnologiasInvestigandose.size() != 1)
        return;
    // A copy rather than a reference, as the list is cleared below while the entry may still have
    // to be stored.
    const sProduccion entrada = pJugador->tecnologiasInvestigandose.front();
    if (entrada.uIdxConstruible != uIdx || n != 0)
        return;
    // Less science left than the full cost means some was spent. At a cost of 100, an entry with
    // 100 left is simply dropped, while one with 40 left is put aside for Encargar to resume.
    if (entrada.uTurnos < GetCosteCiencia(uIDJugador, uIdx))
        pJugador->tecnologiasCanceladas.push_back(entrada);
    pJugador->tecnologiasInvestigandose.clear();
}

void svcGeneradorTecnologias::CancelarTodoJugador(uint32_t uIDJugador)
{
    CancelarEnUbicacion(uIDJugador, uIDJugador);
}

// One call to Cancelar is enough, since it acts only on a list of a single entry. The index is
// taken from the front entry so that Cancelar's own match succeeds.
void svcGeneradorTecnologias::CancelarEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion)
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador != nullptr && !pJugador->tecnologiasInvestigandose.empty())
        Cancelar(uIDJugador, uIDUbicacion, pJugador->tecnologiasInvestigandose.front().uIdxConstruible, 0);
}

// A research list is located by its owner, so the location ID serves as the player ID as well.
void svcGeneradorTecnologias::VaciarUbicacion(uint32_t uIDUbicacion)
{
    CancelarEnUbicacion(uIDUbicacion, uIDUbicacion);
}

std::pair<uint32_t, uint32_t> svcGeneradorTecnologias::GetProduccionActual(uint32_t uIDJugador,
                                                                          uint32_t /*uIDUbicacion*/) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    const sProduccion* pEntrada = pJugador != nullptr ? EntradaJugador(pJugador->tecnologiasInvestigandose, uIDJugador)
                                                      : nullptr;
    return pEntrada != nullptr ? std::make_pair(pEntrada->uIdxConstruible, pEntrada->uTurnos) : std::make_pair(0u, 0u);
}

bool svcGeneradorTecnologias::PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const
{
    return EstaHabilitado(uIDJugador, uIdx);
}

// Adds to PuedeProducir that the technology is not yet researched. Without the research service
// that part cannot be checked and counts as passed.
bool svcGeneradorTecnologias::PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const
{
    return PuedeProducir(uIDJugador, uIdx) &&
           (m_Servicios.pTecnologias == nullptr || !m_Servicios.pTecnologias->HaInvestigado(uIDJugador, uIdx));
}

bool svcGeneradorTecnologias::EstaHabilitado(uint32_t uIDJugador, uint32_t uIdx) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && pJugador->habilitados.tecnologias.Contains(uIdx);
}

uint32_t svcGeneradorTecnologias::GetPosicion(uint32_t uIDJugador, uint32_t /*uIDUbicacion*/, uint32_t uIdx) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr ? PosicionProduccion(pJugador->tecnologiasInvestigandose, uIDJugador, uIdx) : 0;
}

// The location is read as a player ID. The pointer refers to the entry inside the player's record
// and is valid only while that entry stays in the list.
const sProduccion* svcGeneradorTecnologias::GetPrimeraEntrada(uint32_t uIDUbicacion) const
{
    const SJugador* pJugador = Jugador(uIDUbicacion);
    return pJugador != nullptr && !pJugador->tecnologiasInvestigandose.empty()
               ? &pJugador->tecnologiasInvestigandose.front()
               : nullptr;
}

const sProduccion* svcGeneradorTecnologias::GetSiguienteEntrada(uint32_t uIDUbicacion,
                                                                const sProduccion* pEntrada) const
{
    const SJugador* pJugador = Jugador(uIDUbicacion);
    if (pJugador == nullptr)
        return nullptr;
    const auto& cola = pJugador->tecnologiasInvestigandose;
    // Entries are matched by address, not by content, so pEntrada must come from this same list. A
    // copy of an entry, or one from another player's list, gives null, just as the last entry
    // does.
    for (auto it = cola.begin(); it != cola.end(); ++it)
        if (&*it == pEntrada)
            return std::next(it) != cola.end() ? &*std::next(it) : nullptr;
    return nullptr;
}

// Without a player object no siege can be established, so the research goes on.
bool svcGeneradorTecnologias::PuedeAvanzar(const sProduccion& entrada) const
{
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(entrada.uIDJugador) : nullptr;
    return pJugador == nullptr || !pJugador->IsCapitalAsediada();
}

// Looks only at research under way: a finished technology gives 0, and so does one put aside with
// progress.
uint32_t svcGeneradorTecnologias::GetPorcentajeInvestigacion(uint32_t uIDJugador, uint32_t uIdx) const
{
    const uint32_t uCoste = GetCosteCiencia(uIDJugador, uIdx);
    const SJugador* pJugador = Jugador(uIDJugador);
    if (uCoste == 0 || pJugador == nullptr)
        return 0;
    // With a cost of 80 and 20 left, (80 - 20) x 100 / 80 gives 75; fractions are cut off. An
    // entry with at least the full cost left returns 0, which keeps the subtraction from wrapping,
    // and the 64-bit product leaves room for large costs.
    for (const sProduccion& p : pJugador->tecnologiasInvestigandose)
        if (p.uIdxConstruible == uIdx)
            return p.uTurnos >= uCoste ? 0 : static_cast<uint32_t>((uint64_t{uCoste} - p.uTurnos) * 100 / uCoste);
    return 0;
}

#include "platform/Safeguards.h"
