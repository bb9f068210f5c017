// CCampaignEngine: what the campaign's procs ask of the engine, sound and interface, done by the engine's own
// services: sound banks, interface styles and definitions, the scene's environment, the renderer's bindings,
// the mode's camera controller, the campaign map's ray picker and object registry, the tooltip switch and
// the automatic combat model.
#pragma once

#include "battle/mode/procs/BattlePickRegistry.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/turn/CampaignEngine.h"
#include "graphics/camera/RayPicker.h"

#include <memory>

struct SPlugins;

namespace game
{
class ICamera;
}

class CCampaignEngine final : public ICampaignEngine
{
public:
    CCampaignEngine() = default;
    ~CCampaignEngine() override;
    CCampaignEngine(const CCampaignEngine&) = delete;
    CCampaignEngine& operator=(const CCampaignEngine&) = delete;

    /// The node's value names the bank-list file; false without one or without a sound manager.
    bool LoadSoundBanks(const CSBNode& list) override;
    void ClearUIStyles() override;
    bool LoadUIStyles(const StrHandle& hFile) override;
    /// Named styles of the BITMAP kind; what GetUIStyle hands out is a copy.
    bool UIStyleExists(const StrHandle& hNombre) const override;
    bool GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const override;
    void UnloadInterfaceDefs() override;
    bool LoadInterfaceDefs(const StrHandle& hFile) override;
    /// The default environment, once the environment is up.
    void ApplyEnvironmentSettings() override;
    void RendererResetBindings() override;
    /// Skipped with a log line when the mode has no camera controller.
    bool ReadCameraDefinition(const CSBNode& definition) override;
    void SetCameraSpeed(float fSpeed) override;
    /// Both are attached, under the keys the battle modes use, to the proc being started.
    bool InitObjectRegistries(uint32_t uEntries) override;
    void ReleaseObjectRegistries() override;
    void SetTooltipsEnabled(bool bEnabled) override;
    /// Any model made earlier goes first.
    bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) override;
    void ReleaseModeloCombateAutomatico() override;

    const CRayPicker& GetRayPicker() const { return m_RayPicker; }
    const CBattlePickRegistry& GetObjectRegistry() const { return m_Registro; }
    const svcModeloCombateAutomatico* GetModeloCombateAutomatico() const { return m_pModelo.get(); }

private:
    /// The mode's camera controller seen from the proc being started; failing that, the one the camera
    /// definition went to in the same start (its children may have left the tree's current node empty).
    game::ICamera* Camera();

    CRayPicker m_RayPicker;
    CBattlePickRegistry m_Registro;
    std::unique_ptr<svcModeloCombateAutomatico> m_pModelo;
    game::ICamera* m_pCamara = nullptr; ///< from the last camera definition until the registries go
};

/// The campaign's engine in the plug-ins.
void RegisterCampaignEngine(SPlugins& plugins);
