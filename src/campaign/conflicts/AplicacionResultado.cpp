// CEvaluadorConflictos::AplicarResultado: what a settled conflict does to the campaign: counters, losses,
// withdrawal with pursuit and ambush, captures, conquest or relief of a siege, experience, prisoners and the
// battle's record in the history.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "campaign/conflicts/MundoConflictos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string>

namespace
{
// Margin of the percentage rolls in Retirada, so that a roll equal to its threshold does not count
// as above it.
constexpr float kEpsilon = 1e-6f;

/// The context of one application.
struct TAplicacion
{
    // The first two members refer to the caller's result and to its local record, so the context
    // must not outlive the call that builds it. It is filled by position: the order of the members
    // matters.
    TInfoConflicto& info;
    THistBatalla& hist;
    uint32_t uTipo;       ///< 0 land, 1 sea: the unit kind of the military operations
    bool bGanaAtacante;
    uint32_t uGanador;
    uint32_t uPerdedor;
    uint32_t uDificultad; ///< the winner's
};

// Result 1 is a plain victory of the attacker and 4 a withdrawal of the defender. In 2 and 3 the
// attacker is beaten or withdraws, so the defender wins.
bool GanaAtacante(uint32_t uResultado)
{
    return uResultado == 1 || uResultado == 4;
}

/// Outcome codes of the attacker and the defender by result.
void Codigos(uint32_t uResultado, uint32_t& uAtacante, uint32_t& uDefensor)
{
    // Result 4 is reached through the default. A side that withdraws gets kHuida and not kDerrota,
    // and that difference later decides whether its surviving units get a count of their own.
    switch (uResultado)
    {
    case 1: uAtacante = IMundoConflictos::kVictoria; uDefensor = IMundoConflictos::kDerrota; break;
    case 2: uAtacante = IMundoConflictos::kDerrota; uDefensor = IMundoConflictos::kVictoria; break;
    case 3: uAtacante = IMundoConflictos::kHuida; uDefensor = IMundoConflictos::kVictoria; break;
    default: uAtacante = IMundoConflictos::kVictoria; uDefensor = IMundoConflictos::kHuida; break;
    }
}
} // namespace

// Fills the part of the record that depends only on the conflict and its result. Both callers run
// it before any conquest, because the liberation test reads the province and its initial country
// as they stand at that moment.
void CEvaluadorConflictos::CabeceraHistorial(const TInfoConflicto& info, uint32_t uResultado, THistBatalla& hist) const
{
    const bool bTierra = info.ubicacion == TInfoConflicto::kTierra;
    const bool bGanaAtacante = GanaAtacante(uResultado);
    hist.resultado = static_cast<int32_t>(uResultado);
    hist.tipoUbic = info.ubicacion;
    hist.uIDProv = info.uIDProvincia;
    hist.uIDJugAtacante = info.uIDJugAtacante;
    hist.uIDJugDefensor = info.uIDJugDefensor;
    hist.uIDJugGanador = bGanaAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
    hist.uIDJugPerdedor = bGanaAtacante ? info.uIDJugDefensor : info.uIDJugAtacante;
    // The main player has a field of its own, so only the others of the side enter the set of
    // allies.
    for (uint32_t uID : info.setJugAtacantes)
        if (uID != info.uIDJugAtacante)
            hist.setAliadosAtacante.Insert(uID);
    for (uint32_t uID : info.setJugDefensores)
        if (uID != info.uIDJugDefensor)
            hist.setAliadosDefensor.Insert(uID);
    if (bTierra && bGanaAtacante && m_Servicios.pEstado != nullptr)
    {
        const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
        const sProvincia* pProvincia = mapa.GetProvincia(info.uIDProvincia);
        const sPais* pInicial = pProvincia != nullptr ? mapa.GetPais(pProvincia->uIDInitPais) : nullptr;
        // A liberation needs a province with a capital whose initial country is in state 4.
        // Outside a network game a garrison still present rules it out; in a network game the
        // garrison is not considered.
        hist.bLiberacionPais = pProvincia != nullptr && pProvincia->uIDCapital != 0 && pInicial != nullptr &&
                               pInicial->state.state == 4 &&
                               !(!pProvincia->efectivoMilitar.setElementos.IsEmpty() && !info.bEnRed);
    }
}

// Settles a conflict over an empty province: with any force present it answers false and changes
// nothing. Otherwise it records an attacker's victory without losses, hands the province over and
// gives notice last.
bool CEvaluadorConflictos::CaerSinBatalla(const TInfoConflicto& conflicto)
{
    IMundoConflictos& mundo = *Mundo();
    if (mundo.HayFuerzas(conflicto.uIDProvincia))
        return false;
    THistBatalla hist;
    CabeceraHistorial(conflicto, sEscenarioBatalla::RESULTADO_GANA_ATACANTE, hist);
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarBatalla(hist);
    mundo.ConquistarProvincia(conflicto.uIDJugAtacante, conflicto.uIDProvincia);
    Avisar(hist, false);
    return true;
}

// Answers 2 when there is nothing to apply and 1 once everything is done. The stages depend on
// their order: the losses correct the sets in info that the withdrawal and the experience read
// later, and the record is registered only after every stage has written its share.
uint32_t CEvaluadorConflictos::AplicarResultado(TInfoResultadoBatalla& resultado, bool bPerseguir)
{
    if (resultado.resultado == 0)
        return 2;
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 2;
    IMundoConflictos& mundo = *Mundo();
    svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    TInfoConflicto& info = resultado.infoConflicto;
    const bool bTierra = info.ubicacion == TInfoConflicto::kTierra;
    THistBatalla hist;
    const bool bGanaAtacante = GanaAtacante(resultado.resultado);
    // The winner follows from GanaAtacante alone, so a side that withdraws is the loser here even
    // though its battle code is kHuida. The difficulty is the one stored for the winner's main
    // player.
    TAplicacion a{info,
                  hist,
                  bTierra ? 0u : 1u,
                  bGanaAtacante,
                  bGanaAtacante ? info.uIDJugAtacante : info.uIDJugDefensor,
                  bGanaAtacante ? info.uIDJugDefensor : info.uIDJugAtacante,
                  bGanaAtacante ? info.dificultadJugAtacante : info.dificultadJugDefensor};

    // 1. The record's header.
    CabeceraHistorial(info, resultado.resultado, hist);

    // 2. Battle counters; the surviving units of a winning or withdrawing side count it too.
    uint32_t uCodigoA = 0;
    uint32_t uCodigoD = 0;
    Codigos(resultado.resultado, uCodigoA, uCodigoD);
    mundo.ContarBatalla(info.uIDJugAtacante, uCodigoA);
    mundo.ContarBatalla(info.uIDJugDefensor, uCodigoD);
    // Gathers the units of one side that are not listed as destroyed, either themselves or through
    // their group. It reads the live state on each call, and is used both before the losses and
    // after the withdrawal. The result is a separate vector, so callers may alter units while
    // walking it.
    auto supervivientes = [&](bool bAtacante, bool bGuarnicion)
    {
        std::vector<uint32_t> out;
        const CIdSet& grupos = bAtacante ? info.setAgrupAtacantes : info.setAgrupDefensoras;
        const CIdSet& destruidas = bAtacante ? info.setAgrupAtacantesDestruidas : info.setAgrupDefensorasDestruidas;
        const CIdSet& destruidos = bAtacante ? info.setEfecAtacantesDestruidos : info.setEfecDefensoresDestruidos;
        for (uint32_t uID : grupos)
        {
            if (destruidas.Contains(uID))
                continue;
            const SEjercito* pEjercito = bTierra ? pEstado->GetEjercito(uID) : nullptr;
            const TFlota* pFlota = bTierra ? nullptr : pEstado->GetFlota(uID);
            // Has a name so that the reference below can bind to it when the group no longer
            // exists; the loop then simply runs over nothing.
            const CIdSet vacio;
            const CIdSet& efectivos =
                pEjercito != nullptr ? pEjercito->setBatallones : (pFlota != nullptr ? pFlota->setBarcos : vacio);
            for (uint32_t uEfectivo : efectivos)
                if (!destruidos.Contains(uEfectivo))
                    out.push_back(uEfectivo);
        }
        // Garrisoned units belong to no group in the list, and only the defender has them.
        if (!bAtacante && bGuarnicion)
            for (uint32_t uID : info.setEfectivosAcuartelados)
                if (!destruidos.Contains(uID))
                    out.push_back(uID);
        return out;
    };
    if (pMilitar != nullptr)
        for (const bool bAtacante : {true, false})
        {
            const uint32_t uCodigo = bAtacante ? uCodigoA : uCodigoD;
            // A beaten side counts the battle for its player only, not for its units.
            if (uCodigo == IMundoConflictos::kDerrota)
                continue;
            for (uint32_t uID : supervivientes(bAtacante, true))
                if (uCodigo == IMundoConflictos::kVictoria)
                    pMilitar->AnyadirVictorias(uID, a.uTipo, 1);
                else
                    pMilitar->AnyadirHuidas(uID, a.uTipo, 1);
        }

    // 3. Losses, attacker first. A result comes from a battle's data: a unit or group of a player outside the
    // side it is listed for is left alone.
    for (const bool bAtacante : {true, false})
    {
        TInfoBajasHistBatalla& bajas = bAtacante ? hist.bajasJugAtacante : hist.bajasJugDefensor;
        auto& danados = bAtacante ? info.mapEfecAtacantesDanados : info.mapEfecDefensoresDanados;
        CIdSet& destruidos = bAtacante ? info.setEfecAtacantesDestruidos : info.setEfecDefensoresDestruidos;
        CIdSet& destruidas = bAtacante ? info.setAgrupAtacantesDestruidas : info.setAgrupDefensorasDestruidas;
        const CIdSet& jugadores = bAtacante ? info.setJugAtacantes : info.setJugDefensores;
        const uint32_t uPrincipal = bAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
        // Finds the owner of a unit or group in the land or sea tables, whichever the conflict
        // uses. One that no longer exists has owner 0 and is refused like a stranger's. The main
        // player is tested apart, so it need not be in the set of players.
        auto delLado = [&](uint32_t uID, bool bAgrupacion)
        {
            uint32_t uDueno = 0;
            if (bAgrupacion)
            {
                const SEjercito* pEjercito = bTierra ? pEstado->GetEjercito(uID) : nullptr;
                const TFlota* pFlota = bTierra ? nullptr : pEstado->GetFlota(uID);
                uDueno = pEjercito != nullptr ? pEjercito->uIDJugador : (pFlota != nullptr ? pFlota->uIDJugador : 0);
            }
            else
            {
                const SBatallon* pBatallon = bTierra ? pEstado->GetBatallon(uID) : nullptr;
                const TBarco* pBarco = bTierra ? nullptr : pEstado->GetBarco(uID);
                uDueno = pBatallon != nullptr ? pBatallon->uIDJugador : (pBarco != nullptr ? pBarco->uIDJugador : 0);
            }
            if (uDueno != 0 && (uDueno == uPrincipal || jugadores.Contains(uDueno)))
                return true;
            platform::LogLine("conflict evaluator: unit or group " + std::to_string(uID) +
                              " is not of the side the result lists it for; left alone");
            return false;
        };
        // The three lists are cleaned before anything is applied. They are the sets of info
        // itself, so the survivors and the withdrawal later work with the corrected ones too.
        std::erase_if(danados, [&](const auto& par) { return !delLado(par.first, false); });
        // Walks a copy because the original loses elements inside the loop.
        for (const CIdSet copia = destruidos; uint32_t uID : copia)
            if (!delLado(uID, false))
                destruidos.Remove(uID);
        for (const CIdSet copia = destruidas; uint32_t uID : copia)
            if (!delLado(uID, true))
                destruidas.Remove(uID);
        // Damage goes before destruction, while the units still exist. For a battalion in both
        // lists, the losses are added here and the next loop adds whatever soldiers it still has,
        // before it is deleted.
        for (const auto& [uID, uPerdidas] : danados)
        {
            if (bTierra)
            {
                // Capped before the sign is changed: 30 lost become -30, and a count beyond the
                // signed range cannot turn into a gain.
                if (pMilitar != nullptr && pEstado->GetBatallon(uID) != nullptr)
                    pMilitar->ModificarUnidades(uID, -static_cast<int32_t>(std::min<uint32_t>(uPerdidas, INT32_MAX)));
                bajas.uNumUnidades += uPerdidas;
            }
            else if (TBarco* pBarco = pEstado->GetBarco(uID))
            {
                const auto& tipos = m_ReglasCombateAutomatico.naval.datosBarcos;
                // A ship whose type lies outside the rules table gets hull 0, which the next test
                // skips; this also avoids a division by zero.
                const float fCascoTipo = pBarco->tipo >= 0 && static_cast<uint32_t>(pBarco->tipo) < tipos.size()
                                             ? tipos[static_cast<uint32_t>(pBarco->tipo)].fCasco
                                             : 0.0f;
                // The ship's hull is reduced by the share of its type's hull that was lost. With a
                // type hull of 200, a loss of 50 takes 0.25, so 1.0 becomes 0.75; it stops at 0.
                if (fCascoTipo > 0.0f)
                    pBarco->fCasco = std::max(0.0f, pBarco->fCasco - static_cast<float>(uPerdidas) / fCascoTipo);
            }
        }
        for (uint32_t uID : destruidos)
        {
            if (bTierra)
            {
                // The soldiers must be read before BorrarBatallon, since afterwards the battalion
                // can no longer be asked.
                if (const SBatallon* pBatallon = pEstado->GetBatallon(uID))
                    bajas.uNumUnidades += pBatallon->Atributos.m_uUnidades;
                if (pMilitar != nullptr)
                    pMilitar->BorrarBatallon(uID);
                ++bajas.uNumBatallones;
            }
            else
            {
                if (pMilitar != nullptr)
                {
                    // An army on board goes down with its ship. Its battalions are counted first,
                    // while the link between ship and army can still be followed.
                    const uint32_t uEjercito = pMilitar->GetEjercitoEmbarcadoEnBarco(uID);
                    if (uEjercito != 0)
                        bajas.uNumBatallones += pMilitar->GetNumEfectivosDe(0, uEjercito);
                    pMilitar->BorrarBarco(uID);
                }
                ++bajas.uNumBarcos;
                // At sea a ship is also the unit of the tally, so each lost ship raises both
                // counters.
                ++bajas.uNumUnidades;
            }
        }
        // Groups go after their units. For an army nothing is added here, as its battalions are
        // counted by the loop above.
        for (uint32_t uID : destruidas)
        {
            if (pMilitar == nullptr)
                break;
            if (bTierra)
                pMilitar->EliminarEjercito(uID, false);
            else
            {
                // The armies aboard are counted before the fleet that lists them is removed.
                if (const TFlota* pFlota = pEstado->GetFlota(uID))
                    for (uint32_t uEjercito : pFlota->listEmbarcos)
                        bajas.uNumBatallones += pMilitar->GetNumEfectivosDe(0, uEjercito);
                pMilitar->EliminarFlota(uID, false, false);
            }
        }
    }

    // 4. Winner and loser.
    CIdSet mandos;
    // Only the land branch fills mandos; after a sea battle it stays empty and no commander gains
    // experience.
    if (bTierra)
        AplicarEfectosTerrestres(info, hist, bGanaAtacante, bPerseguir, mandos);
    else
        AplicarEfectosNavales(info, hist, bGanaAtacante);

    // 5. Commanders, 6. the winner's surviving units.
    if (pMilitar != nullptr)
    {
        // A true answer marks a promotion, and only those commanders enter the record.
        for (uint32_t uID : mandos)
            if (pMilitar->GanarExperienciaMando(uID, a.uDificultad))
                hist.setMandosAscendidos.Insert(uID);
        // Evaluated again after the losses and the withdrawal, so units of groups destroyed since
        // then gain nothing. The garrison flag has an effect only when the defender wins.
        for (uint32_t uID : supervivientes(bGanaAtacante, true))
            pMilitar->GanarExperiencia(a.uTipo, uID, a.uDificultad);
    }

    // 7. A computer winner's prisoners are exiled; a human winner decides from the statistics.
    TInfoCapturasHistBatalla& capturasGanador = bGanaAtacante ? hist.capturasJugAtacante : hist.capturasJugDefensor;
    // The land withdrawal has already added up the prisoners at this point, so this must come
    // after stage 4.
    if (mundo.EsOrdenador(a.uGanador) && capturasGanador.uNumPrisioneros != 0)
        hist.uNumUnidadesRetornoDestierro =
            mundo.DesterrarPrisioneros(a.uGanador, a.uPerdedor, capturasGanador.uNumPrisioneros);

    // 8. The local human's sight after a defeat.
    const uint32_t uHumano =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetIDJugadorLocalHumano() : 0;
    // Applies when the local human stands on the losing side, as main player or as ally, provided
    // the side's set lists it.
    if (uHumano != 0 && m_Servicios.pMapa != nullptr &&
        ((info.setJugAtacantes.Contains(uHumano) && !bGanaAtacante) ||
         (info.setJugDefensores.Contains(uHumano) && bGanaAtacante)))
        m_Servicios.pMapa->ActualizarVisionJugadorLocal();

    // Comes after all the stages because the record is complete only now; registering and giving
    // notice follow in that order.
    LineasHistorial(info, hist);
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarBatalla(hist);
    Avisar(hist, m_bLibrada);
    return 1;
}

// Makes the loser withdraw and then settles the province. When the attacker wins it may conquer,
// and its reinforcements go home; when the defender wins, the attacker's siege is lifted. The
// winner's commanders are collected in mandos for the caller.
void CEvaluadorConflictos::AplicarEfectosTerrestres(TInfoConflicto& info, THistBatalla& hist, bool bGanaAtacante,
                                                    bool bPerseguir, CIdSet& mandos)
{
    IMundoConflictos& mundo = *Mundo();
    svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    // Joins the first set with the optional third and takes out the second: {1, 2, 3} with {4}
    // added and {2} removed gives {1, 3, 4}. The result is a new set, so Retirada can add to the
    // destroyed groups while it walks its list.
    auto menos = [](const CIdSet& a, const CIdSet& b, const CIdSet* pMas = nullptr)
    {
        CIdSet out;
        for (uint32_t uID : a)
            if (!b.Contains(uID))
                out.Insert(uID);
        if (pMas != nullptr)
            for (uint32_t uID : *pMas)
                if (!b.Contains(uID))
                    out.Insert(uID);
        return out;
    };
    if (bGanaAtacante)
    {
        // The attacker's reinforcements take part in the pursuit. Defending armies that are caught
        // are added to the last argument, the destroyed groups of info.
        Retirada(info, info.uIDJugDefensor, info.uIDJugAtacante,
                 menos(info.setAgrupDefensoras, info.setAgrupDefensorasDestruidas),
                 menos(info.setAgrupAtacantes, info.setAgrupAtacantesDestruidas, &info.setRefuerzosAtacantes),
                 bPerseguir, hist.capturasJugAtacante, hist.bajasJugDefensor, info.setAgrupDefensorasDestruidas);
        const uint32_t uDueno =
            m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetIDJugadorProvincia(info.uIDProvincia) : 0;
        // Asked only after the withdrawal, when the beaten armies have left or been captured. The
        // war is checked against the province's present owner, who need not be the main defender;
        // any remaining force prevents the conquest.
        if (m_Servicios.pRelaciones != nullptr && m_Servicios.pRelaciones->IsEnGuerra(info.uIDJugAtacante, uDueno) &&
            !mundo.HayFuerzas(info.uIDProvincia))
            mundo.ConquistarProvincia(info.uIDJugAtacante, info.uIDProvincia);
        if (pMilitar != nullptr && !info.bEnRed)
            pMilitar->GetMandosDeEjercitos(info.setAgrupAtacantes, mandos);
        // Becomes true when at least one of the attacking armies themselves, not counting
        // reinforcements, has survived. Without one the reinforcements are not sent back.
        bool bQuedaPrincipal = false;
        for (uint32_t uID : info.setAgrupAtacantes)
            bQuedaPrincipal = bQuedaPrincipal || !info.setAgrupAtacantesDestruidas.Contains(uID);
        if (bQuedaPrincipal && (!info.setRefuerzosUsados.IsEmpty() || !info.setRefuerzosAtacantes.IsEmpty()))
            for (const CIdSet* pSet : {&info.setRefuerzosAtacantes, &info.setRefuerzosUsados})
                for (uint32_t uID : *pSet)
                    if (!info.setAgrupAtacantesDestruidas.Contains(uID))
                        DevolverRefuerzo(uID, info.uIDProvincia);
        return;
    }
    // The reinforcements withdraw together with the beaten attackers, while only the defender's
    // surviving armies pursue; the garrison is not among them.
    Retirada(info, info.uIDJugAtacante, info.uIDJugDefensor,
             menos(info.setAgrupAtacantes, info.setAgrupAtacantesDestruidas, &info.setRefuerzosAtacantes),
             menos(info.setAgrupDefensoras, info.setAgrupDefensorasDestruidas), bPerseguir,
             hist.capturasJugDefensor, hist.bajasJugAtacante, info.setAgrupAtacantesDestruidas);
    if (pMilitar != nullptr)
        pMilitar->GetMandosDeEjercitos(info.setAgrupDefensoras, mandos);
    // Only a siege laid by the beaten main player is lifted. The test for zero keeps a province
    // without besieger from matching an attacker with id 0.
    if (mundo.GetAsediador(info.uIDProvincia) == info.uIDJugAtacante && info.uIDJugAtacante != 0)
        mundo.LevantarAsedio(info.uIDProvincia);
}

void CEvaluadorConflictos::DevolverRefuerzo(uint32_t uIDEjercito, uint32_t uIDProvincia)
{
    const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDEjercito);
    // An army that is gone or has no previous province recorded has nowhere to return to and stays
    // where it is.
    if (pEjercito == nullptr || pEjercito->prevProv.uIDProvincia == 0)
        return;
    Mundo()->DevolverAgrupacion(uIDEjercito, uIDProvincia, pEjercito->prevProv.uIDProvincia);
}

// Decides for each beaten army whether it escapes or is taken. The first province that accepts it
// settles the matter: it may be pursued on the way, and if it is not trapped it is received there.
// An army that no province accepts, or that is trapped, becomes the winner's capture.
void CEvaluadorConflictos::Retirada(TInfoConflicto& info, uint32_t uPerdedor, uint32_t uGanador, const CIdSet& grupos,
                                    const CIdSet& perseguidores, bool bPerseguir, TInfoCapturasHistBatalla& capturas,
                                    TInfoBajasHistBatalla& bajas, CIdSet& destruidasPerdedor)
{
    if (grupos.IsEmpty())
        return;
    IMundoConflictos& mundo = *Mundo();
    svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    std::vector<uint32_t> destinos;
    if (m_Servicios.pReglas != nullptr)
    {
        // Copied into a vector because the list is walked again for each army. Without the rules
        // there are no destinations, and then every army is taken.
        CKeyedPoolList provincias(true);
        m_Servicios.pReglas->GetProvinciasRetirada(uPerdedor, info.uIDProvincia, provincias);
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
            destinos.push_back(p->m_data);
    }
    auto ordenar = [pMilitar](const CIdSet& set)
    {
        std::list<uint32_t> lista;
        if (pMilitar != nullptr)
            pMilitar->OrdenarEjercitosPorMando(set, lista);
        std::vector<uint32_t> orden;
        // Keeps only armies of the set and each of them once, whatever the ordering returned, so
        // that none withdraws or pursues twice.
        for (uint32_t uID : lista)
            if (set.Contains(uID) && std::find(orden.begin(), orden.end(), uID) == orden.end())
                orden.push_back(uID);
        // An army the ordering does not know (no commander found) still withdraws, after the others.
        for (uint32_t uID : set)
            if (std::find(orden.begin(), orden.end(), uID) == orden.end())
                orden.push_back(uID);
        return orden;
    };
    const std::vector<uint32_t> orden = ordenar(grupos);
    const std::vector<uint32_t> ordenPerseguidores = ordenar(perseguidores);
    size_t uSiguientePerseguidor = 0;
    // The ambushed keep 100 less the mean of the two casualty bounds, in percent.
    const TCapturasPorHuida::TEmboscada emboscada = m_Servicios.pReglas != nullptr
                                                        ? m_Servicios.pReglas->GetReglasResBatalla().capturasPorHuida.emboscada
                                                        : TCapturasPorHuida::TEmboscada();
    // With bounds of 10 and 30 percent the mean is 20, so an ambushed battalion keeps 80 percent.
    const float fQuedaEmboscada =
        100.0f - 0.5f * (emboscada.fPorcentajeBajasUnidadesMinimas + emboscada.fPorcentajeBajasUnidadesMaximas);
    for (uint32_t uGrupo : orden)
    {
        // Capture is the starting assumption; only being received in a province clears it.
        bool bTomado = true;
        for (uint32_t uDestino : destinos)
        {
            if (!mundo.AceptaRetirada(uDestino, uGrupo, uPerdedor, uGanador))
                continue;
            bool bAtrapado = false;
            // Each pursuer is used once, in the order given by ordenar, and only for an army that
            // has somewhere to go. With three such armies and two pursuers the third withdraws
            // untroubled.
            if (bPerseguir && uSiguientePerseguidor < ordenPerseguidores.size())
            {
                const uint32_t uPerseguidor = ordenPerseguidores[uSiguientePerseguidor++];
                const float t = m_Servicios.pReglas != nullptr
                                    ? m_Servicios.pReglas->GetProbabilidadRetirada(uGrupo, uPerseguidor,
                                                                                  info.uIDProvincia, uDestino)
                                    : 0.0f;
                // The value works as a percentage of escape: at 70 a roll of 71 traps the army and
                // 70 lets it go. A value of 0 does not trap at all.
                if (t > kEpsilon && static_cast<float>(RandomRange(0, 100)) - t > kEpsilon)
                    bAtrapado = true;
                // A second roll, independent of the first, so a pursuer can be ambushed even when
                // it traps its prey. With a probability of 20, a roll of 20 is an ambush and 21 is
                // not.
                if (!(static_cast<float>(RandomRange(0, 100)) - emboscada.fProbabilidad > kEpsilon))
                    Emboscar(uPerseguidor, fQuedaEmboscada, bajas);
            }
            if (!bAtrapado)
            {
                mundo.AcogerRetirada(uDestino, uGrupo, uPerdedor, uGanador);
                bTomado = false;
            }
            // Ends the search after the first accepting province, so a trapped army does not get a
            // second chance in another one.
            break;
        }
        if (!bTomado)
            continue;
        // Taken: its battalions are the winner's captures and the army is lost.
        if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uGrupo))
            capturas.setEfecCapturados.InsertAll(pEjercito->setBatallones);
        uint32_t uPrisioneros = 0;
        uint32_t uSoldados = 0;
        // The battalion ids have to be noted before this call, which takes the army away. The two
        // counters come back through the references and add to those of armies taken earlier.
        mundo.CapturarEjercito(uGanador, uGrupo, uPrisioneros, uSoldados);
        capturas.uNumPrisioneros += uPrisioneros;
        capturas.uNumUnidades += uSoldados;
        // Marks the army as lost in info, so that the survivors counted later leave out its
        // battalions.
        destruidasPerdedor.Insert(uGrupo);
    }
}

// Reduces every battalion of the pursuing army to g percent of its soldiers and adds the
// difference to the loss record it is handed. The pursuer is noted there even if no battalion ends
// up losing anyone.
void CEvaluadorConflictos::Emboscar(uint32_t uPerseguidor, float g, TInfoBajasHistBatalla& bajasPerdedor)
{
    bajasPerdedor.setEjercitosEmboscada.Insert(uPerseguidor);
    svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uPerseguidor);
    if (pMilitar == nullptr || pEjercito == nullptr)
        return;
    // A copy, so that the walk does not depend on the army's own set while its battalions are
    // being changed.
    const CIdSet batallones = pEjercito->setBatallones;
    for (uint32_t uID : batallones)
    {
        const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(uID);
        if (pBatallon == nullptr)
            continue;
        const uint32_t s = pBatallon->Atributos.m_uUnidades;
        // Fractions are dropped: at 80 percent, 57 soldiers give 45.6 and keep 45, so 12 are lost.
        const float fQueda = std::trunc(g * 0.01f * static_cast<float>(s));
        // An ambush does not wipe out a battalion: at least one soldier stays. A battalion of one
        // gets 1 again, and an empty one also gets 1, so the test below leaves both unchanged.
        const uint32_t n = std::max<uint32_t>(1, fQueda > 0.0f ? static_cast<uint32_t>(fQueda) : 0);
        if (n < s)
        {
            // Both are made signed before subtracting, so 45 less 57 is -12 and does not wrap
            // around.
            pMilitar->ModificarUnidades(uID, static_cast<int32_t>(n) - static_cast<int32_t>(s));
            bajasPerdedor.uNumUnidades += s - n;
        }
    }
}

// Hands over the ships flagged in the battle data and, when a side withdrew, looks for a refuge
// for its fleets. Fleets that find none are taken whole by the winner.
void CEvaluadorConflictos::AplicarEfectosNavales(TInfoConflicto& info, THistBatalla& hist, bool bGanaAtacante)
{
    IMundoConflictos& mundo = *Mundo();
    const uint32_t uGanador = bGanaAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
    const uint32_t uPerdedor = bGanaAtacante ? info.uIDJugDefensor : info.uIDJugAtacante;
    // Bit 0 of the flags selects the ship. Ships already deleted by the losses are no longer found
    // and drop out, and those of allies are left aside because the owner must be the player asked
    // for.
    auto perdidos = [&](uint32_t uJugador)
    {
        CIdSet out;
        for (const TEfectivoBatallaState& estado : info.efecBatallaState)
            if ((estado.uStateFlags & 1) != 0)
                if (const TBarco* pBarco = m_Servicios.pEstado->GetBarco(estado.uIDEfectivo))
                    if (pBarco->uIDJugador == uJugador)
                        out.Insert(estado.uIDEfectivo);
        return out;
    };
    // Ships taken are the taker's captures and the losses of the side they are taken from, whether the taker
    // keeps them (in a port of its own) or its player object sinks them for want of one: the record counts
    // each ship once on each side, the kept ones among the taker's captured ships.
    auto tomar = [&](bool bTomaAtacante, const CIdSet& barcos, const CIdSet& flotas)
    {
        const uint32_t uTomador = bTomaAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
        TInfoCapturasHistBatalla& capturas =
            bTomaAtacante ? hist.capturasJugAtacante : hist.capturasJugDefensor;
        TInfoBajasHistBatalla& bajas = bTomaAtacante ? hist.bajasJugDefensor : hist.bajasJugAtacante;
        // A set, so a ship that is given both by itself and through its fleet counts once.
        CIdSet todos;
        for (uint32_t uID : barcos)
        {
            todos.Insert(uID);
            if (m_Servicios.pMilitar != nullptr)
                if (const uint32_t uEjercito = m_Servicios.pMilitar->GetEjercitoEmbarcadoEnBarco(uID))
                    bajas.uNumBatallones += m_Servicios.pMilitar->GetNumEfectivosDe(0, uEjercito);
        }
        for (uint32_t uIDFlota : flotas)
            if (const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDFlota))
            {
                // The ships and the armies aboard are read before CapturarBarcos runs, while the
                // fleet still holds them.
                todos.InsertAll(pFlota->setBarcos);
                if (m_Servicios.pMilitar != nullptr)
                    for (uint32_t uEjercito : pFlota->listEmbarcos)
                        bajas.uNumBatallones += m_Servicios.pMilitar->GetNumEfectivosDe(0, uEjercito);
            }
        if (todos.IsEmpty())
            return;
        capturas.setEfecCapturados.InsertAll(todos);
        bajas.uNumBarcos += todos.GetCount();
        bajas.uNumUnidades += todos.GetCount();
        // Adds only the ships the taker keeps: of three taken with two kept, the taker's captured
        // ships rise by 2, while the other side's losses rise by 3.
        capturas.uNumBarcos += mundo.CapturarBarcos(uTomador, todos);
        capturas.uNumUnidades = capturas.uNumBarcos;
    };
    const uint32_t uResultado = static_cast<uint32_t>(hist.resultado);
    // In a plain victory or defeat no fleet withdraws, so only the loser's flagged ships change
    // hands.
    if (uResultado == 1 || uResultado == 2)
    {
        tomar(bGanaAtacante, perdidos(uPerdedor), CIdSet());
        return;
    }
    tomar(bGanaAtacante, perdidos(uPerdedor), CIdSet());
    // After a withdrawal the side that left can also have taken ships, so the winner's flagged
    // ones go to it.
    tomar(!bGanaAtacante, perdidos(uGanador), CIdSet());
    // Only results 3 and 4 get this far: in 4 the defender withdrew, in 3 the attacker.
    const CIdSet& flotasPerdedor = uResultado == 4 ? info.setAgrupDefensoras : info.setAgrupAtacantes;
    std::vector<uint32_t> orden;
    mundo.OrdenarAgrupaciones(info.uIDProvincia, flotasPerdedor, orden);
    std::vector<uint32_t> adyacentes;
    mundo.GetProvinciasAdyacentes(info.uIDProvincia, adyacentes);
    CIdSet sinRefugio;
    for (uint32_t uIDFlota : orden)
    {
        const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDFlota);
        if (pFlota == nullptr)
            continue;
        std::vector<uint32_t> intentos;
        const uint32_t uPrevia = pFlota->prevProv.uIDProvincia;
        // The province the fleet came from is tried first if it is adjacent. Coming from 7 with
        // neighbours 5, 7 and 9 the order is 7, 5, 7, 9; the repeated one does no harm, since the
        // search stops at the first that accepts.
        if (uPrevia != 0 && std::find(adyacentes.begin(), adyacentes.end(), uPrevia) != adyacentes.end())
            intentos.push_back(uPrevia);
        intentos.insert(intentos.end(), adyacentes.begin(), adyacentes.end());
        bool bAcogida = false;
        for (uint32_t uDestino : intentos)
            if (mundo.AceptaRetirada(uDestino, uIDFlota, uPerdedor, uGanador))
            {
                // Being accepted is not yet being received: if this call answers false, the fleet
                // counts as without refuge and no other province is tried.
                bAcogida = mundo.AcogerRetirada(uDestino, uIDFlota, uPerdedor, uGanador);
                break;
            }
        if (!bAcogida)
            sinRefugio.Insert(uIDFlota);
    }
    // Done once after the loop, so fleets are not captured while others are still looking for a
    // province.
    tomar(bGanaAtacante, CIdSet(), sinRefugio);
}

#include "platform/Safeguards.h"
