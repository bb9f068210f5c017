// CUIC_VentanaObjetivosBatalla: the dialog with the objectives of a land battle's attacker and defender in
// two wrapped texts, "VOOA" and "VOOD".
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

class CUIC_WrapText;

class CUIC_VentanaObjetivosBatalla final : public CUIC_Dialogo
{
public:
    explicit CUIC_VentanaObjetivosBatalla(CProc* pParent);

    bool Start(const CSBNode& params) override;
    /// Nothing when the dialog has no such text.
    void SetAttackerText(const StrHandle& hTexto);
    void SetDefenderText(const StrHandle& hTexto);

    CUIC_WrapText* GetTextAta() const { return m_TextAta; }
    CUIC_WrapText* GetTextDef() const { return m_TextDef; }

private:
    CUIC_WrapText* m_TextAta = nullptr;
    CUIC_WrapText* m_TextDef = nullptr;
};
