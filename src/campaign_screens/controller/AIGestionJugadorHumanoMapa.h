// CAIGestionJugadorHumanoMapa: the local human's campaign controller. It creates the campaign map screen
// and the dialog windows, starts and ends the human's turns (the camera placed and remembered, the welcome,
// the stored notices and the pop-up warnings as boxes of the map screen), turns the screens' events into
// camera moves, windows and orders, and shows the end of the campaign the victory check decides.
#pragma once

#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/turn/notices/ConvMensajesEmergentes.h"
#include "campaign/turn/driver/JugadorHumanoMapa.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "core/math/Vector.h"
#include "core/messaging/ReceptorMsg.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <memory>
#include <vector>

class IEntornoHumanoMapa;
class IMundoHumanoMapa;
struct sUIMsg;

class CAIGestionJugadorHumanoMapa final : public CAIGestionJugadorBase,
                                          public IUIOwner,
                                          public CReceptorMsg,
                                          public IJugadorHumanoMapa
{
public:
    static constexpr const char* kFactoryKey = "JUGADOR_LOCAL_HUMANO_GESTION";
    static constexpr const char* kNombreReceptor = "AIGestionJugadorHumanoMapa";
    static constexpr const char* kFicheroEmergentes = "Game/GameModes/Gestion/DefMsjEmergentes.sb";
    /// The cheat bit under which the AI president plays the human's turns.
    static constexpr uint32_t kCheatIAJuega = 0x100;
    /// The tutorial flag that hands the welcome to the map screen's tutorial.
    static constexpr uint32_t kTutorialGestion = 4;
    /// The box kinds of the welcome and of the first research's choice.
    static constexpr int32_t kTipoBienvenida = 1;
    static constexpr int32_t kTipoTecnologiaInicial = 146;
    /// The notification kind of every pop-up box.
    static constexpr int32_t kTipoEmergente = 159;
    /// The window the armies information window chooses units for.
    static constexpr uint32_t kSeleccionNinguna = 0;
    static constexpr uint32_t kSeleccionDiplomacia = 1;
    static constexpr uint32_t kSeleccionQuest = 2;

    struct sUIInfo
    {
        int32_t state = 0;
        uint32_t uIdUIGame = 0;
        uint32_t uIdUIArbolTecnologias = 0;
        uint32_t uIdUIDiplomacia = 0;
        uint32_t uIdUIQuest = 0;
        uint32_t uIdUIEconomia = 0;
        uint32_t uIdUINoticias = 0;
        uint32_t uIdUIInformacionEjercito = 0;
        uint32_t uIdUIFinJuegoGestion = 0;
        uint32_t uIdUIFinJuegoEnciclopedia = 0;
    };
    struct sInfoCameraMDrag
    {
        bool bDragActive = false;
        int32_t lastPos[2] = {0, 0};
    };
    struct sInfoState
    {
        int32_t stateMode = 0;    ///< 1 while the player's turn runs
        int32_t subStateMode = 0; ///< 1 until the camera has arrived and the turn's boxes are queued
    };

    /// Finds the services, the screens and the camera of its tree.
    explicit CAIGestionJugadorHumanoMapa(CProc* pParent);
    /// For tests: the control interface, the world, the screens and the pop-up texts' services given.
    CAIGestionJugadorHumanoMapa(CProc* pParent, IAIGestionControl* pControl,
                                std::unique_ptr<IMundoHumanoMapa> pMundo,
                                std::unique_ptr<IEntornoHumanoMapa> pEntorno,
                                const CConvMensajesEmergentes::SServicios& emergentes,
                                std::unique_ptr<ICampaignAIPresident> pPresidente = nullptr);
    ~CAIGestionJugadorHumanoMapa() override;

    // The player-controller proc.
    void Stop() override;
    void Update() override;
    bool Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente) override;
    bool EsOrdenador() const override { return false; }
    bool IniciarTurno() override;
    void FinalizarTurno() override;
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& mensaje) override
    {
        return static_cast<uint32_t>(OnMensajeDiplomatico(mensaje));
    }
    void EnviarAviso(uint32_t /*uValor*/) override {}
    /// The player's answer to the stored message goes to its sender's controller.
    void OnRespuestaMensajeDiplomatico(uint32_t uRespuesta) override;
    uint32_t NotificarMensajeEmergente(uint32_t uTipo, uint32_t uParam) override;

    /// The NG code of the notice a diplomatic message gives the player at the start of its turn, by its kind
    /// and state; null when it gives none. bBotones: a proposal the player answers.
    static const char* CodigoNotificacionDiplomatica(const TMensajeDiplomatico& mensaje, uint32_t uIDJugador,
                                                     bool& bBotones);

    /// The pop-up that tells why the map refused a move of an army (kind 0) or a fleet (kind 1), by the
    /// reason bits the map reports; 0 when no bit has one.
    static int32_t EmergenteMovimientoRechazado(uint32_t uTipo, uint32_t uBits);

    void OnTurnoIniciado();
    void OnTurnoFinalizado();
    int32_t OnMensajeDiplomatico(const TMensajeDiplomatico& mensaje);
    /// Message 0 refreshes the map screen.
    void OnMessage(const sMsg* pMsg) override;

    /// Every event of the controller's interfaces.
    void OnUIMessage(sUIMsg& msg) override { OnEventoUI(msg); }
    int32_t OnEventoUI(const sUIMsg& msg);
    void OnRespuestaMensaje(const sUIMsg& msg);

    // Shown to the player.
    void MostrarMensaje(const char* pszTitulo, const char* pszTexto) override;
    /// The end-of-campaign window: 0 won, 1 lost, 2 the periodic showing of a limited campaign.
    void MostrarFinJuego(bool bPerdida) override { MostrarVentanaFinJuego(bPerdida ? 1 : 0); }
    void MostrarVentanaFinJuego(uint32_t uResultado);
    void MostrarMensajeEmergente(int32_t tipo, const std::vector<uint32_t>& params,
                                 const std::vector<uint32_t>& respuesta);
    void MostrarNotificaciones();
    void MostrarSecuenciaFinal();

    // Windows.
    void AbrirVentanaTecnologias();
    void AbrirVentanaDiplomacia();
    void AbrirVentanaQuest();
    void AbrirVentanaNoticias();
    void AbrirVentanaEconomia();
    /// Mode 0 only to look, 1 to choose units for the window that asked (diplomacy or quests).
    void AbrirVentanaInformacionEjercito(uint32_t uModo = 0, uint32_t uPara = kSeleccionNinguna);
    void AbrirFinJuegoEnciclopedia();
    void CerrarVentana(uint32_t uInterfaz);

    const sUIInfo& GetUIInfo() const { return m_UIInfo; }
    const sInfoState& GetInfoState() const { return m_InfoState; }
    const sInfoCameraMDrag& GetInfoCameraMDrag() const { return m_InfoCameraMDrag; }
    const TVector3& GetEndTurnCameraPos() const { return m_EndTurnCameraPos; }
    const TMensajeDiplomatico& GetMensajeDiplomatico() const { return m_mensajeDiplomatico; }
    const CConvMensajesEmergentes& GetConvMsgEmergentes() const { return m_ConvMsgEmergentes; }

private:
    void CrearInterfaces();
    void NotificarMensajesDiplomaticos();
    void ActualizarTurno();
    void AbrirVentana(uint32_t uInterfaz, const char* pszSonido);
    bool EntradaCamara(const sUIMsg& msg);
    bool EntradaBotones(const sUIMsg& msg);
    bool EntradaVentanas(const sUIMsg& msg);
    /// An army ordered into a province, with the warnings an invasion or a partner's land need.
    void OrdenMovimientoEjercito(uint32_t uIDEjercito, uint32_t uIDProvincia);
    /// Dismissing, reinforcing or repairing a unit from the map screen's unit lists.
    void OrdenDialogoUnidad(const sUIMsg& msg);
    /// The orders of the map controls 'PCEC' and 'PCFO', by event type.
    void OrdenMapa(const sUIMsg& msg);
    /// A unit dropped out of the contents panel: joined to a group, moved between groups, merged, garrisoned
    /// or moored, or taken out of its building as a new group, by the content kind it was dragged from.
    void OrdenContenido(const sUIMsg& msg);
    /// The quest window's claim and its call for units, and the armies information window's answer.
    void EntradaQuest(const sUIMsg& msg);
    void CerrarInformacionEjercito(const sUIMsg& msg);
    void PushCaja(int32_t prioridad, int32_t tipo, int32_t tipoNotificacion, const char* pszTitulo,
                  const char* pszTexto, std::vector<StrHandle> botones);

    sUIInfo m_UIInfo;
    uint32_t m_ActSelectProv = 0;
    sInfoCameraMDrag m_InfoCameraMDrag;
    CConvMensajesEmergentes m_ConvMsgEmergentes;
    TVector3 m_EndTurnCameraPos{0.0f, 0.0f, 0.0f};
    sInfoState m_InfoState;
    TMensajeDiplomatico m_mensajeDiplomatico;
    uint32_t m_uSeleccionPara = kSeleccionNinguna;

    std::unique_ptr<IMundoHumanoMapa> m_pMundo;
    std::unique_ptr<IEntornoHumanoMapa> m_pEntorno;
    bool m_bStarted = false;
};

/// Registers the controller under the local human's key, over the automatic one.
void RegisterHumanoMapaCreator();
