// The weather manager: reads a map's "Clima.sb" and runs its endless cycle of clear weather, rain and sand,
// drawn at random and faded in and out, with the decorative "FAUNA" models the file places.
#pragma once

#include "core/procs/UpdateRegistry.h"
#include "graphics/weather/WeatherRenderers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSBNode;

namespace game
{
class CEstadoClima;
class CGrxObject;
class IGroundSource;
class IOceanSurface;
struct TDefClima;

class CGestorClima final : public IUpdatable
{
public:
    /// Half a second: the cycle's tick.
    static constexpr float kTickMs = 500.0f;
    /// The clear spell of a file that gives none.
    static constexpr float kDefaultClearMs = 30000.0f;

    CGestorClima();
    ~CGestorClima() override;

    /// Keeps the folder (ending in a separator), the ground and the ocean, and loads the folder's weather
    /// file; false when it cannot be loaded, and at once when a file is already loaded.
    bool Init(const std::string& mapFolder, IGroundSource* pGround, IOceanSurface* pOcean);
    bool Reload();
    bool Load();
    /// Gives the "FAUNA" models back and deletes the renderers, the handlers and the entries.
    void Shutdown();

    /// The video option's switch: off freezes the cycle where it is and draws nothing.
    void SetEnabled(bool bOn);
    bool IsEnabled() const { return m_bEnabled; }
    bool IsLoaded() const { return m_bLoaded; }

    void Update(float frameMs) override;
    void Draw();
    void SetRainWind(float fDirection);
    void SetRainWindSpeed(float fSpeed);

    /// The entry a draw of r in [0, 1] picks: the first whose running sum of probabilities exceeds r, else
    /// the clear entry 0.
    int32_t PickEntry(float r) const;

    const std::string& GetFilePath() const { return m_FilePath; }
    size_t GetEntryCount() const { return m_vEntries.size(); }
    TDefClima* GetEntry(size_t index) const;
    /// The entry drawn to follow the present one; the clear entry until the draw.
    TDefClima* GetNextEntry() const { return GetEntry(static_cast<size_t>(m_iNext)); }
    int32_t GetCurrent() const { return m_iCurrent; }
    int32_t GetNext() const { return m_iNext; }
    int32_t GetPhase() const { return m_iPhase; }
    float GetRemaining() const { return m_fRemaining; }
    IRainRenderer* GetRainRenderer() const { return m_pRain.get(); }
    ISandRenderer* GetSandRenderer() const { return m_pSand.get(); }
    CEstadoClima* GetHandler(int32_t kind) const;
    const std::vector<CGrxObject*>& GetFauna() const { return m_vFauna; }

    /// Tests put recording renderers in place; null restores the game's.
    static void SetRendererFactories(FRainRendererFactory pfnRain, FSandRendererFactory pfnSand);

private:
    void ResetEntries();
    void ReleaseEntries();
    void ReleaseFauna();
    void ReadFauna(const CSBNode& root);
    void AddRainEntry(const CSBNode& block);
    void AddSandEntry(const CSBNode& block);
    void PhaseStep();
    void SetRegistered(bool bOn);

    bool m_bLoaded = false;
    std::string m_Folder;
    std::unique_ptr<IRainRenderer> m_pRain;
    std::unique_ptr<ISandRenderer> m_pSand;
    bool m_bEnabled = true;
    std::string m_FilePath;
    float m_fAccumulator = 0.0f; ///< ms
    std::vector<std::unique_ptr<TDefClima>> m_vEntries;
    int32_t m_iCurrent = 0;
    int32_t m_iNext = 0;
    int32_t m_iPhase = 0;
    float m_fRemaining = 0.0f; ///< ms
    std::array<std::unique_ptr<CEstadoClima>, 3> m_aHandlers;
    IGroundSource* m_pGround = nullptr;
    IOceanSurface* m_pOcean = nullptr;
    std::vector<CGrxObject*> m_vFauna; ///< kind 1, owned by the scene manager
};

/// The one weather manager of the run.
CGestorClima& GetGestorClima();
} // namespace game
