// Where the OpenGL device draws. While the window's drawable has the back buffer's size, the window's own
// buffers; otherwise a framebuffer of the back buffer's size that Present stretches over the whole drawable,
// as Direct3D stretches a windowed back buffer over a client area of another size and as a full-screen mode
// of the back buffer's size fills the display.
#pragma once

#include "platform/d3d9/gl/GlCalls.h"

#include <cstdint>

struct SDL_Window;

namespace platform::d3d9
{
class CGlPresentTarget
{
public:
    CGlPresentTarget() = default;
    ~CGlPresentTarget() { Release(); }
    CGlPresentTarget(const CGlPresentTarget&) = delete;
    CGlPresentTarget& operator=(const CGlPresentTarget&) = delete;

    /// Draws from now on where a back buffer of that size fits the window's drawable: the window itself or
    /// the framebuffer, made or remade at that size. Called before a frame is drawn.
    void Fit(SDL_Window* pWindow, uint32_t uBackWidth, uint32_t uBackHeight);
    /// Copies the drawn frame over the whole drawable, filtered; nothing while drawing goes to the window.
    void Stretch(SDL_Window* pWindow);
    /// The colour buffer that holds the drawn frame, for reading it back.
    GLenum ReadBuffer() const { return m_framebuffer != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK; }
    bool IsOffscreen() const { return m_framebuffer != 0; }
    /// Deletes the framebuffer (the context must be current); drawing goes to the window again.
    void Release();

private:
    bool Make(uint32_t uWidth, uint32_t uHeight);

    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    bool m_bRefused = false; ///< the context has no framebuffer objects, or refused one: drawn unstretched
};
} // namespace platform::d3d9
