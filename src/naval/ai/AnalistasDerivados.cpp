// Weak points and victory from the battle analyst's reports.
#include "naval/ai/AnalistasDerivados.h"

#include "naval/ai/AnalistaBatalla.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>

// Derives two kinds of measure from the battle analyst's reports: how weak each ship is, and how
// the two sides stand against each other. Both are computed on request, by comparing their own
// stamp with that of the reports and recomputing in place when these are not older. The relative
// weak points join the two, dividing a ship's measures by a side's victory. The battle analyst is
// used without a null check, so it has to exist for as long as these objects are asked.
svcAnalistaPuntosDebiles::svcAnalistaPuntosDebiles(svcAnalistaBatalla* pBatalla, const svcGestorBarcos* pGestor)
    : m_pBatalla(pBatalla), m_pGestor(pGestor)
{
}

void svcAnalistaPuntosDebiles::Init()
{
    if (m_bInicializado || m_pGestor == nullptr)
        return;
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
    {
        Informe_PuntosDebiles informe;
        informe.idBarco = uID;
        // Reads the battle report of the same ship, so the battle analyst's Init has to run first;
        // otherwise the report stays empty and inactive.
        Calcular(informe);
        m_mInformes.insert_or_assign(uID, informe);
    }
}

const Informe_PuntosDebiles* svcAnalistaPuntosDebiles::GetInforme(uint32_t uBarco)
{
    const auto it = m_mInformes.find(uBarco);
    if (it == m_mInformes.end())
        return nullptr;
    const Informe_AnalistaBatalla* pBatalla = m_pBatalla->GetInforme(uBarco);
    // Equal stamps recompute as well, because the battle analyst's first Update carries the same
    // stamp 0 as its Init.
    if (pBatalla != nullptr && pBatalla->m_uLastUpdate >= it->second.m_uLastUpdate)
        Calcular(it->second);
    return &it->second;
}

void svcAnalistaPuntosDebiles::Calcular(Informe_PuntosDebiles& informe)
{
    const Informe_AnalistaBatalla* pB = m_pBatalla->GetInforme(informe.idBarco);
    if (pB == nullptr)
        return;
    informe.m_uLastUpdate = pB->m_uLastUpdate;
    if (!pB->m_bActive)
    {
        // Only the flag changes for a ship that is out; its last measures remain, so readers must
        // look at m_bActive first.
        informe.m_bActive = false;
        return;
    }
    const float fCasco = pB->m_fDanyos[0];
    const float fTripulacion = pB->m_fDanyos[1];
    // Grows as hull and active guns shrink: a hull of 0.25 and guns of 0.2 give 0.75 * 0.8 = 0.6.
    informe.m_fPuedeDestruirse = (1.0f - fCasco) * (1.0f - pB->m_fCanyones);
    // Silenced guns and a thin crew raise it: guns 0.4 at most and 0.2 active with a crew of 0.5
    // give (0.4 - 0.15) * 0.8 = 0.2. The 1.3 leaves a factor of 0.3 at a crew of 1.
    informe.m_fPuedeCapturarse = (pB->m_fCanyonesMax - 0.75f * pB->m_fCanyones) * (1.3f - fTripulacion);
    // A damaged ship is worth protecting in proportion to the guns it still has; with none the
    // value is 0.
    informe.m_fNecesitaProteccion = (1.0f - pB->m_fDanyosRel) * pB->m_fCanyones;
    // Positive only once the worst of hull, crew and sails falls under 0.3 of the ship's type:
    // 0.15 gives about 0.5, and 0 about 1.
    const float fHuir = (0.3f - pB->m_fDanyosRel) * 3.33f;
    informe.m_fNecesitaHuir = fHuir > 0.0f ? fHuir : 0.0f;
    informe.m_bActive = true;
}

svcAnalistaVictoria::svcAnalistaVictoria(svcAnalistaBatalla* pBatalla, svcAnalistaPuntosDebiles* pPuntos,
                                         const svcGestorBarcos* pGestor)
    : m_pBatalla(pBatalla), m_pPuntos(pPuntos), m_pGestor(pGestor)
{
}

const Informe_AnalistaVictoria& svcAnalistaVictoria::GetInforme()
{
    uint32_t uMasNuevo = 0;
    if (m_pGestor != nullptr)
        for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
            if (const Informe_AnalistaBatalla* pB = m_pBatalla->GetInforme(uID))
                uMasNuevo = std::max(uMasNuevo, pB->m_uLastUpdate);
    // The newest stamp is taken over all ships, those out included, while the stored one comes
    // from active ships alone.
    if (!m_bCalculado || uMasNuevo >= m_tInforme.m_uLastUpdate)
        Calcular();
    return m_tInforme;
}

void svcAnalistaVictoria::Calcular()
{
    m_bCalculado = true;
    m_tInforme.m_uLastUpdate = 0;
    // s0 gathers side 0 and s1 any other side number, kSinBando included.
    float s0 = 0.0f;
    float s1 = 0.0f;
    if (m_pGestor != nullptr)
        for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
        {
            const Informe_AnalistaBatalla* pB = m_pBatalla->GetInforme(uID);
            if (pB == nullptr || !pB->m_bActive)
                continue;
            (pB->m_eBando == 0 ? s0 : s1) += pB->m_fDanyonsMin;
            m_tInforme.m_uLastUpdate = std::max(m_tInforme.m_uLastUpdate, pB->m_uLastUpdate);
        }
    const float m = std::max(s0, s1);
    // With nothing left on either side the battle counts as even rather than undefined: the estimate feeds
    // task weights and their sort.
    if (!(m > 0.0f))
    {
        m_tInforme.m_fVictoria = {1.0f, 1.0f};
        return;
    }
    // The lead is divided by the stronger sum: 2 against 1 gives 1.5 and 0.5.
    m_tInforme.m_fVictoria = {1.0f + (s0 - s1) / m, 1.0f + (s1 - s0) / m};
}

Informe_PuntosDebiles svcAnalistaVictoria::GetPuntosDebilesRel(uint32_t uBando, uint32_t uBarco)
{
    const Informe_PuntosDebiles* pPuntos = m_pPuntos->GetInforme(uBarco);
    // A copy, so that the divisions below leave the stored report alone.
    Informe_PuntosDebiles copia = pPuntos != nullptr ? *pPuntos : Informe_PuntosDebiles{};
    if (!copia.m_bActive)
        return copia;
    // A side number of 2 or more reads the victory of side 0.
    const float fVictoria = GetInforme().m_fVictoria[uBando < 2 ? uBando : 0];
    // A side with nothing left keeps its measures undivided.
    if (fVictoria == 0.0f)
        return copia;
    // A losing side sees larger measures and a winning one smaller: 0.6 becomes 1.2 at a victory
    // of 0.5 and 0.3 at 2.
    copia.m_fPuedeDestruirse /= fVictoria;
    copia.m_fPuedeCapturarse /= fVictoria;
    copia.m_fNecesitaProteccion /= fVictoria;
    copia.m_fNecesitaHuir /= fVictoria;
    return copia;
}
