// CUIC_DlgNoticias: the news window, three pages (game news, economy, diplomacy) chosen by a group of
// check boxes; the container alone decides which page shows.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CUIC_DlgNoticiasDiplomacia;
class CUIC_DlgNoticiasEconomia;
class CUIC_DlgNoticiasJuego;

class CUIC_DlgNoticias final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIAS";

    explicit CUIC_DlgNoticias(CProc* pParent) : CUIC_Dialogo(pParent) {}

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Resumes the page of the check box and suspends the other two; another id does nothing.
    void ShowPage(uint32_t uCheckBox);
    void ActivatePage(uint32_t uCheckBox);

    uint32_t GetCheckBoxPulsado() const { return m_uCheckBoxPulsado; }
    CUIC_DlgNoticiasJuego* GetPaginaNoticias() const { return m_pDlgNoticias; }
    CUIC_DlgNoticiasEconomia* GetPaginaEconomia() const { return m_pDlgEconomia; }
    CUIC_DlgNoticiasDiplomacia* GetPaginaDiplomacia() const { return m_pDlgDiplomacia; }

private:
    uint32_t m_uCheckBoxPulsado;
    CUIC_DlgNoticiasJuego* m_pDlgNoticias = nullptr;
    CUIC_DlgNoticiasEconomia* m_pDlgEconomia = nullptr;
    CUIC_DlgNoticiasDiplomacia* m_pDlgDiplomacia = nullptr;
};

/// Takes the child out of the dialog's own list so that only its owner shows it; null when the dialog has
/// no control of that id and class.
template <class T> T* TomarPagina(CUIC_Dialogo& dialogo, uint32_t uId)
{
    T* pPagina = dynamic_cast<T*>(dialogo.GetControl(uId));
    if (pPagina != nullptr)
        dialogo.RemoveControl(pPagina);
    return pPagina;
}

/// Resumes or suspends a page that may be missing.
void MostrarPagina(CUIC* pPagina, bool bMostrar);
void ActivarPagina(CUIC* pPagina, bool bActivo);
