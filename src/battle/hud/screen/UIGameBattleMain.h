// CUIGameBattleMain: the land-battle screen. It decides what a click on the battlefield would do (the
// interaction state and its cursor), slides the cursor information windows, keeps its controls current from
// the named messages of troops, battle logic and scripts, and hides parts of itself for scripted sequences.
#pragma once

#include "app/services/ServiceLink.h"
#include "battle/hud/adapters/HudAdapters.h"
#include "battle/hud/adapters/HudBattlefield.h"
#include "battle/hud/adapters/HudMarkers.h"
#include "battle/hud/screen/BattleHudController.h"
#include "battle/hud/screen/HudJugadorLocal.h"
#include "battle/movement/navigation/PolygonPointTest2D.h"
#include "core/math/Vector.h"
#include "net/NetPeer.h"
#include "ui/framework/service/UI.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"
#include "ui/widgets/scripting/BattleScreen.h"

#include <cstdint>
#include <deque>
#include <vector>

class CRay;
class CRayPicker;
class CUIC_ControlTiempo;
class CUIC_MinBattleMap;
class CUI_LUABattleSequencer;
class IHudGroups;
class IHudTroops;
class svcDatosArranque;
struct SHudMoveTarget;
namespace game
{
class CGrxObject;
class ICamera;
} // namespace game

class ITroopSelector;

class CUIGameBattleMain final : public CUI,
                                public CNetListener,
                                public IBattleScreen,
                                public IBattleHudController,
                                public IHudJugadorLocal
{
public:
    /// Interaction states: what a click would do now.
    enum EInteractState : int32_t
    {
        kMovValido = 0,
        kMovNoValido = 1,
        kNinguno = 2,
        kSeleccionarPropia = 3,
        kAtaqueDist = 4,
        kAtaqueDistNoPosible = 5,
        kAtaqueCac = 6,
        kAtaqueCacNoPosible = 7,
        kDistCac = 8,
        kDistCacNoPosible = 9,
        kCacDist = 10,
        kCacDistNoPosible = 11,
        kAtaqueNoPosible = 12,
        kOcupar = 13,
        kOcuparNoPosible = 14,
        kDesocupar = 15,
        kArtilleriaNoPosible = 16,
        kArtilleriaLejos = 17,
        kArtilleriaSuelo = 18,
        kDespliegueValido = 19,
        kDespliegueNoValido = 20,
    };
    /// Target kinds.
    enum ETipoObjetivo : int32_t
    {
        kObjetivoSuelo = 0,
        kObjetivoTropa = 1,
        kObjetivoEdificio = 2,
    };
    /// Which cursor information window is up.
    enum EVentanaCursor : int32_t
    {
        kVentanaNinguna = 0,
        kVentanaTropa = 1,
        kVentanaEdificio = 2,
    };

    struct sMovParams
    {
        uint32_t x, y;
    };
    struct sTropaParams
    {
        uint32_t uIDTropa;
    };
    struct sEdificioParams
    {
        uint32_t uIDEdificio, uIdxModulo, uUbicacion;
        float puntoIntersecX, puntoIntersecY, puntoIntersecZ;
    };
    struct sInteractStateInfo
    {
        /// By target kind: 0 the screen x and y; 1 the troop; 2 building, module, place flag and the hit
        /// point.
        union
        {
            sMovParams movParams;
            sTropaParams tropaParams;
            sEdificioParams edificioParams;
            uint32_t words[6];
        };
        int32_t state = kNinguno;
        int32_t tipoObjetivo = kObjetivoSuelo;
        bool bKeySecondModeAtack = false;

        sInteractStateInfo() : words{} {}
    };
    struct sAutoUpdateInteractStateInfo
    {
        uint32_t uLastXMousePos = 0;
        uint32_t uLastYMousePos = 0;
        uint32_t uWaitTicksCounter = 0;
        uint32_t uMaxWaitTicks = 0;
        bool bAutoUpdateActive = false;
    };
    struct sInfoPosCamera
    {
        TVector3 actPos{};
        TVector3 actAngle{};
    };
    struct sInfoResaltoEdificio
    {
        int32_t iEdificio = -1;
        int32_t iModulo = -1;
    };
    /// The right-button capture of a move and its dragged facing.
    struct sOrdenMovInfo
    {
        bool captured = false;
        TVector3 startPos{};
        uint32_t startX = 0;
        uint32_t startY = 0;
        bool orientar = false;
        float orientacion = 0.0f; ///< radians, atan2(dx, dz) of the drag on the ground
    };
    /// The left-button drag and its selection box.
    struct sDragInfo
    {
        bool bDragActive = false;        ///< dragging, box not yet opened
        bool bDragEnProceso = false;     ///< a box (or, deploying, a group drag) is in progress
        int32_t rDrag[4] = {0, 0, 0, 0}; ///< left, top, right, bottom
        float m_RayIni[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        float m_RayAct[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        bool m_bAllowDrag = true;
    };
    struct sDblClickInfo
    {
        bool m_Active = false;
        bool m_OnDrag = false;
        bool m_IgnoreRRelease = false;
        uint32_t m_LastRDblClickTick = 0;
        uint32_t m_MaxTicksDblClick = 0;
    };

    /// Network move command: subtype of the message and its payload's size (troop, x, z).
    static constexpr uint8_t kSubtipoMovimiento = 29;
    static constexpr uint32_t kBytesMovimiento = 12;

    /// Slide step of the cursor windows, in pixels per step.
    static constexpr int32_t kPasoDeslizamiento = 12;
    static constexpr const char* kNombreJugadorHumano = "AIJugadorBatallaLocalHumano";
    static constexpr const char* kNombreTutorial = "LUAManagerTutorial";
    static constexpr const char* kScriptTutorial = "Game/LuaScripts/Secuencias/SecuenciaTutorialBatalla.lua";

    explicit CUIGameBattleMain(CProc* pParent);
    ~CUIGameBattleMain() override;

    // CUI
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    bool ReadUIData(const CSBNode& node) override;
    void OnClose() override;
    void OnUIMessage(sUIMsg& msg) override;
    void OnMessage(const sMsg* pMsg) override;

    /// The local human battle player hands back each UI message for the HUD; true when consumed.
    bool HandleUIEvent(sUIMsg& msg) override;

    void SetLocalPlayer(uint32_t uIDJugador) override;
    uint32_t GetLocalPlayer() const { return m_uIDJugador; }
    bool IsDeploying() const override { return m_bModoDespliegueTropas; }
    void SetAllowDrag(bool bAllow) { m_DragInfo.m_bAllowDrag = bAllow; }
    void RefreshSelection() override;
    void Refresh(bool bFull);
    /// The troop bar 'STRO' as its plug-in reads it; null without one.
    ITroopSelector* GetTroopSelector() const;
    /// On when the local player has reinforcements; otherwise off unless bKeep.
    void UpdateReinforcementButton(bool bKeep);
    void EnableControls(uint32_t uBits);
    void DisableControls(bool bDisable);
    uint32_t GetCtrlsEnabled() const { return m_CtrlsEnabled; }
    bool IsTutorial() const override;

    // Deployment (UIGameBattleDeployment.cpp).
    static constexpr const char* kFicheroDespliegue = "Game\\GameModes\\Batalla\\DespliegueTropas.sb";
    static constexpr const char* kTexturaProhibido = "Effects\\Decals\\DecalProhibido.tga";
    /// Red at alpha 64: a troop that may not stand where it is placed.
    static constexpr uint32_t kColorProhibido = 0x40FF0000u;
    /// A deployment zone's border on the ground.
    static constexpr uint32_t kColorZona = 0xFFFF1010u;
    /// Nothing while deploying.
    void StartDeployment();
    /// Nothing unless deploying.
    void EndDeployment() override;
    /// From the start of a drag over one of the player's troops.
    void PickUpGroup(uint32_t x, uint32_t y);
    void DeploymentHover(uint32_t x, uint32_t y);
    /// The current distribution of the picked-up group for the mouse at (x, y) with its pick ray.
    void PreviewDeployment(uint32_t x, uint32_t y, const CRay& ray);
    /// A valid drop commits the current distribution; any other puts the troops back.
    void DropGroup(bool bValid);
    void DrawDeploymentZones() const;
    bool IsDeploymentUnlimited() const { return m_DesplInfinito; }
    bool IsGroupPickedUp() const { return m_DesplValid; }
    const std::vector<SHudMoveTarget>& GetPickUpDistribution() const { return m_DesplDistrGrupoIni; }
    const std::vector<SHudMoveTarget>& GetDeploymentDistribution() const { return m_DesplDistrActual; }
    /// The troops that show a prohibited-area decal, in the order their decals were made.
    std::vector<uint32_t> GetDecalTroops() const;
    /// The countdown of a timed deployment while it runs, else null.
    CUIC_ControlTiempo* GetDeploymentCountdown() const;

    // IHudJugadorLocal (UIGameBattleMainPlayer.cpp).
    void BeginDeployment() override;
    void ClosePopups() override;
    void ShowPanels(bool bShow) override;
    bool RunIntroScript(const std::string& file) override;
    void StopIntroScript() override;
    bool IsIntroRunning() const override;
    bool IsScriptPlayerActive() const override;
    bool ScriptPlayerTakes(sUIMsg& msg) override;
    std::vector<SCirculoTutorial> GetTutorialCircles() const override;
    void ActivateDeployButton() override;
    void EnableStartButton() override;
    void ShowPauseIndicator(bool bShow) override;
    bool IsArtilleryFireOn() const override;
    void EnableOrderButtons(bool bEnable) override;
    void WatchAsSpectator() override;
    bool IsSpectator() const override { return m_bEspectador; }

    // Interaction state and cursor.
    void EvaluateHover(uint32_t x, uint32_t y);
    void UpdateCursor();
    void ResetCursor();
    void OnMouseMove(const sUIMsg& msg);
    void CheckCamera();
    void ShowTroopWindow(uint32_t uIDTropa);
    void ShowBuildingWindow(uint32_t uEdificio, uint32_t uModulo);
    void SlideCursorWindow();
    void HighlightModule(bool bOn, uint32_t uEdificio, uint32_t uModulo);

    // Orders: capture, facing, order records and the move issue.
    void BeginMoveCapture(uint32_t x, uint32_t y);
    void DragOrientation(const sUIMsg& msg);
    /// Fill `out` with the order record of a right release (or double-click); false when there is none.
    bool BuildRightOrder(const sUIMsg& msg, sUIMsg& out);
    bool BuildLeftOrder(const sUIMsg& msg, sUIMsg& out);
    /// One target per selected troop in selection order; `bOrden` false places the troops at once.
    void IssueMoveOrders(const std::vector<SHudMoveTarget>& targets, bool bOrden);
    /// Runs the received move commands that are due, head of the list first.
    void ExecuteNetOrders();
    // CNetListener
    void OnNetMessages(uint8_t uChannel) override;
    uint32_t GetPendingNetOrderCount() const { return static_cast<uint32_t>(m_PendingNetOrders.size()); }

    // Selection, drag box and the hot keys.
    /// Fills the mode of a "TSEL" record; false when there is nothing to do.
    bool ValidateSelection(sUIMsg& record) const;
    void ApplySelection(const sUIMsg& record);
    void UpdateDragBox(const sUIMsg& msg);
    void EndDrag(const sUIMsg& msg);
    void CancelDrag();
    void SelectInBox();
    void ClearSelection();
    void UnselectAll();
    void ToggleMinimap();
    const sOrdenMovInfo& GetOrdenMovInfo() const { return m_ordenMovInfo; }
    const sDragInfo& GetDragInfo() const { return m_DragInfo; }
    const sDblClickInfo& GetDblClickInfo() const { return m_DblClickInfo; }

    // IBattleHudController
    bool IsBarraCtrlTropaVisible() const override { return m_bBarraCtrlTropaVisible; }
    void HideCursorWindow(bool bForce) override;
    CUIC* GetControl(uint32_t uId) const override { return CUI::GetControl(uId); }

    // IBattleScreen: display switches and sequences.
    bool StartSequence(const char* pszScript, bool bNow) override;
    void StopSequence(bool bStop) override;
    void ShowBattleControls(bool bShow) override;
    void ShowPlayersBar(bool bShow) override;
    void ShowMinimap(bool bShow) override;
    void ShowSideTroops(bool bShow, uint32_t uBando) override;
    void ShowFriendlyTroops(bool bShow) override;
    void ShowEnemyTroops(bool bShow) override;
    void AddCircle3D(uint32_t uID, float fX, float fZ, float fRadius) override;
    void RemoveCircle3D(uint32_t uID) override;
    CUI* GetScreenUI() override { return this; }
    /// "estado_defecto_secuencia": both sides' troops, the battle controls, the minimap and the players bar
    /// hidden.
    void DefaultSequenceState();

    // Waypoint markers, occupation candidate and countdown text (UIGameBattleMainMarkers.cpp).
    struct sRallyPointInfo
    {
        TVector3 pos{}; ///< x, ground height, z
        game::CGrxObject* pObjeto = nullptr;
        uint32_t idTropa = 0; ///< 0 for a group movement's waypoint
    };
    static constexpr const char* kModeloWaypoint = "Game/UI/ModeloBatalla/Iconos3D/IconoDireccionTropas.v3d";
    void AddWaypointMarker(float fX, float fZ, uint32_t uIDTropa);
    /// Message 9: a waypoint queued for a troop; pXZ may be null.
    void OnWaypointAdded(uint32_t uIDTropa, const float* pXZ);
    /// Message 8: the troop's marker number uIndice (from 0) goes.
    void RemoveWaypointMarker(uint32_t uIDTropa, uint32_t uIndice);
    /// Message 10: every marker of the troop goes.
    void RemoveWaypointMarkers(uint32_t uIDTropa);
    void RebuildWaypointMarkers(bool bClear);
    /// The building evaluation offers to occupy the module (state 13); shown once until hidden.
    void ShowOccupationCandidate(uint32_t uEdificio, uint32_t uModulo);
    void HideOccupationCandidate();
    /// "K_CA" down (17) or up (18) over an occupiable building.
    void FlipOccupationSide(const sUIMsg& msg);
    void UpdateCountdownText();
    const std::vector<sRallyPointInfo>& GetRallyPoints() const { return m_rallyPoints; }
    uint32_t GetOccupationBuilding() const { return m_uIDEdifApunta; }
    uint32_t GetOccupationModule() const { return m_uIDModApunta; }
    uint32_t GetOccupationSide() const { return m_uIDUbicApunta; }

    // 3-D markers and the formation preview (UIGameBattleMainPreview.cpp).
    static constexpr const char* kModeloFlecha = "Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d";
    static constexpr const char* kParticulaClick = "Game\\UI\\ModeloBatalla\\FXClick\\ParticulaCursorA.PTC";
    void ShowArrow(bool bShow, bool bFadeMarker);
    void SetArrow(const TVector3& pos, float fHeading);
    /// A new preview appended to the list, and now the current one; null without the markers' service.
    IHudPreviewMarker* NewPreviewMarker();
    /// The current preview starts its fade and is current no more.
    void FadeCurrentPreview();
    /// The current preview, made when there is none, activated when it is not active.
    IHudPreviewMarker* ActivePreview();
    void PreviewFormation(const TVector3& pos, float fHeading, bool bThrottled, bool bUsePath);
    /// Message 29 and single-troop move orders: the selection's preview at the captured start point.
    void ShowSinglePreview() { ShowSinglePreview(m_ordenMovInfo.startPos); }
    void ShowSinglePreview(const TVector3& startPos);
    void PlayClickEffect(const TVector3& point);
    IHudPreviewMarker* GetCurrentPreview() const { return m_pPreviewActual; }
    size_t GetPreviewCount() const { return m_Previews.size(); }
    bool IsArrowShown() const { return m_bFlechaVisible; }
    uint32_t GetCircleCount() const { return static_cast<uint32_t>(m_Circles.size()); }

    const sInteractStateInfo& GetInteractState() const { return m_InteractStateInfo; }
    const sAutoUpdateInteractStateInfo& GetAutoUpdate() const { return m_AutoUpdateInteractStateInfo; }
    const StrHandle& GetLastCursor() const { return m_lastCursor; }
    int32_t GetActVentanaInfoCursor() const { return m_ActVentanaInfoCursor; }
    int32_t GetSlidePos() const { return m_iSlidePos; }
    bool IsSliding() const { return m_iSlideDir != 0; }
    bool IsInControlZone() const { return m_bInControlZone; }
    const sInfoResaltoEdificio& GetHighlight() const { return m_InfoResaltoEdificio; }
    bool AreTroopsShown(uint32_t uBando) const { return uBando == 1 ? m_bTropasBando1 : m_bTropasBando0; }
    bool IsSequence() const { return m_bSecuencia; }
    bool IsSequencePending() const { return m_bSecuenciaPendiente; }
    CUI_LUABattleSequencer* GetSequencer() const;
    /// The troop last reported under the cursor with message 16; 0 for none.
    uint32_t GetTroopUnderCursor() const { return m_uTropaBajoCursor; }
    /// The phase's flags alone, without its countdown, troops or decals.
    void SetDeploying(bool bDeploying, bool bInfinito)
    {
        m_bModoDespliegueTropas = bDeploying;
        m_DesplInfinito = bInfinito;
    }

private:
    struct SCircle3D
    {
        uint32_t uID;
        float fX, fZ, fRadius;
    };
    /// The selection as the evaluation reads it, taken once per evaluation.
    struct SSeleccion
    {
        uint32_t uNum = 0;
        uint32_t uOrdenes = 0;
        uint32_t uTipos = 0;
        bool bTodaArtilleria = false;
        bool bArtilleriaLista = false;
    };

    template <class T> T* Control(uint32_t uId) const { return dynamic_cast<T*>(CUI::GetControl(uId)); }
    SSeleccion ReadSelection() const;
    bool MakeRay(uint32_t x, uint32_t y, CRay& ray) const;
    TVector3 CameraPosition() const;
    void SetState(int32_t iState, int32_t iTipo, uint32_t x, uint32_t y);
    void EvaluateGround(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel, float& fBest);
    void EvaluateBuilding(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel, float& fBest);
    void EvaluateTroop(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel, float& fBest);
    int32_t NotPossibleState(const SSeleccion& sel) const;
    void ArtilleryRangeCheck(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel);
    void AdjustForBar(uint32_t x, uint32_t y, const SSeleccion& sel);
    /// The same with the selection read only when the state asks for it, unless given.
    void AdjustForBar(uint32_t x, uint32_t y, const SSeleccion* pSel);
    void ReportTroopUnderCursor(uint32_t uIDTropa);
    void SequenceHover();
    /// The hover of a group pick-up (the placement preview) or else of the troops alone, shared by the
    /// deployment and the scripted sequences.
    void PlacementHover(uint32_t x, uint32_t y);
    /// The pick list's choice along the ray: a troop anywhere before any soldier, the last of each kind.
    const IHudBattlefield::SEntradaPick* PickEntry(const CRay& ray);
    /// The nearest scene hit along the ray; false when nothing is hit.
    bool ScenePoint(const CRay& ray, TVector3& point) const;
    /// The deployment's point under a ray: the scene's hit unless the terrain's is as near; false when
    /// the terrain is not hit and the scene is not either.
    bool DeploymentPoint(const CRay& ray, TVector3& point) const;
    /// The same with the terrain's answer already known.
    bool DeploymentPoint(const CRay& ray, bool bTerreno, const TVector3& terreno, TVector3& point) const;
    /// Shows or hides the troop with its minimap icon.
    void ShowTroop(uint32_t uIDTropa, bool bShow);
    /// Places the carried troops at the current distribution, as IssueMoveOrders without an order does.
    void PlaceCarriedGroup();
    /// The same with the minimap already looked up (null: none).
    void ShowTroop(uint32_t uIDTropa, bool bShow, CUIC_MinBattleMap* pMapa);
    void RemoveDeploymentDecals();
    /// The minimap's icons of every troop again.
    void RebuildMinimapIcons();
    void ReEvaluate();
    void UpdateTimeBar();
    void SendToPlayer(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0);
    bool SequencerFilters(const sMsg& msg);
    void LoadTutorialSequence();
    void ForwardWithRay(sUIMsg& msg);
    void ForwardWithPoint(sUIMsg& msg);
    /// The point under the ray on the navigation map, else on the terrain; false (origin) when neither.
    bool GroundPoint(const CRay& ray, TVector3& point) const;
    bool KeyDown(uint32_t uId) const;
    /// The "BXGA" move record of the capture; false with an empty selection.
    bool BuildMoveRecord(uint32_t uMsg, sUIMsg& out);
    /// "CTRO" over a troop, "COBJ" over a building, else an empty record.
    void BuildAttackRecord(const sUIMsg& msg, bool bCacPrimero, sUIMsg& out) const;
    bool BuildLeaveRecord(const sUIMsg& msg, sUIMsg& out) const;
    void SetCursorName(const char* pszCursor);
    bool Paused() const;
    /// A right release ends the capture: no facing in state 0, the arrow hidden, the preview fading.
    void EndMoveCapture();
    void SendMoveCommand(uint32_t uIDTropa, float fX, float fZ);
    void GoTo(uint32_t uIDTropa, float fX, float fZ);

    // Marker lifecycle, called from the start, the release, the step and the stop.
    void StartMarkers();
    void ReleaseMarkers();
    void UpdateMarkers();
    void DrawCircles3D() const;
    /// The ground height under a point, 0 without a battlefield.
    float GroundHeight(float fX, float fZ) const;
    static float GroundHeightOf(const void* pScreen, float fX, float fZ);
    bool IsLocalSide(uint32_t uIDTropa) const;
    bool InGroupMovement(uint32_t uIDTropa) const;
    /// 1 when the first selected troop is nearer the building's second side, else 0.
    uint32_t PlaceFlagFor(uint32_t uEdificio) const;
    /// The selection (group 10) in order.
    void ReadSelectionTroops(std::vector<uint32_t>& tropas) const;
    /// Passability mask of a troop class: infantry and cavalry 0xDE7FF, artillery 0xDE3FF.
    static uint32_t PassabilityMask(uint32_t uClase) { return uClase == 2 ? 0xDE3FFu : 0xDE7FFu; }
    void LayOutTroop(const STroopView& view, float fX, float fZ, float fHeading, bool bSobrescribir,
                     uint32_t& uSlot);

    /// First of the members: the links below find its adapters over a running battle.
    CHudAdapters m_Adaptadores;
    TServiceLink<IHudTroops> m_Tropas;
    TServiceLink<IHudGroups> m_Grupos;
    TServiceLink<IHudBattlefield> m_Campo;
    TServiceLink<CRayPicker> m_Picker;
    TServiceLink<game::ICamera> m_Camara;
    TServiceLink<svcDatosArranque> m_DatosArranque;
    svcTextoEmergente m_svcTextoEmergente;
    svcTextoEmergente m_svcTextoNarrado;

    uint32_t m_uIDJugador = 0;
    sInteractStateInfo m_InteractStateInfo;
    sAutoUpdateInteractStateInfo m_AutoUpdateInteractStateInfo;
    int32_t m_ActVentanaInfoCursor = kVentanaNinguna;
    bool m_bInControlZone = true;
    sDragInfo m_DragInfo;
    bool m_bBarraCtrlTropaVisible = true;
    StrHandle m_lastCursor;
    sInfoResaltoEdificio m_InfoResaltoEdificio;
    sOrdenMovInfo m_ordenMovInfo;
    sInfoPosCamera m_InfoPosCamera;
    uint32_t m_CtrlsEnabled = 0;
    bool m_bEspectador = false; ///< nobody here plays: the screen shows the battle and gives no orders
    bool m_bModoDespliegueTropas = false;
    bool m_DesplInfinito = false;
    sDblClickInfo m_DblClickInfo;
    // Cursor-window slide: position, step, direction (0 still, 2 sliding out).
    int32_t m_iSlidePos = 0;
    int32_t m_iSlideStep = kPasoDeslizamiento;
    int32_t m_iSlideDir = 0;
    // Cursor-window target.
    bool m_bVentanaDeseada = false;
    uint32_t m_uVentanaTropa = 0;
    uint32_t m_uVentanaEdificio = 0;
    uint32_t m_uVentanaModulo = 0;
    // Occupation candidate shown by the building evaluation.
    int32_t m_iCandidatoEdificio = -1;
    int32_t m_iCandidatoModulo = -1;
    bool m_bTropasBando1 = true;
    bool m_bTropasBando0 = true;
    CUI_LUABattleSequencer* m_pSecuenciador = nullptr;
    uint32_t m_uSerialSecuenciador = 0;
    bool m_bSecuencia = false;
    bool m_bSecuenciaPendiente = false;
    bool m_bTutorialCargado = false;
    uint32_t m_uIDEdifApunta = UINT32_MAX;
    uint32_t m_uIDModApunta = UINT32_MAX;
    uint32_t m_uIDUbicApunta = UINT32_MAX;
    uint32_t m_uTropaBajoCursor = 0;
    // Markers.
    TServiceLink<IHudMarkers> m_Marcadores;
    IHudArrow* m_pFlecha = nullptr;
    bool m_bFlechaVisible = false;
    std::vector<IHudPreviewMarker*> m_Previews;
    IHudPreviewMarker* m_pPreviewActual = nullptr;
    uint32_t m_posTropasUpdateTicks = 3;
    uint32_t m_posTropasUpdateCounter = 0;
    game::CGrxObject* m_apSelectores[3] = {nullptr, nullptr, nullptr};
    std::vector<sRallyPointInfo> m_rallyPoints;
    // Scratch lists of the preview, kept to spare allocations while a drag refreshes it.
    std::vector<uint32_t> m_PreviewTropas;
    std::vector<SHudMoveTarget> m_PreviewTargets;
    std::vector<SHudPunto> m_PreviewSlots;
    std::vector<SPreviewSlot> m_PreviewPlaces;
    std::vector<STroopView> m_PreviewViews;
    std::vector<SCircle3D> m_Circles;
    std::vector<IHudBattlefield::SEntradaPick> m_PickScratch;
    /// Received move commands waiting for their tick, in arrival order.
    std::deque<SNetMessage> m_PendingNetOrders;

    // Deployment.
    struct SDecalDespliegue
    {
        uint32_t uDecal = 0;
        uint32_t uIDTropa = 0;
    };
    bool m_DesplValid = false;
    float m_DesplPosGrupoIni[2] = {0.0f, 0.0f};
    std::vector<SHudMoveTarget> m_DesplDistrGrupoIni;
    std::vector<SHudMoveTarget> m_DesplDistrActual;
    float m_DesplPosMotorGrupoIni[2] = {0.0f, 0.0f};
    std::vector<uint8_t> m_DesplInteractStateTropaValid;
    std::vector<SDecalDespliegue> m_DesplDecals;
    uint32_t m_uTexturaProhibido = 0;
    CUIC_ControlTiempo* m_pControlTiempo = nullptr;
    uint32_t m_uSerialControlTiempo = 0;
    std::vector<uint32_t> m_DesplTropas;
    std::vector<std::vector<SHudPunto>> m_DesplZonas;
    /// The terrain under the drag's start ray, cast once per pick-up: the ground does not change while a
    /// group is carried. Kept with the ray it was cast along.
    struct SSueloInicio
    {
        bool bLeido = false;
        float rayo[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        bool bTerreno = false;
        TVector3 punto{};
    };
    SSueloInicio m_DesplSueloIni;
    /// What the last complete preview located for each troop, so that placing the group need not locate
    /// the same points with the same masks again.
    struct SSitioDespliegue
    {
        bool bLocalizado = false; ///< the preview located the troop's point
        bool bEnMapa = false;     ///< and found it on ground the troop may stand on
        TVector3 punto{};
        float fAng = 0.0f;
    };
    std::vector<SSitioDespliegue> m_DesplSitios;
    bool m_bDesplSitios = false;
    /// The player's zones as read at the pick-up.
    std::vector<game::CPolygonPointTest2D> m_DesplPoligonos;
};
