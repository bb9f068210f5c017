// The sample's terrain-and-models scene (soldiers and trees of the sample models standing on the sample
// battlefield's terrain) and one engine frame drawn through the renderer's frame passes.
#pragma once

#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGrxFreeCamera;
class CGrxModel;
class CGrxTerrain;
class CGrxVertexAnimation;

/// Runs the frame passes in the frame loop's order (no environment or scene manager: the target is cleared to
/// the background and `submit` puts the scene in the frame; `afterScene`, when given, draws where the frame
/// loop draws the view cones) up to EndScene; the caller presents. False when the scene cannot begin.
bool DrawEngineFrame(D3DCOLOR background, const std::function<void()>& submit,
                     const std::function<void()>& afterScene = {});

/// The renderer started on the OpenGL backend in a window of its own, with the sample data as the file
/// system and the string handles up.
class CGlEngineWindow
{
public:
    /// False, with the reason, when the backend, the window or the renderer cannot start; Stop undoes what
    /// did.
    bool Start(const char* pszClass, uint32_t uWidth, uint32_t uHeight, std::string& why);
    /// Shuts everything Start began; false when a texture was still held after the renderer stopped.
    bool Stop();

private:
    bool m_bStarted = false;
    bool m_bRenderer = false;
};

class CSampleBattlefield
{
public:
    /// Where the scene's sky is not covered.
    static constexpr D3DCOLOR kSky = 0xFF80A8D0u;

    CSampleBattlefield() = default;
    ~CSampleBattlefield();
    CSampleBattlefield(const CSampleBattlefield&) = delete;
    CSampleBattlefield& operator=(const CSampleBattlefield&) = delete;

    /// Needs the renderer started and the sample data on the search path. Reads battlefields/SAMPLE.TER into
    /// the world, stands three soldiers, two trees and a flag (its cloth
    /// half-way between two key frames) on it, textured: a weave under the material colours, leaves on the
    /// crowns, sets the main light and pushes a camera looking at them over a viewport of width x height.
    /// False, with the reason, when something is missing.
    bool Build(uint32_t uWidth, uint32_t uHeight, std::string& why);
    /// Puts the models in the frame's render queue.
    void Submit();

private:
    bool ReadTerrain(std::string& why);
    CGrxModel* PlaceModel(const char* pszPath, float x, float z, float fYaw, std::string& why);

    CGrxTerrain* m_pTerrain = nullptr;
    std::vector<CGrxModel*> m_vModels;
    std::vector<CGrxVertexAnimation*> m_vAnimations;
    CGrxFreeCamera* m_pCamera = nullptr;
    uint32_t m_uCloth = 0;
    uint32_t m_uLeaves = 0;
    uint32_t m_uBanner = 0;
};
