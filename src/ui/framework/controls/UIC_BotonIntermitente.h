// CUIC_BotonIntermitente, a text button that can blink a second background on and off while it is neither
// pressed nor hovered, and CUIC_CheckBox, a latching text button that reports each toggle.
#pragma once

#include "ui/framework/controls/UIC_BotonTexto.h"

class CUIC_BotonIntermitente : public CUIC_BotonTexto
{
public:
    explicit CUIC_BotonIntermitente(CProc* pParent);
    ~CUIC_BotonIntermitente() override;

    /// Fails when the button's background is a single picture and "FONDO" has no "INTERMITENTE" block.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;

    /// Switching on from off restarts the period dark; the blinking background is hidden in every case.
    void SetBlinking(bool bBlinking);

    bool IsLit() const { return m_bLited; }
    bool IsBlinking() const { return m_bBlinking; }
    CUIC_ImagenTileable* GetBlinkBackground() const { return m_pBackParpadeo; }

private:
    void GoDark();

    bool m_bLited = false;
    bool m_bBlinking = false;
    uint32_t m_uMspf = 100;
    float m_fTimer = 0.0f;
    float m_fBlinkTimer = 500.0f;
    CUIC_ImagenTileable* m_pBackParpadeo = nullptr;
};

class CUIC_CheckBox : public CUIC_BotonTexto
{
public:
    explicit CUIC_CheckBox(CProc* pParent);
    ~CUIC_CheckBox() override;

    /// Only a "FIJO" button is a check box.
    bool Start(const CSBNode& params) override;
    /// A disabled box is always unchecked.
    void Suspend() override;
    void OnChildMessage(sUIMsg& msg) override;
    /// Unchecking plays the click sound when asked to.
    void Release() override;

    /// Checks without sound, or unchecks; no message.
    void SetChecked(bool bChecked);
    void Toggle();
    bool IsChecked() const { return m_bIsPulsado; }

    bool m_bPlaySoundSoltandose = false;
};
