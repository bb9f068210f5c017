// CMotorGrupo: moves several battalions as one body along one route, each keeping its station in the
// group's layout, by sending the battalions move orders signed "MOTORGRUPO" at speeds that bring them to
// their stations together. All group engines share one list of deferred orders, spread over the updates.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/movement/path/CPath.h"
#include "core/messaging/Msg.h"
#include "core/messaging/MsgQueueReceiver.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CGroupLayout;
class CTropaBase;
class svcGestorTropas;
class svcModeloCombate;
namespace game
{
class CNavMap;
}

class CMotorGrupo final : public CMsgQueueReceiver
{
public:
    static constexpr const char* kNombre = "MOTORGRUPO";
    static constexpr uint32_t kMascaraCualquiera = 0xFFFFF;
    static constexpr uint32_t kMascaraInfCab = 0xDE7FF;
    static constexpr uint32_t kMascaraArtilleria = 0xDE3FF;
    /// Formation kind that lets each battalion choose its own.
    static constexpr uint32_t kFormacionElegir = 7;
    /// Above this many deferred orders a flush delivers down to it; otherwise one per call.
    static constexpr uint32_t kMaxDiferidas = 20;

    /// Set-up options, in their order.
    struct SOpciones
    {
        bool m_bQuitarOcupadas = false; ///< drop members busy with other actions
        bool m_bSegunda = false;        ///< without effect on the group engine
        bool m_bMantenerVivo = false;   ///< keep the group alive when it becomes empty
        bool m_bDirectoAlFinal = false; ///< straight to the route's end; members hear of speed changes
        bool m_bEsperarTodos = false;   ///< wait for every member
    };

    /// A group's initial placement as the HUD keeps it.
    struct PosAngle
    {
        TVector2 m_pos{};
        float m_angle = 0.0f;
        TVector2 m_size{};
    };

    /// One member's station for a placed group: position, heading and the layout's two sizes.
    struct SStation
    {
        float x = 0.0f;
        float z = 0.0f;
        float heading = 0.0f;
        float width = 0.0f;
        float depth = 0.0f;
    };

    /// One station per member when the order brings its own layout.
    struct SLayoutEntry
    {
        uint32_t m_uIDTropa = 0;
        float m_fAlong = 0.0f;  ///< offset along the route
        float m_fAcross = 0.0f; ///< offset across it
        uint32_t m_uFormacion = 0;
        uint32_t m_uKey = 0;
    };

    CMotorGrupo();
    ~CMotorGrupo() override;

    bool Setup(const std::vector<uint32_t>& tropas, const SOpciones& opciones, svcGestorTropas* pTropas,
               game::CNavMap* pNavMap, svcModeloCombate* pModelo, bool bExternal);
    bool AddTroop(uint32_t uIDTropa);
    bool RemoveTroop(uint32_t uIDTropa, bool bHandOver, bool bWaypointsOnly);
    bool ContainsTroop(uint32_t uIDTropa) const;
    uint32_t CountTroopsWithFlags(uint32_t uMask) const;
    uint32_t CountTroopsOfClass(uint32_t uClase) const;
    uint32_t GetGroupPassabilityMask() const;
    float GetSlowestSpeed() const;
    bool PointOnRoute(float fDistance, game::TPosMundo& point) const;
    uint32_t ChooseFormation(uint32_t uIDTropa) const;
    void SetFormation(const std::vector<uint32_t>& tropas, uint32_t uFormacion);
    bool GoTo(const game::TPosMundo& target, bool bRunning, bool bUseHeading, float fHeading,
              const std::vector<SLayoutEntry>* pLayout = nullptr,
              const std::vector<TVector2>* pRoute = nullptr);
    bool SetRunning(bool bRunning);
    void Update();
    static void FlushDeferredOrders(svcGestorTropas& tropas);
    std::vector<SStation> GetStations(const TVector2& centre, float fHeading) const;
    bool GetRouteEnd(TVector2& point, float& fHeading) const;
    float GetTerrainSpeedModifier(const TVector2& point) const;
    void DropTroopOrders();
    /// Ends the move where it is: the members' pending orders are dropped and the group counts as stopped
    /// (and finished) until its next GoTo.
    void Stop();
    /// The members' stations from the group formation template of that kind (0 to 5): applied at once
    /// (SetLayoutList), or held for the next GoTo that brings no layout of its own. False when the template
    /// gives some member no station; nothing changes then.
    bool BuildGroupTemplate(uint32_t uKind, bool bApply);
    /// The march flag: orders go straight to the route's end and members hear of speed changes.
    void SetStraightToEnd(bool bOn) { m_Opciones.m_bDirectoAlFinal = bOn; }
    void Release();

    void MoveInPlace(const game::TPosMundo& target, bool bUseHeading, float fHeading);
    void SetExternal(bool bRegroup);
    void AddWaypoint(const TVector2& point, bool bRemember);
    void SetLayoutList(const std::vector<SLayoutEntry>& layout);
    void ChangeFormation(const std::vector<uint32_t>& tropas, uint32_t uFormacion, bool bImmediate);
    void SetLayoutKey(uint32_t uKey);

    bool IsInitialised() const { return m_bInit; }
    bool IsFinished() const { return m_bFinished; }
    bool IsArrived() const { return m_bArrived; }
    bool IsExternal() const { return m_bExternal; }
    bool IsRunning() const { return m_bRunning; }
    bool IsStopped() const { return m_bStopped; }
    bool HasPendingLayout() const { return !m_PendingLayout.empty(); }
    const game::TPosMundo& GetTarget() const { return m_Target; }
    float GetFinalHeading() const { return m_fFinalHeading; }
    const std::vector<uint32_t>& GetTroops() const { return m_Tropas; }
    const game::CPath& GetRoute() const { return m_Route; }
    float GetLeaderDistance() const { return m_fLeaderDistance; }
    const game::TPosMundo& GetCurrentPoint() const { return m_CurrentPoint; }
    float GetCurrentHeading() const { return m_fCurrentHeading; }
    const SOpciones& GetOptions() const { return m_Opciones; }
    void SetOptions(const SOpciones& opciones) { m_Opciones = opciones; }
    bool HasLayout() const { return !m_LayoutList.empty(); }

    /// The shared deferred orders: a troop message and the battalion it is for.
    struct SDeferred
    {
        sMsg m_Msg;
        uint32_t m_uIDTropa = 0;
    };
    static uint32_t GetDeferredCount();
    static const std::deque<SDeferred>& GetDeferred();
    /// Puts an order for a battalion at the end of the shared list.
    static void Defer(uint32_t uIDTropa, const sMsg& msg);
    /// Empties the shared list (between tests and battles).
    static void ResetDeferred();

    /// The member's station in the group's frame; null for a battalion without one.
    const SLayoutEntry* FindStation(uint32_t uIDTropa) const;

private:
    /// A member's order of one wave.
    struct SPlan;

    CTropaBase* Tropa(uint32_t uIDTropa) const;
    bool IsMoving(const CTropaBase& tropa) const;
    TVector2 MembersCentre() const;
    float MembersHeading() const;
    void RemoveDeadMembers();
    /// Drops the deferred orders of that battalion: all of them, or only its first one, or only moves.
    static void DropDeferred(uint32_t uIDTropa, bool bFirstOnly, bool bMovesOnly);
    bool IsScattered() const;
    /// Stations from where the members stand now, in the frame of the group's centre and heading.
    void BuildLayoutFromGround(const TVector2& centre, float fHeading);
    /// Stations from the placement's template, or a grid when it gives some member no slot.
    void BuildLayoutFromScratch();
    /// The members' stations from the template of that kind; false when some member gets no slot.
    bool TemplateStations(uint32_t uKind, std::vector<SLayoutEntry>& out);
    void UpdateLayoutSizes();
    bool PlanRoute(const game::TPosMundo& from, const game::TPosMundo& to, uint32_t uMask,
                   game::CPath& out) const;
    /// The station's point and heading with the reference point at that distance along the route.
    void StationPoint(const SLayoutEntry& station, float fDistance, TVector2& point, float& fHeading) const;
    TVector2 MakeReachable(const CTropaBase& tropa, const TVector2& point) const;
    bool MembersInPlace(float fDistance) const;
    /// One wave of orders; true when every member was reached.
    bool IssueOrders(float fMarchSpeed, bool bImmediate);
    void Send(const CTropaBase& tropa, const sMsg& msg, bool bDeferred) const;

    std::vector<SLayoutEntry> m_Stations; ///< the layout in effect, one entry per member
    std::vector<TVector2> m_Waypoints;
    svcGestorTropas* m_pTropas = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcModeloCombate* m_pModelo = nullptr;
    std::vector<uint32_t> m_Tropas;
    std::unique_ptr<CGroupLayout> m_pLayout;
    game::CPath m_Route;
    game::CPath m_Planned;
    float m_fLayoutWidth = 0.0f;
    float m_fLayoutDepth = 0.0f;
    std::vector<SLayoutEntry> m_LayoutList;
    std::vector<SLayoutEntry> m_PendingLayout; ///< a template held for the next GoTo
    game::TPosMundo m_CurrentPoint{};
    float m_fCurrentHeading = 0.0f;
    float m_fLeaderDistance = 0.0f;
    float m_fNextOrderDistance = 0.0f;
    game::TPosMundo m_Target{};
    float m_fFinalHeading = 0.0f;
    game::TPosMundo m_Start{};
    bool m_bRunning = false;
    SOpciones m_Opciones;
    bool m_bInit = false;
    bool m_bFinished = true;
    bool m_bArrived = false;
    bool m_bExternal = false;
    bool m_bRepositioning = false;
    bool m_bLayoutGiven = false;
    bool m_bHeadingGiven = false;
    bool m_bRoutePlanned = false;
    bool m_bFirstWave = false;
    bool m_bFormationChange = false;
    bool m_bSpeedChange = false;
    bool m_bRebuildLayout = true;
    uint32_t m_uUpdates = 0;
    uint32_t m_uUpdatesSinceOrders = 0;
    bool m_bChanged = false;
    bool m_bStopped = false;
};
