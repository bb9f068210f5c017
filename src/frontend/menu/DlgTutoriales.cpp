// The tutorials dialog: the choice of tutorials and their launch.
#include "frontend/menu/DlgTutoriales.h"

#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/setup/BatallaNoLanzada.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/controls/UIC_Boton.h"

#include <array>
#include <string>

namespace
{
constexpr uint32_t kButtonContinue = FourCC("OTUC");
constexpr uint32_t kButtonAll = FourCC("B_JT");
// Pairs each tutorial button's control code with its flag bit. TutorialBit and ShowSelection both
// walk this table, so a tutorial missing here would neither react to its button nor show its
// state.
constexpr std::array<std::array<uint32_t, 2>, 3> kTutorialButtons = {{
    {FourCC("BTBA"), CUIC_DlgTutoriales::TUTORIAL_BATALLA},
    {FourCC("BTNA"), CUIC_DlgTutoriales::TUTORIAL_NAVAL},
    {FourCC("BTGE"), CUIC_DlgTutoriales::TUTORIAL_CAMPANA},
}};
// The order is a contract: Start takes the odd positions as ship lists, and Launch picks the lists
// by position, 0 and 1 for the player's troops and ships, 2 and 3 for the opponent's.
constexpr std::array<const char*, 4> kListKeys = {"TUTORIAL_DEFAULT_TROPAS", "TUTORIAL_DEFAULT_BARCOS",
                                                  "TUTORIAL_DEFAULT_TROPAS_JUG2",
                                                  "TUTORIAL_DEFAULT_BARCOS_JUG2"};

// Returns 0 for a sender that is not in the table, which OnChildMessage uses as its test for "not
// a tutorial button".
uint32_t TutorialBit(uint32_t uId)
{
    for (const auto& entry : kTutorialButtons)
        if (entry[0] == uId)
            return entry[1];
    return 0;
}

void LogLine(const std::string& text)
{
    platform::LogLine("tutorials: " + text);
}
} // namespace

// Without a process tree the pointers keep their null defaults. Launch therefore tests the
// launcher and the start data before it touches them.
CUIC_DlgTutoriales::CUIC_DlgTutoriales(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDefTropas = pTree->FindService<svcDefTropas>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
    }
}

// Reads the four forces that Launch later hands out. One list that fails to load makes the whole
// dialog fail to start.
bool CUIC_DlgTutoriales::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The tutorials price nothing: no experience share, no technology costs.
    TTechCosts noCosts;
    for (size_t i = 0; i < kListKeys.size(); ++i)
    {
        // Positions 1 and 3 are ships. Only the matching definition service is passed on and the
        // other stays null, so a list is resolved against troops or ships but not both.
        const bool bShips = (i % 2) == 1;
        const SAutobuyDefs defs{bShips ? nullptr : m_pDefTropas, bShips ? m_pDefBarcos : nullptr,
                                m_pDefPaises, m_pDefTecnologias};
        if (!LoadAutobuyList(m_Listas[i], params.GetChild(kListKeys[i]), defs, 0, noCosts))
            return false;
    }
    return true;
}

// The choice is kept in m_uFlagTutoriales while the page is away, so the buttons are set again
// from it on return, without the press sound.
void CUIC_DlgTutoriales::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (bActive)
        ShowSelection(m_uFlagTutoriales, false);
}

void CUIC_DlgTutoriales::ShowSelection(uint32_t uFlags, bool bSound)
{
    if (CUIC* pContinue = GetControl(kButtonContinue))
        pContinue->Enable(uFlags != 0);
    for (const auto& entry : kTutorialButtons)
    {
        auto* pButton = dynamic_cast<CUIC_Boton*>(GetControl(entry[0]));
        if (pButton == nullptr)
            continue;
        // The buttons follow the flags and not the click itself: with flags 2 the naval button is
        // pressed and the other two are released, with 7 all three are pressed.
        if ((uFlags & entry[1]) != 0)
            pButton->Press(bSound);
        else
            pButton->Release();
    }
}

// Tutorial buttons change the flags, and the continue button acts on them. The base class gets the
// message at the end in any case, even after a launch.
void CUIC_DlgTutoriales::OnChildMessage(sUIMsg& msg)
{
    const uint32_t uBit = TutorialBit(msg.uSender);
    auto* pButton = uBit != 0 ? dynamic_cast<CUIC_Boton*>(GetControl(msg.uSender)) : nullptr;
    if (msg.uMsg == MSG_GAME_BUTTON_SELECT && pButton != nullptr)
        pButton->Select(true);
    else if (msg.uMsg == MSG_GAME_BUTTON_NO_SELECT && pButton != nullptr)
        pButton->Unselect();
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && uBit != 0)
    {
        // Works as an exclusive toggle. With flags 1, a click on bit 2 gives 2 and a click on bit
        // 1 gives 0; after the "all" button has set 7, a click on any tutorial clears the whole
        // choice.
        m_uFlagTutoriales = (m_uFlagTutoriales & uBit) != 0 ? 0 : uBit;
        ShowSelection(m_uFlagTutoriales, true);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kButtonAll)
    {
        m_uFlagTutoriales = TUTORIAL_BATALLA | TUTORIAL_NAVAL | TUTORIAL_CAMPANA;
        ShowSelection(m_uFlagTutoriales, true);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kButtonContinue)
        Launch();
    CUIC_Dialogo::OnChildMessage(msg);
}

// Gives 0 when the converter is missing, the same value that Launch tests as "no definition".
uint32_t CUIC_DlgTutoriales::IdxJugador(const char* pszKey) const
{
    return m_pConverter != nullptr ? m_pConverter->GetIdxFromID(StrHandle(pszKey), DEFCTX_JUGADORES) : 0;
}

// Both vectors are emptied first, so an unknown player or a country without a configuration leaves
// them empty, which Launch tests before a battle. FindConfig has to come before the NextItem loop,
// as it chooses the configuration to be read.
void CUIC_DlgTutoriales::TakeForce(TAutobuyList& list, uint32_t uIdxJugador, std::vector<uint32_t>& defs,
                                   std::vector<uint32_t>& levels) const
{
    defs.clear();
    levels.clear();
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(uIdxJugador) : nullptr;
    if (pJugador == nullptr || !list.FindConfig(pJugador->uIdxIDPaisGobernado, 0xFFFFFFFF))
        return;
    // The vectors run in parallel: entry n of levels is the experience of entry n of defs, so they
    // must grow together.
    while (const TAutobuyItem* pItem = list.NextItem())
    {
        defs.push_back(pItem->uIdxDef);
        levels.push_back(pItem->uExperiencia);
    }
}

// Checks what can be checked first, then fills the shared start data and the launcher's defaults,
// and finally either passes the campaign on to the owner or starts a battle.
void CUIC_DlgTutoriales::Launch()
{
    if (m_pLanzador == nullptr || m_pDatosArranque == nullptr)
    {
        LogLine("the quick-battle launcher is missing; nothing is launched");
        return;
    }
    // The naval tutorial's battle needs the naval mode and its sea; without them the page stays.
    const bool bNaval = (m_uFlagTutoriales & (TUTORIAL_BATALLA | TUTORIAL_CAMPANA)) == 0;
    const bool bNavalReady = m_pGestorModos != nullptr && m_pGestorModos->HasMode(FourCC("NBAT")) &&
                             m_pConverter != nullptr &&
                             m_pConverter->GetIdxFromID(StrHandle("GOLFOFINLANDIA"), DEFCTX_PROVINCIAS) != 0;
    // The naval requirement holds only when neither of the other bits is set. Flags 2 need the
    // mode and the sea; flags 7 pass here without them. The launcher and the start data are still
    // unchanged when this returns.
    if (bNaval && !bNavalReady)
    {
        LogLine("the naval battle mode or its sea is missing; the naval tutorial cannot start");
        ShowBattleNotLaunched(m_pCommonMB, this);
        return;
    }

    m_pLanzador->SetFlagsTutoriales(m_uFlagTutoriales);
    m_pLanzador->ApplyBattleFlags();
    const uint32_t uRusia = IdxJugador("JUG_RUSIA");
    const uint32_t uAustria = IdxJugador("JUG_AUSTRIA");
    // A reference into the shared service, so the players written below stay there after this
    // method returns, even when a later check stops the battle.
    svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
    pr.localArmy.uIdxJugador = uRusia;
    pr.localNavy.uIdxJugador = uRusia;
    pr.CPUArmy.uIdxJugador = uAustria;
    pr.CPUNavy.uIdxJugador = uAustria;

    const svcDatosArranque::STecnologiasDisponibles allTechs{true, true, true, true, true};
    svcDatosArranque::TConfigArmy army1;
    svcDatosArranque::TConfigArmy army2;
    svcDatosArranque::TConfigNavy navy1;
    svcDatosArranque::TConfigNavy navy2;
    // Lists 0 and 2 fill the armies, 1 and 3 the fleets. The second fleet is looked up by the
    // country of JUG_PRUSIA, so the fourth list needs a configuration for that country and not for
    // JUG_AUSTRIA's.
    TakeForce(m_Listas[0], uRusia, army1.batallones, army1.experiencia);
    TakeForce(m_Listas[2], uAustria, army2.batallones, army2.experiencia);
    TakeForce(m_Listas[1], uRusia, navy1.flotas, navy1.experiencia);
    TakeForce(m_Listas[3], IdxJugador("JUG_PRUSIA"), navy2.flotas, navy2.experiencia);
    army1.tecnologias = army2.tecnologias = navy1.tecnologias = navy2.tecnologias = allTechs;
    m_pLanzador->SetDefaultArmies(army1, army2);
    m_pLanzador->SetDefaultNavies(navy1, navy2);

    // The campaign bit is tested before the battle bit, so with flags 7 no battle starts here: the
    // owner gets a button release from MSIX with the player's index. The default forces above are
    // already set by then.
    if ((m_uFlagTutoriales & TUTORIAL_CAMPANA) != 0)
    {
        sUIMsg empire;
        empire.uMsg = MSG_GAME_BUTTON_RELEASE;
        empire.uSender = FourCC("MSIX");
        empire.Param(1) = uRusia;
        SendMessage(empire);
        return;
    }
    // A side without a player or a unit would give a battle decided at once, or one that never ends.
    const bool bTierra = (m_uFlagTutoriales & TUTORIAL_BATALLA) != 0;
    // Holds the first reason against a battle, or null when there is none. Only the forces of the
    // chosen kind count: with flags 1 an empty fleet does no harm, but an empty army on either
    // side stops the launch.
    const char* pszFalta = uRusia == 0 || uAustria == 0 ? "a side's player has no definition"
                           : bTierra && (army1.batallones.empty() || army2.batallones.empty())
                               ? "a side's ready-made army names no troop the definitions have"
                           : !bTierra && (navy1.flotas.empty() || navy2.flotas.empty())
                               ? "a side's ready-made fleet names no ship the definitions have"
                               : nullptr;
    if (pszFalta != nullptr)
    {
        LogLine(std::string(pszFalta) + "; the tutorial battle cannot start");
        ShowBattleNotLaunched(m_pCommonMB, this);
        return;
    }
    m_pLanzador->SetDefaultBattle(bTierra ? 0 : 1);
    // A missing game mode service gives mode code 0, and the launcher is still asked; its refusal
    // ends in the same message box as the checks above.
    const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    if (!m_pLanzador->Launch(uMode))
    {
        LogLine("the tutorial battle could not be launched");
        ShowBattleNotLaunched(m_pCommonMB, this);
    }
}

#include "platform/Safeguards.h"
