// CLogicaBatallaBaseProc: owns the battlefield services and attaches them to its node, so every proc built
// below it finds them; loads the battlefield and, each logic step, applies the pause and ticks the
// dead-soldier, enemy-detection and decal services.
#pragma once

#include "battle/ai/detection/DetectorEnemigos.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/procs/BattleBuildings.h"
#include "battle/mode/procs/BattlePickRegistry.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/reinforcements/GroupPlacement.h"
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/EngineStage.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/manager/Funeraria.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/RayPicker.h"

class IGameMode;
class svcDatosArranque;
class svcEstadoJuego;
class svcGestorEstadisticas;
class svcGestorModos;
class svcOpcionesJuego;

namespace game
{
class ICamera;
}

class CLogicaBatallaBaseProc final : public CProc
{
public:
    /// The scroll speed read when the stored option is out of range.
    static constexpr uint32_t kDefaultScrollSpeed = 4;
    /// The most fallen soldiers left lying on the field.
    static constexpr uint32_t kMaxMuertos = 400;

    explicit CLogicaBatallaBaseProc(CProc* pParent);
    ~CLogicaBatallaBaseProc() override;

    /// Loads the battlefield from the province's scenario, the battle constants and the troop definitions,
    /// and creates its start procs below itself. False when the scenario or the soldier register fails.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    bool IsStarted() const { return m_bStarted; }
    bool IsPaused() const { return m_bPaused; }
    svcGestorTropas& GetGestorTropas() { return m_svcGestorTropas; }
    svcGestorUnidades& GetGestorUnidades() { return m_svcGestorUnidades; }
    game::svcGestorCriaturas& GetGestorCriaturas() { return m_svcGestorCriaturas; }
    game::svcEscenario& GetEscenario() { return m_svcEscenario; }
    svcFuneraria& GetFuneraria() { return m_svcFuneraria; }
    CDetectorEnemigos& GetDetectorEnemigos() { return m_svcDetectorEnemigos; }
    game::svcDecalsTerreno& GetDecalsTerreno() { return m_svcDecalsTerreno; }
    svcGestorRefuerzos& GetGestorRefuerzos() { return m_svcGestorRefuerzos; }
    CBattlePause& GetPause() { return m_Pause; }
    CBattlePickRegistry& GetPickRegistry() { return m_PickRegistry; }
    const game::CEngineEscenarioStage& GetStage() const { return m_Stage; }

    /// The battle's start, seconds since 1970, recorded by the last start.
    static int64_t GetBattleStartTime();

private:
    void SetCameraSpeed();
    void SuspendField(bool bSuspend);

    /// Attaches the service just built above it to this proc's node, so the next members find it.
    struct SAttach
    {
        template <class T> SAttach(CProcTree* pTree, T* pService)
        {
            if (pTree != nullptr)
                pTree->AddService<T>(pService);
        }
    };

    // Built in this order, each attached at once; destroyed in reverse.
    svcGestorTropas m_svcGestorTropas;
    SAttach m_attachTropas{GetTree(), &m_svcGestorTropas};
    game::svcGestorCriaturas m_svcGestorCriaturas{GetTree()};
    svcGestorUnidades m_svcGestorUnidades;
    SAttach m_attachUnidades{GetTree(), &m_svcGestorUnidades};
    CRayPicker m_RayPicker;
    SAttach m_attachPicker{GetTree(), &m_RayPicker};
    game::CEngineEscenarioStage m_Stage;
    CBattleGarrisonServices m_GarrisonServices{&m_svcGestorTropas};
    game::svcEscenario m_svcEscenario;
    /// The soldiers find the buildings' places here.
    CBattleBuildings m_Edificios{&m_svcEscenario.GetObjetosMapa()};
    SAttach m_attachEdificios{GetTree(), static_cast<game::IEdificiosBatalla*>(&m_Edificios)};
    CBattlePickRegistry m_PickRegistry;
    SAttach m_attachPicks{GetTree(), static_cast<CPickRegistry*>(&m_PickRegistry)};
    svcFuneraria m_svcFuneraria{&m_svcGestorUnidades};
    SAttach m_attachFuneraria{GetTree(), &m_svcFuneraria};
    CDetectorEnemigos m_svcDetectorEnemigos{&m_svcGestorTropas};
    SAttach m_attachDetector{GetTree(), &m_svcDetectorEnemigos};
    svcGestorRefuerzos m_svcGestorRefuerzos;
    SAttach m_attachRefuerzos{GetTree(), &m_svcGestorRefuerzos};
    /// The battle AI's group manager places reinforcements and groups through it.
    CBattleGroupPlacement m_GroupPlacement{&m_svcGestorRefuerzos, &m_svcGestorTropas, &m_svcEscenario};
    SAttach m_attachColocacion{GetTree(), static_cast<IGroupPlacementServices*>(&m_GroupPlacement)};
    game::svcDecalsTerreno m_svcDecalsTerreno;
    SAttach m_attachDecals{GetTree(), &m_svcDecalsTerreno};
    svcDatosBatalla m_svcDatosBatalla;
    SAttach m_attachDatos{GetTree(), &m_svcDatosBatalla};
    /// The battle's pause switch, which the players turn and the battle's procs read.
    CBattlePause m_Pause;
    SAttach m_attachPause{GetTree(), &m_Pause};
    game::CEngineCriaturaEntorno m_Entorno;

    game::ICamera* m_pCamera = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    const IGameMode* m_pGameMode = nullptr;
    svcOpcionesJuego* m_pOpciones = nullptr;
    svcGestorEstadisticas* m_pEstadisticas = nullptr;
    StrHandle m_hEscenarios;
    StrHandle m_hCriaturas;
    bool m_bPaused = false;
    bool m_bStarted = false;
};
