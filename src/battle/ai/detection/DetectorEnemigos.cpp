// The enemy detector.
#include "battle/ai/detection/DetectorEnemigos.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"

// Gives access to the battalions of the troop manager passed in here, which is kept as a plain
// pointer, not owned, and must outlive the detector. The manager may be null: the lookups then
// answer 0 or a null pointer instead of failing.
CDetectorEnemigos::CDetectorEnemigos(svcGestorTropas* troops) : m_pGestorTropas(troops) {}

void CDetectorEnemigos::DetectStep() {}

uint32_t CDetectorEnemigos::Detect(uint32_t idTropa, bool notify)
{
    (void)idTropa;
    (void)notify;
    return 0;
}

uint32_t CDetectorEnemigos::GetFirstTropaId() const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetFirstTropaId() : 0;
}

// Forwards to the manager, so the order of the walk is the manager's own.
uint32_t CDetectorEnemigos::GetNextTropaId(uint32_t idTropa) const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetNextTropaId(idTropa) : 0;
}

game::svcDatosTropa* CDetectorEnemigos::FindTropa(uint32_t idTropa) const
{
    CTropaBase* tropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(idTropa) : nullptr;
    // The result points into the battalion object itself, not at a copy, so it is valid only while
    // that battalion exists. An unknown identifier gives null, which callers must check.
    return tropa != nullptr ? &tropa->m_svcDatosTropa : nullptr;
}

void CDetectorEnemigos::PrepareDetection(game::svcDatosTropa& troop)
{
    (void)troop;
}

bool CDetectorEnemigos::CanDetect(game::svcDatosTropa& troop, game::svcDatosTropa& other,
                                  SDeteccionEnemigo& record)
{
    (void)troop;
    (void)other;
    (void)record;
    return false;
}

bool CDetectorEnemigos::TroopsInContact(game::svcDatosTropa& troop, game::svcDatosTropa& other)
{
    (void)troop;
    (void)other;
    return false;
}

void CDetectorEnemigos::Send(const game::svcDatosTropa& to, uint32_t msg, uint32_t other,
                             SDeteccionEnemigo* record)
{
    (void)to;
    (void)msg;
    (void)other;
    (void)record;
}

#include "platform/Safeguards.h"
