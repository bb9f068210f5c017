// The battlefield kinds' stage (renderer, caches, scene manager with its kinds) with writers of small
// campaign maps (the shapes model, the second model and the fog) through the map tool's own builder.
#pragma once

#include "../objects/BattlefieldFixture.h"
#include "MapModels.h"
#include "MapSource.h"
#include "render/RenderQueue.h"
#include "support/ImageWriter.h"

#include <string>
#include <vector>

class CampaignMapTest : public BattlefieldTest
{
public:
    static constexpr const char* kShapes = "Mapa/Formas.v3d";
    static constexpr const char* kSecond = "Mapa/Volumenes.v3d";

protected:
    /// Builds the map from the source text and the provinces and writes every file, the fog's textures with
    /// them (the fog's of that size); false with the builder's messages in m_errors.
    bool WriteMap(const std::string& text, const std::vector<SMapProvince>& provinces, uint32_t uFogSize = 16)
    {
        SMapSource source;
        SMapOutput output;
        m_errors.clear();
        if (!ParseMapSource("mapa.txt", text, source, m_errors) ||
            !BuildMapModels(source, provinces, "defs.dat", output, m_errors))
            return false;
        for (const auto& [path, file] : output.models)
            WriteBytes(path, WriteV3dFile(file));
        WriteText(kMapFogDefinition, output.fogDefinition);
        const std::string folder = "Game/GameModes/Gestion/Mapa/Niebla/";
        WriteText(folder + kMapFogBaseTexture, EncodeTga(TestImage::Filled(4, 4, 0xFFFFFFFFu), true));
        WriteText(folder + kMapFogTexture,
                  EncodeTga(TestImage::Filled(uFogSize, uFogSize, 0xFFFFFFFFu), true));
        WriteText(std::string("Mapa/") + kMapProvinceTexture,
                  EncodeTga(TestImage::Filled(4, 4, 0xFF000000u), true));
        return true;
    }

    static SMapProvince Province(const std::string& key, const std::string& object)
    {
        return {key, object, kShapes, kSecond, {}, {}};
    }

    /// The camera above the ground looking straight down at (x, z).
    void LookDownAt(float x, float z, float height)
    {
        PlaceCamera({x, height, z});
        m_pCamera->SetFar(height * 4.0f);
        m_pCamera->SetAngles({1.5707f, 0.0f, 0.0f});
        m_pCamera->Apply();
    }

    /// Runs the scene's frame and draws the render queue; the number of indexed draws.
    uint32_t Frame()
    {
        using platform::d3d9::ENullCall;
        GetRenderQueue().ClearItems();
        Step(33.0f);
        platform::d3d9::NullControl().ClearCounts();
        EXPECT_TRUE(Device().BeginScene());
        GetRenderQueue().Draw(3);
        EXPECT_TRUE(Device().EndScene());
        return Calls(ENullCall::DrawIndexedPrimitive);
    }

    std::vector<std::string> m_errors;
};
