// CUIC_DlgSeleccionEscenario: the list of land provinces a battle can be fought in, with the chosen one's
// description; accepting stores the province for the quick battle's set-up. Six filter buttons and their
// labels choose which provinces the list shows: all, coastal ones, or those fought on desert, plains, hills
// or snow.
#pragma once

#include "frontend/lobby/ListaProvincias.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <vector>

class svcDatosArranque;
class svcDefPaises;
class svcDefProvincias;

class CUIC_DlgSeleccionEscenario final : public CUIC_Dialogo
{
public:
    explicit CUIC_DlgSeleccionEscenario(CProc* pParent);

    void Resume() override;
    void Suspend() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The filter and its look: labels other than the control that caused the call are unselected; after a
    /// filter button its label is selected, otherwise the filter button becomes the chosen option.
    void SetFiltro(uint32_t uIndice, uint32_t uId);

    uint32_t GetFiltro() const { return m_Filtro; }
    const std::vector<sPaisProv>& GetClavesProv() const { return m_ClavesProv; }
    const sPaisProv& GetPaisProvSel() const { return m_PaisProvSel; }

private:
    /// The list under the current filter, keeping the chosen province when it passes, else the first line.
    void ConstruirLista();
    void UpdateSelection();

    uint32_t m_Filtro = 0;
    std::vector<sPaisProv> m_ClavesProv;
    sPaisProv m_PaisProvSel;
    svcDefProvincias* m_pDefProvincias = nullptr;
    svcDefPaises* m_pDefPaises = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
};
