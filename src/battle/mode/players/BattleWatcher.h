// CBattleWatcher: the watcher of a land battle that nobody here plays (a demonstration in a window). It
// opens the battle screen in its spectator form (counters and minimap, no orders) and the camera's keys,
// gives the camera the watcher's keys, wheel and minimap clicks, and otherwise lets it follow the fighting.
#pragma once

#include "battle/mode/procs/WatchedBattleCamera.h"
#include "core/procs/Proc.h"
#include "ui/framework/service/UI.h"

#include <cstdint>

class IHudJugadorLocal;

namespace game
{
class ICamera;
}

class CBattleWatcher final : public CProc, public IUIOwner
{
public:
    static constexpr const char* kUIGame = "UI_MODELO_BATALLA";
    static constexpr const char* kUICtrlMov = "UI_CONTROL_MOVIMIENTO_CAMARA_MODELO_BATALLA";
    /// Steps the camera leaves to the watcher after its last camera input before it follows the fighting
    /// again: twenty seconds at ten steps a second.
    static constexpr uint32_t kStepsLeftToWatcher = 200;

    /// Finds the camera and the troops above the parent.
    explicit CBattleWatcher(CProc* pParent);

    /// Opens the battle screen in its spectator form and the camera's keys; false, with nothing open, when
    /// the screen cannot be made.
    bool Open();
    void Update() override;
    void Stop() override;
    /// The watcher's input: camera keys, the wheel, the minimap's click and switch; nothing else answers.
    void OnUIMessage(sUIMsg& msg) override;

    /// The battle screen; null while it is closed.
    IHudJugadorLocal* Hud() const;
    bool IsFollowing() const { return m_uPasosDelEspectador == 0; }

private:
    void CloseAll();
    /// The watcher moves the camera: it stays where the watcher puts it for a while.
    void TookCamera();

    game::ICamera* m_pCamara = nullptr;
    CWatchedBattleCamera m_Seguimiento;
    uint32_t m_uIdUIGame = 0;
    uint32_t m_uIdUICtrlMov = 0;
    uint32_t m_uPasosDelEspectador = 0;
};
