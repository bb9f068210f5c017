// CUIC_VentanaInfoGeneralGestion: a frame of the campaign map screen around one window of its own, built
// from its "VENTANA" block; the window shows, hides, sleeps and wakes with the frame.
#pragma once

#include "ui/framework/service/UIC.h"

class CUIC_Ventana;

class CUIC_VentanaInfoGeneralGestion final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_INFO_GENERAL_GESTION";

    explicit CUIC_VentanaInfoGeneralGestion(CProc* pParent) : CUIC(pParent) {}

    /// Fails, stopping the frame, without a "VENTANA" block or when the window does not start.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void Suspend() override;
    void Resume() override;

    CUIC_Ventana* GetVentana() const { return m_pVentana; }

private:
    CUIC_Ventana* m_pVentana = nullptr;
};
