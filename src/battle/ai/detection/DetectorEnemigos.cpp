// The enemy detector.
#include "battle/ai/detection/DetectorEnemigos.h"

#include "battle/movement/combat/Footprint.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"

CDetectorEnemigos::CDetectorEnemigos(svcGestorTropas* troops) : m_pGestorTropas(troops) {}

void CDetectorEnemigos::DetectStep()
{
    for (uint32_t i = 0; i < m_TropasPorFrame; ++i)
    {
        // A battalion that left the list has no successor to look up: the pass starts again.
        if (m_IDTropa != 0 && FindTropa(m_IDTropa) == nullptr)
            m_IDTropa = 0;
        if (m_IDTropa == 0)
            m_IDTropa = GetFirstTropaId();
        if (m_IDTropa == 0)
            return;
        Detect(m_IDTropa, true);
        m_IDTropa = GetNextTropaId(m_IDTropa);
    }
}

uint32_t CDetectorEnemigos::Detect(uint32_t idTropa, bool notify)
{
    game::svcDatosTropa* troop = FindTropa(idTropa);
    if (troop == nullptr || !troop->m_bDetectarTropas)
        return 0;
    PrepareDetection(*troop);
    SDeteccionEnemigo record;
    uint32_t count = 0;
    for (uint32_t id = GetFirstTropaId(); id != 0; id = GetNextTropaId(id))
    {
        game::svcDatosTropa* other = FindTropa(id);
        if (other == nullptr || other->m_TipoBando == troop->m_TipoBando || !other->m_bTropaDetectable)
            continue;
        if (CanDetect(*troop, *other, record))
        {
            if (notify)
                Send(*troop, kMsgEnemigoEnRango, id, &record);
            ++count;
        }
        if (record.m_fDist2 < kDist2Cercano || TroopsInContact(*other, *troop))
            Send(*troop, kMsgEnemigoAcercandose, id, &record);
        // The messages are handled at once; a handler may have taken either battalion off the list.
        troop = FindTropa(idTropa);
        if (troop == nullptr || FindTropa(id) == nullptr)
            break;
    }
    return count;
}

uint32_t CDetectorEnemigos::GetFirstTropaId() const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetFirstTropaId() : 0;
}

uint32_t CDetectorEnemigos::GetNextTropaId(uint32_t idTropa) const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetNextTropaId(idTropa) : 0;
}

game::svcDatosTropa* CDetectorEnemigos::FindTropa(uint32_t idTropa) const
{
    CTropaBase* tropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(idTropa) : nullptr;
    return tropa != nullptr ? &tropa->m_svcDatosTropa : nullptr;
}

void CDetectorEnemigos::PrepareDetection(game::svcDatosTropa& /*troop*/)
{
    // The troop AI keeps its view cone itself; the plain test below needs nothing prepared.
}

bool CDetectorEnemigos::CanDetect(game::svcDatosTropa& troop, game::svcDatosTropa& other,
                                  SDeteccionEnemigo& record)
{
    const TVector2 d = other.m_Pos.pos - troop.m_Pos.pos;
    record.m_fDist2 = d.x * d.x + d.y * d.y;
    record.m_bFlags[0] = record.m_fDist2 <= troop.m_fRngDet * troop.m_fRngDet;
    record.m_Pos = other.m_Pos.pos;
    return record.m_bFlags[0];
}

bool CDetectorEnemigos::TroopsInContact(game::svcDatosTropa& troop, game::svcDatosTropa& other)
{
    return game::FootprintOverlapsTroop(troop, troop.m_Pos.pos, troop.m_Ang, other, 0.0f);
}

void CDetectorEnemigos::Send(const game::svcDatosTropa& to, uint32_t msg, uint32_t other,
                             SDeteccionEnemigo* record)
{
    sMsg message;
    message.m_uMsg = msg;
    message.m_P1 = other;
    message.m_P2 = reinterpret_cast<MsgParam>(record);
    SendMsg(to.m_Nombre, &message);
}

#include "platform/Safeguards.h"
