// The campaign logic proc: its services built in slot order and initialised in the campaign's fixed order.
#include "campaign/turn/logic/LogicaGestionBaseProc.h"

#include "app/options/OpcionesJuego.h"
#include "app/plugins/Plugins.h"
#include "app/services/DatosArranque.h"
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/state/PartidaGuardada.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "platform/Log.h"

namespace
{
using E = ELogicaServicio;

/// The order in which Stop releases the services.
constexpr E kOrdenLiberacion[] = {
    E::PosicionesMapa,  E::NotificadorTurnos, E::CompositorMsgDiplomaticos, E::GeneradorConstrucciones,
    E::GeneradorBarcos, E::GeneradorTropas,   E::GestorHerederos,           E::GestorQuests, E::GeneradorTecnologias,
    E::GestorComercial, E::GestorTecnologias, E::GestorJugadores,           E::GestorMilitar,
    E::MapaGestion,     E::RayPicker,         E::GrxObjectRegistry,         E::GestorHistorial,
    E::EvaluadorReglas, E::AplicadorReglas, E::EvaluadorConflictos};

// The adapters below share one signature so that Paso can call them through a plain function
// pointer. Each casts the untyped slot pointer back to the exact type its factory made. Neither
// Paso nor the adapters test that pointer for null, so Paso may only be given a slot that has a
// factory.
bool InitNotificador(void* pService, const CSBNode& /*params*/)
{
    return static_cast<svcNotificadorTurnos*>(pService)->Init();
}

bool InitPosicionesMapa(void* pService, const CSBNode& /*params*/)
{
    // The path is spelled out here and also kept as kPosicionesFile in the class, so the two have
    // to change together.
    return static_cast<svcPosicionesMapa*>(pService)->Init("Game/GameModes/Gestion/Mapa/PosicionesMapa.gp", 70.0f,
                                                           70.0f);
}

// Iniciar's outcome is not looked at, so a step built on this template cannot fail: Paso marks the
// service as initialised, and Libera will later call its release function.
template <class T> bool IniciarGenerador(void* pService, const CSBNode& /*params*/)
{
    static_cast<T*>(pService)->Iniciar();
    return true;
}

// This is the one adapter here that passes the start parameters on; the others take them only to
// fit the signature.
bool InitEvaluadorConflictos(void* pService, const CSBNode& params)
{
    return static_cast<CEvaluadorConflictos*>(pService)->Init(params);
}

bool InitGestorDiplomacia(void* pService, const CSBNode& /*params*/)
{
    return static_cast<svcGestorDiplomacia*>(pService)->Init();
}

bool InitGestorTecnologias(void* pService, const CSBNode& /*params*/)
{
    return static_cast<svcGestorTecnologias*>(pService)->Init();
}

} // namespace

// Makes the service objects but initialises none of them; that waits for Start. The factories run
// in slot order, so one that searches the tree while it runs can count only on services made by
// earlier slots.
CLogicaGestionBaseProc::CLogicaGestionBaseProc(CProc* pParent) : CProc(pParent)
{
    // The engine's slots have no factory, so their entries stay null, and GetServicio returns null
    // for them.
    for (size_t i = 0; i < m_apServicios.size(); ++i)
        if (const auto pfnCreate = GetLogicaServicioSlot(static_cast<E>(i)).pfnCreate)
            m_apServicios[i] = pfnCreate();
    // Without a tree both pointers stay null, and Opciones then falls back to tooltips on and the
    // default scroll speed.
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pOpciones = pTree->FindService<svcOpcionesJuego>();
    }
    // The engine is looked up once, here. If none is registered by now the pointer stays null for
    // the life of this proc, and Inicia fails when it reaches the object registries.
    m_pEngine = Plugins().pCampaignEngine;
}

// Releases first and deletes afterwards, so that a release function still finds the other services
// alive. After a failed Start there is nothing for Stop to do, because Start has already called
// Libera itself.
CLogicaGestionBaseProc::~CLogicaGestionBaseProc()
{
    CLogicaGestionBaseProc::Stop();
    // Deletes in the reverse of the creation order. The test lowers the unsigned index before the
    // body uses it, so three slots would be visited as 2, 1, 0 without wrapping below zero.
    // pfnDestroy is called untested, so a slot with a factory must also have a destroy function.
    for (size_t i = m_apServicios.size(); i-- > 0;)
        if (m_apServicios[i] != nullptr)
            GetLogicaServicioSlot(static_cast<E>(i)).pfnDestroy(m_apServicios[i]);
}

void CLogicaGestionBaseProc::Log(const std::string& text) const
{
    platform::LogLine("campaign logic: " + text);
}

// Does nothing while no loading bar exists, so the steps can report progress without checking for
// one.
void CLogicaGestionBaseProc::Barra(float fPercent) const
{
    if (ILoadingProgress* pBar = CObjectFactory::GetLoadingProgress())
        pBar->SetProgress(fPercent);
}

// Hands the evaluator seven file names, each read from the child of the start parameters with that
// key, and then nine peer services. The arguments go by position, so their order must match that
// of Init.
bool CLogicaGestionBaseProc::Reglas(const CSBNode& params)
{
    auto* pReglas = Servicio<CEvaluadorReglas>(E::EvaluadorReglas);
    auto fichero = [&params](const char* key) { return params.GetChild(key).GetValueHandle(); };
    // The peers are only noted here, so they may start after the rules; without them every question
    // about units, provinces or treaties would answer no.
    const bool bOk = pReglas->Init(
        fichero("REGLAS_GENERALES_FILE"), fichero("REGLAS_RES_BATALLA_FILE"),
        fichero("REGLAS_TECNOLOGIAS_FILE"), fichero("REGLAS_EDIFICIOS_FILE"),
        fichero("REGLAS_PUNTUACIONES_FILE"), fichero("REGLAS_COMERCIO_FILE"),
        fichero("AFINIDAD_REGIMENES_POLITICOS"), Servicio<svcGestorJugadores>(E::GestorJugadores),
        Servicio<svcMapaGestion>(E::MapaGestion), Servicio<svcGestorMilitar>(E::GestorMilitar),
        Servicio<svcGestorDiplomacia>(E::GestorDiplomacia), Servicio<svcGestorRelaciones>(E::GestorRelaciones),
        Servicio<svcGestorComercial>(E::GestorComercial), Servicio<svcGestorQuests>(E::GestorQuests),
        Servicio<CEvaluadorConflictos>(E::EvaluadorConflictos),
        Servicio<svcGestorHerederos>(E::GestorHerederos));
    // The flag is what later lets Libera release the service, so it records the result of Init
    // rather than the mere attempt.
    m_Iniciados[Index(E::EvaluadorReglas)] = bOk;
    if (!bOk)
        Log(std::string("the ") + GetLogicaServicioSlot(E::EvaluadorReglas).pszNombre + " did not start");
    return bOk;
}

// Runs before the players service is initialised. The history is given only its address here, so
// its Init cannot count on any players existing yet.
bool CLogicaGestionBaseProc::Historial()
{
    auto* pHistorial = static_cast<svcGestorHistorial*>(GetServicio(E::GestorHistorial));
    // The players service's slot holds it under its own type.
    const bool bOk = pHistorial->Init(static_cast<const svcGestorJugadores*>(GetServicio(E::GestorJugadores)));
    m_Iniciados[Index(E::GestorHistorial)] = bOk;
    return bOk;
}

// First step of the whole start. Most of the peers passed here have not been initialised yet, but
// their objects have existed since the constructor, so their addresses are valid.
bool CLogicaGestionBaseProc::Aplicador()
{
    auto* pAplicador = Servicio<CAplicadorReglas>(E::AplicadorReglas);
    // The peers start after the applier, which only notes them here.
    const bool bOk = pAplicador->Init(
        Servicio<svcGestorJugadores>(E::GestorJugadores), Servicio<svcMapaGestion>(E::MapaGestion),
        Servicio<svcGestorDiplomacia>(E::GestorDiplomacia), Servicio<svcGestorMilitar>(E::GestorMilitar),
        Servicio<svcGestorComercial>(E::GestorComercial),
        Servicio<svcNotificadorTurnos>(E::NotificadorTurnos),
        Servicio<svcGestorRelaciones>(E::GestorRelaciones),
        Servicio<svcGestorTecnologias>(E::GestorTecnologias),
        Servicio<svcGeneradorConstrucciones>(E::GeneradorConstrucciones),
        Servicio<CEvaluadorReglas>(E::EvaluadorReglas), Servicio<svcGestorQuests>(E::GestorQuests),
        Servicio<svcGestorHerederos>(E::GestorHerederos),
        Servicio<CEvaluadorConflictos>(E::EvaluadorConflictos));
    m_Iniciados[Index(E::AplicadorReglas)] = bOk;
    if (!bOk)
        Log("the rule applier could not register");
    return bOk;
}

// Passes this proc to the service as well as the notices file, because the player procs are
// created below it. The file name is kept in a local so that a failure can be logged with it.
bool CLogicaGestionBaseProc::Jugadores(const CSBNode& params)
{
    auto* pJugadores = static_cast<svcGestorJugadores*>(GetServicio(E::GestorJugadores));
    const StrHandle hNotificaciones = params.GetChild("NOTIFICACIONESGESTION_FILE").GetValueHandle();
    const bool bOk = pJugadores->Init(this, hNotificaciones);
    m_Iniciados[Index(E::GestorJugadores)] = bOk;
    if (!bOk)
        Log(std::string("the players service did not start (notices \"") + hNotificaciones.Text() + "\")");
    return bOk;
}

// Has a method of its own instead of going through Paso because Iniciar needs the quest service,
// which the common adapter signature cannot carry. That service gets its own Init only later, in
// Quests.
bool CLogicaGestionBaseProc::GeneradorTecnologias()
{
    auto* pGenerador = static_cast<svcGeneradorTecnologias*>(GetServicio(E::GeneradorTecnologias));
    // The quest service's slot holds it under its own type.
    pGenerador->Iniciar(static_cast<const svcGestorQuests*>(GetServicio(E::GestorQuests)));
    m_Iniciados[Index(E::GeneradorTecnologias)] = true;
    return true;
}

// The diplomacy service passed here has not run its Init yet; it does so two steps later. What
// depends on both being ready is left to the calls near the end of Inicia.
bool CLogicaGestionBaseProc::Militar()
{
    auto* pMilitar = Servicio<svcGestorMilitar>(E::GestorMilitar);
    const bool bOk = pMilitar->Init(this, Servicio<CEvaluadorConflictos>(E::EvaluadorConflictos),
                                    Servicio<svcGestorDiplomacia>(E::GestorDiplomacia));
    m_Iniciados[Index(E::GestorMilitar)] = bOk;
    if (!bOk)
        Log("the military service could not create the armies and fleets");
    return bOk;
}

// Completes the quest service's set of collaborators and only then runs Init, which may already
// use them.
bool CLogicaGestionBaseProc::Quests(const CSBNode& params)
{
    auto* pQuests = Servicio<svcGestorQuests>(E::GestorQuests);
    // The definitions and the state are in the tree by now, which they may not be when the slot is made;
    // this proc's own services are its slots'.
    if (const CProcTree* pTree = GetTree())
    {
        // The search fills in what the tree offers, and the next two lines then overwrite the
        // notifier and the players service with this proc's own. Reversing that order would let
        // the search result replace them.
        svcGestorQuests::SServicios servicios = svcGestorQuests::BuscarServicios(*pTree);
        servicios.pNotificador = Servicio<svcNotificadorTurnos>(E::NotificadorTurnos);
        servicios.pJugadores = Servicio<svcGestorJugadores>(E::GestorJugadores);
        pQuests->SetServicios(servicios);
    }
    const bool bOk = pQuests->Init(params.GetChild("QUEST_FILE").GetValueHandle(), this);
    m_Iniciados[Index(E::GestorQuests)] = bOk;
    if (!bOk)
        Log("the quest service did not start");
    return bOk;
}

// Acts only if the players service reported a successful Init, so it has to run while that flag is
// still set, which means before Libera.
void CLogicaGestionBaseProc::DescartarJugadores()
{
    // The player procs live below this proc; a Start that runs again creates them anew.
    if (auto* pJugadores = static_cast<svcGestorJugadores*>(GetServicio(E::GestorJugadores));
        pJugadores != nullptr && m_Iniciados[Index(E::GestorJugadores)])
        pJugadores->DestruirJugadores();
}

// Common form of the steps that need nothing but the service and the start parameters: call the
// adapter, record the result for Libera, and log the slot's name on failure. With the slot named
// "map positions" the line reads "the map positions did not start".
bool CLogicaGestionBaseProc::Paso(E eServicio, bool (*pfnInit)(void*, const CSBNode&), const CSBNode& params)
{
    const bool bOk = pfnInit(GetServicio(eServicio), params);
    m_Iniciados[Index(eServicio)] = bOk;
    if (!bOk)
        Log(std::string("the ") + GetLogicaServicioSlot(eServicio).pszNombre + " did not start");
    return bOk;
}

bool CLogicaGestionBaseProc::Start(const CSBNode& params)
{
    // A second call while started returns at once and ignores its parameters; Stop has to come
    // first for new ones to take effect.
    if (m_bStarted)
        return true;
    m_bStarted = Inicia(params);
    Barra(99);
    // Reached only when all of Inicia has succeeded, so the start procs already exist by the time
    // this runs.
    if (m_bStarted)
        RestaurarAleatoriosDeCarga();
    if (!m_bStarted)
    {
        // The players must go first: Libera calls the release function of their service and clears
        // the flag that DescartarJugadores tests, so in the other order the player procs would be
        // left behind.
        DescartarJugadores();
        Libera();
    }
    return m_bStarted;
}

// Each step is chained to bOk with &&, so after the first failure the later ones are skipped while
// the bar still runs through its numbers. If Quests fails, for instance, Jugadores on the same
// line is not called, the bar goes on from 22 to 63, and Start sets 99 before it releases what was
// set up.
bool CLogicaGestionBaseProc::Inicia(const CSBNode& params)
{
    Barra(1);
    bool bOk = Aplicador() && Paso(E::EvaluadorConflictos, &InitEvaluadorConflictos, params);
    Barra(3);
    bOk = bOk && Reglas(params);
    Barra(5);
    bOk = bOk && Historial();
    Barra(7);
    Barra(10);
    // This check protects the direct uses of m_pEngine that follow: the registries just below, and
    // Camara, which does not test the pointer itself.
    if (bOk && m_pEngine == nullptr)
    {
        Log("no campaign engine is registered: the object registries and the camera cannot be made");
        bOk = false;
    }
    if (bOk)
    {
        // The result goes into m_bRegistros because the engine's slots hold no service and get no
        // flag in m_Iniciados; Libera uses it to decide whether the registries need releasing.
        bOk = m_pEngine->InitObjectRegistries(kRegistryEntries);
        m_bRegistros = bOk;
    }
    Barra(12);
    bOk = bOk && Camara();
    Barra(14);
    bOk = bOk && Paso(E::PosicionesMapa, &InitPosicionesMapa, params);
    Barra(16);
    bOk = bOk && GeneradorTecnologias();
    Barra(18);
    bOk = bOk && Paso(E::GeneradorTropas, &IniciarGenerador<svcGeneradorTropas>, params) &&
          Paso(E::GeneradorBarcos, &IniciarGenerador<svcGeneradorBarcos>, params) &&
          Paso(E::GeneradorConstrucciones, &IniciarGenerador<svcGeneradorConstrucciones>, params);
    Barra(20);
    // Quests comes before Jugadores, so the quest service already holds the players service while
    // that one is still uninitialised.
    bOk = bOk && Quests(params) && Jugadores(params);
    Barra(22);
    bOk = bOk && Militar();
    Barra(24);
    bOk = bOk && Comercial();
    Barra(25);
    // Relaciones follows directly because it hands the diplomacy service on, which by then has
    // passed its Init.
    bOk = bOk && Paso(E::GestorDiplomacia, &InitGestorDiplomacia, params) && Relaciones();
    Barra(26);
    // The map step is wrapped in a stage of its own, set to 55, the same value the bar is given
    // once the step is over.
    if (ILoadingProgress* pBar = CObjectFactory::GetLoadingProgress())
        pBar->BeginStage(55);
    bOk = bOk && Mapa();
    if (ILoadingProgress* pBar = CObjectFactory::GetLoadingProgress())
        pBar->EndStage();
    Barra(55);
    bOk = bOk && Compositor();
    Barra(57);
    bOk = bOk && Paso(E::NotificadorTurnos, &InitNotificador, params);
    Barra(59);
    bOk = bOk && Paso(E::GestorTecnologias, &InitGestorTecnologias, params);
    Barra(60);
    bOk = bOk && Herederos(params);
    Barra(61);
    // The script host is made after the services' steps but before the follow-up calls and the
    // start procs, so anything those run meets the new host.
    if (bOk && !CScriptHost::Create())
    {
        Log("the script host could not be made anew");
        bOk = false;
    }
    Barra(62);
    // The battalions' actions and the first quest offers join here with their services.
    if (bOk && m_Iniciados[Index(E::GestorDiplomacia)])
        Servicio<svcGestorDiplomacia>(E::GestorDiplomacia)->CompletarInicio();
    // The diplomacy's completion and the first quest offers join here with their services.
    if (bOk && m_Iniciados[Index(E::GestorMilitar)])
        Servicio<svcGestorMilitar>(E::GestorMilitar)->ActualizarAccionesTodos();
    // Like the two calls above, this needs more than its own service: it runs only once every Init
    // in the sequence has succeeded, so the players, armies and map are already there.
    if (bOk && m_Iniciados[Index(E::GestorQuests)])
        Servicio<svcGestorQuests>(E::GestorQuests)->OfrecerQuestsIniciales();
    Barra(63);
    if (bOk)
    {
        // The list is required here, and its absence makes the whole Start fail.
        // CLogicaGestionStartupProc, by contrast, succeeds without one.
        if (!params.HasKey("START_PROCS"))
        {
            Log("no \"START_PROCS\"");
            bOk = false;
        }
        else
        {
            // The bar is fetched once, so the stage is begun and ended on the same object, or not
            // at all.
            ILoadingProgress* pBar = CObjectFactory::GetLoadingProgress();
            if (pBar != nullptr)
                pBar->BeginStage(97);
            // The procs are created under this one and after every service step, so they can use
            // the services from their first moment.
            CObjectFactory::CreateStartProcs(params, this);
            if (pBar != nullptr)
                pBar->EndStage();
        }
    }
    return bOk && Opciones();
}

// Runs after the players and military steps because it is given both services, and links the map
// to this proc before Init starts creating provinces.
bool CLogicaGestionBaseProc::Mapa()
{
    auto* pMapa = Servicio<svcMapaGestion>(E::MapaGestion);
    // The definitions and the state are in the tree by now, which they may not be when the slot is made.
    pMapa->Enlazar(this);
    const bool bOk =
        pMapa->Init(this, Servicio<svcGestorJugadores>(E::GestorJugadores), Servicio<svcGestorMilitar>(E::GestorMilitar),
                    Servicio<svcGestorRelaciones>(E::GestorRelaciones), Servicio<svcGestorDiplomacia>(E::GestorDiplomacia));
    m_Iniciados[Index(E::MapaGestion)] = bOk;
    if (!bOk)
        Log("the map service could not create the provinces");
    return bOk;
}

// Links the service to the tree before Init, so that Init can already reach the peers it reads.
bool CLogicaGestionBaseProc::Comercial()
{
    auto* pComercial = Servicio<svcGestorComercial>(E::GestorComercial);
    // Every service the trade reads is in the tree by now.
    pComercial->Enlazar(GetTree());
    const bool bOk = pComercial->Init(this);
    m_Iniciados[Index(E::GestorComercial)] = bOk;
    return bOk;
}

// Reports success in any case. Whether the diplomacy service was accepted shows only in the flag,
// so a refusal here does not stop the start.
bool CLogicaGestionBaseProc::Relaciones()
{
    auto* pRelaciones = Servicio<svcGestorRelaciones>(E::GestorRelaciones);
    m_Iniciados[Index(E::GestorRelaciones)] = pRelaciones->SetGestorDiplomacia(
        Servicio<svcGestorDiplomacia>(E::GestorDiplomacia));
    return true;
}

// Init's outcome is not consulted, so this step cannot fail. It comes after Mapa, when the three
// services it passes on have all been initialised.
bool CLogicaGestionBaseProc::Compositor()
{
    auto* pCompositor = Servicio<svcCompositorMsgDiplomaticos>(E::CompositorMsgDiplomaticos);
    pCompositor->Init(Servicio<svcMapaGestion>(E::MapaGestion), Servicio<svcGestorMilitar>(E::GestorMilitar),
                      Servicio<svcGestorDiplomacia>(E::GestorDiplomacia));
    m_Iniciados[Index(E::CompositorMsgDiplomaticos)] = true;
    return true;
}

bool CLogicaGestionBaseProc::Herederos(const CSBNode& params)
{
    auto* pHerederos = Servicio<svcGestorHerederos>(E::GestorHerederos);
    const bool bOk = pHerederos->Init(params.GetChild("DEFS_HEREDEROS").GetValueHandle(),
                                      Servicio<svcGestorDiplomacia>(E::GestorDiplomacia),
                                      Servicio<svcGestorRelaciones>(E::GestorRelaciones));
    m_Iniciados[Index(E::GestorHerederos)] = bOk;
    return bOk;
}

// Needs a non-null engine, which Inicia has checked before calling it. An unreadable file and a
// definition the engine refuses are logged separately, since both fail the start in the same way.
bool CLogicaGestionBaseProc::Camara()
{
    CSBNode camara;
    if (!camara.LoadFile(StrHandle(kCamaraFile)))
    {
        Log(std::string("the camera settings \"") + kCamaraFile + "\" could not be read");
        return false;
    }
    // The node is a local that dies on return, so the engine has to take what it needs from it
    // during this call.
    if (!m_pEngine->ReadCameraDefinition(camara))
    {
        Log(std::string("the camera settings \"") + kCamaraFile + "\" were refused");
        return false;
    }
    return true;
}

// Passes the player's settings to the engine as the last step of a successful start; it returns
// true in every case.
bool CLogicaGestionBaseProc::Opciones()
{
    if (m_pEngine == nullptr)
        return true;
    // Tooltips stay on when there are no start-up data to say otherwise.
    m_pEngine->SetTooltipsEnabled(m_pDatosArranque == nullptr ||
                                  m_pDatosArranque->m_SConfigCampana.bAyudaTooltip);
    uint32_t uNivel =
        m_pOpciones != nullptr ? m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll : kVelocidadScrollDefecto;
    // The level comes from the registry, where anything may stand.
    if (uNivel > 9)
    {
        Log("scroll speed " + std::to_string(uNivel) + " is read as " +
            std::to_string(kVelocidadScrollDefecto));
        uNivel = kVelocidadScrollDefecto;
    }
    // Maps levels 0 to 9 in even steps onto speeds from 0.25 to about 1.75. The default level 4
    // gives 4 * 0.16666667 + 0.25, about 0.92, and a stored 12 ends up there too, since it was
    // replaced by 4 above.
    m_pEngine->SetCameraSpeed(static_cast<float>(uNivel) * 0.16666667f + 0.25f);
    return true;
}

// Shared by Stop and a failed Start. It returns services to their state before Init but deletes
// none, so a later Start can initialise the same objects again.
void CLogicaGestionBaseProc::Libera()
{
    for (const E eServicio : kOrdenLiberacion)
    {
        // The engine releases both of its registries in a single call, made at the ray picker's
        // place in the order. The graphic-object entry that follows has neither flag nor service,
        // so nothing happens for it.
        if (eServicio == E::RayPicker && m_bRegistros && m_pEngine != nullptr)
            m_pEngine->ReleaseObjectRegistries();
        if (eServicio == E::RayPicker)
            m_bRegistros = false;
        const size_t i = Index(eServicio);
        // Only a service whose step succeeded is released. After a start that broke off at the
        // camera, for example, the history is released but the queues, which never started, are
        // left alone.
        if (m_Iniciados[i] && m_apServicios[i] != nullptr)
            if (const auto pfnRelease = GetLogicaServicioSlot(eServicio).pfnRelease)
                pfnRelease(m_apServicios[i]);
        // Clearing the flag keeps a second pass from releasing the same service twice.
        m_Iniciados[i] = false;
    }
}

// Does nothing unless a Start has succeeded, so it may be called repeatedly, as happens when the
// destructor follows an explicit Stop.
void CLogicaGestionBaseProc::Stop()
{
    if (!m_bStarted)
        return;
    Libera();
    m_bStarted = false;
}

#include "platform/Safeguards.h"
