// Window styles mapped to frames and SDL window modes.
#include "platform/window/WindowStyle.h"

#include "platform/window/Window.h"

namespace platform
{
namespace
{
bool HasCaption(uint32_t style)
{
    // WS_OVERLAPPED (no pop-up bit) always has a caption on Windows.
    return (style & WS_CAPTION) == WS_CAPTION || (style & WS_POPUP) == 0;
}
} // namespace

TFrameInsets FrameInsetsForStyle(uint32_t style)
{
    if (!HasCaption(style))
        return {0, 0, 0, 0};
    return {kDlgFrameWidth, kCaptionHeight + kDlgFrameHeight, kDlgFrameWidth, kDlgFrameHeight};
}

TSdlWindowMode SdlModeForStyle(uint32_t style)
{
    const bool bCaption = HasCaption(style);
    return {!bCaption, bCaption, (style & WS_VISIBLE) != 0, (style & WS_MINIMIZE) != 0};
}
} // namespace platform

#include "platform/Safeguards.h"
