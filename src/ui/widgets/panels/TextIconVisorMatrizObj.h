// CTextIconVisorMatrizObj, a grid object that shows a text beside or over each state's picture; its size
// and position are those of the box around the state's picture and text.
#pragma once

#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"

class CTextIconVisorMatrizObj : public CIconVisorMatrizObj
{
public:
    CTextIconVisorMatrizObj() = default;
    /// Forgets the texts without killing them: they end with their owner.
    ~CTextIconVisorMatrizObj() override;

    /// The pictures, as the plain icon makes them from records.
    bool Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
              const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
              const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
              const CUIC_Bitmap::sUICBitmapInitParams* pVacio, const StrHandle* pTip);
    /// The texts of the states: the normal one required, the others optional; every record given must
    /// make a text. On success every text is hidden; on failure the texts made are killed.
    bool InitTexts(CUIC* pOwner, const CUIC_Text::sUICTextInitParams* pNormal,
                   const CUIC_Text::sUICTextInitParams* pSelect,
                   const CUIC_Text::sUICTextInitParams* pPulsada,
                   const CUIC_Text::sUICTextInitParams* pVacio);
    /// Pictures from bitmap styles and texts from text styles; a text style not given is "TEXT_" followed
    /// by its state's bitmap style. Fails, with nothing left behind, without the normal picture or text.
    bool InitFromStyles(CUIC* pOwner, const StrHandle& hNormal, const StrHandle& hSelect,
                        const StrHandle& hPulsada, const StrHandle& hTextNormal, const StrHandle& hTextSelect,
                        const StrHandle& hTextPulsada, const StrHandle& hTextVacio);
    /// The same text on every state.
    void SetText(const StrHandle& hText);
    /// A text child of the owner from the record; null, with nothing left behind, when it cannot start.
    static CUIC_Text* CreateText(const CUIC_Text::sUICTextInitParams& params, CUIC* pOwner);

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetVisible(bool bVisible) override;
    void SetLayer(int32_t iLayer) override;
    void Release(bool bKill) override;
    void SetState(uint32_t uState) override;
    void GetImagePos(uint32_t uState, int32_t& iX, int32_t& iY) const override;
    uint32_t GetImageWidth(uint32_t uState) const override;
    uint32_t GetImageHeight(uint32_t uState) const override;

    bool AreTextsInit() const { return m_bInitd; }
    CUIC_Text* GetText(uint32_t uState) const;

private:
    struct SBox
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iWidth = 0;
        int32_t iHeight = 0;
    };
    /// The box around the state's picture and text; a missing part counts as a point at the origin.
    SBox GetBox(uint32_t uState) const;
    CUIC_Text*& TextSlot(uint32_t uState);
    void ReleaseTexts(bool bKill);

    bool m_bInitd = false;
    CUIC_Text* m_pTextNormal = nullptr;
    CUIC_Text* m_pTextPulsado = nullptr;
    CUIC_Text* m_pTextSelect = nullptr;
    CUIC_Text* m_pTextVacio = nullptr;
};
