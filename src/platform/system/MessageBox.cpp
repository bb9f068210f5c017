// Message boxes: the log line, SDL's box on a display, or a test's recorder.
#include "platform/system/MessageBox.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/system/Headless.h"

#include <SDL.h>

#include <mutex>

namespace platform
{
namespace
{
std::mutex g_boxMutex;
MessageBoxRecorder* g_pRecorder = nullptr;

Uint32 SdlBoxFlags(uint32_t type)
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}
} // namespace

int MessageBox(const char* text, const char* caption, uint32_t type)
{
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "";
    LogLine(title + ": " + body);
    {
        std::lock_guard lock(g_boxMutex);
        if (g_pRecorder)
        {
            g_pRecorder->Add({title, body, type});
            return IDOK;
        }
    }
    if (!IsHeadless() && IsDisplayAvailable())
    {
        // A box that cannot be shown leaves the log line as the only trace; that is enough.
        SDL_ShowSimpleMessageBox(SdlBoxFlags(type), AnsiToUtf8(title).c_str(), AnsiToUtf8(body).c_str(),
                                 nullptr);
    }
    return IDOK;
}

MessageBoxRecorder::MessageBoxRecorder()
{
    std::lock_guard lock(g_boxMutex);
    m_pPrevious = g_pRecorder;
    g_pRecorder = this;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    std::lock_guard lock(g_boxMutex);
    g_pRecorder = m_pPrevious;
}
} // namespace platform

#include "platform/Safeguards.h"
