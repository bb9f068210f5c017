// CUIC_DlgConvertirCiencia: the technology window's dialog that turns part of the player's science into
// money: a dial moves the money share, a bar shows the science kept, a text the money gained per turn.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CEvaluadorReglas;
class CJugador;
class CUIC_BarraProgresoDiscreta;
class CUIC_Dial;
class svcGestorJugadores;

/// Money per turn from a science income converted at a share and a government factor: none unless both
/// the income and the share are above 0.
int32_t DineroDeCiencia(int32_t iCiencia, float fPorcentaje, float fFactorGobierno);

/// The whole steps of a share of a bar of the given steps; a share a float step short of a whole step
/// (a dial moved step by step leaves 0.49999997 of science) counts as that step.
uint32_t PasosDeCuota(float fCuota, uint32_t uMaximo);

class CUIC_DlgConvertirCiencia final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGCONVERTIRCIENCIA";

    explicit CUIC_DlgConvertirCiencia(CProc* pParent) : CUIC_Dialogo(pParent) {}

    void OnChildMessage(sUIMsg& msg) override;

    void Abrir(uint32_t uIDJugador);
    /// Puts the money share back to its value at opening; the dial and the bar are left to the window,
    /// which hides the dialog.
    void Restaurar();
    /// Writes the money per turn for the share of that resource kind (money only) into the text.
    void ActualizarTexto(uint32_t uTipo, float fPorcentaje, uint32_t uIdTexto);

    uint32_t GetJugador() const { return m_uIDJugador; }
    const sPorcentajeRiquezas& GetPorcentajeInicial() const { return m_PorcentajeInicial; }

private:
    CJugador* Jugador() const;
    void ActualizarBarra(const CJugador& jugador);

    uint32_t m_uIDJugador = 0;
    sPorcentajeRiquezas m_PorcentajeInicial;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<CEvaluadorReglas> m_Reglas;
};
