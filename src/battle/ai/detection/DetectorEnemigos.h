// CDetectorEnemigos: tells battalions, a few per logic step, which enemy battalions they see (message 35)
// and which come very close (message 45); the troop AI can also count what it sees without messages.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

class svcGestorTropas;

namespace game
{
class svcDatosTropa;
}

/// What one detection test found; the receivers of 35 and 45 get its address and read it only then.
struct SDeteccionEnemigo
{
    float m_fDist2 = 0.0f;                    ///< squared distance between the two battalions
    bool m_bFlags[3] = {false, false, false}; ///< the first: within detection range
    TVector2 m_Pos{};
    uint32_t m_uWord = 0;

    void Reset() { *this = SDeteccionEnemigo{}; }
};

class CDetectorEnemigos
{
public:
    /// Nearer than this (squared) an enemy is announced as closing in.
    static constexpr float kDist2Cercano = 250000.0f;

    explicit CDetectorEnemigos(svcGestorTropas* troops);
    virtual ~CDetectorEnemigos() = default;
    CDetectorEnemigos(const CDetectorEnemigos&) = delete;
    CDetectorEnemigos& operator=(const CDetectorEnemigos&) = delete;

    /// Examines the next m_TropasPorFrame battalions of the troop list, with messages.
    void DetectStep();
    /// The number of enemies the battalion detects; 0 for an unknown identifier or a battalion that does
    /// not look for enemies.
    uint32_t Detect(uint32_t idTropa, bool notify);

    uint32_t m_IDTropa = 0; ///< the next battalion to examine; 0: the first
    uint32_t m_TropasPorFrame = 1;

protected:
    // The troop list and the troop AI's tests, which tests replace.
    virtual uint32_t GetFirstTropaId() const;
    virtual uint32_t GetNextTropaId(uint32_t idTropa) const;
    virtual game::svcDatosTropa* FindTropa(uint32_t idTropa) const;
    /// The battalion's view for a detection pass.
    virtual void PrepareDetection(game::svcDatosTropa& troop);
    /// Whether the battalion sees the other; fills the record.
    virtual bool CanDetect(game::svcDatosTropa& troop, game::svcDatosTropa& other, SDeteccionEnemigo& record);
    /// Whether the two battalions' footprints touch.
    virtual bool TroopsInContact(game::svcDatosTropa& troop, game::svcDatosTropa& other);
    /// Sends the message to the battalion by name: P1 the other battalion, P2 the record's address.
    virtual void Send(const game::svcDatosTropa& to, uint32_t msg, uint32_t other, SDeteccionEnemigo* record);

private:
    svcGestorTropas* m_pGestorTropas = nullptr;
};
