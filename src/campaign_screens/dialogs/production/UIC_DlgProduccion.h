// CUIC_DlgProduccion: what the unit and building production dialogs share: the grid of what can be produced
// ('VPRO'), the grid of the queue ('VCPR'), the information on the icon under the mouse, the close, next and
// previous buttons and the tab bitmaps. A press and release on one icon becomes an order or a cancellation
// sent to the receiver; the dialog never changes the campaign itself and is told to refill its lists.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/dialogs/production/FuenteProduccion.h"
#include "core/containers/Pool.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CUIC_Bitmap;
class CUIC_VisorMatrizCtrls;
class svcEstadoJuego;
class svcMapaGestion;

class CUIC_DlgProduccion : public CUIC_Dialogo
{
public:
    /// Which grid an icon belongs to.
    enum EVisor : int32_t
    {
        VISOR_PRODUCIBLES = 0,
        VISOR_COLA = 1,
    };

    struct sInfoIcon
    {
        uint32_t uKey = 0;
        CIconVisorMatrizObj* pIcon = nullptr;
        uint32_t uIDObjIcon = 0;
    };

    struct sLastObjSelectInfo
    {
        uint32_t uIDObj = 0;
        int32_t visor = -1;
    };

    explicit CUIC_DlgProduccion(CProc* pParent);
    ~CUIC_DlgProduccion() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void Close() override { Cerrar(); }
    virtual void Cerrar();
    virtual void Abrir(uint32_t uIDProductor, uint32_t uIDJugador);
    virtual void Vaciar();
    virtual bool PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const = 0;
    virtual void RellenarProducibles() = 0;
    virtual void RellenarCola() = 0;
    virtual void Siguiente();
    virtual void Anterior();
    virtual uint32_t GetIDProductor() const { return m_uIDProductor; }
    virtual uint32_t GetMsgProducir() const = 0;
    virtual uint32_t GetMsgCancelar() const = 0;
    virtual bool EsSeleccionable(int32_t visor, uint32_t uIDObj, uint32_t uIDJugador,
                                 uint32_t uIDProductor) const;
    virtual std::string GetTextoNombre(int32_t visor, uint32_t uIDObj) const = 0;
    virtual std::string GetTextoDescripcion(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual std::string GetTextoDinero(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual std::string GetTextoComida(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual std::string GetTextoMatPrimas(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual std::string GetTextoPoblacion(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual std::string GetTextoTurnos(int32_t visor, uint32_t uIDObj, uint32_t uExtra) const = 0;
    virtual void MostrarInfo(int32_t visor, uint32_t uIDObj, uint32_t uExtra);
    virtual void LimpiarInfo();

    /// Replaces what the dialog reads of the campaign (tests); Start makes the live one when none is set.
    void SetFuente(std::unique_ptr<IFuenteProduccion> pFuente) { m_pFuente = std::move(pFuente); }

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    uint32_t GetIDProductorAbierto() const { return m_uIDProductor; }
    uint32_t GetEnlaceActual() const { return m_uEnlaceActual; }
    const std::vector<sInfoIcon>& GetInfoProducibles() const { return m_InfoProducibles; }
    const std::vector<sInfoIcon>& GetInfoCola() const { return m_InfoColaProduccion; }
    const std::vector<uint32_t>& GetProvincias() const { return m_vecProv; }
    const sLastObjSelectInfo& GetLastObjSelect() const { return m_LastObjSelect; }
    /// The bitmap of a tab; null for a code without one.
    CUIC_Bitmap* GetBitmapEnlace(uint32_t uCodigo) const;
    uint32_t GetColorDesc() const { return m_ClrInfoDesc; }
    uint32_t GetColorRiquezas() const { return m_ClrInfoRiquezas; }
    uint32_t GetColorRiquezasNec() const { return m_ClrInfoRiquezasNec; }

protected:
    /// Image style suffixes of an icon: the regular set or the small one.
    enum ETamIcono
    {
        ICONO_NORMAL,
        ICONO_PEQUENYO,
    };

    /// False, adding nothing, when its pictures cannot be made; row and column 0 append.
    bool AddIcono(uint32_t uIDObj, int32_t visor, const std::string& base, uint32_t uFila = 0,
                  uint32_t uColumna = 0, ETamIcono tam = ICONO_NORMAL);
    void RemoveIcono(uint32_t uIDObj, int32_t visor);
    void RemoveIconos(int32_t visor);
    /// Removes what is shown and not in the new set, adds what is new; the rest stays where it is.
    void ActualizarProducibles(const std::vector<std::pair<uint32_t, std::string>>& nuevos,
                               ETamIcono tam = ICONO_NORMAL);

    void SetTexto(uint32_t uId, const std::string& texto);
    void SetTextoProvincia();
    void SetCabeceras(const std::string& cola, const std::string& producibles);
    /// Deactivates the current tab's bitmap when another is shown, then shows or hides the tab's own.
    void MostrarEnlace(uint32_t uCodigo, bool bActivo);
    void SetEnlaceActual(uint32_t uCodigo) { m_uEnlaceActual = uCodigo; }
    void Sonido(const char* pszNombre);
    void EnviarMensaje(uint32_t uMsg, uint32_t uIDObj, uint32_t uPosicion);

    /// A percentage bar from 0 to 100 at the value, placed by the record at the dialog's position plus the
    /// offset, over the dialog on its layer; null when it cannot be made.
    CUIC_BarraPorcentaje* CrearBarraProgreso(CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams params,
                                             int32_t iX, int32_t iY, float fProgreso);
    /// Hides and kills the bar; clears the pointer.
    static void QuitarBarra(CUIC_BarraPorcentaje*& pBarra);
    /// The tooltip of the zone over the item in production; an empty text removes it.
    void SetToolTipZona(const StrHandle& hTexto);
    /// The pointer stands over the zone of the item in production.
    bool RatonEnZona() const;
    void SetControlActivo(uint32_t uId, bool bActivo);
    /// The item's number shown in a wrapped text.
    void SetNumero(uint32_t uId, int64_t iValor) { SetTexto(uId, std::to_string(iValor)); }

    const IFuenteProduccion& Fuente() const { return *m_pFuente; }
    svcMapaGestion* Mapa() const { return m_Mapa.Get(); }
    svcEstadoJuego* Estado() const { return m_Estado.Get(); }
    bool IsStarted() const { return m_bStarted; }

    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDProductor = 0;

private:
    struct sEnlace
    {
        uint32_t uCodigo = 0;
        CUIC_Bitmap* pBitmap = nullptr;
    };

    std::vector<sInfoIcon>& Lista(int32_t visor);
    CUIC_VisorMatrizCtrls* Visor(int32_t visor) const;
    bool ReadEnlaces(const CSBNode& lista);
    void ActualizarBotonesPaso();
    /// Steps over the provinces from the current one; stops after one pass when none qualifies.
    void Paso(int32_t iSentido);
    void MensajeVisor(int32_t visor, const sUIMsg& msg);
    void ReleaseIconos(bool bKill);

    std::unique_ptr<IFuenteProduccion> m_pFuente;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcEstadoJuego> m_Estado;
    std::vector<sInfoIcon> m_InfoProducibles;
    uint32_t m_uEnlaceActual = 0;
    std::vector<uint32_t> m_vecProv;
    sLastObjSelectInfo m_LastObjSelect;
    CPool<CIconVisorMatrizObj> m_IconsPool;
    std::vector<sInfoIcon> m_InfoColaProduccion;
    uint32_t m_ClrInfoDesc = 0xFF000000u;
    uint32_t m_ClrInfoRiquezas = 0xFF000000u;
    uint32_t m_ClrInfoRiquezasNec = 0xFF000000u;
    std::vector<sEnlace> m_Enlaces;
    bool m_bStarted = false;
};

/// Registers the unit and building production dialogs with the object factory.
void RegisterProduccionCreators();
