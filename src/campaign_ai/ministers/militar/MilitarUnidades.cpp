// The military minister's reorganisation of its units before the attacks: battalions merged, armies
// emptied and refilled strongest into largest, commanders taken out of garrisons, garrisons moved into
// armies and a full barracks relieved of its weakest battalion; after the attacks, moored ships put to sea.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>

namespace
{
// Reshapes land units node by node, treating the graph as a running forecast: each queued
// insertion is also written to it, so the next question about free room already counts it.
// Candidates are ranked by combat value and targets by command size, and the two lists are then
// matched from the front. Defence works on battalions already in armies, and the barracks steps
// then fill whatever room is left. Merging battalions and unmooring ships skip the queue and act
// on the game objects directly.
constexpr uint32_t kModoEjercitos = 0;
// The mode says what the receiving unit is: an army for 0, a garrisoned battalion able to command
// for 1. The graph takes the same value when asked for free capacity or told of an addition.
constexpr uint32_t kModoMandos = 1;
} // namespace

float CAIGestion_Militar::ValorBatallon(uint32_t uIDBatallon) const
{
    // With no conflict evaluator the result is the value a fresh presence starts with, so
    // battalions then tie and keep their incoming order when sorted.
    TPresenciaMilitar p;
    if (const CEvaluadorConflictos* pConflictos = m_InfluenceGraph.GetEvaluadorConflictos())
        pConflictos->GetValorCombateBatallon(p, uIDBatallon);
    return p.fValorBando;
}

void CAIGestion_Militar::OrdenarPorTamano(std::vector<uint32_t>& ejercitos) const
{
    const auto& tabla = m_InfluenceGraph.GetTablaEjercitos();
    // Largest command first; the stable sort leaves equal armies in their incoming order, which
    // keeps the plan repeatable.
    std::stable_sort(ejercitos.begin(), ejercitos.end(),
                     [&](uint32_t x, uint32_t y)
                     { return tabla.Find(x).uMaxTropasMando > tabla.Find(y).uMaxTropasMando; });
}

std::deque<uint32_t> CAIGestion_Militar::OrdenarPorFuerza(const std::vector<uint32_t>& batallones) const
{
    // Values are computed once per battalion before sorting, so the comparator does not call the
    // conflict evaluator again for each comparison. The result is a deque because callers take the
    // strongest from the front.
    std::vector<std::pair<float, uint32_t>> valores;
    for (const uint32_t b : batallones)
        valores.emplace_back(ValorBatallon(b), b);
    std::stable_sort(valores.begin(), valores.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    std::deque<uint32_t> out;
    for (const auto& v : valores)
        out.push_back(v.second);
    return out;
}

bool CAIGestion_Militar::EsMando(uint32_t uIDBatallon) const
{
    // A troop type is a bit mask here: sharing any bit with the command types is enough.
    return m_svcGestorMilitar.Get() != nullptr &&
           (m_svcGestorMilitar->GetTipoTropaBatallon(uIDBatallon) & sDefTropa::kTiposMando) != 0;
}

void CAIGestion_Militar::FusionarBatallones()
{
    if (m_svcGestorMilitar.Get() == nullptr)
        return;
    const uint32_t A = GetIDJugador();
    // Walks a copy of the own land nodes, so the loop does not depend on the graph's own list
    // while units change.
    for (const uint32_t uNodo : std::vector<uint32_t>(m_InfluenceGraph.GetTerrestrePropios()))
    {
        // Battalions of all own land units in the node are pooled, so two can merge even when they
        // belong to different armies.
        std::set<uint32_t> S;
        for (const uint32_t e : UnidadesEnNodo(uNodo, A, false))
        {
            const std::set<uint32_t>& b = m_InfluenceGraph.GetTablaEjercitos().Find(e).setBatallones;
            S.insert(b.begin(), b.end());
        }
        for (auto x = S.begin(); x != S.end();)
        {
            // The search starts from the beginning of the set, so a partner may come before or
            // after x. If the first partner found fails to merge, no other is tried for this x.
            auto y = std::find_if(S.begin(), S.end(),
                                  [&](uint32_t v)
                                  { return v != *x && m_svcGestorMilitar->PuedeFusionarBatallones(*x, v); });
            // After a merge x leaves the set and y stays as a candidate. If 4, 7 and 9 can all
            // merge, 4 goes into 7, then 7 into 9, and 9 is left without a partner. Erasing
            // returns the next iterator, which keeps the loop valid.
            if (y != S.end() && m_svcGestorMilitar->FusionarBatallones(*x, *y))
                x = S.erase(x);
            else
                ++x;
        }
    }
}

// Queues the insertion and mirrors it in the graph at once. Both halves are needed:
// PlanificarDefensa asks TienePlazas between calls and would overfill an army if the graph lagged
// behind the queue.
void CAIGestion_Militar::Rellenar(uint32_t uIDEjercito, uint32_t uIDBatallon)
{
    TAIGestionAction a(TA_INSERTAR_EFECTIVO, GetIDJugador(), MINISTER_MILITAR);
    a.insertarEfectivo.uIDAgrupacion = uIDEjercito;
    a.insertarEfectivo.uIDEfectivo = uIDBatallon;
    m_AccionesPendientes.push_back(a);
    m_InfluenceGraph.AnadirAUnidad(uIDEjercito, uIDBatallon, kModoEjercitos);
}

void CAIGestion_Militar::PlanificarDefensa()
{
    const uint32_t A = GetIDJugador();
    for (const uint32_t uNodo : std::vector<uint32_t>(m_InfluenceGraph.GetTerrestrePropios()))
    {
        const std::vector<uint32_t> Q = UnidadesEnNodo(uNodo, A, false);
        if (Q.empty())
            continue;
        // B gathers the battalions of every unit in the node, while R keeps just the units the
        // manager recognises as armies, the ones that can be refilled.
        std::vector<uint32_t> B;
        std::vector<uint32_t> R;
        for (const uint32_t e : Q)
        {
            const std::set<uint32_t>& b = m_InfluenceGraph.GetTablaEjercitos().Find(e).setBatallones;
            B.insert(B.end(), b.begin(), b.end());
            if (m_svcGestorMilitar.Get() != nullptr && m_svcGestorMilitar->GetEjercito(e) != nullptr)
                R.push_back(e);
        }
        // Emptying comes after B is complete, because it clears the graph sets B was read from,
        // and before any refill, so that extractions precede insertions in the queue.
        for (const uint32_t e : Q)
        {
            TAIGestionAction a(TA_EXTRAER_EFECTIVOS, A, MINISTER_MILITAR);
            a.extraerEfectivos.uIDAgrupacion = e;
            m_AccionesPendientes.push_back(a);
            m_InfluenceGraph.SetBatallonesEjercito(e, {});
        }
        OrdenarPorTamano(R);
        std::deque<uint32_t> cola = OrdenarPorFuerza(B);

        const TValoracionProvincia* pItem = m_SituacionActual.FindProvinceItem(uNodo, 0);
        // In a province with a positive value the armies are filled one after another. If the
        // largest reports room for three and the next for two, battalions worth 9, 8, 5, 4 and 1
        // split as 9, 8, 5 and 4, 1.
        if (pItem != nullptr && pItem->GetValue() > 0.0f)
            for (const uint32_t e : R)
                while (!cola.empty() && m_InfluenceGraph.TienePlazas(e))
                {
                    Rellenar(e, cola.front());
                    cola.pop_front();
                }
        // Takes what the pass above left, or the whole queue when the province has no item or no
        // positive value; each battalion goes to the first army in size order that still has room.
        for (const uint32_t b : cola)
        {
            const auto e =
                std::find_if(R.begin(), R.end(), [&](uint32_t x) { return m_InfluenceGraph.TienePlazas(x); });
            if (e != R.end())
                Rellenar(*e, b);
        }
    }
}

// Every index returned is below the node count, and callers rely on that to index the nodes
// without checking again.
std::vector<uint32_t> CAIGestion_Militar::NodosCapitales() const
{
    std::vector<uint32_t> out;
    const uint32_t A = GetIDJugador();
    const size_t uNodos = m_InfluenceGraph.GetNodes().size();
    const uint32_t uCapital = m_InfluenceGraph.GetNodoCapital(A);
    if (uCapital < uNodos)
        out.push_back(uCapital);
    // The main capital is usually among the capitals too: its garrison is planned once.
    for (const uint32_t n : m_InfluenceGraph.GetCapitales(A).setNodosCapital)
        if (n < uNodos && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

std::vector<uint32_t> CAIGestion_Militar::GuarnicionesEnNodo(uint32_t uNodo) const
{
    // The node index must be valid, as it is not checked here. The result is a copy, so callers
    // can mark garrisons as occupied while looping over it; a player with no entry gets an empty
    // list.
    const TCubetas& cubetas = m_InfluenceGraph.GetNodes()[uNodo].data.vGuarniciones;
    const auto it = cubetas[0].find(GetIDJugador());
    return it == cubetas[0].end() ? std::vector<uint32_t>()
                                  : std::vector<uint32_t>(it->second.begin(), it->second.end());
}

void CAIGestion_Militar::PlanificarDesacuartelar()
{
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    for (const uint32_t uNodo : NodosCapitales())
    {
        if (nodos[uNodo].data.uIDEdificioMilitar == 0)
            continue;
        for (const uint32_t b : GuarnicionesEnNodo(uNodo))
        {
            // Room for another army is asked again for each battalion, so the answer reflects the
            // graph as it stands at that moment.
            if (!m_InfluenceGraph.GetTablaGuarniciones().Find(b).bEnGuarnicion ||
                !m_InfluenceGraph.CabeEjercito(uNodo) || !EsMando(b))
                continue;
            TAIGestionAction a(TA_DESACUARTELAR, GetIDJugador(), MINISTER_MILITAR);
            a.desacuartelar.uIDMando = b;
            a.desacuartelar.uIDProvincia = nodos[uNodo].data.uIDProvincia;
            m_AccionesPendientes.push_back(a);
            m_InfluenceGraph.MarcarGuarnicionOcupada(b);
        }
    }
}

// Moves battalions from the front of G into the units of U in order, and returns how many were
// placed. G is consumed by reference, so the caller sees what remains for a second pass.
uint32_t CAIGestion_Militar::InsertarEnUnidades(const std::vector<uint32_t>& U, std::deque<uint32_t>& G,
                                                uint32_t uModo)
{
    uint32_t uCuenta = 0;
    for (const uint32_t c : U)
    {
        uint32_t n = m_InfluenceGraph.GetCapacidadLibre(c, uModo);
        while (n > 0 && !G.empty())
        {
            const uint32_t b = G.front();
            G.pop_front();
            // A commander is taken off the queue without using a place. With room for 2 and a
            // queue of commander, 5, 6, 7, battalions 5 and 6 are inserted, 7 remains and the
            // count is 2.
            if (EsMando(b))
                continue;
            TAIGestionAction a(TA_INSERTAR_CUARTEL, GetIDJugador(), MINISTER_MILITAR);
            a.insertarCuartel.uIDAgrupacion = c;
            a.insertarCuartel.uIDEfectivo = b;
            a.insertarCuartel.bEsBatallon = uModo == kModoMandos;
            m_AccionesPendientes.push_back(a);
            // In command mode c is itself a garrisoned battalion, so it is marked in the garrison
            // table; otherwise it is an army and is marked as having an action.
            if (uModo == kModoMandos)
                m_InfluenceGraph.MarcarGuarnicionOcupada(c);
            else
                m_InfluenceGraph.MarcarEjercitoConAccion(c);
            m_InfluenceGraph.AnadirAUnidad(c, b, uModo);
            --n;
            ++uCuenta;
        }
    }
    return uCuenta;
}

void CAIGestion_Militar::PlanificarGuarniciones()
{
    const uint32_t A = GetIDJugador();
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    for (const uint32_t uNodo : NodosCapitales())
    {
        const uint32_t uEdificio = nodos[uNodo].data.uIDEdificioMilitar;
        if (uEdificio == 0)
            continue;
        const uint32_t K = m_InfluenceGraph.GetTablaEdificios().Find(uEdificio).uCapacidadCuartel;
        std::vector<uint32_t> ejercitos = UnidadesEnNodo(uNodo, A, false);
        OrdenarPorTamano(ejercitos);
        const std::vector<uint32_t> guarnicion = GuarnicionesEnNodo(uNodo);
        std::deque<uint32_t> G = OrdenarPorFuerza(guarnicion);

        // Armies get first choice of the strongest battalions; garrisoned commanders are offered
        // just what is left over.
        uint32_t e = InsertarEnUnidades(ejercitos, G, kModoEjercitos);
        if (!G.empty())
        {
            std::vector<uint32_t> mandos;
            // Reads the full garrison list rather than G, since the first pass has already taken
            // entries off G.
            for (const uint32_t b : guarnicion)
                if (m_InfluenceGraph.PuedeMandarEjercito(b))
                    mandos.push_back(b);
            e += InsertarEnUnidades(mandos, G, kModoMandos);
        }
        // Nothing placed while G still holds battalions means that no unit had room, so G is
        // untouched and its back is the weakest of the garrison. With a capacity of 4, a garrison
        // of 4 loses one battalion and a garrison of 3 loses none.
        if (e == 0 && guarnicion.size() == K && !G.empty())
        {
            TAIGestionAction a(TA_LICENCIAR_EFECTIVO, A, MINISTER_MILITAR);
            a.uPalabras[0] = G.back();
            a.uPalabras[1] = 0;
            a.uPalabras[2] = 1;
            m_AccionesPendientes.push_back(a);
        }
    }
}

void CAIGestion_Militar::CrearFlotas()
{
    if (m_svcMapaGestion.Get() == nullptr)
        return;
    const uint32_t A = GetIDJugador();
    const uint32_t uMax = Capacidad().uMaxFlotas;
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    for (const auto& entrada : m_InfluenceGraph.GetTablaPuertos().Find(A).GetMapa())
    {
        const uint32_t uNodo = entrada.first;
        if (uNodo >= nodos.size())
            continue;
        const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(nodos[uNodo].data.uIDProvincia);
        const uint32_t uIDPuerto = pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(3, A) : 0;
        // The cast gives null if the building is not a port, and such an entry is skipped just
        // like a province without one.
        auto* pPuerto = uIDPuerto != 0
                            ? dynamic_cast<CEdificioPuerto*>(m_svcMapaGestion->GetEdificio(uIDPuerto))
                            : nullptr;
        if (pPuerto == nullptr)
            continue;
        // Fleets stand at sea: the count that the sea's capacity limits is that of the port's sea.
        const uint32_t uFlotas =
            static_cast<uint32_t>(UnidadesEnNodo(entrada.second.uNodoMar, A, true).size());
        // This check also protects the unsigned subtraction below, which would wrap to a huge
        // number if the sea held more fleets than the maximum.
        if (uFlotas >= uMax)
            continue;
        std::vector<uint32_t> amarrados;
        pPuerto->GetEfectivos(amarrados);
        // With a maximum of 4, 3 fleets at sea and 5 ships moored, one ship leaves. The moored
        // list was filled beforehand, so its indices hold while ships are released.
        const size_t n = std::min<size_t>(uMax - uFlotas, amarrados.size());
        for (size_t i = 0; i < n; ++i)
            pPuerto->DesamarrarBarco(amarrados[i], StrHandle());
    }
}

#include "platform/Safeguards.h"
