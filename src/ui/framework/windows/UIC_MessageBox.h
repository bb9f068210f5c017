// CUIC_MessageBox: the dialog that asks or tells the player something: a caption, a word-wrapped body, an
// optional icon and a row of text buttons from standard sets or given as texts.
#pragma once

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <vector>

class CUIC_WrapText;

class CUIC_MessageBox : public CUIC_Dialogo
{
public:
    /// Flags of Show.
    enum EFlags : uint32_t
    {
        MB_OK = 1u << 0,
        MB_OKCANCEL = 1u << 1,
        MB_YESNO = 1u << 2,
        MB_YESNOCANCEL = 1u << 3,
        MB_ICON = 1u << 29,
        MB_CENTRE = 1u << 30,
        MB_MODAL = 1u << 31,
    };

    struct sInfoText
    {
        CUIC_WrapText* pWrapText = nullptr;
        int32_t iYTopMargen = 0;
        int32_t iYBaseMargen = 0;
        int32_t iXLeftMargen = 0;
        int32_t iXRightMargen = 0;
        int32_t alignText = 1;
    };
    struct sInfoBtns
    {
        bool bCanUse = false;
        CUIC_BotonTexto::sUICBotonTextoInitParams paramsBoton;
        std::vector<CUIC*> buttons;
    };

    struct sUICMessageBoxInitParams : CUIC_Dialogo::sUICDialogoInitParams
    {
        uint32_t GetKind() const override { return 41; }

        bool bHasButtons = false;
        bool bHasText = false;
        CSBNode text;
        CSBNode buttons;
        int32_t iIconCenterX = 0;
        int32_t iIconCenterY = 0;
    };

    explicit CUIC_MessageBox(CProc* pParent);
    ~CUIC_MessageBox() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;

    /// Replaces caption, body, buttons and icon and opens the box.
    void Show(const StrHandle& hCaption, const StrHandle& hText, uint32_t uFlags,
              const std::vector<StrHandle>& customTexts, const CUIC_Bitmap::sUICBitmapInitParams& icon);
    void SetText(const StrHandle& hText);
    /// With "MB_BUTTONS" only: the custom buttons, ids from 256.
    void SetButtons(const std::vector<StrHandle>& texts);

    const sInfoText& GetInfoText() const { return m_InfoText; }
    const sInfoBtns& GetInfoBtns() const { return m_InfoBtns; }
    CUIC_Bitmap* GetIcon() const { return m_pIcon; }

private:
    void KillButtons();
    void KillIcon();
    /// A text button with the id and caption key, added to the dialog; false when it cannot be made.
    bool MakeButton(uint32_t uId, const StrHandle& hCaption);
    void LayoutBody();

    sInfoText m_InfoText;
    sInfoBtns m_InfoBtns;
    CUIC_Bitmap* m_pIcon = nullptr;
    int32_t m_iIconCenterX = 0;
    int32_t m_iIconCenterY = 0;
};

/// "STYLE" (a "MESSAGEBOX_PARAMS" entry), the dialog's keys, "TEXT", "MB_BUTTONS" and the icon centre;
/// false when the dialog's keys fail or no "TEXT" block is found.
bool ReadMessageBoxParams(const CSBNode& node, CUIC_MessageBox::sUICMessageBoxInitParams& params);
