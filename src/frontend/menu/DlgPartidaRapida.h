// CUIC_DlgPartidaRapida: the quick-game dialog, where the player picks a land or a naval battle.
#pragma once

#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_Dialogo.h"

class svcDatosArranque;

class CUIC_DlgPartidaRapida final : public CUIC_Dialogo
{
public:
    static constexpr uint32_t kOptionLand = FourCC("CBBT");
    static constexpr uint32_t kOptionNaval = FourCC("CBBM");

    explicit CUIC_DlgPartidaRapida(CProc* pParent);

    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    uint32_t GetCheckBoxPulsado() const { return m_uCheckBoxPulsado; }

private:
    uint32_t m_uCheckBoxPulsado = kOptionLand;
    svcDatosArranque* m_pDatosArranque = nullptr;
};
