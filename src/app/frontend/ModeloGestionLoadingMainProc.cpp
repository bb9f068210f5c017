// CModeloGestionLoadingMainProc: the campaign loading mode's one step.
#include "app/frontend/ModeloGestionLoadingMainProc.h"

#include "app/frontend/CargaPartida.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/procs/GameMode.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/GestorModos.h"
#include "app/procs/ModeParams.h"
#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Carries out a loading request held in the start-up data, which outlives the switch between
// modes. Start replaces the interface definitions and raises bLoading, the first Update reads the
// saved game if one is named and asks the manager for the next mode, and Stop lowers the flag.
constexpr const char* kOwner = "campaign loading";

// The mode requested after a saved game has been read, whatever target the request names.
constexpr uint32_t kModoCampana = FourCC("GEST");

void Log(const std::string& text)
{
    platform::LogLine(std::string(kOwner) + ": " + text);
}

/// The campaign state service that the game-mode base proc above holds; null when there is none.
void* EstadoJuego(const CProc* pProc)
{
    // The walk begins at the proc itself and ends at the nearest game-mode base proc, even if that
    // one returns null for the service.
    const CProcTree* pTree = pProc->GetTree();
    for (const CProc* p = pProc; p != nullptr && pTree != nullptr; p = pTree->GetParentProc(p))
        if (const auto* pBase = dynamic_cast<const CGameModeBaseProc*>(p))
            return pBase->GetModeService(EModeService::GameState);
    return nullptr;
}
} // namespace

CModeloGestionLoadingMainProc::CModeloGestionLoadingMainProc(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

CModeloGestionLoadingMainProc::~CModeloGestionLoadingMainProc()
{
    Stop();
}

bool CModeloGestionLoadingMainProc::Start(const CSBNode& params)
{
    StrHandle hDefs;
    if (!ReadTextParam(params, "UI_DEFS", hDefs, kOwner))
        return false;
    if (!hDefs)
    {
        Log("UI_DEFS is missing");
        return false;
    }
    // Checked before the definitions are replaced, so a failure here leaves the loaded ones alone.
    // Update uses both pointers without testing them again.
    if (m_pDatosArranque == nullptr || m_pGestorModos == nullptr)
    {
        Log("not below a game-mode base proc");
        return false;
    }
    if (!ReloadInterfaceDefs(hDefs))
    {
        Log(std::string("the interface definitions \"") + hDefs.Text() + "\" could not be loaded");
        return false;
    }
    // Raised only after every check has passed, so a failed Start leaves the flag as it was.
    m_pDatosArranque->m_SGameLoading.bLoading = true;
    m_bDone = false;
    m_bStarted = true;
    return true;
}

void CModeloGestionLoadingMainProc::Update()
{
    if (!m_bStarted || m_bDone)
        return;
    // Set before the work, so each return below ends the single attempt and a failed load is not
    // repeated on the next step.
    m_bDone = true;
    const svcDatosArranque::TGameLoading& loading = m_pDatosArranque->m_SGameLoading;
    // Without a mode interface the code to leave is 0.
    const uint32_t uLeave = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    if (loading.hFile)
    {
        // A failed load leaves the state as it was and goes back to the mode that asked for it; with none
        // to go back to, the mode waits.
        void* pEstado = EstadoJuego(this);
        const PFNCargarPartida pfnCargar = GetCargarPartida();
        if (pEstado == nullptr || pfnCargar == nullptr)
        {
            platform::LogLine(std::string("campaign loading: no campaign game state is registered; \"") +
                              loading.hFile.Text() + "\" is not loaded");
            return;
        }
        std::string error;
        if (!pfnCargar(pEstado, loading.hFile, error))
        {
            Log(std::string("\"") + loading.hFile.Text() + "\" was not loaded: " + error);
            // This names the same record as the const reference above, so the file name has to be
            // logged before the handle is cleared.
            svcDatosArranque::TGameLoading& fallida = m_pDatosArranque->m_SGameLoading;
            fallida.hFile = StrHandle();
            // An origin of 0 means there is no mode to return to, and bFallida then stays
            // untouched.
            if (fallida.uIDModoOrigen != 0)
            {
                fallida.bFallida = true;
                m_pGestorModos->RequestModeChange(uLeave, fallida.uIDModoOrigen);
            }
            return;
        }
        m_pGestorModos->RequestModeChange(uLeave, kModoCampana);
        return;
    }
    // With no file named there is nothing to read, and the request's own target mode is used.
    m_pGestorModos->RequestModeChange(uLeave, loading.uIDGameModeToChange);
}

void CModeloGestionLoadingMainProc::Stop()
{
    // The m_bStarted test keeps a proc whose Start failed from lowering a flag it never raised.
    if (m_bStarted && m_pDatosArranque != nullptr)
        m_pDatosArranque->m_SGameLoading.bLoading = false;
    m_bStarted = false;
}

#include "platform/Safeguards.h"
