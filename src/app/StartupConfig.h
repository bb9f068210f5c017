// CStartupConfig: the start-up settings (built-in values, "config.sb", the registry key, the command line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSBNode;

class CStartupConfig
{
public:
    /// The registry key under which the player's options and the install folder are kept.
    static constexpr const char* kRegistryKey = "Software\\Tamblin\\Corvessa\\Demo\\";
    static constexpr int32_t kMinWidth = 320;
    static constexpr int32_t kMinHeight = 200;

    /// Replaces the argument list by copies of the texts; a count below 1 (or no vector) empties it and
    /// returns false.
    bool SetCommandLine(int argc, const char* const* argv);
    /// Fills every field that "config.sb" can supply, taking values as they are. Always true.
    bool ReadConfig(const CSBNode& root);

    // Adjustments of the start-up sequence after the file was read.
    /// Raises a width or height of 0 or below the minimum (signed comparison) to 320 by 200.
    void ApplyMinimumSize();
    /// The stored video options win over the configured size, colour depth and vertical sync.
    void ApplyVideoMode(int32_t iWidth, int32_t iHeight, int32_t iBpp, bool bVSync);
    /// A rate of 0 would leave the game without a step length; the built-in rate stands in.
    /// Returns true when the rate was replaced.
    bool ReplaceZeroLogicFps();
    /// Another language than the file's (a tool checking every language's texts).
    void SetLanguage(int32_t iLanguage) { m_iLanguage = iLanguage; }

    const std::vector<std::string>& GetArgs() const { return m_vArgs; }
    bool IsFullscreen() const { return m_bFullscreen; }
    int32_t GetWidth() const { return m_iWidth; }
    int32_t GetHeight() const { return m_iHeight; }
    bool GetVSync() const { return m_bVSync; }
    uint32_t GetLogicFps() const { return m_uLogicFps; }
    float GetSecondsPerStep() const { return m_fSecondsPerStep; }
    int32_t GetBpp() const { return m_iBpp; }
    bool IsMouseHardware() const { return m_bMouseHardware; }
    bool IsAudioEnabled() const { return m_bAudioEnabled; }
    bool IsMusicEnabled() const { return m_bMusicEnabled; }
    bool IsFxEnabled() const { return m_bFxEnabled; }
    float GetVolume() const { return m_fVolume; }
    bool GetCalcCrc() const { return m_bCalcCrc; }
    int32_t GetCrcTickDelay() const { return m_iCrcTickDelay; }
    int32_t GetServerPort() const { return m_iServerPort; }
    int32_t GetInitialTicksSend() const { return m_iInitialTicksSend; }
    int32_t GetTicksBetweenSend() const { return m_iTicksBetweenSend; }
    int32_t GetLanguage() const { return m_iLanguage; }
    const std::string& GetStartFile() const { return m_sStartFile; }
    const std::string& GetNetGame() const { return m_sNetGame; }
    const std::string& GetRegistryKey() const { return m_sRegistryKey; }
    bool GetAutoSaveBattle() const { return m_bAutoSaveBattle; }
    bool GetAutoSaveManagement() const { return m_bAutoSaveManagement; }

private:
    std::vector<std::string> m_vArgs; ///< argument 0 included
    bool m_bFullscreen = true;
    int32_t m_iWidth = 1024;
    int32_t m_iHeight = 768;
    bool m_bVSync = false;
    uint32_t m_uLogicFps = 10;
    float m_fSecondsPerStep = 0.1f;
    int32_t m_iBpp = 24;
    bool m_bMouseHardware = true;
    bool m_bAudioEnabled = true;
    bool m_bMusicEnabled = false;
    bool m_bFxEnabled = true;
    float m_fVolume = 1.0f; ///< 0.0 to 1.0 from a sane file; not clamped
    bool m_bCalcCrc = false;
    int32_t m_iCrcTickDelay = 50;
    int32_t m_iServerPort = 31237;
    int32_t m_iInitialTicksSend = 5;
    int32_t m_iTicksBetweenSend = 2;
    int32_t m_iLanguage = 0;
    std::string m_sStartFile;
    std::string m_sNetGame;
    std::string m_sRegistryKey = kRegistryKey;
    bool m_bAutoSaveBattle = false;
    bool m_bAutoSaveManagement = false;
};

/// The one record, built with the built-in values on first use.
CStartupConfig& GetStartupConfig();
/// Back to the built-in values (a new run in the same process, tests).
void ResetStartupConfig();
/// A run's own changes to the settings, made once the file and the stored options are read (a tool that plays
/// another language or window size); empty: none.
void SetStartupConfigAdjustment(std::function<void(CStartupConfig&)> adjust);
void AdjustStartupConfig(CStartupConfig& config);
