// CUIC_VentanaInfoCursorBatallaGrupos: the window with a preview picture of a group arrangement, shown
// while the pointer is over one of the orders panel's arrangement buttons.
#pragma once

#include "battle/hud/windows/UIC_VentanaInfoCursorBatalla.h"

#include <cstdint>
#include <vector>

class CUIC_VentanaInfoCursorBatallaGrupos final : public CUIC_VentanaInfoCursorBatalla
{
public:
    static constexpr uint32_t kMaxFormaciones = 6;

    explicit CUIC_VentanaInfoCursorBatallaGrupos(CProc* pParent);
    ~CUIC_VentanaInfoCursorBatallaGrupos() override;

    /// The base, then the pictures of "INFOGRUPOS" that start, in the arrangements' order.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    uint32_t GetTipoVentana() const override { return VENTANA_GRUPOS; }

    /// Shows only the picture at the index (none past the pictures held), then the window.
    void ShowFormation(uint32_t uIndex);

    const std::vector<CUIC_Bitmap*>& GetBitmapsFormacion() const { return m_BitmapsFormacion; }

private:
    std::vector<CUIC_Bitmap*> m_BitmapsFormacion;
    uint32_t m_CurrTipoFormacion = 0;
};
