// CUIC_GestorToolTipDinamico: shows one of several prepared tooltip layouts (styles) over a common
// background on its owner's request; each style is a set of child controls with its own offset and
// time-out, filled by the owner before it is shown.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Bitmap;

class CUIC_GestorToolTipDinamico final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_GESTORTOOLTIPDINAMICO";

    struct sPunto
    {
        int32_t x = 0;
        int32_t y = 0;
    };
    struct sEstiloToolTip
    {
        uint32_t uIdEstilo = 0;
        int32_t iTimeOut = 0; ///< logic steps until style 0 takes over; negative: never
        std::vector<CUIC*> vecControles;
        sPunto posRelativa;
    };

    explicit CUIC_GestorToolTipDinamico(CProc* pParent);

    /// Fails, killing what it built, when a style lacks "CONTROLES" or one of its controls fails, or when
    /// there is neither a style list nor a background.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_posFondo.x; }
    int32_t GetY() const override { return m_posFondo.y; }
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return false; }

    void MostrarEstilo(uint32_t uIdEstilo);
    void Reset();
    /// Null when the style or the control does not exist.
    CUIC* GetControlEstilo(uint32_t uIdEstilo, uint32_t uIdControl) const;
    void ReanudarEstilo(bool bReanudar);

    bool IsShown() const { return m_bShow; }
    uint32_t GetEstiloActual() const { return m_uIdEstilo; }
    int32_t GetTimeoutActual() const { return m_timeoutAct; }
    CUIC* GetControlFoco() const { return m_pControlFoco; }
    CUIC_Bitmap* GetFondo() const { return m_pFondo; }
    const std::vector<sEstiloToolTip>& GetEstilos() const { return m_Estilos; }

private:
    /// The manager's own focus keys, passed on to every style control.
    class CFocusKeysGestor final : public CFocusKeys
    {
    public:
        explicit CFocusKeysGestor(CUIC_GestorToolTipDinamico& owner) : m_Owner(owner) {}
        void SetInGestorFocus(bool bIn) override;
        void SetKeyNext(CUIC* pKey) override;
        void SetKeyPrev(CUIC* pKey) override;
        void SetKeyChangeState(CUIC* pKey) override;

    private:
        CUIC_GestorToolTipDinamico& m_Owner;
    };

    const sEstiloToolTip* FindEstilo(uint32_t uIdEstilo) const;
    void QuitarFoco();
    template <class F> void ForEachControl(F f) const
    {
        for (const sEstiloToolTip& estilo : m_Estilos)
            for (CUIC* pControl : estilo.vecControles)
                f(*pControl);
    }

    sPunto m_posFondo;
    sPunto m_desEstilo;
    CUIC_Bitmap* m_pFondo = nullptr;
    std::vector<sEstiloToolTip> m_Estilos;
    bool m_bActive = false;
    bool m_bShow = false;
    uint32_t m_uIdEstilo = 0;
    int32_t m_timeoutAct = -1;
    int32_t m_iLayer = 0;
    CUIC* m_pControlFoco = nullptr;
    CFocusKeysGestor m_FocusKeysGestor{*this};
};
