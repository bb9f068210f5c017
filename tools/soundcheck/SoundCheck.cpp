// soundcheck: opens the sound device as start-up does, plays files whole or streamed, or named sounds of a
// bank list through the sound manager ticked at the logic rate, and, headless, saves the mix as a WAV file.
#include "audio/AudioService.h"
#include "audio/AudioSystem.h"
#include "audio/MusicChannel.h"
#include "audio/SoundManager.h"
#include "audio/WavWriter.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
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
// Command-line player with two paths, chosen in main once the options are parsed. With a bank
// list, RunNamed starts sounds by identifier on the sound manager and RunSteps ticks it; otherwise
// main creates the sounds directly on the audio system and waits for them to end or for the time
// limit. Both paths try the default device before the null one. When a headless output exists they
// advance it by frames instead of sleeping, and its samples can then be written to a WAV file.
void PrintHelp()
{
    std::cout
        << "usage: soundcheck [--stream] [--loop] [--seconds S] [--volume V] [--pan P] [--headless]\n"
           "                  [--out MIX.wav] FILE...\n"
           "       soundcheck --banks LIST.sb [--data FOLDER] [--language N] [--fps N] [--music ID]\n"
           "                  [--crossfade ID] [--fade-at S] [--seconds S] [--headless] [--out MIX.wav]\n"
           "                  [ID[@X,Y,Z]...]\n"
           "Opens the sound device as the game does (the silent one when the output cannot open) and\n"
           "plays the WAV or Ogg container files together, whole or --stream'ed, until they end or S\n"
           "seconds pass (default: the longest file, 10 s when looping). Headless (--headless or\n"
           "CORVESSA_HEADLESS) the mix is computed without a sound card and --out saves it.\n"
           "With --banks it loads the bank list (found under FOLDER, default the current folder) into\n"
           "the sound manager and plays sounds by identifier, at a position X,Y,Z when given (the\n"
           "listener stands at 0,0,0 facing +Z), --music on the music channel and, after --fade-at S\n"
           "seconds (default 2), a cross-fade to the --crossfade track; the manager ticks N times a\n"
           "second (the game's LOGIC_FPS, default 10) for S seconds (default 10).\n";
}

// Returns 1 so that a caller can report and hand back the exit code in one statement.
int Fail(const std::string& where, const std::string& message)
{
    std::cerr << where << ":1: " << message << "\n";
    return 1;
}

// The whole text has to be a number: "1.5" passes, "1.5x" stops at the x and fails, and an empty
// text fails because nothing is consumed. The value is overwritten even on failure. strtof also
// accepts "nan" and "inf".
bool ParseFloat(const char* pszText, float& value)
{
    char* pszEnd = nullptr;
    value = std::strtof(pszText, &pszEnd);
    return pszEnd != pszText && *pszEnd == '\0';
}

/// What --banks asks for.
struct SNamedRun
{
    // A non-empty name here is what makes main take the RunNamed path.
    std::string sBanks;
    std::string sData = ".";
    // Kept as a float because main parses all numeric options through one float reference;
    // RunNamed truncates it, so 1.9 selects 1.
    float fLanguage = 1.0f;
    float fFps = 10.0f;
    std::string sMusic;
    std::string sCrossFade;
    float fFadeAt = 2.0f;
    std::vector<std::string> vSounds; ///< ID or ID@X,Y,Z
};

/// Splits "ID@X,Y,Z" into the identifier and the position; false for a position that is not three numbers.
bool ParseSoundArgument(const std::string& arg, std::string& sId, TVector3& position, bool& bPositioned)
{
    // Without an '@' the find gives npos, and substr(0, npos) takes the whole argument as the
    // identifier.
    const size_t uAt = arg.find('@');
    sId = arg.substr(0, uAt);
    bPositioned = uAt != std::string::npos;
    if (!bPositioned)
        return !sId.empty();
    float values[3] = {};
    std::string rest = arg.substr(uAt + 1);
    for (int i = 0; i < 3; ++i)
    {
        const size_t uComma = rest.find(',');
        // The first two numbers need a comma after them and the third must have none. "1,2" fails
        // at i = 1, where no comma is left; "1,2,3,4" fails at i = 2, where one still is.
        if ((i < 2) == (uComma == std::string::npos))
            return false;
        // An empty field, as in "1,,3", is rejected here because ParseFloat finds no digits.
        if (!ParseFloat(rest.substr(0, uComma).c_str(), values[i]))
            return false;
        rest = uComma == std::string::npos ? std::string() : rest.substr(uComma + 1);
    }
    // Written only once all three numbers have parsed, so a failure leaves the caller's position
    // as it was.
    position = {values[0], values[1], values[2]};
    return !sId.empty();
}

/// Advances the device in logic steps: each step mixes (headless) or waits its share of a second, then ticks.
bool RunSteps(CSoundManager& manager, float fFps, float fSeconds)
{
    platform::CHeadlessOutput* pHeadless = platform::GetHeadlessOutput();
    // The fraction of a step is dropped: 2.55 seconds at 10 steps a second gives 25 steps.
    const uint32_t uSteps = static_cast<uint32_t>(fSeconds * fFps);
    // 10 steps a second gives 4410 frames a step; 1000 gives 44, the remaining tenth of a frame
    // being dropped.
    const uint32_t uFramesPerStep = static_cast<uint32_t>(44100.0f / fFps);
    for (uint32_t i = 0; i < uSteps; ++i)
    {
        if (pHeadless != nullptr)
        {
            if (!pHeadless->Step(uFramesPerStep))
                return false;
        }
        else
        {
            // At 10 steps a second this sleeps 100000 microseconds. The time spent in Tick comes
            // on top, so a real-time run lasts somewhat longer than fSeconds.
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(1e6f / fFps)));
        }
        manager.Tick();
    }
    return true;
}

int RunNamed(const SNamedRun& run, float fSeconds, const std::string& sOut)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The lower bound also keeps the divisions in RunSteps away from zero.
    if (!(run.fFps >= 1.0f && run.fFps <= 1000.0f))
        return Fail("<command line>", "--fps wants 1 to 1000 steps a second");
    if (!std::filesystem::is_directory(run.sData))
        return Fail(run.sData, "no such folder");
    AddSearchPath(run.sData);
    if (!FileExists(run.sBanks))
        return Fail(run.sBanks, "no such bank list under " + run.sData);
    // The bank list name and the sound identifiers become StrHandles further down, so the table is
    // set up before them and shut down last.
    StrHandleTableInit();

    CAudioService service;
    service.EnumerateDevices();
    SSoundDeviceRequest request;
    if (!service.OpenDevice(request))
    {
        // The second attempt reuses the same request with only the kind changed.
        request.uKind = kSoundDeviceNull;
        if (!service.OpenDevice(request))
            return Fail("<device>", "no sound device, not even the silent one, opened");
    }
    CSoundManager& manager = GetSoundManager();
    if (!manager.Init(static_cast<int32_t>(run.fLanguage), true, true, 1.0f, false))
        return Fail("<device>", "the sound manager did not start");
    manager.GetBanks()->LoadFileList(StrHandle(run.sBanks));
    // LoadFileList gives no result that is checked here; a count of 0 is the sign that the list
    // supplied nothing.
    std::cerr << "soundcheck: " << manager.GetBanks()->Count() << " sounds defined\n";
    manager.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    manager.SetListenerFacing({0.0f, 0.0f, 1.0f});

    int iResult = 0;
    // Records the failure in iResult instead of leaving the function, so several unknown
    // identifiers are all reported in one run and the shutdown at the end still happens.
    const auto known = [&](const std::string& sId)
    {
        if (manager.GetBanks()->Find(StrHandle(sId)) != nullptr)
            return true;
        iResult = Fail(run.sBanks, "no bank defines " + sId);
        return false;
    };
    // Sounds are started while the arguments are still being checked. One bad argument leaves
    // iResult at 1, which skips the stepping and the WAV file and goes on to the shutdown.
    for (const std::string& arg : run.vSounds)
    {
        std::string sId;
        TVector3 position{0.0f, 0.0f, 0.0f};
        bool bPositioned = false;
        if (!ParseSoundArgument(arg, sId, position, bPositioned))
            iResult = Fail("<command line>", arg + " is not ID or ID@X,Y,Z");
        else if (known(sId))
            manager.Play(StrHandle(sId), bPositioned ? &position : nullptr, 1.0f);
    }
    if (!run.sMusic.empty() && known(run.sMusic))
        manager.GetMusic()->Play(StrHandle(run.sMusic), false);
    // Evaluated before iResult is tested, because known() may set it for a missing cross-fade
    // track.
    const bool bFade = !run.sCrossFade.empty() && known(run.sCrossFade);
    if (iResult == 0)
    {
        // A 10 second run with the fade at 2 splits into 2 and 8 seconds. A fade time of 12 is cut
        // to 10, so the fade is requested with no steps left to run.
        const float fFirst = bFade ? std::min(run.fFadeAt, fSeconds) : fSeconds;
        bool bOk = RunSteps(manager, run.fFps, fFirst);
        if (bOk && bFade)
        {
            // The second argument is true here and false for the first track; it is the only
            // difference between the two calls.
            manager.GetMusic()->Play(StrHandle(run.sCrossFade), true);
            std::cerr << "soundcheck: cross-fade to " << run.sCrossFade << " over " << kCrossFadeSteps
                      << " steps\n";
            bOk = RunSteps(manager, run.fFps, fSeconds - fFirst);
        }
        if (!bOk)
            iResult = Fail("<device>", "the sound threads stayed busy");
    }
    platform::CHeadlessOutput* pHeadless = platform::GetHeadlessOutput();
    if (iResult == 0 && !sOut.empty() && pHeadless != nullptr)
    {
        // The samples are interleaved stereo, hence the division by 2: 88200 values are 44100
        // frames, one second.
        const std::vector<int16_t>& mix = pHeadless->Samples();
        if (!WriteWav16File(sOut, mix.data(), mix.size() / 2, 2, 44100))
            iResult = Fail(sOut, "cannot be written");
        else
            std::cerr << "soundcheck: " << mix.size() / 2 << " frames mixed into " << sOut << "\n";
    }
    // Failures after the manager has started also come through here; the manager stops before the
    // device it plays on is closed.
    manager.Shutdown();
    service.CloseDevice();
    UnmountAll();
    StrHandleTableShutdown();
    return iResult;
}
} // namespace

int main(int argc, char** argv)
{
    bool bStream = false;
    bool bLoop = false;
    // A negative value stands for "not given", and each path then picks its own default length.
    float fSeconds = -1.0f;
    float fVolume = 1.0f;
    float fPan = 0.0f;
    std::string sOut;
    std::vector<std::filesystem::path> files;
    SNamedRun named;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the value branches and ends
        // up reported as an unknown option.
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
        else if ((arg == "--banks" || arg == "--data" || arg == "--music" || arg == "--crossfade") &&
                 bHasValue)
        {
            std::string& target = arg == "--banks"   ? named.sBanks
                                  : arg == "--data"  ? named.sData
                                  : arg == "--music" ? named.sMusic
                                                     : named.sCrossFade;
            target = argv[++i];
        }
        else if ((arg == "--seconds" || arg == "--volume" || arg == "--pan" || arg == "--language" ||
                  arg == "--fps" || arg == "--fade-at") &&
                 bHasValue)
        {
            float& target = arg == "--seconds"    ? fSeconds
                            : arg == "--volume"   ? fVolume
                            : arg == "--pan"      ? fPan
                            : arg == "--language" ? named.fLanguage
                            : arg == "--fps"      ? named.fFps
                                                  : named.fFadeAt;
            // The value is taken whatever it starts with, so "--pan -0.5" works. The index has
            // already moved on, so argv[i] in the message is the rejected value.
            if (!ParseFloat(argv[++i], target))
                return Fail("<command line>", arg + " wants a number, not " + argv[i]);
        }
        else if (!arg.empty() && arg[0] == '-')
            return Fail("<command line>", "unknown option " + arg);
        else
            files.emplace_back(arg);
    }
    // Checked after all options are read, so --headless may follow --out on the command line.
    if (!sOut.empty() && !platform::IsHeadless())
        return Fail("<command line>", "--out needs the headless device (--headless)");
    if (!named.sBanks.empty())
    {
        // With --banks the plain arguments are sound identifiers rather than paths, so they are
        // passed on as text and never looked up on disk.
        for (const std::filesystem::path& file : files)
            named.vSounds.push_back(file.string());
        return RunNamed(named, fSeconds < 0.0f ? 10.0f : std::min(fSeconds, 3600.0f), sOut);
    }
    if (files.empty())
    {
        PrintHelp();
        // Wrong usage exits with 2, while a reported failure exits with 1.
        return 2;
    }

    // Each file is found through the game's file system, under its own folder.
    std::vector<std::string> names;
    for (const std::filesystem::path& file : files)
    {
        if (!std::filesystem::is_regular_file(file))
            return Fail(file.string(), "no such file");
        // The folder becomes a search path and only the bare file name is kept, which is the name
        // the sound functions are given below.
        const std::string sFolder = std::filesystem::absolute(file).parent_path().string();
        AddSearchPath(sFolder);
        names.push_back(file.filename().string());
        // A duration of 0 is taken as unreadable, so such a file stops the run before the device
        // is opened.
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
        // A sound that could not be created is left out; the run goes on with the others and still
        // exits with 0 if none remain.
        if (pSound == nullptr)
            continue;
        pSound->SetVolume(fVolume);
        pSound->SetPan(fPan);
        pSound->Play(bLoop, SOUND_START_BEGINNING);
        sounds.push_back(pSound);
    }
    if (sounds.empty())
        std::cerr << "soundcheck: the device is silent; nothing plays\n";
    // A 2500 ms file gets 2.6 seconds when played whole and 4.1 when streamed. This is an upper
    // limit: without looping, the loops below stop as soon as nothing plays.
    if (fSeconds < 0.0f)
        fSeconds = bLoop ? 10.0f : static_cast<float>(uLongestMs) / 1000.0f + (bStream ? 1.6f : 0.1f);
    // The cap of one hour keeps the total at 158,760,000 frames, well inside 32 bits.
    fSeconds = std::min(fSeconds, 3600.0f);

    const auto anyPlaying = [&]
    { return std::any_of(sounds.begin(), sounds.end(), [](ISound* pSound) { return pSound->IsPlaying(); }); };
    platform::CHeadlessOutput* pHeadless = platform::GetHeadlessOutput();
    const uint32_t uTotalFrames = static_cast<uint32_t>(fSeconds * 44100.0f);
    if (pHeadless != nullptr)
    {
        for (uint32_t uDone = 0; uDone < uTotalFrames && (bLoop || anyPlaying());)
        {
            // Steps are a tenth of a second, with a shorter last one: 0.25 seconds is 11025
            // frames, mixed as 4410, 4410 and 2205. The playing state is checked between steps, so
            // the mix can run on for up to one step after the last sound ends.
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
        // Polled every 20 ms; looping sounds are not asked and run until the time is up.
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
    // The sounds go back to the audio system while the device is still open.
    for (ISound* pSound : sounds)
        system.ReleaseSound(pSound);
    service.CloseDevice();
    UnmountAll();
    return 0;
}

#include "platform/Safeguards.h"
