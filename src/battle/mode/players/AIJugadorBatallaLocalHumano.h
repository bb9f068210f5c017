// CAIJugadorBatallaLocalHumano: the battle player of the person at this machine. It owns the battle screen
// and the battle's dialogs, turns input into camera moves, selections and orders for its group manager,
// starts the battle after the deployment, answers the victory conditions' messages and lets the narrator
// speak.
#pragma once

#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/mode/players/AIJugadorBase.h"
#include "battle/mode/players/GroundOverlays.h"
#include "core/math/Vector.h"
#include "core/messaging/ReceptorMsg.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <string>
#include <vector>

class CBattlePause;
class CControlInterfaces;
class CTropaBase;
class IBattleFlow;
class IHudJugadorLocal;
class svcDatosArranque;
class svcGestorTropas;
class svcGestorRefuerzos;
class svcCommonMB;
class IQuickBattleLauncher;
class svcGestorModos;
class IGameMode;
namespace game
{
class ICamera;
class svcCondicionesVictoria;
} // namespace game

class CAIJugadorBatallaLocalHumano : public CAIJugadorBase, public CReceptorMsg, public IUIOwner
{
public:
    static constexpr const char* kFactoryKey = "JUGADOR_LOCAL_HUMANO_BATALLA";
    static constexpr const char* kNombreReceptor = "AIJugadorBatallaLocalHumano";

    // Interface names.
    static constexpr const char* kUIGame = "UI_MODELO_BATALLA";
    static constexpr const char* kUICtrlMov = "UI_CONTROL_MOVIMIENTO_CAMARA_MODELO_BATALLA";
    static constexpr const char* kUIGameMenu = "UI_ESC_MENU_MODELO_BATALLA";
    static constexpr const char* kUIResulBtl = "UI_MODELO_BATALLA_VENTANA_RESULTADO_BATALLA";
    static constexpr const char* kUIMBox = "UI_MODELO_BATALLA_MESSAGE_BOX_BATALLA";
    static constexpr const char* kUIMBoxDespl = "UI_MODELO_BATALLA_MESSAGE_BOX_DESPLIEGUE_TROPAS";
    static constexpr const char* kUIMBoxZona = "UI_MODELO_BATALLA_MESSAGE_BOX_ZONA_OCUPADA";
    static constexpr const char* kUIVentSelRef = "UI_VENTANA_SELECCION_REFUERZO";
    static constexpr const char* kUIVentObj = "UI_MODELO_BATALLA_VENTANA_OBJETIVOS";
    static constexpr const char* kUIMBoxRetirada = "UI_MODELO_BATALLA_MESSAGE_BOX_RETIRADA";

    /// The middle-button camera drag.
    struct sInfoMDrag
    {
        bool bDragActive = false;
        int32_t lastPos[2] = {0, 0};
    };

    explicit CAIJugadorBatallaLocalHumano(CProc* pParent);
    ~CAIJugadorBatallaLocalHumano() override;

    bool Init(uint32_t uIDJugador, const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetIDJugador(uint32_t uIDJugador) override;
    void OnBattleEnd(uint32_t uIDGanador) override;
    int32_t GetKind() const override { return kHumano; }
    void OnMessage(const sMsg* pMsg) override;

    /// Every UI message of the player's interfaces: the input listener, then the screen's own handling.
    void OnUIMessage(sUIMsg& msg) override;
    /// The input listener: whether the event goes on to the screen's own input handling.
    bool OnInput(sUIMsg& msg);

    /// The intro script's file: the scenario's folder and the start-up name, or the side's default name. A
    /// start-up name with a folder replaces the scenario's folder, but only inside the data tree: one that
    /// is absolute or climbs with ".." gives an empty name.
    static std::string IntroFileName(const std::string& scenarioPath, const std::string& startupName,
                                     bool bAtacante);

    CGestorGruposBatalla& GetGestorGrupos() { return m_svcGestorGrupos; }
    bool IsActive() const { return m_bActivo; }
    const sInfoMDrag& GetInfoMDrag() const { return m_InfoMDrag; }
    bool IsKeyAngPulsada() const { return m_bKeyAngPulsada; }
    bool IsAltKey() const { return m_bAltKey; }
    bool IsShowingRanges() const { return m_bMostrarRangos; }
    uint32_t GetIdUIGame() const { return m_uIdUIGame; }
    uint32_t GetIdUIGameMenu() const { return m_uIdUIGameMenu; }
    uint32_t GetIdUIResulBtl() const { return m_uIdUIResulBtl; }
    uint32_t GetIdUIMBox() const { return m_uIdUIMBox; }
    uint32_t GetIdUIMBoxDespl() const { return m_uIDUIMBoxDespl; }
    uint32_t GetIdUIMBoxZona() const { return m_uIDUIMBoxZona; }
    uint32_t GetIdUIVentSelRef() const { return m_uIDUIVentSelRef; }
    uint32_t GetIdUIVentObj() const { return m_uIDUIVentObj; }
    uint32_t GetIdMBoxRetirada() const { return m_uIDMBoxRetirada; }
    const int32_t* GetCurrentCursorPos() const { return m_CurrentCursorPos; }

protected:
    // What the player reaches of the screen, the windows, the troops and the platform: real services by
    // default; tests replace them.

    /// The battle screen behind m_uIdUIGame; null while it is closed.
    virtual IHudJugadorLocal* Hud();
    /// Creates the interface with this player as its input owner and parent, activated unless bOculta; 0
    /// when it cannot be created.
    virtual uint32_t OpenWindow(const char* pszNombre, bool bExclusiva, bool bOculta);
    /// Creates and resumes the interface without activating or hiding it: its key controls take input while
    /// it stays below every screen. 0 when it cannot be created.
    virtual uint32_t OpenBackgroundWindow(const char* pszNombre);
    virtual void CloseWindow(uint32_t uId);
    virtual void ShowWindow(uint32_t uId, bool bShow);
    /// A message box's text control: the text and a caption (the province).
    virtual void SetBoxText(uint32_t uId, uint32_t uControl, const StrHandle& hTexto, const StrHandle& hTitulo);
    /// The result window's 'VRES': 1 won, 2 lost, 3 retreated.
    virtual void SetResult(uint32_t uId, uint32_t uResultado, const StrHandle& hProvincia, bool bEnTiempo);
    /// The objectives window's 'MBVO'.
    virtual void SetObjectives(uint32_t uId, const StrHandle& hAtacante, const StrHandle& hDefensor);
    /// Fills the reinforcement window's 'VREF' for this player; the army chosen there, 0 for none.
    virtual void FillReinforcements(uint32_t uId);
    virtual uint32_t ChosenReinforcement(uint32_t uId);
    /// Makes a pressed key button of a window report its release.
    virtual void ReleaseKeyButton(uint32_t uId, uint32_t uControl);
    /// Opens the common message box with the buttons of the mask (0xC0000004 Yes and No).
    virtual void ShowMessageBox(uint32_t uBox, const char* pszTitulo, const char* pszCuerpo, uint32_t uBotones);
    /// The order to the selection, through the group manager.
    virtual void SendOrder(const sMsg& msg);
    /// The ground point under a ray (origin, direction); false when it misses the terrain.
    virtual bool CastGroundRay(const float ray[6], TVector3& point);
    /// The ray under the cursor position through the camera.
    virtual bool CursorRay(float ray[6]);
    virtual TVector2 SelectionCentre();
    /// A battalion of the battle.
    virtual bool TroopExists(uint32_t uIDTropa);
    /// This player's living troops of the troop's type.
    virtual std::vector<uint32_t> TroopsOfSameType(uint32_t uIDTropa);
    virtual void SendToEveryTroop(const sMsg& msg);
    /// The selection's group move runs.
    virtual void SetGroupMoveRunning();
    /// The name of the army brought in last.
    virtual StrHandle CommanderName();
    /// The arrived reinforcement marches to the point.
    virtual void MoveReinforcement(const std::vector<uint32_t>& tropas, const TVector2& punto);
    // Camera requests beyond the held keys, which go to the camera controller itself.
    virtual void CameraPan(const TVector3& direccion, bool bPermitirCaja);
    /// Positive zooms out, negative in.
    virtual void CameraZoom(float fDelta);
    virtual void CameraGoTo(const TVector2& punto);
    /// Travel to the troop, or follow it.
    virtual void CameraToTroop(uint32_t uIDTropa, bool bViajar);
    virtual void CameraDropObjective();
    /// Whether the point lies in a deployment zone of this player's side.
    virtual bool InDeploymentZone(float fX, float fZ);
    virtual bool IsFullScreen();
    /// A network game whose lockstep runs.
    virtual bool IsLockstepRunning();
    /// The scenario's folder.
    virtual std::string ScenarioPath();
    /// Leaves a tutorial into a default quick battle.
    virtual void LaunchDefaultQuickBattle();
    /// A battalion of the battle; null when there is none.
    virtual CTropaBase* FindTroop(uint32_t uIDTropa);
    /// Records this step's ground overlays for the frame.
    virtual void DrawOverlays(const std::vector<SGroundOverlay>& overlays);

    // Looked-up services; null when the battle has none.
    IBattleFlow* m_pFlujo = nullptr;
    game::ICamera* m_pCamara = nullptr;
    CBattlePause* m_pPausa = nullptr;
    game::svcCondicionesVictoria* m_pCondiciones = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorRefuerzos* m_pRefuerzos = nullptr;
    // Found while the player is built: a click reaches it outside the tree's walk, where no service is found.
    svcCommonMB* m_pCommonMB = nullptr;
    IQuickBattleLauncher* m_pLanzador = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    CControlInterfaces* m_pInterfaces = nullptr;

private:
    // Flow (AIJugadorBatallaLocalHumano.cpp).
    bool CreateInterfaces();
    void CloseAll();
    /// The battle's troop manager; null when there is none.
    svcGestorTropas* Troops() const;
    bool IsTutorialBattle() const;
    bool IsNetworkBattle() const;
    bool IsAtacante() const;
    bool IsDeploying();
    StrHandle ProvinceName() const;
    StrHandle NationOf(uint32_t uIDJugador) const;
    StrHandle FirstPlayerNation(bool bAtacante) const;
    void FloatingText(const char* pszClave, const StrHandle& hNacion = StrHandle());
    void SideText(bool bAtacante, const char* pszPropia, const char* pszEnemiga, const StrHandle& hNacion);
    void ZoneTaken(int64_t iArea, uint32_t uAnterior);
    void StartDeployment();
    void OpenDeploymentBox();
    void StartBattle();
    void OpenRetreatBox();
    void RetreatRequest();
    void TogglePauseMenu();
    void ClosePauseMenu();
    void SwitchPause();
    void ShowObjectives(bool bShow);
    void OpenReinforcementWindow();
    void CallReinforcement(uint32_t uEjercito);
    void LeaveTutorial();
    void OnDialogClosed(const sUIMsg& msg);
    void DrawGroundOverlays();

    // Input (AIJugadorHumanoInput.cpp).
    bool PassesPauseFilter(const sUIMsg& msg) const;
    void OnView(sUIMsg& msg);
    bool OnKey(const sUIMsg& msg);
    bool OnButton(const sUIMsg& msg);
    void ReleaseCameraKeys();
    void EndInitialDeployment();
    void Order(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0,
               MsgParam p5 = 0);
    void MoveOrder(float fX, float fZ, bool bEnLinea, bool bOrientar, float fRumbo, bool bCola, bool bGrupo);
    void Face(const float ray[6]);
    void Select(uint32_t uIDTropa, uint32_t uModo);
    void SelectSameType(uint32_t uIDTropa);
    void AfterSelection();
    void TutorialHook(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0);
    void OnMiddleDrag(const sUIMsg& msg);
    void StopCameraPan();
    uint32_t SelectedCount() const;

    CGestorGruposBatalla m_svcGestorGrupos;
    CGroundOverlays m_Overlays;
    int32_t m_CurrentCursorPos[2] = {0, 0};
    uint32_t m_uIdUIGame = 0;
    uint32_t m_uIdUICtrlMov = 0;
    uint32_t m_uIdUIStartDlg = 0;
    uint32_t m_uIdUIGameMenu = 0;
    uint32_t m_uIdUIResulBtl = 0;
    uint32_t m_uIdUIMBox = 0;
    uint32_t m_uIDUIMBoxDespl = 0;
    uint32_t m_uIDUIMBoxZona = 0;
    uint32_t m_uIDUIVentSelRef = 0;
    uint32_t m_uIDUIVentObj = 0;
    uint32_t m_uIDMBoxRetirada = 0;
    bool m_bVentObjRestaurarDesp = false;
    sInfoMDrag m_InfoMDrag;
    bool m_bKeyAngPulsada = false;
    bool m_bActivo = false;
    bool m_bAltKey = false;
    bool m_bMostrarRangos = false;
};

