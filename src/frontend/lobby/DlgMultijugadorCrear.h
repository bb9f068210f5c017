// CUIC_DlgMultijugadorCrear: the one-form page that hosts a network game: player name, game name, password
// and number of players, kept in the start-up data whether or not hosting succeeds.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

class svcDatosArranque;

class CUIC_DlgMultijugadorCrear final : public CUIC_Dialogo
{
public:
    explicit CUIC_DlgMultijugadorCrear(CProc* pParent);

    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

private:
    void ShowError(const char* pszKey);

    svcDatosArranque* m_pDatosArranque = nullptr;
};
