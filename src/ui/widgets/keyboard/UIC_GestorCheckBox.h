// CUIC_GestorCheckBox, a single-choice group of check boxes it creates itself: at most one box checked,
// keys that move and toggle, one focus stop of a focus manager that moves the focus among its own boxes,
// and every box message passed on with the group's id as sender and the box's id as first parameter.
#pragma once

#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_CheckBox;
class CUIC_Tecla;

class CUIC_GestorCheckBox : public CUIC
{
public:
    struct sInfoKey
    {
        uint32_t uIDKey = 0;
        CUIC_Tecla* pTecla = nullptr;
    };

    static constexpr uint32_t kKeyNext = FourCC("K_NX");
    static constexpr uint32_t kKeyClick = FourCC("K_CK");

    explicit CUIC_GestorCheckBox(CProc* pParent);
    ~CUIC_GestorCheckBox() override;

    /// Fails, with nothing left behind, with an empty "CHECKBOXES", a box that does not start, or a key
    /// name that is no key.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    /// Every box moves by the distance from the configured position, which stays.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_Pos[0]; }
    int32_t GetY() const override { return m_Pos[1]; }
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    // Operations for screens; an id that names no box does nothing.
    /// Checks the box (click sound when asked) and unchecks the old choice; no message.
    void Check(uint32_t uId, bool bPlaySound);
    void ToggleById(uint32_t uId);
    void EnableById(uint32_t uId);
    void DisableById(uint32_t uId);
    void SuspendById(uint32_t uId);
    void ResumeById(uint32_t uId);
    bool IsChecked(uint32_t uId) const;
    /// The current box when it is checked.
    CUIC_CheckBox* GetChecked() const;
    void UncheckAll();
    void EnableAll();
    void DisableAll();
    /// The box becomes current and takes the focus; the old current box is unchecked.
    void SetActual(CUIC_CheckBox* pBox);
    /// The next (previous) box that is not disabled, from the focused box inside a focus manager, else
    /// from the current one; wraps only when circular and outside a focus manager.
    CUIC_CheckBox* FindNextEnabled() const;
    CUIC_CheckBox* FindPreviousEnabled() const;

    CUIC_CheckBox* GetBox(uint32_t uId) const;
    const std::vector<CUIC_CheckBox*>& GetBoxes() const { return m_CheckBoxes; }
    CUIC_CheckBox* GetActual() const { return m_pActual; }
    CUIC_CheckBox* GetFocusBox() const { return m_pChkFocus; }
    const sInfoKey& GetKeyNext() const { return m_TeclaNext; }
    const sInfoKey& GetKeyClick() const { return m_TeclaClick; }

private:
    /// Focus settings reach every box; gaining the focus lands on the box that asked for it last, else
    /// on the current box.
    class CGroupFocusKeys final : public CFocusKeys
    {
    public:
        explicit CGroupFocusKeys(CUIC_GestorCheckBox& group) : m_Group(group) {}
        void SetInGestorFocus(bool bIn) override;
        void SetHaveFocus(bool bHave) override;
        void SetKeyNext(CUIC* pKey) override;
        void SetKeyPrev(CUIC* pKey) override;
        void SetKeyChangeState(CUIC* pKey) override;

    private:
        CUIC_GestorCheckBox& m_Group;
    };

    void Fail();
    size_t IndexOf(const CUIC_CheckBox* pBox) const;
    bool InFocusManager() const { return m_GroupFocusKeys.m_bInGestorFocus; }
    bool HasFocus() const { return m_GroupFocusKeys.m_bHaveFocus; }
    /// The focus passes from one box to another: the old box loses it, the new one gains it with the keys.
    void PassFocus(CUIC_CheckBox* pFrom, CUIC_CheckBox* pTo);
    /// The focus moves inside the group to the box.
    void FocusBox(CUIC_CheckBox* pBox);
    CUIC_CheckBox* FindEnabled(bool bForward) const;

    CGroupFocusKeys m_GroupFocusKeys{*this};
    std::vector<CUIC_CheckBox*> m_CheckBoxes;
    CUIC_CheckBox* m_pActual = nullptr;
    CUIC_CheckBox* m_pChkFocus = nullptr;
    CUIC_CheckBox* m_pChkFocusAcquire = nullptr;
    sInfoKey m_TeclaNext;
    sInfoKey m_TeclaClick;
    bool m_bModoCircular = false;
    bool m_bPermiteNingunaActivacion = true;
    bool m_bSelectFirstOnActive = true;
    int32_t m_Pos[2] = {0, 0};
};
