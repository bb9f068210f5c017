// The watched battle's camera: the closest enemy battalions, looked at every few seconds.
#include "battle/mode/procs/WatchedBattleCamera.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/states/TropaState.h"
#include "graphics/camera/Camera.h"

// Moves the camera to the fighting at intervals: Step counts logic steps, FightCentre gathers the
// living battalions and ClosestEnemyPairCentre picks the point. The counter is tested before it is
// raised, so the first call looks at once and the next looks come at calls 51 and 101. With no
// enemies in contact the camera is left alone.
void CWatchedBattleCamera::Step()
{
    if (m_pCamera == nullptr || m_pTropas == nullptr || m_uSteps++ % kStepsBetweenLooks != 0)
        return;
    // The travel ends with the camera looking at the point.
    if (const std::optional<TVector2> centre = FightCentre())
        m_pCamera->GoTo(*centre, 0);
}

std::optional<TVector2> ClosestEnemyPairCentre(const std::vector<SSidePoint>& points, float fContact)
{
    std::optional<TVector2> centre;
    // Distances are compared squared, which spares the root: a contact of 6000 gives a limit of
    // 36,000,000, and a pair 3000 by 4000 apart measures 25,000,000 and passes.
    float fBest = fContact * fContact;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
        {
            if (points[i].uSide == points[j].uSide)
                continue;
            const float dx = points[i].pos.x - points[j].pos.x;
            const float dz = points[i].pos.y - points[j].pos.y;
            const float fDistance = dx * dx + dz * dz;
            if (fDistance <= fBest)
            {
                fBest = fDistance;
                centre = TVector2{(points[i].pos.x + points[j].pos.x) * 0.5f,
                                  (points[i].pos.y + points[j].pos.y) * 0.5f};
            }
        }
    return centre;
}

std::optional<TVector2> CWatchedBattleCamera::FightCentre() const
{
    if (m_pTropas == nullptr)
        return std::nullopt;
    std::vector<SSidePoint> tropas;
    // Id 0 ends the walk. Dead battalions and sides other than 0 and 1 are left out.
    for (uint32_t uID = m_pTropas->GetFirstTropaId(); uID != 0; uID = m_pTropas->GetNextTropaId(uID))
    {
        const CTropaBase* pTropa = m_pTropas->FindTropa(uID);
        if (pTropa == nullptr || pTropa->GetStateAction() == kTropaMuerta ||
            pTropa->m_svcDatosTropa.m_TipoBando > 1)
            continue;
        tropas.push_back({pTropa->m_svcDatosTropa.m_TipoBando, pTropa->m_svcDatosTropa.m_Pos.pos});
    }
    return ClosestEnemyPairCentre(tropas, kContactDistance);
}

#include "platform/Safeguards.h"
