// The military minister's planning of attacks, moves, embarkations, landings and disbanding: every candidate
// is tried on the graph and undone, and only the pass's best one is kept and carried out on the graph.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/EconomicReport.h"

#include <algorithm>

namespace
{
// Plans the player's military turn by repeated improvement. In each pass the candidate actions are
// tried on the influence graph, evaluated into m_SituacionTrabajo and undone; Aceptar keeps a
// trial that beats m_SituacionActual, so a later candidate has to beat the best one so far and
// then overwrites the same action slot. The winning action is applied to the graph and queued, its
// units are marked as used where they remain in play, and the next pass starts from there.
// Planning ends when a pass improves nothing.
constexpr uint32_t kMascaraTierra =
    CAIGestion_EvaluadorSituacionMilitar::kProvincias | CAIGestion_EvaluadorSituacionMilitar::kGlobal;
// Embarking and landing move an army between land and sea, so the seas are evaluated along with
// the provinces.
constexpr uint32_t kMascaraEmbarque = kMascaraTierra | CAIGestion_EvaluadorSituacionMilitar::kMares;
constexpr uint32_t kMascaraTodo = CAIGestion_EvaluadorSituacionMilitar::kTodo;
} // namespace

// Returns a copy of the ids, so callers can move these very units in the graph while walking the
// result. A node out of range or a player without units there gives an empty list.
std::vector<uint32_t> CAIGestion_Militar::UnidadesEnNodo(uint32_t uNodo, uint32_t uIDJugador,
                                                         bool bFlotas) const
{
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    if (uNodo >= nodos.size())
        return {};
    const TCubetas& cubetas = bFlotas ? nodos[uNodo].data.vFlotas : nodos[uNodo].data.vEjercitos;
    const auto it = cubetas[0].find(uIDJugador);
    return it == cubetas[0].end() ? std::vector<uint32_t>()
                                  : std::vector<uint32_t>(it->second.begin(), it->second.end());
}

uint32_t CAIGestion_Militar::EjercitoRetenido(uint32_t uNodo) const
{
    // A siege ends, and a subdued capital or an invaded province is freed, at the end of the turn in which
    // the player has no army left in the province: walking the last one out throws away the siege's turns
    // or the conquest, and nothing in the situation values either.
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    const uint32_t A = GetIDJugador();
    if (uNodo >= nodos.size() || nodos[uNodo].data.iTipo != NODO_TIERRA)
        return 0;
    const TGraphNodeData& d = nodos[uNodo].data;
    // Two cases hold an army back: the player is the besieger of the node, or owns it and the map
    // says it would be freed without troops.
    const bool bRetiene =
        d.uIDJugadorAsedio == A || (d.uIDJugador == A && m_svcMapaGestion.Get() != nullptr &&
                                    m_svcMapaGestion->SeLiberaSinTropas(A, d.uIDProvincia));
    if (!bRetiene)
        return 0;
    const std::vector<uint32_t> ejercitos = UnidadesEnNodo(uNodo, A, false);
    // An army with battalions is preferred as the one to stay. With armies 4 (no battalions), 7
    // (three) and 9 (two), 7 is held and 4 and 9 may leave. If none has battalions, the first
    // stays; 0 means nobody is held.
    for (const uint32_t u : ejercitos)
        if (m_InfluenceGraph.GetNumBatallones(u) > 0)
            return u;
    return ejercitos.empty() ? 0 : ejercitos.front();
}

// Without a president, a report or its data, the production counts as empty, and the food balance
// then rests on stock and consumption alone.
sRiquezas CAIGestion_Militar::ProduccionEconomica()
{
    IAIGestion_President* pPresident = GetPresident();
    const IAIGestion_EconomicReport* pInforme =
        pPresident != nullptr ? pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pInforme != nullptr ? pInforme->GetData() : nullptr;
    return pDatos != nullptr ? pDatos->produccion : sRiquezas();
}

TReglasCapacidadProvincia CAIGestion_Militar::Capacidad() const
{
    return m_CEvaluadorReglas.Get() != nullptr
               ? m_CEvaluadorReglas->GetReglasGenerales().reglasCapacidadProvincia
               : TReglasCapacidadProvincia();
}

// Compare returns 0 when the trial wins. The trial then becomes the current situation, which
// raises the bar for the rest of the pass: if a move is accepted, a later attack must beat the
// situation after that move, not the one at the start. pItem receives the valuation that Compare
// handed back and is left alone on rejection.
bool CAIGestion_Militar::Aceptar(CRefValoracion* pItem)
{
    CRefValoracion item;
    ++m_Contadores.uPruebas;
    if (m_SituacionActual.Compare(m_SituacionTrabajo, item) != 0)
        return false;
    m_SituacionActual.Assign(m_SituacionTrabajo);
    ++m_Contadores.uAceptados;
    if (pItem != nullptr)
        *pItem = item;
    return true;
}

void CAIGestion_Militar::PlanificarAcciones()
{
    if (!m_bGrafoListo)
        return;
    // Accepting a trial has already changed m_SituacionActual, while the graph was put back.
    // Applying the action makes the graph catch up, which must happen before the next pass
    // compares anything.
    for (;;)
    {
        std::vector<TAIGestionAction> acciones;
        ++m_Contadores.uPases;
        // A failed pass leaves its placeholder TA_NULL action in the vector, which is dropped here
        // without being applied.
        if (!BuscarMejorAccion(acciones))
            break;
        for (const TAIGestionAction& a : acciones)
            AplicarAccion(a);
    }
}

bool CAIGestion_Militar::BuscarMejorAccion(std::vector<TAIGestionAction>& out)
{
    out.emplace_back(TA_NULL, GetIDJugador(), MINISTER_MILITAR);
    // This is a reference into out, so nothing may be added to out while the candidates are tried:
    // a reallocation would leave it dangling.
    TAIGestionAction& accion = out.back();
    bool bExito = false;
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    const std::vector<uint32_t> terrestre = m_InfluenceGraph.GetTerrestre();
    for (const uint32_t b : terrestre)
    {
        if (b >= nodos.size())
            continue;
        // A node is either attacked from outside or treated as a starting point for armies. The |=
        // operator runs its right side even after a success, so a later and better candidate still
        // gets its turn.
        if (EsNodoAtacable(b))
            bExito |= EvaluarAtaque(b, accion);
        else
        {
            bExito |= EvaluarMovimientosEjercito(b, accion);
            if (nodos[b].data.bPuerto && nodos[b].data.iTipo == NODO_TIERRA)
                bExito |= EvaluarEmbarque(b, accion);
        }
    }
    const std::vector<uint32_t> maritimo = m_InfluenceGraph.GetMaritimoPropios();
    for (const uint32_t c : maritimo)
    {
        if (c >= nodos.size())
            continue;
        bExito |= EvaluarMovimientosFlota(c, accion);
        if (nodos[c].data.bPuerto && nodos[c].data.iTipo == NODO_MAR)
            bExito |= EvaluarDesembarco(c, accion);
    }
    // Disbanding comes last, so it has to beat the best move, attack or landing found in this
    // pass.
    bExito |= EvaluarLicenciamiento(accion);
    return bExito;
}

bool CAIGestion_Militar::EsNodoAtacable(uint32_t uNodo) const
{
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    if (uNodo >= nodos.size())
        return false;
    const TGraphNodeData& d = nodos[uNodo].data;
    if (!EsObjetivoValido(d.uIDJugador) || (d.bCapital && !m_imperial))
        return false;
    // An enemy node without an army of its owner is no battle target; it is taken by simply moving
    // in, which PuedeEntrarEjercito allows in war.
    return !UnidadesEnNodo(uNodo, d.uIDJugador, false).empty();
}

bool CAIGestion_Militar::PuedeMoverEjercito(uint32_t uIDEjercito, uint32_t uNodo, bool bPorMar) const
{
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    if (m_svcGestorMilitar.Get() == nullptr || m_svcMapaGestion.Get() == nullptr || uNodo >= nodos.size())
        return false;
    const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return false;
    // The origin is the army's province in the campaign, not its node in the graph, so tentative
    // moves in the graph do not alter the question put to the map.
    const CProvincia* pOrigen = m_svcMapaGestion->GetProvincia(pEjercito->GetIDProvincia());
    const CProvincia* pDestino = m_svcMapaGestion->GetProvincia(nodos[uNodo].data.uIDProvincia);
    return pOrigen != nullptr && pDestino != nullptr &&
           m_svcMapaGestion->PuedeMoverAgrupacion(uIDEjercito, 0, pOrigen, pDestino, false, bPorMar);
}

// Gathers the conditions for an army to end in a node without a fight: war, passage, capital,
// movement and room. EvaluarMovimientosEjercito uses it for marches and EvaluarDesembarco for
// landings by sea.
bool CAIGestion_Militar::PuedeEntrarEjercito(uint32_t uNodo, uint32_t uIDEjercito, bool bPorMar) const
{
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    if (uNodo >= nodos.size() || !nodos[uNodo].data.bPropia)
        return false;
    const uint32_t A = GetIDJugador();
    const uint32_t O = nodos[uNodo].data.uIDJugador;
    const bool bGuerra =
        m_svcMilitarRelaciones.SonEnemigos(O, A) || m_SituacionActual.GetRelaciones().SonEnemigos(O, A);
    // An army without battalions cannot enter an enemy's node, even an empty one.
    if (bGuerra && m_InfluenceGraph.GetNumBatallones(uIDEjercito) == 0)
        return false;
    // Foreign ground needs a right of passage, or a war and no army of the owner there.
    if (O != A && !m_svcMilitarRelaciones.TienePermisoPaso(A, O) &&
        !(bGuerra && UnidadesEnNodo(uNodo, O, false).empty()))
        return false;
    const bool bImperial =
        m_svcGestorJugadores.Get() != nullptr && m_svcGestorJugadores->CheckPaisInicialJugador(A);
    if (!bImperial && nodos[uNodo].data.bCapital && O != A)
        return false;
    if (!PuedeMoverEjercito(uIDEjercito, uNodo, bPorMar))
        return false;
    // The count must be below the limit before entry: with a limit of 4, an army may join 3 but
    // not 4.
    return m_InfluenceGraph.CuentaUnidadesEnNodo(uNodo, A) < Capacidad().uMaxEjercitos;
}

bool CAIGestion_Militar::EvaluarMovimientosEjercito(uint32_t uNodo, TAIGestionAction& accion)
{
    std::vector<uint32_t> U;
    // The army that keeps a siege or conquest alive is left out, as are those that already have an
    // action or have moved.
    const uint32_t uRetenido = EjercitoRetenido(uNodo);
    for (const uint32_t u : UnidadesEnNodo(uNodo, GetIDJugador(), false))
        if (u != uRetenido && !m_InfluenceGraph.EjercitoConAccion(u) && !m_InfluenceGraph.EjercitoMovido(u))
            U.push_back(u);
    if (U.empty())
        return false;
    std::vector<uint32_t> N;
    m_InfluenceGraph.GetVecinos(uNodo, NODO_TIERRA, true, N);
    for (const uint32_t n : N)
        for (const uint32_t u : U)
            if (PuedeEntrarEjercito(n, u, false) && EvaluarMovimientoEjercito(u, uNodo, n, accion))
                return true;
    return false;
}

bool CAIGestion_Militar::EvaluarMovimientoEjercito(uint32_t uIDEjercito, uint32_t uDesde, uint32_t uHasta,
                                                   TAIGestionAction& accion)
{
    const uint32_t A = GetIDJugador();
    m_InfluenceGraph.MoverEjercito(uIDEjercito, uHasta, A);
    EvaluarSituacion(m_SituacionTrabajo, kMascaraTierra);
    // The army goes back before the comparison, which needs only the two lists, so the graph is
    // the same whether the move is accepted or not.
    m_InfluenceGraph.MoverEjercito(uIDEjercito, uDesde, A);
    CRefValoracion item;
    if (!Aceptar(&item))
        return false;
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    accion.tipo = TA_MOVER_EJERCITO;
    accion.moverAgrupacion.idProvOrig = nodos[uDesde].data.uIDProvincia;
    accion.moverAgrupacion.idProvDest = nodos[uHasta].data.uIDProvincia;
    accion.moverAgrupacion.idAgrupacion = uIDEjercito;
    accion.moverAgrupacion.idProvReferencia = 0;
    // The type test must come before the cast: only a province valuation has a node. Its province,
    // when the node is valid, is recorded as the reference of the move; otherwise the reference
    // stays 0.
    if (item.Get() != nullptr && (item->GetTipo() & kTiposProvincia) != 0)
    {
        const uint32_t uNodo = static_cast<const TValoracionProvincia*>(item.Get())->uNodo;
        if (uNodo < nodos.size())
            accion.moverAgrupacion.idProvReferencia = nodos[uNodo].data.uIDProvincia;
    }
    return true;
}

// Collects the armies that could attack uNodo, first from neighbouring land nodes, then from
// fleets lying off its port. Each entry keeps its node and its fleet, 0 for a land army, so that
// EvaluarAtaque can send the army back the way it came. Entries are appended to out, which the
// caller passes in empty.
void CAIGestion_Militar::GetCandidatosAtaque(uint32_t uNodo, std::vector<TCandidatoAtaque>& out) const
{
    const uint32_t A = GetIDJugador();
    const auto Candidato = [&](uint32_t uIDEjercito, uint32_t uDonde, uint32_t uIDFlota)
    {
        TCandidatoAtaque c;
        c.uIDEjercito = uIDEjercito;
        m_InfluenceGraph.GetPresenciaMilitar(c.presencia, uIDEjercito, 0, false, false);
        c.uNodo = uDonde;
        c.uIDFlota = uIDFlota;
        out.push_back(c);
    };
    std::vector<uint32_t> N;
    m_InfluenceGraph.GetVecinos(uNodo, NODO_TIERRA, true, N);
    for (const uint32_t n : N)
    {
        const uint32_t uRetenido = EjercitoRetenido(n);
        for (const uint32_t a : UnidadesEnNodo(n, A, false))
            if (a != uRetenido && !m_InfluenceGraph.EjercitoConAccion(a) &&
                m_InfluenceGraph.GetNumBatallones(a) > 0)
                Candidato(a, n, 0);
    }
    const CAIGestion_InfluenceGraph& grafo = m_InfluenceGraph;
    // Ports are looked up under the owner of the target, since the landing uses the target's port
    // and not one of the attacker's.
    const uint32_t O = m_InfluenceGraph.GetNodes()[uNodo].data.uIDJugador;
    const TInfoPuertosJugador& puertos = grafo.GetTablaPuertos().Find(O);
    if (puertos.Contains(uNodo))
    {
        const uint32_t s = puertos.Find(uNodo).uNodoMar;
        for (const uint32_t f : UnidadesEnNodo(s, A, true))
        {
            const uint32_t e = grafo.GetTablaFlotas().Find(f).uIDEjercitoTransportado;
            if (e != 0 && m_InfluenceGraph.GetNumBatallones(e) > 0)
                Candidato(e, s, f);
        }
    }
    // The fleet id also tells the map whether the army arrives by sea.
    out.erase(std::remove_if(
                  out.begin(), out.end(),
                  [&](const TCandidatoAtaque& c)
                  {
                      return !PuedeMoverEjercito(c.uIDEjercito, uNodo, c.uIDFlota != 0) ||
                             m_InfluenceGraph.EjercitoMovido(c.uIDEjercito);
                  }),
              out.end());
    // Weakest first, so that EvaluarAtaque adds armies from the bottom and stops as soon as the
    // odds turn, leaving the stronger ones free.
    std::stable_sort(out.begin(), out.end(),
                     [](const TCandidatoAtaque& x, const TCandidatoAtaque& y)
                     { return x.presencia.fValorBando < y.presencia.fValorBando; });
}

void CAIGestion_Militar::ResolverConflicto(const TInfoConflicto& conflicto, TInfoResultadoBatalla& out) const
{
    // The armies' strength as the graph holds it now (battalions moved or taken out by earlier decisions
    // of the turn), not as the campaign has them.
    TPresenciaMilitar ataque;
    TPresenciaMilitar defensa;
    m_InfluenceGraph.SumarPresencias(
        ataque, std::set<uint32_t>(conflicto.setAgrupAtacantes.begin(), conflicto.setAgrupAtacantes.end()), 0,
        false, false);
    m_InfluenceGraph.SumarPresencias(
        defensa, std::set<uint32_t>(conflicto.setAgrupDefensoras.begin(), conflicto.setAgrupDefensoras.end()),
        0, false, false);
    float fAtacante = 1.0f;
    float fDefensor = 1.0f;
    if (m_CEvaluadorReglas.Get() != nullptr)
        m_CEvaluadorReglas->GetFactoresDefensivos(conflicto.uIDProvincia, fAtacante, fDefensor);
    float rA = 1.0f;
    float rD = 1.0f;
    const CEvaluadorConflictos* pConflictos = m_InfluenceGraph.GetEvaluadorConflictos();
    // Without a conflict evaluator the defender wins, which is the same default EvaluarAtaque
    // uses.
    if (pConflictos == nullptr)
    {
        out.infoConflicto = conflicto;
        out.resultado = sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;
        return;
    }
    pConflictos->CalcularOddsTerrestre(ataque, defensa, TPresenciaMilitar(), TPresenciaMilitar(), rA, rD,
                                       fAtacante, fDefensor);
    pConflictos->ResolverConflicto(conflicto, rA, rD, out);
}

// Builds an attack on uNodo army by army, plays out the battle in the graph and offers the result
// to Aceptar. Afterwards the battle is undone first and the armies are sent back second, the
// reverse of how they were applied.
bool CAIGestion_Militar::EvaluarAtaque(uint32_t uNodo, TAIGestionAction& accion)
{
    ++m_Contadores.uAtaques;
    const uint32_t A = GetIDJugador();
    const TGraphNodeData& t = m_InfluenceGraph.GetNodes()[uNodo].data;
    const uint32_t O = t.uIDJugador;
    const std::vector<uint32_t> D = UnidadesEnNodo(uNodo, O, false);
    std::vector<TCandidatoAtaque> C;
    GetCandidatosAtaque(uNodo, C);
    const TReglasCapacidadProvincia capacidad = Capacidad();
    // The smallest limit wins: with 6 candidates, 3 armies plus 2 reinforcements and an action
    // array of at least 5 entries, k is 5. The last limit also keeps the index into Agrups within
    // bounds.
    const size_t k =
        std::min<size_t>({C.size(), size_t{capacidad.uMaxEjercitos} + capacidad.uMaxEjercitosRefuerzo,
                          TAIGestActionAtacar::kMaxAgrups});

    TPresenciaMilitar defensa;
    m_InfluenceGraph.SumarPresencias(defensa, std::set<uint32_t>(D.begin(), D.end()), 0, false, false);
    TInfoConflicto conflicto(TInfoConflicto::kTierra, t.uIDProvincia, A, O);
    for (const uint32_t d : D)
        conflicto.setAgrupDefensoras.Insert(d);
    float fAtacante = 1.0f;
    float fDefensor = 1.0f;
    if (m_CEvaluadorReglas.Get() != nullptr)
        m_CEvaluadorReglas->GetFactoresDefensivos(t.uIDProvincia, fAtacante, fDefensor);
    const CEvaluadorConflictos* pConflictos = m_InfluenceGraph.GetEvaluadorConflictos();
    TPresenciaMilitar ataque;
    std::vector<TCandidatoAtaque> probados;
    float rA = 1.0f;
    float rD = 1.0f;
    for (size_t i = 0; i < k; ++i)
    {
        const TCandidatoAtaque& c = C[i];
        conflicto.setAgrupAtacantes.Insert(c.uIDEjercito);
        ataque.Add(c.presencia);
        probados.push_back(c);
        // Attackers really enter the target node in the graph, because the battle result is
        // applied to them there.
        if (c.uIDFlota != 0)
            m_InfluenceGraph.Desembarcar(c.uIDFlota, c.uIDEjercito, uNodo, A);
        else
            m_InfluenceGraph.MoverEjercito(c.uIDEjercito, uNodo, A);
        ++m_Contadores.uOddsAtaque;
        if (pConflictos != nullptr)
            pConflictos->CalcularOddsTerrestre(ataque, defensa, TPresenciaMilitar(), TPresenciaMilitar(), rA,
                                               rD, fAtacante, fDefensor);
        // Stops at the first group that outweighs the defence. With odds of 0.6 to 0.9 after one
        // army and 1.2 to 0.9 after two, the third is not sent. If the odds never turn, the battle
        // is still resolved with the k armies, and its situation decides.
        if (rA > rD)
            break;
    }
    // The walk's last odds are those of every army tried against the defenders.
    TInfoResultadoBatalla resultado;
    resultado.infoConflicto = conflicto;
    resultado.resultado = sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;
    if (pConflictos != nullptr)
        pConflictos->ResolverConflicto(conflicto, rA, rD, resultado);
    m_InfluenceGraph.AplicarResultadoBatalla(resultado);
    EvaluarSituacion(m_SituacionTrabajo, kMascaraTierra);
    m_InfluenceGraph.DeshacerResultadoBatalla(resultado);
    const bool bAceptado = Aceptar();
    if (bAceptado)
    {
        accion.tipo = TA_ATACAR;
        accion.atacarProvincia.idProvDest = t.uIDProvincia;
        // Clears armies left from an earlier candidate; AplicarAccion skips entries that are 0.
        std::fill(std::begin(accion.atacarProvincia.Agrups), std::end(accion.atacarProvincia.Agrups), 0u);
    }
    for (size_t i = 0; i < probados.size(); ++i)
    {
        const TCandidatoAtaque& c = probados[i];
        // Armies that came by sea return to their fleet, the others to the node noted in their
        // entry.
        if (c.uIDFlota != 0)
            m_InfluenceGraph.Embarcar(c.uIDFlota, c.uIDEjercito, A);
        else
            m_InfluenceGraph.MoverEjercito(c.uIDEjercito, c.uNodo, A);
        if (bAceptado)
            accion.atacarProvincia.Agrups[i] = c.uIDEjercito;
    }
    return bAceptado;
}

// Tries to load each free army of a port onto one fleet lying off it. The first fleet without
// action, movement or cargo is used for every army, so a single pass can yield at most one
// embarkation from this port.
bool CAIGestion_Militar::EvaluarEmbarque(uint32_t uNodo, TAIGestionAction& accion)
{
    const uint32_t A = GetIDJugador();
    const TInfoPuertosJugador& puertos = m_InfluenceGraph.GetTablaPuertos().Find(A);
    if (!puertos.Contains(uNodo))
        return false;
    const uint32_t s = puertos.Find(uNodo).uNodoMar;
    uint32_t f = 0;
    for (const uint32_t x : UnidadesEnNodo(s, A, true))
        if (!m_InfluenceGraph.FlotaConAccion(x) && !m_InfluenceGraph.FlotaMovida(x) &&
            m_InfluenceGraph.GetTablaFlotas().Find(x).uIDEjercitoTransportado == 0)
        {
            f = x;
            break;
        }
    if (f == 0)
        return false;
    bool bExito = false;
    for (const uint32_t u : UnidadesEnNodo(uNodo, A, false))
    {
        if (m_InfluenceGraph.EjercitoConAccion(u) || m_InfluenceGraph.EjercitoMovido(u))
            continue;
        m_InfluenceGraph.Embarcar(f, u, A);
        EvaluarSituacion(m_SituacionTrabajo, kMascaraEmbarque);
        if (Aceptar())
        {
            // The action is built anew, which drops fields from an earlier candidate of another
            // kind. The order, army first and fleet second, is what AplicarAccion reads back.
            accion = TAIGestionAction(TA_EMBARCAR_EJERCITO, A, MINISTER_MILITAR);
            accion.uPalabras[0] = u;
            accion.uPalabras[1] = f;
            bExito = true;
        }
        m_InfluenceGraph.Desembarcar(f, u, uNodo, A);
    }
    return bExito;
}

bool CAIGestion_Militar::EvaluarMovimientosFlota(uint32_t uNodo, TAIGestionAction& accion)
{
    const uint32_t A = GetIDJugador();
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    std::vector<uint32_t> N;
    m_InfluenceGraph.GetVecinos(uNodo, NODO_MAR, false, N);
    const uint32_t uMaxFlotas = Capacidad().uMaxFlotas;
    bool bExito = false;
    for (const uint32_t f : UnidadesEnNodo(uNodo, A, true))
    {
        if (m_InfluenceGraph.FlotaConAccion(f) || m_InfluenceGraph.FlotaMovida(f))
            continue;
        for (const uint32_t n : N)
        {
            // A sea node already holding the maximum number of the player's fleets is skipped
            // before any trial.
            if (UnidadesEnNodo(n, A, true).size() >= uMaxFlotas)
                continue;
            m_InfluenceGraph.MoverFlota(f, n, A);
            EvaluarSituacion(m_SituacionTrabajo, kMascaraTodo);
            m_InfluenceGraph.MoverFlota(f, uNodo, A);
            // The search goes on after a success, so the action ends as the last accepted pair of
            // fleet and destination, which beat those accepted before it.
            if (!Aceptar())
                continue;
            accion.tipo = TA_MOVER_FLOTA;
            accion.moverAgrupacion.idProvOrig = nodos[uNodo].data.uIDProvincia;
            accion.moverAgrupacion.idProvDest = nodos[n].data.uIDProvincia;
            accion.moverAgrupacion.idAgrupacion = f;
            bExito = true;
        }
    }
    return bExito;
}

bool CAIGestion_Militar::EvaluarDesembarco(uint32_t uNodo, TAIGestionAction& accion)
{
    const uint32_t A = GetIDJugador();
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    // The land node behind the port; an index outside the graph means there is nowhere to land.
    const uint32_t L = nodos[uNodo].data.uNodoPuerto;
    if (L >= nodos.size())
        return false;
    bool bExito = false;
    for (const uint32_t f : UnidadesEnNodo(uNodo, A, true))
    {
        if (m_InfluenceGraph.FlotaConAccion(f) || m_InfluenceGraph.FlotaMovida(f))
            continue;
        const uint32_t u = m_InfluenceGraph.GetTablaFlotas().Find(f).uIDEjercitoTransportado;
        // The fleet must carry an army without an action of its own, and that army must be allowed
        // to enter the land node by sea. A defended enemy port is therefore left to EvaluarAtaque,
        // unless there is a right of passage.
        if (u == 0 || m_InfluenceGraph.EjercitoConAccion(u) || !PuedeEntrarEjercito(L, u, true))
            continue;
        m_InfluenceGraph.Desembarcar(f, u, L, A);
        EvaluarSituacion(m_SituacionTrabajo, kMascaraEmbarque);
        m_InfluenceGraph.Embarcar(f, u, A);
        if (!Aceptar())
            continue;
        accion = TAIGestionAction(TA_DESEMBARCAR_EJERCITO, A, MINISTER_MILITAR);
        accion.uPalabras[0] = u;
        accion.uPalabras[1] = f;
        accion.uPalabras[2] = nodos[L].data.uIDProvincia;
        bExito = true;
    }
    return bExito;
}

// Looks for a unit to disband, but only when food runs short. Battalions in armies, armies without
// battalions, fleets and garrisons are each taken out, evaluated and put back; the last accepted
// one fills the action.
bool CAIGestion_Militar::EvaluarLicenciamiento(TAIGestionAction& accion)
{
    const uint32_t A = GetIDJugador();
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(A) : nullptr;
    // Consumption is set against production and stock: 120 against 50 + 60 gives -10, so
    // disbanding is considered, while a stock of 70 gives 0 and ends here. The cast comes before
    // the minus sign, so the negation is done in signed 64 bits.
    int64_t iBalance = -static_cast<int64_t>(m_InfluenceGraph.GetComidaTotal());
    iBalance += ProduccionEconomica().Get(sRiquezas::KIND_COMIDA);
    if (pJugador != nullptr)
        iBalance += pJugador->GetRiqueza(sRiquezas::KIND_COMIDA);
    if (iBalance >= 0)
        return false;

    bool bExito = false;
    // The second word marks a fleet and the third a garrison; both 0 means a unit of an army.
    // AplicarAccion tells the cases apart by these words.
    const auto Licenciar = [&](uint32_t uID, uint32_t uTipoAgrupacion, uint32_t uGuarnicion)
    {
        accion = TAIGestionAction(TA_LICENCIAR_EFECTIVO, A, MINISTER_MILITAR);
        accion.uPalabras[0] = uID;
        accion.uPalabras[1] = uTipoAgrupacion;
        accion.uPalabras[2] = uGuarnicion;
        bExito = true;
    };
    // The tables are copied: taking a unit out and back must not disturb the walk.
    const auto ejercitos = m_InfluenceGraph.GetTablaEjercitos().GetMapa();
    for (const auto& [uID, r] : ejercitos)
    {
        if (r.uIDJugador != A || r.bRetirado)
            continue;
        // An army with battalions is thinned one battalion at a time and is not offered whole in
        // this pass.
        if (!r.setBatallones.empty())
        {
            for (const uint32_t x : r.setBatallones)
            {
                m_InfluenceGraph.SacarBatallon(x);
                EvaluarSituacion(m_SituacionTrabajo, kMascaraTodo);
                m_InfluenceGraph.DevolverBatallon(x);
                if (Aceptar())
                    Licenciar(x, 0, 0);
            }
            continue;
        }
        m_InfluenceGraph.RetirarEjercito(uID);
        EvaluarSituacion(m_SituacionTrabajo, kMascaraTodo);
        CIdSet uno;
        uno.Insert(uID);
        m_InfluenceGraph.ReponerEjercitos(uno);
        const CEjercito* pEjercito =
            m_svcGestorMilitar.Get() != nullptr ? m_svcGestorMilitar->GetEjercito(uID) : nullptr;
        // An empty army is named by its commander's id, not its own. AplicarAccion recognises the
        // commander by its troop type and withdraws the whole army.
        if (Aceptar())
            Licenciar(pEjercito != nullptr ? pEjercito->GetIDMando() : 0, 0, 0);
    }
    const auto flotas = m_InfluenceGraph.GetTablaFlotas().GetMapa();
    for (const auto& [uID, q] : flotas)
    {
        if (q.uIDJugador != A || q.bRetirada)
            continue;
        m_InfluenceGraph.RetirarFlota(uID);
        EvaluarSituacion(m_SituacionTrabajo, kMascaraTodo);
        m_InfluenceGraph.ReponerFlota(uID);
        if (Aceptar())
            Licenciar(uID, 1, 0);
    }
    const auto guarniciones = m_InfluenceGraph.GetTablaGuarniciones().GetMapa();
    for (const auto& [uID, g] : guarniciones)
    {
        if (g.uIDJugador != A || g.bRetirada)
            continue;
        m_InfluenceGraph.RetirarGuarnicion(uID);
        EvaluarSituacion(m_SituacionTrabajo, kMascaraTodo);
        m_InfluenceGraph.ReponerGuarnicion(uID);
        if (Aceptar())
            Licenciar(uID, 0, 1);
    }
    return bExito;
}

// Carries out a chosen action on the graph and queues it. Unlike the trials, nothing is undone
// here. Marking a unit keeps it out of the searches that test for an action, so later passes do
// not give it a second order.
void CAIGestion_Militar::AplicarAccion(const TAIGestionAction& a)
{
    m_AccionesPendientes.push_back(a);
    const uint32_t A = GetIDJugador();
    CAIGestion_InfluenceGraph& g = m_InfluenceGraph;
    switch (a.tipo)
    {
    case TA_LICENCIAR_EFECTIVO:
    {
        const uint32_t uID = a.uPalabras[0];
        if (a.uPalabras[1] != 0)
        {
            g.RetirarFlota(uID);
            g.MarcarFlotaConAccion(uID);
        }
        else if (a.uPalabras[2] != 0)
            g.RetirarGuarnicion(uID);
        else
        {
            const SBatallon* pBatallon =
                m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetBatallon(uID) : nullptr;
            // A commander stands for its army, so the army is withdrawn and marked; another
            // battalion is simply taken out of the army it belongs to.
            if (pBatallon != nullptr && (pBatallon->TipoTropa & sDefTropa::kTiposMando) != 0 &&
                m_svcGestorMilitar.Get() != nullptr)
            {
                const uint32_t uEjercito = m_svcGestorMilitar->GetIDEjercitoDeBatallon(uID);
                g.RetirarEjercito(uEjercito);
                g.MarcarEjercitoConAccion(uEjercito);
            }
            else
                g.SacarBatallon(uID);
        }
        break;
    }
    case TA_MOVER_EJERCITO:
        g.MarcarEjercitoConAccion(a.moverAgrupacion.idAgrupacion);
        g.MoverEjercito(a.moverAgrupacion.idAgrupacion, g.BuscarNodoProvincia(a.moverAgrupacion.idProvDest),
                        A);
        break;
    case TA_MOVER_FLOTA:
        g.MarcarFlotaConAccion(a.moverAgrupacion.idAgrupacion);
        g.MoverFlota(a.moverAgrupacion.idAgrupacion, g.BuscarNodoProvincia(a.moverAgrupacion.idProvDest), A);
        break;
    case TA_ATACAR:
    {
        const uint32_t t = g.BuscarNodoProvincia(a.atacarProvincia.idProvDest);
        // A province without a node in the graph leaves the attack queued but without effect on
        // the graph.
        if (t >= g.GetNodes().size())
            break;
        const uint32_t O = g.GetNodes()[t].data.uIDJugador;
        CDatosIAGestion* pDatos =
            m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
        // The value stored is the number of the current turn, not a count of turns, whatever the
        // field's name suggests.
        if (pDatos != nullptr && pDatos->HayIA(A))
            pDatos->GetIAMilitar(A).m_mapInfoJugadores[O].uNumTurnosSinAtacar =
                m_svcEstadoJuego->GetActTurn();
        TInfoConflicto conflicto(TInfoConflicto::kTierra, a.atacarProvincia.idProvDest, A, O);
        for (const uint32_t x : a.atacarProvincia.Agrups)
        {
            if (x == 0)
                continue;
            g.MarcarEjercitoConAccion(x);
            // The action holds army ids only, so whether an army lands or marches is asked of the
            // graph again, and this must happen before it is moved.
            const uint32_t f = g.GetFlotaTransporte(x);
            if (f != 0)
                g.Desembarcar(f, x, t, A);
            else
                g.MoverEjercito(x, t, A);
            conflicto.setAgrupAtacantes.Insert(x);
        }
        for (const uint32_t d : UnidadesEnNodo(t, O, false))
            conflicto.setAgrupDefensoras.Insert(d);
        TInfoResultadoBatalla resultado;
        // The battle is resolved anew from the strengths now in the graph, after the attackers
        // have entered the node, and its result stays applied.
        ResolverConflicto(conflicto, resultado);
        g.AplicarResultadoBatalla(resultado);
        break;
    }
    case TA_EMBARCAR_EJERCITO:
        // Word 0 is the army and word 1 the fleet, while the graph takes the fleet first. Both are
        // marked, so neither gets another order.
        g.Embarcar(a.uPalabras[1], a.uPalabras[0], A);
        g.MarcarEjercitoConAccion(a.uPalabras[0]);
        g.MarcarFlotaConAccion(a.uPalabras[1]);
        break;
    case TA_DESEMBARCAR_EJERCITO:
        // Here word 2 holds a province id, which has to be turned into a node before landing.
        g.Desembarcar(a.uPalabras[1], a.uPalabras[0], g.BuscarNodoProvincia(a.uPalabras[2]), A);
        g.MarcarEjercitoConAccion(a.uPalabras[0]);
        break;
    default:
        break;
    }
}

#include "platform/Safeguards.h"
