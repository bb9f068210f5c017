// CAIGestion_OrderQueue: the orders the script built this phase, sorted by preference, origin weight and
// priority, and handed out one eligible order at a time.
#pragma once

#include "campaign_ai/Order.h"
#include "campaign_ai/ServiceHandle.h"

#include <cstddef>
#include <vector>

class IAIGestion_President;
class svcEstadoJuego;

class CAIGestion_OrderQueue final
{
public:
    CAIGestion_OrderQueue() = default;
    CAIGestion_OrderQueue(const CAIGestion_OrderQueue&) = delete;
    CAIGestion_OrderQueue& operator=(const CAIGestion_OrderQueue&) = delete;

    /// Keeps the president, empties the queue; true.
    bool Init(IAIGestion_President* pPresident);
    void Clear();
    void Add(const TAIGestionOrder& orden);
    /// Recalculates the flagged preferences, sorts, and puts the cursor on the first order.
    void Sort();
    /// An eligible order lies at or after the cursor.
    bool HasPending() const;
    /// Moves the cursor to the next eligible order and takes it out; false, and nothing taken, when none is
    /// left.
    bool PopNext(TAIGestionOrder& out);
    /// For a flagged order, the preference the ministers give it: asked technologic first, stopping at an
    /// absolute verdict.
    void RecalculatePreference(TAIGestionOrder& orden) const;
    /// The ministers' preferences (by EMinistro) weighted by the profile; an absolute verdict, looked for
    /// from the technologic minister down, decides alone.
    float CombinePreferences(const float v[MINISTER_COUNT]) const;

    /// Active origin and a preference above the rejection threshold.
    bool IsEligible(const TAIGestionOrder& orden) const;
    /// Sort order: a before b.
    bool OrderBefore(const TAIGestionOrder& a, const TAIGestionOrder& b) const;

    bool IsInitialised() const { return m_bInit; }
    const std::vector<TAIGestionOrder>& GetOrders() const { return m_Ordenes; }
    size_t GetCursor() const { return m_uCursor; }

private:
    /// The origin's entry; an origin outside the table reads as inactive with weight 0.
    TAIGestionIncidencia GetIncidencia(int32_t origen) const;

    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    bool m_bInit = false;
    IAIGestion_President* m_pPresident = nullptr;
    std::vector<TAIGestionOrder> m_Ordenes;
    size_t m_uCursor = 0; ///< eligible orders are searched from here
};
