// CUIC_DlgContenidoPoliticoMilitar: the campaign map's contents panel, showing what the player selected on
// the map: a province's buildings, the battalions or ships a building holds, an army's battalions or a
// fleet's ships. Here: which viewer is shown, the map marker of the object shown, the caption and the army's
// name, the viewers' select notifications and the icon look-ups. Filling the viewers, the officer button and
// the drags are the map screen's.
#pragma once

#include "core/containers/Pool.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/widgets/ServiceLink.h"

#include <cstdint>
#include <vector>

class svcEstadoJuego;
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
    /// The name box's focus and the viewers' notifications reach the operations above, then go on.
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

    // The icon pools by content kind: buildings 1, battalions 2 and 4, moored ships 3, a fleet's ships 5.
    // The battalion and fleet-ship pools hold the plain and the ship cell until their own icon classes exist.
    CPool<CIconVisorMatrizObj>& IconsEdiPool() { return m_IconsEdiPool; }
    CPool<CIconVisorMatrizObj>& IconsBatPool() { return m_IconsBatPool; }
    CPool<CIconVisorMatrizObj>& IconsBarAcPool() { return m_IconsBarAcPool; }
    CPool<CMultiIconVisorMatrizObj>& IconsBarPool() { return m_IconsBarPool; }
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

    sContextInfo m_ContextInfo;
    uint32_t m_uIDActVisor = 0;
    std::vector<sInfoIcon> m_Info;
    CUIC* m_pBotonOficial = nullptr;
    StrHandle m_hTitulo;
    bool m_bDragActivo = false;
    uint32_t m_uIDDrag = 0;

    // Members end before the base dialog's children, so the icons let go of pictures that still exist.
    CPool<CIconVisorMatrizObj> m_IconsEdiPool;
    CPool<CIconVisorMatrizObj> m_IconsBatPool;
    CPool<CMultiIconVisorMatrizObj> m_IconsBarPool;
    CPool<CIconVisorMatrizObj> m_IconsBarAcPool;

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcEstadoJuego> m_Estado;
};
