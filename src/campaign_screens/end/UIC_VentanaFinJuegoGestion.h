// CUIC_VentanaFinJuegoGestion: the window that sums up a finished campaign 'V_FJ': a score bar and six
// figures for each of the five powers, a title and description by the local player's victory type (or the
// statistics title), and the buttons on.
#pragma once

#include "campaign_screens/end/FuenteFinJuego.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>

/// What the end window and the scores dialog share: the dialog type, the source, a start that takes the
/// final statistics' type and an activation that resumes the dialog.
class CUIC_DlgFinCampanya : public CUIC_Dialogo
{
public:
    /// The final statistics; 0 and 1 are the end of a campaign the player won or lost on score.
    static constexpr int32_t kTipoEstadisticas = 2;

    explicit CUIC_DlgFinCampanya(CProc* pParent);
    ~CUIC_DlgFinCampanya() override;

    /// Tests give a table; otherwise Start makes the live one.
    void SetFuente(std::unique_ptr<IFuenteFinJuego> pFuente) { m_pFuente = std::move(pFuente); }

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;

    /// What the dialog shows its figures from; null before Start.
    const IFuenteFinJuego* GetFuente() const { return m_pFuente.get(); }
    void SetTipoDialogo(int32_t iTipo) { m_tipoDialogo = iTipo; }
    int32_t GetTipoDialogo() const { return m_tipoDialogo; }

protected:
    int32_t m_tipoDialogo = kTipoEstadisticas;
    std::unique_ptr<IFuenteFinJuego> m_pFuente;
};

class CUIC_VentanaFinJuegoGestion final : public CUIC_DlgFinCampanya
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_FIN_JUEGO_GESTION";

    explicit CUIC_VentanaFinJuegoGestion(CProc* pParent) : CUIC_DlgFinCampanya(pParent) {}

    void OnChildMessage(sUIMsg& msg) override;
    void Mostrar();
};

/// The dialog's own close message for a released button of the end dialogs: MSG_GAME_CLOSE_DIALOGO from
/// the dialog with the button's id.
sUIMsg MensajeCierreFinJuego(uint32_t uDialogo, uint32_t uBoton);
