// Where the OpenGL device draws, and how Present shows it, so that the frame covers the whole drawable of
// its window, as Direct3D stretches a windowed back buffer over a client area of another size and as a
// full-screen mode of the back buffer's size fills the display. A drawable of the back buffer's size is
// drawn into directly. One at least as large in both directions is drawn into as well, in its lower left
// corner, which Present copies aside and stretches over the whole drawable: the frame is rasterised exactly
// as in a drawable of its own size. A drawable smaller in either direction cannot hold the frame: it is
// drawn into a framebuffer of the back buffer's size, which Present stretches over the drawable.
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

    /// Fits the drawing to a back buffer of that size in the window's drawable as it is now; called before
    /// a frame is drawn.
    void Fit(SDL_Window* pWindow, uint32_t uBackWidth, uint32_t uBackHeight);
    /// Stretches the drawn frame over the whole drawable, filtered; nothing while the two have one size.
    void Stretch(SDL_Window* pWindow);
    /// The colour buffer that holds the drawn frame, for reading it back.
    GLenum ReadBuffer() const { return m_eMode == EMode::Offscreen ? GL_COLOR_ATTACHMENT0 : GL_BACK; }
    /// Deletes the framebuffer (the context must be current); drawing goes to the window again.
    void Release();

private:
    enum class EMode
    {
        Direct,    ///< drawn into the window at its own size
        Corner,    ///< drawn into the window's lower left corner, copied aside and stretched at Present
        Offscreen, ///< drawn into the framebuffer, stretched onto the window at Present
    };

    bool Make(uint32_t uWidth, uint32_t uHeight);
    /// The framebuffer of that size, made when missing or of another size; false when it cannot be made.
    bool HaveFramebuffer(uint32_t uWidth, uint32_t uHeight);

    EMode m_eMode = EMode::Direct;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    bool m_bRefused = false; ///< the context has no framebuffer objects, or refused one: drawn unstretched
};
} // namespace platform::d3d9
