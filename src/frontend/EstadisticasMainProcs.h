// The statistics modes after a land or a naval battle: the screen of victory or defeat with both sides'
// figures, its music, a replay of the same battle and the way back to the menu, or out of the program
// after a demonstration or a lobby's game.
#pragma once

#include "core/procs/Proc.h"
#include "frontend/EstadisticasPantalla.h"
#include "ui/framework/service/UI.h"

#include <cstdint>

class CEstadoJuego;
class IGameMode;
class svcGestorModos;
class svcLanzadorPartidaRapida;

/// What the land and the naval statistics procs share; they differ in the screen's figures and in whether
/// leaving a demonstration starts the other program.
class CEstadisticasMainProcBase : public CProc, public IUIOwner
{
public:
    /// The program the land statistics start when a demonstration ends, from the install folder.
    static constexpr const char* kProgramaDemo = "..\\DEMOCORVESSA.EXE";

    CEstadisticasMainProcBase(CProc* pParent, bool bNaval);
    ~CEstadisticasMainProcBase() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// The lobby's flag, the session closed, the music once; in a headless demonstration the second step
    /// leaves as the menu button does, without starting the other program.
    void Update() override;
    void OnUIMessage(sUIMsg& msg) override;

    /// 'BREP': the same battle again from the unchanged set-up.
    void Replay();
    /// 'BMEN': back to the menu; after a lobby's game or a demonstration, the program closes instead
    /// (the land screen of a demonstration starting the other program first when `bLanzarDemo`).
    void BackToMenu(bool bLanzarDemo = true);

    uint32_t GetScreenId() const { return m_uIdUI; }
    bool IsMusicLaunched() const { return m_bMusicLanched; }
    bool IsLobbyLaunched() const { return m_bLobbyLaunched; }
    const SFuentesEstadisticas& GetFuentes() const { return m_Fuentes; }

private:
    void CloseProgram();
    /// The victory screen and music: the local human won, or nobody played a land battle and its winner is
    /// shown.
    bool Celebra() const;

    SFuentesEstadisticas m_Fuentes;
    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    bool m_bNaval;
    bool m_bStarted = false;
    uint32_t m_uIdUI = 0;
    bool m_bMusicLanched = false;
    bool m_bLobbyLaunched = false;
    uint32_t m_uPasos = 0; ///< steps run, for the headless demonstration's way out
};

/// "MODELO_ESTADISTICA_BATALLA_MAIN_PROC".
class CEstadisticasBatallaMainProc final : public CEstadisticasMainProcBase
{
public:
    explicit CEstadisticasBatallaMainProc(CProc* pParent) : CEstadisticasMainProcBase(pParent, false) {}
};

/// "MODELO_ESTADISTICA_NAVAL_MAIN_PROC".
class CEstadisticasNavalMainProc final : public CEstadisticasMainProcBase
{
public:
    explicit CEstadisticasNavalMainProc(CProc* pParent) : CEstadisticasMainProcBase(pParent, true) {}
};

void RegisterEstadisticasMainProcs();
