// CAIGestionJugadorHumanoMapa: the controller's life, its turns, the boxes it queues on the map screen and
// the windows it opens.
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"

#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign_screens/controller/EntornoHumanoMapa.h"
#include "campaign_screens/controller/MundoHumanoMapa.h"
#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <iterator>
#include <string>
#include <utility>

#include "platform/Safeguards.h"

namespace
{
// Runs a human player's part of the campaign map: it creates the interfaces, follows the turns,
// turns notices and diplomatic messages into boxes and swaps the map for its windows. State is
// read and changed through m_pMundo, and what is seen or heard goes through m_pEntorno; Init
// refuses to start without both. IniciarTurno only arms m_InfoState. The work follows in Update,
// which waits for the camera to rest, does the start-of-turn step once and then repeats an idle
// step until FinalizarTurno.
constexpr uint32_t kModoTurnosLimitados = 2;
/// The turns left at the start of a limited campaign, when the periodic window is not shown.
constexpr uint32_t kTurnosRestantesIniciales = 486;

/// The interfaces in creation order, each with its member and whether it is left running.
struct SInterfazCreada
{
    const char* pszNombre;
    // The field of sUIInfo that receives the identifier, so that CrearInterfaces and Stop can walk
    // the same table.
    uint32_t CAIGestionJugadorHumanoMapa::sUIInfo::*pMiembro;
    bool bEnMarcha;
};
// A window added here is both created and destroyed. The map interface is not in the table, as it
// is created and destroyed after the windows and set up differently.
constexpr SInterfazCreada kVentanas[] = {
    {"UI_MODELO_GESTION_ARBOL_TECNOLOGIAS", &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIArbolTecnologias,
     false},
    {"UI_MODELO_GESTION_VENTANA_DIPLOMACIA", &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIDiplomacia, false},
    {"UI_MODELO_GESTION_VENTANA_QUEST", &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIQuest, true},
    {"UI_MODELO_GESTION_VENTANA_ECONOMIA", &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIEconomia, true},
    {"UI_MODELO_GESTION_VENTANA_INFORMACION_EJERCITOS",
     &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIInformacionEjercito, true},
    {"UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION",
     &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIFinJuegoGestion, true},
    {"UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION_ENCICLOPEDIA",
     &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUIFinJuegoEnciclopedia, true},
    {"UI_MODELO_GESTION_VENTANA_NOTICIAS", &CAIGestionJugadorHumanoMapa::sUIInfo::uIdUINoticias, true},
};

/// The values a box's answer returns: its kind, then the first five values given (0 where missing).
void RellenarParams(CUIGameGestMapa::sMsgBoxStackInfo& info, uint32_t uTipo,
                    const std::vector<uint32_t>& valores)
{
    info.uParam1 = uTipo;
    // The values {7, 9} give uParam2 = 7, uParam3 = 9 and 0 in the other three; values past the
    // fifth are dropped.
    uint32_t* const resto[] = {&info.uParam2, &info.uParam3, &info.uParam4, &info.uParam5, &info.uParam6};
    for (size_t i = 0; i < std::size(resto); ++i)
        *resto[i] = i < valores.size() ? valores[i] : 0;
}

// An exact comparison, because the zero vector is the mark Init sets for "no camera position
// stored yet".
bool EsCero(const TVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

CAIGestionJugadorHumanoMapa::CAIGestionJugadorHumanoMapa(CProc* pParent) : CAIGestionJugadorBase(pParent)
{
    // Without a tree m_pMundo stays null, and Init then refuses to start.
    if (CProcTree* pTree = GetTree())
        m_pMundo = CrearMundoHumanoMapa(*pTree);
    m_pEntorno = CrearEntornoHumanoMapa(this);
}

// Takes its services from the caller instead of creating them; Init checks them for null in the
// same way.
CAIGestionJugadorHumanoMapa::CAIGestionJugadorHumanoMapa(
    CProc* pParent, IAIGestionControl* pControl, std::unique_ptr<IMundoHumanoMapa> pMundo,
    std::unique_ptr<IEntornoHumanoMapa> pEntorno, const CConvMensajesEmergentes::SServicios& emergentes,
    std::unique_ptr<ICampaignAIPresident> pPresidente)
    : CAIGestionJugadorBase(pParent, pControl, std::move(pPresidente)), m_ConvMsgEmergentes(emergentes),
      m_pMundo(std::move(pMundo)), m_pEntorno(std::move(pEntorno))
{
}

CAIGestionJugadorHumanoMapa::~CAIGestionJugadorHumanoMapa()
{
    // Covers a controller destroyed without Stop. After a Stop this is a second call.
    Unregister();
}

bool CAIGestionJugadorHumanoMapa::Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente)
{
    // Every check that can fail comes before the interfaces are created and the name is
    // registered, so a false return leaves neither behind.
    if (!CAIGestionJugadorBase::Init(uIDJugador, defsIA, bIniciarPresidente))
        return false;
    if (m_pMundo == nullptr || m_pEntorno == nullptr)
    {
        platform::LogLine("campaign map controller: the campaign's services are missing");
        return false;
    }
    if (!m_ConvMsgEmergentes.Init(StrHandle(kFicheroEmergentes)))
        return false;
    m_ActSelectProv = 0;
    m_InfoCameraMDrag = sInfoCameraMDrag();
    // Makes the first turn look for the player's home instead of travelling to an old position.
    m_EndTurnCameraPos = TVector3{0.0f, 0.0f, 0.0f};
    if (ConIA())
        for (uint32_t uMinistro = 0; uMinistro < 4; ++uMinistro)
            PausarMinistro(uMinistro, false);
    m_InfoState = sInfoState();
    CrearInterfaces();
    Register(StrHandle(kNombreReceptor));
    // Set last: until then Stop does nothing.
    m_bStarted = true;
    return true;
}

void CAIGestionJugadorHumanoMapa::CrearInterfaces()
{
    for (const SInterfazCreada& v : kVentanas)
    {
        const uint32_t uId = m_pEntorno->CrearInterfaz(v.pszNombre, this);
        m_UIInfo.*v.pMiembro = uId;
        m_pEntorno->ActivarInterfaz(uId, true);
        // Each window is activated once and then made inactive; the table decides whether it goes
        // on running behind the map.
        m_pEntorno->SetInterfazActiva(uId, false);
        m_pEntorno->SetInterfazEnMarcha(uId, v.bEnMarcha);
    }
    m_UIInfo.uIdUIGame = m_pEntorno->CrearInterfaz(CUIGameGestMapa::kNombreInterfaz, this);
    m_pEntorno->ActivarInterfaz(m_UIInfo.uIdUIGame, false);
    m_pEntorno->SetInterfazMapa(m_UIInfo.uIdUIGame);
    m_pEntorno->SetJugador(m_uIDJugador);
    // If the map cannot give its limits, the camera's are left as they are.
    if (std::array<float, 6> limites{}; m_pMundo->GetLimitesMapa(limites))
        m_pEntorno->SetLimitesCamara(limites);
    m_pEntorno->SetMovimientoPermitido(2, false);
    // Stays disabled until ActualizarTurno enables it in turn 1.
    if (!m_pMundo->IsFirstInitDone())
        m_pEntorno->SetEnabled(false);
}

void CAIGestionJugadorHumanoMapa::Stop()
{
    // Makes a repeated Stop, or one after a failed first Init, do nothing.
    if (!m_bStarted)
        return;
    m_bStarted = false;
    CAIGestionJugadorBase::Stop();
    m_ConvMsgEmergentes.Limpiar();
    // Unset before the interfaces are destroyed, so the environment is not left with the
    // identifier of one that is gone.
    m_pEntorno->SetInterfazMapa(0);
    // The exchange also zeroes the stored identifier, which is what the functions that open
    // windows test.
    for (const SInterfazCreada& v : kVentanas)
        m_pEntorno->DestruirInterfaz(std::exchange(m_UIInfo.*v.pMiembro, 0u));
    m_pEntorno->DestruirInterfaz(std::exchange(m_UIInfo.uIdUIGame, 0u));
    Unregister();
}

bool CAIGestionJugadorHumanoMapa::IniciarTurno()
{
    const bool bIA = CAIGestionJugadorBase::IniciarTurno();
    OnTurnoIniciado();
    m_pMundo->ClearSaveInActTurn();
    // Queues the notices now; ActualizarTurno takes them out in a later update, once the camera
    // has come to rest.
    if (ConIA())
        NotificarMensajesDiplomaticos();
    return bIA;
}

// Picks the notice's text from the message's kind, its context (0 proposal, 1 accepted, anything
// else refused) and whether the player sent it. Null means this player is told nothing.
const char* CAIGestionJugadorHumanoMapa::CodigoNotificacionDiplomatica(const TMensajeDiplomatico& mensaje,
                                                                       uint32_t uIDJugador, bool& bBotones)
{
    // pszRechazoAjeno is read by the sender whose offer was refused, pszRechazoPropio by the
    // receiver who refused it. The latter is null for the kinds that inform only the sender.
    struct SCodigos
    {
        const char* pszPropuesta;
        const char* pszAceptada;
        const char* pszRechazoAjeno;
        const char* pszRechazoPropio;
    };
    // Indexed by the message's kind, so the order must not change. A kind outside 0 to 8 uses
    // kOtro.
    static const SCodigos kPorTipo[] = {
        {"NG_SOLICITUD_PERMISO_PASO_AJENO", "NG_CONCESION_PERMISO_PASO_PROPIO",
         "NG_RECHAZO_PERMISO_PASO_AJENO", nullptr},
        {"NG_MEJORA_OFERTA_AJENA", "NG_MEJORA_ACEPTACION_PROPIA", "NG_MEJORA_RECHAZO_AJENO", nullptr},
        {"NG_DECLARACION_GUERRA_AJENA", "NG_DECLARACION_GUERRA_AJENA", "NG_RECHAZAR_OFERTADIPLOMATICA",
         "NG_RECHAZAR_OFERTADIPLOMATICA"},
        {"NG_TREGUA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_TREGUA_RECHAZO_AJENO", nullptr},
        {"NG_ARMISTICIO_PROPUESTA_AJENA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_RECHAZAR_OFERTADIPLOMATICA",
         nullptr},
        {"NG_PROTECCION_PROPUESTA_AJENA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_PROTECCION_RECHAZO_AJENO",
         "NG_PROTECCION_RECHAZO_PROPIO"},
        {"NG_COMERCIAL_PROPUESTA_AJENA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_COMERCIAL_RECHAZO_AJENO",
         "NG_COMERCIAL_RECHAZO_PROPIO"},
        {"NG_MATRIMONIO_PROPUESTA_AJENA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_MATRIMONIO_RECHAZO_AJENO",
         "NG_MATRIMONIO_RECHAZO_PROPIO"},
        {"NG_ALIANZA_PROPUESTA_AJENA", "NG_ACEPTAR_OFERTADIPLOMATICA", "NG_ALIANZA_RECHAZO_AJENO",
         "NG_ALIANZA_RECHAZO_PROPIO"},
    };
    static const SCodigos kOtro = {"NG_OFERTADIPLOMATICA", "NG_ACEPTAR_OFERTADIPLOMATICA",
                                   "NG_RECHAZAR_OFERTADIPLOMATICA", "NG_RECHAZAR_OFERTADIPLOMATICA"};
    const int32_t tipo = mensaje.tipo;
    const SCodigos& c = tipo >= 0 && static_cast<size_t>(tipo) < std::size(kPorTipo) ? kPorTipo[tipo] : kOtro;
    const bool bEmisor = mensaje.uIDJugadorEmisor == uIDJugador;
    // Kinds 0, 1, 3 and 4 tell their answers only to the player who asked.
    const bool bSoloEmisor = tipo == 0 || tipo == 1 || tipo == 3 || tipo == 4;
    bBotones = false;
    switch (mensaje.contexto)
    {
    case 0:
        // The player's own proposal needs no notice. A received one is the only case with
        // something to answer, so only here does bBotones become true.
        if (bEmisor)
            return nullptr;
        bBotones = true;
        return c.pszPropuesta;
    case 1:
        if (bSoloEmisor && !bEmisor)
            return nullptr;
        // Kind 2 is the opposite of the sender-only kinds: once accepted, it is told to the
        // receiver alone.
        if (tipo == 2 && bEmisor)
            return nullptr;
        return c.pszAceptada;
    default:
        if (bSoloEmisor)
            return bEmisor ? c.pszRechazoAjeno : nullptr;
        // With kind 5 refused, the sender gets NG_PROTECCION_RECHAZO_AJENO and the receiver
        // NG_PROTECCION_RECHAZO_PROPIO.
        return bEmisor || c.pszRechazoPropio == nullptr ? c.pszRechazoAjeno : c.pszRechazoPropio;
    }
}

void CAIGestionJugadorHumanoMapa::NotificarMensajesDiplomaticos()
{
    std::vector<StrHandle> botones = {StrHandle("LTEXT_NG_ACEPTAR_MENSAJE_DIPLOMATICO"),
                                      StrHandle("LTEXT_NG_RECHAZAR_MENSAJE_DIPLOMATICO")};
    // An eliminated player can accept or refuse but gets no button for a counteroffer.
    if (m_pMundo->EsJugadorNoEliminado(m_uIDJugador))
        botones.push_back(StrHandle("LTEXT_NG_CONTRAOFERTAR_MENSAJE_DIPLOMATICO"));
    // The notices' texts read the messages from the player's list of received ones, by position.
    m_pMundo->VaciarMensajesRecibidos(m_uIDJugador);
    TMensajeDiplomatico mensaje;
    while (m_pMundo->SacarMensajeDiplomatico(m_uIDJugador, mensaje))
    {
        // Added before the notice, so that its text finds the message in the list. Messages that
        // lead to no notice are added too and take up a position.
        m_pMundo->AddMensajeRecibido(m_uIDJugador, mensaje);
        bool bBotones = false;
        if (const char* pszCodigo = CodigoNotificacionDiplomatica(mensaje, m_uIDJugador, bBotones))
        {
            // The other party to the message: for one sent by 3 to 5, player 5's notice names 3
            // and player 3's names 5.
            const uint32_t uOtro = mensaje.uIDJugadorEmisor == m_uIDJugador ? mensaje.uIDJugadorReceptor
                                                                            : mensaje.uIDJugadorEmisor;
            m_pMundo->AddNotificacion(m_uIDJugador, uOtro, 2, pszCodigo,
                                      bBotones ? botones : std::vector<StrHandle>());
        }
        // Keeps fields of one message from carrying over into the next.
        mensaje = TMensajeDiplomatico();
    }
}

void CAIGestionJugadorHumanoMapa::OnTurnoIniciado()
{
    // With no stored position the camera goes straight to the player's home, but only once the
    // welcome has been given. Later turns travel back to where the last one ended.
    if (EsCero(m_EndTurnCameraPos))
    {
        TVector3 casa{};
        if (m_pMundo->IsMsgBienvenidaOk() && m_pMundo->GetPosicionCasa(m_uIDJugador, casa))
            m_pEntorno->CentrarCamara(casa);
    }
    else
        m_pEntorno->ViajarCamara(m_EndTurnCameraPos, m_pMundo->GetTiempoViajeCamara());
    // The first value lets Update act; the second makes ActualizarTurno do the start-of-turn step
    // before the idle one.
    m_InfoState = sInfoState{1, 1};
}

void CAIGestionJugadorHumanoMapa::OnTurnoFinalizado()
{
    m_EndTurnCameraPos = m_pEntorno->GetPosicionCamara();
    // Update does nothing from here until the next turn starts.
    m_InfoState = sInfoState{0, 0};
}

void CAIGestionJugadorHumanoMapa::FinalizarTurno()
{
    // Runs first, so the camera's position is stored before the base class or the environment acts
    // on the end of the turn.
    OnTurnoFinalizado();
    CAIGestionJugadorBase::FinalizarTurno();
    m_pEntorno->FinTurno();
}

void CAIGestionJugadorHumanoMapa::Update()
{
    if (m_InfoState.stateMode == 1)
        ActualizarTurno();
}

// Two steps: sub-state 1 waits for the camera, opens the turn and falls to 0; sub-state 0 then
// runs at each later update of the turn.
void CAIGestionJugadorHumanoMapa::ActualizarTurno()
{
    const bool bIAJuega = (m_pMundo->GetCheats() & kCheatIAJuega) != 0;
    // With the cheat the president plays: the turn goes on while it has one pending and UpdateTurn
    // returns true, and ends through m_pControl as soon as either fails. Without a president, and
    // with the camera at rest, what lies under the mouse is refreshed.
    if (m_InfoState.subStateMode == 0)
    {
        // Without the cheat the president only advises, and its advisers have no step of their own yet.
        if (ConIA() && bIAJuega && !(GetPresidente()->HasTurnPending() && GetPresidente()->UpdateTurn()) &&
            m_pControl != nullptr)
            m_pControl->FinTurnoJugador();
        else if (!ConIA() && !m_pEntorno->IsCamaraEnMovimiento())
            m_pEntorno->ActualizarBajoRaton();
        return;
    }
    // The sub-state stays 1, so the start-of-turn step is tried again at the next update until the
    // camera's journey is over.
    if (m_pEntorno->IsCamaraEnMovimiento())
        return;
    // When the president plays, the boxes and the panel refresh are skipped and the turn goes
    // straight to the idle step.
    if (!bIAJuega)
    {
        const bool bFin = m_pEntorno->IniciarTurno();
        if (m_pMundo->GetTurnoActual() == 1)
        {
            m_pEntorno->SetEnabled(true);
            const bool bTutorial = (m_pMundo->GetFlagTutoriales() & kTutorialGestion) != 0;
            // Together with the inner test, this queues the two boxes only when the welcome is
            // still due and no tutorial is set.
            if (!m_pMundo->IsMsgBienvenidaOk() || bTutorial)
            {
                // The tutorial's own script greets the player; the map screen's step already told it.
                if (!bTutorial)
                {
                    PushCaja(2, 1, kTipoBienvenida, "LTEXT_UI_GESTIONMAPA_MB_BIEVENIDA_TITLE",
                             "LTEXT_UI_GESTIONMAPA_MB_BIEVENIDA_TEXT", {});
                    // Keeps a later pass through turn 1 from queueing the welcome again.
                    // OnTurnoIniciado also waits for this mark before centring on the home.
                    m_pMundo->SetMsgBienvenidaOk();
                    m_pMundo->SetTecnologiaInicialPendiente();
                    PushCaja(2, 0, kTipoTecnologiaInicial,
                             "LTEXT_UI_GESTIONMAPA_MB_SELECCION_TEC_INICIAL_TITLE",
                             "LTEXT_UI_GESTIONMAPA_MB_SELECCION_TEC_TEXT",
                             {StrHandle("LTEXT_NG_NUEVA_INVESTIGACION")});
                }
            }
        }
        // If IniciarTurno returned true, the notices are left waiting in their queue.
        if (!bFin)
            MostrarNotificaciones();
        // In a limited campaign the window appears at each multiple of 12 turns left, such as 24
        // and 12. Zero is excluded by its own test, since 0 % 12 is also 0.
        const uint32_t uRestantes = m_pMundo->GetTurnosRestantes();
        if (m_pMundo->GetModoJuego() == kModoTurnosLimitados && uRestantes != 0 && uRestantes % 12 == 0 &&
            uRestantes != kTurnosRestantesIniciales)
            MostrarVentanaFinJuego(2);
        m_pEntorno->RefrescarPaneles();
    }
    m_InfoState.subStateMode = 0;
}

void CAIGestionJugadorHumanoMapa::PushCaja(int32_t prioridad, int32_t tipo, int32_t tipoNotificacion,
                                           const char* pszTitulo, const char* pszTexto,
                                           std::vector<StrHandle> botones)
{
    CUIGameGestMapa::sMsgBoxStackInfo info;
    info.prioridad = prioridad;
    info.tipo = tipo;
    info.tipoNotificacion = tipoNotificacion;
    // Title and text arrive as keys and are translated here; the button handles are passed on as
    // given.
    info.hTitulo = GetLocalizedText(StrHandle(pszTitulo));
    info.hText = GetLocalizedText(StrHandle(pszTexto));
    info.botones = std::move(botones);
    // The answer names the box by its kind.
    info.uParam1 = static_cast<uint32_t>(tipoNotificacion);
    m_pEntorno->PushMsgBox(info);
}

void CAIGestionJugadorHumanoMapa::MostrarNotificaciones()
{
    sNotificacion aviso;
    // Takes notices out until none is left, so each is shown once.
    while (m_pMundo->SacarNotificacion(m_uIDJugador, aviso))
    {
        CUIGameGestMapa::sMsgBoxStackInfo info;
        info.prioridad = aviso.prioridad;
        info.tipo = aviso.tipoMsgBox;
        info.tipoNotificacion = aviso.tipo;
        info.hTitulo = GetLocalizedText(StrHandle("LTEXT_UI_GESTION_MBNOTIFICACION_TITLE"));
        info.hText = aviso.hText;
        info.botones = aviso.hStrParams;
        // Copies just the SPictureParams part of the icon; anything the box's icon adds to it
        // keeps its default.
        static_cast<SPictureParams&>(info.iconParams) = aviso.iconParams;
        // The notice's own values start at uParam2, because uParam1 carries its kind.
        RellenarParams(info, static_cast<uint32_t>(aviso.tipo), aviso.params);
        m_pEntorno->PushMsgBox(info);
        aviso = sNotificacion();
    }
}

// Returns 0 at once, without waiting for the box. No answer values are given, so uParam2 to
// uParam6 are 0.
uint32_t CAIGestionJugadorHumanoMapa::NotificarMensajeEmergente(uint32_t uTipo, uint32_t uParam)
{
    MostrarMensajeEmergente(static_cast<int32_t>(uTipo), {uParam}, {});
    return 0;
}

void CAIGestionJugadorHumanoMapa::MostrarMensajeEmergente(int32_t tipo, const std::vector<uint32_t>& params,
                                                          const std::vector<uint32_t>& respuesta)
{
    // A message that cannot be taken now is dropped, not kept for later.
    if (!m_pEntorno->PuedeTomarMsgBox())
        return;
    CUIGameGestMapa::sMsgBoxStackInfo info;
    info.prioridad = 2;
    info.tipo = 0;
    info.tipoNotificacion = kTipoEmergente;
    info.hTitulo = GetLocalizedText(StrHandle("LTEXT_UI_GESTION_ME_AVISO"));
    // params go only into the text; respuesta holds what comes back with the answer.
    info.hText = m_ConvMsgEmergentes.GetMensaje(tipo, params);
    // The flag words share their upper part and differ in the lowest bits: 4 for kinds 160 and
    // 176, 0 for 168, 1 for the others. Only 168 asks for a choice, so only it sets buttons.
    if (tipo == 160 || tipo == 176)
        info.uFlags = 0xC0000004u;
    else if (tipo == 168)
    {
        info.uFlags = 0xC0000000u;
        info.botones = {StrHandle("LTEXT_NG_PELEAR_MENSAJE_DIPLOMATICO"),
                        StrHandle("LTEXT_NG_ESCAPAR_MENSAJE_DIPLOMATICO")};
    }
    else
        info.uFlags = 0xC0000001u;
    // tipoNotificacion is the same for all of these boxes, so uParam1 is what tells them apart.
    RellenarParams(info, static_cast<uint32_t>(tipo), respuesta);
    m_pEntorno->PushMsgBox(info);
}

// The cases go from those that need no player to the one that does. The result is 0 or the
// president's or partner's answer when the matter is settled at once, and 6 when the question has
// been put to the player.
int32_t CAIGestionJugadorHumanoMapa::OnMensajeDiplomatico(const TMensajeDiplomatico& mensaje)
{
    constexpr int32_t kGuerra = 2;
    constexpr int32_t kAyudaMilitar = 10;
    constexpr int32_t kProteccion = 5;
    if (mensaje.tipo == kGuerra || mensaje.tipo == kAyudaMilitar)
    {
        // Nothing to answer: taken as accepted.
        m_mensajeDiplomatico = mensaje;
        m_mensajeDiplomatico.contexto = 1;
        return 0;
    }
    if ((m_pMundo->GetCheats() & kCheatIAJuega) != 0 && ConIA())
        return static_cast<int32_t>(GetPresidente()->EvaluarMensajeDiplomatico(mensaje));
    if (mensaje.tipo == kProteccion)
        if (const uint32_t uSocio = m_pMundo->GetPrimerSocioProteccion(m_uIDJugador); uSocio != 0)
        {
            // The first partner answers for the pact; the player sees nothing.
            m_mensajeDiplomatico = mensaje;
            CAIGestionJugadorBase* pSocio =
                m_pControl != nullptr ? m_pControl->GetControlador(uSocio) : nullptr;
            // The partner's result is returned as this player's own, or 0 when the partner has no
            // controller.
            return pSocio != nullptr ? static_cast<int32_t>(pSocio->RecibirMensajeDiplomatico(mensaje)) : 0;
        }
    const StrHandle hTexto = m_pMundo->ComponerNotificacionDiplomatica(m_uIDJugador, mensaje);
    // The answer arrives later without the message, and OnRespuestaMensajeDiplomatico finds the
    // sender through this copy.
    m_mensajeDiplomatico = mensaje;
    if (m_pControl != nullptr)
        m_pControl->ResponderMensajeDiplomatico(StrHandle("LTEXT_UI_GESTION_MBNOTIFICACION_TITLE"), hTexto);
    return 6;
}

void CAIGestionJugadorHumanoMapa::OnRespuestaMensajeDiplomatico(uint32_t uRespuesta)
{
    CAIGestionJugadorBase* pEmisor =
        m_pControl != nullptr ? m_pControl->GetControlador(m_mensajeDiplomatico.uIDJugadorEmisor) : nullptr;
    // The answer is passed to the sender's own version of this method, so a message from this same
    // player would call itself without end.
    if (pEmisor == nullptr || pEmisor == this)
        return;
    pEmisor->OnRespuestaMensajeDiplomatico(uRespuesta);
    // The sender's actions stood still while the player was asked; with the answer they go on.
    if (ICampaignAIPresident* pPresidente = pEmisor->GetPresidente())
        pPresidente->ReanudarAcciones();
}

void CAIGestionJugadorHumanoMapa::OnMessage(const sMsg* pMsg)
{
    // Message 0 is the only one acted on; the rest are ignored.
    if (pMsg != nullptr && pMsg->m_uMsg == 0 && m_pEntorno != nullptr)
        m_pEntorno->Refrescar();
}

void CAIGestionJugadorHumanoMapa::MostrarMensaje(const char* pszTitulo, const char* pszTexto)
{
    m_pEntorno->MostrarMensajeFPAR(StrHandle(pszTitulo), StrHandle(pszTexto));
}

void CAIGestionJugadorHumanoMapa::MostrarSecuenciaFinal()
{
    const StrHandle hDef = m_pMundo->GetIDDefJugador(m_uIDJugador);
    const StrHandle hNombre = m_pMundo->GetNombreJugador(m_uIDJugador);
    // tipo_secuencia takes one of the two values listed last, so a win sends 1, the value of
    // secuencia_victoria. A missing definition or name is sent as an empty text.
    m_pEntorno->MostrarSecuenciaFinal({
        {"imperio_francia", "JUG_FRANCIA"},
        {"imperio_inglaterra", "JUG_GRAN_BRETANYA"},
        {"imperio_austria", "JUG_AUSTRIA"},
        {"imperio_prusia", "JUG_PRUSIA"},
        {"imperio_rusia", "JUG_RUSIA"},
        {"imperio_jugador_local", hDef ? hDef.Text() : ""},
        {"nombre_imperio_jugador_local", hNombre ? hNombre.Text() : ""},
        {"tipo_secuencia", m_pMundo->HaGanado(m_uIDJugador) ? "1" : "0"},
        {"secuencia_derrota", "0"},
        {"secuencia_victoria", "1"},
    });
}

// The map is made inactive and stopped before the window starts, so the two do not run together. A
// null sound opens the window silently.
void CAIGestionJugadorHumanoMapa::AbrirVentana(uint32_t uInterfaz, const char* pszSonido)
{
    m_pEntorno->SetInterfazActiva(m_UIInfo.uIdUIGame, false);
    m_pEntorno->SetInterfazEnMarcha(m_UIInfo.uIdUIGame, false);
    m_pEntorno->SetInterfazActiva(uInterfaz, true);
    m_pEntorno->SetInterfazEnMarcha(uInterfaz, true);
    if (pszSonido != nullptr)
        m_pEntorno->PlaySound(pszSonido);
}

// The reverse order of AbrirVentana: the window goes off before the map comes back. It is left
// stopped, even if the table had it running at creation.
void CAIGestionJugadorHumanoMapa::CerrarVentana(uint32_t uInterfaz)
{
    m_pEntorno->SetInterfazActiva(m_UIInfo.uIdUIGame, false);
    m_pEntorno->SetInterfazActiva(uInterfaz, false);
    m_pEntorno->SetInterfazEnMarcha(uInterfaz, false);
    m_pEntorno->SetInterfazActiva(m_UIInfo.uIdUIGame, true);
    m_pEntorno->SetInterfazEnMarcha(m_UIInfo.uIdUIGame, true);
}

// The windows' own set-up for the player waits for their controls; a window whose interface is missing is
// skipped.

void CAIGestionJugadorHumanoMapa::AbrirVentanaTecnologias()
{
    // 0 is what Stop leaves for a destroyed interface. Going on with it would switch the map off
    // with no window to take its place.
    if (m_UIInfo.uIdUIArbolTecnologias == 0)
        return;
    // PRIQ belongs to the map interface, so it is hidden there and not in the window being opened.
    m_pEntorno->MostrarControl(m_UIInfo.uIdUIGame, FourCC("PRIQ"), false);
    AbrirVentana(m_UIInfo.uIdUIArbolTecnologias, "S_FXTECNOLOGIA_COMIENZA_INVESTIGACION");
    m_pEntorno->PrepararVentana(m_UIInfo.uIdUIArbolTecnologias, FourCC("V_AT"), m_uIDJugador);
}

void CAIGestionJugadorHumanoMapa::AbrirVentanaDiplomacia()
{
    if (m_UIInfo.uIdUIDiplomacia == 0)
        return;
    AbrirVentana(m_UIInfo.uIdUIDiplomacia, "S_FXDIPLOMACIA_ABRIR_VENTANA");
    // The window is first made active and running, and only then prepared for the player.
    m_pEntorno->PrepararVentana(m_UIInfo.uIdUIDiplomacia, FourCC("V_DP"), m_uIDJugador);
}

void CAIGestionJugadorHumanoMapa::AbrirVentanaQuest()
{
    if (m_UIInfo.uIdUIQuest == 0)
        return;
    AbrirVentana(m_UIInfo.uIdUIQuest, "S_FXQUEST_ABRIR");
    m_pEntorno->PrepararVentana(m_UIInfo.uIdUIQuest, FourCC("V_QS"), m_uIDJugador);
}

void CAIGestionJugadorHumanoMapa::AbrirVentanaNoticias()
{
    if (m_UIInfo.uIdUINoticias == 0)
        return;
    AbrirVentana(m_UIInfo.uIdUINoticias, "S_FXUI_ABRIR_VENTANA_NOTICIAS");
    // This window is not prepared for a player; its BONO control is shown instead.
    m_pEntorno->MostrarControl(m_UIInfo.uIdUINoticias, FourCC("BONO"), true);
}

void CAIGestionJugadorHumanoMapa::AbrirVentanaEconomia()
{
    if (m_UIInfo.uIdUIEconomia == 0)
        return;
    AbrirVentana(m_UIInfo.uIdUIEconomia, nullptr);
    m_pEntorno->PrepararVentana(m_UIInfo.uIdUIEconomia, FourCC("V_EC"), m_uIDJugador);
}

// uPara tells what the units are chosen for. Only kSeleccionQuest asks the quest window for a
// selection; other purposes start with an empty one.
void CAIGestionJugadorHumanoMapa::AbrirVentanaInformacionEjercito(uint32_t uModo, uint32_t uPara)
{
    if (m_UIInfo.uIdUIInformacionEjercito == 0)
        return;
    // The quest's units already handed over come chosen, and only the kinds it asks for may be chosen.
    const IEntornoHumanoMapa::SSeleccion preseleccion =
        uPara == kSeleccionQuest ? m_pEntorno->GetSeleccionQuest(m_UIInfo.uIdUIQuest) : IEntornoHumanoMapa::SSeleccion();
    m_uSeleccionPara = uPara;
    AbrirVentana(m_UIInfo.uIdUIInformacionEjercito, "S_FXUI_CLICKBUTTON");
    m_pEntorno->MostrarInformacionEjercitos(m_UIInfo.uIdUIInformacionEjercito, m_uIDJugador, uModo, preseleccion);
}

void CAIGestionJugadorHumanoMapa::MostrarVentanaFinJuego(uint32_t uResultado)
{
    // Leaves before AbrirVentana, so the map stays in use, and the result goes to the log instead.
    if (m_UIInfo.uIdUIFinJuegoGestion == 0)
    {
        platform::LogLine("campaign map controller: end-of-campaign window " + std::to_string(uResultado) +
                          " (its interface is missing)");
        return;
    }
    AbrirVentana(m_UIInfo.uIdUIFinJuegoGestion, nullptr);
    m_pEntorno->MostrarFinJuego(m_UIInfo.uIdUIFinJuegoGestion, uResultado);
}

void CAIGestionJugadorHumanoMapa::AbrirFinJuegoEnciclopedia()
{
    if (m_UIInfo.uIdUIFinJuegoEnciclopedia != 0)
        AbrirVentana(m_UIInfo.uIdUIFinJuegoEnciclopedia, nullptr);
}

// Has to run before anything asks the factory for this controller by its key.
void RegisterHumanoMapaCreator()
{
    CObjectFactory::RegisterCreator(CAIGestionJugadorHumanoMapa::kFactoryKey,
                                    &CreateProcOf<CAIGestionJugadorHumanoMapa>);
}
