// The pointer fixture for the keyboard managers: keys pressed through the input service, entry blocks of
// text buttons with three looks, and the look a button shows.
#pragma once

#include "../PointerFixture.h"
#include "ui/framework/controls/UIC_BotonTexto.h"

#include <SDL.h>

#include <string>
#include <vector>

/// A key as the window sees it.
struct SKey
{
    int scancode;
    int keycode;
};
inline constexpr SKey kUp{SDL_SCANCODE_UP, SDLK_UP};
inline constexpr SKey kDown{SDL_SCANCODE_DOWN, SDLK_DOWN};
inline constexpr SKey kLeft{SDL_SCANCODE_LEFT, SDLK_LEFT};
inline constexpr SKey kRight{SDL_SCANCODE_RIGHT, SDLK_RIGHT};
inline constexpr SKey kReturn{SDL_SCANCODE_RETURN, SDLK_RETURN};
inline constexpr SKey kTab{SDL_SCANCODE_TAB, SDLK_TAB};
inline constexpr SKey kSpace{SDL_SCANCODE_SPACE, SDLK_SPACE};
inline constexpr SKey kF2{SDL_SCANCODE_F2, SDLK_F2};
inline constexpr SKey kF3{SDL_SCANCODE_F3, SDLK_F3};

/// A 64 by 20 text button at (x, y) with released, pressed and highlighted backgrounds and both sounds.
inline std::string ButtonParams(int x, int y, const std::string& extra = "")
{
    const std::string at = ".X " + std::to_string(x) + " .Y " + std::to_string(y);
    return ".TEXT \"B\" .IDSELECTSOUND \"CLICK\" .IDHIGHLIGHTSOUND \"HOVER\" .FONDO [ " + at +
           " .SX 64 .SY 20 .SOLTADO [ .FILE \"look.png\" ] .PULSADO [ .FILE \"look.png\" ]"
           " .SELECCIONADO [ .FILE \"look.png\" ] ] " +
           extra;
}

class KeyboardFixture : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        m_Textures.m_Sizes["look.png"] = {64, 20};
    }
    void Down(SKey key) { Key(true, key.scancode, key.keycode, KMOD_NONE); }
    void Up(SKey key) { Key(false, key.scancode, key.keycode, KMOD_NONE); }
    void Tap(SKey key)
    {
        Down(key);
        Up(key);
    }
    /// The look whose background is shown; LOOK_COUNT for none or several.
    static uint32_t Look(const CUIC* pControl)
    {
        const auto* pButton = dynamic_cast<const CUIC_BotonTexto*>(pControl);
        uint32_t uShown = CUIC_BotonTexto::LOOK_COUNT;
        for (uint32_t uLook = 0; pButton != nullptr && uLook < CUIC_BotonTexto::LOOK_COUNT; ++uLook)
        {
            const CUIC* pBack = pButton->GetBackground(uLook);
            if (pBack == nullptr || !pBack->IsActive())
                continue;
            if (uShown != CUIC_BotonTexto::LOOK_COUNT)
                return CUIC_BotonTexto::LOOK_COUNT;
            uShown = uLook;
        }
        return uShown;
    }
    /// The messages of the number received since the last look; every message is then forgotten.
    std::vector<SReceived> Only(uint32_t uMsg)
    {
        std::vector<SReceived> found;
        for (const SReceived& received : Take())
            if (received.uMsg == uMsg)
                found.push_back(received);
        return found;
    }
    /// After a failed start: no control under the screen and no 2-D object.
    void ExpectNothingLeft()
    {
        m_pTree->UpdateAll();
        EXPECT_EQ(m_pTree->FindNode(m_pScreen)->FirstChild(), nullptr);
        EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
    }
    /// Forgets the messages and sounds so far.
    void Forget()
    {
        Take();
        m_Sound.Take();
    }
};

inline constexpr uint32_t kReleased = CUIC_BotonTexto::LOOK_SOLTADO;
inline constexpr uint32_t kPressed = CUIC_BotonTexto::LOOK_PULSADO;
inline constexpr uint32_t kHighlighted = CUIC_BotonTexto::LOOK_SELECCIONADO;
