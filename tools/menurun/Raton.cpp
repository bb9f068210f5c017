// menurun's pointer and key lines.
#include "Raton.h"

#include "ProcSearch.h"
#include "PuntoCentral.h"
#include "Ventana.h"

#include "app/FrameLoop.h"
#include "app/MainWindow.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/controls/UIC_Text.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace
{
/// Frames a button is held before a drag moves: longer than the map's hold delay.
constexpr int kFramesSostenido = 5;
/// Pixels a drag moves a frame, as a quick hand does.
constexpr float kPasoArrastre = 24.0f;
/// The farthest a group's icon is looked for around its projected point, in pixels.
constexpr int kRadioIcono = 40;
/// The step of the grid a province's point is looked for on.
constexpr int kPasoRejilla = 8;

// The pointer as the script last left it, in the 1024 x 768 coordinates that PuntoDe accepts;
// PuntoEnVentana converts them when an event is built. Motion and Boton update the one global
// copy, so each script line goes on from the position and the held buttons of the line before.
struct SRaton
{
    int x = 512;
    int y = 384;
    uint32_t uBotones = 0; ///< SDL_BUTTON masks held
};
SRaton g_Raton;

// Always returns false, so a check can set its reason and fail in one expression, also as the
// right side of an ||.
bool Fallo(std::string& sError, const std::string& sMotivo)
{
    sError = sMotivo;
    return false;
}

// The whole text must be a decimal number within the limits: "12a" fails at the letter and an
// empty text because nothing was read. iValor is written even when the result is false.
bool Numero(const std::string& sTexto, long iMin, long iMax, long& iValor)
{
    char* pFin = nullptr;
    iValor = std::strtol(sTexto.c_str(), &pFin, 10);
    return pFin != sTexto.c_str() && *pFin == '\0' && iValor >= iMin && iValor <= iMax;
}

// SDL returns 1 for a queued event, 0 for one an event filter dropped and a negative value for an
// error. A refusal is only printed, and the script goes on.
void Empujar(SDL_Event& event)
{
    if (SDL_PushEvent(&event) != 1)
        std::fprintf(stderr, "menurun: a window event was refused: %s\n", SDL_GetError());
}

// Both ends are converted before they are subtracted, so the relative motion is in the same window
// units as the position. The held buttons go along, which makes a move between press and release
// read as a drag.
void Motion(int x, int y)
{
    const SDL_Point punto = PuntoEnVentana(x, y);
    const SDL_Point antes = PuntoEnVentana(g_Raton.x, g_Raton.y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = g_Raton.uBotones;
    event.motion.x = punto.x;
    event.motion.y = punto.y;
    event.motion.xrel = punto.x - antes.x;
    event.motion.yrel = punto.y - antes.y;
    Empujar(event);
    g_Raton.x = x;
    g_Raton.y = y;
}

/// The pointer's way to (x, y), a frame a step.
void MoverA(int x, int y, const std::function<void()>& frame)
{
    const float dx = static_cast<float>(x - g_Raton.x);
    const float dy = static_cast<float>(y - g_Raton.y);
    // At least one step, so a move to the pointer's own place still sends an event and runs a
    // frame. From x 512 to 572 the way is 60 pixels, 2.5 steps rounded up to 3, with stops at 532,
    // 552 and 572.
    const int iPasos = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / kPasoArrastre)));
    // The start is copied because Motion overwrites g_Raton at each step. Every stop is worked out
    // from this start, so rounding does not add up and the last one falls exactly on the target.
    const int x0 = g_Raton.x;
    const int y0 = g_Raton.y;
    for (int i = 1; i <= iPasos; ++i)
    {
        Motion(x0 + static_cast<int>(std::lround(dx * static_cast<float>(i) / static_cast<float>(iPasos))),
               y0 + static_cast<int>(std::lround(dy * static_cast<float>(i) / static_cast<float>(iPasos))));
        frame();
    }
}

// The event takes its place from g_Raton, so the pointer has to be moved there first.
void Boton(bool bAbajo, uint8_t uBoton)
{
    const SDL_Point punto = PuntoEnVentana(g_Raton.x, g_Raton.y);
    SDL_Event event{};
    event.type = bAbajo ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = uBoton;
    event.button.state = bAbajo ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = punto.x;
    event.button.y = punto.y;
    Empujar(event);
    // The mask is kept for later Motion events: a button stays in it until its own release, across
    // script lines too.
    if (bAbajo)
        g_Raton.uBotones |= SDL_BUTTON(uBoton);
    else
        g_Raton.uBotones &= ~SDL_BUTTON(uBoton);
}

bool BotonDe(const std::vector<std::string>& args, size_t i, uint8_t& uBoton, std::string& sError)
{
    // The button word is optional; where args ends before i, the left one is meant.
    if (args.size() <= i || args[i] == "left")
        uBoton = SDL_BUTTON_LEFT;
    else if (args[i] == "middle")
        uBoton = SDL_BUTTON_MIDDLE;
    else if (args[i] == "right")
        uBoton = SDL_BUTTON_RIGHT;
    else
        return Fallo(sError, "a button is left, middle or right, not " + args[i]);
    return true;
}

// Searched for again at each call and not kept, since the screen can come and go between script
// lines. Null without a process tree or a live map screen.
CUIGameGestMapa* Mapa()
{
    CProcTree* pArbol = GetGameRoot();
    return pArbol != nullptr ? FindLiveProc<CUIGameGestMapa>(&pArbol->GetRoot()) : nullptr;
}

// Camara, Militar and MapaGestion pass a missing map on as null, so one test of their result
// covers both the screen and the service.
const game::ICamera* Camara()
{
    const CUIGameGestMapa* pMapa = Mapa();
    return pMapa != nullptr ? pMapa->GetCamara() : nullptr;
}
const svcGestorMilitar* Militar()
{
    const CUIGameGestMapa* pMapa = Mapa();
    return pMapa != nullptr ? pMapa->GetGestorMilitar() : nullptr;
}
const svcMapaGestion* MapaGestion()
{
    const CUIGameGestMapa* pMapa = Mapa();
    return pMapa != nullptr ? pMapa->GetMapaGestion() : nullptr;
}

// Reached through the game mode process and not through the map screen, so names can be looked up
// with no map on show.
const CEstadoJuego* Estado()
{
    CProcTree* pArbol = GetGameRoot();
    CGameModeBaseProc* pModos = pArbol != nullptr ? FindGameModeBase(*pArbol) : nullptr;
    return pModos != nullptr ? static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState))
                             : nullptr;
}

/// Names are written without the spaces they may end in.
bool MismoNombre(const StrHandle& hNombre, const std::string& sNombre)
{
    std::string s = hNombre ? hNombre.Text() : "";
    // Only the game's name is trimmed; the script's text is compared as written, capitals
    // included.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s == sNombre;
}

/// The army (0), fleet (1) or province (2) of that id, or of that name: an army's or a fleet's as the
/// game shows it, a province's definition identifier. 0 when none.
uint32_t IdDe(uint32_t uTipo, const std::string& sTexto)
{
    long iID = 0;
    // A number is taken as the id without looking whether anything has it, so a name made only of
    // digits cannot be found by name. Ids start at 1 because 0 means none.
    if (Numero(sTexto, 1, 0x7FFFFFFF, iID))
        return static_cast<uint32_t>(iID);
    const CEstadoJuego* pEstado = Estado();
    if (pEstado == nullptr)
        return 0;
    // Where several share a name, the first in the state's own order is taken; the same goes for
    // fleets and provinces below.
    if (uTipo == 0)
        for (const SEjercito* p = pEstado->FirstEjercito(); p != nullptr; p = pEstado->NextEjercito(p))
            if (MismoNombre(p->hName, sTexto))
                return p->uIDEjercito;
    if (uTipo == 1)
        for (const TFlota* p = pEstado->FirstFlota(); p != nullptr; p = pEstado->NextFlota(p))
            if (MismoNombre(p->hNombre, sTexto))
                return p->uIDFlota;
    if (uTipo == 2)
    {
        const CDatosMapaGestion& mapa = pEstado->GetDatosMapa();
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            if (MismoNombre(mapa.GetIDDefProvincia(p->uIDThis), sTexto))
                return p->uIDThis;
    }
    return 0;
}

/// 0 army, 1 fleet, 2 province; 3 none of these.
uint32_t TipoDe(const std::string& sTipo)
{
    return sTipo == "army" ? 0 : sTipo == "fleet" ? 1 : sTipo == "province" ? 2 : 3;
}

/// The central point of the grid points where bMuestra holds, into punto; false when there is none.
bool PuntoCentralEn(int x0, int y0, int x1, int y1, int iPaso, const std::function<bool(int, int)>& bMuestra,
                    SDL_Point& punto)
{
    const auto central = PuntoCentral(x0, y0, x1, y1, iPaso, bMuestra);
    // punto keeps its old value when no grid point matched.
    if (central)
        punto = {central->x, central->y};
    return central.has_value();
}

/// Where the campaign map shows the army, fleet or province with the id.
bool PuntoEnMapa(uint32_t uTipo, uint32_t uID, SDL_Point& punto, std::string& sError)
{
    CUIGameGestMapa* pMapa = Mapa();
    const game::ICamera* pCamara = Camara();
    if (pMapa == nullptr || pCamara == nullptr)
        return Fallo(sError, "no campaign map is on show");
    if (uTipo == 2)
    {
        // A point counts only if the province is picked there and the pick with FiltroNoProvincia
        // finds nothing, so an icon lying over the province does not take the click meant for it.
        const auto muestra = [pMapa, uID](int x, int y)
        {
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            return pMapa->PickProvincia(fx, fy) == uID &&
                   !pMapa->PickEnPantalla(fx, fy, &CUIGameGestMapa::FiltroNoProvincia).Hay();
        };
        // The whole screen is sampled every 8 pixels, so a province of which only a sliver shows
        // can fall between the points and be reported as not shown.
        return PuntoCentralEn(0, 0, 1023, 767, kPasoRejilla, muestra, punto) ||
               Fallo(sError, "the map shows no point of province " + std::to_string(uID));
    }
    const svcGestorMilitar* pMilitar = Militar();
    const CAgrupacionMilitar* pGrupo = pMilitar != nullptr ? pMilitar->GetAgrupacion(uTipo, uID) : nullptr;
    if (pGrupo == nullptr)
        return Fallo(sError, std::string(uTipo == 0 ? "army " : "fleet ") + std::to_string(uID) +
                                 " is not on the map");
    // The projected position is only where the search starts. With the centre at (300, 200) the
    // icon is looked for from (260, 160) to (340, 240), every 2 pixels.
    const TVector2 centro = pCamara->ProjectToScreen(pGrupo->GetPosicionFigura());
    const uint32_t uKind = uTipo == 0 ? CUIGameGestMapa::PICK_EJERCITO : CUIGameGestMapa::PICK_FLOTA;
    const auto muestra = [pMapa, uID, uKind](int x, int y)
    {
        const pick_mapa::SPick pick = pMapa->PickEnPantalla(static_cast<float>(x), static_cast<float>(y),
                                                            &CUIGameGestMapa::FiltroAgrupacion);
        // The pick must give this very group, so points where another icon lies on top do not
        // count.
        return pick.Hay() && pick.uTipo == uKind && pick.uID == uID;
    };
    const int cx = static_cast<int>(centro.x);
    const int cy = static_cast<int>(centro.y);
    return PuntoCentralEn(cx - kRadioIcono, cy - kRadioIcono, cx + kRadioIcono, cy + kRadioIcono, 2, muestra,
                          punto) ||
           Fallo(sError, "the map shows no icon of " + std::string(uTipo == 0 ? "army " : "fleet ") +
                             std::to_string(uID));
}

/// A point of two words from args[i]; false with the reason.
bool PuntoDe(const std::vector<std::string>& args, size_t i, SDL_Point& punto, std::string& sError)
{
    if (args.size() < i + 2)
        return Fallo(sError, "a point is two words: X Y, army ID, fleet ID or province ID");
    long iA = 0;
    long iB = 0;
    // Two numbers within the screen are a plain point. A pair such as 1100 300 falls through, is
    // no known kind either and is refused below as no point.
    if (Numero(args[i], 0, 1023, iA) && Numero(args[i + 1], 0, 767, iB))
    {
        punto = {static_cast<int>(iA), static_cast<int>(iB)};
        return true;
    }
    const uint32_t uTipo = TipoDe(args[i]);
    const uint32_t uID = uTipo <= 2 ? IdDe(uTipo, args[i + 1]) : 0;
    if (uID == 0)
        return Fallo(sError, "\"" + args[i] + " " + args[i + 1] + "\" is no point");
    return PuntoEnMapa(uTipo, uID, punto, sError);
}

// Holds a key by sending a key-down before each frame, then one key-up. For 3 frames the repeat
// flag goes 0, 1, 1, and a fourth frame runs after the release so that it is handled before the
// next script line.
bool Sostener(const std::vector<std::string>& args, const std::function<void()>& frame, std::string& sError)
{
    // KEY_A and A name the same key: the prefix is cut off because SDL's own key names do not have
    // it.
    std::string sNombre = args[0].rfind("KEY_", 0) == 0 ? args[0].substr(4) : args[0];
    const SDL_Keycode tecla = SDL_GetKeyFromName(sNombre.c_str());
    long iFrames = 0;
    if (tecla == SDLK_UNKNOWN)
        return Fallo(sError, "no key is named " + args[0]);
    if (!Numero(args[1], 1, 1000, iFrames))
        return Fallo(sError, "hold takes a key and 1 to 1000 frames");
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = tecla;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(tecla);
    for (long i = 0; i < iFrames; ++i)
    {
        // Held keys repeat, as a keyboard does.
        event.key.repeat = i > 0 ? 1 : 0;
        Empujar(event);
        frame();
    }
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.repeat = 0;
    Empujar(event);
    frame();
    return true;
}

// Checks the three signs of a hover in turn: the map's record of the object under the pointer, the
// group's highlight and the tooltip's text. It runs no frames, so the pointer must have been moved
// and the map updated by earlier lines.
bool EsperarHover(const std::vector<std::string>& args, std::string& sError)
{
    const uint32_t uTipo = TipoDe(args[0]);
    // Provinces are left out: kinds above 1 give id 0 and end in the message below.
    const uint32_t uID = uTipo <= 1 ? IdDe(uTipo, args[1]) : 0;
    if (uID == 0)
        return Fallo(sError, "expect hover takes army or fleet and an id or name");
    CUIGameGestMapa* pMapa = Mapa();
    const svcGestorMilitar* pMilitar = Militar();
    if (pMapa == nullptr || pMilitar == nullptr)
        return Fallo(sError, "no campaign map is on show");
    const CUIGameGestMapa::sInfoInteract& hover = pMapa->GetInfoInteract();
    const int32_t iKind = uTipo == 0 ? CUIGameGestMapa::PICK_EJERCITO : CUIGameGestMapa::PICK_FLOTA;
    if (hover.objType != iKind || hover.uIDObj != uID)
        return Fallo(sError, "the map hovers kind " + std::to_string(hover.objType) + " id " +
                                 std::to_string(hover.uIDObj) + ", not " + args[0] + " " + args[1]);
    const CAgrupacionMilitar* pGrupo = pMilitar->GetAgrupacion(uTipo, uID);
    if (pGrupo == nullptr || !pGrupo->IsResaltado())
        return Fallo(sError, args[0] + " " + args[1] + " is hovered but not highlighted");
    const auto* pTooltip = dynamic_cast<const CUIC_Text*>(pMapa->GetControl(FourCC("GTTP")));
    // The conditional gives a handle of its own, whose life the reference extends to the end of
    // the function, so it may be read after the tooltip test.
    const StrHandle& hTexto = pTooltip != nullptr ? pTooltip->GetTextInfo().hText : StrHandle();
    // The order matters: the handle is tested before its text is read, and an empty text counts as
    // no tooltip.
    if (pTooltip == nullptr || !pTooltip->IsActive() || !hTexto || hTexto.Text()[0] == '\0')
        return Fallo(sError, args[0] + " " + args[1] + " is hovered but its tooltip does not show");
    std::printf("hover %s %s \"%s\"\n", args[0].c_str(), args[1].c_str(), hTexto.Text());
    return true;
}

// Asks the map service which province the group is in, so nothing has to be visible on the screen.
// The group and the province may each be given by id or by name.
bool EsperarEn(const std::vector<std::string>& args, std::string& sError)
{
    const uint32_t uTipo = TipoDe(args[0]);
    const uint32_t uID = uTipo <= 1 ? IdDe(uTipo, args[1]) : 0;
    const uint32_t uProvincia = IdDe(2, args[2]);
    if (uID == 0 || uProvincia == 0)
        return Fallo(sError, "expect at takes army or fleet, an id or name and a province");
    const svcMapaGestion* pMapa = MapaGestion();
    if (pMapa == nullptr)
        return Fallo(sError, "no campaign is in play");
    const uint32_t uAhi = pMapa->GetIDProvinciaAgrupacion(uTipo, uID);
    return uAhi == uProvincia || Fallo(sError, args[0] + " " + args[1] + " is in province " +
                                                   std::to_string(uAhi) + ", not " + args[2]);
}

// The screen is asked for as well as the service, and the mode is compared as a number from 0 to
// 2.
bool EsperarModo(const std::vector<std::string>& args, std::string& sError)
{
    long iModo = 0;
    if (!Numero(args[0], 0, 2, iModo))
        return Fallo(sError, "expect mapmode takes 0, 1 or 2");
    const svcMapaGestion* pMapa = MapaGestion();
    const CUIGameGestMapa* pPantalla = Mapa();
    if (pMapa == nullptr || pPantalla == nullptr)
        return Fallo(sError, "no campaign map is on show");
    return pMapa->GetMapMode() == iModo ||
           Fallo(sError, "the map is in mode " + std::to_string(pMapa->GetMapMode()) + ", not " + args[0]);
}

/// The screen's centre, where the view's motion is read.
constexpr float kCentroX = 512.0f;
constexpr float kCentroY = 384.0f;
/// Pixels the ground must have slid on the screen for the view to count as moved that way.
constexpr float kDeslizMinimo = 8.0f;

// Compares the camera with the last look, which the two statics hold. Every call that finds a
// camera renews them, whatever it asks and even if it then fails. They start at zero, so the first
// look of a run is measured from the origin; a script takes one look before the motion it wants to
// check.
bool EsperarCamara(const std::vector<std::string>& args, std::string& sError)
{
    static TVector3 s_Visto{};
    static TVector3 s_SueloVisto{};
    const game::ICamera* pCamara = Camara();
    const CUIGameGestMapa* pMapa = Mapa();
    if (pCamara == nullptr || pMapa == nullptr)
        return Fallo(sError, "no camera");
    const TVector3 ahora = pCamara->GetPosition();
    const TVector3 antes = s_Visto;
    s_Visto = ahora;
    // Where the ground under the centre at the last look lies now: the view moved the other way.
    const TVector2 suelo = pCamara->ProjectToScreen(s_SueloVisto);
    // Has to come after the projection above, which still needs the ground point of the last look.
    // The new point is for the next call.
    s_SueloVisto = pMapa->ScreenToMapa(kCentroX, kCentroY);
    const float fMovido = std::hypot(ahora.x - antes.x, ahora.y - antes.y, ahora.z - antes.z);
    if (args[0] == "moved" || args[0] == "still")
    {
        std::printf("camera %.0f %.0f %.0f\n", static_cast<double>(ahora.x), static_cast<double>(ahora.y),
                    static_cast<double>(ahora.z));
        // Up to one world unit of travel, measured over all three axes, still counts as standing
        // still.
        const bool bMovida = fMovido > 1.0f;
        return bMovida == (args[0] == "moved") ||
               Fallo(sError, std::string("the camera ") + (bMovida ? "moved" : "stood still"));
    }
    // The sign is turned round because the view moves against the ground. If the old ground point
    // now lies at (472, 390), dx is 40 and dy is -6: the ground slid left and the view moved
    // right.
    const float dx = kCentroX - suelo.x;
    const float dy = kCentroY - suelo.y;
    const bool bDireccion = args[0] == "right" || args[0] == "left" || args[0] == "up" || args[0] == "down";
    if (bDireccion)
    {
        // The named direction needs more than 8 pixels and must outweigh the other axis, so an
        // even diagonal of 20 and 20 passes for neither.
        const bool bAsi = args[0] == "right"  ? dx > kDeslizMinimo && std::abs(dy) < dx
                          : args[0] == "left" ? -dx > kDeslizMinimo && std::abs(dy) < -dx
                          : args[0] == "up"   ? -dy > kDeslizMinimo && std::abs(dx) < -dy
                                              : dy > kDeslizMinimo && std::abs(dx) < dy;
        return bAsi || Fallo(sError, "the view did not move " + args[0] + ": the ground slid " +
                                         std::to_string(static_cast<int>(-dx)) + ", " +
                                         std::to_string(static_cast<int>(-dy)) + " pixels");
    }
    if (args[0] != "inside" && args[0] != "whole")
        return Fallo(sError, "expect camera takes moved, still, right, left, up, down, inside or whole");
    const svcMapaGestion* pGestion = MapaGestion();
    TVector3 vMin{};
    TVector3 vMax{};
    if (pGestion == nullptr || !pGestion->GetCajaProvincias(vMin, vMax))
        return Fallo(sError, "the map has no bounds");
    const std::string sCaja = "the map (" + std::to_string(vMin.x) + ", " + std::to_string(vMin.z) + " to " +
                              std::to_string(vMax.x) + ", " + std::to_string(vMax.z) + ")";
    if (args[0] == "whole")
    {
        // Every corner of the map on the screen.
        for (const float x : {vMin.x, vMax.x})
            for (const float z : {vMin.z, vMax.z})
            {
                // The corners are taken at the box's lowest height, the same level that the
                // "inside" check uses as its ground.
                const TVector2 p = pCamara->ProjectToScreen(TVector3{x, vMin.y, z});
                // Dividing by the screen scale brings the projected point back to the 1024 x 768
                // layout that the limits are given in.
                const float fX = p.x / GetScreenScaleX();
                const float fY = p.y / GetScreenScaleY();
                // Written as a negated range so that a coordinate that is not a number counts as
                // off the screen.
                if (!(fX >= 0.0f && fX <= 1024.0f && fY >= 0.0f && fY <= 768.0f))
                    return Fallo(sError, "the corner " + std::to_string(x) + ", " + std::to_string(z) + " of " +
                                             sCaja + " is drawn at " + std::to_string(fX) + ", " +
                                             std::to_string(fY) + ", off the screen");
            }
        return true;
    }
    // The ground in the middle of the screen is on the map.
    const game::ICamera::SScreenRay rayo = pCamara->UnprojectScreen(512.0f, 384.0f);
    // A level or rising ray never comes down to the ground; refusing it here also keeps the
    // division below from a zero divisor.
    if (!(rayo.direction.y < 0.0f))
        return Fallo(sError, "the middle of the screen shows no ground");
    // The distance along the ray to the plane at vMin.y: from a height of 100 with a direction of
    // -0.5 down to 0, t is 200.
    const float t = (vMin.y - rayo.origin.y) / rayo.direction.y;
    const float fX = rayo.origin.x + rayo.direction.x * t;
    const float fZ = rayo.origin.z + rayo.direction.z * t;
    // A unit's slack for the rounding of the camera's own clamp.
    constexpr float kHolgura = 1.0f;
    return (fX >= vMin.x - kHolgura && fX <= vMax.x + kHolgura && fZ >= vMin.z - kHolgura &&
            fZ <= vMax.z + kHolgura) ||
           Fallo(sError, "the middle of the screen shows " + std::to_string(fX) + ", " + std::to_string(fZ) +
                             ", outside " + sCaja);
}
} // namespace

// Plays one pointer, key or map check line. For a verb that is not its own it returns true with
// bMio false, so the caller must look at bMio before it takes true as done.
bool JugarRaton(const std::string& sVerbo, const std::vector<std::string>& args,
                const std::function<void()>& frame, bool& bMio, std::string& sError)
{
    bMio = sVerbo == "move" || sVerbo == "press" || sVerbo == "release" || sVerbo == "drag" ||
           sVerbo == "wheel" || sVerbo == "hold" || sVerbo == "expect hover" || sVerbo == "expect at" ||
           sVerbo == "expect camera" || sVerbo == "expect mapmode";
    if (!bMio)
        return true;
    // This verb and the four checks after it read their arguments in their own way, so they are
    // handled before the first two words are taken as a point.
    if (sVerbo == "hold")
        return Sostener(args, frame, sError);
    if (sVerbo == "expect hover")
        return EsperarHover(args, sError);
    if (sVerbo == "expect at")
        return EsperarEn(args, sError);
    if (sVerbo == "expect camera")
        return EsperarCamara(args, sError);
    if (sVerbo == "expect mapmode")
        return EsperarModo(args, sError);
    SDL_Point punto{};
    // The place is worked out before the pointer moves, from the map as it stands now; an army,
    // fleet or province that is not shown fails the line with no event sent.
    if (!PuntoDe(args, 0, punto, sError))
        return false;
    if (sVerbo == "move")
    {
        MoverA(punto.x, punto.y, frame);
        return true;
    }
    if (sVerbo == "wheel")
    {
        long iMuescas = 0;
        // A wheel event without notches would do nothing, so 0 is refused.
        if (args.size() != 3 || !Numero(args[2], -20, 20, iMuescas) || iMuescas == 0)
            return Fallo(sError, "wheel takes a point and -20 to 20 notches, not 0");
        // The pointer goes to the place first, so the notches arrive with it already there.
        MoverA(punto.x, punto.y, frame);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = static_cast<int32_t>(iMuescas);
        event.wheel.preciseY = static_cast<float>(iMuescas);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Empujar(event);
        frame();
        return true;
    }
    uint8_t uBoton = SDL_BUTTON_LEFT;
    if (sVerbo == "drag")
    {
        SDL_Point fin{};
        // The end and the button are settled before the first event, so a bad line never leaves a
        // button held. The end is also looked up before the drag can change what the map shows.
        if (!PuntoDe(args, 2, fin, sError) || !BotonDe(args, 4, uBoton, sError))
            return false;
        MoverA(punto.x, punto.y, frame);
        Boton(true, uBoton);
        // The button rests for 5 frames first, so that the map takes the motion that follows as a
        // drag and not as a quick click.
        for (int i = 0; i < kFramesSostenido; ++i)
            frame();
        MoverA(fin.x, fin.y, frame);
        // One more frame at the end point before the button goes up, and another after it so that
        // the release is handled within this line.
        frame();
        Boton(false, uBoton);
        frame();
        return true;
    }
    // The point takes the first two words, so the optional button is the third.
    if (!BotonDe(args, 2, uBoton, sError))
        return false;
    MoverA(punto.x, punto.y, frame);
    // "press" leaves the button down for the lines that follow, until a "release" of the same
    // button. A release moves to its own point first, so a press and a release at different places
    // also drag, without the rest that "drag" makes.
    Boton(sVerbo == "press", uBoton);
    frame();
    return true;
}
