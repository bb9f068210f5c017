// CUIC_OpcionTexto: an option shown as a caption whose colour follows its state, over optional plain or
// tiled backgrounds, one per state.
#pragma once

#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_Opcion.h"
#include "ui/framework/controls/UIC_Text.h"

// Keeps one caption and up to four background pictures, with a colour stored for each state, so a
// state change needs another colour and not another caption object. Start takes a data node and
// Init a filled record; ReadOpcionTextoParams fills such a record from a node. SetNoSelect,
// SetSelect and SetClick override the state changes of CUIC_Opcion, while ShowEnabled covers the
// suspended and resumed looks. The disabled look is stored apart from the other three, behind its
// own switch.
class CUIC_OpcionTexto : public CUIC_Opcion
{
public:
    struct sTextAspect
    {
        uint32_t color = 0xFFFFFFFF;
    };
    // The aspects hold nothing but a colour, so string, font and scale are the same in the three
    // states.
    struct sTextInfo
    {
        CUIC_Text* pText = nullptr;
        sTextAspect textNoSelect;
        sTextAspect textSelect;
        sTextAspect textClick;
    };
    // Backgrounds are optional and the pointers start null, so each must be tested before use.
    struct sBackInfo
    {
        CUIC_ImagenTileable* pBackNoSelect = nullptr;
        CUIC_ImagenTileable* pBackSelect = nullptr;
        CUIC_ImagenTileable* pBackClick = nullptr;
    };
    // Unlike the other states this look can be switched off, and it is off by default.
    struct sDisableInfo
    {
        bool bUseDisable = false;
        sTextAspect textDisable;
        CUIC_ImagenTileable* pBackDisable = nullptr;
    };

    // Deriving from the base option's record lets one object carry the option's settings and the
    // look, and lets it be passed where the base record is expected by reference.
    struct sUICOpcionTextoInitParams : CUIC_Opcion::sUICOpcionInitParams
    {
        sUICOpcionTextoInitParams();
        uint32_t GetKind() const override { return 14; }

        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iDX = 0;
        int32_t iDY = 0;
        bool bUseFondo = false;
        bool bXCenterText = false;
        bool bYCenterText = false;
        StrHandle hText;
        StrHandle hFont;
        float fScale = 1.0f;
        uint32_t clrNoSelect = 0xFFFFFFFF;
        uint32_t clrSelect = 0xFFFFFFFF;
        uint32_t clrClick = 0xFFFFFFFF;
        // A complete tile record is held by value for each state; the file handles and U, V pairs
        // further down describe the same four states for plain pictures.
        CUIC_ImagenTileable::sUICImagenTileableInitParams selectTileable;
        CUIC_ImagenTileable::sUICImagenTileableInitParams noSelectTileable;
        CUIC_ImagenTileable::sUICImagenTileableInitParams clickTileable;
        CUIC_ImagenTileable::sUICImagenTileableInitParams disableTileable;
        bool bUseDisable = false;
        uint32_t clrDisable = 0xFFFFFFFF;
        bool bTileable = false;
        StrHandle hFileBackNoSelect;
        StrHandle hFileBackSelect;
        StrHandle hFileBackClick;
        StrHandle hFileBackDisable;
        // One size pair stands beside four U, V pairs: plain pictures can differ by state in file
        // and source position, but the record has no place for a size by state.
        int32_t iSX = 0;
        int32_t iSY = 0;
        int32_t iUNoSelect = 0;
        int32_t iVNoSelect = 0;
        int32_t iUSelect = 0;
        int32_t iVSelect = 0;
        int32_t iUClick = 0;
        int32_t iVClick = 0;
        int32_t iUDisable = 0;
        int32_t iVDisable = 0;
        bool bAlpha = false;
        // Held in 8 bits although SetPriority takes an int32_t, so the record cannot carry a value
        // above 255.
        uint8_t priority = 0;
        uint8_t transparency = 0;
    };

    explicit CUIC_OpcionTexto(CProc* pParent);
    ~CUIC_OpcionTexto() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICOpcionTextoInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    // The answer does not depend on whether a background was created.
    bool HasGraphic() const override { return true; }
    bool SetNoSelect() override;
    bool SetSelect(bool bPlaySound) override;
    bool SetClick(bool bPlaySound) override;

    /// The look of a suspended (false) or resumed (true) option.
    void ShowEnabled(bool bEnabled);

    // Null as long as no caption has been created.
    CUIC_Text* GetCaption() const { return m_TextInfo.pText; }
    /// By state: 1 plain, 2 highlighted, 3 pressed, 0 disabled.
    CUIC_ImagenTileable* GetBackground(uint32_t uState) const;

private:
    bool CreateBacks(const sUICOpcionTextoInitParams& params);
    bool CreateText(const sUICOpcionTextoInitParams& params);
    void ShowLook(uint32_t uColour, uint32_t uState);
    void KillTextChildren();

    sTextInfo m_TextInfo;
    sBackInfo m_BackInfo;
    bool m_bUseBack = false;
    sDisableInfo m_DisableInfo;
};

/// The option keys, "TEXT", "FONT", "SCALE", the state colours, "DESHABILITADO", and either "FONDO" with
/// its backgrounds or "X", "Y", "PX", "PY".
bool ReadOpcionTextoParams(const CSBNode& node, CUIC_OpcionTexto::sUICOpcionTextoInitParams& params);
