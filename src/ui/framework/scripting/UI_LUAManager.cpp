// The interface's script bridge: script loading, registration, the per-step upkeep and the UI script
// functions.
#include "ui/framework/scripting/UI_LUAManager.h"

#include "app/StartupConfig.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/QuickBattleLauncher.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/script/ScriptHost.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIMsg.h"

#include <cmath>
#include <limits>

#include "platform/Safeguards.h"

namespace
{
// Never returns 0, because Update and LuaReproduceTexto divide by it.
uint32_t LogicFps()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps == 0 ? 1 : uFps;
}

} // namespace

// Covers a missing argument and a null text as well as a wrong type, so after a true result
// GetText can be read as a C string. The script functions rely on this and the two tests below in
// place of checking the argument count.
bool IsScriptText(const VariantList& args, size_t i)
{
    return i < args.size() && args[i].GetType() == VARIANT_TEXT && args[i].GetText() != nullptr;
}

bool IsScriptNumber(const VariantList& args, size_t i)
{
    return i < args.size() && args[i].IsNumber();
}

bool IsScriptBool(const VariantList& args, size_t i)
{
    return i < args.size() && args[i].GetType() == VARIANT_BOOL;
}

// Truncates toward zero, so -1.7 gives -1. NaN becomes 0 and values beyond the range stop at its
// ends; casting them directly would be undefined behaviour.
int32_t ScriptNumberToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Same idea for float: infinities and values beyond its range become the largest finite float of
// the same sign, NaN becomes 0.
float ScriptNumberToFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax)
        return std::numeric_limits<float>::max();
    if (value < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// Wraps instead of clamping: 300 gives 44 and -1 gives 255. The fmod comes first to bring the
// value within 256 of zero, which keeps the cast to int in range however large the script's number
// is.
uint32_t ScriptNumberLowByte(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double fWhole = std::trunc(std::fmod(value, 256.0));
    const int32_t iByte = static_cast<int32_t>(fWhole);
    return static_cast<uint32_t>(iByte) & 0xFFu;
}

namespace
{
std::u16string LocalizedWide(const char* pszKey)
{
    const StrHandle hText = GetLocalizedText(StrHandle(pszKey));
    return StrHandleGetWString(hText.Id());
}

// Null once the manager is gone, because its destructor clears the pointer in the shared binding.
// Code that runs a script holds its own copy of the binding and asks here before touching a member
// again.
CUI_LUAManager* CurrentManager(const std::shared_ptr<SLuaManagerBinding>& pBinding)
{
    return pBinding != nullptr ? pBinding->pManager : nullptr;
}
} // namespace

// Rounds to the nearest step: at 30 steps per second 0.02 s is 0.6 steps and gives 1, while 0.01 s
// is 0.3 steps and gives 0. The negated test also sends NaN and negative times to 0.
int32_t SecondsToSteps(double fSeconds, uint32_t uStepsPerSecond)
{
    const double fSteps = fSeconds * static_cast<double>(uStepsPerSecond) + 0.5;
    if (!(fSteps > 0.0))
        return 0;
    if (fSteps >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(fSteps);
}

// Services are looked up once, and any of them may be missing, so every use in this file tests its
// pointer first.
CUI_LUAManager::CUI_LUAManager(CProc* pParent)
    : CProc(pParent), m_pBinding(std::make_shared<SLuaManagerBinding>())
{
    m_pBinding->pManager = this;
    if (CProcTree* pTree = GetTree())
    {
        m_pGestorVentanaTutorial = pTree->FindService<CVentanaTutorialService>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
        m_pCamara = pTree->FindService<game::ICamera>();
        m_pModo = pTree->FindService<IGameMode>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
    }
}

CUI_LUAManager::~CUI_LUAManager()
{
    // The functions stay registered with the host; they must no longer reach this manager.
    m_pBinding->pManager = nullptr;
    // Only released if it still points here; another manager may have taken the tutorial over
    // since.
    if (m_pGestorVentanaTutorial != nullptr && m_pGestorVentanaTutorial->m_pLuaManagerTutorial == this)
        m_pGestorVentanaTutorial->m_pLuaManagerTutorial = nullptr;
}

// Drops handlers, filters and the tutorial link, but does not end a running sequence: timer,
// voices, fades and camera are EndSequence's work, and a derived class that needs both must call
// both.
void CUI_LUAManager::Stop()
{
    ClearEventHandlers();
    ClearFilters();
    if (m_pGestorVentanaTutorial != nullptr && m_pGestorVentanaTutorial->m_pLuaManagerTutorial == this)
        m_pGestorVentanaTutorial->m_pLuaManagerTutorial = nullptr;
}

// Without a host the callback is destroyed on return and the result is false.
bool CUI_LUAManager::RegisterCallback(std::unique_ptr<IScriptCallback> pCallback, int iArgs,
                                      const char* pszName)
{
    CScriptHost* pHost = CScriptHost::Get();
    return pHost != nullptr && pHost->RegisterFunction(std::move(pCallback), iArgs, pszName);
}

// Runs the script file first, then sets its globals and registers the functions. The file's
// top-level code runs before this call's registrations, so scripts should do their work in
// functions called later, such as "inicia_secuencia".
bool CUI_LUAManager::InitLua(const char* pszPath)
{
    CScriptHost* pHost = CScriptHost::Get();
    // Run again when another screen already ran the same script (a replayed battle): a second screen
    // would otherwise silently go without its script.
    if (pHost == nullptr || pszPath == nullptr || !pHost->ExecuteFile(pszPath, false, true))
        return false;
    // One bit per tutorial: a value of 5 (4 + 1) switches on the management and battle globals and
    // leaves the naval one off. Without the service all three are false.
    const uint32_t uFlags = m_pDatosArranque != nullptr ? m_pDatosArranque->m_uFlagTutoriales : 0;
    pHost->SetGlobalBool((uFlags & 4u) != 0, "tutorial_gestion_activo");
    pHost->SetGlobalBool((uFlags & 2u) != 0, "tutorial_naval_activo");
    pHost->SetGlobalBool((uFlags & 1u) != 0, "tutorial_batalla_activo");
    RegisterAll();
    // EndSequence does nothing until StartSequence sets this again.
    m_bSequencing = false;
    return true;
}

// Expects a host, which InitLua has checked. The number in each registration is the argument
// count, with -1 for functions that read a varying list. Names and constants are the scripts'
// interface, so changing one breaks the scripts that use it.
void CUI_LUAManager::RegisterAll()
{
    CScriptHost* pHost = CScriptHost::Get();
    using M = CUI_LUAManager;
    RegisterFunction<M>("max", -1, &M::LuaMax);
    RegisterFunction<M>("temporizador", 2, &M::LuaTemporizador);
    RegisterFunction<M>("reproduce_camara", -1, &M::LuaReproduceCamara);
    RegisterFunction<M>("reproduce_texto", 1, &M::LuaReproduceTexto);
    RegisterFunction<M>("reproduce_locucion", 1, &M::LuaReproduceLocucion);
    // Music shares the voice function, so it is also stored in m_locuciones and stopped when the
    // sequence ends.
    RegisterFunction<M>("reproduce_musica", 1, &M::LuaReproduceLocucion);
    RegisterFunction<M>("fade_color", 10, &M::LuaFadeColor);
    RegisterFunction<M>("finaliza_secuencia", 0, &M::LuaFinalizaSecuenciaEntry);
    pHost->SetGlobalInt(2, "tipo_ventana_alargado");
    pHost->SetGlobalInt(0, "tipo_ventana_normal");
    pHost->SetGlobalInt(1, "tipo_ventana_grande");
    RegisterFunction<M>("abrir_ventana_tutorial", 7, &M::LuaAbrirVentanaTutorial);
    RegisterFunction<M>("cerrar_ventana_tutorial", 0, &M::LuaCerrarVentanaTutorial);
    RegisterFunction<M>("nueva_marca_grafica", 5, &M::LuaNuevaMarcaGrafica);
    RegisterFunction<M>("elimina_marca_grafica", 2, &M::LuaEliminaMarcaGrafica);
    RegisterFunction<M>("elimina_todas_marcas", 1, &M::LuaEliminaTodasMarcas);
    // These kinds are the first value of "add_filtro" and the second of "on_event";
    // CreateLuaEvento chooses the record by them.
    pHost->SetGlobalInt(LUA_EVENTO_GENERICO, "tipo_mensaje_generico");
    pHost->SetGlobalInt(LUA_EVENTO_UI, "tipo_mensaje_ui_generico");
    pHost->SetGlobalInt(LUA_EVENTO_BOTON, "tipo_mensaje_game_buttton_release");
    pHost->SetGlobalInt(LUA_EVENTO_CHECKBOX, "tipo_mensaje_checkbox_pushed");
    pHost->SetGlobalInt(LUA_EVENTO_MESSAGEBOX, "tipo_mensaje_messagebox_close");
    pHost->SetGlobalInt(LUA_EVENTO_TECNOLOGIA, "tipo_mensaje_tecnologia");
    pHost->SetGlobalUInt(FourCC("BTNO"), "id_boton_ventana_tutorial");
    // Publishes each UI message number under its name, 0 to 131 inclusive, so that scripts can
    // name a message in an event or filter. Numbers without a proper name are skipped.
    for (uint32_t uMsg = 0; uMsg <= 131; ++uMsg)
    {
        const char* pszName = GetUIMsgName(uMsg);
        if (pszName[0] != '\0' && std::string_view(pszName) != "Unknown")
            pHost->SetGlobalUInt(uMsg, pszName);
    }
    RegisterFunction<M>("on_event", -1, &M::LuaOnEventEntry);
    RegisterFunction<M>("limpia_eventos", 0, &M::LuaLimpiaEventosEntry);
    RegisterFunction<M>("add_filtro", -1, &M::LuaAddFiltroEntry);
    RegisterFunction<M>("limpia_filtros", 0, &M::LuaLimpiaFiltrosEntry);
    RegisterFunction<M>("filtrar_todos", 1, &M::LuaFiltrarTodos);
    // Must agree with the cases of LuaSetCameraZoom.
    pHost->SetGlobalInt(0, "CAMARA_ZOOM_IN");
    pHost->SetGlobalInt(1, "CAMARA_ZOOM_OUT");
    pHost->SetGlobalInt(2, "CAMARA_RESET_ZOOM");
    RegisterFunction<M>("set_camera_target", -1, &M::LuaSetCameraTarget);
    RegisterFunction<M>("set_camera_zoom", -1, &M::LuaSetCameraZoom);
    pHost->SetGlobalInt(0, "TMB_NORMAL");
    pHost->SetGlobalInt(1, "TMB_GRANDE");
    pHost->SetGlobalInt(2, "TMB_GIGANTE");
    RegisterFunction<M>("open_messagebox", -1, &M::LuaOpenMessagebox);
    RegisterFunction<M>("exit_to_main_menu", 0, &M::LuaExitToMainMenu);
    RegisterFunction<M>("exit_to_tutorial_batalla", 0, &M::LuaExitToTutorialBatalla);
    RegisterFunction<M>("exit_to_tutorial_naval", 0, &M::LuaExitToTutorialNaval);
}

// Calls a script function without arguments and ignores its results. False means that the manager
// no longer exists, and the caller must then return without touching any member.
bool CUI_LUAManager::CallScript(const std::string& name)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return IsAlive();
    // The call may free this manager: hold the binding, not the members.
    const std::shared_ptr<SLuaManagerBinding> pBinding = m_pBinding;
    pHost->BeginCall(name.c_str());
    VariantList results;
    pHost->CallFunction(results);
    return CurrentManager(pBinding) != nullptr;
}

// One logic step: marks, timer, finished voices, queued captions, fades. The timer's script
// function and ShowText can both free this manager, so each is followed by a test that leaves at
// once.
void CUI_LUAManager::Update()
{
    if (m_pGestorVentanaTutorial != nullptr)
        m_pGestorVentanaTutorial->GetMarks().Update(false);

    if (m_bTimerSet)
    {
        // Compared before counting, so a timer of 0 steps fires in the next Update and one of 30
        // steps fires in the 31st.
        const bool bDue = m_nTicsTemporizador == m_nTicsTemporizadorFin;
        ++m_nTicsTemporizador;
        if (bDue)
        {
            // The timer is cleared before the call, not after: the script function may set a new
            // timer from inside, and clearing later would wipe it out.
            m_bTimerSet = false;
            m_nTicsTemporizador = 0;
            m_nTicsTemporizadorFin = 0;
            if (!CallScript(m_sFuncionTemporizador))
                return;
        }
    }

    // Forgets voices that have finished, so that EndSequence stops only those still in the list.
    // Without a sound port there is nothing to ask and the list is emptied.
    if (IUISound* pSound = GetUIPorts().pSound)
        std::erase_if(m_locuciones, [pSound](uint32_t uVoice) { return !pSound->IsPlaying(uVoice); });
    else
        m_locuciones.clear();

    // Taken out first: ShowText may queue further lines, which wait for the next step.
    std::list<STexto> textos;
    textos.swap(m_textos);
    const std::shared_ptr<SLuaManagerBinding> pBinding = m_pBinding;
    for (const STexto& texto : textos)
    {
        // The division is on whole numbers and half a second is added: at 30 steps per second a
        // life of 45 frames gives 1 + 0.5 = 1.5 s, and one of 20 gives 0.5 s, the shortest a line
        // can get.
        const float fSeconds =
            static_cast<float>(texto.m_TotalLifeFrames / static_cast<int32_t>(LogicFps())) + 0.5f;
        ShowText(StrHandle(std::u16string_view(texto.m_text)), fSeconds);
        if (CurrentManager(pBinding) == nullptr)
            return;
    }

    UpdateFades();
}

// A fade without a bitmap is waiting and counts m_nTicsToStart down; one with a bitmap is running
// and counts m_nTicsVida down. At 0 the first gets its bitmap and the second is removed. If
// creation fails the entry still has no bitmap and a count of 0, so the next step tries again.
void CUI_LUAManager::UpdateFades()
{
    for (auto it = m_fades.begin(); it != m_fades.end();)
    {
        SFade& fade = *it;
        if (fade.m_pBmp != nullptr)
        {
            if (fade.m_nTicsVida == 0)
            {
                KillFadeBitmap(fade);
                // erase already gives the next entry, so the increment at the end must be skipped.
                it = m_fades.erase(it);
                continue;
            }
            --fade.m_nTicsVida;
        }
        else if (fade.m_nTicsToStart == 0)
            CreateFadeBitmap(fade);
        else
            --fade.m_nTicsToStart;
        ++it;
    }
}

// Covers the 1024 by 768 area with a bitmap that has no graphic, only colour. On success the entry
// becomes a running fade; on failure it is left unchanged.
void CUI_LUAManager::CreateFadeBitmap(SFade& fade)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    params.bSinGrafico = true;
    params.iAncho = 1024;
    params.iAlto = 768;
    params.bAlpha = true;
    params.bAditivo = false;
    params.transparency = 255;
    params.priority = 255;
    params.m_color = 0xFFFFFFFF;
    CProc* pProc = CObjectFactory::Create("UIC_BITMAP", this);
    auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(pProc);
    if (pBitmap == nullptr || !pBitmap->Init(params))
    {
        // Tried again on the next step.
        if (pProc != nullptr)
            pProc->Kill();
        return;
    }
    // The starting colour has to be set before FadeToColour is asked to move on to the final one.
    if (IGrxSprite2D* pSprite = pBitmap->GetSprite())
        pSprite->SetColour(fade.m_ColorInicial);
    pBitmap->FadeToColour(fade.m_fDuration, fade.m_ColorFinal);
    // The life equals the fade's duration, so the bitmap goes away once the fade is over. A
    // duration of 0 gives 0 steps and removal in the next Update.
    fade.m_nTicsVida = SecondsToSteps(static_cast<double>(fade.m_fDuration), LogicFps());
    fade.m_pBmp = pBitmap;
    // Kept with the pointer so that KillFadeBitmap can tell this bitmap from another object that
    // later lies at the same address.
    fade.m_uBmpSerial = pBitmap->GetSerial();
}

// The tree owns the bitmap and may have freed it already, so pointer and serial are checked before
// it is touched. Callers must also remove the entry: with a null bitmap and an elapsed delay,
// UpdateFades would create the fade anew.
void CUI_LUAManager::KillFadeBitmap(SFade& fade)
{
    if (fade.m_pBmp != nullptr && IsControlAlive(GetTree(), fade.m_pBmp, fade.m_uBmpSerial))
        fade.m_pBmp->Kill();
    fade.m_pBmp = nullptr;
}

// Stops at the first call that frees the manager. The names must belong to the caller and not to
// the manager, or they would vanish with it in the middle of the loop.
void CUI_LUAManager::DispatchNames(std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (!CallScript(name))
            return;
}

// Works in two passes. Matching handlers are first taken out of the list and their names
// collected; only then are the scripts called, since they may add or clear handlers and would
// disturb a running iteration. Each handler therefore fires once and must be registered again to
// fire again, and one added by a called script does not see the current message.
void CUI_LUAManager::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr)
        return;
    std::vector<std::string> names;
    for (auto it = m_eventos.begin(); it != m_eventos.end();)
        if ((*it)->MatchesGameMessage(*pMsg))
        {
            names.push_back((*it)->GetName());
            it = m_eventos.erase(it);
        }
        else
            ++it;
    DispatchNames(names);
}

// The same two passes as OnMessage, for UI messages.
void CUI_LUAManager::OnUIMessage(const sUIMsg& msg)
{
    std::vector<std::string> names;
    for (auto it = m_eventos.begin(); it != m_eventos.end();)
        if ((*it)->MatchesUIMessage(msg))
        {
            names.push_back((*it)->GetName());
            it = m_eventos.erase(it);
        }
        else
            ++it;
    DispatchNames(names);
}

void CUI_LUAManager::ClearEventHandlers()
{
    m_eventos.clear();
}

void CUI_LUAManager::ClearFilters()
{
    m_filtros.clear();
}

// A filter fails to pass the messages it describes, so bAll is false when some filter describes
// this one. With m_bFiltraTodos off, described messages are blocked. With it on the sense turns
// round: everything is blocked except what a filter describes. For a button filter, the first mode
// mutes that button and the second leaves only that button working. With no filters, nothing is
// blocked in the first mode and everything in the second.
bool CUI_LUAManager::IsUIMessageBlocked(const sUIMsg& msg) const
{
    bool bAll = true;
    for (const auto& pFiltro : m_filtros)
        bAll = pFiltro->PassesUIMessage(msg) && bAll;
    return m_bFiltraTodos ? bAll : !bAll;
}

// Same rule for game messages. The UI kinds pass every game message, so with m_bFiltraTodos on and
// only UI filters set, all game messages are blocked.
bool CUI_LUAManager::IsGameMessageBlocked(const sMsg& msg) const
{
    bool bAll = true;
    for (const auto& pFiltro : m_filtros)
        bAll = pFiltro->PassesGameMessage(msg) && bAll;
    return m_bFiltraTodos ? bAll : !bAll;
}

// Saves the camera before the script can move it; EndSequence puts this state back. m_bSequencing
// is set ahead of the call because the script may finish the sequence from inside
// "inicia_secuencia", and EndSequence ignores a sequence that is not marked as running. The call
// may free the manager, so nothing follows it.
void CUI_LUAManager::StartSequence()
{
    if (m_pCamara != nullptr)
        if (game::IGrxCamera* pGrx = m_pCamara->GetGrxCamera())
            pGrx->GetState(m_CamState);
    m_bSequencing = true;
    CallScript("inicia_secuencia");
}

// Holds the binding across StartSequence, since its script may free this manager; only a surviving
// one is registered with the tutorial service.
void CUI_LUAManager::StartTutorialSequence()
{
    const std::shared_ptr<SLuaManagerBinding> pBinding = m_pBinding;
    StartSequence();
    if (CurrentManager(pBinding) != nullptr && m_pGestorVentanaTutorial != nullptr)
        m_pGestorVentanaTutorial->m_pLuaManagerTutorial = this;
}

// Undoes what the script left running: timer, voices, fades and camera. It acts once per
// StartSequence, and the flag drops first so that a repeated call returns at once. Event handlers
// and filters survive; Stop removes them.
void CUI_LUAManager::EndSequence()
{
    if (!m_bSequencing)
        return;
    m_bSequencing = false;
    m_bTimerSet = false;
    if (IUISound* pSound = GetUIPorts().pSound)
        for (uint32_t uVoice : m_locuciones)
            pSound->StopSound(uVoice);
    m_locuciones.clear();
    for (SFade& fade : m_fades)
        KillFadeBitmap(fade);
    m_fades.clear();
    if (m_pCamara != nullptr)
    {
        // A running path is finished before the saved state is restored, so that the restored view
        // is written last.
        if (m_pCamara->IsNodeFlagSet())
            m_pCamara->FinishPath();
        if (game::IGrxCamera* pGrx = m_pCamara->GetGrxCamera())
            pGrx->SetState(m_CamState);
    }
    if (m_pGestorVentanaTutorial != nullptr && m_pGestorVentanaTutorial->m_pLuaManagerTutorial == this)
        m_pGestorVentanaTutorial->m_pLuaManagerTutorial = nullptr;
}

void CUI_LUAManager::SetScriptGlobal(const SVariant& value, const char* pszName)
{
    if (CScriptHost* pHost = CScriptHost::Get(); pHost != nullptr && pszName != nullptr)
        pHost->SetGlobalVariant(value, pszName);
}

int CUI_LUAManager::LuaFinalizaSecuencia(const VariantList&)
{
    EndSequence();
    return 0;
}

std::unique_ptr<CLuaEvento> CUI_LUAManager::CreateEventHandler(const VariantList& values)
{
    return CreateLuaEvento(values);
}

std::unique_ptr<CLuaEvento> CUI_LUAManager::CreateFilter(const VariantList& values)
{
    return CreateLuaEvento(values);
}

// Arguments: function name, kind, then the values of that kind. For ("f", 3, id) the record is
// built from (3, id) and named "f". Values that make no record are ignored and the script is not
// told.
int CUI_LUAManager::LuaOnEvent(const VariantList& args)
{
    if (args.size() < 2 || !IsScriptText(args, 0))
        return 0;
    const VariantList values(args.begin() + 1, args.end());
    std::unique_ptr<CLuaEvento> pEvento = CreateEventHandler(values);
    if (pEvento != nullptr)
    {
        pEvento->SetName(args[0].GetText());
        m_eventos.push_back(std::move(pEvento));
    }
    return 0;
}

// Takes the same list as "on_event" without the function name, because a filter is only asked and
// never calls the script.
int CUI_LUAManager::LuaAddFiltro(const VariantList& args)
{
    if (args.empty())
        return 0;
    if (std::unique_ptr<CLuaEvento> pFiltro = CreateFilter(args))
        m_filtros.push_back(std::move(pFiltro));
    return 0;
}

int CUI_LUAManager::LuaLimpiaEventos(const VariantList&)
{
    ClearEventHandlers();
    return 0;
}

int CUI_LUAManager::LuaLimpiaFiltros(const VariantList&)
{
    ClearFilters();
    return 0;
}

// Skips anything that is not a number, and NaN. bAny lets the first number in whatever its sign,
// so (-5, -2) gives -2 and not the initial 0; a list with no number gives 0.
int CUI_LUAManager::LuaMax(const VariantList& args)
{
    float fMax = 0.0f;
    bool bAny = false;
    for (const SVariant& value : args)
    {
        if (!value.IsNumber() || std::isnan(value.GetNumber()))
            continue;
        const float fValue = ScriptNumberToFloat(value.GetNumber());
        if (!bAny || fValue > fMax)
            fMax = fValue;
        bAny = true;
    }
    CScriptHost::Get()->PushReturnFloat(fMax);
    return 1;
}

// There is a single timer, so a new call replaces the pending one. As it is switched off before
// the arguments are checked, a call with wrong arguments cancels it.
int CUI_LUAManager::LuaTemporizador(const VariantList& args)
{
    m_bTimerSet = false;
    if (args.size() != 2 || !IsScriptNumber(args, 0) || !IsScriptText(args, 1))
        return 0;
    m_bTimerSet = true;
    m_sFuncionTemporizador = args[1].GetText();
    m_nTicsTemporizador = 0;
    m_nTicsTemporizadorFin =
        SecondsToSteps(static_cast<double>(ScriptNumberToFloat(args[0].GetNumber())), LogicFps());
    return 0;
}

// Arguments: path file, height, loop flag, speed; all but the first are optional. Returns the
// path's running time in seconds so that the script can time its next action, or 0 when nothing
// was played. A call with the file alone leaves out the finishing of a running path and the height
// reference.
int CUI_LUAManager::LuaReproduceCamara(const VariantList& args)
{
    CScriptHost* pHost = CScriptHost::Get();
    float fSeconds = 0.0f;
    if (IsScriptText(args, 0) && args[0].GetText()[0] != '\0' && m_pCamara != nullptr)
    {
        const int32_t loop = IsScriptBool(args, 2) && args[2].GetBool() ? 1 : 0;
        const float fSpeed = IsScriptNumber(args, 3) ? ScriptNumberToFloat(args[3].GetNumber()) : 1.0f;
        const char* pszFile = args[0].GetText();
        game::IGrxCamera* pGrx = m_pCamara->GetGrxCamera();
        // The camera holds the path's last shot until the sequence ends and puts the camera back.
        if (args.size() == 1)
            m_pCamara->PlayPathEx(pszFile, loop, 0, false);
        else
        {
            if (m_pCamara->IsNodeFlagSet())
                m_pCamara->FinishPath();
            m_pCamara->PlayPathEx(pszFile, loop, 2, false);
            if (IsScriptNumber(args, 1) && pGrx != nullptr)
            {
                TMatrix4 reference;
                // The script's height is multiplied by 100 and shifts the path along the second
                // axis: 1.5 moves it by 150.
                MatrixTranslation(reference, 0.0f, ScriptNumberToFloat(args[1].GetNumber() * 100.0), 0.0f);
                pGrx->SetPathReference(reference);
            }
        }
        if (pGrx != nullptr)
        {
            pGrx->SetPathSpeed(fSpeed);
            // Taken after the path has been started, because the length is read from the camera.
            fSeconds = PathSeconds(pGrx, fSpeed);
        }
    }
    pHost->PushReturnFloat(fSeconds);
    return 1;
}

// Running time at the given speed: a length of 6000 ms takes 3 s at speed 2 and 12 s at speed 0.5.
// A speed or length that gives no usable time returns 0, the same value as a path that was not
// played.
float CUI_LUAManager::PathSeconds(const game::IGrxCamera* pGrx, float fSpeed)
{
    if (pGrx == nullptr)
        return 0.0f;
    // The path's length at its own rate, in milliseconds; no speed: the path never ends.
    const double fLengthMs = static_cast<double>(pGrx->GetPathLength());
    if (fSpeed == 0.0f || !std::isfinite(fSpeed) || !(fLengthMs > 0.0) || !std::isfinite(fLengthMs))
        return 0.0f;
    const double fResult = fLengthMs / 1000.0 / static_cast<double>(fSpeed);
    return std::isfinite(fResult) ? ScriptNumberToFloat(fResult) : 0.0f;
}

// Splits the localized text into lines, queues them for the next Update and returns their total
// life in seconds. The life is a reading time of 0.6 steps per UTF-16 unit: at 30 steps per second
// a line of 50 units lives 30 steps and adds 1 s. Update shows it half a second longer than that.
int CUI_LUAManager::LuaReproduceTexto(const VariantList& args)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (!IsScriptText(args, 0))
    {
        pHost->PushReturnFloat(0.0f);
        return 1;
    }
    std::u16string text = LocalizedWide(args[0].GetText());
    std::vector<std::u16string> lines;
    size_t uPos = 0;
    while (uPos < text.size())
    {
        // Line breaks are stepped over, so a run of them makes no empty lines: "a\n\nb" gives "a"
        // and "b". Only a break at the very end adds one empty line, and it closes the loop.
        if (text[uPos] == u'\n')
        {
            ++uPos;
            if (uPos < text.size())
                continue;
            lines.emplace_back();
            break;
        }
        const size_t uEnd = text.find(u'\n', uPos);
        const size_t uStop = uEnd == std::u16string::npos ? text.size() : uEnd;
        lines.emplace_back(text.substr(uPos, uStop - uPos));
        uPos = uStop;
    }
    int64_t iTotal = 0;
    int32_t iPrevious = 0;
    for (std::u16string& line : lines)
    {
        STexto texto;
        // Each entry carries the life of the line before it; the first carries 0.
        texto.m_frames = iPrevious;
        texto.m_TotalLifeFrames = static_cast<int32_t>(static_cast<double>(line.size()) * 0.6);
        texto.m_text = std::move(line);
        iPrevious = texto.m_TotalLifeFrames;
        iTotal += texto.m_TotalLifeFrames;
        m_textos.push_back(std::move(texto));
    }
    pHost->PushReturnFloat(static_cast<float>(iTotal) * (1.0f / static_cast<float>(LogicFps())));
    return 1;
}

// Serves both "reproduce_locucion" and "reproduce_musica". A voice is remembered only if it really
// started; its length is then returned in seconds (2500 ms gives 2.5), otherwise 0.
int CUI_LUAManager::LuaReproduceLocucion(const VariantList& args)
{
    CScriptHost* pHost = CScriptHost::Get();
    float fSeconds = 0.0f;
    IUISound* pSound = GetUIPorts().pSound;
    if (IsScriptText(args, 0) && args[0].GetText()[0] != '\0' && pSound != nullptr)
    {
        const StrHandle hName(args[0].GetText());
        const uint32_t uVoice = pSound->Play(hName, 1.0f);
        if (pSound->IsPlaying(uVoice))
        {
            m_locuciones.push_back(uVoice);
            fSeconds = static_cast<float>(pSound->GetSoundLength(hName)) * 0.001f;
        }
    }
    pHost->PushReturnFloat(fSeconds);
    return 1;
}

// Ten numbers: starting colour (0 to 3), final colour (4 to 7), delay and duration in seconds. The
// fade is only queued here; UpdateFades waits out the delay and creates the bitmap.
int CUI_LUAManager::LuaFadeColor(const VariantList& args)
{
    if (args.size() != 10)
        return 0;
    for (size_t i = 0; i < 10; ++i)
        if (!IsScriptNumber(args, i))
            return 0;
    // The fourth number of a colour goes to the top byte and the first three follow below it: 255,
    // 0, 0, 128 gives 0x80FF0000.
    auto colour = [&args](size_t i)
    {
        return (ScriptNumberLowByte(args[i + 3].GetNumber()) << 24) |
               (ScriptNumberLowByte(args[i].GetNumber()) << 16) |
               (ScriptNumberLowByte(args[i + 1].GetNumber()) << 8) |
               ScriptNumberLowByte(args[i + 2].GetNumber());
    };
    SFade fade;
    fade.m_fDelay = ScriptNumberToFloat(args[8].GetNumber());
    fade.m_fDuration = ScriptNumberToFloat(args[9].GetNumber());
    fade.m_nTicsToStart = SecondsToSteps(static_cast<double>(fade.m_fDelay), LogicFps());
    fade.m_ColorInicial = colour(0);
    fade.m_ColorFinal = colour(4);
    m_fades.push_back(fade);
    return 0;
}

// Opens nothing unless all seven arguments have the right type. The parent is the manager's
// control, or its screen when there is no control; with neither there is nowhere to open the
// window. Note the order: the third argument is passed ahead of the first two.
int CUI_LUAManager::LuaAbrirVentanaTutorial(const VariantList& args)
{
    if (!IsScriptNumber(args, 0) || !IsScriptNumber(args, 1) || !IsScriptNumber(args, 2) ||
        !IsScriptText(args, 3) || !IsScriptText(args, 4) || !IsScriptText(args, 5) ||
        !IsScriptBool(args, 6) || m_pGestorVentanaTutorial == nullptr)
        return 0;
    CProc* pParent = GetParentControl();
    if (pParent == nullptr)
        pParent = GetParentScreen();
    if (pParent == nullptr)
        return 0;
    m_pGestorVentanaTutorial->OpenWindow(
        pParent, kTutorialWindowId, static_cast<uint32_t>(ScriptNumberToInt32(args[2].GetNumber())),
        ScriptNumberToInt32(args[0].GetNumber()), ScriptNumberToInt32(args[1].GetNumber()),
        GetLocalizedText(StrHandle(args[3].GetText())), GetLocalizedText(StrHandle(args[4].GetText())),
        GetLocalizedText(StrHandle(args[5].GetText())), args[6].GetBool());
    return 0;
}

int CUI_LUAManager::LuaCerrarVentanaTutorial(const VariantList&)
{
    if (m_pGestorVentanaTutorial != nullptr)
        m_pGestorVentanaTutorial->CloseWindow();
    return 0;
}

// The first argument goes on as it stands, without the text lookup used for the window's texts.
int CUI_LUAManager::LuaNuevaMarcaGrafica(const VariantList& args)
{
    if (!IsScriptText(args, 0) || !IsScriptNumber(args, 1) || !IsScriptNumber(args, 2) ||
        !IsScriptNumber(args, 3) || !IsScriptNumber(args, 4) || m_pGestorVentanaTutorial == nullptr)
        return 0;
    m_pGestorVentanaTutorial->AddMarker(
        StrHandle(args[0].GetText()), static_cast<uint32_t>(ScriptNumberToInt32(args[1].GetNumber())),
        ScriptNumberToInt32(args[2].GetNumber()), ScriptNumberToInt32(args[3].GetNumber()),
        ScriptNumberToFloat(args[4].GetNumber()));
    return 0;
}

int CUI_LUAManager::LuaEliminaMarcaGrafica(const VariantList& args)
{
    if (!IsScriptNumber(args, 0) || !IsScriptNumber(args, 1) || m_pGestorVentanaTutorial == nullptr)
        return 0;
    m_pGestorVentanaTutorial->GetMarks().Remove(
        static_cast<uint32_t>(ScriptNumberToInt32(args[0].GetNumber())),
        ScriptNumberToFloat(args[1].GetNumber()));
    return 0;
}

int CUI_LUAManager::LuaEliminaTodasMarcas(const VariantList& args)
{
    if (!IsScriptNumber(args, 0) || m_pGestorVentanaTutorial == nullptr)
        return 0;
    m_pGestorVentanaTutorial->GetMarks().RemoveAll(ScriptNumberToFloat(args[0].GetNumber()));
    return 0;
}

// Switches how the filters are read, as IsUIMessageBlocked explains. An argument that is not a
// boolean leaves the mode unchanged.
int CUI_LUAManager::LuaFiltrarTodos(const VariantList& args)
{
    if (IsScriptBool(args, 0))
        SetFiltraTodos(args[0].GetBool());
    return 0;
}

// Arguments: two coordinates, seconds, and an optional angle that selects the turning move. The
// time is converted to milliseconds for the camera.
int CUI_LUAManager::LuaSetCameraTarget(const VariantList& args)
{
    if (args.size() < 3 || !IsScriptNumber(args, 0) || !IsScriptNumber(args, 1) || !IsScriptNumber(args, 2) ||
        m_pCamara == nullptr)
        return 0;
    const float fX = ScriptNumberToFloat(args[0].GetNumber());
    const float fY = ScriptNumberToFloat(args[1].GetNumber());
    const uint32_t uMs = FadeSecondsToMs(ScriptNumberToFloat(args[2].GetNumber()));
    if (IsScriptNumber(args, 3))
        m_pCamara->GoToWithAngle({fX, fY}, ScriptNumberToFloat(args[3].GetNumber()), uMs);
    else
        m_pCamara->GoTo({fX, fY}, uMs);
    return 0;
}

// The two zooms need an amount as second argument and do nothing without it; the reset needs none.
// Other values are ignored.
int CUI_LUAManager::LuaSetCameraZoom(const VariantList& args)
{
    if (!IsScriptNumber(args, 0) || m_pCamara == nullptr)
        return 0;
    switch (ScriptNumberToInt32(args[0].GetNumber()))
    {
    case 0: // the scripts' zoom in moves the camera away
        if (IsScriptNumber(args, 1))
            m_pCamara->ZoomOut(ScriptNumberToFloat(args[1].GetNumber()));
        break;
    case 1:
        if (IsScriptNumber(args, 1))
            m_pCamara->ZoomIn(ScriptNumberToFloat(args[1].GetNumber()));
        break;
    case 2:
        m_pCamara->ResetZoom();
        break;
    default:
        break;
    }
    return 0;
}

// Arguments: identifier, title key, body key, size, then any number of button label keys. Labels
// that are not texts are skipped, so the remaining ones move up a place.
int CUI_LUAManager::LuaOpenMessagebox(const VariantList& args)
{
    if (args.size() < 4 || !IsScriptNumber(args, 0) || !IsScriptText(args, 1) || !IsScriptText(args, 2) ||
        !IsScriptNumber(args, 3) || m_pCommonMB == nullptr)
        return 0;
    std::vector<StrHandle> labels;
    for (size_t i = 4; i < args.size(); ++i)
        if (IsScriptText(args, i))
            labels.push_back(GetLocalizedText(StrHandle(args[i].GetText())));
    // The lowest bit is set only when the script gives no labels of its own.
    const uint32_t uStyle = labels.empty() ? 0xC0000001u : 0xC0000000u;
    const uint32_t uId = static_cast<uint32_t>(ScriptNumberToInt32(args[0].GetNumber()));
    const uint32_t uSize = static_cast<uint32_t>(ScriptNumberToInt32(args[3].GetNumber()));
    const StrHandle hTitle = GetLocalizedText(StrHandle(args[1].GetText()));
    const StrHandle hBody = GetLocalizedText(StrHandle(args[2].GetText()));
    const CUIC_Bitmap::sUICBitmapInitParams background;
    // A control gets the small box, a screen the full one; a manager with neither shows nothing.
    if (CUIC* pControl = GetParentControl())
        m_pCommonMB->ShowMessageBoxSmall(pControl, uId, hTitle, hBody, uSize, uStyle, labels, background);
    else if (CUI* pScreen = GetParentScreen())
        m_pCommonMB->ShowMessageBox(pScreen, uId, hTitle, hBody, uSize, uStyle, labels, background);
    return 0;
}

// 0 stands for no mode.
uint32_t CUI_LUAManager::ModeCode() const
{
    return m_pModo != nullptr ? m_pModo->GetModeCode() : 0;
}

int CUI_LUAManager::LuaExitToMainMenu(const VariantList&)
{
    if (m_pGestorModos != nullptr)
        m_pGestorModos->RequestModeChange(ModeCode(), FourCC("MENU"));
    return 0;
}

// Leaves the current mode for a tutorial battle. Both services are checked before anything is
// stopped, because after StopMode there must be either a launch or a return to the menu.
void CUI_LUAManager::ExitToTutorial(uint32_t uBatalla)
{
    CProcTree* pTree = GetTree();
    auto* pLanzador = pTree != nullptr ? pTree->FindService<IQuickBattleLauncher>() : nullptr;
    if (pLanzador == nullptr || m_pGestorModos == nullptr)
    {
        // Stopping the mode without a launch to follow would leave the game without a mode.
        platform::LogLine("tutorial script: no quick-battle launcher; the mode stays");
        return;
    }
    // Read once before the mode is stopped; the stop, the launch and the fall back to the menu all
    // use this value.
    const uint32_t uModo = ModeCode();
    m_pGestorModos->StopMode(uModo);
    pLanzador->ApplyBattleFlags();
    // Launch is not told which battle to start, so it has to be set beforehand.
    pLanzador->SetDefaultBattle(uBatalla);
    if (!pLanzador->Launch(uModo, 1))
    {
        platform::LogLine("tutorial script: the tutorial battle could not be launched; back to the menu");
        m_pGestorModos->RequestModeChange(uModo, FourCC("MENU"));
    }
}
