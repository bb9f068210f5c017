// soundcheck: opens the sound device as start-up does, plays files whole or streamed and, headless, saves
// the mix as a WAV file.
#include "audio/AudioService.h"
#include "audio/AudioSystem.h"
#include "audio/WavWriter.h"
#include "core/files/FileSystem.h"
#include "platform/dsound/HeadlessOutput.h"
#include "platform/system/Headless.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
void PrintHelp()
{
    std::cout << "usage: soundcheck [--stream] [--loop] [--seconds S] [--volume V] [--pan P] [--headless]\n"
                 "                  [--out MIX.wav] FILE...\n"
                 "Opens the sound device as the game does (the silent one when the output cannot open) and\n"
                 "plays the WAV or Ogg container files together, whole or --stream'ed, until they end or S\n"
                 "seconds pass (default: the longest file, 10 s when looping). Headless (--headless or\n"
                 "CORVESSA_HEADLESS) the mix is computed without a sound card and --out saves it.\n";
}

int Fail(const std::string& where, const std::string& message)
{
    std::cerr << where << ":1: " << message << "\n";
    return 1;
}

bool ParseFloat(const char* pszText, float& value)
{
    char* pszEnd = nullptr;
    value = std::strtof(pszText, &pszEnd);
    return pszEnd != pszText && *pszEnd == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    bool bStream = false;
    bool bLoop = false;
    float fSeconds = -1.0f;
    float fVolume = 1.0f;
    float fPan = 0.0f;
    std::string sOut;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            PrintHelp();
            return 0;
        }
        if (arg == "--stream")
            bStream = true;
        else if (arg == "--loop")
            bLoop = true;
        else if (arg == "--headless")
            platform::SetHeadless(true);
        else if (arg == "--out" && bHasValue)
            sOut = argv[++i];
        else if ((arg == "--seconds" || arg == "--volume" || arg == "--pan") && bHasValue)
        {
            float& target = arg == "--seconds" ? fSeconds : arg == "--volume" ? fVolume : fPan;
            if (!ParseFloat(argv[++i], target))
                return Fail("<command line>", arg + " wants a number, not " + argv[i]);
        }
        else if (!arg.empty() && arg[0] == '-')
            return Fail("<command line>", "unknown option " + arg);
        else
            files.emplace_back(arg);
    }
    if (files.empty())
    {
        PrintHelp();
        return 2;
    }
    if (!sOut.empty() && !platform::IsHeadless())
        return Fail("<command line>", "--out needs the headless device (--headless)");

    // Each file is found through the game's file system, under its own folder.
    std::vector<std::string> names;
    for (const std::filesystem::path& file : files)
    {
        if (!std::filesystem::is_regular_file(file))
            return Fail(file.string(), "no such file");
        const std::string sFolder = std::filesystem::absolute(file).parent_path().string();
        AddSearchPath(sFolder);
        names.push_back(file.filename().string());
        if (SoundDurationMs(names.back()) == 0)
            return Fail(file.string(), "is neither a readable WAV nor an Ogg file of the game's container");
    }

    CAudioService service;
    service.EnumerateDevices();
    SSoundDeviceRequest request;
    if (!service.OpenDevice(request))
    {
        request.uKind = kSoundDeviceNull;
        if (!service.OpenDevice(request))
            return Fail("<device>", "no sound device, not even the silent one, opened");
    }
    CAudioSystem& system = GetAudioSystem();

    uint32_t uLongestMs = 0;
    std::vector<ISound*> sounds;
    for (const std::string& name : names)
    {
        uLongestMs = std::max(uLongestMs, SoundDurationMs(name));
        ISound* pSound = system.CreateSound(SSoundDesc{name, bStream});
        if (pSound == nullptr)
            continue;
        pSound->SetVolume(fVolume);
        pSound->SetPan(fPan);
        pSound->Play(bLoop, SOUND_START_BEGINNING);
        sounds.push_back(pSound);
    }
    if (sounds.empty())
        std::cerr << "soundcheck: the device is silent; nothing plays\n";
    if (fSeconds < 0.0f)
        fSeconds = bLoop ? 10.0f : static_cast<float>(uLongestMs) / 1000.0f + (bStream ? 1.6f : 0.1f);
    fSeconds = std::min(fSeconds, 3600.0f);

    const auto anyPlaying = [&]
    { return std::any_of(sounds.begin(), sounds.end(), [](ISound* pSound) { return pSound->IsPlaying(); }); };
    platform::CHeadlessOutput* pHeadless = platform::GetHeadlessOutput();
    const uint32_t uTotalFrames = static_cast<uint32_t>(fSeconds * 44100.0f);
    if (pHeadless != nullptr)
    {
        for (uint32_t uDone = 0; uDone < uTotalFrames && (bLoop || anyPlaying());)
        {
            const uint32_t uStep = std::min<uint32_t>(4410, uTotalFrames - uDone);
            if (!pHeadless->Step(uStep))
                return Fail("<device>", "the sound threads stayed busy");
            uDone += uStep;
        }
    }
    else
    {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(fSeconds * 1000));
        while (std::chrono::steady_clock::now() < end && (bLoop || anyPlaying()))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    if (!sOut.empty() && pHeadless != nullptr)
    {
        const std::vector<int16_t>& mix = pHeadless->Samples();
        if (!WriteWav16File(sOut, mix.data(), mix.size() / 2, 2, 44100))
            return Fail(sOut, "cannot be written");
        std::cerr << "soundcheck: " << mix.size() / 2 << " frames mixed into " << sOut << "\n";
    }
    for (ISound* pSound : sounds)
        system.ReleaseSound(pSound);
    service.CloseDevice();
    UnmountAll();
    return 0;
}

#include "platform/Safeguards.h"
