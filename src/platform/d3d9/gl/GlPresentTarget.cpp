// The frame of an OpenGL device stretched over a window's drawable of another size.
#include "platform/d3d9/gl/GlPresentTarget.h"

#include "platform/Log.h"

#include <SDL.h>

#include <algorithm>

namespace platform::d3d9
{
namespace
{
// Core OpenGL has framebuffer objects from 3.0 on, which epoxy reports as 30; an older context can
// still offer them through the extension.
bool HasFramebufferObjects()
{
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

SDL_Point DrawableSize(SDL_Window* pWindow)
{
    SDL_Point size{0, 0};
    SDL_GL_GetDrawableSize(pWindow, &size.x, &size.y);
    return size;
}
} // namespace

// Chooses how the coming frames reach the window and binds the framebuffer they are drawn to. With
// a 640x480 back buffer, a 1280x960 drawable gives Corner, while 1280x400 gives Offscreen because
// one side is too short to hold the frame.
void CGlPresentTarget::Fit(SDL_Window* pWindow, uint32_t uBackWidth, uint32_t uBackHeight)
{
    const SDL_Point drawable = DrawableSize(pWindow);
    // A negative size would turn into a huge unsigned one, so it is raised to zero, which keeps
    // the mode Direct below.
    const auto width = static_cast<uint32_t>(std::max(drawable.x, 0));
    const auto height = static_cast<uint32_t>(std::max(drawable.y, 0));
    EMode eMode = EMode::Direct;
    if (width != 0 && height != 0 && uBackWidth != 0 && uBackHeight != 0 && !m_bRefused &&
        (width != uBackWidth || height != uBackHeight))
        eMode = width >= uBackWidth && height >= uBackHeight ? EMode::Corner : EMode::Offscreen;
    if (eMode != EMode::Direct && !HaveFramebuffer(uBackWidth, uBackHeight))
    {
        // Nothing here clears this flag, so later calls stay Direct without another attempt or a
        // repeated log line.
        m_bRefused = true;
        eMode = EMode::Direct;
        LogLine("opengl: no off-screen framebuffer (no framebuffer objects): a window of another size than "
                "the back buffer shows the frame unscaled");
    }
    // Stored only after HaveFramebuffer, whose Release sets the mode back to Direct.
    m_eMode = eMode;
    if (eMode == EMode::Direct)
        Release();
    // Corner draws into the window's own buffer and needs m_framebuffer only in Stretch; Offscreen
    // draws into m_framebuffer from the start.
    glBindFramebuffer(GL_FRAMEBUFFER, eMode == EMode::Offscreen ? m_framebuffer : 0);
}

bool CGlPresentTarget::HaveFramebuffer(uint32_t uWidth, uint32_t uHeight)
{
    // An unchanged back buffer size keeps its framebuffer, so resizing only the window allocates
    // nothing.
    if (m_framebuffer != 0 && m_uWidth == uWidth && m_uHeight == uHeight)
        return true;
    Release();
    if (Make(uWidth, uHeight))
        return true;
    // Make can fail with its objects already created and its size recorded; this frees them and
    // zeroes the size.
    Release();
    return false;
}

bool CGlPresentTarget::Make(uint32_t uWidth, uint32_t uHeight)
{
    if (!HasFramebufferObjects())
        return false;
    const auto width = static_cast<GLsizei>(uWidth);
    const auto height = static_cast<GLsizei>(uHeight);
    // As the window's buffers (chosen with the window): colour without alpha, so that blending reads a
    // destination alpha of one as on an X8R8G8B8 back buffer, 24 depth bits and 8 stencil bits.
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    // One packed renderbuffer serves both the depth and the stencil attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    const bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return bComplete;
}

// Runs once the frame is drawn and before the buffers are swapped, since it writes the result to
// the window's back buffer.
void CGlPresentTarget::Stretch(SDL_Window* pWindow)
{
    if (m_eMode == EMode::Direct)
        return;
    const SDL_Point drawable = DrawableSize(pWindow);
    const auto width = static_cast<GLint>(m_uWidth);
    const auto height = static_cast<GLint>(m_uHeight);
    // Outside a clear the device leaves the scissor test off, and a blit ignores the other write states.
    if (m_eMode == EMode::Corner)
    {
        // A blit whose source and destination overlap in one framebuffer is undefined: the corner goes aside.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // In both modes m_framebuffer now holds the whole frame, so one scaling blit serves both.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blits changed the bindings; the next frame must again be drawn where Fit directed it.
    glBindFramebuffer(GL_FRAMEBUFFER, m_eMode == EMode::Offscreen ? m_framebuffer : 0);
}

void CGlPresentTarget::Release()
{
    if (m_framebuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_colour != 0)
        glDeleteRenderbuffers(1, &m_colour);
    if (m_depthStencil != 0)
        glDeleteRenderbuffers(1, &m_depthStencil);
    // Zeroed names make a second Release delete nothing and force HaveFramebuffer to build anew.
    m_framebuffer = m_colour = m_depthStencil = 0;
    m_uWidth = m_uHeight = 0;
    m_eMode = EMode::Direct;
}
} // namespace platform::d3d9

#include "platform/Safeguards.h"
