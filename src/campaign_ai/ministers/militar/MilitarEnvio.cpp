// Which of the player's battalions it could send to another player: those whose absence costs its situation
// nothing, while the receiver can pay the treaty, up to the free places of the receiver's capital barracks.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIGestionConstants.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>

namespace
{
// Picks which of the own player's battalions could be given to player uX and writes their ids into
// out. Candidates come from garrisons and from armies standing where the player has a barracks
// that can take them; they are sorted least valuable first and tried one after another. Each trial
// withdraws the battalion from the influence graph, evaluates the situation and prices the offer
// gathered so far. Accepted battalions stay withdrawn while later ones are tried, so their losses
// add up, and the end puts them back.
constexpr uint32_t kMascaraEnvio = 2 | 4 | 16 | 32 | 128 | 256;

const CEdificioMilitar* Cuartel(const svcMapaGestion& mapa, uint32_t uIDProvincia, uint32_t uIDJugador)
{
    // A missing province, a missing building and a building of another class all end as null, so
    // callers need a single check.
    const CProvincia* pProvincia = mapa.GetProvincia(uIDProvincia);
    return pProvincia != nullptr ? dynamic_cast<const CEdificioMilitar*>(
                                       mapa.GetEdificio(pProvincia->GetIDEdificioMilitar(uIDJugador)))
                                 : nullptr;
}
} // namespace

void CAIGestion_Militar::GetBatallonesParaEnvio(uint32_t uX, std::vector<uint32_t>& out)
{
    out.clear();
    // Without the graph, the map or the military manager, out stays empty, as it does when the
    // receiver has no free place.
    if (!m_bGrafoListo || m_svcMapaGestion.Get() == nullptr || m_svcGestorMilitar.Get() == nullptr)
        return;
    const svcMapaGestion& mapa = *m_svcMapaGestion.Get();
    const CEdificioMilitar* pDestino = Cuartel(mapa, mapa.GetIDProvinciaCapitalJugador(uX), 0);
    const uint32_t m = pDestino != nullptr ? pDestino->GetPlazasLibres() : 0;
    if (m == 0)
        return;
    out.reserve(m);
    const uint32_t A = GetIDJugador();
    IAIGestion_President* pX =
        m_IAIGestionControl.Get() != nullptr
            ? dynamic_cast<IAIGestion_President*>(m_IAIGestionControl->GetPresidente(uX))
            : nullptr;
    // A receiver without an AI president counts as having 0 to spend, so then an offer passes just
    // when its price is not negative.
    const int64_t O = pX != nullptr ? pX->GetPresupuestoRiqueza(TR_DINERO, TH_NULL, false) : 0;

    CIdSet guarnicion;
    m_svcGestorMilitar->GetEfectivosEnEdificiosJugador(A, guarnicion, 0);
    std::vector<uint32_t> C(guarnicion.begin(), guarnicion.end());
    CIdSet ejercitos;
    m_svcGestorMilitar->GetInfoCreacion(0, A, ejercitos);
    for (const uint32_t e : ejercitos)
    {
        const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(e);
        const CEdificioMilitar* pCuartel =
            pEjercito != nullptr ? Cuartel(mapa, pEjercito->GetIDProvincia(), A) : nullptr;
        if (pCuartel == nullptr)
            continue;
        CKeyedPoolList batallones(true);
        pEjercito->GetBatallones(batallones);
        for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
            if (pCuartel->PuedeAcuartelar(p->m_data, true, true))
                C.push_back(p->m_data);
    }
    // The least valuable first: less experience, then less upkeep, resources compared in their order.
    const auto Mantenimiento = [&](uint32_t b)
    {
        return m_CEvaluadorReglas.Get() != nullptr
                   ? m_CEvaluadorReglas->GetMantenimientoBatallonUbicacion(A, b)
                   : sRiquezas();
    };
    // Keys compare element by element: experience 10 with a first upkeep amount of 3 comes before
    // experience 10 with 5, and both before experience 11 whatever its upkeep.
    const auto Clave = [&](uint32_t b)
    {
        std::vector<int64_t> k{static_cast<int64_t>(m_svcGestorMilitar->GetExperienciaEfectivo(b, 0))};
        const sRiquezas r = Mantenimiento(b);
        for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
            k.push_back(r.Get(i));
        return k;
    };
    std::vector<std::pair<std::vector<int64_t>, uint32_t>> ordenados;
    for (const uint32_t b : C)
        ordenados.emplace_back(Clave(b), b);
    std::stable_sort(ordenados.begin(), ordenados.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });

    TMensajeDiplomatico M;
    M.uIDJugadorEmisor = A;
    M.uIDJugadorReceptor = uX;
    M.tipo = svcGestorDiplomacia::MD_ENVIO_EFECTIVOS;
    M.bUltimatum = true;
    IAIGestion_President* pPresident = GetPresident();
    const auto* pD =
        pPresident != nullptr
            ? dynamic_cast<const CAIGestion_Diplomatic*>(pPresident->GetMinister(MINISTER_DIPLOMATIC))
            : nullptr;
    CAIGestion_ListaSituacionMilitar L(A, 500);
    L.Assign(m_SituacionActual);

    // Withdrawal and return must take the same branch. It is chosen from the military manager's
    // army of the battalion, 0 meaning garrison, and not from the graph that the trial changes.
    const auto Sacar = [&](uint32_t b, bool bSacar)
    {
        const bool bGuarnicion = m_svcGestorMilitar->GetIDEjercitoDeBatallon(b) == 0;
        if (bGuarnicion)
            bSacar ? m_InfluenceGraph.RetirarGuarnicion(b) : m_InfluenceGraph.ReponerGuarnicion(b);
        else
            bSacar ? m_InfluenceGraph.SacarBatallon(b) : m_InfluenceGraph.DevolverBatallon(b);
    };
    for (const auto& [clave, b] : ordenados)
    {
        Sacar(b, true);
        EvaluarSituacion(L, CAIGestion_EvaluadorSituacionMilitar::kProvincias);
        if (m_SituacionActual.RelativeGain(L, kMascaraEnvio) >= 0.0f)
        {
            M.oferta.setBatallones.Insert(b);
            const int64_t iPrecio = pD != nullptr ? pD->GetTreatyPrice(M, false) : 0;
            // The price covers the whole offer, not just b. With O = 500, a first battalion giving
            // -400 is taken; if a second brings it to -600, 500 >= 600 fails, so that one leaves
            // the offer and returns to the graph, and the walk goes on with the next.
            if (O >= -iPrecio)
            {
                out.push_back(b);
                if (out.size() >= m)
                    break;
                continue;
            }
            M.oferta.setBatallones.Remove(b);
        }
        Sacar(b, false);
    }
    // Battalions turned down are already back; those in out, including the one that ended the
    // loop, are still withdrawn.
    for (const uint32_t b : out)
        Sacar(b, false);
}

#include "platform/Safeguards.h"
