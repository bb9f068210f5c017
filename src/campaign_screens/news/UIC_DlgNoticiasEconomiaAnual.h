// CUIC_DlgNoticiasEconomiaAnual: the local player's economy month by month within the year chosen with a
// spin, in five charts.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/news/GraficasEconomia.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CEstadoJuego;
class CUIC_Spin;
class svcGestorCalendario;
class svcGestorHistorial;
class svcGestorJugadores;

class CUIC_DlgNoticiasEconomiaAnual final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIASECONOMIAANUAL";

    explicit CUIC_DlgNoticiasEconomiaAnual(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The charts of the represented year: from the balance before its first turn (all zero for the
    /// spin's first year) to its last finished turn.
    void Refresh();

    uint32_t GetAnyoRepresentado() const { return m_uAnyoRepresentado; }
    CUIC_Spin* GetSpin() const { return m_pSpin; }
    const CGraficasEconomia& GetGraficas() const { return m_Graficas; }

private:
    CGraficasEconomia m_Graficas;
    CUIC_Spin* m_pSpin = nullptr;
    uint32_t m_uAnyoRepresentado = 0;
    TServiceLink<CEstadoJuego> m_Estado;
    TServiceLink<svcGestorHistorial> m_Historial;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorCalendario> m_Calendario;
};
