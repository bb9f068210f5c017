// Loading FFmpeg's libraries on the first video and resolving the stand-in's calls from them.
#include "platform/video/FfmpegCalls.h"

#include "platform/Log.h"
#include "platform/SharedLibrary.h"
#include "platform/video/Bink.h"

extern "C"
{
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <cstring>
#include <mutex>
#include <string>

#include "platform/Safeguards.h"

namespace platform
{
namespace
{
struct SLibrary
{
    const char* pszName;      ///< as the call list names it
    const char* pszInstalled; ///< the file of the headers' major version
    std::string sFile;        ///< a replacement set by tests, or empty
};

constexpr size_t kLibraryCount = 5;

enum class ELoad
{
    NotTried,
    Loaded,
    Failed
};

struct SLoader
{
    std::mutex mutex;
    // In the order they depend on each other, so that a missing one is named before those that need it.
    SLibrary aLibraries[kLibraryCount] = {
        {"avutil", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), {}},
        {"swresample", "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), {}},
        {"swscale", "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), {}},
        {"avcodec", "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), {}},
        {"avformat", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), {}},
    };
    ELoad eState = ELoad::NotTried;
    std::string sFailure; ///< the line logged at each open while loading has failed
    SFfmpegCalls calls;
};

SLoader& Loader()
{
    static SLoader s;
    return s;
}

const char* FileOf(const SLibrary& library)
{
    return library.sFile.empty() ? library.pszInstalled : library.sFile.c_str();
}

template <typename Call>
bool ResolveCall(void* const* aHandles, const char* pszLibrary, const char* pszName, Call& call,
                 std::string& sFailure)
{
    const auto& libraries = Loader().aLibraries;
    for (size_t i = 0; i < kLibraryCount; ++i)
    {
        if (std::strcmp(libraries[i].pszName, pszLibrary) != 0)
            continue;
        void* address = FindSharedSymbol(aHandles[i], FileOf(libraries[i]), pszName, sFailure);
        if (address == nullptr)
        {
            sFailure = "video: " + sFailure;
            return false;
        }
        call = reinterpret_cast<Call>(address);
        return true;
    }
    sFailure = std::string("video: no library ") + pszLibrary;
    return false;
}

/// Opens every library and resolves every call into `calls`; on failure, says why.
bool Resolve(SFfmpegCalls& calls, std::string& sFailure)
{
    auto& libraries = Loader().aLibraries;
    void* aHandles[kLibraryCount] = {};
    bool bOk = true;
    for (size_t i = 0; i < kLibraryCount && bOk; ++i)
    {
        aHandles[i] = OpenSharedLibrary(FileOf(libraries[i]), sFailure);
        if (aHandles[i] == nullptr)
        {
            sFailure = "video: " + sFailure;
            bOk = false;
        }
    }
#define CORVESSA_FFMPEG_RESOLVE(library, name)                                                               \
    bOk = bOk && ResolveCall(aHandles, #library, #name, calls.name, sFailure);
    CORVESSA_FFMPEG_CALLS(CORVESSA_FFMPEG_RESOLVE)
#undef CORVESSA_FFMPEG_RESOLVE
    // What loaded stays loaded, even after a failure: open videos keep using their calls, and some of
    // FFmpeg's dependencies keep process-wide state that unloading would lose.
    return bOk;
}
} // namespace

bool LoadFfmpeg()
{
    SLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    if (loader.eState == ELoad::NotTried)
    {
        SFfmpegCalls calls;
        if (Resolve(calls, loader.sFailure))
        {
            loader.calls = calls;
            loader.eState = ELoad::Loaded;
            // FFmpeg's own messages about damaged files would flood the console.
            loader.calls.av_log_set_level(AV_LOG_QUIET);
        }
        else
        {
            loader.eState = ELoad::Failed;
        }
    }
    if (loader.eState == ELoad::Failed)
        LogLine(loader.sFailure);
    return loader.eState == ELoad::Loaded;
}

const SFfmpegCalls& Ff()
{
    return Loader().calls;
}

bool SetVideoLibraryFile(const char* library, const char* file)
{
    SLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    for (SLibrary& entry : loader.aLibraries)
    {
        if (library == nullptr || std::strcmp(entry.pszName, library) != 0)
            continue;
        const std::string sFile = file != nullptr ? file : "";
        if (sFile != entry.sFile)
        {
            entry.sFile = sFile;
            loader.eState = ELoad::NotTried;
        }
        return true;
    }
    return false;
}

void RestoreInstalledFfmpeg()
{
    for (const SLibrary& entry : Loader().aLibraries)
        SetVideoLibraryFile(entry.pszName, nullptr);
}
} // namespace platform
