// CDemoMainProc: the chosen battle, its set-up in the start-up data and its one launch.
#include "frontend/DemoMainProc.h"

#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "app/procs/GameMode.h"
#include "app/procs/GameStartupProc.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "platform/Log.h"
#include "platform/system/Headless.h"

#include <cstdlib>

namespace
{
// One flag for the whole process, not a member, so a second CDemoMainProc created in the same run
// does not launch the battle again.
bool s_bDemoPendiente = true;

void LogDemo(const std::string& text)
{
    platform::LogLine("demo: " + text);
}

SDemoSide ReadSide(const CSBNode& node)
{
    SDemoSide side;
    // A missing side is not an error: it has no troops and no technologies.
    if (node.IsEmpty())
        return side;
    const CSBNode tropas = node.GetChild("TROPAS");
    for (uint32_t i = 0; i < tropas.GetCount(); ++i)
    {
        const CSBNode tropa = tropas.GetChildAt(i);
        SDemoSide::STropa entry;
        entry.uPais = static_cast<uint32_t>(tropa.GetChild("PAIS").GetInt(0));
        entry.uExperiencia = static_cast<uint32_t>(tropa.GetChild("EXPERIENCIA").GetInt(0));
        entry.hTipo = tropa.GetChild("TIPO").GetValueHandle();
        side.tropas.push_back(entry);
    }
    // The position in kTecnologias is all that links a key to its flag, and WriteSide reads the
    // flags back by the same positions.
    for (size_t i = 0; i < std::size(side.abTecnologias); ++i)
        side.abTecnologias[i] = node.GetChild(SDemoSide::kTecnologias[i]).GetBool(false);
    return side;
}

template <class TService> int32_t IndexOf(const TService* pService, const StrHandle& hName)
{
    // A missing service, an empty name and an unknown name all end as -1, so callers need only one
    // test.
    const auto* pDef = pService != nullptr && hName ? pService->GetDefByID(hName) : nullptr;
    return pDef != nullptr ? static_cast<int32_t>(pDef->uIdxIDThis) : -1;
}

void WriteSide(const SDemoSide& side, const SDemoDefs& defs, svcDatosArranque& arranque,
               svcDatosArranque::TConfigArmy& army)
{
    arranque.m_bPartidaRed = false;
    // The army may still hold the troops of an earlier battle, and the loop below only appends.
    army.batallones.clear();
    army.experiencia.clear();
    for (const SDemoSide::STropa& tropa : side.tropas)
    {
        // The two lists run in parallel: entry i of each describes the same troop. Without troop
        // definitions an index of 0 is still added, so that the experience values stay in step.
        army.batallones.push_back(
            defs.pTropas != nullptr ? defs.pTropas->GetIdxDefPais(tropa.hTipo, tropa.uPais) : 0);
        army.experiencia.push_back(tropa.uExperiencia);
    }
    arranque.m_SPartidaRapida.bSeleccionLocal = true;
    svcDatosArranque::STecnologiasDisponibles& t = army.tecnologias;
    // The flags have other names than the keys they come from, so the order matters:
    // "MEJORA_COMBATE" is entry 3 of kTecnologias and therefore sets bManiobrasNacionales.
    t.bInstruccionOficiales = side.abTecnologias[0];
    t.bInfanteriaAvanzada = side.abTecnologias[1];
    t.bManiobrasMilitares = side.abTecnologias[2];
    t.bManiobrasNacionales = side.abTecnologias[3];
    t.bAltoMando = side.abTecnologias[4];
}
} // namespace

int32_t DemoBattleIndex(const std::vector<std::string>& args)
{
    if (args.size() < 3 || !HasDemoSwitch(args))
        return 0;
    // As the C library reads a number: leading digits, a word without any counts as 0.
    const long lIndex = std::strtol(args[2].c_str(), nullptr, 10);
    // A long can be wider than 32 bits, and a plain cast would wrap: 4294967296 would become 0 and
    // pick the first battle. Held at INT32_MAX instead, it falls outside the list and Start turns
    // it down.
    return lIndex < INT32_MIN ? INT32_MIN : lIndex > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lIndex);
}

SDemoBattle ReadDemoBattle(const CSBNode& entry)
{
    SDemoBattle battle;
    battle.hProvincia = entry.GetChild("PROVINCIA").GetValueHandle();
    battle.local = ReadSide(entry.GetChild("JUGADOR_LOCAL"));
    battle.cpu = ReadSide(entry.GetChild("JUGADOR_CPU"));
    // The player names stand in the entry itself, not in the side's node, and are set after
    // ReadSide because its result overwrites the whole side.
    battle.local.hJugador = entry.GetChild("NOMBRE_JUGADOR_LOCAL").GetValueHandle();
    battle.cpu.hJugador = entry.GetChild("NOMBRE_JUGADOR_CPU").GetValueHandle();
    battle.bPlayerIsAtacante = entry.GetChild("PLAYER_IS_ATACANTE").GetBool(true);
    return battle;
}

SDemoIndices WriteDemoBattle(const SDemoBattle& battle, const SDemoDefs& defs, svcDatosArranque& arranque)
{
    SDemoIndices indices;
    indices.iProvincia = IndexOf(defs.pProvincias, battle.hProvincia);
    indices.iJugadorLocal = IndexOf(defs.pJugadores, battle.local.hJugador);
    indices.iJugadorCPU = IndexOf(defs.pJugadores, battle.cpu.hJugador);
    const sDefProvincia* pProvincia =
        indices.iProvincia >= 0 ? defs.pProvincias->GetDef(static_cast<uint32_t>(indices.iProvincia))
                                : nullptr;
    svcDatosArranque::SPartidaRapida& pr = arranque.m_SPartidaRapida;
    // Without a known province this block is skipped and the earlier province, roles and players
    // stay in place, while the troops of both sides are still written below. The caller can tell
    // by iProvincia being -1.
    if (pProvincia != nullptr)
    {
        pr.uIdxProvincia = static_cast<uint32_t>(indices.iProvincia);
        // A province on land gives battle type 1, every other location type 2.
        pr.TipoBatalla = pProvincia->ubicacion == sDefProvincia::UBICACION_TIERRA ? 1 : 2;
        // The army and the navy of one side share its role, and the CPU always gets the opposite
        // one, so exactly one side attacks.
        pr.localArmy.bAtacante = battle.bPlayerIsAtacante;
        pr.localNavy.bAtacante = battle.bPlayerIsAtacante;
        pr.CPUArmy.bAtacante = !battle.bPlayerIsAtacante;
        pr.CPUNavy.bAtacante = !battle.bPlayerIsAtacante;
        arranque.m_SConfigCampana.Victoria = 1;
        pr.bBatallaHistorica = false;
        arranque.hIntroAtacante = StrHandle("");
        arranque.hIntroDefensor = StrHandle("");
        // A player that matched no definition is stored as -1 made unsigned, which is 4294967295.
        pr.localArmy.uIdxJugador = static_cast<uint32_t>(indices.iJugadorLocal);
        pr.localNavy.uIdxJugador = static_cast<uint32_t>(indices.iJugadorLocal);
        pr.CPUArmy.uIdxJugador = static_cast<uint32_t>(indices.iJugadorCPU);
        pr.CPUNavy.uIdxJugador = static_cast<uint32_t>(indices.iJugadorCPU);
        arranque.m_SConfigCampana.Dif = 1;
    }
    WriteSide(battle.local, defs, arranque, pr.localArmy);
    WriteSide(battle.cpu, defs, arranque, pr.CPUArmy);
    return indices;
}

bool IsDemoPending()
{
    return s_bDemoPendiente;
}

void ResetDemoPending()
{
    s_bDemoPendiente = true;
}

CDemoMainProc::CDemoMainProc(CProc* pParent) : CProc(pParent)
{
    // Without a tree, or without one of the services, the pointers stay null, so each use has to
    // test its own.
    if (CProcTree* pTree = GetTree())
    {
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_Defs.pJugadores = pTree->FindService<svcDefJugadores>();
        m_Defs.pProvincias = pTree->FindService<svcDefProvincias>();
        m_Defs.pTropas = pTree->FindService<svcDefTropas>();
    }
}

CDemoMainProc::~CDemoMainProc()
{
    Stop();
}

bool CDemoMainProc::Start(const CSBNode& params)
{
    // The mark is set before the battle is chosen, so it stands even when Start fails; the
    // statistics procs read it to decide how to leave.
    if (m_pDatosArranque != nullptr)
        m_pDatosArranque->m_bDemo = true;
    m_bStarted = false;
    m_iIndex = DemoBattleIndex(GetStartupConfig().GetArgs());
    // The negative case is tested before the cast, which would turn it into a large positive
    // number. An empty list rejects every index, 0 included.
    if (m_iIndex < 0 || static_cast<uint32_t>(m_iIndex) >= params.GetCount())
    {
        LogDemo("battle " + std::to_string(m_iIndex) + " is not in the list of " +
                std::to_string(params.GetCount()));
        EndUnwatchedRun();
        return false;
    }
    m_Battle = ReadDemoBattle(params.GetChildAt(static_cast<uint32_t>(m_iIndex)));
    m_bStarted = true;
    return true;
}

void CDemoMainProc::Stop()
{
    // The pending flag is left alone: stopping the proc does not give the run a second launch.
    m_bStarted = false;
}

void CDemoMainProc::Update()
{
    if (!m_bStarted || !s_bDemoPendiente)
        return;
    // Cleared before the attempt, so a launch that fails is not tried again at every later step.
    s_bDemoPendiente = false;
    bool bLaunched = false;
    if (m_pDatosArranque != nullptr)
    {
        WriteDemoBattle(m_Battle, m_Defs, *m_pDatosArranque);
        // The roles are worked out here for the log line only; WriteDemoBattle has already stored
        // them.
        const SDemoSide& atacante = m_Battle.bPlayerIsAtacante ? m_Battle.local : m_Battle.cpu;
        const SDemoSide& defensor = m_Battle.bPlayerIsAtacante ? m_Battle.cpu : m_Battle.local;
        LogDemo("battle " + std::to_string(m_iIndex) + ": " + m_Battle.hProvincia.Text() + ", attacker " +
                atacante.hJugador.Text() + ", defender " + defensor.hJugador.Text());
        const uint32_t uModo = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
        bLaunched = m_pLanzador != nullptr && m_pLanzador->Launch(uModo, 1);
    }
    // Every other way through, be it missing start-up data, a missing launcher or a refused
    // launch, reaches the failure below.
    if (bLaunched)
        return;
    // Names that match no definition leave a battle that cannot be built.
    LogDemo("launch failed");
    EndUnwatchedRun();
}

void CDemoMainProc::EndUnwatchedRun()
{
    // A headless run that launches nothing would otherwise wait for ever.
    if (platform::IsHeadless())
    {
        // The status is set before the quit is requested, so whoever started the run can tell the
        // failure from a normal end.
        SetExitStatus(1);
        RequestQuit();
    }
}

#include "platform/Safeguards.h"
