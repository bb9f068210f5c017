// CUIC_VentanaOrganizacionEjercitos: the window where the player reorganises two of his armies standing in one
// province: each army's commander, battalions and free places, and battalions dragged from one army to the
// other, onto a battalion (the two change places) or onto free space (the battalion moves over). The window
// changes nothing itself: a completed drag becomes a message to its receiver, and the campaign's answer comes
// back through IntercambiarBatallones or InsertarBatallon.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/cells/EfectivoIconVisorMatrizObj.h"
#include "core/containers/Pool.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cstdint>
#include <vector>

class CUIC_VisorMatrizCtrls;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorDiplomacia;
class svcGestorMilitar;
class svcMapaGestion;

class CUIC_VentanaOrganizacionEjercitos : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_ORGANIZACION_EJERCITOS";
    static constexpr uint32_t kMsgIntercambio = 71;
    static constexpr uint32_t kMsgInsercion = 72;

    struct sInfoOficial
    {
        uint32_t uIDOficial = 0;
        CBatallonIconVisorMatrizObj* pOficial = nullptr;
    };
    struct sInfoBatallon
    {
        uint32_t uIDBatallon = 0;
        uint32_t uIDVisorKey = 0;
        CBatallonIconVisorMatrizObj* pIcon = nullptr;
    };
    struct sInfoSlot
    {
        uint32_t uIDVisorKey = 0;
        CIconVisorMatrizObj* pIcon = nullptr;
    };
    struct sInfoEjercito
    {
        uint32_t uIDEjercito = 0;
        sInfoOficial oficial;
        std::vector<sInfoBatallon> batallones;
        std::vector<sInfoSlot> slots;
        int32_t initPosOficial[2] = {0, 0};
    };
    struct sInfoDrag
    {
        bool bDragActive = false;
        uint32_t uIDVisorDrag = 0;
        uint32_t uIDEjerDrag = 0;
        uint32_t uIDEjerDest = 0;
        uint32_t uIDBatallonDrag = 0;
        uint32_t uIDVisorSelect = 0;
    };

    explicit CUIC_VentanaOrganizacionEjercitos(CProc* pParent);
    ~CUIC_VentanaOrganizacionEjercitos() override;

    /// The dialog, its icon pool and the two armies' commander places; false without any of its keys.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// The commander icons are no children of the dialog and follow it here.
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Loads both armies and shows the window; false, with the window empty and hidden, when an icon fails.
    bool SetEjercitos(uint32_t uIDEjercitoDrag, uint32_t uIDEjercitoDest);
    uint32_t GetIDEjercitoDrag() const { return m_bSetEjercitos ? m_EjerDrag.uIDEjercito : 0; }
    uint32_t GetIDEjercitoDest() const { return m_bSetEjercitos ? m_EjerDest.uIDEjercito : 0; }
    /// The campaign exchanged the two battalions: each takes the other's place. A battalion the window does
    /// not show changes nothing.
    void IntercambiarBatallones(uint32_t uIDEjercito1, uint32_t uIDBatallon1, uint32_t uIDEjercito2,
                                uint32_t uIDBatallon2);
    /// The campaign moved the battalion to the other army; both commanders show their new counts.
    void InsertarBatallon(uint32_t uIDEjercitoOrigen, uint32_t uIDBatallon, uint32_t uIDEjercitoDestino);

    const sInfoEjercito& GetEjerDrag() const { return m_EjerDrag; }
    const sInfoEjercito& GetEjerDest() const { return m_EjerDest; }
    const sInfoDrag& GetInfoDrag() const { return m_InfoDrag; }
    bool IsSetEjercitos() const { return m_bSetEjercitos; }

private:
    bool LeerPosOficial(const CSBNode& params, const char* pszClave, int32_t (&pos)[2]) const;
    bool RellenarEjercito(sInfoEjercito& info, uint32_t uIDEjercito, CUIC_VisorMatrizCtrls* pVisor);
    bool CrearOficial(uint32_t uIDBatallon, sInfoOficial& oficial, const int32_t (&pos)[2],
                      const CUIC_VisorMatrizCtrls* pVisor);
    bool CrearBatallon(uint32_t uIDBatallon, sInfoBatallon& batallon, CUIC_VisorMatrizCtrls* pVisor);
    bool RellenarHuecos(sInfoEjercito& info, CUIC_VisorMatrizCtrls* pVisor);
    void TextoOficial(uint32_t uIDOficial, uint32_t uIdTexto);
    void TextoProvincia(uint32_t uIDEjercito, uint32_t uIdTexto);
    void LimpiarEjercitos(bool bRelease);
    void LimpiarEjercito(sInfoEjercito& info, CUIC_VisorMatrizCtrls* pVisor, CUIC_VisorMatrizCtrls* pVisorSlots,
                         bool bRelease);
    CUIC_VisorMatrizCtrls* Visor(uint32_t uId) const;
    /// The loaded army of that ID and its viewer's id; null when it is neither.
    sInfoEjercito* Ejercito(uint32_t uIDEjercito, uint32_t* pVisor);
    sInfoEjercito* EjercitoDeVisor(uint32_t uIdVisor);
    void Soltar(const sUIMsg& msg);
    void Sonar(const char* pszNombre) const;
    void DevolverIcono(CBatallonIconVisorMatrizObj*& pIcon, bool bKill);

    bool m_bSetEjercitos = false;
    sInfoEjercito m_EjerDest;
    sInfoEjercito m_EjerDrag;
    sInfoDrag m_InfoDrag;
    CPool<CBatallonIconVisorMatrizObj> m_IconsPool;
    CUIC_WrapText::sUICWrapTextInitParams m_WrapTextNameParams;

    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcDefTropas> m_DefTropas;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorDiplomacia> m_Diplomacia;
};
