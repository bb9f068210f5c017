// CUIC_VentanaFinJuegoGestion: the window that sums up a finished campaign 'V_FJ': a score bar and six
// figures for each of the five powers, a title and description by the local player's victory type (or the
// statistics title), and the buttons on.
#pragma once

#include "campaign_screens/end/FuenteFinJuego.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>

class CUIC_VentanaFinJuegoGestion final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_FIN_JUEGO_GESTION";
    /// The final statistics; 0 and 1 are the end of a campaign the player won or lost on score.
    static constexpr int32_t kTipoEstadisticas = 2;

    explicit CUIC_VentanaFinJuegoGestion(CProc* pParent);
    ~CUIC_VentanaFinJuegoGestion() override;

    /// Tests give a table; otherwise Start makes the live one.
    void SetFuente(std::unique_ptr<IFuenteFinJuego> pFuente) { m_pFuente = std::move(pFuente); }

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SetTipoDialogo(int32_t iTipo) { m_tipoDialogo = iTipo; }
    int32_t GetTipoDialogo() const { return m_tipoDialogo; }
    void Mostrar();

private:
    int32_t m_tipoDialogo = kTipoEstadisticas;
    std::unique_ptr<IFuenteFinJuego> m_pFuente;
};

/// The dialog's own close message for a released button of the end dialogs: MSG_GAME_CLOSE_DIALOGO from
/// the dialog with the button's id.
sUIMsg MensajeCierreFinJuego(uint32_t uDialogo, uint32_t uBoton);
