// A campaign engine that records each call in order ("LoadInterfaceDefs ui.sb") and answers as the test sets.
#pragma once

#include "app/services/PictureParams.h"
#include "campaign/turn/CampaignEngine.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <map>
#include <string>
#include <vector>

class CFakeCampaignEngine final : public ICampaignEngine
{
public:
    bool LoadSoundBanks(const CSBNode& /*list*/) override { return Call("LoadSoundBanks", true); }
    void ClearUIStyles() override { Call("ClearUIStyles", true); }
    bool LoadUIStyles(const StrHandle& hFile) override { return Call("LoadUIStyles " + Text(hFile), true); }
    void UnloadInterfaceDefs() override { Call("UnloadInterfaceDefs", true); }
    bool LoadInterfaceDefs(const StrHandle& hFile) override
    {
        return Call("LoadInterfaceDefs " + Text(hFile), m_bInterfaceDefs);
    }
    void ApplyEnvironmentSettings() override { Call("ApplyEnvironmentSettings", true); }
    void RendererResetBindings() override { Call("RendererResetBindings", true); }
    bool ReadCameraDefinition(const CSBNode& /*definition*/) override
    {
        return Call("ReadCameraDefinition", true);
    }
    void SetCameraSpeed(float fSpeed) override
    {
        m_fCameraSpeed = fSpeed;
        Call("SetCameraSpeed", true);
    }
    bool InitObjectRegistries(uint32_t uEntries) override
    {
        return Call("InitObjectRegistries " + std::to_string(uEntries), true);
    }
    void ReleaseObjectRegistries() override { Call("ReleaseObjectRegistries", true); }
    void SetTooltipsEnabled(bool bEnabled) override
    {
        Call(bEnabled ? "SetTooltipsEnabled 1" : "SetTooltipsEnabled 0", true);
    }
    bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) override
    {
        return Call("InitModeloCombateAutomatico " + Text(hAutomatico) + " " + Text(hModelo), m_bModelo);
    }
    void ReleaseModeloCombateAutomatico() override { Call("ReleaseModeloCombateAutomatico", true); }

    std::vector<std::string> m_Calls;
    bool m_bInterfaceDefs = true;
    bool m_bModelo = true;
    float m_fCameraSpeed = -1.0f;

    bool UIStyleExists(const StrHandle& hNombre) const override { return m_Estilos.count(Text(hNombre)) != 0; }
    bool GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const override
    {
        const auto it = m_Estilos.find(Text(hNombre));
        if (it == m_Estilos.end())
            return false;
        out = it->second;
        return true;
    }
    /// The BITMAP styles, by name.
    std::map<std::string, SPictureParams> m_Estilos;

private:
    static std::string Text(const StrHandle& h) { return h ? h.Text() : "-"; }
    bool Call(std::string call, bool bResult)
    {
        m_Calls.push_back(std::move(call));
        return bResult;
    }
};
