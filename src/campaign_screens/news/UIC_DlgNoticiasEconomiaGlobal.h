// CUIC_DlgNoticiasEconomiaGlobal: one great power's economy over every past turn in five charts, under an
// axis of years scrolled by two arrows; only the powers the local player knows can be chosen.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/news/GraficasEconomia.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class svcGestorCalendario;
class svcGestorHistorial;
class svcGestorJugadores;

class CUIC_DlgNoticiasEconomiaGlobal final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIASECONOMIAGLOBAL";

    struct TInfoAnyo
    {
        int32_t iValorLogico = 0;
        CUIC_WrapText* pText = nullptr;
    };
    struct TInfoEjeX
    {
        CUIC_WrapText::sUICWrapTextInitParams paramsTexto;
        CUIC_BotonTexto* pBotonUp = nullptr;
        CUIC_BotonTexto* pBotonDown = nullptr;
        float fRelPintado = 1.0f;
        int32_t posPintado[2] = {0, 0};
        uint32_t uNumTextos = 1;
        int32_t iInitValue = 1;
        std::vector<TInfoAnyo> vTextos;
    };

    explicit CUIC_DlgNoticiasEconomiaGlobal(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Fails without "EJE_ANYOS" and its text and arrow blocks, without one of the five charts, or when an
    /// arrow cannot be made.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The axis made again and the charts filled from the represented player's balances of past turns.
    void Refresh();
    void ScrollAtras();
    void ScrollAdelante();
    void UpdateEmpireOptions();
    uint32_t GetJugadorDeCheckBox(uint32_t uCheckBox) const;
    uint32_t GetCheckBoxDeJugador(uint32_t uIDJugador) const;

    uint32_t GetJugadorRepresentado() const { return m_uIDJugadorRepresentado; }
    const TInfoEjeX& GetEje() const { return m_infoEjeX; }
    const CGraficasEconomia& GetGraficas() const { return m_Graficas; }

private:
    void ClearEjeX();
    void BuildEjeX();
    void LayoutEjeX();
    /// Places the year's text in its slot, or hides it outside the slots; true when placed.
    bool ColocarAnyo(const TInfoAnyo& anyo);
    /// Turns in a calendar year: the charts move by that much per year scrolled.
    int32_t TurnosPorAnyo() const;
    uint32_t TurnoActual() const;

    CGraficasEconomia m_Graficas;
    uint32_t m_uIDJugadorRepresentado = 0;
    TInfoEjeX m_infoEjeX;
    CUIC_BotonTexto::sUICBotonTextoInitParams m_ParamsUp;
    CUIC_BotonTexto::sUICBotonTextoInitParams m_ParamsDown;
    TServiceLink<CEstadoJuego> m_Estado;
    TServiceLink<svcGestorHistorial> m_Historial;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorCalendario> m_Calendario;
};
