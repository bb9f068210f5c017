// CUIC_Spin: a bounded integer edited with a numeric edit box and an up and a down button; clicks step it,
// held buttons repeat, typing sets it; every finished change is reported as 41.
#pragma once

#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_EditBox.h"

class CUIC_Spin : public CUIC
{
public:
    /// The children's identifiers, which their messages carry.
    enum EChild : uint32_t
    {
        CHILD_UP = 0,
        CHILD_DOWN = 1,
        CHILD_EDIT = 2,
    };

    struct sUICSpinInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 17; }

        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iMin = 0;
        int32_t iMax = 99;
        uint32_t uIncremento = 1;
        int32_t iValorActual = 0;
        uint32_t uTimeOut = 4;
        CUIC_BotonTexto::sUICBotonTextoInitParams btnUpInitParams;
        CUIC_BotonTexto::sUICBotonTextoInitParams btnDownInitParams;
        CUIC_EditBox::sUICEditBoxInitParams editInitParams;
    };

    explicit CUIC_Spin(CProc* pParent);
    ~CUIC_Spin() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICSpinInitParams& params);

    void SetActive(bool bActive) override;
    /// The edit box goes to the point and the buttons move with it.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_pos[0]; }
    int32_t GetY() const override { return m_pos[1]; }
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// Clamped into the bounds and shown; no message.
    void SetValue(int32_t iValue);
    void StepUp();
    void StepDown();
    /// Moves the focus inside the spin to the child (0 up, 1 down, 2 edit box).
    void FocusChild(uint32_t uChild);

    /// A decimal number of the text: optional sign and digits; 0 without digits; saturated to 32 bits.
    static int32_t ParseNumber(std::u16string_view text);

    int32_t GetValue() const { return m_iValorActual; }
    int32_t GetMin() const { return m_iValorMin; }
    int32_t GetMax() const { return m_iValorMax; }
    /// The value is left as it is; SetValue clamps it to the new range.
    void SetMax(int32_t iMax) { m_iValorMax = iMax; }
    CUIC_BotonTexto* GetUpButton() const { return m_pBtnUp; }
    CUIC_BotonTexto* GetDownButton() const { return m_pBtnDown; }
    CUIC_EditBox* GetEditBox() const { return m_pEditBox; }
    CUIC* GetFocusChild() const { return m_pCtrlFocus; }

private:
    /// Focus settings pass on to the three children.
    class CSpinFocusKeys final : public CFocusKeys
    {
    public:
        explicit CSpinFocusKeys(CUIC_Spin& spin) : m_Spin(spin) {}
        void SetInGestorFocus(bool bIn) override;
        void SetHaveFocus(bool bHave) override;
        void SetKeyNext(CUIC* pKey) override;
        void SetKeyPrev(CUIC* pKey) override;
        void SetKeyChangeState(CUIC* pKey) override;

    private:
        CUIC_Spin& m_Spin;
    };

    template <class TVisit> void ForEachChild(TVisit&& visit)
    {
        for (CUIC* pChild :
             {static_cast<CUIC*>(m_pBtnUp), static_cast<CUIC*>(m_pBtnDown), static_cast<CUIC*>(m_pEditBox)})
            if (pChild != nullptr)
                visit(*pChild);
    }
    CUIC* GetChild(uint32_t uChild) const;
    CUIC_BotonTexto* CreateButton(uint32_t uChild, const CUIC_BotonTexto::sUICBotonTextoInitParams& params);
    void Send(uint32_t uNumber);
    void ShowValue();
    void KillSpinChildren();

    CSpinFocusKeys m_SpinFocusKeys{*this};
    CUIC_BotonTexto* m_pBtnUp = nullptr;
    CUIC_BotonTexto* m_pBtnDown = nullptr;
    CUIC_EditBox* m_pEditBox = nullptr;
    CUIC* m_pCtrlFocus = nullptr;
    int32_t m_pos[2] = {0, 0};
    int32_t m_iValorMin = 0;
    int32_t m_iValorMax = 99;
    uint32_t m_uIncremento = 1;
    int32_t m_iValorActual = 0;
    bool m_bClickUp = false;
    bool m_bClickDown = false;
    uint32_t m_uTimeOut = 4;
    uint32_t m_uTimer = 0;
};

/// Base keys, "BTN_UP", "BTN_DOWN" and "EDIT" (all required), "X", "Y", "MIN", "MAX", "INCREMENTO",
/// "ACTUAL", "TIMEOUT".
bool ReadSpinParams(const CSBNode& node, CUIC_Spin::sUICSpinInitParams& params);
