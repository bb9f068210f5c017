// CLogicaNavalBaseProc: owns the naval battle's services (pick list, scenery, ship manager, combat rules,
// pause) and attaches them to its node, so every proc built below it finds them; reads the battle's files
// and time limit and, each logic step, applies the pause, counts the elapsed time and tells the human player
// the share of the limit gone.
#pragma once

#include "battle/mode/players/GestorGruposBase.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "graphics/camera/RayPicker.h"
#include "naval/combat/CombateNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/GestorBarcos.h"

#include <cstdint>

class svcDatosArranque;
class svcEstadoJuego;
class svcOpcionesJuego;

namespace game
{
class ICamera;
}

class CLogicaNavalBaseProc final : public CProc
{
public:
    static constexpr uint32_t kPickEntries = 128;
    static constexpr uint32_t kMsgTiempo = 21;
    static constexpr const char* kCameraFile = "Game/GameModes/NavalBattleMode/Camara.sb";
    static constexpr const char* kJugadorHumano = "AIJugadorNavalHumano";
    /// The combat rules' difficulty factor by the campaign's difficulty 0 to 3.
    static constexpr float kDificultades[4] = {0.2f, 0.5f, 0.75f, 1.0f};

    explicit CLogicaNavalBaseProc(CProc* pParent);
    ~CLogicaNavalBaseProc() override;

    /// False when the scenery, the combat rules or their ship and crew types fail to load (no start procs
    /// are made then). Nothing when started already.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    bool IsStarted() const { return m_bStarted; }
    bool IsPaused() const { return m_bPaused; }
    uint32_t GetTickInicio() const { return m_uTickInicio; }
    uint32_t GetMaxTime() const { return m_uMaxTime; }
    /// The share of the time limit gone, as message 21 carries it: 1 without a limit.
    float GetFraccionTiempo() const;
    svcMapaNaval& GetMapaNaval() { return m_svcMapaNaval; }
    svcGestorBarcos& GetGestorBarcos() { return m_svcGestorBarcos; }
    svcCombateNaval& GetCombateNaval() { return m_svcCombateNaval; }
    CBattlePause& GetPause() { return m_Pause; }
    CRayPicker& GetRayPicker() { return m_RayPicker; }

private:
    bool LeerCombate(const CSBNode& params);
    void AplicarArranque();
    void SuspenderBarcos(bool bSuspender);

    /// Attaches the service just built above it to this proc's node, so the next members find it.
    struct SAttach
    {
        template <class T> SAttach(CProcTree* pTree, T* pService)
        {
            if (pTree != nullptr)
                pTree->AddService<T>(pService);
        }
    };

    uint32_t m_uTickInicio = 0;
    uint32_t m_uMaxTime = 0;
    bool m_bPaused = false;
    CRayPicker m_RayPicker;
    SAttach m_attachPicker{GetTree(), &m_RayPicker};
    svcMapaNaval m_svcMapaNaval{GetTree()};
    SAttach m_attachMapa{GetTree(), &m_svcMapaNaval};
    svcGestorBarcos m_svcGestorBarcos{GetTree()};
    SAttach m_attachBarcos{GetTree(), &m_svcGestorBarcos};
    svcCombateNaval m_svcCombateNaval{GetTree()};
    SAttach m_attachCombate{GetTree(), &m_svcCombateNaval};
    SAttach m_attachImpactos{GetTree(), &m_svcCombateNaval.GetImpactos()};
    /// The battle's pause switch, which the players turn and the battle's procs read.
    CBattlePause m_Pause;
    SAttach m_attachPause{GetTree(), &m_Pause};

    svcEstadoJuego* m_pEstadoJuego = nullptr;
    game::ICamera* m_pCamera = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcOpcionesJuego* m_pOpciones = nullptr;
    bool m_bStarted = false;
};
