// Loading libepoxy when the first OpenGL device is created and resolving the backend's calls from it.
#include "platform/d3d9/gl/GlCalls.h"

#include "platform/SharedLibrary.h"

#include <mutex>
#include <string>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
/// The file of the headers' library: epoxy has kept major version 0 for its whole life.
constexpr const char* kInstalledLibrary = "libepoxy.so.0";

enum class ELoad
{
    NotTried,
    Loaded,
    Failed
};

struct SLoader
{
    std::mutex mutex;
    std::string sFile; ///< a replacement set by tests, or empty
    ELoad eState = ELoad::NotTried;
    std::string sFailure; ///< why loading failed
    SGlCalls calls;
};

SLoader& Loader()
{
    static SLoader s;
    return s;
}

template <typename T>
bool ResolveSymbol(void* handle, const char* pszFile, const char* pszName, T& out, std::string& sFailure)
{
    void* address = FindSharedSymbol(handle, pszFile, pszName, sFailure);
    out = reinterpret_cast<T>(address);
    return address != nullptr;
}

bool Resolve(const char* pszFile, SGlCalls& calls, std::string& sFailure)
{
    // Kept loaded once opened, even after a failure: a context's driver may still use it.
    void* handle = OpenSharedLibrary(pszFile, sFailure);
    if (handle == nullptr)
        return false;
    bool bOk = ResolveSymbol(handle, pszFile, "epoxy_gl_version", calls.gl_version, sFailure) &&
               ResolveSymbol(handle, pszFile, "epoxy_has_gl_extension", calls.has_gl_extension, sFailure);
#define CORVESSA_GL_RESOLVE(name)                                                                            \
    bOk = bOk && ResolveSymbol(handle, pszFile, "epoxy_" #name, calls.p_##name, sFailure);
    CORVESSA_GL_CALLS(CORVESSA_GL_RESOLVE)
#undef CORVESSA_GL_RESOLVE
    return bOk;
}
} // namespace

bool LoadGlCalls()
{
    SLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    if (loader.eState == ELoad::NotTried)
    {
        const char* pszFile = loader.sFile.empty() ? kInstalledLibrary : loader.sFile.c_str();
        SGlCalls calls;
        loader.sFailure.clear();
        if (Resolve(pszFile, calls, loader.sFailure))
        {
            loader.calls = calls;
            loader.eState = ELoad::Loaded;
        }
        else
        {
            loader.eState = ELoad::Failed;
        }
    }
    return loader.eState == ELoad::Loaded;
}

const SGlCalls& GlCalls()
{
    return Loader().calls;
}

const char* GlCallsFailure()
{
    return Loader().sFailure.c_str();
}

void SetGlLibraryFile(const char* file)
{
    SLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    const std::string sFile = file != nullptr ? file : "";
    if (sFile != loader.sFile)
    {
        loader.sFile = sFile;
        loader.eState = ELoad::NotTried;
    }
}
} // namespace platform::d3d9
