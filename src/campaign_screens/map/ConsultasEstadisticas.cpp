// The statistics mode's strength, technology and building figures, read from the campaign.
#include "campaign_screens/map/ConsultasEstadisticas.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "campaign/state/records/IdSet.h"
#include "core/containers/KeyedPoolList.h"
#include "core/strings/StrHandle.h"

#include <set>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// Level-history entries the bars show.
constexpr uint32_t kNivelesMostrados = 3;
/// Building branches 0 to 3, shown from branch 3 down.
constexpr uint32_t kRamas = 4;

const CJugador* JugadorDe(const SServiciosEstadisticas& s, uint32_t uIDJugador)
{
    return s.pJugadores != nullptr ? s.pJugadores->GetJugador(uIDJugador) : nullptr;
}

// Dereferences s.pConflictos unchecked, as do the other strength helpers, so the public functions
// test it before calling them.
float ValorEjercitos(const SServiciosEstadisticas& s, const CProvincia& provincia, uint32_t uIDJugador)
{
    CKeyedPoolList ejercitos(true);
    provincia.GetAgrupacionesJugador(uIDJugador, ejercitos);
    TPresenciaMilitar presencia;
    s.pConflictos->GetValorCombateEjercito(presencia, ejercitos);
    return presencia.fValorBando;
}

float ValorFlotas(const SServiciosEstadisticas& s, const CProvincia& provincia, uint32_t uIDJugador)
{
    CKeyedPoolList lista(true);
    provincia.GetAgrupacionesJugador(uIDJugador, lista);
    // The fleet evaluation takes an ID set, so the IDs are copied over from the pooled list.
    CIdSet flotas;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        flotas.Insert(p->m_data);
    TPresenciaMilitar presencia;
    s.pConflictos->GetValorCombateFlotas(presencia, flotas);
    return presencia.fValorBando;
}

/// The battalions garrisoned in the owner's barracks of the province.
float ValorGuarnicion(const SServiciosEstadisticas& s, const CProvincia& provincia, uint32_t uIDJugador)
{
    const uint32_t uIDCuartel = provincia.GetIDEdificioMilitar(uIDJugador);
    const auto* pCuartel = uIDCuartel != 0 ? dynamic_cast<const CEdificioMilitar*>(s.pMapa->GetEdificio(uIDCuartel))
                                           : nullptr;
    // The barracks must exist and belong to the player. The military manager is tested here
    // because the public functions do not require it; without it the garrison simply counts as 0.
    if (pCuartel == nullptr || pCuartel->GetIDJugador() != uIDJugador || s.pMilitar == nullptr)
        return 0.0f;
    CIdSet alojados;
    s.pMilitar->GetEfectivosAlojados(uIDCuartel, 0, alojados);
    // The units housed in the building are narrowed to those the barracks itself reports as
    // garrisoned, and only these are valued.
    CIdSet guarnicion;
    for (const uint32_t uID : alojados)
        if (pCuartel->EstaAcuartelado(uID))
            guarnicion.Insert(uID);
    TPresenciaMilitar presencia;
    s.pConflictos->GetValorCombateBatallones(guarnicion, presencia);
    return presencia.fValorBando;
}

/// The ships moored for the owner at the province's port.
float ValorAmarrados(const SServiciosEstadisticas& s, const CProvincia& provincia, uint32_t uIDJugador)
{
    const uint32_t uIDPuerto = provincia.GetIDEdificioPuerto();
    const auto* pPuerto =
        uIDPuerto != 0 ? dynamic_cast<const CEdificioPuerto*>(s.pMapa->GetEdificio(uIDPuerto)) : nullptr;
    // A port held by another player adds nothing, even if the player has other forces in the
    // province.
    if (pPuerto == nullptr || pPuerto->GetIDJugador() != uIDJugador)
        return 0.0f;
    std::vector<uint32_t> amarrados;
    pPuerto->GetEfectivos(amarrados);
    CKeyedPoolList barcos(true);
    for (const uint32_t uID : amarrados)
        barcos.Insert(uID);
    TPresenciaMilitar presencia;
    s.pConflictos->GetValorCombateBarcos(barcos, presencia);
    return presencia.fValorBando;
}

/// Distinct building definitions of the owner in the land province that serve it now, by branch.
void ContarUsables(const SServiciosEstadisticas& s, const CJugador& jugador, const CProvinciaTerrestre& provincia,
                   uint32_t uIDJugador, float afUsables[kRamas])
{
    // A siege removes the province's usable buildings only; Edificios still counts what could be
    // built there.
    if (provincia.IsAsediada())
        return;
    // The set lives for one province. Two buildings of one definition count once here, while the
    // same definition in another province counts again.
    std::set<uint32_t> vistos;
    for (const CEdificio* pEdificio : provincia.GetEdificios())
    {
        if (pEdificio == nullptr || pEdificio->GetIDJugador() != uIDJugador || !pEdificio->IsUsable())
            continue;
        const uint32_t uIdx = pEdificio->GetIdxIDDef();
        const uint32_t uTecnologia = s.pTecnologias->FindTecnologiaPorConstruccion(uIdx);
        // An ID of 0 means that no technology unlocks the building, so it needs no research check.
        if (uTecnologia != 0 && !jugador.HaInvestigadoTecnologia(uTecnologia))
            continue;
        const uint32_t uRama = s.pConstrucciones->GetRama(uIdx);
        // The range test comes first, so an out-of-range branch neither enters the set nor writes
        // outside the array. The index is mirrored: branch 3 lands in slot 0 and branch 0 in slot
        // 3.
        if (uRama < kRamas && vistos.insert(uIdx).second)
            afUsables[kRamas - 1 - uRama] += 1.0f;
    }
}
} // namespace

namespace consultas_estadisticas
{
// Adds up the strength of uIDJugador, but only over the provinces in the observer's scope, so the
// same player can show different totals to different observers. Both outputs are zeroed first and
// stay 0 if the observer or a needed service is absent.
void PoderMilitar(const SServiciosEstadisticas& s, uint32_t uIDJugador, uint32_t uIDObservador, float& fTierra,
                  float& fMar)
{
    fTierra = 0.0f;
    fMar = 0.0f;
    const CJugador* pObservador = JugadorDe(s, uIDObservador);
    if (pObservador == nullptr || s.pMapa == nullptr || s.pConflictos == nullptr)
        return;
    CKeyedPoolList ambito(true);
    pObservador->GetProvinciasEnAmbito(0, ambito);
    for (const CKeyedPoolList::SNode* p = ambito.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CProvincia* pProvincia = s.pMapa->GetProvincia(p->m_data);
        if (pProvincia == nullptr)
            continue;
        // Type 0 provinces give armies and garrison to the land total and ships moored in port to
        // the sea total. Other types give only their fleets.
        if (s.pMapa->GetTipoProvincia(p->m_data) == 0)
        {
            fTierra += ValorEjercitos(s, *pProvincia, uIDJugador) + ValorGuarnicion(s, *pProvincia, uIDJugador);
            fMar += ValorAmarrados(s, *pProvincia, uIDJugador);
        }
        else
            fMar += ValorFlotas(s, *pProvincia, uIDJugador);
    }
}

// Gives the land part of PoderMilitar for one province, without a scope test; moored ships and
// fleets are left out.
float PoderMilitarProvincia(const SServiciosEstadisticas& s, uint32_t uIDProvincia, uint32_t uIDJugador)
{
    const CProvincia* pProvincia = s.pMapa != nullptr ? s.pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr || s.pConflictos == nullptr)
        return 0.0f;
    return ValorEjercitos(s, *pProvincia, uIDJugador) + ValorGuarnicion(s, *pProvincia, uIDJugador);
}

void Tecnologias(const SServiciosEstadisticas& s, uint32_t uIDJugador, float afHechas[3], float afTotales[3])
{
    const CJugador* pJugador = JugadorDe(s, uIDJugador);
    for (uint32_t i = 0; i < kNivelesMostrados; ++i)
    {
        // Zeroed before any skip, so an unused level shows 0 of 0 instead of old values.
        afHechas[i] = 0.0f;
        afTotales[i] = 0.0f;
        // A missing player yields an empty handle, and the test below then skips the level before
        // pJugador is dereferenced.
        const StrHandle hNivel = pJugador != nullptr ? pJugador->GetNivelHistorial(i) : StrHandle();
        // The empty name would count every researched technology.
        if (!hNivel || hNivel.Text()[0] == '\0')
            continue;
        afHechas[i] = static_cast<float>(pJugador->GetNumTecnologiasInvestigadas(hNivel));
        // The researched count is already stored at this point, so without the definitions or the
        // tree it stands beside a total of 0.
        if (s.pTecnologias == nullptr || s.pArbol == nullptr)
            continue;
        // The total is found by walking all definitions and counting those whose branch in the
        // tree is this level's name.
        for (const auto& pDef : s.pTecnologias->GetDefs())
            if (pDef != nullptr && s.pArbol->GetRamaTecnologia(pDef->uIdxIDThis) == hNivel)
                afTotales[i] += 1.0f;
    }
}

void Edificios(const SServiciosEstadisticas& s, uint32_t uIDJugador, float afUsables[4], float afPosibles[4])
{
    for (uint32_t k = 0; k < kRamas; ++k)
        afUsables[k] = afPosibles[k] = 0.0f;
    const CJugador* pJugador = JugadorDe(s, uIDJugador);
    if (pJugador == nullptr || s.pMapa == nullptr || s.pTecnologias == nullptr || s.pConstrucciones == nullptr)
        return;
    // The candidate constructions depend on the player's level history and not on a province, so
    // they are gathered once and filtered anew for each province below.
    CKeyedPoolList niveles(true);
    if (s.pArbol != nullptr)
        for (uint32_t i = 0; i < kNivelesMostrados; ++i)
            if (const StrHandle hNivel = pJugador->GetNivelHistorial(i); hNivel && hNivel.Text()[0] != '\0')
                s.pArbol->GetConstruccionesRama(hNivel, niveles);
    CKeyedPoolList provincias(true);
    pJugador->GetProvincias(provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // The cast also drops provinces that are not land and IDs that resolve to nothing.
        const auto* pProvincia = dynamic_cast<const CProvinciaTerrestre*>(s.pMapa->GetProvincia(p->m_data));
        if (pProvincia == nullptr)
            continue;
        // Runs before the rules check, so usable buildings are still counted when there is no rule
        // evaluator and the possible ones stay 0.
        ContarUsables(s, *pJugador, *pProvincia, uIDJugador, afUsables);
        if (s.pReglas == nullptr)
            continue;
        // A fresh list per province makes a construction allowed in two provinces count twice, in
        // step with the per-province count of usable ones.
        CKeyedPoolList posibles(true);
        s.pReglas->FiltrarConstruccionesPorAplicacion(niveles, posibles, pProvincia->GetMascaraUbicacion(uIDJugador),
                                                      p->m_data);
        for (const CKeyedPoolList::SNode* q = posibles.GetFirst(); q != nullptr; q = q->m_pNext)
            if (const uint32_t uRama = s.pConstrucciones->GetRama(q->m_data); uRama < kRamas)
                afPosibles[kRamas - 1 - uRama] += 1.0f;
    }
}
} // namespace consultas_estadisticas
