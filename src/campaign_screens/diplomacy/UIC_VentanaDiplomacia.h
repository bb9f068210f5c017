// CUIC_VentanaDiplomacia: the window in which the player composes a diplomatic proposal of one of eleven
// kinds: its receiver (a bloc, a third player or a province where the kind needs one) picked on a small map
// of the countries coloured by friendship, the amounts in a panel of spins, the composed text, how the
// receiver would value it, and the sending with the answer's box.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign_screens/diplomacy/FuenteDiplomacia.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CUIC_CheckBox;
class CUIC_GestorFocus;
class CUIC_GestorOpciones;
class CUIC_GestorToolTipDinamico;
class CUIC_MapaPaises;
class CUIC_MessageBox;
class CUIC_Spin;
class CUIC_WrapText;
class svcCommonMB;
class svcGestorVentanaTutorial;

class CUIC_VentanaDiplomacia final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_DIPLOMACIA";
    /// To the receiver after every answer: the treasury has changed.
    static constexpr uint32_t MSG_UPDATE_PANEL_RIQUEZAS = 125;

    /// What a click on the map picks.
    enum EEstadoMapa : uint32_t
    {
        MAPA_NADA = 0,
        MAPA_RECEPTOR = 1,
        MAPA_RECEPTOR_O_BLOQUE = 2,
        MAPA_TERCERO = 3,
        MAPA_PROVINCIA = 4,
    };

    struct sMensajeComparativa
    {
        uint32_t uRango = 0; ///< the percentage up to which the text holds
        StrHandle hTexto;
    };
    struct SPunto
    {
        int32_t iX = 0;
        int32_t iY = 0;
    };

    explicit CUIC_VentanaDiplomacia(CProc* pParent);
    ~CUIC_VentanaDiplomacia() override;

    /// Before Start: what the window reads and asks (tests); by default its tree's campaign.
    void SetFuente(std::unique_ptr<IFuenteDiplomacia> pFuente) { m_pFuente = std::move(pFuente); }

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The proposer, also the message's sender.
    void SetJugador(uint32_t uIDJugador);
    void SetEsperaTropas(bool bEspera) { m_bEsperaTropas = bEspera; }
    /// The units chosen in the troop selector: those that may be offered to the receiver.
    void AnyadirBatallonesOferta(const std::vector<uint32_t>& batallones);
    void AnyadirBarcosOferta(const std::vector<uint32_t>& barcos);

    void SeleccionarPropuesta(uint32_t uPropuestaID);
    void ReconstruirOpciones();
    void RecomponerMensaje();
    void EnviarPropuesta();

    // The map, the hostility bar and the comparison panel.

    void ColorearJugador(uint32_t uIDJugador, uint32_t uGrupo);
    void ListarDestinatarios(uint32_t uPropuestaID);
    void ListarTerceros(uint32_t uPropuestaID);
    void ListarBloques(uint32_t uPropuestaID);
    void ListarProvincias(uint32_t uPropuestaID, uint32_t uIDJugador);
    void ElegirProvincia(uint32_t uIdxDef);
    uint32_t ElegirReceptorBloque(uint32_t uIDReceptor, uint32_t uPropuestaID) const;
    void ActualizarBarraHostilidad();
    void MostrarComparativa();
    void OcultarComparativa();
    void ActualizarComparativa();

    uint32_t GetJugador() const { return m_uIDJugador; }
    uint32_t GetPropuesta() const { return m_uPropuestaID; }
    uint32_t GetDestinatario() const { return m_uIdDestinatario; }
    uint32_t GetContraDestinatario() const { return m_uIdContraDest; }
    uint32_t GetProvincia() const { return m_uIdProvincia; }
    uint32_t GetEstadoMapa() const { return m_estadoMapa; }
    bool IsEsperaTropas() const { return m_bEsperaTropas; }
    bool IsComercioOfreciendo() const { return m_bComercioOfreciendo; }
    bool IsComparativaVisible() const { return m_bShowPanelComparativa; }
    const TMensajeDiplomatico& GetMensaje() const { return m_MensajeActual; }
    const std::array<uint32_t, 5>& GetColoresAmistad() const { return m_vColoresAmistad; }
    const std::vector<sMensajeComparativa>& GetRangosComparativa() const { return m_vRangosComparativa; }
    const std::vector<int32_t>& GetRangosMontones() const { return m_vRangosMontonesMonedas; }
    CUIC_MapaPaises* GetMapa() const { return m_pMapaPaises; }
    CUIC_GestorOpciones* GetOpciones() const { return m_pGestorPropuesta; }
    CUIC_GestorToolTipDinamico* GetPaneles() const { return m_pGestorPaneles; }
    CUIC_CheckBox* GetContra() const { return m_pChkContra; }
    CUIC* GetBotonEnviar() const { return m_pBotonEnviar; }
    CUIC_Bitmap* GetBarraHostilidad() const { return m_pBitmapBarraHostilidad; }
    CUIC_WrapText* GetComposicion() const { return m_pTextComposicion; }
    CUIC_WrapText* GetVeredicto() const { return m_pTextComparativa; }
    CUIC* GetValoracion() const { return m_pTextValoracion; }
    CUIC_Bitmap* GetBanderaJugador() const { return m_pBitmapBanderaJugador; }
    CUIC_Bitmap* GetBanderaDestinatario() const { return m_pBitmapBanderaDestinatario; }
    CUIC_Bitmap* GetMontonLocal() const { return m_pBitmapMontonMonedasLocal; }
    CUIC_Bitmap* GetMontonDestino() const { return m_pBitmapMontonMonedasDestino; }
    /// The common box last opened (the window's confirmation, answer or information box while it is up).
    CUIC_MessageBox* GetCajaAbierta() const;
    /// A control of one of the panels of amounts; null when absent.
    CUIC* GetControlPanel(uint32_t uPanel, uint32_t uControl) const;
    CUIC_Spin* GetSpin(uint32_t uPanel, uint32_t uControl) const;
    CUIC_CheckBox* GetCheck(uint32_t uPanel, uint32_t uControl) const;

private:
    struct SPropuesta;
    static const SPropuesta* BuscarPropuesta(uint32_t uPropuestaID);

    bool BuscarControles();
    void LeerDefinicion(const CSBNode& params);
    void OlvidarControles();
    void ReiniciarMapa();
    void ReiniciarPaneles();
    void SetBotonEnviar(bool bActivo);
    void ReanudarPanel(bool bReanudar);
    void SetTexto(uint32_t uId, const StrHandle& hTexto);
    StrHandle NombreJugador(uint32_t uIDJugador) const;
    StrHandle NombreReceptor(uint32_t uIDJugador) const;
    void ElegirReceptor(uint32_t uIDJugador, bool bBloque);
    void ElegirTercero(uint32_t uIDJugador);
    void SoltarProvincia();
    void ReglaSpin(uint32_t uSpin);
    void ReglaComercio(uint32_t uSpin);
    /// The armistice and the trade treaty may go once something is offered (and, for trade, asked).
    void ActualizarBotonEnviar();
    void OnCheck(uint32_t uSender);
    void OnMapa(const sUIMsg& msg);
    void OnCierreCaja(const sUIMsg& msg);
    /// Sends the proposal as it stands, the confirmation of a war given.
    void Enviar();
    /// The answer's box, effects and sound; bAplicado when the message was applied already.
    void Responder(uint32_t uRespuesta, bool bTemprana, bool bAplicado);
    void Caja(uint32_t uId, const char* pszTitulo, const StrHandle& hTexto, uint32_t uBotones,
              const std::vector<StrHandle>& anyadidos = {});
    void Sonido(const char* pszNombre);
    void EnviarAlReceptor(uint32_t uMsg);
    /// The spin's value, 0 when the panel lacks it.
    int32_t Valor(uint32_t uPanel, uint32_t uSpin) const;
    bool Marcado(uint32_t uPanel, uint32_t uCheck) const;
    void ResetSpin(uint32_t uPanel, uint32_t uSpin);
    void EnMarcha(uint32_t uPanel, uint32_t uControl, bool bEnMarcha);
    CUIC_Bitmap* CrearBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params, const SPunto& pos);
    CUIC_Bitmap* CrearBandera(uint32_t uIDJugador, const SPunto& pos);
    void DestruirBitmap(CUIC_Bitmap*& pBitmap);
    void SeleccionarGrupo(uint32_t uGrupo);
    bool ConComparativa() const;

    uint32_t m_uIDJugador = 0;
    CUIC_MapaPaises* m_pMapaPaises = nullptr;
    TMensajeDiplomatico m_MensajeActual;
    uint32_t m_uPropuestaID = 0;
    CUIC_GestorFocus* m_pGestorFocus = nullptr;
    CUIC_GestorOpciones* m_pGestorPropuesta = nullptr;
    CUIC_CheckBox* m_pChkContra = nullptr;
    uint32_t m_uIdDestinatario = 0;
    uint32_t m_uIdContraDest = 0;
    uint32_t m_uIdProvincia = 0;
    CUIC_WrapText* m_pTextComposicion = nullptr;
    CUIC* m_pBotonEnviar = nullptr;
    CUIC* m_pBotonBorrar = nullptr;
    CUIC_Bitmap* m_pBitmapBarraHostilidad = nullptr;
    CUIC_Bitmap* m_pBitmapFondoComparativa = nullptr;
    CUIC_GestorToolTipDinamico* m_pGestorPaneles = nullptr;
    CUIC_WrapText* m_pTextComparativa = nullptr;
    bool m_bEsperaTropas = false;
    bool m_bIgnoraMensajes = false;
    uint32_t m_estadoMapa = MAPA_NADA;
    std::vector<sMensajeComparativa> m_vRangosComparativa;
    CUIC_Bitmap* m_pBitmapBanderaJugador = nullptr;
    CUIC_Bitmap* m_pBitmapBanderaDestinatario = nullptr;
    bool m_bShowPanelComparativa = false;
    bool m_bComercioOfreciendo = false;
    CUIC_Bitmap* m_pBitmapMontonMonedasLocal = nullptr;
    CUIC_Bitmap* m_pBitmapMontonMonedasDestino = nullptr;
    SPunto m_posicionMonedasLocal;
    SPunto m_posicionMonedasDestino;
    std::vector<CUIC_Bitmap::sUICBitmapInitParams> m_vParamsBmpMonedas;
    SPunto m_posicionBanderaLocal;
    SPunto m_posicionBanderaDestino;
    std::vector<int32_t> m_vRangosMontonesMonedas;
    CUIC* m_pTextValoracion = nullptr;
    std::array<uint32_t, 5> m_vColoresAmistad{};

    CUIC* m_pTooltip = nullptr;
    /// The indicator's place in the definition: its y, and the offsets added to x.
    SPunto m_posBarraHostilidad;
    std::unique_ptr<IFuenteDiplomacia> m_pFuente;
    TServiceLink<svcCommonMB> m_CommonMB;
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial;
    bool m_bStarted = false;
};
