// CUIGameGestMapa: the campaign map screen through which the human player plays a turn. It routes its
// controls' messages to its listener (the human player's map controller), queues the turn's message boxes,
// shows and hides its panels and keeps them current when the controller changes the campaign.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/world/comercio/TiposComercio.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct PickRecord;
class CRay;
class CRayPicker;
namespace pick_mapa
{
struct SPick;
}
class CAgrupacionMilitar;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class CEvaluadorVictoriaDerrota;
class CFlotaComercial;
class CUIC_BtnNextTurn;
class CUIC_GestorToolTipDinamico;
class CUIC_PanelConstrucciones;
class CUIC_PanelRiquezas;
class CUI_LUAGestionManager;
class svcDefArbolTecnologias;
class svcDefCapitales;
class svcDefConstrucciones;
class svcDefPuertos;
class svcDefTecnologias;
class svcEstadoJuego;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorMilitar;
class svcGestorJugadores;
class svcGestorQuests;
class svcGestorRelaciones;
class svcGestorVentanaTutorial;
class svcMapaGestion;
namespace game
{
class ICamera;
}

class CUIGameGestMapa final : public CUI
{
public:
    static constexpr const char* kFactoryKey = "UI_GAME_GEST_MAPA";
    static constexpr const char* kNombreInterfaz = "UI_MODELO_GESTION_MAPA";
    /// Cheat bit that restarts the tutorial sequence.
    static constexpr uint32_t kCheatReiniciarTutorial = 0x2000;
    static constexpr uint32_t kSinNotificacion = 161;

    /// One queued message box.
    struct sMsgBoxStackInfo
    {
        int32_t prioridad = 2;
        int32_t tipo = 1; ///< 2 'CMBX', 1 'CMBG', any other 'CMSB'
        int32_t tipoNotificacion = kSinNotificacion;
        StrHandle hTitulo;
        StrHandle hText;
        uint32_t uFlags = 0;
        std::vector<StrHandle> botones;
        CUIC_Bitmap::sUICBitmapInitParams iconParams;
        uint32_t uParam1 = 0, uParam2 = 0, uParam3 = 0, uParam4 = 0, uParam5 = 0, uParam6 = 0;
    };
    struct sActMsgBoxInfo
    {
        bool bMsgBoxActive = false;
        uint32_t uParams[6] = {};
    };
    struct sMsgBoxState
    {
        std::list<sMsgBoxStackInfo> msgBoxStack;
        sActMsgBoxInfo actMsgBox;
    };
    struct sInfoMapMov
    {
        uint32_t uScroll = 0; ///< scroll inputs active
        bool bStrafe = false; ///< the middle button drags the view
    };
    /// The army or fleet being dragged; kind 2 when none.
    struct sDragAgrupInfo
    {
        uint32_t uIDAgrupacion = 0;
        uint32_t tipo = 2;
        TVector3 vecPos{};
        int32_t iXDragPos = 0, iYDragPos = 0;
        uint32_t uIDCuartel = 0;
        uint32_t uIDPtoMilitar = 0;
        /// The destination under the mouse; at the start the group's own province.
        uint32_t uIDProvSelect = 0;
        /// The provinces the group may be dropped on.
        std::vector<uint32_t> setProvAyacentes;
    };
    /// An entry of the contents dialog being dragged onto the map.
    struct sDlgCPoliticoMilitar
    {
        uint32_t tipoContenido = 0;
        uint32_t uIDObjIcon = 0;
        uint32_t uIDObjContext = 0;
        uint32_t uIDProvincia = 0;
        /// From the mouse to the icon's point.
        int32_t iDeltaXposActiveDrag = 0, iDeltaYposActiveDrag = 0;
        bool bDragActive = false;
        /// The provinces the entry may be dropped on.
        std::vector<uint32_t> setProvValidas;
    };
    /// The trade fleet being dragged in the commercial mode; none while uIDFlota is 0.
    struct sFlotaComercialDragInfo
    {
        uint32_t uIDFlota = 0;
        TVector3 vecPos{}; ///< where its model follows the mouse
        int32_t iXDragPos = 0, iYDragPos = 0;
        /// The ports it may open a route to, lit while it is dragged: building and port definition index.
        std::vector<std::pair<uint32_t, uint32_t>> puertos;
    };
    /// The group pressed with the left button.
    struct sInfoMouseClick
    {
        uint32_t uIDAgrupClick = 0;
        int32_t objType = 13;
        /// Logic steps left before holding the button starts the drag; 0 never.
        uint32_t uDragModeCounter = 0;
    };
    /// The object under the mouse: a pick kind (13 none) and its identifiers.
    struct sInfoInteract
    {
        int32_t objType = 13;
        uint32_t uIDObj = 0;
        uint32_t uIDObj2 = 0;
    };

    /// What a drag asks of a running tutorial: its filter of named events and the destinations it allows.
    class ITutorialArrastre
    {
    public:
        virtual ~ITutorialArrastre() = default;
        virtual bool EnCurso() const = 0;
        /// Hands the tutorial a named event; true when its filter takes it.
        virtual bool Evento(const sMsg& evento) = 0;
        /// Empty when the tutorial sets no limit.
        virtual std::vector<uint32_t> ProvinciasPermitidas() const = 0;
    };
    /// The drag events of a tutorial (named message 1, first parameter).
    static constexpr uint32_t kEventoInicioArrastre = 4;
    static constexpr uint32_t kEventoFinArrastre = 5;

    explicit CUIGameGestMapa(CProc* pParent);
    ~CUIGameGestMapa() override;

    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void Serialize() override {}
    bool ReadUIData(const CSBNode& node) override;
    void OnUIMessage(sUIMsg& msg) override;
    /// Every control enabled or disabled, then the legends by the map mode.
    void SetEnabled(bool bEnabled);

    // Called by the human player's map controller.
    void SetJugador(uint32_t uIDJugador);
    /// The victory and defeat check's result: the controller queues the turn's notifications only when false.
    bool IniciarTurno();
    void FinTurno();
    /// The provinces in the player's scope lose their colours and bars; the flashing stops.
    void LimpiarMapa();
    void MostrarControles(bool bMostrar);
    bool ControlesVisibles() const;
    void PushMsgBox(const sMsgBoxStackInfo& info);
    bool HayMsgBoxVisible() const;
    void CancelAgrupDrag();
    // Dragging armies and fleets (map mode 0), from the map zone's messages.
    /// A press on a group under the mouse; true when it counts.
    bool ClickAgrupacion(const sUIMsg& msg);
    /// The left drag: the pressed group's drag starts, or the dragged one follows the mouse.
    bool OnMapaLDrag(const sUIMsg& msg);
    /// The release: the drop's command goes into the record; true when one was produced.
    bool OnMapaLRelease(const sUIMsg& msg, sUIMsg& comando);
    bool BeginAgrupDrag(const sUIMsg& msg);
    void DragAgrupacion(int32_t iX, int32_t iY);
    /// The camera moved under a dragged group: the destination under (x, y) with its sound, and the group's
    /// model at once on the map there.
    void SeguirCamaraDrag(int32_t iX, int32_t iY);
    /// The province under the point becomes the destination (state 2), with its sound unless silent.
    void ResaltarProvinciaDestino(int32_t iX, int32_t iY, bool bSilencio);
    bool DropAgrupacion(const sUIMsg& msg, uint32_t uIDHover, sUIMsg& comando);
    /// The contents dialog's messages: an entry's drag begins (75) or ends (76), each then forwarded with
    /// its map point and, at the end, what it was dropped on; a right click on an entry (77) opens its
    /// information dialog.
    void OnContenidoMsg(sUIMsg& msg);
    const sDlgCPoliticoMilitar& GetDlgCPoliticoMilitar() const { return m_DlgCPoliticoMilitar; }
    // Trade fleets (map mode 1).
    /// A press on one of the player's trade fleets; true when it counts.
    bool ClickFlotaComercial(const sUIMsg& msg);
    /// The pressed trade fleet follows the mouse, the ports it may sail to lit; false without one.
    bool DragFlotaComercial(const sUIMsg& msg);
    /// The dragged trade fleet opens a route to the port when allowed, else it goes back to its place.
    void SoltarFlotaComercial(uint32_t uIDFlota, bool bPermitido, uint32_t uIdxPuerto);
    /// The trade fleet under the point; null when none.
    CFlotaComercial* PickFlotaComercial(float x, float y) const;
    const sFlotaComercialDragInfo& GetFlotaComercialDrag() const { return m_ActFlotaComercialDrag; }
    /// The player's trade routes drawn as the screen's player sees them, or none when it may not.
    void MostrarRutasJugador(uint32_t uIDJugador);
    /// The routes of the player (the route owner of the tooltips) read again from the trade service.
    void LlenarTablasRutas(uint32_t uIDJugador);
    /// The object under the point is hovered: groups the player may see, the player's barracks and ports.
    bool UpdateInteract(int32_t iX, int32_t iY);
    /// The hover of a mouse move: while a group is dragged, only over what it may be dropped on.
    bool UpdateInteractRaton(int32_t iX, int32_t iY);
    /// The hover of a mouse that stands still over the map, as if it had just moved there.
    void ActualizarBajoRaton();
    const sInfoMouseClick& GetInfoMouseClick() const { return m_InfoMouseClick; }
    const sInfoInteract& GetInfoInteract() const { return m_InfoInteract; }
    void ActualizarRiquezas(bool bTecnologia);
    void MostrarRiquezas();
    void ActualizarRelaciones();
    void ActualizarPaneles();
    /// The contents dialog refreshes in map modes 0 to 2.
    void RefrescarContenido(bool bCompleto);

    // Refresh operations after a command of the controller.
    void OnBatallonLicenciado(uint32_t uIDBatallon, uint32_t uTipoTropa);
    void OnBarcoLicenciado(uint32_t uIDBarco);
    void OnEdificioDestruido(uint32_t uIDEdificio);
    void OnBatallonCurado(uint32_t uIDBatallon);
    void OnBarcoCurado(uint32_t uIDBarco);
    void OnProduccionEfectivos();
    void OnProduccionEdificios();
    /// The controller carried out the organisation window's exchange or move: the window shows it when it
    /// holds those armies, and the contents dialog refreshes.
    void OnEfectivosIntercambiados(uint32_t uIDEjercito1, uint32_t uIDBatallon1, uint32_t uIDEjercito2,
                                   uint32_t uIDBatallon2);
    void OnEfectivoMovido(uint32_t uIDOrigen, uint32_t uIDBatallon, uint32_t uIDDestino);

    // The construction panel, for the campaign's script manager.
    void SeleccionarProvinciaPanel(uint32_t uIDProvincia);
    void RefrescarPanelConstrucciones();
    void LimpiarProvinciaPanel();

    // Message boxes.
    void ShowNextMsgBox();
    /// Fills the eleven-word answer record of a box's close message.
    void OnMsgBoxRespuesta(const sUIMsg& msg, sUIMsg& respuesta);
    static void PlaySonidoNotificacion(int32_t tipoNotificacion);
    /// The panels shown, 'PMGD' only while the player is not eliminated; or every panel hidden.
    void MostrarPaneles(bool bMostrar);
    /// Ends hover tooltips and highlights; the hover is the map interaction's.
    void CancelInteract(bool bTodo);
    // Picking and selection on the map, at points of the 1024 x 768 screen.
    /// The land or sea province under the point; 0 when none.
    uint32_t PickProvincia(float x, float y) const;
    /// The nearest object under the point that the filter accepts; a dragged group is left out.
    pick_mapa::SPick PickEnPantalla(float x, float y, bool (*pFiltro)(const PickRecord&)) const;
    /// The map's ground under the point; the zero vector when the point shows none.
    TVector3 ScreenToMapa(float x, float y) const;
    /// The selection shown in the contents dialog (0, 1 a province, 2 an army, 3 a fleet, 4 a garrison,
    /// 5 a port's ships, 6 nothing) with its sound.
    void SetContexto(uint32_t uTipo, uint32_t uID);
    /// When the rules let the player select it: the province shown and in the construction panel.
    void SeleccionarProvincia(uint32_t uIDProvincia);
    int32_t GetContexto() const { return m_MIContext; }
    /// The information dialog of what lies under the point: a visible army's commander, a fleet's first
    /// ship (political-military mode only), one of the player's buildings, or else the province when the
    /// player may select it. Nothing while a group is dragged.
    void AbrirInfoBajoCursor(int32_t iX, int32_t iY);
    /// The information dialog of that id for the owner and the object, after ending the hover.
    void AbrirInfo(uint32_t uIdDialogo, uint32_t uIDPropietario, uint32_t uIDObj);

    /// The screen follows the map service's new mode (0 political-military, 1 commercial, 2 statistics).
    void SetMapMode(uint32_t uModo);

    // The statistics mode.
    void SelectEstadistica(uint32_t uBoton);
    /// The current statistic again; 'BEAR' when none was chosen.
    void RefrescarEstadistica();
    /// Every country the player controls flashes or stops.
    void SetParpadeoJugador(uint32_t uIDJugador, bool bParpadeo);
    void ActualizarParpadeo(bool bActivar);
    uint32_t GetEstadisticaActual() const { return m_chkEstadisticasActual; }
    uint32_t GetUltimaProvinciaSel() const { return m_uIDUltimaProvinciaSel; }
    uint32_t GetJugadorParpadeo() const { return m_uIDJugadorParpadeoAct; }
    /// The countries flashing on the map. The map's provinces have no flashing look yet, so the screen
    /// keeps them.
    const std::vector<uint32_t>& GetPaisesParpadeo() const { return m_PaisesParpadeo; }

    uint32_t GetJugador() const { return m_uIDJugador; }
    // The services the screen found, for runs that play the map by its window events.
    game::ICamera* GetCamara() const { return m_Camara.Get(); }
    svcGestorMilitar* GetGestorMilitar() const { return m_Militar.Get(); }
    svcMapaGestion* GetMapaGestion() const { return m_Mapa.Get(); }
    bool IsInTurn() const { return m_bInTurn; }
    /// Hears each message the screen forwards to its listener, just before the listener; null for none. A
    /// run that plays the pointer on the map prints what reached the controller.
    void SetTestigoReenvios(IUIOwner* pTestigo) { m_pTestigoReenvios = pTestigo; }
    /// A stand-in for the tutorial the screen's script manager runs; null for that manager.
    void SetTutorialArrastre(ITutorialArrastre* pTutorial) { m_pTutorialArrastre = pTutorial; }
    const sInfoMapMov& GetInfoMapMov() const { return m_InfoMapMov; }
    const sMsgBoxState& GetMsgBoxState() const { return m_MsgBoxState; }
    uint32_t m_uCajaTapada = 0; ///< the shown box, hidden while a window covers the suspended screen
    const sDragAgrupInfo& GetDragAgrup() const { return m_ActAgrupDrag; }
    const std::vector<uint32_t>& GetColoresAmistad() const { return m_vColoresAmistad; }
    const std::vector<uint32_t>& GetColoresPermisosPaso() const { return m_vColoresPermisosPaso; }
    const std::vector<uint32_t>& GetColoresProteccionMutua() const { return m_vColoresProteccionMutua; }
    const std::vector<uint32_t>& GetColoresSistemasPoliticos() const { return m_vColoresSistemasPoliticos; }
    /// The ids of the panel set, in order.
    static const std::vector<uint32_t>& PanelSet();

    /// The kinds under which the campaign map's objects register in the pick list (a record's first value;
    /// its second is the object's identifier).
    enum EPickTipo : uint32_t
    {
        PICK_PROVINCIA_TIERRA = 0,
        PICK_PROVINCIA_MAR = 1,
        PICK_EJERCITO = 2,
        PICK_FLOTA = 3, ///< trade fleets too
        PICK_CAPITAL = 4,
        PICK_EDIFICIO_1 = 5,
        PICK_EDIFICIO_PUERTO = 6,
        PICK_EDIFICIO_4 = 7,
        PICK_EDIFICIO_MILITAR = 8,
        PICK_EDIFICIO_OTRO = 9,
        PICK_RUTA_TERRESTRE = 10, ///< the two capitals' definition indexes
        PICK_RUTA_MARITIMA = 11,  ///< the two ports' definition indexes
    };

    /// The kind a building of that building kind registers under.
    static uint32_t PickTipoEdificio(uint32_t uTipoEdificio);
    /// The kind of a pick-list record.
    static uint32_t PickTipo(const PickRecord& record);

    static bool FiltroEjercito(const PickRecord& record);
    static bool FiltroFlota(const PickRecord& record);
    static bool FiltroAgrupacion(const PickRecord& record);
    static bool FiltroProvincia(const PickRecord& record);
    static bool FiltroNoProvincia(const PickRecord& record);
    static bool FiltroEdificioMilitar(const PickRecord& record);
    static bool FiltroEdificioOtro(const PickRecord& record);

private:
    class CMundoEstadisticas;
    friend class CMundoEstadisticas;
    template <class T> T* Control(uint32_t uId) const { return dynamic_cast<T*>(CUI::GetControl(uId)); }
    /// 'PMGD' resumed while the player is not eliminated, else suspended.
    void AplicarReglaPMGD();
    void ContarScroll(uint32_t uMsg);
    /// The camera stopped, the scroll state cleared and the end of a middle-button drag forwarded.
    void PararVista();
    void Reenviar(sUIMsg& msg);
    bool RayoPantalla(float x, float y, CRay& ray) const;
    /// A land province under the point is selected; any province goes to the construction panel.
    void SeleccionarProvinciaEnPantalla(float x, float y);
    /// A release with no group pressed, in the political-military mode: the player's own barracks or
    /// military port under the point shows its garrison or its moored ships; the bare map selects the
    /// province; any other object keeps the selection.
    void SeleccionarEnMapaSinGrupo(float x, float y);
    /// The map zone's mouse in the statistics mode; false for what it leaves to the common handling.
    bool RatonEstadisticas(sUIMsg& msg);
    /// The map zone's mouse in the commercial mode: hover, entering and leaving, and selecting on release,
    /// each then forwarded; false for what it leaves to the listener.
    bool RatonComercial(sUIMsg& msg);
    /// 'DLIE' for the building's kind, remembering the building it was opened from.
    void AbrirInfoEdificio(uint32_t uIDEdificio, uint32_t uIdxDef);
    /// A map mode button of 'GBMO' or a statistics button of 'GBME'.
    void BotonModo(sUIMsg& msg, int32_t iModo);
    bool TutorialFiltra(const sUIMsg& msg);
    bool ManejoComun(sUIMsg& msg);
    bool JugadorNoEliminado() const;
    void LimpiarDrag();
    bool TutorialEnCurso() const;
    /// The tutorial hears a drag event; true when its filter takes it.
    bool EventoTutorial(uint32_t uEvento, uint32_t uID, uint32_t uCodigo);
    /// The political-military mode's map zone mouse; false for what it leaves to the common handling.
    bool RatonPoliticoMilitar(sUIMsg& msg);
    /// The route tooltip of a land (kind 10) or sea (11) route between its two ends; false when the route
    /// is not shown.
    bool MostrarTooltipRuta(uint32_t uTipo, uint32_t uIdxA, uint32_t uIdxB);
    /// While the contents dialog shows a group or a building, its owner's capital province is selected.
    void SeleccionarCapitalDeContexto();
    /// The owner of the province the contents dialog shows, else the player.
    uint32_t PropietarioRutas() const;
    /// The dragged trade fleet's drop, on the hovered object.
    void DropFlotaComercial(int32_t iTipoHover, uint32_t uIDHover);
    /// The ports lit for the dragged trade fleet go dark.
    void QuitarResaltadoPuertos();
    /// The dragged army or fleet hovers over something it may be dropped on, or no longer.
    void SetSobreDestino(bool bSobreDestino);
    /// The drag's destinations lose their highlight and the group its drag look.
    void QuitarResaltadoDrag();
    /// While an entry of the contents dialog is dragged: the hover only over what it may be dropped on.
    bool UpdateInteractContenido(int32_t iX, int32_t iY);
    /// The army, barracks, port or fleet under the point that takes the dragged entry; kind 13 when none.
    pick_mapa::SPick DestinoContenido(float x, float y, bool bFin) const;
    void ResaltarProvinciasContenido(uint32_t uEstado);
    CAgrupacionMilitar* AgrupacionArrastrada() const;
    /// The player owns the army or fleet or the rules let it see it.
    bool AgrupacionVisible(uint32_t uTipo, uint32_t uID) const;
    static void Sonido(const char* pszNombre);

    uint32_t m_uIDJugador = 0;
    sDragAgrupInfo m_ActAgrupDrag;
    sFlotaComercialDragInfo m_ActFlotaComercialDrag;
    /// The route owner's land and sea routes by their two ends, read when the selection or the commercial
    /// legend changes.
    std::map<std::pair<uint32_t, uint32_t>, TInfoRutaComercial> m_RutasTerrestres, m_RutasMaritimas;
    uint32_t m_uIDJugadorRutas = 0;
    sInfoMouseClick m_InfoMouseClick;
    sDlgCPoliticoMilitar m_DlgCPoliticoMilitar;
    sInfoInteract m_InfoInteract;
    /// The last mouse point the map zone reported.
    int32_t m_iXRaton = 0, m_iYRaton = 0;
    IUIOwner* m_pTestigoReenvios = nullptr;
    ITutorialArrastre* m_pTutorialArrastre = nullptr;
    TVector3 m_vCamaraVista{}; ///< where the camera stood at the last step, to follow it while dragging
    sMsgBoxState m_MsgBoxState;
    int32_t m_MIContext = 6;
    bool m_bDlgDragActive = false;
    sInfoMapMov m_InfoMapMov;
    bool m_bInZonaMapa = false;
    bool m_bInTurn = false;
    uint32_t m_chkEstadisticasActual = 0;
    uint32_t m_uIDUltimaProvinciaSel = 0;
    uint32_t m_uIDJugadorParpadeoAct = 0;
    std::vector<uint32_t> m_PaisesParpadeo;
    std::vector<uint32_t> m_vColoresAmistad;
    std::vector<uint32_t> m_vColoresPermisosPaso;
    std::vector<uint32_t> m_vColoresProteccionMutua;
    std::vector<uint32_t> m_vColoresSistemasPoliticos;
    bool m_bVictoria = false;

    CUI_LUAGestionManager* m_pLuaManager = nullptr;
    std::string m_sSecuenciaTutorial;

    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorComercial> m_Comercio;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcGestorDiplomacia> m_Diplomacia;
    TServiceLink<CEvaluadorReglas> m_Reglas;
    TServiceLink<CEvaluadorVictoriaDerrota> m_Victoria;
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial;
    TServiceLink<game::ICamera> m_Camara;
    /// Found while the screen is built: the tree answers look-ups only then, and the mouse's messages come
    /// later.
    TServiceLink<CRayPicker> m_Picker;
    TServiceLink<svcGestorQuests> m_Quests;
    TServiceLink<svcGestorRelaciones> m_Relaciones;
    TServiceLink<svcDefCapitales> m_DefCapitales;
    TServiceLink<svcDefPuertos> m_DefPuertos;
    // The statistics' strength, technology and building figures.
    TServiceLink<CEvaluadorConflictos> m_Conflictos;
    TServiceLink<svcDefArbolTecnologias> m_DefArbol;
    TServiceLink<svcDefTecnologias> m_DefTecnologias;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
};
