// A weather manager over the null device with the scene manager, a recording sound manager and recording
// rain and sand renderers, reading "Clima.sb" files the tests write into a temporary map folder.
#pragma once

#include "RendererFixture.h"
#include "app/SoundHooks.h"
#include "app/plugins/Plugins.h"
#include "core/procs/UpdateRegistry.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "graphics/weather/EstadosClima.h"
#include "graphics/weather/GestorClima.h"
#include "graphics/weather/WeatherDefs.h"
#include "graphics/weather/WeatherRenderers.h"
#include "platform/CrtRand.h"
#include "platform/fs/PathResolver.h"
#include "render/frame/GrxWorld.h"
#include "support/ImageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game
{
/// Every call as one line: "play S_LLUVIA 0.5 -> 3", "stop 3", "volume 3 1".
class CRecordingSound final : public ISoundManagerHooks
{
public:
    void SetGroupEnabled(uint32_t, bool) override {}
    void SetGroupVolume(uint32_t, uint32_t) override {}
    void LoadBankList(const StrHandle&) override {}
    uint32_t GetGroupVolume(uint32_t) const override { return 100; }
    bool IsGroupEnabled(uint32_t) const override { return true; }
    void SetPaused(bool) override {}
    void StopAll() override {}
    uint32_t PlayMusic(const StrHandle&, bool) override { return 0; }
    uint32_t PlaySound(const StrHandle& hSound, float fVolumeScale) override
    {
        const std::string name = hSound.Text();
        // A name starting with S_ counts as a defined sound and takes the next voice number, from
        // 1; another name gets 0 and uses no number up. So S_LLUVIA played first gives 1, while
        // NADA gives 0.
        const uint32_t uVoice = name.rfind("S_", 0) == 0 ? ++m_uLastVoice : 0;
        m_calls.push_back("play " + name + " " + Num(fVolumeScale) + " -> " + std::to_string(uVoice));
        return uVoice;
    }
    void StopSound(uint32_t uVoice) override { m_calls.push_back("stop " + std::to_string(uVoice)); }
    void SetVoiceVolume(uint32_t uVoice, float fVolumeScale) override
    {
        m_calls.push_back("volume " + std::to_string(uVoice) + " " + Num(fVolumeScale));
    }

    static std::string Num(float f)
    {
        char text[32];
        // %g prints up to six significant digits without trailing zeros, so 0.6f comes out as 0.6
        // and 1.0f as 1, and the expected strings can be written by hand.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(f));
        return text;
    }

    std::vector<std::string> m_calls;
    uint32_t m_uLastVoice = 0;
};

/// Renderers that note their calls and answer what the test sets.
class CRecordingRain final : public IRainRenderer
{
public:
    void SetParams(const TDefLluvia& entry) override
    {
        // Keeps the caller's address, not a copy, so m_pLast is good for as long as that entry
        // lives.
        m_pLast = &entry;
        Note("params " + CRecordingSound::Num(entry.m_fDens));
        // By default a fade is over as soon as it starts. A test that clears m_bFadesAtOnce keeps
        // IsFaded false from the next call on, until it sets m_bFaded itself.
        m_bFaded = m_bFadesAtOnce;
    }
    void FadeTo(float fFraction) override
    {
        Note("fade " + CRecordingSound::Num(fFraction));
        m_bFaded = m_bFadesAtOnce;
    }
    bool IsFaded() const override { return m_bFaded; }
    bool HasVisibleDrops() const override { return m_bDrops; }
    void SetEnabled(bool bOn) override
    {
        m_bEnabled = bOn;
        Note(bOn ? "enable" : "disable");
    }
    bool IsEnabled() const override { return m_bEnabled; }
    float GetDensityRatio() const override { return m_fRatio; }
    void SetWindDirection(float fRadians) override { Note("wind dir " + CRecordingSound::Num(fRadians)); }
    void SetWindSpeed(float fSpeed) override { Note("wind speed " + CRecordingSound::Num(fSpeed)); }
    void Draw() override { Note("draw rain"); }

    void Note(const std::string& call) { s_calls.push_back(call); }

    // Static and shared with the sand renderer, so one list shows the order of calls across both,
    // and tests can read it without reaching the renderer objects. It outlives each test, which is
    // why SetUp empties it.
    static inline std::vector<std::string> s_calls;
    const TDefLluvia* m_pLast = nullptr;
    bool m_bFadesAtOnce = true;
    bool m_bFaded = true;
    bool m_bDrops = false;
    bool m_bEnabled = false;
    float m_fRatio = 0.0f;
};

class CRecordingSand final : public ISandRenderer
{
public:
    void SetParams(const TDefArena& entry) override
    {
        CRecordingRain::s_calls.push_back("sand params " + CRecordingSound::Num(entry.m_fDens));
    }
    void FadeTo(float fOpacity) override
    {
        CRecordingRain::s_calls.push_back("sand fade " + CRecordingSound::Num(fOpacity));
    }
    void SetEnabled(bool bOn) override
    {
        m_bEnabled = bOn;
        CRecordingRain::s_calls.push_back(bOn ? "sand enable" : "sand disable");
    }
    bool IsEnabled() const override { return m_bEnabled; }
    void Draw() override { CRecordingRain::s_calls.push_back("draw sand"); }

    bool m_bEnabled = false;
};

class ClimaTest : public RendererTest
{
protected:
    static constexpr const char* kFolder = "maps/prueba/";

    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        ASSERT_TRUE(CreateGrxWorld());
        ResetKindCreators();
        RegisterBaseKinds();
        RegisterSpriteKinds();
        ASSERT_TRUE(m_scene.Init());
        UpdateRegistryCreate();
        ResetPlugins();
        Plugins().pSoundManager = &m_sound;
        CRecordingRain::s_calls.clear();
        // Has to come before Load, because Init already creates the renderers through these
        // factories.
        CGestorClima::SetRendererFactories(&MakeRain, &MakeSand);
        // A fixed seed makes the random draws of the cycle the same in each run.
        platform::CrtSrand(1);
    }

    void TearDown() override
    {
        // The manager goes first: its shutdown stops the rain sound through the sound plug-in, and
        // it may still be in the update registry, both of which are taken away below. Some tests
        // have shut it down already, so this can be a second call.
        m_gestor.Shutdown();
        // The factories are static, so they are put back to null, which stands for the game's own
        // renderers.
        CGestorClima::SetRendererFactories(nullptr, nullptr);
        ResetPlugins();
        UpdateRegistryDestroy();
        m_scene.Shutdown();
        ResetKindCreators();
        DestroyGrxWorld();
        // Tests write different text to the same relative path, so a cached file must not reach
        // the next one.
        SBFileCacheClear();
        RendererTest::TearDown();
    }

    static std::unique_ptr<IRainRenderer> MakeRain(IGroundSource*, IOceanSurface*)
    {
        return std::make_unique<CRecordingRain>();
    }
    static std::unique_ptr<ISandRenderer> MakeSand(IGroundSource*)
    {
        return std::make_unique<CRecordingSand>();
    }

    void WriteFile(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = m_dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written out before the path cache is dropped and the new file can be looked up.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        platform::InvalidatePathCache();
    }

    void WriteTexture(const std::string& relative)
    {
        WriteFile(relative, EncodePng(TestImage::Filled(4, 4, 0x80FFFFFFu), true));
    }

    /// Writes the map folder's weather file and initialises the manager from it.
    bool Load(const std::string& text)
    {
        WriteFile(std::string(kFolder) + "Clima.sb", text);
        return m_gestor.Init(kFolder, nullptr, nullptr);
    }

    /// The manager's per-frame update, n ticks of exactly half a second.
    void Ticks(int n)
    {
        // One Update for each tick, since a single call makes at most one step however long its
        // time: Update(1500) would advance the cycle once, not three times.
        for (int i = 0; i < n; ++i)
            m_gestor.Update(CGestorClima::kTickMs);
    }

    // Null when the manager runs the game's own renderers, so tests that set or read the
    // recorder's fields need the factories from SetUp.
    CRecordingRain* Rain() const { return dynamic_cast<CRecordingRain*>(m_gestor.GetRainRenderer()); }
    CEstadoLluvia* RainHandler() const
    {
        return dynamic_cast<CEstadoLluvia*>(m_gestor.GetHandler(kWeatherRain));
    }
    static std::vector<std::string>& Calls() { return CRecordingRain::s_calls; }

    CGrxScene m_scene;
    CRecordingSound m_sound;
    CGestorClima m_gestor;
};
} // namespace game
