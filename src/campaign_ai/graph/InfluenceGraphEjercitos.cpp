// CAIGestion_InfluenceGraph: armies and fleets in the nodes' buckets: who could march or sail where, land
// troops where, and which own fleets could reach each port.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/Riquezas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "core/containers/KeyedPoolList.h"

// Keeps the distance buckets that tell which armies reach a land node on foot or by sea, and which
// fleets reach a sea node or can land troops at a land node. The two Propagar methods write a
// unit's entries outward from a node, or take them back by measuring the same distances again, so
// a withdrawal needs the node and distances the entries were written with. The battalion methods
// change an army's set and then its presence; the buckets hold army ids, so they need no update
// there.
void CAIGestion_InfluenceGraph::ResetBucketsEjercitos(uint32_t uNodo)
{
    if (uNodo >= m_vNodos.size())
        return;
    TGraphNodeData& d = m_vNodos[uNodo].data;
    d.vEjercitos = TCubetas();
    d.vEjercitosPorMar = TCubetas();
    d.vDesembarcos = TCubetasDesembarco();
}

void CAIGestion_InfluenceGraph::ResetBucketsFlotas(uint32_t uNodo)
{
    if (uNodo < m_vNodos.size())
        m_vNodos[uNodo].data.vFlotas = TCubetas();
}

int32_t CAIGestion_InfluenceGraph::ComidaBatallon(uint32_t uIDJugador, uint32_t uIDBatallon) const
{
    if (m_pReglas == nullptr)
        return 0;
    return m_pReglas->GetMantenimientoBatallonUbicacion(uIDJugador, uIDBatallon).Get(sRiquezas::KIND_COMIDA);
}

// The presence is blanked before the early return, so an army left without battalions counts as
// nothing instead of keeping its old strength.
void CAIGestion_InfluenceGraph::CalcularPresenciaEjercito(uint32_t uIDEjercito)
{
    if (!m_mapEjercitos.Contains(uIDEjercito))
        return;
    TInfoEjercito& r = m_mapEjercitos.Get(uIDEjercito);
    r.presencia.Reset();
    if (r.setBatallones.empty() || m_pEvaluadorConflictos == nullptr)
        return;
    CKeyedPoolList batallones(true);
    for (uint32_t uID : r.setBatallones)
        batallones.Insert(uID);
    m_pEvaluadorConflictos->GetValorCombateBatallones(batallones, r.presencia);
}

void CAIGestion_InfluenceGraph::SetBatallonesEjercito(uint32_t uIDEjercito, const std::set<uint32_t>& batallones)
{
    if (!m_mapEjercitos.Contains(uIDEjercito))
        return;
    m_mapEjercitos.Get(uIDEjercito).setBatallones = batallones;
    CalcularPresenciaEjercito(uIDEjercito);
}

// Type 0 puts the battalion in an army and revalues it; type 1 only uses up one of the places
// under a garrisoned commander, whose presence stays as it was.
void CAIGestion_InfluenceGraph::AnadirAUnidad(uint32_t uIDUnidad, uint32_t uIDBatallon, uint32_t uTipo)
{
    if (uTipo == 0 && m_mapEjercitos.Contains(uIDUnidad))
    {
        m_mapEjercitos.Get(uIDUnidad).setBatallones.insert(uIDBatallon);
        CalcularPresenciaEjercito(uIDUnidad);
    }
    else if (uTipo == 1 && m_mapGuarniciones.Contains(uIDUnidad))
        ++m_mapGuarniciones.Get(uIDUnidad).uAsignados;
}

uint32_t CAIGestion_InfluenceGraph::GetCapacidadLibre(uint32_t uIDUnidad, uint32_t uTipo)
{
    if (uTipo == 0)
    {
        const TInfoEjercito& r = m_mapEjercitos.Get(uIDUnidad);
        const size_t uOcupadas = r.setBatallones.size();
        // Compared before subtracting because both values are unsigned: 10 places with 4 taken
        // give 6, while 12 taken give 0 and not a huge wrapped number.
        return uOcupadas >= r.uMaxTropasMando ? 0 : r.uMaxTropasMando - static_cast<uint32_t>(uOcupadas);
    }
    if (uTipo == 1)
    {
        const TInfoGuarnicion& g = m_mapGuarniciones.Get(uIDUnidad);
        return g.uAsignados >= g.uMaxTropas ? 0 : g.uMaxTropas - g.uAsignados;
    }
    return 0;
}

// Returns 0 when no army holds the battalion, so callers must test for it; bFuera selects the set
// of battalions taken out instead of the active one.
uint32_t CAIGestion_InfluenceGraph::BuscarEjercitoDeBatallon(uint32_t uIDBatallon, bool bFuera) const
{
    for (const auto& [uID, r] : m_mapEjercitos.GetMapa())
        if ((bFuera ? r.setBatallonesFuera : r.setBatallones).count(uIDBatallon) != 0)
            return uID;
    return 0;
}

void CAIGestion_InfluenceGraph::CambiarCuentaBatallon(uint32_t uIDBatallon, bool bSacar)
{
    // A battalion being taken out is looked for among the active ones, one coming back among those
    // taken out, hence the negation. The second set is what remembers the army it returns to.
    const uint32_t uEjercito = BuscarEjercitoDeBatallon(uIDBatallon, !bSacar);
    if (uEjercito == 0)
        return;
    TInfoEjercito& r = m_mapEjercitos.Get(uEjercito);
    (bSacar ? r.setBatallones : r.setBatallonesFuera).erase(uIDBatallon);
    (bSacar ? r.setBatallonesFuera : r.setBatallones).insert(uIDBatallon);
    CalcularPresenciaEjercito(uEjercito);
    const int32_t iComida = ComidaBatallon(r.uIDJugador, uIDBatallon);
    // The same amount is subtracted and later added: a total of 30 with a battalion counting 4
    // goes to 26 and back to 30.
    r.iComida += bSacar ? -iComida : iComida;
}

void CAIGestion_InfluenceGraph::SacarBatallones(const std::vector<uint32_t>& batallones)
{
    for (uint32_t uID : batallones)
        SacarBatallon(uID);
}

void CAIGestion_InfluenceGraph::DevolverBatallones(const std::vector<uint32_t>& batallones)
{
    for (uint32_t uID : batallones)
        DevolverBatallon(uID);
}

// Adds to whatever out already holds, so the battalions of several armies can be gathered in one
// set.
void CAIGestion_InfluenceGraph::GetBatallonesEjercito(uint32_t uIDEjercito, std::set<uint32_t>& out) const
{
    const std::set<uint32_t>& s = m_mapEjercitos.Find(uIDEjercito).setBatallones;
    out.insert(s.begin(), s.end());
}

void CAIGestion_InfluenceGraph::PropagarEjercito(uint32_t uIDEjercito, uint32_t uIDJugador, uint32_t uNodo,
                                                 bool bAnadir)
{
    TInfoPuertosJugador& puertos = m_mapPuertos.Get(uIDJugador);
    // A negative distance means unreachable. Menor(3, -1) and Menor(3, 5) hold; Menor(5, 5) and
    // Menor(-1, 2) do not, so a tie goes to the land route.
    const auto Menor = [](int32_t a, int32_t b) { return a >= 0 && (b < 0 || a < b); };
    for (uint32_t t : m_vTerrestre)
    {
        if (t >= m_vNodos.size())
            continue;
        TGraphNodeData& destino = m_vNodos[t].data;
        const int32_t d = m_TablaDistancias.GetDistancia(uNodo, t, uIDJugador);
        const TRutaMaritima& ruta = m_TablaDistancias.GetRuta(uNodo, t);
        // A sea route counts only for the player it is stored for; for anyone else it is treated
        // as unreachable.
        const int32_t f = ruta.uIDJugador == uIDJugador ? ruta.iHops : -1;
        if (Menor(f, d) && f < static_cast<int32_t>(kNumCubetas))
        {
            TInfoPuerto& puerto = puertos.Get(ruta.uNodoEmbarque);
            if (bAnadir)
            {
                AnadirACubeta(destino.vEjercitosPorMar, f, uIDJugador, uIDEjercito);
                const int32_t t1 = m_TablaDistancias.GetDistancia(uNodo, ruta.uNodoEmbarque, uIDJugador);
                // The crossing is what remains of the total after both land legs: with f 5, t1 1
                // and u 1 it takes 3 hops.
                const int32_t u = m_TablaDistancias.GetDistancia(ruta.uNodoDesembarque, t, uIDJugador);
                // The first entry written for an army stays until the army is taken out.
                puerto.mapEmbarques.try_emplace(
                    uIDEjercito, TInfoEmbarque{t1, f - u - t1, u, d, ruta.uNodoEmbarque, ruta.uNodoDesembarque});
            }
            else
            {
                QuitarDeCubeta(destino.vEjercitosPorMar, f, uIDJugador, uIDEjercito);
                // Several destinations may share this port and its single entry for the army;
                // erasing it again for a later one does nothing.
                puerto.mapEmbarques.erase(uIDEjercito);
            }
        }
        // Written even when the sea route is shorter, so an army can stand in both tables of the
        // same node.
        if (bAnadir)
            AnadirACubeta(destino.vEjercitos, d, uIDJugador, uIDEjercito);
        else
            QuitarDeCubeta(destino.vEjercitos, d, uIDJugador, uIDEjercito);
    }
}

// Updates three things in turn: the naval memory of the fleet's node, the sea buckets, and the
// landing data of land nodes and own ports. Adding copies the presences from the fleet's record,
// which must therefore be filled first.
void CAIGestion_InfluenceGraph::PropagarFlota(uint32_t uIDFlota, uint32_t uIDJugador, uint32_t uNodo, bool bAnadir)
{
    const TInfoFlota& r = m_mapFlotas.Get(uIDFlota);
    if (uNodo < m_vNodos.size())
        if (TDatosIANaval::TInfoFlotasIANaval* pMemoria = m_vNodos[uNodo].data.pMemoriaNaval)
        {
            if (bAnadir)
            {
                TDatosIANaval::TFlotaIANaval& m = pMemoria->mapFlotas[uIDFlota];
                m.m_uIDJugador = uIDJugador;
                m.m_PresenciaFlota = r.presenciaFlota;
                m.m_PresenciaEjercito = r.presenciaEjercito;
            }
            else
                pMemoria->mapFlotas.erase(uIDFlota);
        }
    for (uint32_t s : m_vMaritimo)
    {
        if (s >= m_vNodos.size())
            continue;
        const int32_t h = m_TablaDistancias.GetDistancia(uNodo, s, CAIGestion_TablaDistancias::kMar);
        if (bAnadir)
            AnadirACubeta(m_vNodos[s].data.vFlotas, h, uIDJugador, uIDFlota);
        else
            QuitarDeCubeta(m_vNodos[s].data.vFlotas, h, uIDJugador, uIDFlota);
    }
    for (uint32_t q : m_vTerrestre)
    {
        if (q >= m_vNodos.size())
            continue;
        int32_t h = -1;
        uint32_t k = 0;
        CalcularDesembarque(uNodo, q, h, k);
        // A negative h means the fleet cannot land troops for this node.
        if (h < 0)
            continue;
        TGraphNodeData& destino = m_vNodos[q].data;
        if (h < static_cast<int32_t>(kNumCubetas))
        {
            auto& cubeta = destino.vDesembarcos[static_cast<size_t>(h)];
            if (bAnadir)
            {
                const uint32_t uDuenoPuerto = k < m_vNodos.size() ? m_vNodos[k].data.uIDJugador : 0;
                // The land leg is measured as the owner of node k, with player 0 if k is out of
                // range.
                const int32_t o = m_TablaDistancias.GetDistancia(k, q, uDuenoPuerto);
                // The two parts add up to h again: h 5 with o 1 is stored as 3 and 2.
                cubeta[uIDJugador].try_emplace(uIDFlota, TInfoDesembarco{h - o - 1, o + 1, uNodo, k});
            }
            else if (const auto it = cubeta.find(uIDJugador); it != cubeta.end())
            {
                it->second.erase(uIDFlota);
                // A player's emptied map is removed, so a bucket lists only players who have a
                // fleet in it.
                if (it->second.empty())
                    cubeta.erase(it);
            }
        }
        // Every distance counts here, 6 hops and more too: the port evaluation looks further than the buckets.
        if (destino.uIDJugador == uIDJugador && destino.bPuerto)
        {
            // Unlike the buckets, a set emptied by a withdrawal keeps its distance key here.
            auto& porDistancia = m_mapPuertos.Get(uIDJugador).Get(q).mapFlotasPorDistancia;
            if (bAnadir)
                porDistancia[static_cast<uint32_t>(h)].insert(uIDFlota);
            else if (const auto it = porDistancia.find(static_cast<uint32_t>(h)); it != porDistancia.end())
                it->second.erase(uIDFlota);
        }
    }
}

#include "platform/Safeguards.h"
