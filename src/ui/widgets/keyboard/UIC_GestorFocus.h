// CUIC_GestorFocus, keyboard focus over a set of controls it creates itself: one control has the focus, a
// next and a previous key move it along the configured order past disabled controls, a left click gives
// it to the control clicked, and a change-state key is reported to the screen.
#pragma once

#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Tecla;

class CUIC_GestorFocus : public CUIC
{
public:
    static constexpr uint32_t kKeyNext = FourCC("T_SF");
    static constexpr uint32_t kKeyPrevious = FourCC("T_AF");
    static constexpr uint32_t kKeyChangeState = FourCC("T_CE");

    explicit CUIC_GestorFocus(CProc* pParent);
    ~CUIC_GestorFocus() override;

    /// Fails, with nothing left behind, without controls, or when a control or a configured key does not
    /// start. The first control gets the focus.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    CUIC* GetControl(uint32_t uId) const;
    /// The index of the control with the id; the number of controls when none has it.
    uint32_t IndexOf(uint32_t uId) const;
    /// The focused control loses the focus and the one at the index gains it, with the focus keys; an
    /// index outside the list changes nothing.
    void SetFocusIndex(uint32_t uIndex);
    /// The next (previous) control that is not disabled, wrapping when circular; the focused index when
    /// there is none.
    uint32_t NextIndex() const;
    uint32_t PreviousIndex() const;

    const std::vector<CUIC*>& GetControls() const { return m_Controles; }
    uint32_t GetFocusIndex() const { return m_uFocoActual; }
    bool IsCircular() const { return m_bGestionCircular; }
    CUIC_Tecla* GetKeyNext() const { return m_pTeclaSiguiente; }
    CUIC_Tecla* GetKeyPrevious() const { return m_pTeclaAnterior; }
    CUIC_Tecla* GetKeyChangeState() const { return m_pTeclaCambioEstado; }

private:
    bool ReadKeys(const CSBNode& keys);
    bool ReadControls(const CSBNode& list);
    void Fail();
    bool IsEnabled(uint32_t uIndex) const;

    std::vector<CUIC*> m_Controles;
    uint32_t m_uNumControles = 0;
    CUIC_Tecla* m_pTeclaSiguiente = nullptr;
    CUIC_Tecla* m_pTeclaAnterior = nullptr;
    CUIC_Tecla* m_pTeclaCambioEstado = nullptr;
    uint32_t m_uFocoActual = 0;
    bool m_bGestionCircular = false;
};
