// game::svcDatosAITropa, the working record of a battalion's troop AI, and SEvent, the events it lists.
#pragma once

#include "battle/movement/navigation/TSector.h"

#include <cstdint>
#include <vector>

class CTropaBase;
class ITropaState;
struct SEvent;

/// The equality test and the ordering of one data type of events.
struct SEventCompare
{
    bool (*pfnEqual)(const SEvent& a, const SEvent& b);
    /// By priority, then by kind, both ascending.
    bool (*pfnLess)(const SEvent& a, const SEvent& b);
};

/// The routines of data types 0, 1 and 2; any other data type compares as data type 0.
const SEventCompare& EventCompareFor(int32_t dataType);

struct SEvent
{
    /// Values of Type.
    enum EType : int32_t
    {
        EV_ENEMIGO_DETECTADO = 1,
        EV_SIENDO_ATACADO = 2,
        EV_ATACAR = 3,
        EV_IR = 4,
    };

    struct SEnemigoDetectado
    {
        uint32_t TropaID;
        float Pos[2];
    };
    struct SSiendoAtacado
    {
        uint32_t AtacanteID;
    };
    struct SAtacar
    {
        uint32_t TropaID;
        float Pos[2];
    };
    /// The position takes the place where the other kinds keep their battalion.
    struct SIr
    {
        float Pos[2];
    };

    SEvent() = default;
    /// The comparison routines follow the data type.
    SEvent(int32_t type, int32_t dataType, uint32_t priority)
        : Type(type), DataType(dataType), Priority(priority), m_pCompare(&EventCompareFor(dataType))
    {
    }

    bool IsEqual(const SEvent& other) const { return m_pCompare->pfnEqual(*this, other); }
    bool IsLess(const SEvent& other) const { return m_pCompare->pfnLess(*this, other); }
    const SEventCompare& GetCompare() const { return *m_pCompare; }

    int32_t Type = 0;
    int32_t DataType = 0; ///< 0, 1 or 2: which comparison routines the event uses
    uint32_t Priority = 0;
    uint32_t Group = 0;
    bool bExpireFrame = false;

private:
    const SEventCompare* m_pCompare = &EventCompareFor(0);

public:
    /// By Type.
    union
    {
        SEnemigoDetectado EnemigoDetectado{};
        SSiendoAtacado SiendoAtacado;
        SAtacar Atacar;
        SIr Ir;
    };
};

namespace game
{
/// Held by value by the battalion's troop AI, which attaches it to its proc node for the troop states and
/// the battle AI, and which owns the state that m_State points to.
class svcDatosAITropa final
{
public:
    svcDatosAITropa() = default;
    svcDatosAITropa(const svcDatosAITropa&) = delete;
    svcDatosAITropa& operator=(const svcDatosAITropa&) = delete;

    ITropaState* m_State = nullptr;  ///< the current troop state; none at first
    std::vector<SEvent> m_EventList; ///< in insertion order
    SEvent m_LastTopEvent;
    int32_t m_CurEventType = 0;
    uint32_t m_CurEventPriority = 0;
    TPosMundo m_LocDestino; ///< the destination located on the navigation map
    int32_t m_CurrentPathNode = -1;
    bool m_Seleccionada = false;
    CTropaBase* m_TropaBase = nullptr; ///< the owning battalion
};
} // namespace game
