// CUIC_BotonTexto: the button screens use most, a caption over up to four backgrounds, one per look
// (released, pressed, disabled, hover); also the graphic button, whose block gives pictures and no text.
#pragma once

#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_Text.h"

class CUIC_BotonTexto : public CUIC_Boton
{
public:
    struct sTextAspect
    {
        uint32_t color = 0x00FFFFFF;
    };

    /// The four looks, in the order the backgrounds are made.
    enum ELook : uint32_t
    {
        LOOK_SOLTADO = 0,
        LOOK_PULSADO = 1,
        LOOK_DISABLE = 2,
        LOOK_SELECCIONADO = 3,
        LOOK_COUNT = 4,
    };

    struct sUICBotonTextoInitParams : CUIC_Boton::sUICBotonInitParams
    {
        sUICBotonTextoInitParams();
        uint32_t GetKind() const override { return 4; }

        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iDX = 0;
        int32_t iDY = 0;
        bool bUseDisable = false;
        bool bUseSeleccionado = false;
        bool bUseFondo = false;
        bool bXCenterText = false;
        bool bYCenterText = false;
        bool bTileable = false;
        int32_t iDXPulsado = 2;
        int32_t iDYPulsado = 2;
        /// Backgrounds in tiled form, by ELook.
        CUIC_ImagenTileable::sUICImagenTileableInitParams tileables[LOOK_COUNT];
        StrHandle hText;
        StrHandle hFont;
        float fScale = 1.0f;
        /// Caption colours, by ELook.
        uint32_t colours[LOOK_COUNT] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
        /// Single-picture backgrounds and their texture corners, by ELook.
        StrHandle hFileBacks[LOOK_COUNT];
        int32_t iU[LOOK_COUNT] = {};
        int32_t iV[LOOK_COUNT] = {};
        int32_t iSX = 0;
        int32_t iSY = 0;
        bool bUseCenterArea = false;
        SUIRect centerArea;
        bool bAlpha = false;
        bool bAditivo = false;
        uint8_t priority = 0;
        uint8_t transparency = 255;
        int32_t align = 0;
        bool bShadow = false;
        uint32_t shadowColor = 0x80000000;
        int32_t shadowDist = 2;
    };

    explicit CUIC_BotonTexto(CProc* pParent);
    ~CUIC_BotonTexto() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICBotonTextoInitParams& params);

    void SetActive(bool bActive) override;
    void Enable(bool bEnable) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;
    void RefreshAspect(bool bEnabled) override;
    void Press(bool bSound) override;
    void Release() override;
    void Select(bool bSound) override;
    void Unselect() override;

    /// A new caption; backgrounds narrower than it widen to the text's width plus 8.
    void SetCaption(const StrHandle& hText);
    /// The released background's drawing priority.
    uint8_t GetPriority() const;

    CUIC_Text* GetCaption() const { return m_pText; }
    CUIC_ImagenTileable* GetBackground(uint32_t uLook) const
    {
        return uLook < LOOK_COUNT ? m_pBacks[uLook] : nullptr;
    }

protected:
    /// Shows the background of the look and hides the others named.
    void ShowBack(uint32_t uLook, bool bShow);
    void ShowDisabledLook();
    void KillBackgrounds();
    /// A background of one picture at the button's origin and size.
    static CUIC_ImagenTileable::sUICImagenTileableInitParams
    SingleBackground(const sUICBotonTextoInitParams& params, const StrHandle& hFile, int32_t iU, int32_t iV);

    CUIC_Text* m_pText = nullptr;
    sTextAspect m_Aspects[LOOK_COUNT];
    int32_t m_iDXPulsado = 2;
    int32_t m_iDYPulsado = 2;
    CUIC_ImagenTileable* m_pBacks[LOOK_COUNT] = {};
    bool m_bUseBack = false;
    bool m_bUseDisable = false;
    bool m_bUseSeleccionado = false;
    int32_t m_ZSensibleDeltaPos[2] = {0, 0};
    int32_t m_DeltaPos[2] = {0, 0};

private:
    bool CreateBackgrounds(const sUICBotonTextoInitParams& params);
    bool CreateCaption(const sUICBotonTextoInitParams& params);
    void FitToText();
    void SetCaptionLook(uint32_t uColour, int32_t iDX, int32_t iDY);
    void SetCaptionColour(uint32_t uColour);
};

/// "STYLE" (a text-button style, base flags excepted), the button keys, the caption, the looks, the
/// backgrounds and the placement keys.
bool ReadBotonTextoParams(const CSBNode& node, CUIC_BotonTexto::sUICBotonTextoInitParams& params);

/// The graphic-button style record: the button keys and one picture per look.
struct sUICBotonGraficoInitParams : CUIC_Boton::sUICBotonInitParams
{
    uint32_t GetKind() const override { return 5; }

    StrHandle hFileSoltado;
    StrHandle hFilePulsado;
    int32_t iUSoltado = 0;
    int32_t iVSoltado = 0;
    int32_t iUPulsado = 0;
    int32_t iVPulsado = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iSX = 0;
    int32_t iSY = 0;
    uint8_t priority = 0;
    bool bAlpha = false;
    uint8_t transparency = 255;
    bool bUseDisable = false;
    StrHandle hFileDisable;
    int32_t iUDisable = 0;
    int32_t iVDisable = 0;
    bool bUseSelect = false;
    StrHandle hFileSelect;
    int32_t iUSelect = 0;
    int32_t iVSelect = 0;
};

/// Valid when the button keys were read and "SOLTADO" and "PULSADO" exist.
bool ReadBotonGraficoParams(const CSBNode& node, sUICBotonGraficoInitParams& params);
