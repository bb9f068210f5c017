// The watched naval battle's camera: the closest enemy ships still fighting, looked at every few seconds.
#include "naval/mode/CamaraVigiaNaval.h"

#include "battle/mode/procs/WatchedBattleCamera.h"
#include "graphics/camera/Camera.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <vector>

#include "platform/Safeguards.h"

// Steers the watched battle's camera from the logic step. Paso counts its calls and, on every
// fiftieth, asks CentroDelCombate for a point to travel to. That method walks the ship manager
// afresh at each look, keeps no list in between, and leaves the choice of the pair to
// ClosestEnemyPairCentre. When it finds no point, the camera gets no order.
void CCamaraVigiaNaval::Paso()
{
    // The old value of the counter is tested, so steps 0, 50 and 100 look and the very first step
    // already does. The null tests come first, so the counter stands still without a camera or
    // ships.
    if (m_pCamara == nullptr || m_pBarcos == nullptr || m_uPasos++ % kPasosEntreMiradas != 0)
        return;
    if (const std::optional<TVector2> centro = CentroDelCombate())
        m_pCamara->GoTo(*centro, 0);
}

std::optional<TVector2> CCamaraVigiaNaval::CentroDelCombate() const
{
    if (m_pBarcos == nullptr)
        return std::nullopt;
    std::vector<SSidePoint> barcos;
    for (uint32_t uID = m_pBarcos->GetFirstBarcoID(); uID != 0; uID = m_pBarcos->GetNextBarcoID(uID))
    {
        const CBarcoBase* pBarco = m_pBarcos->GetBarco(uID);
        const CBarcoAI* pAI = pBarco != nullptr ? pBarco->GetAI() : nullptr;
        const CMotorBarco* pMotor = pBarco != nullptr ? pBarco->GetMovimiento().GetMotor() : nullptr;
        if (pAI == nullptr || pMotor == nullptr || pAI->GetAccion() == CBarcoAI::kAccionMuerto)
            continue;
        const int32_t iBando = pAI->GetBandoEfectivo(true);
        // Any other side is dropped before the cast to unsigned below, where a negative number
        // would become a huge one.
        if (iBando != 0 && iBando != 1)
            continue;
        barcos.push_back({static_cast<uint32_t>(iBando), pMotor->GetPosicion()});
    }
    return ClosestEnemyPairCentre(barcos, kDistanciaContacto);
}
