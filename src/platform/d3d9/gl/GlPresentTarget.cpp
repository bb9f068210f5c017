// The off-screen back buffer of an OpenGL device whose window's drawable has another size.
#include "platform/d3d9/gl/GlPresentTarget.h"

#include "platform/Log.h"

#include <SDL.h>

#include <string>

namespace platform::d3d9
{
namespace
{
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

void CGlPresentTarget::Fit(SDL_Window* pWindow, uint32_t uBackWidth, uint32_t uBackHeight)
{
    const SDL_Point drawable = DrawableSize(pWindow);
    const bool bFits =
        drawable.x <= 0 || drawable.y <= 0 ||
        (static_cast<uint32_t>(drawable.x) == uBackWidth && static_cast<uint32_t>(drawable.y) == uBackHeight);
    if (bFits || m_bRefused || uBackWidth == 0 || uBackHeight == 0)
    {
        Release();
        return;
    }
    if (m_framebuffer != 0 && m_uWidth == uBackWidth && m_uHeight == uBackHeight)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        return;
    }
    Release();
    if (!Make(uBackWidth, uBackHeight))
    {
        m_bRefused = true;
        Release();
        LogLine("opengl: no off-screen back buffer (no framebuffer objects): a window of another size than "
                "the back buffer shows the frame unscaled");
    }
}

bool CGlPresentTarget::Make(uint32_t uWidth, uint32_t uHeight)
{
    if (!HasFramebufferObjects())
        return false;
    const auto width = static_cast<GLsizei>(uWidth);
    const auto height = static_cast<GLsizei>(uHeight);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // The window's buffers have 24 depth bits and 8 stencil bits (chosen with the window); so has this one.
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CGlPresentTarget::Stretch(SDL_Window* pWindow)
{
    if (m_framebuffer == 0)
        return;
    const SDL_Point drawable = DrawableSize(pWindow);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Outside a clear the device leaves the scissor test off, and a blit ignores the other write states.
    glBlitFramebuffer(0, 0, static_cast<GLint>(m_uWidth), static_cast<GLint>(m_uHeight), 0, 0, drawable.x,
                      drawable.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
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
    m_framebuffer = m_colour = m_depthStencil = 0;
    m_uWidth = m_uHeight = 0;
}
} // namespace platform::d3d9

#include "platform/Safeguards.h"
