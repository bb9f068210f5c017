// CDemoMainProc: the demonstration mode. It picks one battle of its list by the command line, writes it into
// the quick-battle set-up and launches it, once per run.
#pragma once

#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <string>
#include <vector>

class CSBNode;
class IGameMode;
class svcDatosArranque;
class svcDefJugadores;
class svcDefProvincias;
class svcDefTropas;
class svcGestorModos;
class svcLanzadorPartidaRapida;

/// One side of a demonstration battle.
struct SDemoSide
{
    struct STropa
    {
        uint32_t uPais = 0;
        uint32_t uExperiencia = 0;
        StrHandle hTipo; ///< the troop type's name
    };
    /// "TACTICAS_GUERRA_BASICAS", "TACTICAS_GUERRA_AVANZADAS", "INVESTIGACION_ARMAMENTISTICA",
    /// "MEJORA_COMBATE", "INGENIERIA_GUERRA", in this order.
    static constexpr const char* kTecnologias[5] = {"TACTICAS_GUERRA_BASICAS", "TACTICAS_GUERRA_AVANZADAS",
                                                    "INVESTIGACION_ARMAMENTISTICA", "MEJORA_COMBATE",
                                                    "INGENIERIA_GUERRA"};

    StrHandle hJugador; ///< the name of a player definition
    std::vector<STropa> tropas;
    bool abTecnologias[5] = {};
};

struct SDemoBattle
{
    StrHandle hProvincia;
    SDemoSide local;
    SDemoSide cpu;
    bool bPlayerIsAtacante = true;
};

/// The definitions the set-up is looked up in; any may be absent, and then nothing matches.
struct SDemoDefs
{
    const svcDefProvincias* pProvincias = nullptr;
    const svcDefJugadores* pJugadores = nullptr;
    const svcDefTropas* pTropas = nullptr;
};

/// What the set-up found: -1 for a name that matches no definition.
struct SDemoIndices
{
    int32_t iProvincia = -1;
    int32_t iJugadorLocal = -1;
    int32_t iJugadorCPU = -1;
};

/// The battle the command line asks for: 0, unless the words are at least three with "-demo" second; then
/// the third as a number (a word that is not one counts as 0). Negative asks for no battle.
int32_t DemoBattleIndex(const std::vector<std::string>& args);
/// One entry of the demonstration list; missing keys take their defaults.
SDemoBattle ReadDemoBattle(const CSBNode& entry);
/// Writes the battle into the quick-battle set-up of the start-up data.
SDemoIndices WriteDemoBattle(const SDemoBattle& battle, const SDemoDefs& defs, svcDatosArranque& arranque);

/// Whether the run's one demonstration launch is still to come; true when the program starts.
bool IsDemoPending();
/// Back to pending (tests, a new run in one process).
void ResetDemoPending();

class CDemoMainProc final : public CProc, public IUIOwner
{
public:
    explicit CDemoMainProc(CProc* pParent);
    ~CDemoMainProc() override;

    /// Marks the run as a demonstration and keeps the battle the command line chooses; false when the list
    /// has no such battle.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// The first step of a run's first demonstration proc launches its battle.
    void Update() override;
    void OnUIMessage(sUIMsg&) override {}

    const SDemoBattle& GetBattle() const { return m_Battle; }
    int32_t GetIndex() const { return m_iIndex; }

private:
    /// A headless run that launches nothing ends with status 1.
    static void EndUnwatchedRun();

    IGameMode* m_pGameMode = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    SDemoDefs m_Defs;
    SDemoBattle m_Battle;
    int32_t m_iIndex = 0;
    bool m_bStarted = false;
};
