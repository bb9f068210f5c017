// The message box: its body, buttons and icon, and Show, which replaces them all and opens the box.
#include "ui/framework/windows/UIC_MessageBox.h"

#include "core/procs/ProcTree.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

namespace
{
// Builds a dialog around a wrapped text body, then refills it for each message. Start reads the
// parameters, creates the body and prepares the button template; Show then replaces buttons,
// caption, text and icon, places them and activates the box. Each button is held both in the box's
// own list and in the dialog, so removal has to clear both. Body and icon are likewise registered
// with the dialog at offsets from its corner. Stop forgets the pointers without killing the
// controls, so any explicit killing has to come first.
constexpr const char* kCaptionKeys[4] = {"LTEXT_UI_OK", "LTEXT_UI_CANCELAR", "LTEXT_UI_SI", "LTEXT_UI_NO"};
} // namespace

bool ReadMessageBoxParams(const CSBNode& node, CUIC_MessageBox::sUICMessageBoxInitParams& params)
{
    // The style goes in first so that the keys read afterwards can replace its values. A failed
    // copy is ignored and reading goes on with what the record holds.
    if (node.HasKey("STYLE"))
        CopyUIStyle(UI_STYLE_MESSAGEBOX, node.GetChild("STYLE").GetValueHandle(), params);
    if (!ReadDialogoParams(node, params))
        return false;
    if (node.HasKey("TEXT"))
    {
        params.text = node.GetChild("TEXT");
        params.bHasText = true;
    }
    if (node.HasKey("MB_BUTTONS"))
    {
        params.buttons = node.GetChild("MB_BUTTONS");
        params.bHasButtons = true;
    }
    // The present value serves as the default, so a centre taken from the style survives when the
    // block has no such key.
    params.iIconCenterX = node.GetChild("ICON_CENTER_X").GetInt(params.iIconCenterX);
    params.iIconCenterY = node.GetChild("ICON_CENTER_Y").GetInt(params.iIconCenterY);
    // The flag may also have come from the style, so the node itself need not hold the text block.
    return params.bHasText;
}

CUIC_MessageBox::CUIC_MessageBox(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_MessageBox::~CUIC_MessageBox()
{
    // Stop makes the same call only for an initialised box; here it is made whatever the state.
    svcCommonMB::ForgetEverywhere(this);
}

bool CUIC_MessageBox::Start(const CSBNode& params)
{
    if (m_bInit)
        return false;
    sUICMessageBoxInitParams record;
    if (!ReadMessageBoxParams(params, record) || !StartFrom(params, record))
        return false;
    // The lambda answers true on failure, which brings its early exits to the one cleanup block
    // below.
    const bool bFail = [&]
    {
        const CSBNode centre = record.text.GetChild("CENTER");
        m_InfoText.iYTopMargen = centre.GetChild("YTOPMARGEN").GetInt(34);
        m_InfoText.iYBaseMargen = centre.GetChild("YBASEMARGEN").GetInt(46);
        m_InfoText.iXLeftMargen = centre.GetChild("XLEFTMARGEN").GetInt(7);
        m_InfoText.iXRightMargen = centre.GetChild("XRIGHTMARGEN").GetInt(7);
        CUIC_WrapText* pBody = CreateChildControl<CUIC_WrapText>("UIC_WRAPTEXT", this);
        m_InfoText.pWrapText = pBody;
        if (pBody == nullptr || !pBody->Start(record.text))
            return true;
        pBody->SetPosition(0, 0);
        // With the default margins a dialog of 300 by 200 leaves the body 286 by 120: 300 - 7 - 7
        // and 200 - 34 - 46.
        pBody->SetSize(GetWidth() - m_InfoText.iXLeftMargen - m_InfoText.iXRightMargen,
                       GetHeight() - m_InfoText.iYTopMargen - m_InfoText.iYBaseMargen);
        pBody->SetActive(m_bIsActive);
        if (IsSuspended())
            pBody->Suspend();
        AddControl(pBody, m_InfoText.iXLeftMargen, m_InfoText.iYTopMargen);
        const CSBNode message = record.text.GetChild("TEXT").GetChild("MSG");
        if (!message.IsEmpty())
            SetText(message.GetValueHandle());
        // SetText passes an alignment on every call, so the body's own is kept here for the texts
        // that follow.
        m_InfoText.alignText = pBody->GetAlign();
        m_InfoBtns.bCanUse = record.bHasButtons;
        if (m_InfoBtns.bCanUse)
        {
            const CSBNode& block = record.buttons;
            // Button parameters come either from a named style or from the block itself; failing
            // to read the chosen source fails the whole Start.
            if (block.HasKey("KEY_PARAMS"))
            {
                if (!CopyUIStyle(UI_STYLE_BTNTEXTO, block.GetChild("KEY_PARAMS").GetValueHandle(),
                                 m_InfoBtns.paramsBoton))
                    return true;
            }
            else if (!ReadBotonTextoParams(block, m_InfoBtns.paramsBoton))
            {
                return true;
            }
            const CSBNode list = block.GetChild("LIST");
            if (!list.IsEmpty())
            {
                std::vector<StrHandle> texts;
                for (uint32_t i = 0; i < list.GetCount(); ++i)
                    texts.push_back(list.GetChildAt(i).GetValueHandle());
                // SetButtons does nothing unless bCanUse is set, so the flag has to be stored
                // before this call.
                SetButtons(texts);
            }
        }
        m_iIconCenterX = record.iIconCenterX;
        m_iIconCenterY = record.iIconCenterY;
        return false;
    }();
    if (bFail)
    {
        // The body leaves the dialog before it is killed, so the dialog keeps no pointer to it.
        // Stop comes last because it clears the pointers and the button list that the killing
        // steps need.
        if (m_InfoText.pWrapText != nullptr)
            RemoveControl(m_InfoText.pWrapText);
        KillChild(m_InfoText.pWrapText);
        KillButtons();
        KillDialogParts();
        Stop();
        return false;
    }
    return true;
}

void CUIC_MessageBox::Stop()
{
    if (m_bInit)
    {
        svcCommonMB::ForgetEverywhere(this);
        m_InfoBtns.buttons.clear();
        m_InfoText.pWrapText = nullptr;
        m_pIcon = nullptr;
    }
    CUIC_Dialogo::Stop();
}

void CUIC_MessageBox::Resume()
{
    CUIC_Dialogo::Resume();
    if (m_InfoText.pWrapText != nullptr)
        m_InfoText.pWrapText->Resume();
}

void CUIC_MessageBox::Suspend()
{
    CUIC_Dialogo::Suspend();
    if (m_InfoText.pWrapText != nullptr)
        m_InfoText.pWrapText->Suspend();
}

void CUIC_MessageBox::SetActive(bool bActive)
{
    if (m_InfoText.pWrapText != nullptr)
        m_InfoText.pWrapText->SetActive(bActive);
    CUIC_Dialogo::SetActive(bActive);
}

void CUIC_MessageBox::SetLayer(int32_t iLayer)
{
    // The layer can rise but not fall: at layer 20 a request for 10 keeps 20, and body and buttons
    // get that same value.
    const int32_t iUsed = std::max(iLayer, GetLayer());
    CUIC_Dialogo::SetLayer(iUsed);
    if (m_InfoText.pWrapText != nullptr)
        m_InfoText.pWrapText->SetLayer(iUsed);
    for (CUIC* pButton : m_InfoBtns.buttons)
        pButton->SetLayer(iUsed);
}

void CUIC_MessageBox::SetText(const StrHandle& hText)
{
    if (m_InfoText.pWrapText == nullptr)
        return;
    m_InfoText.pWrapText->SetText(hText, m_InfoText.alignText, std::nullopt, true);
    m_InfoText.pWrapText->SetLayer(GetLayer());
}

void CUIC_MessageBox::KillButtons()
{
    // Each button is taken out of the dialog before it is killed, and the list is emptied after
    // the loop so that the iteration stays valid.
    for (CUIC* pButton : m_InfoBtns.buttons)
    {
        RemoveButton(pButton);
        pButton->Kill();
    }
    m_InfoBtns.buttons.clear();
}

void CUIC_MessageBox::KillIcon()
{
    if (m_pIcon == nullptr)
        return;
    RemoveControl(m_pIcon);
    KillChild(m_pIcon);
}

bool CUIC_MessageBox::MakeButton(uint32_t uId, const StrHandle& hCaption)
{
    auto* pButton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
    if (pButton == nullptr)
        return false;
    pButton->m_uFliID = uId;
    // Works on a copy, so the caption and activity of one button do not leak into the shared
    // template.
    CUIC_BotonTexto::sUICBotonTextoInitParams params = m_InfoBtns.paramsBoton;
    params.bIsActive = m_bIsActive;
    params.hText = hCaption;
    if (!pButton->Init(params))
    {
        pButton->Kill();
        return false;
    }
    if (IsSuspended())
        pButton->Suspend();
    // Only a button whose Init succeeded gets here, which is why the loops over this list need no
    // null test.
    m_InfoBtns.buttons.push_back(pButton);
    AddButton(pButton);
    return true;
}

void CUIC_MessageBox::SetButtons(const std::vector<StrHandle>& texts)
{
    if (!m_InfoBtns.bCanUse)
        return;
    KillButtons();
    // The id follows the text's index: three texts get 256, 257 and 258. If one button fails, the
    // others keep their ids and a gap remains.
    for (size_t i = 0; i < texts.size(); ++i)
        MakeButton(BUTTON_ADDED_FIRST + static_cast<uint32_t>(i), texts[i]);
}

void CUIC_MessageBox::LayoutBody()
{
    if (m_InfoText.pWrapText == nullptr)
        return;
    m_InfoText.pWrapText->SetPosition(GetX() + m_InfoText.iXLeftMargen, GetY() + m_InfoText.iYTopMargen);
    m_InfoText.pWrapText->SetSize(GetWidth() - m_InfoText.iXLeftMargen - m_InfoText.iXRightMargen,
                                  GetHeight() - m_InfoText.iYTopMargen - m_InfoText.iYBaseMargen);
}

void CUIC_MessageBox::Show(const StrHandle& hCaption, const StrHandle& hText, uint32_t uFlags,
                           const std::vector<StrHandle>& customTexts,
                           const CUIC_Bitmap::sUICBitmapInitParams& icon)
{
    KillButtons();
    SetCaption(hCaption, m_pVentana != nullptr ? m_pVentana->GetCaption().titlePos : 0);
    SetText(hText);
    std::vector<uint32_t> ids;
    // The tests are independent, so sets add up: MB_OK with MB_YESNO gives accept, yes and no, in
    // that order. MB_OKCANCEL brings its own accept button without MB_OK.
    if ((uFlags & (MB_OK | MB_OKCANCEL)) != 0)
        ids.push_back(BUTTON_ACEPTAR);
    if ((uFlags & MB_OKCANCEL) != 0)
        ids.push_back(BUTTON_CANCELAR);
    if ((uFlags & (MB_YESNO | MB_YESNOCANCEL)) != 0)
    {
        ids.push_back(BUTTON_YES);
        ids.push_back(BUTTON_NO);
        if ((uFlags & MB_YESNOCANCEL) != 0)
            ids.push_back(BUTTON_CANCELAR);
    }
    // The caption is found by the id's distance from BUTTON_ACEPTAR, so the ids must stay
    // consecutive and in the order of kCaptionKeys.
    for (const uint32_t uId : ids)
        MakeButton(uId, StrHandle(kCaptionKeys[uId - BUTTON_ACEPTAR]));
    if (m_InfoBtns.bCanUse)
        for (size_t i = 0; i < customTexts.size(); ++i)
            MakeButton(BUTTON_ADDED_FIRST + static_cast<uint32_t>(i), customTexts[i]);
    // Centring precedes the layout of body and icon, since both are placed from the dialog's
    // current corner.
    if ((uFlags & MB_CENTRE) != 0)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        Centre(iX, iY);
    }
    if ((uFlags & MB_MODAL) != 0)
        SetModal(true);
    // Puts the body back at its margins, which also undoes the shift an earlier icon may have
    // caused.
    LayoutBody();
    KillIcon();
    if ((uFlags & MB_ICON) != 0 && icon.hFileName)
    {
        CUIC_Bitmap::sUICBitmapInitParams params = icon;
        int32_t iX = params.iXPos;
        int32_t iY = params.iYPos;
        // An offset of 0, 0 means the configured centre: with the centre at 60, 50, a 32 by 32
        // icon starts at 44, 34. Any other offset is used as given.
        if (iX == 0 && iY == 0)
        {
            iX = m_iIconCenterX - params.iAncho / 2;
            iY = m_iIconCenterY - params.iAlto / 2;
        }
        params.iXPos = GetX() + iX;
        params.iYPos = GetY() + iY;
        params.bIsActive = m_bIsActive;
        m_pIcon = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pIcon != nullptr && !m_pIcon->Init(params))
            KillChild(m_pIcon);
        if (m_pIcon != nullptr)
        {
            // The dialog takes the offset from its corner, whereas Init above was given the screen
            // position.
            AddControl(m_pIcon, iX, iY);
            CUIC_WrapText* pBody = m_InfoText.pWrapText;
            const int32_t iIconBottom = m_pIcon->GetY() + m_pIcon->GetHeight();
            // With the icon's bottom at 100, a body at 90 moves to 101 and one at 102 stays. Only
            // the position changes, not the body's size.
            if (pBody != nullptr && pBody->GetY() < iIconBottom + 2)
                pBody->SetPosition(pBody->GetX(), iIconBottom + 1);
        }
    }
    SetActive(true);
}

#include "platform/Safeguards.h"
