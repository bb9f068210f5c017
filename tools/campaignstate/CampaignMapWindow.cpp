// campaignstate map --window: the campaign's map drawn by the game itself.
#include "CampaignMapWindow.h"

#include "GamePlugins.h"
#include "MapaCampanaVista.h"
#include "ProcSearch.h"
#include "RunSteps.h"
#include "Screenshot.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/LogicaGestionBaseProc.h"
#include "campaign/world/Provincia.h"
#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace
{
/// Steps the campaign and its map get to be built; frames the picture gets to settle.
constexpr uint32_t kPasosParaEntrar = 300;
constexpr uint32_t kFramesFoto = 20;

/// A new campaign asked of the game as the main menu asks it: the start-up data, a fresh state, then the
/// campaign's loading mode from the mode now running.
bool PedirCampanaNueva(CGameModeBaseProc& modos, const std::string& sPais, std::ostream& err)
{
    // Both services are fetched by key and cast without a check, so the key and type must match in
    // each line.
    auto* pDefs = static_cast<CCampaignDefs*>(modos.GetModeService(EModeService::Definitions));
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    if (pDefs == nullptr || pEstado == nullptr)
    {
        err << "campaignstate: the game has no campaign definitions or state\n";
        return false;
    }
    svcDatosArranque& arranque = modos.GetDatosArranque();
    arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    // 0 means no local country. The test below can take 0 as a failed lookup because it also
    // requires a non-empty name.
    arranque.un.m_SCreaSingle.uLocalPlayerEmpire =
        sPais.empty() ? 0
                      : pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(sPais.c_str()), DEFCTX_PAISES);
    if (!sPais.empty() && arranque.un.m_SCreaSingle.uLocalPlayerEmpire == 0)
    {
        err << "campaignstate: no country " << sPais << " in the campaign definitions\n";
        return false;
    }
    arranque.m_bPartidaRed = false;
    // Comes after the country check, so a wrong name does not wipe the state, and before the mode
    // change, so loading finds it fresh.
    pEstado->Reset();
    pEstado->GetDatosMapa().m_bFirstInitDone = false;
    // Two modes are set up here: GELO is requested below, while GEST is left in the loading data
    // as the mode to change to afterwards.
    arranque.m_SGameLoading.hFile = StrHandle();
    arranque.m_SGameLoading.uIDGameModeToChange = FourCC("GEST");
    svcGestorModos& gestor = modos.GetGestorModos();
    // The request names the mode it starts from. The loop keeps the last match, so MENU wins if
    // both are running, and 0 is sent if neither is.
    uint32_t uActual = 0;
    for (const uint32_t uModo : {FourCC("PRES"), FourCC("MENU")})
        if (gestor.IsModeRunning(uModo))
            uActual = uModo;
    if (!modos.RequestModeChange(uActual, FourCC("GELO")))
    {
        err << "campaignstate: the game refused the campaign's loading mode (see the log)\n";
        return false;
    }
    return true;
}
} // namespace

// Runs the game in a window up to a prepared campaign map, then either stays open until a quit is
// requested or saves one picture and returns. The result is 0, or 1 after a line on err.
int ShowCampaignMapWindow(const std::string& dataFolder, const std::string& humanCountry,
                          const std::string& screenshotFile, std::ostream& out, std::ostream& err)
{
    // Checked before the working folder changes or the game starts, so a run without a display
    // fails with nothing altered.
    if (platform::IsHeadless() || !platform::IsDisplayAvailable())
    {
        err << "campaignstate: --window needs a display (and CORVESSA_HEADLESS unset)\n";
        return 1;
    }
    std::error_code error;
    // Affects the whole process: a relative screenshotFile is afterwards resolved against the data
    // folder.
    std::filesystem::current_path(dataFolder, error);
    if (error)
    {
        err << dataFolder << ": " << error.message() << "\n";
        return 1;
    }
    RegisterGamePlugins(Plugins());
    // Must be declared before juego, which keeps a pointer to its clock through run; reverse
    // destruction then ends the game first.
    CPasosJuego pasos(true);
    SGameRunOptions run;
    run.pClock = pasos.Reloj();
    CGameRun juego(run);
    const char* const argumentos[] = {"campaignstate"};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        err << "campaignstate: the game did not start (see the log)\n";
        return 1;
    }
    CProcTree& arbol = *GetGameRoot();
    CGameModeBaseProc* pModos = FindGameModeBase(arbol);
    if (pModos == nullptr || !PedirCampanaNueva(*pModos, humanCountry, err))
        return 1;
    CProvincia* pSeleccion = nullptr;
    // Each pass advances the game once and then looks for a started logic proc and existing
    // provinces. Only then is the view prepared, and a null result simply leads to another step,
    // up to 300 in all.
    for (uint32_t i = 0; i < kPasosParaEntrar && pSeleccion == nullptr && !IsQuitRequested(); ++i)
    {
        pasos.Paso();
        const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
        if (pLogica != nullptr && pLogica->IsStarted() && !ProvinciasDelMapa(arbol).empty())
            pSeleccion = PrepararVistaMapa(arbol);
    }
    // A quit request during loading ends here too, with the same message as reaching the step
    // limit.
    if (pSeleccion == nullptr)
    {
        err << "campaignstate: the campaign's map was not shown within " << kPasosParaEntrar
            << " steps (see the log)\n";
        return 1;
    }
    const char* pszProvincia = StrHandleGetText(pSeleccion->GetID());
    out << "map shown, province " << (pszProvincia != nullptr ? pszProvincia : "?") << " selected\n";
    if (screenshotFile.empty())
    {
        // Paso is what moves the game on, so the window would freeze without this loop.
        while (!IsQuitRequested())
            pasos.Paso();
        return 0;
    }
    // Gives the prepared view 20 more steps to be drawn before the device is asked for the
    // picture.
    for (uint32_t i = 0; i < kFramesFoto; ++i)
        pasos.Paso();
    IGrxDevice* pDevice = GetGrxDevice();
    // A missing device and a failed save are reported alike, and both return 1 although the map
    // was shown.
    if (pDevice == nullptr || !GuardarFoto(*pDevice, screenshotFile))
    {
        err << screenshotFile << ":1: the screenshot could not be saved\n";
        return 1;
    }
    return 0;
}
