// ITroopSource and ISelectionGroups: what the troop widgets read of the battle's troops and selection
// groups, and the orders the battle's scripts give them, by troop id, without depending on the battle
// library.
#pragma once

#include "core/messaging/Msg.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

/// One troop as the widgets see it when they are bound to it.
struct STroopView
{
    uint32_t uIDTropa = 0;
    uint32_t uUnidades = 0; ///< living soldiers
    int32_t iVidaTotal = 0; ///< the battalion's total life, in hundredths of a soldier
    uint32_t uRango = 0;    ///< experience rank of its battalion record, 0 to 4
    float fFatiga = 0.0f;   ///< 0 to 100
    uint32_t uBando = 0;    ///< 1 attackers, 0 defenders
    uint32_t uClase = 0;    ///< 0 infantry, 1 cavalry, 2 artillery
    uint32_t uTipo = 0;     ///< troop type bits
    float pos[3] = {0.0f, 0.0f, 0.0f};
    /// The mean point (x, z) of its living soldiers, which a column trails behind its position.
    float centro[2] = {0.0f, 0.0f};
    float fAng = 0.0f;
    uint32_t uAccion = 0; ///< action number of its current state
};

/// The soldiers a total life stands for: hundredths of a soldier rounded up; none for no life.
inline uint32_t TroopStrengthFromVida(int32_t iVidaTotal)
{
    return iVidaTotal > 0 ? (static_cast<uint32_t>(iVidaTotal) + 99u) / 100u : 0u;
}

/// The troop manager as the widgets read it; found as a service of the procs above them.
class ITroopSource
{
public:
    /// 0 when there are no troops.
    virtual uint32_t GetFirstTropaId() const = 0;
    /// 0 after the last troop.
    virtual uint32_t GetNextTropaId(uint32_t uIDTropa) const = 0;
    /// False, leaving `view` alone, for a troop the manager does not hold.
    virtual bool GetTropa(uint32_t uIDTropa, STroopView& view) const = 0;

    /// The first troop in list order that fits a tutorial key (0 to 4: attackers of type 1, 2, 256, 16384 or
    /// 16; 10: any side of type 1; 11: any side of type 256); 0 when none does or the key is no key.
    virtual uint32_t FindTutorialTroop(uint32_t uKey) const;
    /// Offers the message to the troop's AI directly, as its own move orders 12 and 13 arrive.
    virtual void SendTropaAIMessage(uint32_t uIDTropa, const sMsg& msg) = 0;
    /// Switches the troop to the state of the action (0 stopped).
    virtual void ChangeState(uint32_t uIDTropa, uint32_t uAccion) = 0;
    /// Plays the animation on the soldiers of a stopped troop; the longest duration in seconds, 0 when none.
    virtual float PlayAnimation(uint32_t uIDTropa, const StrHandle& hAnim, int32_t iSpeed) = 0;
    virtual void StopAnimation(uint32_t uIDTropa) = 0;
    /// The go-to message 16 to the troop, with a heading in radians when the flag is set.
    virtual void SendGoToMsg(uint32_t uIDTropa, float fX, float fZ, const StrHandle& hSender, bool bHeading,
                             float fHeading) = 0;

protected:
    ~ITroopSource() = default;
};

/// The selection-group manager as the widgets read it; the battle players register theirs under this
/// type. Groups 0 to 9 are the control groups, group 10 the current selection.
class ISelectionGroups
{
public:
    static constexpr uint32_t kGrupoSeleccion = 10;
    static constexpr uint32_t kNumGruposControl = 10;

    /// Whether the troop is in the group; its position there, or -1, goes to `pPos` when given.
    virtual bool FindTroopInGroup(uint32_t uIDTropa, uint32_t uGrupo, int32_t* pPos) const = 0;
    virtual uint32_t GetNumTropas(uint32_t uGrupo) const = 0;

protected:
    ~ISelectionGroups() = default;
};
