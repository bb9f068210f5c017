// CAIGestionControlBaseProc: the turn driver. It creates one controller per player, lets the acting player's
// controller play, runs the services' turn hooks in their fixed orders when a player's turn ends and
// begins, closes each campaign turn and opens the next, asks for the switch to a battle or the main menu
// and rotates the campaign music.
#pragma once

#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"
#include "campaign/turn/driver/GestorAutoSave.h"
#include "campaign/turn/driver/ObservadoresTurno.h"
#include "campaign/turn/driver/OrganizadorTurnos.h"
#include "campaign/turn/driver/PurgadorNotificaciones.h"
#include "core/procs/Proc.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAplicadorReglas;
class CEstadoJuego;
struct THistBatalla;
class ICampaignAIScriptService;
class IGameMode;
class IObservadorTurnos;
class svcDatosArranque;
class svcDefConstrucciones;
class svcDefTecnologias;
class svcDefTropas;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGeneradorTropas;
class svcGestorDiplomacia;
class svcGestorHerederos;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorModos;
class svcMapaGestion;

class CAIGestionControlBaseProc final : public CProc, public IAIGestionControl, public ICampaignUIReceptor
{
public:
    enum EEstado : uint32_t
    {
        kInactivo = 0,
        kArranque = 1,
        kConflictos = 2,
        kTurnos = 3,
        kBatallaTerrestre = 4,
        kBatallaNaval = 5,
        kMenuPrincipal = 6,
    };
    /// Substates of the turn sequence.
    static constexpr uint32_t kSubInicio = 0;
    static constexpr uint32_t kSubJugando = 3;
    static constexpr uint32_t kSubSiguiente = 4;
    /// Substates of the conflict state.
    static constexpr uint32_t kSubConflictoInicio = 0;
    static constexpr uint32_t kSubConflictoEspera = 1;
    static constexpr uint32_t kSubCamaraConflicto = 2;
    static constexpr uint32_t kSubConflictoRespuesta = 5;
    static constexpr uint32_t kSubEncuentroInicio = 6;
    static constexpr uint32_t kSubConflictoRespuestaEncuentro = 7;
    static constexpr uint32_t kSubConflictoRespuestaManiobra = 8;
    static constexpr uint32_t kSubEncuentroFin = 10;
    /// Modes of the outcome step.
    static constexpr uint32_t kTrasBatallaLibrada = 0;
    static constexpr uint32_t kTrasBatallaAutomatica = 1;
    static constexpr uint32_t kTrasBatallaRetirada = 2;
    /// Substates of the start-up.
    static constexpr uint32_t kSubCamara = 0;
    static constexpr uint32_t kSubEsperaCamara = 2;
    /// The campaign tutorial's bit of the start-up data's tutorial flags, and the cheats it sets.
    static constexpr uint32_t kBitTutorialCampana = 4;
    static constexpr uint32_t kCheatsTutorial = 0x1 | 0x2 | 0x400;

    struct sCtrlStateInfo
    {
        uint32_t actState = kInactivo;
        uint32_t actSubState = 0;
        std::vector<uint32_t> params;
        uint32_t ubicacion = 0;
    };
    /// Which handler gets the interface's messages (uiState).
    static constexpr uint32_t kUIMapa = 0;
    static constexpr uint32_t kUIMenuEsc = 1;
    static constexpr uint32_t kUIDialogoConflicto = 5;
    /// Message numbers of the interface framework that it answers.
    static constexpr uint32_t kMsgKeyUp = 18;
    static constexpr uint32_t kMsgButtonRelease = 25;
    static constexpr uint32_t kMsgCloseDialogo = 48;
    /// The answer "yes" of a message box.
    static constexpr uint32_t kRespuestaSi = 130;

    struct sUIInfo
    {
        uint32_t uIdUICtrl = 0;
        uint32_t uIdUIEscGameMenu = 0;
        uint32_t uIdUIBatallaLoading = 0;
        uint32_t uIdUIMainMenuLoading = 0;
        uint32_t uiState = kUIMapa;
    };
    /// A player's flag icon in the turn viewer; uKey is its key while it stands in the viewer, else 0.
    struct TInfoBanderas
    {
        uint32_t uIcono = 0;
        uint32_t uIDJugador = 0;
        uint32_t uKey = 0;
    };
    struct sPlayMusicInfo
    {
        uint32_t uMusicMaxTime = 0;
        uint32_t uActMusicTime = 0;
        std::vector<StrHandle> vecMusicas;
        uint32_t uIdxMainMusic = 0;
    };

    /// Finds the campaign services and attaches its control interface under its type.
    explicit CAIGestionControlBaseProc(CProc* pParent);
    ~CAIGestionControlBaseProc() override;

    /// Once; a missing or unreadable "IADEFS", "IACONSTANTS", "INFO_MUSIC", "ORDEN_TURNOS" or "DEFS_AUTOSAVE"
    /// fails it with a log line, as does a controller that does not initialise.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    // IAIGestionControl
    bool IsInicializado() const override { return m_bInit; }
    CAIGestionJugadorBase* GetControlador(uint32_t uIDJugador) override;
    const CAIGestionJugadorBase* GetControlador(uint32_t uIDJugador) const override;
    void FinTurnoJugador() override;
    bool IsStartTurnOfJugPending() const override { return m_bIsStartTurnOfJugPending; }
    uint32_t NotificarMensajeEmergente(uint32_t uIDJugador, uint32_t uTipo, uint32_t uParam) override;
    void AbrirMenuEsc() override;
    void SalirAlMenu() override;
    void ReanudarTurnos() override;
    CEvaluadorConflictos* GetEvaluadorConflictos() override { return m_pEvaluadorConflictos; }
    bool IsConIA() const override { return m_bConIA; }
    void CambiarPaisJugador(uint32_t uIdxDefPais, uint32_t uIDJugador) override;
    ICampaignAIPresident* GetPresidente(uint32_t uIDJugador) override;
    /// The box waits in substate 5 of whatever state runs; the answer gives back the substate it found.
    void ResponderMensajeDiplomatico(const StrHandle& hTitulo, const StrHandle& hTexto) override;

    // Debug windows, each shown (true) or hidden. A definition added goes after the window's lines with no
    // progress against its turns; a queue fills its window anew with "(done / needed)" per entry.

    /// 'DIGB': a troop type; the player's battalions in production, in turns.
    void AnadirTropaDepuracion(uint32_t uIdxTropa, bool bActiva);
    void MostrarTropasFormandose(uint32_t uIDJugador, bool bActiva);
    /// 'DIGT': a technology; the player's research, in science (put in, cost for the player). The window
    /// goes to its corner the first time it is filled.
    void AnadirTecnologiaDepuracion(uint32_t uIdxTecnologia, bool bActiva);
    void MostrarTecnologiasInvestigandose(uint32_t uIDJugador, bool bActiva);
    /// 'DIGC': a building type; the player's buildings under construction, in turns.
    void AnadirConstruccionDepuracion(uint32_t uIdxConstruccion, bool bActiva);
    void MostrarConstruccionesEdificandose(uint32_t uIDJugador, bool bActiva);
    /// The campaign turn's blocks 'DIJT': each block's players in acting order, the acting one marked, under
    /// the acting player's name and the turn counter.
    void MostrarBloquesTurno(bool bActiva);
    /// The prisoners window 'DIPR': the player's prisoners, by the country of the players they were taken from.
    void MostrarPrisioneros(uint32_t uIDJugador, bool bActiva);
    /// 'DIPP': the initial country's provinces kept and lost and those it invaded; the countries the player
    /// holds annexed, being annexed and taken from a great power.
    void MostrarProvinciasYPaises(uint32_t uIDJugador, bool bActiva);
    /// 'DIVM': the land and sea provinces of the player's military scope.
    void MostrarVisibilidadMilitar(uint32_t uIDJugador, bool bActiva);
    /// 'DIIN': the countries of the player's military, geographic and diplomatic scopes.
    void MostrarPaisesEnInfluencia(uint32_t uIDJugador, bool bActiva);

    // ICampaignUIReceptor
    void OnMensajeUI(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam) override;

    /// Puts a service into a turn-hook slot in place of the one found (tests).
    void SetObservador(EObservadorTurno eSlot, IObservadorTurnos* pObservador);
    /// The service in a turn-hook slot; null for an empty one.
    IObservadorTurnos* GetObservador(EObservadorTurno eSlot) const
    {
        return m_apObservadores[static_cast<uint32_t>(eSlot)];
    }

    CEvaluadorVictoriaDerrota& GetEvaluadorVictoriaDerrota() { return m_svcEvaluadorVictoriaDerrota; }
    const sCtrlStateInfo& GetCtrlStateInfo() const { return m_ActCtrlStateInfo; }
    const sPlayMusicInfo& GetPlayMusicInfo() const { return m_PlayMusicInfo; }
    const COrganizadorTurnos& GetOrganizadorTurnos() const { return m_OrganizadorTurnos; }
    const std::vector<CAIGestionJugadorBase*>& GetControladores() const { return m_AIJugadoresGest; }
    bool IsConCamaraInicial() const { return m_bCamaraInicial; }
    const sUIInfo& GetUIInfo() const { return m_UIInfo; }
    /// The battle statistics are open and wait for one of their buttons.
    bool IsEstadisticasAbiertas() const { return m_bEstadisticasAbiertas; }
    /// The code of the conflict question the human was last put and has not answered: a message box's, the
    /// conflict dialog's ('DG_1' or 'DG_2') or the statistics' ('DEBT' or 'DEBN'); 0 when none waits.
    uint32_t GetPreguntaAbierta() const { return m_uPreguntaAbierta; }
    const std::vector<TInfoBanderas>& GetInfoBanderas() const { return m_InfoBanderas; }
    /// The opening camera path of a player definition's key; null for a key without one.
    static const char* GetCaminoCamaraInicial(const char* pszClaveJugador);

private:
    /// The prisoners window: the conflicts close it, the debug windows fill it.
    static constexpr uint32_t kDIPR = FourCC("DIPR");
    bool Inicia(const CSBNode& params);
    bool CargarIADefs(const CSBNode& params);
    bool CrearControladores();
    bool CargarMusica(const CSBNode& params);
    void Arranque();
    void SiguienteJugador();
    void ConflictoPendiente();
    void VolverATurnos();
    /// The evaluator settles the next conflict; true when none was left.
    bool PasoResolucion();
    void AbrirDialogoConflicto();
    /// A message-box control of the campaign interface asks its question.
    void Preguntar(uint32_t uCodigo, const char* pszTitulo, const char* pszTexto, uint32_t uBotones,
                   const std::vector<StrHandle>& textos = {});
    /// The human fights: the interface and the controllers go, the battle mode comes.
    void LibrarBatalla();
    void AbrirEstadisticas(bool bNaval);
    void CerrarEstadisticas(uint32_t uBoton);
    /// The local human's latest battle of this turn in the history; result 0 when none.
    THistBatalla BatallaHumano() const;
    /// After a conflict won on land: a freed country; true when the human is asked.
    bool ComprobarLiberacion();
    /// The local human's answer to the liberation box or question.
    void ResponderLiberacion(uint32_t uEmisor, uint32_t uParam);
    void EncuentroNaval();
    void Maniobra();
    void ResultadoManiobra(uint32_t uResultado, bool bHumano);
    void FinEncuentroNaval();
    void OnMensajeConflicto(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam);
    /// The local human's answer to the diplomatic box, by its button.
    void OnRespuestaDiplomatica(uint32_t uBoton);
    /// The outcome step after a battle: the scenario is closed, then the pursuit question or the battle
    /// statistics.
    void ResultadoBatalla(uint32_t uModo);
    void CambiarModo(const char (&codigo)[5], EEstado eSiguiente);
    void FinTurnoJugadorHooks(uint32_t uIDJugador);
    bool InicioTurnoJugadorHooks(uint32_t uIDJugador);
    void Llamar(const EObservadorTurno (&orden)[kNumObservadoresTurno], void (IObservadorTurnos::*pfn)());
    void Llamar(const EObservadorTurno (&orden)[kNumObservadoresTurno], void (IObservadorTurnos::*pfn)(uint32_t),
                uint32_t uIDJugador, uint32_t uCuantos = kNumObservadoresTurno);
    /// Plays the track; with the random flag one other than it, drawn from the music's own generator.
    void PlayMusic(uint32_t uIdx, bool bRandom);
    /// The campaign interface with the turn viewer, the turn text and the start-up control.
    void CrearInterfaz();
    void CrearBanderas();
    void LiberarBanderas();
    void VaciarVisor();
    /// The players still in the game after the first of the campaign turn, their flags highlighted up to
    /// the acting player.
    void RellenarVisor();
    /// The viewer and the turn text, when both exist.
    void ActivarControlesTurno(bool bActivos);
    void SetControlGESC(bool bActivo);
    void OnMensajeMenuEsc(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam);
    void CerrarMenuEsc();
    /// Ends and kills every controller, suspends the menu and the campaign interface, and leaves.
    void AbandonarPartida();
    uint32_t IDHumano() const;
    bool IsEliminado(uint32_t uIDJugador) const;
    /// The country's name as the map knows it; its identifier without the map.
    StrHandle NombrePais(uint32_t uIDPais) const;
    std::string NombreJugador(uint32_t uIDJugador) const;
    void AnadirVentanaDepuracion(uint32_t uVentana, const StrHandle& hNombre, uint32_t uTurnos,
                                 const char* pszCodigo, bool bActiva);
    void Log(const std::string& text) const;

    CEvaluadorVictoriaDerrota m_svcEvaluadorVictoriaDerrota;
    std::array<IObservadorTurnos*, kNumObservadoresTurno> m_apObservadores{};
    ICampaignEngine* m_pEngine = nullptr;
    sUIInfo m_UIInfo;
    bool m_bVisorTurnos = false; ///< the campaign interface has the turn viewer 'VTUR'
    bool m_bTextTurnos = false;  ///< and the turn text 'WTVT'
    std::vector<TInfoBanderas> m_InfoBanderas;
    CEstadoJuego* m_pEstado = nullptr;
    const svcGestorJugadores* m_pJugadores = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    svcMapaGestion* m_pMapa = nullptr;
    IGameMode* m_pModo = nullptr;
    CEvaluadorConflictos* m_pEvaluadorConflictos = nullptr;
    const svcGestorHistorial* m_pHistorial = nullptr;
    const svcGestorHerederos* m_pHerederos = nullptr;
    svcGestorDiplomacia* m_pDiplomacia = nullptr;
    CAplicadorReglas* m_pAplicador = nullptr;
    const svcDefTropas* m_pDefTropas = nullptr;
    const svcDefTecnologias* m_pDefTecnologias = nullptr;
    const svcDefConstrucciones* m_pDefConstrucciones = nullptr;
    const svcGeneradorTecnologias* m_pGeneradorTecnologias = nullptr;
    svcGeneradorTropas* m_pGeneradorTropas = nullptr;
    svcGeneradorBarcos* m_pGeneradorBarcos = nullptr;
    svcGeneradorConstrucciones* m_pGeneradorConstrucciones = nullptr;
    bool m_bVentanaTecnologiasColocada = false;
    bool m_bInit = false;
    bool m_bStartDone = false;
    std::vector<CAIGestionJugadorBase*> m_AIJugadoresGest;
    sCtrlStateInfo m_ActCtrlStateInfo;
    bool m_bCamaraInicial = true;
    StrHandle m_hAIDefs;
    CSBNode m_AIDefs;
    bool m_bConIA = true;
    sPlayMusicInfo m_PlayMusicInfo;
    /// The rotation's own generator: drawing from the game's would make later turns depend on the music clock.
    CRandom m_RandomMusica{kRandomStartupSeed};
    bool m_bIsStartTurnOfJugPending = false;
    /// Steps until the acting player's controller of a loaded game starts its turn; 0 none pending.
    uint32_t m_uReanudarTurno = 0;
    COrganizadorTurnos m_OrganizadorTurnos;
    CGestorAutoSave m_GestorAutoSave;
    CPurgadorNotificaciones m_PurgadorNotificaciones;
    /// The campaign AI script service, when the AI library is built; registered under its own type key.
    std::unique_ptr<ICampaignAIScriptService> m_pScriptService;
    bool m_bConstantesIA = false; ///< the AI constants were handed to the AI library
    bool m_bEncuentroDecidido = false;  ///< the first queued conflict at sea has been met: fight it
    bool m_bEstadisticasNavales = false; ///< the statistics open are the naval ones
    bool m_bEstadisticasAbiertas = false;
    uint32_t m_uPreguntaAbierta = 0;
    /// The substate and interface state the diplomatic box interrupted; meaningful while the box is open.
    uint32_t m_uSubEstadoAntesDiplomatico = 0;
    uint32_t m_uUIEstadoAntesDiplomatico = kUIMapa;
    bool m_bDiplomaticoAbierto = false;
    /// The liberation put to the local human: the winner, the country's own player and the country.
    uint32_t m_uLiberacionGanador = 0;
    uint32_t m_uLiberacionPropio = 0;
    uint32_t m_uLiberacionPais = 0;
};

/// The turn driver's factory key.
void RegisterCampaignTurnDriverCreator();
