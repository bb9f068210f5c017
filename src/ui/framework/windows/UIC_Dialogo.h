// CUIC_Dialogo: the control behind every dialog: a window it owns, a row or column of standard buttons,
// further controls, fades on opening and closing, and one result message naming the button that closed it.
#pragma once

#include "ui/framework/windows/UIC_Ventana.h"

#include <set>
#include <vector>

class CUIC_Dialogo : public CUIC
{
public:
    enum EButtonId : uint32_t
    {
        BUTTON_ACEPTAR = 128,
        BUTTON_CANCELAR = 129,
        BUTTON_YES = 130,
        BUTTON_NO = 131,
        BUTTON_ADDED_FIRST = 256,
    };

    struct sCfgBotones
    {
        int32_t iXMargen = -1; ///< -1 centres on that axis
        int32_t iYMargen = -1;
        int32_t iXSpace = 0;
        int32_t iYSpace = 0;
    };

    struct sUICDialogoInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 25; }

        CUIC_Ventana::sUICVentanaInitParams ventana;
        float fFadeInDelay = 0.0f;
        float fFadeInTime = 0.5f;
        float fFadeOutTime = 0.5f;
    };

    explicit CUIC_Dialogo(CProc* pParent);
    ~CUIC_Dialogo() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICDialogoInitParams& params);

    void SetActive(bool bActive) override;
    void Enable(bool) override {}
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t) override {}
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;
    /// Deactivates the dialog; called whenever it receives the close message.
    virtual void Close();

    CUIC* GetControl(uint32_t uId) const;
    CUIC* GetButton(uint32_t uId) const;
    void AddControl(CUIC* pCtrl, int32_t iX, int32_t iY);
    void RemoveControl(CUIC* pCtrl);
    void AddButton(CUIC* pButton);
    void RemoveButton(CUIC* pButton);
    void SetCaption(const StrHandle& hText, int32_t iPos);
    uint8_t GetPriority() const;
    int32_t GetLayer() const;
    void SetModal(bool bModal);
    void Centre(int32_t& iX, int32_t& iY);

    CUIC_Ventana* GetVentana() const { return m_pVentana; }
    const std::vector<CUIC*>& GetButtons() const { return m_Botones; }
    const std::vector<CUIC*>& GetControls() const { return m_Ctrls; }
    bool IsFadingOut() const { return m_bPostDeactivate; }

protected:
    void LayoutButtons();
    /// Kills the window, the buttons and the controls and empties the lists.
    void KillDialogParts();
    /// Start with a record already read from the block (a derived dialog's, with its style applied).
    bool StartFrom(const CSBNode& params, const sUICDialogoInitParams& record);

    CUIC_Ventana* m_pVentana = nullptr;
    std::vector<CUIC*> m_Botones;
    std::vector<CUIC*> m_Ctrls;
    sCfgBotones m_CfgBtns{0, 0, 0, 0};
    std::set<CUIC*> m_AddBtns;
    float m_fAutoFadeInDelay = 0.0f;
    float m_fAutoFadeInSec = 0.5f;
    float m_fAutoFadeOutSec = 0.5f;
    bool m_bPostDeactivate = false;
    bool m_bFadeInDelay = false;
    int32_t m_nTicsFadeInDelay = 0;
    int32_t m_nTicsDeactivate = 0;

private:
    bool ReadButtons(const CSBNode& node);
    bool CreateControls(const CSBNode& list);
    /// Every child that draws or takes input: the window, the controls and the buttons.
    template <class F> void ForEachChild(F f);
};

/// The base keys, the fade keys and the window's keys.
bool ReadDialogoParams(const CSBNode& node, CUIC_Dialogo::sUICDialogoInitParams& params);
