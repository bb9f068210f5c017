// CAIGestion_InfluenceGraph: the questions the military AI puts to the graph: combat values corrected for
// leaders and for the wait for transport, the worth of seas and ports, counts, capacities and upkeep.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/MilitarRelaciones.h"

#include <algorithm>

namespace
{
// Troop types that lead an army and can take plain battalions.
constexpr uint32_t kConsultasTiposMando = 0x3C0000;
// A presence equal to a freshly built record counts as none. The adjusting steps are skipped for
// it, and EvaluarPuertos reads a fleet whose army presence is zero in this sense as free to count
// for a port.
bool EsCero(const TPresenciaMilitar& p) { return p == TPresenciaMilitar(); }
} // namespace

// Reads bucket 0, the units at the node itself, and leaves aside the later buckets, which hold
// units that need some hops or turns. A player without an entry gets one shared empty set, so
// callers can loop over the result or measure it without a check. The reference may point into the
// buckets, so don't keep it while entries are being added or removed.
const std::set<uint32_t>& CAIGestion_InfluenceGraph::EnNodo(const TCubetas& cubetas, uint32_t uIDJugador)
{
    static const std::set<uint32_t> vacio;
    const auto it = cubetas[0].find(uIDJugador);
    return it != cubetas[0].end() ? it->second : vacio;
}

// uTipo picks the record that uID is looked up in: 0 and 5 an army, 1 a garrisoned battalion, 2 a
// military building, 3 the army side of a fleet, 4 its naval side. Another value leaves out at
// zero. bAjustar matters here for types 1 and 2 alone; the correction for armies waiting at a port
// is made in GetPresenciaConTransporte.
void CAIGestion_InfluenceGraph::GetPresenciaMilitar(TPresenciaMilitar& out, uint32_t uID, uint32_t uTipo,
                                                    bool bAjustar, bool bGuarnicionConEjercitos) const
{
    out.Reset();
    switch (uTipo)
    {
    case 0:
    case 5:
        out = m_mapEjercitos.Find(uID).presencia;
        break;
    case 1:
    {
        const TInfoGuarnicion& g = m_mapGuarniciones.Find(uID);
        out = g.presencia;
        // A battalion outside the garrison keeps its raw value: neither the army test nor the
        // leader correction below applies to it.
        if (!g.bEnGuarnicion)
            break;
        // The node index is tested first because the record may not point to a node of the graph.
        // When the owner also has an army at that node, the garrison counts for nothing unless the
        // caller asked for both.
        const bool bConEjercito =
            g.uNodo < m_vNodos.size() && !EnNodo(m_vNodos[g.uNodo].data.vEjercitos, g.uIDJugador).empty();
        if (bConEjercito && !bGuarnicionConEjercitos)
            out.Reset();
        else if (bAjustar && !EsCero(out))
            AjustarPorMandos(g.uNodo, out, true);
        break;
    }
    case 2:
    {
        const TInfoEdificio& e = m_mapEdificios.Find(uID);
        out = e.presencia;
        if (bAjustar && !EsCero(out))
            AjustarPorMandos(e.uNodo, out, false);
        break;
    }
    case 3:
        out = m_mapFlotas.Find(uID).presenciaEjercito;
        break;
    case 4:
        out = m_mapFlotas.Find(uID).presenciaFlota;
        break;
    default:
        break;
    }
}

// The out record is cleared first, so an empty set gives zero and earlier contents are lost. With
// bAjustar each member is corrected on its own before it is added.
void CAIGestion_InfluenceGraph::SumarPresencias(TPresenciaMilitar& out, const std::set<uint32_t>& ids,
                                                uint32_t uTipo, bool bAjustar, bool bGuarnicionConEjercitos) const
{
    out.Reset();
    TPresenciaMilitar una;
    for (uint32_t uID : ids)
    {
        GetPresenciaMilitar(una, uID, uTipo, bAjustar, bGuarnicionConEjercitos);
        out.Add(una);
    }
}

// With bAjustar, entrada.first must be the ID of an army whatever uTipo says, because the port
// owner is taken from the army record. A zero presence skips the port search, as scaling could not
// change it.
void CAIGestion_InfluenceGraph::GetPresenciaConTransporte(TPresenciaMilitar& out, const TEntradaEmbarque& entrada,
                                                          uint32_t uTipo, bool bAjustar,
                                                          bool bGuarnicionConEjercitos, uint32_t uTurnos) const
{
    GetPresenciaMilitar(out, entrada.first, uTipo, bAjustar, bGuarnicionConEjercitos);
    if (bAjustar && !EsCero(out))
        AjustarPorTransporte(entrada, out, entrada.second.uNodoEmbarque,
                             m_mapEjercitos.Find(entrada.first).uIDJugador, uTurnos);
}

void CAIGestion_InfluenceGraph::SumarPresenciasConTransporte(TPresenciaMilitar& out,
                                                             const std::vector<TEntradaEmbarque>& entradas,
                                                             uint32_t uTipo, bool bAjustar,
                                                             bool bGuarnicionConEjercitos, uint32_t uTurnos) const
{
    out.Reset();
    TPresenciaMilitar una;
    for (const TEntradaEmbarque& entrada : entradas)
    {
        GetPresenciaConTransporte(una, entrada, uTipo, bAjustar, bGuarnicionConEjercitos, uTurnos);
        out.Add(una);
    }
}

// Weighs the leaders' places against the battalions that need one. S adds up the capacities of the
// empire player's leaders at the node, and c counts the plain battalions. With one leader of
// capacity 3 and four plain battalions, S is 3 and c is 4, so the presence is scaled by 0.75. If
// the places exceed the battalions, or there are no plain battalions, it stays as it was.
void CAIGestion_InfluenceGraph::AjustarPorMandos(uint32_t uNodo, TPresenciaMilitar& presencia,
                                                 bool bGuarnicion) const
{
    if (uNodo >= m_vNodos.size())
        return;
    const TGraphNodeData& d = m_vNodos[uNodo].data;
    float S = 0.0f;
    uint32_t k = 0;
    for (uint32_t uID : EnNodo(d.vGuarniciones, d.uIDJugadorImperio))
    {
        // A capacity of 0 marks a plain battalion, which uses a place instead of giving places.
        const uint32_t uMax = m_mapGuarniciones.Find(uID).uMaxTropas;
        if (uMax != 0)
            S += static_cast<float>(uMax);
        else
            ++k;
    }
    uint32_t c = k;
    const TInfoEdificio& edificio = m_mapEdificios.Find(d.uIDEdificioMilitar);
    if (d.uIDEdificioMilitar != 0 && edificio.uIdxDefTropa != 0)
    {
        // The record keeps a capacity only for a leading troop type.
        if (edificio.uMaxTropas != 0)
            S += static_cast<float>(edificio.uMaxTropas) / static_cast<float>(edificio.uTurnos + 1);
        else
            c = k + 1;
    }
    // Leaving on c == 0 also protects the division below.
    if (c == 0 || static_cast<float>(c) < S)
        return;
    // For a building, the battalions already present come first. With k = 4 and S = 3 they use up
    // the places, so what the building could add is worth nothing, while a garrison in the same
    // node would still keep a share.
    if (!bGuarnicion && static_cast<float>(k) >= S)
        presencia.Reset();
    TPresenciaMilitar escalada;
    presencia.Scale(S / static_cast<float>(c), escalada);
    presencia = escalada;
}

// Gives the army's place in the queue for transport, 0 being the first. It counts the listed
// armies with the same iHopsHastaPuerto that are stronger, and equal strength is settled by the
// lower ID, so two equal armies don't get the same place. An army that isn't listed at the port
// goes behind the whole list.
uint32_t CAIGestion_InfluenceGraph::GetPosicionFuerza(const TEntradaEmbarque& entrada,
                                                      const TPresenciaMilitar& presencia,
                                                      const std::map<uint32_t, TInfoEmbarque>& embarques) const
{
    if (embarques.count(entrada.first) == 0)
        return static_cast<uint32_t>(embarques.size());
    uint32_t uAntes = 0;
    for (const auto& [uID, e] : embarques)
    {
        if (e.iHopsHastaPuerto != entrada.second.iHopsHastaPuerto)
            continue;
        const TPresenciaMilitar& otra = m_mapEjercitos.Find(uID).presencia;
        if (otra > presencia || (otra == presencia && uID < entrada.first))
            ++uAntes;
    }
    return uAntes;
}

// Lowers an army's worth by the turns it must wait for an empty fleet at uPuerto. The place from
// GetPosicionFuerza says how many empty fleets have to be found before one is left for this army.
// If there are too few, the presence becomes zero.
void CAIGestion_InfluenceGraph::AjustarPorTransporte(const TEntradaEmbarque& entrada, TPresenciaMilitar& presencia,
                                                     uint32_t uPuerto, uint32_t uIDJugador, uint32_t uTurnos) const
{
    const TInfoPuerto& puerto = m_mapPuertos.Find(uIDJugador).Find(uPuerto);
    const uint32_t uRango = GetPosicionFuerza(entrada, presencia, puerto.mapEmbarques);
    uint32_t d = 0;
    // At a marked port the first army in the queue skips the search and keeps d at 0, so it isn't
    // scaled. The others go through the fleet count.
    if (puerto.uMarca == 0 || uRango != 0)
    {
        uint32_t uVacias = 0;
        bool bHay = false;
        for (const auto& [h, flotas] : puerto.mapFlotasPorDistancia)
        {
            for (uint32_t f : flotas)
                if (m_mapFlotas.Find(f).uIDEjercitoTransportado == 0)
                    ++uVacias;
            // uVacias runs on across the distances. For place 1, with one empty fleet at distance
            // 2 and another at 4, the count is 1 after the first group and 2 after the second, so
            // d becomes 4.
            if (uRango < uVacias)
            {
                d = h;
                bHay = true;
                break;
            }
        }
        if (!bHay)
        {
            presencia.Reset();
            return;
        }
    }
    // The test keeps the unsigned subtraction from wrapping. With d = 4 and uTurnos = 1 the army
    // keeps 1 / (4 - 1 + 1), a quarter of its worth; once uTurnos reaches d it keeps the whole.
    if (uTurnos < d)
    {
        TPresenciaMilitar escalada;
        presencia.Scale(1.0f / static_cast<float>(d - uTurnos + 1), escalada);
        presencia = escalada;
    }
}

// Turns the relation with the port's owner into an index of m_ModificadoresPuerto. Levels above 1
// are split by SonEnemigos into war and mere enmity. Without a relations manager another player
// counts as neutral, and without configuration the ports are worth 0.
float CAIGestion_InfluenceGraph::GetImportanciaPuerto(uint32_t uIDJugador) const
{
    if (m_pConfiguracion == nullptr)
        return 0.0f;
    uint32_t uClase = CR_PROPIO;
    if (uIDJugador != m_id_jugador)
    {
        const uint32_t uNivel =
            m_pGestorRelaciones != nullptr ? m_pGestorRelaciones->GetNivelRelacion(uIDJugador, m_id_jugador) : 1;
        if (uNivel == 0)
            uClase = CR_AMISTAD;
        else if (uNivel == 1)
            uClase = CR_NEUTRALIDAD;
        else
            uClase = m_pRelaciones != nullptr && m_pRelaciones->SonEnemigos(uIDJugador, m_id_jugador) ? CR_GUERRA
                                                                                                    : CR_ENEMISTAD;
    }
    return m_pConfiguracion->m_ModificadoresPuerto[uClase];
}

// Adds up the ports of the various players, each divided by its sea hops plus one: a port of
// importance 6 at two hops gives 2. Ports on nodes without bPropia and ports that can't be reached
// by sea are left out.
float CAIGestion_InfluenceGraph::GetValorPuertos(uint32_t uMar) const
{
    float fValor = 0.0f;
    for (const auto& [uIDJugador, puertos] : m_mapPuertos.GetMapa())
        for (const auto& [uNodo, puerto] : puertos.GetMapa())
        {
            if (uNodo >= m_vNodos.size() || !m_vNodos[uNodo].data.bPropia)
                continue;
            const int32_t d = m_TablaDistancias.GetDistancia(uMar, puerto.uNodoMar, CAIGestion_TablaDistancias::kMar);
            if (d >= 0)
                fValor += GetImportanciaPuerto(uIDJugador) / static_cast<float>(d + 1);
        }
    return fValor;
}

// A fleet of the player at the sea node gives 0. Otherwise the count runs from the turn kept in
// the node's naval memory, or from turn 0 when it has none.
int32_t CAIGestion_InfluenceGraph::GetTurnosSinVer(uint32_t uMar, uint32_t uIDJugador) const
{
    if (uMar >= m_vNodos.size())
        return 0;
    const TGraphNodeData& d = m_vNodos[uMar].data;
    if (!EnNodo(d.vFlotas, uIDJugador).empty())
        return 0;
    const int32_t iTurno = m_pEstado != nullptr ? static_cast<int32_t>(m_pEstado->GetActTurn()) : 0;
    const int32_t iVisto = d.pMemoriaNaval != nullptr ? static_cast<int32_t>(d.pMemoriaNaval->fLastTurno) : 0;
    return iTurno - iVisto;
}

// Multiplies the worth of the nearby ports by the turns the sea has gone unseen and divides by the
// hops to the player plus one. Ports worth 3, four turns unseen and one hop give 3 * 4 / 2 = 6. A
// sea where the player already has a fleet is therefore worth 0.
float CAIGestion_InfluenceGraph::GetValorMar(uint32_t uMar) const
{
    const int32_t b = m_TablaDistancias.GetDistanciaAJugador(uMar, m_id_jugador);
    // The cast turns a distance of -1 into a huge number, so one test drops both unreachable seas
    // and those more than five hops away.
    if (static_cast<uint32_t>(b) > 5)
        return 0.0f;
    return GetValorPuertos(uMar) * static_cast<float>(GetTurnosSinVer(uMar, m_id_jugador)) /
           static_cast<float>(b + 1);
}

// Starts from the value of uMar itself and changes only for a strictly better sea within iLimite
// hops. On a tie the current sea stays, so a fleet isn't sent off for no gain.
uint32_t CAIGestion_InfluenceGraph::MejorNodoMar(uint32_t uMar, int32_t iLimite) const
{
    uint32_t uMejor = uMar;
    float fMejor = GetValorMar(uMar);
    for (uint32_t s : m_vMaritimo)
    {
        const int32_t h = m_TablaDistancias.GetDistancia(uMar, s, CAIGestion_TablaDistancias::kMar);
        if (s == uMar || h < 0 || h > iLimite)
            continue;
        const float f = GetValorMar(s);
        if (f > fMejor)
        {
            fMejor = f;
            uMejor = s;
        }
    }
    return uMejor;
}

// Averages over the seas missing from m_vMaritimoAlcance, giving 0 when there are none.
float CAIGestion_InfluenceGraph::GetValorMarMedio() const
{
    float fSuma = 0.0f;
    uint32_t n = 0;
    for (uint32_t s : m_vMaritimo)
    {
        const bool bEnAlcance = std::find(m_vMaritimoAlcance.begin(), m_vMaritimoAlcance.end(), s) !=
                                m_vMaritimoAlcance.end();
        if (bEnAlcance)
            continue;
        fSuma += GetValorMar(s);
        ++n;
    }
    return n != 0 ? fSuma / static_cast<float>(n) : 0.0f;
}

// Rebuilds both fleet figures of the player's ports from nothing, so it can be run again. Fleets
// with an army presence are left out. uNumFlotas also counts fleets with no sea path to the port,
// whereas iDistanciaFlota stays at -1 until a reachable one turns up.
void CAIGestion_InfluenceGraph::EvaluarPuertos(uint32_t uIDJugador)
{
    for (auto& [uNodo, puerto] : m_mapPuertos.Get(uIDJugador).GetMapa())
    {
        puerto.iDistanciaFlota = -1;
        puerto.uNumFlotas = 0;
        for (const auto& [uID, flota] : m_mapFlotas.GetMapa())
        {
            if (flota.uIDJugador != uIDJugador || !EsCero(flota.presenciaEjercito))
                continue;
            ++puerto.uNumFlotas;
            const int32_t d =
                m_TablaDistancias.GetDistancia(flota.uNodo, puerto.uNodoMar, CAIGestion_TablaDistancias::kMar);
            if (d >= 0 && (puerto.iDistanciaFlota < 0 || d < puerto.iDistanciaFlota))
                puerto.iDistanciaFlota = d;
        }
    }
}

// The first mark stays until DesmarcarPuerto clears it; a later call with another value changes
// nothing. Marks are set on the AI player's own ports alone, and they change the result of
// AjustarPorTransporte for the first army in the queue.
void CAIGestion_InfluenceGraph::MarcarPuerto(uint32_t uNodo, uint32_t uMarca)
{
    if (!m_mapPuertos.Contains(m_id_jugador) || !m_mapPuertos.Get(m_id_jugador).Contains(uNodo))
        return;
    TInfoPuerto& puerto = m_mapPuertos.Get(m_id_jugador).Get(uNodo);
    if (puerto.uMarca == 0)
        puerto.uMarca = uMarca;
}

void CAIGestion_InfluenceGraph::DesmarcarPuerto(uint32_t uNodo)
{
    if (m_mapPuertos.Contains(m_id_jugador) && m_mapPuertos.Get(m_id_jugador).Contains(uNodo))
        m_mapPuertos.Get(m_id_jugador).Get(uNodo).uMarca = 0;
}

// A battalion outside the garrison that has a capacity of its own counts like an army, since it
// can lead one. Plain battalions and those in garrison don't count.
uint32_t CAIGestion_InfluenceGraph::CuentaUnidadesEnNodo(uint32_t uNodo, uint32_t uIDJugador) const
{
    if (uNodo >= m_vNodos.size())
        return 0;
    const TGraphNodeData& d = m_vNodos[uNodo].data;
    uint32_t n = static_cast<uint32_t>(EnNodo(d.vEjercitos, uIDJugador).size());
    for (uint32_t uID : EnNodo(d.vGuarniciones, uIDJugador))
    {
        const TInfoGuarnicion& g = m_mapGuarniciones.Find(uID);
        if (!g.bEnGuarnicion && g.uMaxTropas > 0)
            ++n;
    }
    return n;
}

// The limit is tested against the units of the node's owner, not those of the AI player.
bool CAIGestion_InfluenceGraph::CabeEjercito(uint32_t uNodo) const
{
    const uint32_t uDueno = uNodo < m_vNodos.size() ? m_vNodos[uNodo].data.uIDJugador : 0;
    return CuentaUnidadesEnNodo(uNodo, uDueno) < m_uMaxEjercitos;
}

// Needs three things at once: the barracks have reached their capacity less one, no battalion here
// offers places as a leader, and the player's armies at the node have none left. With capacity 5,
// four plain battalions meet the first condition.
bool CAIGestion_InfluenceGraph::GuarnicionLlena(uint32_t uIDEdificio) const
{
    const TInfoEdificio& e = m_mapEdificios.Find(uIDEdificio);
    if (e.uNodo >= m_vNodos.size())
        return false;
    const TGraphNodeData& d = m_vNodos[e.uNodo].data;
    const std::set<uint32_t>& g = EnNodo(d.vGuarniciones, m_id_jugador);
    // Compared as unsigned numbers: a capacity of 0 is never full.
    if (static_cast<uint32_t>(g.size()) < e.uCapacidadCuartel - 1 || GetCapacidadGuarniciones(g) != 0)
        return false;
    return GetPlazasLibres(EnNodo(d.vEjercitos, m_id_jugador)) == 0;
}

// Looks only at the owner's fleets in the army's own node. A result of 0 means that none of them
// carries it.
uint32_t CAIGestion_InfluenceGraph::GetFlotaTransporte(uint32_t uIDEjercito) const
{
    const TInfoEjercito& r = m_mapEjercitos.Find(uIDEjercito);
    if (r.uNodo >= m_vNodos.size())
        return 0;
    for (uint32_t f : EnNodo(m_vNodos[r.uNodo].data.vFlotas, r.uIDJugador))
        if (m_mapFlotas.Find(f).uIDEjercitoTransportado == uIDEjercito)
            return f;
    return 0;
}

uint32_t CAIGestion_InfluenceGraph::GetNumBatallones(uint32_t uIDEjercito) const
{
    return static_cast<uint32_t>(m_mapEjercitos.Find(uIDEjercito).setBatallones.size());
}

bool CAIGestion_InfluenceGraph::TienePlazas(uint32_t uIDEjercito) const
{
    const TInfoEjercito& r = m_mapEjercitos.Find(uIDEjercito);
    return r.setBatallones.size() < r.uMaxTropasMando;
}

bool CAIGestion_InfluenceGraph::EjercitoMovido(uint32_t uIDEjercito) const
{
    const TInfoEjercito& r = m_mapEjercitos.Find(uIDEjercito);
    return r.uNodo != r.uNodoOrigen;
}

bool CAIGestion_InfluenceGraph::FlotaMovida(uint32_t uIDFlota) const
{
    const TInfoFlota& q = m_mapFlotas.Find(uIDFlota);
    // A record with node, turn and player all at 0 is reported as moved, although its two node
    // fields might be equal.
    if (q.uNodo == 0 && q.uTurno == 0 && q.uIDJugador == 0)
        return true;
    return q.uNodo != q.uNodoOrigen;
}

// The troop type is tested as a bit: 0x40000 lies within the mask and 0x20000 does not. A
// battalion in garrison is refused whatever its type.
bool CAIGestion_InfluenceGraph::PuedeMandarEjercito(uint32_t uIDBatallon) const
{
    if (m_mapGuarniciones.Find(uIDBatallon).bEnGuarnicion)
        return false;
    return m_pMilitar != nullptr &&
           (m_pMilitar->GetTipoTropaBatallon(uIDBatallon) & kConsultasTiposMando) != 0;
}

// Plain battalions add 0, so a sum of 0 tells GuarnicionLlena that there is no leader with places
// among them.
uint32_t CAIGestion_InfluenceGraph::GetCapacidadGuarniciones(const std::set<uint32_t>& batallones) const
{
    uint32_t n = 0;
    for (uint32_t uID : batallones)
        n += m_mapGuarniciones.Find(uID).uMaxTropas;
    return n;
}

// The difference is unsigned, so this expects armies that hold no more battalions than
// uMaxTropasMando allows.
uint32_t CAIGestion_InfluenceGraph::GetPlazasLibres(const std::set<uint32_t>& ejercitos) const
{
    uint32_t n = 0;
    for (uint32_t uID : ejercitos)
    {
        const TInfoEjercito& r = m_mapEjercitos.Find(uID);
        n += r.uMaxTropasMando - static_cast<uint32_t>(r.setBatallones.size());
    }
    return n;
}

uint32_t CAIGestion_InfluenceGraph::GetNumBatallonesTotal(const std::set<uint32_t>& ejercitos) const
{
    uint32_t n = 0;
    for (uint32_t uID : ejercitos)
        n += static_cast<uint32_t>(m_mapEjercitos.Find(uID).setBatallones.size());
    return n;
}

uint32_t CAIGestion_InfluenceGraph::GetCapacidadTotal(const std::set<uint32_t>& ejercitos) const
{
    uint32_t n = 0;
    for (uint32_t uID : ejercitos)
        n += m_mapEjercitos.Find(uID).uMaxTropasMando;
    return n;
}

// Adds to out without clearing it, so a caller can gather several players in one set.
void CAIGestion_InfluenceGraph::GetEdificiosJugador(uint32_t uIDJugador, std::set<uint32_t>& out) const
{
    for (const auto& [uID, e] : m_mapEdificios.GetMapa())
        if (e.uIDJugador == uIDJugador)
            out.insert(uID);
}

// Units marked as withdrawn are left out. RetirarGuarnicion therefore lowers the total, and
// ReponerGuarnicion brings it back.
int32_t CAIGestion_InfluenceGraph::GetComidaTotal() const
{
    int32_t iTotal = 0;
    for (const auto& [uID, r] : m_mapEjercitos.GetMapa())
        if (r.uIDJugador == m_id_jugador && !r.bRetirado)
            iTotal += r.iComida;
    for (const auto& [uID, g] : m_mapGuarniciones.GetMapa())
        if (g.uIDJugador == m_id_jugador && !g.bRetirada)
            iTotal += g.iComida;
    for (const auto& [uID, q] : m_mapFlotas.GetMapa())
        if (q.uIDJugador == m_id_jugador && !q.bRetirada)
            iTotal += q.iComida;
    return iTotal;
}

#include "platform/Safeguards.h"
