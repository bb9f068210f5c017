// CNavalModelMainUI: the screen of a naval battle. It moves the camera from the mouse and the keys, keeps
// track of whether the mouse is over the sea, and turns the rest of its controls' messages into the human
// naval player's calls: a left release becomes a click on the ship under the cursor, a right drag a course
// towards the sea point under it, the ship list's buttons and the order panel's buttons the player's own
// messages. It holds no battle logic.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "naval/mode/FlechaNaval.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAIJugadorNavalHumano;
class CFuenteBarcosNaval;
class CRayPicker;
class CUI_LUANavalManager;
class svcDatosArranque;
class svcGestorBarcos;
class svcMapaNaval;
namespace game
{
class ICamera;
}

class CNavalModelMainUI : public CUI
{
public:
    static constexpr const char* kNombreReceptor = "NavalModelMainUI";
    /// The ship list's buttons and the order panel, as the player hears them.
    static constexpr uint32_t MSG_GAME_SELECTOR_BARCO_PRESSED = 69;
    static constexpr uint32_t MSG_CAMERA_CHANGED = 70;
    /// How far a pixel of the middle drag moves the camera.
    static constexpr float kArrastreEscala = 1.0f / 225.0f;
    /// The wind arrow's length for each unit of the wind's force (at most 12: a ship of the line's length).
    static constexpr float kLargoPorFuerzaViento = 500.0f;

    struct sInfoMDrag
    {
        bool bDragActive = false;
        int32_t lastPos[2] = {0, 0};
    };

    explicit CNavalModelMainUI(CProc* pParent);
    ~CNavalModelMainUI() override;

    /// Registers the screen under its own name, reads the arrows' models and the tutorial's script, and makes
    /// itself known to the human naval player that opened it.
    bool ReadUIData(const CSBNode& node) override;
    void OnClose() override;
    /// The player is going: nothing of it is reached afterwards.
    void Desenlazar() { m_pJugador = nullptr; }
    void OnUIMessage(sUIMsg& msg) override;
    /// Messages sent to the screen's name are ignored.
    void OnMessage(const sMsg*) override {}
    void Suspend() override;
    void Resume() override;
    /// The minimap, the signs over the ships and the compass follow the ships and the camera; the way-back
    /// arrow stands at a selected ship off the map, pointing to the middle of the map.
    void Update() override;

    /// The campaign player whose ships the ship list shows.
    void SetJugador(uint32_t uIDJugador);
    /// The battle's players and scenery: the minimap is drawn for them (the local player's side among
    /// them, 1 attacking), the casualty counter shows their countries.
    void SetBatalla(uint32_t uIDAtacante, uint32_t uIDDefensor, uint32_t uMiBando,
                    const StrHandle& hEscenario);
    uint32_t GetJugador() const { return m_uIDJugador; }
    /// Takes the cursor unless an order mode fixed it; from the hover only while the mouse is over the sea.
    void SetCursor(const char* pszCursor, bool bDesdeHover);
    void SetFixedCursor(bool bFijo) { m_bFixedCursor = bFijo; }
    /// Asks the player what the cursor over that screen point means and takes that state's cursor; nothing
    /// while the mouse is off the sea or the screen is suspended.
    void RefrescarHover(int32_t x, int32_t y);
    /// The same at the pointer's last point: ships sail under a pointer that rests.
    void RefrescarHover() { RefrescarHover(m_mouse[0], m_mouse[1]); }

    /// What the order panel and the selected ship's viewer show of the selection.
    struct SSeleccionVista
    {
        uint32_t uIDPrimero = 0; ///< the first selected ship, 0 for none
        uint32_t uAcciones = 0;  ///< the common action flags
        int32_t iMunicion = -1;
        bool bAutoBabor = false;
        bool bAutoEstribor = false;
        float fApertura = 1.0f;
        bool bAnclado = false;
        const std::vector<uint32_t>* pSeleccion = nullptr; ///< every selected ship, for the minimap
    };
    /// Shows the selection: the ship bar's pressed ship and order panel, the viewer's ship.
    void MostrarSeleccion(const SSeleccionVista& vista);
    /// The pause sign shown and the ship bar suspended while paused; shown again and resumed after.
    void MostrarPausa(bool bPausa);
    /// A ship gone from the battle leaves the ship bar and the viewer.
    void QuitarBarco(uint32_t uIDBarco);
    /// Per-ship values on the ship bar: reload of battery 0 or 1, anchor manoeuvre, enemy in a cone.
    void MostrarRecarga(uint32_t uIDBarco, uint32_t uLado, float fFraccion);
    void MostrarAncla(uint32_t uIDBarco, float fFraccion);
    void MostrarEnemigoEnCono(uint32_t uIDBarco, uint32_t uLado, bool bEnCono);
    /// While a course is dragged: the course arrow from the ship along the direction, its end at the dragged
    /// sea point, and the wind arrow at the ship along the wind, as long as the force (none without wind).
    void MostrarRumbo(const TVector2& desde, const TVector2& direccion);
    /// The drag has ended: both arrows hidden.
    void OcultarRumbo();
    const CFlechaNaval& GetFlechaRumbo() const { return m_FlechaRumbo; }
    const CFlechaNaval& GetFlechaViento() const { return m_FlechaViento; }
    const CFlechaNaval& GetFlechaRegreso() const { return m_FlechaRegreso; }
    /// The tutorial's script, read when the screen opened in a tutorial, begins its sequence.
    void IniciarTutorial();
    CUI_LUANavalManager* GetLUAManager() const { return m_pLUAManager; }
    /// The chat is shown, and talks to the other machines, in a network battle only.
    void MostrarChat(bool bEnRed);
    /// The camera follows the ship until another camera move.
    void SeguirBarco(uint32_t uIDBarco);
    /// The ship at a place of the ship bar's list; 0 for none.
    uint32_t BarcoDeLista(uint32_t uIndice) const;
    /// The sail trim on the ship bar.
    void MostrarTrimado(uint32_t uIDBarco, float fTrimado);
    /// A hit: its whole-number value (minus the damage) taken from the side's casualty bar; the ship bar and
    /// the viewer show the ship's condition again, the bar's information panel too when it is hovered.
    void MostrarImpacto(uint32_t uIDBarco, uint32_t uBando, int32_t iValor, bool bHover);
    /// One of the signs over a ship (`CUIC_GestorControlesBarcos::EIcono`).
    void MostrarSigno(uint32_t uIDBarco, uint32_t uIcono, bool bActivo);
    /// The time a ship may stay off the map, blinking faster as it runs out; 0 hides the sign.
    void MostrarFueraMapa(uint32_t uIDBarco, uint32_t uMs);

    bool IsInCombatZone() const { return m_bInCombatZone; }
    uint32_t GetCtrlUnderMouse() const { return m_uCtrlUnderMouse; }
    bool GetAltKey() const { return m_bAltKey; }
    const sInfoMDrag& GetInfoMDrag() const { return m_InfoMDrag; }
    /// The camera's movement that the middle drag asked for last.
    const TVector3& GetMovimientoArrastre() const { return m_MovArrastre; }
    const StrHandle& GetCursor() const { return m_hCursor; }
    int32_t GetHoverState() const { return m_iHover; }
    uint32_t GetHoverBarco() const { return m_uHoverBarco; }
    const StrHandle& GetScriptTutorial() const { return m_strScriptTutorial; }

protected:
    /// The ship under a screen point (0: none); `bAlgo` tells whether anything else was picked.
    virtual uint32_t BarcoBajo(int32_t x, int32_t y, bool& bAlgo) const;
    /// The sea point under a screen point; false when the ray misses the sea.
    virtual bool PuntoMar(int32_t x, int32_t y, TVector2& punto) const;
    virtual bool IsFullScreen() const;
    virtual game::ICamera* Camara() const;
    /// The scenery's wind: its direction (a heading) and its force.
    virtual void Viento(float& fDireccion, float& fFuerza) const;

private:
    CAIJugadorNavalHumano* Jugador() const;
    /// The mouse's own messages over the sea and the edges; false when the message is consumed.
    bool CamaraYZona(sUIMsg& msg);
    /// False when the key moved the camera and so is consumed.
    bool TeclaCamara(const sUIMsg& msg);
    /// A button under the pointer or no longer: the control under the mouse; false when consumed.
    bool BotonBajoRaton(sUIMsg& msg);
    /// The hovered ship's box 'CURB' 50 pixels above the ship, with its crew, sail and hull bars; hidden
    /// unless the pointer is over a ship.
    void MostrarCajaHover();
    /// The buttons outside the sea; false when consumed.
    bool Botones(sUIMsg& msg);
    void ArrastreMedio(const sUIMsg& msg);
    void MoverCamara(const TVector3& direccion);
    /// The minimap's ship icons and camera marker, and the signs over the ships, where they now are.
    void RefrescarMapas();
    void SoltarTeclasCamara();
    void Pasar(sUIMsg& msg);
    void ColocarFlechaRegreso();

    /// The ship widgets' view of the battle, attached at the screen's node for its controls to find.
    std::unique_ptr<CFuenteBarcosNaval> m_pFuenteBarcos;
    game::ICamera* m_pCamara = nullptr;
    CRayPicker* m_pPicker = nullptr;
    svcMapaNaval* m_pMapa = nullptr;
    svcGestorBarcos* m_pBarcos = nullptr;
    CAIJugadorNavalHumano* m_pJugador = nullptr;
    uint32_t m_uIDJugador = 0;
    sInfoMDrag m_InfoMDrag;
    TVector3 m_MovArrastre{};
    bool m_bInCombatZone = true;
    uint32_t m_uCtrlUnderMouse = 0;
    uint32_t m_uParteBajoRaton = 0;
    StrHandle m_OrientArrowFile;
    StrHandle m_WindArrowFile;
    StrHandle m_CenterArrowFile;
    CFlechaNaval m_FlechaRumbo;
    CFlechaNaval m_FlechaViento;
    CFlechaNaval m_FlechaRegreso;
    bool m_bAltKey = false;
    bool m_bFixedCursor = false;
    StrHandle m_strScriptTutorial;
    StrHandle m_hCursor;
    int32_t m_mouse[2] = {0, 0};
    int32_t m_iHover = 0;
    uint32_t m_uHoverBarco = 0;
    bool m_bMapaHecho = false;
    svcDatosArranque* m_pDatosArranque = nullptr;
    /// The tutorial's script manager, a child of the screen; null outside a tutorial.
    CUI_LUANavalManager* m_pLUAManager = nullptr;
};

/// Registers the naval screen under its key.
void RegisterNavalModelMainUICreator();
