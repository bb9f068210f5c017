// CAIJugadorNavalHumano: the local human's naval player. It opens the naval HUD and the battle's windows,
// turns input into a selection (group 10 of its group manager) and ship orders, and shows the verdict when
// the battle ends. Windows are opened through overridable calls so that tests run without an interface.
#pragma once

#include "core/messaging/ReceptorMsg.h"
#include "core/math/Vector.h"
#include "naval/mode/AIJugadorNavalBase.h"
#include "naval/mode/GestorGruposNaval.h"
#include "ui/framework/service/UI.h"

#include <cstdint>

class CBarcoBase;
class CNavalModelMainUI;
class CBattlePause;
class IBatallaNaval;
class svcCombateNaval;
class svcGestorBarcos;
class svcDatosArranque;
class svcMapaNaval;

class CAIJugadorNavalHumano : public CAIJugadorNavalBase, public CReceptorMsg, public IUIOwner
{
public:
    static constexpr const char* kNombreReceptor = "AIJugadorNavalHumano";
    static constexpr const char* kUIHud = "MODELO_NAVAL_MAIN_UI";
    static constexpr const char* kUIInicio = "UI_MODELO_BATALLA_VENTANA_INICIO_BATALLA";
    static constexpr const char* kUIResultado = "UI_MODELO_BATALLA_VENTANA_RESULTADO_BATALLA";
    static constexpr const char* kUIMenu = "UI_ESC_MENU_MODELO_NAVAL";
    /// Steps between two looks at what lies under a resting pointer.
    static constexpr uint32_t kPasosHover = 5;
    /// A drag this long in world units orders full speed.
    static constexpr float kDragVelocidadMaxima = 15000.0f;
    /// The result window's verdicts.
    enum EVeredicto : int32_t
    {
        kGanador = 1,
        kDerrota = 2,
        kDerrotaRetirada = 3,
    };

    explicit CAIJugadorNavalHumano(CProc* pParent);
    ~CAIJugadorNavalHumano() override;

    /// Refused when initialised already; fails when the HUD cannot be opened.
    bool Init(uint32_t uIDJugador, const CSBNode& params) override;
    int32_t GetKind() const override { return kHumano; }
    /// Keeps the winner, closes the HUD and opens the result window with the verdict.
    void EndBattle(uint32_t uIDGanador) override;
    void Stop() override;
    void Update() override;
    /// Hooked back in: its four windows (the HUD, the escape menu, the result and the start window) speak
    /// to this player again.
    void Hook() override;
    void OnMessage(const sMsg* pMsg) override;
    /// The messages of the HUD and the windows: order buttons, fire buttons, keys, menu buttons, closed
    /// windows and the ship list. The pointer's messages are the HUD's to translate into sea points.
    void OnUIMessage(sUIMsg& msg) override;

    // Input, as the HUD hands it over.
    /// Makes that ship the only selected one; ships of another side or captured ones are ignored.
    void SeleccionarSolo(uint32_t uIDBarco);
    /// A panel button: its control code and its state or value.
    void BotonOrden(uint32_t uControl, float fValor);
    /// The right button dragged over that sea point; ignored when the selection cannot be steered.
    void ArrastreDerecho(const TVector2& puntoMar);
    /// The right button released: the selection steers towards the last dragged point.
    void SoltarDerecho();
    /// What the cursor over that ship (0: over the sea) means: 0 to 6, as the cursors are chosen.
    int32_t EstadoHover(uint32_t uIDBarco) const;
    /// A left click over that ship (0: over the sea).
    void Clic(uint32_t uIDBarco);
    /// The selected ships put at that sea point ('KEYX').
    void Colocar(const TVector2& puntoMar);
    /// 'KESC': opens the escape menu and pauses, or closes it.
    void TeclaEscape();
    /// A button of the HUD or the escape menu: 'OPNA', 'EMOV', 'EMOX'.
    void BotonMenu(uint32_t uControl);
    /// Refused while a network battle runs its lockstep.
    bool SetPausa(bool bPausa);
    /// A window closed with that button.
    void VentanaCerrada(uint32_t uControl, uint32_t uBoton);

    /// The naval screen makes itself known when it opens and forgets itself when it closes.
    void SetHud(CNavalModelMainUI* pHud) { m_pHud = pHud; }
    CNavalModelMainUI* GetHud() const { return m_pHud; }

    CGestorGruposNaval& GetGestorGrupos() { return m_GestorGruposNaval; }
    uint32_t GetGanador() const { return m_uIDGanador; }
    int32_t GetVeredicto() const { return m_iVeredicto; }
    bool GetSelectionCanMove() const { return m_bSelectionCanMove; }
    bool GetFollowMode() const { return m_bFollowMode; }
    bool GetAtackMode() const { return m_bAtackMode; }
    const TVector2& GetArrowDir() const { return m_arrowDir; }
    uint32_t GetIdUIHud() const { return m_uIDUINaval; }
    uint32_t GetIdUIStartDlg() const { return m_uIdUIStartDlg; }
    uint32_t GetIdUIResulBtl() const { return m_uIdUIResulBtl; }
    uint32_t GetIdUIGameMenu() const { return m_uIdUIGameMenu; }

protected:
    /// 0 when the window cannot be made.
    virtual uint32_t OpenWindow(const char* pszNombre);
    virtual void CloseWindow(uint32_t uId);

private:
    /// The player's side number: 1 attacking, 0 defending, 3 neither.
    int32_t Bando() const;
    bool IsNetworkBattle() const;
    bool EsPropio(uint32_t uIDBarco) const;
    bool EnSeleccion(uint32_t uIDBarco) const;
    void QuitarDeSeleccion(uint32_t uIDBarco);
    void RefrescarSeleccion();
    void Ordenar(uint32_t uOrden, MsgParam p1 = 0, MsgParam p2 = 0);
    void CerrarVentanas();
    /// The screen is closed or about to be: it and this player forget each other.
    void SoltarHud();
    void CerrarMenu();
    const CBarcoBase* Barco(uint32_t uIDBarco) const;
    /// The identifier of the battle province's definition; empty when unknown.
    StrHandle ProvinciaBatalla() const;
    svcMapaNaval* Mapa() const;

    bool m_bInitd = false;
    bool m_bStarted = false;
    uint32_t m_uTickCount = 0;
    uint32_t m_uIDUINaval = 0;
    uint32_t m_uIDGanador = 0;
    uint32_t m_uIdUIGameMenu = 0;
    uint32_t m_uIdUIResulBtl = 0;
    uint32_t m_uIdUIStartDlg = 0;
    int32_t m_iVeredicto = 0;
    bool m_bSelectionCanMove = false;
    bool m_bDragActive = false;
    TVector2 m_ultimoPuntoMar{};
    TVector2 m_arrowDir{};
    CGestorGruposNaval m_GestorGruposNaval;
    bool m_bFollowMode = false;
    bool m_bAtackMode = false;
    IBatallaNaval* m_pBatalla = nullptr;
    CNavalModelMainUI* m_pHud = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorBarcos* m_pBarcos = nullptr;
    svcMapaNaval* m_pMapa = nullptr;
    svcCombateNaval* m_pCombate = nullptr;
    CBattlePause* m_pPausa = nullptr;
};

/// Registers the human naval player under its key.
void RegisterJugadorNavalHumanoCreator();
