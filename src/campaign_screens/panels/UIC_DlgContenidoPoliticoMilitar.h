// CUIC_DlgContenidoPoliticoMilitar: the campaign map's contents panel, showing what the player selected on
// the map: a province's buildings, the battalions or ships a building holds, an army's battalions or a
// fleet's ships. It fills its viewers from the campaign, reports right clicks and drags to its receiver and
// changes nothing in the campaign but an army's name.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/cells/EfectivoIconVisorMatrizObj.h"
#include "core/containers/Pool.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <vector>

class CEvaluadorReglas;
struct SBatallon;
class CUIC_VisorMatrizCtrls;
class svcDefBarcos;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorDiplomacia;
class svcGestorMilitar;
class svcMapaGestion;

class CUIC_DlgContenidoPoliticoMilitar : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGCONTENIDOPOLITICOMILITAR";

    enum ETipoContenido : uint32_t
    {
        CONTENIDO_NINGUNO = 0,
        CONTENIDO_EDIFICIOS_PROVINCIA = 1,
        CONTENIDO_BATALLONES_EDIFICIO = 2,
        CONTENIDO_BARCOS_EDIFICIO = 3,
        CONTENIDO_EJERCITO = 4,
        CONTENIDO_FLOTA = 5,
        CONTENIDO_DESEMBARCO = 6, ///< an army dragged off a fleet's ship
    };

    struct sContextInfo
    {
        uint32_t uIDJugador = 0;
        uint32_t uIDObjContext = 0;
        uint32_t tipoContenido = CONTENIDO_NINGUNO;
        bool bObjSelect = false;
    };

    /// One icon shown: the icon object is the building, battalion, ship or moored ship icon by content kind.
    struct sInfoIcon
    {
        CIconVisorMatrizObj* pIcon = nullptr;
        uint32_t uIDIcon = 0;
        uint32_t uIdxIcon = 0;
        uint32_t uKey = 0;
    };

    explicit CUIC_DlgContenidoPoliticoMilitar(CProc* pParent);
    ~CUIC_DlgContenidoPoliticoMilitar() override;

    /// The dialog, then its four icon pools.
    bool Start(const CSBNode& params) override;
    /// Every icon forgotten without touching the viewers, which end with the dialog.
    void Stop() override;

    // What the map screen shows; each is true at once when that content is already shown.
    bool ShowEdificiosProvincia(uint32_t uIDProvincia, uint32_t uIDJugador);
    bool ShowGuarnicionEdificio(uint32_t uIDEdificio, uint32_t uIDJugador);
    bool ShowBarcosPuerto(uint32_t uIDEdificio, uint32_t uIDJugador);
    bool ShowEjercito(uint32_t uIDEjercito, uint32_t uIDJugador);
    bool ShowFlota(uint32_t uIDFlota, uint32_t uIDJugador);
    /// The content shown read again from the campaign; an object gone clears it.
    void Refresh(bool bFlag);
    /// Nothing shown; the dialog stays open.
    void ClearContenido();
    void ResaltarContexto(uint32_t uTipo) { SelectObjContext(uTipo); }
    void QuitarResaltadoContexto(uint32_t uTipo) { UnselectObjContext(uTipo); }

    void SetActive(bool bActive) override;
    void Resume() override;
    void Suspend() override;

    /// Makes the viewer with that id the one shown; returns it (null for 0 or a missing control).
    CUIC* SetVisorActivo(uint32_t uId);
    /// Shows or hides the map marker of the object of that content kind.
    void SetObjSelect(uint32_t uTipo, uint32_t uIDObj, bool bSelect);
    void SelectObjContext(uint32_t uTipo);
    void UnselectObjContext(uint32_t uTipo);
    /// 'DLED' shown and filled with the context province's buildings; the fill's answer.
    bool ShowEdificiosProvincia();
    void SetTitulo(const StrHandle& hTitulo);
    /// The name box took the focus: for an army it is given the army's name and the caption goes blank.
    void OnNombreGainFocus();
    /// After an army is shown: its name in the box, which then loses the focus.
    void RefreshNombre();
    /// A viewer's select or unselect notification; the first parameter is the icon's key.
    void OnVisorSelect(const sUIMsg& msg);
    void OnVisorUnselect(const sUIMsg& msg);
    /// The name box's focus, the viewers' notifications, drags and right clicks reach the operations above.
    void OnChildMessage(sUIMsg& msg) override;

    /// The first record of the key; GetInfo().end() when none.
    std::vector<sInfoIcon>::iterator FindInfo(uint32_t uKey);
    /// The record that holds the icon object; null when none.
    sInfoIcon* FindInfoByIcon(const CIconVisorMatrizObj* pIcon);
    /// The record's icon for the content kinds 1 to 6; null for any other kind.
    static CIconVisorMatrizObj* GetIcon(const sInfoIcon& info, uint32_t uTipo);
    /// In 'VMBA', the id of the icon at the point in the ship cell that shows the control; 0 when none.
    uint32_t GetBarcoIconId(const CUIC* pControl, int32_t iX, int32_t iY) const;
    /// Whether the ship cell that shows the control has its focus on one of its army icons.
    bool IsBarcoSecondaryIcon(const CUIC* pControl) const;

    // The map screen fills these as it shows content, builds the icons and starts and ends drags.
    sContextInfo& ContextInfo() { return m_ContextInfo; }
    const sContextInfo& GetContextInfo() const { return m_ContextInfo; }
    std::vector<sInfoIcon>& Info() { return m_Info; }
    const std::vector<sInfoIcon>& GetInfo() const { return m_Info; }
    /// The officer button shown with an army's battalions, a child control of the dialog; null for none.
    void SetBotonOficial(CUIC* pBoton);
    CUIC* GetBotonOficial() const { return m_pBotonOficial; }
    void SetDrag(bool bActivo, uint32_t uIDDrag)
    {
        m_bDragActivo = bActivo;
        m_uIDDrag = uIDDrag;
    }
    uint32_t GetVisorActivo() const { return m_uIDActVisor; }
    const StrHandle& GetTitulo() const { return m_hTitulo; }
    const std::vector<CIconVisorMatrizObj*>& GetHuecos() const { return m_Huecos; }

    // The icon pools by content kind: buildings 1, battalions 2 and 4, moored ships 3, a fleet's ships 5.
    CPool<CIconVisorMatrizObj>& IconsEdiPool() { return m_IconsEdiPool; }
    CPool<CBatallonIconVisorMatrizObj>& IconsBatPool() { return m_IconsBatPool; }
    CPool<CIconVisorMatrizObj>& IconsBarAcPool() { return m_IconsBarAcPool; }
    CPool<CBarcoIconVisorMatrizObj>& IconsBarPool() { return m_IconsBarPool; }
    /// Gives the icon back to the pool of the content kind, only when it is one of that pool's nodes.
    bool DevolverIcono(CIconVisorMatrizObj* pIcon, uint32_t uTipo);

private:
    /// Active with the dialog, running while the dialog's node runs.
    void SeguirAlDialogo(CUIC* pControl) const;
    void Apagar(CUIC* pControl) const;
    void Activar(uint32_t uId, bool bActivo) const;
    /// The record a viewer's notification names; null for none and for a province's buildings.
    sInfoIcon* InfoDeAviso(const sUIMsg& msg);
    /// The ship cell of 'VMBA' that shows the control.
    CMultiIconVisorMatrizObj* CeldaBarco(const CUIC* pControl) const;

    // Filling the viewers.
    bool MismoContenido(uint32_t uTipo, uint32_t uIDObj, uint32_t uIDJugador) const;
    /// Records the content shown, marks it on the map, sets the caption and shows the dialog.
    void Mostrado(uint32_t uTipo, uint32_t uIDObj, uint32_t uIDJugador, const StrHandle& hTitulo);
    std::vector<uint32_t> EfectivosDe(uint32_t uTipo, uint32_t uIDObj) const;
    bool AddIconos(CUIC_VisorMatrizCtrls* pVisor, const std::vector<uint32_t>& efectivos, uint32_t uTipo);
    bool AddIcono(CUIC_VisorMatrizCtrls* pVisor, uint32_t uID, uint32_t uIdxDef, const StrHandle& hClave,
                  const StrHandle& hTexto, uint32_t uTipo);
    bool InitBarco(CBarcoIconVisorMatrizObj& icono, uint32_t uIDBarco, const StrHandle& hClave,
                   const StrHandle& hTexto);
    StrHandle GetTexturaEfectivo(uint32_t uID, uint32_t uIdxDef, uint32_t uTipoEfectivo) const;
    void ClearIconos(bool bRemove);
    bool AddHuecos(CUIC_VisorMatrizCtrls* pVisor, uint32_t uNum);
    void ClearHuecos(bool bRemove);
    /// The barracks' room for a garrison, or the commander's for an army.
    uint32_t CapacidadHuecos() const;
    /// Fills the viewers for the content recorded; false, with everything removed, when an icon fails.
    bool Rellenar();
    void Arrastre(const sUIMsg& msg, bool bFin);
    void ClickDerecho(const sUIMsg& msg);
    void EnviarContenido(uint32_t uMsg, uint32_t uTipo, uint32_t uID, uint32_t uEjercito, uint32_t uFlota,
                         uint32_t uDebajo, int32_t iX, int32_t iY);
    SServiciosCeldaEfectivo ServiciosCelda() const;
    /// The commander's button 'ICOF', a child of the dialog; null when it cannot be made.
    CUIC* CreaBotonOficial(const SBatallon& mando);
    /// The shown army's commander button made again (its caption is his name), shown with the dialog.
    void RehacerBotonOficial();
    /// The typed name becomes the army's, cut to what a save-game string holds; the caption shows it.
    void RenombrarEjercito();
    /// A building right-clicked in 'DLED' or the commander button: a right click reported with its index or
    /// the commander's battalion.
    void BotonSoltado(const sUIMsg& msg);

    sContextInfo m_ContextInfo;
    uint32_t m_uIDActVisor = 0;
    std::vector<sInfoIcon> m_Info;
    CUIC* m_pBotonOficial = nullptr;
    StrHandle m_hTitulo;
    bool m_bDragActivo = false;
    uint32_t m_uIDDrag = 0;
    uint32_t m_uIDFlotaDesembarco = 0;
    uint32_t m_uIDEjercitoDesembarco = 0;
    std::vector<CIconVisorMatrizObj*> m_Huecos;

    // Members end before the base dialog's children, so the icons let go of pictures that still exist.
    CPool<CIconVisorMatrizObj> m_IconsEdiPool;
    CPool<CBatallonIconVisorMatrizObj> m_IconsBatPool;
    CPool<CBarcoIconVisorMatrizObj> m_IconsBarPool;
    CPool<CIconVisorMatrizObj> m_IconsBarAcPool;

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcGestorDiplomacia> m_Diplomacia;
    TServiceLink<svcDefTropas> m_DefTropas;
    TServiceLink<svcDefBarcos> m_DefBarcos;
    TServiceLink<CEvaluadorReglas> m_Reglas;
};
