// The start-up settings record and its reading from "config.sb".
#include "app/StartupConfig.h"

#include "core/sb/SBNode.h"

#include <utility>

// Holds the process-wide start-up settings and fills them in layers. ReadConfig overwrites the
// built-in values from the parsed file, the Apply and Replace methods then correct single fields,
// and AdjustStartupConfig gives a registered callback a chance to change the record. Each layer
// overwrites what came before, so the order of calls decides which value wins. The record and the
// callback are separate function-local statics, and resetting one leaves the other alone.
bool CStartupConfig::SetCommandLine(int argc, const char* const* argv)
{
    m_vArgs.clear();
    if (argc < 1 || argv == nullptr)
        return false;
    m_vArgs.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        m_vArgs.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return true;
}

// The fallbacks here are not all the built-in values: with no entry in the file, music turns on,
// the CRC tick delay becomes 1 and the language 1, where an unread record has off, 50 and 0.
bool CStartupConfig::ReadConfig(const CSBNode& root)
{
    const CSBNode window = root.GetChild("VENTANA");
    m_bFullscreen = window.GetChild("FULLSCREEN").GetBool(true);
    m_iWidth = window.GetChild("SX").GetInt(1024);
    m_iHeight = window.GetChild("SY").GetInt(768);

    m_iBpp = root.GetChild("DIRECTX").GetChild("BPP").GetInt(24);
    m_bMouseHardware = root.GetChild("INPUT").GetChild("MOUSE_HARDWARE").GetBool(true);

    const CSBNode audio = root.GetChild("AUDIO");
    m_bAudioEnabled = audio.GetChild("ENABLED").GetBool(true);
    m_bMusicEnabled = audio.GetChild("MUSIC_ENABLED").GetBool(true);
    m_bFxEnabled = audio.GetChild("FX_ENABLED").GetBool(true);
    // The file gives a percentage: 50 becomes 0.5, and 150 becomes 1.5.
    m_fVolume = static_cast<float>(audio.GetChild("VOLUME").GetInt(100)) * 0.01f;

    const CSBNode network = root.GetChild("NETWORK");
    m_bCalcCrc = network.GetChild("CALC_CRC").GetBool(false);
    m_iCrcTickDelay = network.GetChild("CRC_TICK_DELAY").GetInt(1);
    m_iServerPort = network.GetChild("SERVER_PORT").GetInt(31237);
    m_iInitialTicksSend = network.GetChild("INITIAL_TICKS_SEND").GetInt(5);
    m_iTicksBetweenSend = network.GetChild("TICKS_BETWEEN_SEND").GetInt(2);

    const CSBNode game = root.GetChild("GAME");
    m_iLanguage = game.GetChild("LANGUAGE").GetInt(1);
    m_uLogicFps = static_cast<uint32_t>(game.GetChild("LOGIC_FPS").GetInt(10));
    // Guards the division. A rate of 25 gives 0.04 seconds; a rate of 0 keeps the previous step
    // length until ReplaceZeroLogicFps sets both fields.
    if (m_uLogicFps != 0)
        m_fSecondsPerStep = static_cast<float>(1.0 / static_cast<double>(m_uLogicFps));
    m_sStartFile = game.GetChild("START_FILE").GetText("Game.sb");
    m_sNetGame = game.GetChild("NET_GAME").GetText("NetGame.sb");

    const CSBNode autoSave = root.GetChild("AUTO_SERIALIZATION");
    m_bAutoSaveBattle = autoSave.GetChild("BATTLE").GetBool(false);
    m_bAutoSaveManagement = autoSave.GetChild("MANAGEMENT").GetBool(false);
    return true;
}

void CStartupConfig::ApplyMinimumSize()
{
    if (m_iWidth < kMinWidth)
        m_iWidth = kMinWidth;
    if (m_iHeight < kMinHeight)
        m_iHeight = kMinHeight;
}

void CStartupConfig::ApplyVideoMode(int32_t iWidth, int32_t iHeight, int32_t iBpp, bool bVSync)
{
    m_iWidth = iWidth;
    m_iHeight = iHeight;
    m_iBpp = iBpp;
    m_bVSync = bVSync;
}

bool CStartupConfig::ReplaceZeroLogicFps()
{
    if (m_uLogicFps != 0)
        return false;
    // A fresh record supplies rate and step length as a matching pair, 10 and 0.1.
    const CStartupConfig builtIn;
    m_uLogicFps = builtIn.m_uLogicFps;
    m_fSecondsPerStep = builtIn.m_fSecondsPerStep;
    return true;
}

CStartupConfig& GetStartupConfig()
{
    // Built on first use: a static initialiser elsewhere may already ask for it.
    static CStartupConfig s_config;
    return s_config;
}

void ResetStartupConfig()
{
    // Assigns into the existing object, so references taken earlier stay valid and see the reset
    // values. The argument list is emptied too.
    GetStartupConfig() = CStartupConfig{};
}

#include "platform/Safeguards.h"

namespace
{
std::function<void(CStartupConfig&)>& StartupConfigAdjustment()
{
    static std::function<void(CStartupConfig&)> adjust;
    return adjust;
}
} // namespace

void SetStartupConfigAdjustment(std::function<void(CStartupConfig&)> adjust)
{
    StartupConfigAdjustment() = std::move(adjust);
}

void AdjustStartupConfig(CStartupConfig& config)
{
    // Calling an empty std::function would throw, so no registered callback means no change.
    if (StartupConfigAdjustment())
        StartupConfigAdjustment()(config);
}
