// The network battle procs: the resources, the switch to the battle and the ready byte.
#include "frontend/ModeloBatallaRedProcs.h"

#include "app/frontend/InterfaceDefs.h"
#include "app/input/MouseCursorManager.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "net/NetLockstep.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Carries a network battle from its loading mode into the battle proper. The start-up procs load
// the cursors, interface definitions and texts through StartRed. The main proc then does its work
// in a single Update: it stops the current mode, starts the battle mode, settles the players'
// sides in the lockstep, sends the ready byte and kills itself. Land and naval battles share all
// of this and differ only in the mode code and in which force's attacking mark is read.
void LogBatallaRed(const std::string& text)
{
    platform::LogLine("network battle: " + text);
}

// Cursors and interface definitions are required, and a missing name fails just like a failed
// load. Local texts and start procs are optional.
bool StartRed(CProc& self, const CSBNode& params)
{
    const StrHandle hCursores = params.GetChild("CURSORES").GetValueHandle();
    if (!hCursores || !GetMouseCursorManager().LoadDefinitions(hCursores, StrHandle(kDefaultCursorName)))
    {
        LogBatallaRed(std::string("the cursors \"") + hCursores.Text() + "\" could not be loaded");
        return false;
    }
    const StrHandle hDefs = params.GetChild("UI_DEFS").GetValueHandle();
    if (!hDefs || !ReloadInterfaceDefs(hDefs))
    {
        LogBatallaRed(std::string("the interface definitions \"") + hDefs.Text() + "\" could not be loaded");
        return false;
    }
    // Cleared even when no local texts are named, so that the previous secondary texts do not
    // linger.
    TextTableClearSecondary();
    if (params.HasKey("TEXTOS_LOCALES"))
        TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
    // Beside this proc, so that they belong to the mode and outlive the start-up.
    CProcTree* pTree = self.GetTree();
    // The new procs hang from this proc's parent, not from the proc itself.
    if (params.HasKey("START_PROCS") && pTree != nullptr)
        CObjectFactory::CreateStartProcs(params, pTree->GetParentProc(&self));
    return true;
}
} // namespace

bool CModeloBatallaRedStartupProc::Start(const CSBNode& params)
{
    return StartRed(*this, params);
}

bool CModeloBatallaRedNavalStartupProc::Start(const CSBNode& params)
{
    return StartRed(*this, params);
}

CModeloBatallaRedMainProcBase::CModeloBatallaRedMainProcBase(CProc* pParent, uint32_t uBattleMode,
                                                             bool bNaval)
    : CProc(pParent), m_uBattleMode(uBattleMode), m_bNaval(bNaval)
{
    if (CProcTree* pTree = GetTree())
    {
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

CModeloBatallaRedMainProcBase::~CModeloBatallaRedMainProcBase()
{
    Stop();
}

// Only keeps the parameters and opens the gate for Update, which does the switch.
bool CModeloBatallaRedMainProcBase::Start(const CSBNode& params)
{
    m_Params = params;
    m_bStarted = true;
    return true;
}

void CModeloBatallaRedMainProcBase::Stop()
{
    m_Params = CSBNode();
    m_bStarted = false;
}

// uPropio must be 0 or 1, 1 being the attacker, because the opposite side is computed as 1 -
// uPropio. With 1, the local player gets side 1 and the others side 0.
void CModeloBatallaRedMainProcBase::FixSides(uint32_t uPropio)
{
    // In a game of two each battle's set-up says both sides. With more players the lobby pages fix them;
    // one still without a side faces this machine's player.
    CNetPeer* pPeer = GetNetPeer();
    CNetLockstep& lockstep = GetNetLockstep();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return;
    const uint32_t uLocal = pPeer->GetLocalPlayerId();
    const uint32_t uCount = pPeer->EnumPlayers();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const uint32_t uId = pPeer->GetPlayerIdAt(i);
        // With two players an earlier side is overwritten, so a side left from a previous battle
        // cannot persist. With more, only players still without one are given a side.
        if (uCount == 2 || lockstep.GetPlayerSide(uId) == CNetLockstep::kSinBando)
            lockstep.SetPlayerSide(uId, uId == uLocal ? uPropio : 1 - uPropio);
    }
}

void CModeloBatallaRedMainProcBase::Update()
{
    if (!m_bStarted || IsDead())
        return;
    if (m_pGestorModos != nullptr)
    {
        // The running mode is stopped before the battle mode starts; without a game mode service
        // the code passed is 0.
        m_pGestorModos->StopMode(m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0);
        if (!m_pGestorModos->StartMode(m_uBattleMode, false))
            LogBatallaRed("the battle mode " + FourCCToString(m_uBattleMode) + " could not be started");
    }
    if (m_pDatosArranque != nullptr && m_pDatosArranque->m_bPartidaRed)
    {
        const svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
        const bool bAtacante = m_bNaval ? red.flotaPropia.bAtacante : red.ejercitoPropio.bAtacante;
        // The sides are fixed before the ready byte goes out, and both take the same value: 1 for
        // the attacker, 0 for the defender.
        FixSides(bAtacante ? 1 : 0);
        if (!GetNetLockstep().SendReady(bAtacante ? 1 : 0))
            LogBatallaRed("no session to tell that this machine is ready");
    }
    // Reached whether or not the steps above succeeded, so the switch is attempted only once.
    Kill();
}

CModeloBatallaRedMainProc::CModeloBatallaRedMainProc(CProc* pParent)
    : CModeloBatallaRedMainProcBase(pParent, FourCC("BATL"), false)
{
}

CModeloBatallaRedNavalMainProc::CModeloBatallaRedNavalMainProc(CProc* pParent)
    : CModeloBatallaRedMainProcBase(pParent, FourCC("NBAT"), true)
{
}

// The names are the keys by which the object factory finds each creator, so they must match those
// used in the proc definitions.
void RegisterModeloBatallaRedProcs()
{
    CObjectFactory::RegisterCreator("MODELO_BATALLA_RED_STARTUP_PROC",
                                    &CreateProcOf<CModeloBatallaRedStartupProc>);
    CObjectFactory::RegisterCreator("MODELO_BATALLA_RED_NAVAL_STARTUP_PROC",
                                    &CreateProcOf<CModeloBatallaRedNavalStartupProc>);
    CObjectFactory::RegisterCreator("MODELO_BATALLA_RED_MAIN_PROC", &CreateProcOf<CModeloBatallaRedMainProc>);
    CObjectFactory::RegisterCreator("MODELO_BATALLA_RED_NAVAL_MAIN_PROC",
                                    &CreateProcOf<CModeloBatallaRedNavalMainProc>);
}

#include "platform/Safeguards.h"
