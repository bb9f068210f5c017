// The window lines of a menurun script.
#include "Ventana.h"

#include "app/FrameLoop.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/VirtualScreen.h"
#include "core/procs/LogicStepCounter.h"
#include "platform/window/WindowState.h"

#include <SDL_syswm.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
// After every other header: Xlib defines macros with common names.
#include <X11/Xlib.h>

namespace
{
/// Frames a forced size may take to reach the game.
constexpr int kFramesParaTamano = 100;
/// The longest "loop".
constexpr long kSegundosDeBucle = 120;

// Looks the window up anew on each call and lends the pointer, which the platform's window entry
// keeps owning. Null when the main window has no entry, so callers check it before use.
SDL_Window* VentanaSdl()
{
    const platform::TWindow* pVentana = platform::LookupWindow(GetMainWindow());
    return pVentana != nullptr ? pVentana->pSdl.get() : nullptr;
}

/// The window's rectangle as the X server has it (SDL takes a full-screen window for the display's size
/// whether or not the window covers it); false on other drivers.
bool RectanguloEnServidor(SDL_Window* pSdl, SDL_Rect& rect)
{
    SDL_SysWMinfo info;
    // SDL reads the version the caller was built against from this field, and SDL_GetWindowWMInfo
    // fails if it is not filled in first.
    SDL_VERSION(&info.version);
    XWindowAttributes atributos{};
    // The order matters: the x11 members belong to a union and mean something only once the call
    // has succeeded and the subsystem is X11.
    if (SDL_GetWindowWMInfo(pSdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &atributos) == 0)
        return false;
    ::Window hijo = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window,
                          DefaultRootWindow(info.info.x11.display), 0, 0, &rect.x, &rect.y, &hijo);
    rect.w = atributos.width;
    rect.h = atributos.height;
    return true;
}

// Without a window the virtual screen's own size is returned, so PuntoEnVentana then maps each
// point to itself.
SDL_Point TamanoEnPantalla()
{
    SDL_Point tamano{static_cast<int>(kVirtualScreenWidth), static_cast<int>(kVirtualScreenHeight)};
    if (SDL_Window* pSdl = VentanaSdl())
        SDL_GetWindowSize(pSdl, &tamano.x, &tamano.y);
    return tamano;
}

// True only when the whole text is a decimal number from 1 to iMaximo: "0", "-3", "12x" and an
// empty text fail. A number too large for long is clamped by strtol to its limit and fails the
// maximum. iValor is written even on failure.
bool Numero(const std::string& sTexto, long iMaximo, long& iValor)
{
    char* pFin = nullptr;
    iValor = std::strtol(sTexto.c_str(), &pFin, 10);
    return pFin != sTexto.c_str() && *pFin == '\0' && iValor > 0 && iValor <= iMaximo;
}

// The result is always false, so a caller can return it directly or put it after ||.
bool Fallo(std::string& sError, const std::string& sMotivo)
{
    sError = sMotivo;
    return false;
}

double Segundos(const timeval& tiempo)
{
    return static_cast<double>(tiempo.tv_sec) + static_cast<double>(tiempo.tv_usec) * 1e-6;
}

/// Processor time of the whole process, every thread (the software renderer's among them), in seconds.
double TiempoDeProcesador()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return Segundos(uso.ru_utime) + Segundos(uso.ru_stime);
}

/// Real time, from where the script's stepped clock stands.
class CRelojReal final : public platform::IClock
{
public:
    explicit CRelojReal(uint32_t uDesdeMs) : m_uDesdeMs(uDesdeMs) {}
    uint32_t NowMs() const override
    {
        const auto transcurrido = std::chrono::steady_clock::now() - m_inicio;
        return m_uDesdeMs + static_cast<uint32_t>(
                                std::chrono::duration_cast<std::chrono::milliseconds>(transcurrido).count());
    }

private:
    uint32_t m_uDesdeMs;
    // Taken at construction, so the first reading is uDesdeMs plus almost nothing. The steady
    // clock keeps changes of the system's time out of it.
    std::chrono::steady_clock::time_point m_inicio = std::chrono::steady_clock::now();
};

// Validates the arguments, puts a real clock in place of the stepped one, runs frames until the
// time is up or the game quits, prints the differences of the counters, then hands the time
// reached back to relojPasos.
bool Bucle(const std::vector<std::string>& args, bool bVentana, platform::FakeClock& relojPasos,
           std::string& sError)
{
    long iSegundos = 0;
    if (!Numero(args[0], kSegundosDeBucle, iSegundos))
        return Fallo(sError, "loop takes 1 to " + std::to_string(kSegundosDeBucle) + " seconds");
    const bool bSinTope = args.size() > 1;
    if (bSinTope && args[1] != "uncapped")
        return Fallo(sError, "loop takes its seconds and, at most, uncapped");
    // Declared outside the block below so that it outlives the ScopedClock that refers to it and
    // can still be read afterwards.
    CRelojReal reloj(relojPasos.NowMs());
    {
        platform::ScopedClock enHora(reloj);
        SFrameLoopOptions opciones;
        opciones.bDrawNothing = !bVentana;
        opciones.bUncapped = bSinTope;
        SetFrameLoopOptions(opciones);
        // The counters run on from earlier frames, so their starting values are kept and
        // subtracted when printing.
        const uint32_t uFrames = GetFrameCounter();
        const uint32_t uPasos = GetLogicStepCounter();
        const double fProcesador = TiempoDeProcesador();
        const auto inicio = std::chrono::steady_clock::now();
        const auto fin = inicio + std::chrono::seconds(iSegundos);
        // The time is checked only between frames, so the last one may run past the end; the line
        // printed therefore gives the measured time, not the seconds asked for.
        while (std::chrono::steady_clock::now() < fin && !IsQuitRequested())
            RunLoopFrame();
        const double fReal = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::printf("loop %.2f s: cpu %.2f s, %u frames, %u steps\n", fReal,
                    TiempoDeProcesador() - fProcesador, GetFrameCounter() - uFrames,
                    GetLogicStepCounter() - uPasos);
        // Fresh options carry over only the drawing choice, so "uncapped" does not outlast this
        // line of the script.
        SFrameLoopOptions pasos;
        pasos.bDrawNothing = !bVentana;
        SetFrameLoopOptions(pasos);
    }
    // Keeps the game's time from going back: a loop of 3 s begun at 5000 ms leaves the stepped
    // clock at about 8000.
    relojPasos.Set(reloj.NowMs());
    return true;
}
} // namespace

SDL_Point PuntoEnVentana(int x, int y)
{
    const SDL_Point tamano = TamanoEnPantalla();
    // The half aims at the middle of the virtual point. In a window 1920 wide, x = 512 gives 512.5
    // * 1920 / 1024 = 960.9, pixel 960, and the last, 1023, gives 1919, still inside.
    const auto escala = [](int v, int iPantalla, float fVirtual)
    { return static_cast<int>((static_cast<float>(v) + 0.5f) * static_cast<float>(iPantalla) / fVirtual); };
    return {escala(x, tamano.x, kVirtualScreenWidth), escala(y, tamano.y, kVirtualScreenHeight)};
}

bool JugarVentana(const std::string& sVerbo, const std::vector<std::string>& args, bool bVentana,
                  platform::FakeClock& relojPasos, const std::function<void()>& frame, bool& bMio,
                  std::string& sError)
{
    // For a verb that is not one of these the result is true with bMio false, so the caller must
    // look at bMio before the result.
    bMio = sVerbo == "window" || sVerbo == "expect window" || sVerbo == "loop";
    if (!bMio)
        return true;
    // Handled before the sizes are parsed, as its arguments are seconds and an optional word.
    if (sVerbo == "loop")
        return Bucle(args, bVentana, relojPasos, sError);
    long iAncho = 0;
    long iAlto = 0;
    if (!Numero(args[0], 8192, iAncho) || !Numero(args[1], 8192, iAlto))
        return Fallo(sError, sVerbo + " takes a width and a height in pixels");
    SDL_Window* pSdl = VentanaSdl();
    if (pSdl == nullptr)
        return Fallo(sError, "the game has no window");
    const auto mide = [pSdl, iAncho, iAlto]
    {
        int iW = 0;
        int iH = 0;
        SDL_GetWindowSize(pSdl, &iW, &iH);
        return iW == iAncho && iH == iAlto;
    };
    if (sVerbo == "expect window")
    {
        // On the display itself where the driver tells, at the screen's corner.
        SDL_Rect rect{0, 0, 0, 0};
        // When the server cannot tell, SDL gives only the size; the position stays 0, 0 and the
        // corner is then not really checked.
        if (!RectanguloEnServidor(pSdl, rect))
            SDL_GetWindowSize(pSdl, &rect.w, &rect.h);
        return (rect.x == 0 && rect.y == 0 && rect.w == iAncho && rect.h == iAlto) ||
               Fallo(sError, "the window is " + std::to_string(rect.w) + "x" + std::to_string(rect.h) +
                                 " at " + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", not " +
                                 args[0] + "x" + args[1] + " at the corner");
    }
    // What a window manager does to a window that has no sizing frame, as xdotool's windowsize does; the
    // game never asked for it.
    SDL_SetWindowSize(pSdl, static_cast<int>(iAncho), static_cast<int>(iAlto));
    platform::RECT cliente{};
    for (int i = 0; i < kFramesParaTamano; ++i)
    {
        // A frame runs before each test, so that the game can take in the resize.
        frame();
        // Both SDL's size and the game's client rectangle must match; the rectangle starts at 0,
        // 0, so its right and bottom are the width and height.
        if (mide() && platform::GetClientRect(GetMainWindow(), &cliente) && cliente.right == iAncho &&
            cliente.bottom == iAlto)
            return true;
    }
    return Fallo(sError, "the window did not take the size " + args[0] + "x" + args[1]);
}
