// CUIC_BtnNextTurn: the text button that ends the human player's campaign turn; it keeps a small calendar of
// named months that the map screen advances by one day each time the button is released.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_BotonTexto.h"

#include <cstdint>
#include <vector>

class CUIC_BtnNextTurn final : public CUIC_BotonTexto
{
public:
    static constexpr const char* kFactoryKey = "UIC_BTNNEXTTURN";

    struct sMesInfo
    {
        StrHandle hTextMes;
        uint8_t uDiasMes = 0;
    };
    struct sGestionMeses
    {
        std::vector<sMesInfo> meses;
        uint32_t uIdxMesActual = 0;
        uint8_t uDiaActual = 0; ///< 0 before the first advance
        uint32_t uAnyoActual = 0;
        uint8_t uContadorTurno = 0;
    };

    explicit CUIC_BtnNextTurn(CProc* pParent) : CUIC_BotonTexto(pParent) {}

    /// Fails without "MESES"; an empty list is accepted.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Serialize() override {}

    /// Advances the calendar by one day; nothing while it holds no month.
    void AvanzarDia();

    const sGestionMeses& GetGestorMeses() const { return m_GestorMeses; }

private:
    sGestionMeses m_GestorMeses;
};
