// CUIC_PanelRiquezas: the campaign map screen's treasury and date strip: the human player's stock of money,
// raw materials, population and food with the turn's income and expense, the food balance, the date, and
// the research under way; four detail panels open and close with toggle buttons.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/records/MapRecords.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_ToolTip.h"

#include <cstdint>

class CUIC_WrapText;
class CUIC_NodoTecnologia;
class svcDefArbolTecnologias;
class svcDefTecnologias;
class svcEstadoJuego;
class svcGeneradorTecnologias;
class svcGestorCalendario;
class svcGestorJugadores;
class svcGestorVentanaTutorial;

class CUIC_PanelRiquezas final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_PANEL_RIQUEZAS";
    static constexpr const char* kFormatoFecha = "LTEXT_UI_PANELRIQUEZAS_FORMATOFECHA";

    explicit CUIC_PanelRiquezas(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Fails without "COLOR_SALDO_NEGATIVO" or any of the four detail panels.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SetJugador(uint32_t uIDJugador);
    void Actualizar();
    void ActualizarTecnologia();
    void MostrarTecnologia(bool bMostrar);

    uint32_t GetJugador() const { return m_uIDJugador; }
    uint32_t GetFlagsPaneles() const { return m_uFlagsPaneles; }
    uint32_t GetColorSaldoNegativo() const { return m_ClrSaldoNeg; }
    /// The technology of the research item shown; 0 when none.
    uint32_t GetTecnologia() const { return m_pTecnologia.uIdxConstruible; }
    /// The research icon; null when none is shown.
    CUIC_NodoTecnologia* GetNodoTecnologia() const { return m_pNodoTecnologia; }

private:
    void MostrarPaneles();
    /// The node of the technology's tree entry at the icon's place; null without one.
    CUIC_NodoTecnologia* CrearIconoTecnologia(uint32_t uIdxTecnologia);
    void ActualizarFigura(uint32_t uIdValor, CUIC* pPanel, int32_t iValor, int32_t iIngreso, int32_t iGasto);
    CUIC_WrapText* Texto(uint32_t uId) const;

    uint32_t m_uIDJugador = 0;
    uint32_t m_uFlagsPaneles = 0;
    uint32_t m_ClrSaldoNeg = 0;
    int32_t m_posIcoTecnologia[2] = {0, 0};
    sProduccion m_pTecnologia;
    CUIC_ToolTip::sUICToolTipInitParams m_initParamsTooltip;
    CUIC_NodoTecnologia* m_pNodoTecnologia = nullptr;
    CUIC* m_pPanelOro = nullptr;
    CUIC* m_pPanelMP = nullptr;
    CUIC* m_pPanelPoblacion = nullptr;
    CUIC* m_pPanelComida = nullptr;

    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcGestorCalendario> m_Calendario;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial;
    TServiceLink<svcDefArbolTecnologias> m_DefArbol;
    TServiceLink<svcDefTecnologias> m_DefTecnologias;
    TServiceLink<svcGeneradorTecnologias> m_Generador;
};
