// The battle analyst's reports: built once per ship at the start, refreshed each period while the ship
// fights; a ship sunk, adrift, boarding or fleeing keeps its last measures and counts as out.
#include "naval/ai/AnalistaBatalla.h"

#include "naval/ai/AngulosNaval.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>

namespace
{
// Turns the state of each ship into a report of fractions that other analysts read. Init first
// finds the reference maxima, then builds a report per ship through Refrescar; Update later runs
// Refrescar over all of them and advances the tick count that stamps them. Distances are not part
// of a refresh: a report works them out when asked and keeps them until its next full refresh
// clears them. A ship without a motor has a top speed of 0.
float VelocidadMaxima(CBarcoBase& barco)
{
    const CMotorBarco* pMotor = barco.GetMovimiento().GetMotor();
    return pMotor != nullptr ? pMotor->GetVelocidadMaxViento() : 0.0f;
}
} // namespace

float Informe_AnalistaBatalla::GetDistance(uint32_t uOtro)
{
    // The cached value stands even if the other ship has moved since; only this report's own
    // refresh drops it.
    if (const auto it = m_mDistancias.find(uOtro); it != m_mDistancias.end())
        return it->second;
    const CBarcoBase* pOtro = m_pGestor != nullptr ? m_pGestor->GetBarco(uOtro) : nullptr;
    const CBarcoBase* pYo = m_pGestor != nullptr ? m_pGestor->GetBarco(m_idBarco) : nullptr;
    // A failed lookup returns before the cache is written, so the next call tries again.
    if (pOtro == nullptr || pYo == nullptr || pOtro->GetMovimiento().GetMotor() == nullptr ||
        pYo->GetMovimiento().GetMotor() == nullptr)
        return 0.0f;
    const float fDist2 = naval::Distancia2(pYo->GetMovimiento().GetMotor()->GetPosicion(),
                                           pOtro->GetMovimiento().GetMotor()->GetPosicion());
    // No square root is taken, so the result orders distances but does not grow in proportion to
    // them. On a 100 by 100 sea, ships 50 apart give 2500 / 20000 = 0.125. A work size left at 0
    // gives 0.
    const float fValor = FraccionDe(fDist2, m_WorkSize.x * m_WorkSize.x + m_WorkSize.y * m_WorkSize.y);
    m_mDistancias[uOtro] = fValor;
    return fValor;
}

svcAnalistaBatalla::svcAnalistaBatalla(const svcGestorBarcos* pGestor, const svcMapaNaval* pMapa,
                                       const svcCombateNaval* pCombate)
    : m_pGestor(pGestor), m_pMapa(pMapa), m_pCombate(pCombate)
{
}

bool svcAnalistaBatalla::Init()
{
    if (m_bInicializado || m_pGestor == nullptr)
        return true;
    m_tMaximos = {};
    // The maxima need a pass of their own: the reports built below divide by them, so the fastest
    // ship must be known before the first report is filled. An ID of 0 ends the walk.
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
        if (CBarcoBase* pBarco = m_pGestor->GetBarco(uID))
            m_tMaximos.velocidad = std::max(m_tMaximos.velocidad, VelocidadMaxima(*pBarco));
    // Ship type 0 is the yardstick for points and guns. Without it these maxima stay 0 and
    // FraccionDe turns the fractions based on them into 0.
    if (const TTipoBarco* pNavio = m_pCombate != nullptr ? m_pCombate->GetTipoBarco(0) : nullptr)
    {
        m_tMaximos.casco = pNavio->m_fCasco;
        m_tMaximos.tripulacion = pNavio->m_fTripulacion;
        m_tMaximos.velamen = pNavio->m_fVelamen;
        m_tMaximos.canyones = static_cast<float>(pNavio->m_iNumCanyones);
    }
    m_uTickCount = 0;
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = m_pGestor->GetBarco(uID);
        if (pBarco == nullptr)
            continue;
        Informe_AnalistaBatalla informe;
        informe.m_idBarco = uID;
        informe.m_pBarco = pBarco;
        // Starts as active so that Refrescar only has to switch it off for a ship that is already
        // out.
        informe.m_bActive = true;
        informe.m_pGestor = m_pGestor;
        if (m_pMapa != nullptr)
            informe.m_WorkSize = m_pMapa->GetWorkSize();
        // Counts group 0 alone, while m_fCanyones averages the active guns of groups 0 and 1
        // against the same maximum.
        informe.m_fCanyonesMax =
            FraccionDe(static_cast<float>(pBarco->GetConos().GetNumCanyones(0)), m_tMaximos.canyones);
        informe.m_fVelocidadMax = FraccionDe(VelocidadMaxima(*pBarco), m_tMaximos.velocidad);
        Refrescar(informe);
        m_mInformes.insert_or_assign(uID, std::move(informe));
    }
    // Refrescar raises the flag for a ship that is out from the start; that is the opening state
    // and not a change, so it is cleared.
    m_bChangedActiveAgents = false;
    return true;
}

void svcAnalistaBatalla::Update()
{
    // Cleared before the loop, so after Update the flag speaks of this pass.
    m_bChangedActiveAgents = false;
    for (auto& [uID, informe] : m_mInformes)
        Refrescar(informe);
    // Advanced after the refresh: the first Update stamps its reports 0, just as Init did, and the
    // second stamps them 1. Readers must therefore treat an equal stamp as possibly newer.
    ++m_uTickCount;
}

Informe_AnalistaBatalla* svcAnalistaBatalla::GetInforme(uint32_t uBarco)
{
    const auto it = m_mInformes.find(uBarco);
    if (it == m_mInformes.end())
        return nullptr;
    // A report stays old until a refresh finds its ship fighting. A ship out since Init is thus
    // tried again at each request, and may raise the change flag between two updates.
    if (it->second.m_bOld)
        Refrescar(it->second);
    return &it->second;
}

void svcAnalistaBatalla::Refrescar(Informe_AnalistaBatalla& informe)
{
    // Looked up afresh: a ship taken out of the battle leaves no pointer behind.
    CBarcoBase* pBarco = m_pGestor != nullptr ? m_pGestor->GetBarco(informe.m_idBarco) : nullptr;
    informe.m_pBarco = pBarco;
    const CBarcoAI* pAI = pBarco != nullptr ? pBarco->GetAI() : nullptr;
    // No controller counts as dead. A controller also implies a ship, so the test below may use
    // pBarco once pAI is known to be set.
    const uint32_t uAccion = pAI != nullptr ? pAI->GetAccion() : CBarcoAI::kAccionMuerto;
    // A dead ship is out as well: one that sailed off the map is removed without sinking, and counted on it
    // would stay a target that every attack sent after it gives up at once, planning again each time.
    if (pAI == nullptr || pBarco->GetDatos().m_bHundido || pBarco->GetDatos().m_bDeriva ||
        uAccion == CBarcoAI::kAccionMuerto || uAccion == CBarcoAI::kAccionAbordaje ||
        uAccion == CBarcoAI::kAccionHuida)
    {
        if (informe.m_bActive)
            m_bChangedActiveAgents = true;
        informe.m_bActive = false;
        // Leaves before the stamp, the measures and the cached distances are touched, so they stay
        // as they were when the ship last fought.
        return;
    }
    if (!informe.m_bActive)
        m_bChangedActiveAgents = true;
    informe.m_bActive = true;
    informe.m_eBando = pAI->GetBandoEfectivo(true);
    informe.m_mDistancias.clear();
    const TTipoBarco& puntos = pBarco->GetDatos().m_tBarcoCombate;
    const TTipoBarco& tipo = pBarco->GetTipoCompleto();
    // Despite the name these hold what is left, not what is lost: a hull of 300 against a
    // reference of 1200 gives 0.25.
    informe.m_fDanyos = {FraccionDe(puntos.m_fCasco, m_tMaximos.casco),
                         FraccionDe(puntos.m_fTripulacion, m_tMaximos.tripulacion),
                         FraccionDe(puntos.m_fVelamen, m_tMaximos.velamen)};
    informe.m_fDanyonsMin = std::min({informe.m_fDanyos[0], informe.m_fDanyos[1], informe.m_fDanyos[2]});
    const float fVelas = FraccionDe(puntos.m_fVelamen, tipo.m_fVelamen);
    // Measured against the ship's own type, the same hull of 300 on a type of 400 gives 0.75: a
    // small ship in good order is weak by m_fDanyonsMin yet sound by this value.
    informe.m_fDanyosRel =
        std::min({FraccionDe(puntos.m_fCasco, tipo.m_fCasco), FraccionDe(puntos.m_fTripulacion, tipo.m_fTripulacion),
                  fVelas});
    informe.m_eMunicionActiva = pBarco->GetDatos().m_TipoMunicion;
    // An estimate from the sails, not the speed being sailed: half the sails on a top speed of 0.8
    // give 0.4.
    informe.m_fVelocidad = fVelas * informe.m_fVelocidadMax;
    const svcConoDisparo& conos = pBarco->GetConos();
    // The mean of both groups: 20 and 10 active guns against a maximum of 100 give (0.2 + 0.1) *
    // 0.5 = 0.15.
    informe.m_fCanyones = (FraccionDe(static_cast<float>(conos.GetNumCanyonesActivos(1)), m_tMaximos.canyones) +
                           FraccionDe(static_cast<float>(conos.GetNumCanyonesActivos(0)), m_tMaximos.canyones)) *
                          0.5f;
    informe.m_bOld = false;
    informe.m_uLastUpdate = m_uTickCount;
}
