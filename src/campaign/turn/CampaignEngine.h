// ICampaignEngine: the campaign's one interface to what it shows (the engine, sound and interface), which the
// campaign screens' library implements and registers in the plug-ins; absent, the campaign's procs skip
// those steps.
#pragma once

#include <cstdint>

class CSBNode;
class StrHandle;
struct SPictureParams;

class ICampaignEngine
{
public:
    virtual ~ICampaignEngine() = default;

    /// The sound banks of a list node.
    virtual bool LoadSoundBanks(const CSBNode& list) = 0;
    virtual void ClearUIStyles() = 0;
    virtual bool LoadUIStyles(const StrHandle& hFile) = 0;
    virtual void UnloadInterfaceDefs() = 0;
    virtual bool LoadInterfaceDefs(const StrHandle& hFile) = 0;
    /// The scene's fog and sky.
    virtual void ApplyEnvironmentSettings() = 0;
    virtual void RendererResetBindings() = 0;
    /// The camera controller's definition.
    virtual bool ReadCameraDefinition(const CSBNode& definition) = 0;
    /// The camera controller's three movement speeds.
    virtual void SetCameraSpeed(float fSpeed) = 0;
    /// The campaign map's ray picker, then its graphic-object registry.
    virtual bool InitObjectRegistries(uint32_t uEntries) = 0;
    virtual void ReleaseObjectRegistries() = 0;
    /// The switch every tooltip control reads.
    virtual void SetTooltipsEnabled(bool bEnabled) = 0;
    /// Makes the automatic combat model from its rules and the combat model it extends, attached under
    /// its type on the proc being built; false when it cannot be made.
    virtual bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) = 0;
    virtual void ReleaseModeloCombateAutomatico() = 0;
    /// Whether a named parameter set of the BITMAP control kind exists.
    virtual bool UIStyleExists(const StrHandle& /*hNombre*/) const { return false; }
    /// A copy of that named BITMAP parameter set; false, out untouched, when there is none.
    virtual bool GetUIStyle(const StrHandle& /*hNombre*/, SPictureParams& /*out*/) const { return false; }
};
