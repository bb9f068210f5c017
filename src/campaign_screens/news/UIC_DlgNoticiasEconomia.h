// CUIC_DlgNoticiasEconomia: the economy page of the news, two graph pages (global, annual) chosen by a
// group of check boxes.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

// Holds two borrowed page pointers and the id of the pressed check box, from which ShowPage and
// ActivatePage work out the page to use; the pointers are null before Start and after Stop.
class CUIC_DlgNoticiasEconomiaAnual;
class CUIC_DlgNoticiasEconomiaGlobal;

class CUIC_DlgNoticiasEconomia final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIASECONOMIA";

    explicit CUIC_DlgNoticiasEconomia(CProc* pParent) : CUIC_Dialogo(pParent) {}

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void ShowPage(uint32_t uCheckBox);
    void ActivatePage(uint32_t uCheckBox);
    void Refresh();

    uint32_t GetCheckBoxPulsado() const { return m_uCheckBoxPulsado; }
    CUIC_DlgNoticiasEconomiaGlobal* GetGlobal() const { return m_pDlgEconomiaGlobal; }
    CUIC_DlgNoticiasEconomiaAnual* GetAnual() const { return m_pDlgEconomiaAnual; }

private:
    CUIC_DlgNoticiasEconomiaGlobal* m_pDlgEconomiaGlobal = nullptr;
    CUIC_DlgNoticiasEconomiaAnual* m_pDlgEconomiaAnual = nullptr;
    // Zero matches neither page, so ShowPage and ActivatePage do nothing until Start puts a real
    // id here.
    uint32_t m_uCheckBoxPulsado = 0;
};
