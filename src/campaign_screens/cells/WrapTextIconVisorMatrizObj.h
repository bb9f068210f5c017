// CWrapTextIconVisorMatrizObj: an icon cell with a word-wrapped text per state laid over the state's picture.
#pragma once

#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_WrapText.h"

class CWrapTextIconVisorMatrizObj final : public CIconVisorMatrizObj
{
public:
    using sTextParams = CUIC_WrapText::sUICWrapTextInitParams;

    CWrapTextIconVisorMatrizObj() = default;
    ~CWrapTextIconVisorMatrizObj() override;

    /// The texts of the normal (required), selected, pressed and empty states; on success nothing is shown
    /// (state 4). On failure what was made is killed.
    bool InitTextos(CUIC* pParent, const sTextParams* pNormal, const sTextParams* pSeleccionado,
                    const sTextParams* pPulsado, const sTextParams* pVacio);
    void SetState(uint32_t uState) override;
    void SetVisible(bool bVisible) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetLayer(int32_t iLayer) override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void Release(bool bKill) override;

    CUIC_WrapText* GetTexto(uint32_t uState) const { return uState < 4 ? m_apTextos[uState] : nullptr; }

private:
    /// The smaller corner and the far edge of the state's picture and text together.
    void Extension(uint32_t uState, int32_t& iMinX, int32_t& iMinY, int32_t& iMaxX, int32_t& iMaxY) const;
    void OlvidarTextos(bool bKill);

    bool m_bInitd = false;
    /// By state: normal, selected, pressed, empty.
    CUIC_WrapText* m_apTextos[4] = {nullptr, nullptr, nullptr, nullptr};
};
