// CTropaAI: the order-taking half of a battalion. It receives the battalion's messages by name, runs the
// troop state machine (one current state at a time), turns orders into state, formation and placement
// changes, keeps the formation slots, modifiers and vision cone, and tells the battle HUD of every change.
#pragma once

#include "battle/ai/agents/DatosAITropa.h"
#include "battle/movement/combat/CombatRecords.h"
#include "core/math/Vector.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDetectorEnemigos;
class CFormacion;
class CSBNode;
class CTropaBase;
class CUnidadBase;
class svcGestorCombate;
class svcGestorEstadisticas;
class ITropaState;
class svcDatosBatalla;
class svcEscenario;
class svcGestorTropas;
class svcGestorUnidades;
class svcModeloCombate;
struct SMeleeCombat;
struct STropaStateParams;
struct SUnidadStateParams;
struct sMsg;

namespace game
{
struct TSector;
class CNavMap;
class svcDatosTropa;
class svcDatosUnidad;
class svcObjetosMapa;
struct sChangeFormationParams;
struct SCobertura;
using TListaCobertura = std::vector<SCobertura>;
} // namespace game

/// The troop message ids (P1-P5 as each row of the handler says).
enum ETropaMsg : uint32_t
{
    kMsgFormarLinea1 = 0,
    kMsgFormarLinea2 = 1,
    kMsgFormarLinea3 = 2,
    kMsgFormarColumna = 3,
    kMsgFormarCuadro = 4,
    kMsgReformarSiHaceFalta = 8,
    kMsgParar = 9,
    kMsgEncarar = 11,
    kMsgMover = 12,
    kMsgMoverYEncarar = 13,
    kMsgPuntoDeRuta = 14,
    kMsgSiguienteOrdenObligada = 15,
    kMsgIrA = 16,
    kMsgSeleccionar = 17,
    kMsgDeseleccionar = 18,
    kMsgAtacarTropa = 19,
    kMsgAtacarPunto = 20,
    kMsgAtacarEdificio = 21,
    kMsgApostar = 22,
    kMsgSalirEdificio = 23,
    kMsgCorrerYa = 24,
    kMsgModoCorrer = 25,
    kMsgAbrirFuegoArtilleria = 29,
    kMsgAltoFuegoArtilleria = 30,
    kMsgIgnorarAtaques = 31,
    kMsgMantenerPosicion = 32,
    kMsgModoDefensivo = 33,
    kMsgAtacadoPor = 34,
    kMsgEnemigoEnRango = 35,
    kMsgBajas = 36,
    kMsgMatarUnidad = 37,
    kMsgCansancio = 38,
    kMsgStateFinished = 40,
    kMsgCargaAcercandose = 41, ///< P1 the charging battalion, P2 its distance (float)
    kMsgEnemigoAcercandose = 45,
    kMsgBanderaCapa = 46,
    kMsgConoVision = 48,
    kNumMsgTropa = 49,
};

/// The HUD notices.
enum EHudTropaMsg : uint32_t
{
    kHudTropaDestruida = 0,
    kHudTropaMovida = 2,
    kHudTropaEstado = 5,
    kHudTropaResistencia = 6,
    kHudTropaOrdenes = 7,
    kHudPuntoQuitado = 8,
    kHudPuntoPuesto = 9,
    kHudPuntosVaciados = 10,
};

/// The HUD's and the tutorial manager's registered names.
inline constexpr const char* kNombreHudBatalla = "UIGameBattleMain";
inline constexpr const char* kNombreTutorial = "LUAManagerTutorial";

/// The waypoints a battalion queues at most.
inline constexpr uint32_t kMaxPuntosDeRuta = 6;

/// Actions the state switch knows (the troop state table's columns).
inline constexpr uint32_t kNumAccionesTropaAI = 11;

/// What a fire test found.
struct SInfoDisparo
{
    float m_Dist2 = 0.0f;          ///< squared distance from the battalion
    bool m_bEnCono = false;        ///< inside the vision cone (always with the wide firing zone)
    bool m_bBloqueoMapa = false;   ///< the navigation map's segment test failed
    bool m_bBloqueoVision = false; ///< the line of sight failed
    TVector2 m_PuntoBloqueo{};     ///< where the segment test stopped
};

class CTropaAI : public CProc, public CMsgQueueReceiver
{
public:
    /// Answers of ClassifyOrientation and ClassifyDirection.
    enum EGiro : int32_t
    {
        kGiroMismoFrente = 0,  ///< the front row stays
        kGiroCambiaFrente = 1, ///< the rear row becomes the front: the soldiers take new slots
    };

    /// Finds the battalion's record and the battle services above the parent.
    explicit CTropaAI(CProc* pParent);
    /// Outside a process tree (tools and tests): the given record, no services.
    explicit CTropaAI(game::svcDatosTropa& datos);
    ~CTropaAI() override;

    uint32_t GetID() const override { return 0; }
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Serialize() override;
    /// Re-applies the selection while selected.
    void Hook() override;

    // Message entry: the current state first, then HandleMessage.
    void OnMessage(const sMsg* pMsg) override;
    virtual void HandleMessage(const sMsg& msg);

    // Orders (the kinds of battle mode replace some).
    virtual bool MoveTo(const sMsg& msg, const TVector2& point, bool hasHeading, float heading, bool run,
                        float speed, bool fromGroup);
    virtual void Select(bool primary);
    virtual void Deselect(bool primary);
    virtual void OrderAttackBuilding(const sMsg& msg, uint32_t building, uint32_t module, bool assault);
    virtual void OrderGarrison(const sMsg& msg, uint32_t building, uint32_t module, int32_t entry);
    virtual void OrderMelee(const sMsg& msg, uint32_t troop);
    virtual void OrderRanged(const sMsg& msg, uint32_t troop);
    // Reactions, casualties and stamina.
    virtual void TakeFire(int32_t lifeLost, uint32_t attacker);
    virtual void KillSoldier(CUnidadBase* soldier, bool lifeStep, uint32_t value);
    virtual void Tire(float amount);
    virtual void OnAttackedBy(uint32_t troop);
    virtual void OnEnemyInRange(uint32_t troop, float squaredDistance);
    virtual void SetIgnoreAttacks(bool on);
    virtual void SetHoldPosition(bool on, bool interrupt);
    virtual void OnStateEnded(uint32_t action);
    virtual void SetDefensive(bool on);
    virtual void OnEnemyClosing(uint32_t troop);
    virtual void SetBannerLayerVariant(bool on);
    virtual void ArtilleryOpenFire();
    virtual void RecordUserOrder(const sMsg& msg, uint32_t kind);
    virtual void ChangeFormation(uint32_t kind, float heading, uint32_t value, bool animated);
    virtual void ChangeFormationHere(uint32_t kind, uint32_t value, bool animated);
    virtual void FaceTo(float heading, bool fromGroup, const sMsg* msg);
    virtual void Reform(bool force);
    virtual void AttackRanged(uint32_t troop);
    virtual void AttackMelee(uint32_t troop);
    virtual void AssaultBuilding(uint32_t troop, uint32_t building, uint32_t module);
    virtual void AttackBuildingOccupant(uint32_t building, uint32_t module, bool assault);
    virtual void AutoAttack(uint32_t troop, bool chained);
    virtual void AutoRespond(uint32_t troop, bool chained);
    virtual void Garrison(uint32_t building, uint32_t module, int32_t entry);
    virtual void KillAll();
    virtual void KillGarrisonedSoldiers();
    /// Places the battalion at the point at once (no march); heading null keeps m_Ang.
    virtual void OrderGoTo(const TVector2& point, const float* heading);
    virtual void FormColumn(const sMsg* msg, bool animated);
    virtual void FormSquare(bool animated);
    virtual void FormLine(const sMsg* msg, bool animated);
    virtual void Halt();
    virtual void StartMoveNoPoint(uint32_t action, ITropaState* stateOwner);
    virtual void StartMove(const TVector2& point, uint32_t action, bool hasHeading, float heading, bool run,
                           float speed, uint32_t finalFormation, float distanceToForm, bool quickStart,
                           ITropaState* stateOwner, uint32_t extra);
    virtual void StartReform(float heading, ITropaState* stateOwner);
    virtual void StartMelee(uint32_t target, uint32_t w1, uint32_t w2, uint32_t w3, bool flagA, bool flagB);
    virtual void ChargeInto(uint32_t troop, bool a, bool flagA, bool flagB);
    /// 0 re-form, 1 the same formation, 2 another.
    virtual int32_t MatchFormation(const CFormacion& other, bool ignoreHeading) const;
    /// The kinds of battle mode place the battalion with InitialDeploy.
    virtual void DeploymentHook() {}
    virtual void SetRunning(bool on);
    virtual bool MayMoveFreely() const;

    // The state machine.
    /// Replaces the current state by the one of the battalion's class for the action; an action without a
    /// state keeps the current state (logged once).
    void ChangeState(uint32_t action, const STropaStateParams* pParams, const StrHandle& notifyTo,
                     bool callExit);
    ITropaState* GetState() const { return m_svcDatosAITropa.m_State; }
    /// The current state's action; 0 without a state.
    uint32_t GetCurrentAction() const;
    /// The current state's nested state, or null.
    ITropaState* GetSubState() const;

    // What the troop movement engine calls (virtual so that its tests can fake them).
    /// Turns the front row towards the heading when it lies more than a quarter turn from it.
    virtual int32_t ClassifyOrientation(float heading);
    /// ClassifyOrientation of the bearing from one point to another.
    virtual int32_t ClassifyDirection(const TVector2& from, const TVector2& to);
    /// The slot assignment mode (0, 1 or 2) for a new formation after the classification.
    virtual int32_t ChooseAssignMode(const CFormacion& newFormation, int32_t giro) const;
    /// Writes into every soldier the index of its slot in the formation.
    virtual void AssignSlots(const CFormacion& formation, int32_t mode);
    /// Every soldier to its go-to state.
    virtual void OrderAllSoldiersToGo();
    /// Terrain, formation and height modifiers of resistance, speed, ranges and available actions.
    virtual void RecomputeCombatModifiers();
    void RecomputeModifiers() { RecomputeCombatModifiers(); }
    /// A melee whose charge is running.
    virtual bool IsMeleeCharge() const;
    /// The firing zone (m_ConoVision) in world coordinates.
    virtual void ComputeFiringZone();
    void UpdateVisionCone() { ComputeFiringZone(); }
    /// The action whose state is current and the abandon-building order (garrisoned battalions only).
    virtual void AbandonBuilding();

    // Formation control.
    void InitialDeploy(uint32_t kind);
    void SetupViewCone(const CFormacion& formation);
    bool IsFormationAvailable(uint32_t kind, bool groundTest) const;
    uint32_t BestLineKind(bool groundTest) const;
    void DropSquareIfSmall();
    /// Both battalions' footprints (this one at the point and heading) shrunk by shrink overlap.
    bool FootprintsOverlap(const TVector2& point, float heading, const CTropaBase& other, float shrink) const;
    bool FootprintOverlapsTroop(const CTropaBase& other, float shrink) const;
    void SetChaos();
    void SetSquareChaos();
    float FormationDepth() const;
    float FormationWidth() const;
    /// Sets m_FirstFilaFront from the direction unless queryOnly; true when the front row changes.
    bool ChooseFrontRow(float direction, bool queryOnly);
    game::svcDatosUnidad* SoldierAtSlot(int32_t index) const;
    bool AllSlotsValid() const;
    void NumberSlotsInOrder();
    bool IsFormationBusy() const;
    bool IsTerrainBlocking() const;

    // Automatisms: an automatic attack is recorded so that the battalion can resume its order or walk back
    // once the attack ends and it stands again.
    /// Records an automatism for the attack action when one is due; the notify name is the battalion's.
    bool BeginAutomatism(uint32_t action, StrHandle& notifyName);
    /// BeginAutomatism for an attack; an order relayed by the group manager resets the automatism and is
    /// told to the battalion itself. The name the attack state notifies, empty for none.
    StrHandle AutomatismNotifyName(uint32_t action);
    void EndAutomatism();
    void ResumeUserOrder();
    void ReturnToStart();

    // Stamina.
    void StaminaTick();
    void Recover();

    // Voice cues at the battalion, with the owner's nation suffix.
    void WarCry(bool onlyHuman);
    void RetreatCry(bool onlyHuman);

    // Fire tests.
    /// Whether the battalion can fire at the point: reach, vision cone, ground and line of sight.
    bool CanFireAt(const TVector2& point, SInfoDisparo& info, bool strict, bool close) const;
    bool CanFireAt(const TVector2& point, bool strict, bool close) const;
    /// Whether the battalion can fire at the other, garrisoned ones through their firing points.
    bool CanAttack(const CTropaBase& target, SInfoDisparo& info, bool strict) const;
    bool CanAttack(const CTropaBase& target, bool strict) const;
    /// Skirmishing troop types measure the point against their firing range; the others are always in range.
    bool InFiringRangeOf(const TVector2& point, bool strict) const;

    // Queries of the states, the battle AI and the HUD.
    bool WithinMaxRange(uint32_t troop) const;
    bool IsFatigued() const;
    bool CanRun(bool needStamina) const;
    void SetBannerAnimation(uint32_t kind);
    uint32_t PlaySound(uint32_t kind, uint32_t param);
    void StopEngine();
    void SetSoldiersState(int32_t kind, const SUnidadStateParams* param);
    bool SoldiersReady() const;
    bool IsInMeleeCombat() const;
    bool IsChargeRunning() const;
    bool IsMeleePhase4() const;
    bool IsMeleePointNear() const;
    bool IsReloading() const;
    bool IsMoving() const;
    bool IsEngaged() const;
    bool HasAction(uint32_t bits) const;
    bool IsBuildingKindAllowed(uint32_t kind) const;
    void AddWaypoint(const TVector2& point);
    void RemoveWaypoint(uint32_t index);

    // HUD notices.
    void NotifyHudTroopChanged();
    void NotifyHudRefill();
    void NotifyHudOrdersChanged();
    void NotifyHudIndicatorRemoved(uint32_t index);
    void NotifyHudIndicatorsCleared();
    void PostMessage34(uint32_t attacker);
    void PostMessage36(int32_t lifeLost, uint32_t attacker);

    /// The battalion's record (an empty one of its own when built without one).
    game::svcDatosTropa& Datos() const { return *m_pDatos; }
    CTropaBase* GetTropa() const { return m_svcDatosAITropa.m_TropaBase; }
    svcGestorTropas* GetGestorTropas() const { return m_pGestorTropas; }
    svcGestorUnidades* GetGestorUnidades() const { return m_pGestorUnidades; }
    svcModeloCombate* GetModeloCombate() const { return m_pModeloCombate; }
    svcDatosBatalla* GetDatosBatalla() const { return m_pDatosBatalla; }
    game::CNavMap* GetNavMap() const { return m_pNavMap; }
    CDetectorEnemigos* GetDetector() const { return m_pDetector; }
    /// The combat manager found when the troop was built, else the one the tree answers now (tests attach
    /// theirs late).
    svcGestorCombate* GetGestorCombate() const;

    game::svcDatosAITropa m_svcDatosAITropa;

    /// The terrain modifiers of one kind of ground, by troop class.
    struct STerrenoModif
    {
        float m_Vel[3] = {0.0f, 0.0f, 0.0f};
        uint32_t m_AccionesNoDisponibles[3] = {0, 0, 0};
        int32_t m_ResDis = 0;
    };

    // What the troop AI asks of the movement, combat and battlefield services (virtual: tests and tools
    // answer for services that are not there).
    /// The combat model's modifiers of the ground of those terrain flags; false: none.
    virtual bool GetTerrainModifiers(uint32_t terrainFlags, STerrenoModif& out) const;
    /// The combat model's ground test of the formation kind under the battalion.
    virtual bool FormationFitsGround(uint32_t kind) const;
    /// The combat model's invulnerability switch.
    virtual bool IsInvulnerable() const;
    /// The battlefield's lowest and highest ground; false when unknown.
    virtual bool GetGroundRange(float& lowest, float& highest) const;
    /// Ground that slows battalions (banner icon 2).
    virtual bool IsSpecialGround(const game::TSector* sector) const;
    /// A place near the battalion clear of its neighbours.
    virtual bool FindFreePosition(TVector2& out);
    /// No group movement carries the battalion, or the one that does is moving.
    virtual bool GroupMoveActive() const;
    /// The movement engine's current order (1 route, 2 order kind 2, 3 direct go, 4 formation change).
    virtual int32_t GetEngineOrder() const;
    /// The navigation map's segment test (blocked by terrain); stop gets where it was blocked.
    virtual bool TestSegment(const TVector2& from, const TVector2& to, TVector2* stop) const;
    /// The scenario's line of sight over the ground.
    virtual bool TestLineOfSight(const TVector3& eye, const TVector3& target) const;
    /// The line test between two battalions' firing points (each with its alternatives, empty in the open).
    virtual bool TestFireLine(const TVector2& from, const std::vector<TVector2>& fromAlternatives,
                              const TVector2& to, const std::vector<TVector2>& toAlternatives) const;
    /// The enemy detector's answer: an enemy is near the battalion.
    virtual bool EnemyNear() const;
    /// Whether a building module can be attacked.
    virtual bool CanAttackModule(uint32_t building, uint32_t module) const;
    /// The narrator's under-fire cue (the battle mode's narrator answers it).
    virtual void NarrateUnderFire();
    /// An effect of the effect table, made in the scene and standing at the point.
    virtual void PlaceEffect(uint32_t effect, const TVector3& where);
    /// The combat manager's ranged engagement of the target, which gives each soldier his firing rank
    /// (m_ModoAtaque); the team value in team. -1 without a combat manager.
    virtual int32_t RegisterRangedCombat(uint32_t target, int32_t& team);
    virtual void ReleaseRangedCombat(int32_t id);
    /// The combat model's result of that many soldiers of the battalion firing at the target; the other
    /// battalions the shot may strike in coverage, when given.
    virtual TResultadoAtaque ResolveVolley(CTropaBase& target, int32_t soldiers,
                                           game::TListaCobertura* coverage, const int32_t* percent);

    // What the melee states ask of the combat manager and the combat model.
    /// The melee record of this battalion and the enemy (created when missing); null without a manager.
    virtual SMeleeCombat* JoinMelee(uint32_t enemy);
    /// Takes the battalion out of its melee record.
    virtual void LeaveMelee(SMeleeCombat* melee);
    /// Steps between bouts of the melee.
    virtual uint32_t MeleeBoutInterval(const SMeleeCombat* melee) const;
    /// Enemy soldiers this battalion kills in a bout; the damage carried between bouts in accumulator.
    virtual int32_t ResolveMeleeBout(CTropaBase& enemy, int32_t& accumulator, const SMeleeCombat* melee);
    /// Soldiers of the target the attacker's charge kills.
    virtual int32_t ChargeDamage(CTropaBase& target, CTropaBase& attacker);
    /// Whether this battalion's charge breaks the square.
    virtual bool ChargeBreaksSquare(CTropaBase& square);
    /// Within this range a charge starts too close to run; beyond the run distance it does not run yet.
    virtual float ChargeRange() const;
    virtual float RunDistance() const;

    /// The known soldiers of the battalion, in list order.
    std::vector<CUnidadBase*> Soldiers() const;
    CUnidadBase* FindSoldier(uint32_t id) const;
    /// Where FindSoldier looks: the battle's soldier register; null when there is none.
    svcGestorUnidades* SoldierRegister() const;
    bool IsInSquare() const;

    svcGestorEstadisticas* GetEstadisticas() const { return m_pEstadisticas; }
    game::svcObjetosMapa* GetObjetosMapa() const { return m_pObjetosMapa; }
    /// Sends the message to the battle HUD by name.
    void SendToHud(const sMsg& msg) const;

    /// The soldiers who may fall to a volley, in list order: where each stands and in which passes he may
    /// still fall. They lie by blocks of eight, each field side by side, so that the nearest is sought eight
    /// at a time; the places past the last soldier may fall in no pass.
    struct SCandidatos
    {
        static constexpr size_t kBloque = 8;
        struct SBloque
        {
            float m_X[kBloque];
            float m_Z[kBloque];
            /// All ones while he may fall: [0] in the second pass, [1] in the first.
            uint32_t m_Elegible[2][kBloque];
            CUnidadBase* m_pUnidad[kBloque];
        };
        std::vector<SBloque> m_Bloques;
        size_t m_Cuantos = 0;

        void Add(CUnidadBase* soldier, const TVector2& pos, bool firstPass);
        /// Writes the candidate at a place of a block already there.
        static void Set(SBloque& bloque, size_t lugar, CUnidadBase* soldier, const TVector2& pos,
                        bool firstPass)
        {
            bloque.m_X[lugar] = pos.x;
            bloque.m_Z[lugar] = pos.y;
            bloque.m_Elegible[0][lugar] = ~0u;
            bloque.m_Elegible[1][lugar] = firstPass ? ~0u : 0u;
            bloque.m_pUnidad[lugar] = soldier;
        }
        CUnidadBase* Soldier(size_t index) const
        {
            return m_Bloques[index / kBloque].m_pUnidad[index % kBloque];
        }
        /// He has fallen: he falls in no pass again.
        void Remove(size_t index)
        {
            SBloque& bloque = m_Bloques[index / kBloque];
            bloque.m_Elegible[0][index % kBloque] = 0;
            bloque.m_Elegible[1][index % kBloque] = 0;
        }
    };

protected:
    /// Sends the notice to the HUD with the battalion's identifier in P1.
    void SendHud(uint32_t msg, MsgParam p2 = 0, MsgParam p3 = 0) const;
    /// Whether P1 of message 37 is a living soldier of this battalion.
    bool IsOwnLivingSoldier(MsgParam soldier) const;
    /// Message 37 (with the life step) about the soldier to this troop AI.
    void PostKill(CUnidadBase* soldier);
    /// Slot assignment mode 1: each empty slot takes the next soldier behind it in its file.
    void CloseRanks(const CFormacion& formation, const std::vector<CUnidadBase*>& soldiers);
    /// Slot assignment mode 2: each soldier in list order takes the nearest free slot.
    void AssignNearestSlots(const CFormacion& formation, const std::vector<CUnidadBase*>& soldiers);
    void SetChaosFigures(float x, float y);
    /// Lays the kind out anew at the battalion's place with that heading, count and spacing, and re-slots.
    void RebuildFormation(uint32_t kind, float heading, uint32_t count, const TVector2& separation);
    /// The living soldiers of the battalion, in list order, in place of what the set held.
    void VictimCandidates(SCandidatos& candidates) const;
    /// The candidate nearest to the point that may fall in that pass, the last on ties; -1 when none.
    static int32_t NearestCandidate(const SCandidatos& candidates, const TVector2& from, bool firstPass);
    /// Whether the battalion holds a building.
    bool IsGarrisoned() const;
    /// Whether the battlefield has that building and module; orders naming others do nothing.
    bool IsKnownModule(uint32_t building, uint32_t module) const;
    /// The battalion of that identifier when it is alive and not already the enemy; null otherwise.
    const CTropaBase* FindNewLivingEnemy(uint32_t troop) const;
    /// Message 19 to the battalion itself under its own name: fire (0) or melee (1).
    void SendAttack(uint32_t troop, uint32_t mode);
    /// Message 21 against the garrisoned target: assault or fire at the occupants; false when neither.
    bool AttackGarrisoned(const CTropaBase& target);
    /// The battalion's place, or its module's centre when it holds a building.
    TVector2 FiringPoint(const game::svcDatosTropa& troop) const;
    void PlayCry(bool onlyHuman, const char* infantry, const char* others);
    /// A soldier in the garrison state who stands inside the building.
    bool IsSoldierInside(const CUnidadBase& soldier) const;
    /// The melee state's phase; -1 outside a melee.
    int32_t MeleePhase() const;

    std::unique_ptr<game::svcDatosTropa> m_pDatosPropios;
    game::svcDatosTropa* m_pDatos = nullptr;
    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcGestorTropas* m_pGestorTropas = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcEscenario* m_pEscenario = nullptr;
    game::svcObjetosMapa* m_pObjetosMapa = nullptr;
    svcModeloCombate* m_pModeloCombate = nullptr;
    CDetectorEnemigos* m_pDetector = nullptr;
    svcGestorCombate* m_pGestorCombate = nullptr;
    svcDatosBatalla* m_pDatosBatalla = nullptr;
    svcGestorEstadisticas* m_pEstadisticas = nullptr;
    /// The HUD's name, interned while the battalion lives: with no HUD registered, a name made for each
    /// notice would be dropped after it. Empty when made before the text table.
    StrHandle m_NombreHud{kNombreHudBatalla};
    // Scratch of a volley, kept from one to the next: its shooters and victim candidates. A volley that
    // falls while another is under way (from a handler of its deaths) makes its own.
    std::vector<const CUnidadBase*> m_Tiradores;
    SCandidatos m_Candidatos;
    bool m_bAndanadaEnCurso = false;
    // Scratch of the nearest-slot assignment: the free slots' positions and numbers.
    std::vector<float> m_LibresX;
    std::vector<float> m_LibresZ;
    std::vector<int32_t> m_LibresIndice;
    bool m_bInit = false;
    bool m_bAvisoSinEstado[kNumAccionesTropaAI] = {}; ///< an action without a state was logged
};
