// CUIC_OpcionGrafica: an option drawn as one picture per state (plain, highlighted, pressed) and an
// optional disabled picture.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Opcion.h"

class CUIC_OpcionGrafica : public CUIC_Opcion
{
public:
    struct sUICOpcionGraficaInitParams : CUIC_Opcion::sUICOpcionInitParams
    {
        uint32_t GetKind() const override { return 13; }

        StrHandle hFileNoSelect;
        StrHandle hFileSelect;
        StrHandle hFileClick;
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iSX = 0;
        int32_t iSY = 0;
        int32_t iUNoSelect = 0;
        int32_t iVNoSelect = 0;
        int32_t iUSelect = 0;
        int32_t iVSelect = 0;
        int32_t iUClick = 0;
        int32_t iVClick = 0;
        bool bAlpha = true;
        uint8_t priority = 0;
        uint8_t transparency = 255;
        bool bUseDisable = false;
        StrHandle hFileDisable;
        int32_t iUDisable = 0;
        int32_t iVDisable = 0;
    };

    explicit CUIC_OpcionGrafica(CProc* pParent);
    ~CUIC_OpcionGrafica() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICOpcionGraficaInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    bool SetNoSelect() override;
    bool SetSelect(bool bPlaySound) override;
    bool SetClick(bool bPlaySound) override;

    /// By state: 1 plain, 2 highlighted, 3 pressed, 0 disabled.
    CUIC_Bitmap* GetBitmap(uint32_t uState) const;

private:
    /// Shows the picture of the state and hides the other two state pictures.
    void ShowState(uint32_t uState);
    void ShowRestingLook();

    CUIC_Bitmap* m_pBitNoSelect = nullptr;
    CUIC_Bitmap* m_pBitSelect = nullptr;
    CUIC_Bitmap* m_pBitClick = nullptr;
    CUIC_Bitmap* m_pBitDisable = nullptr;
};

/// The option keys, "X", "Y", "SX", "SY", the state blocks "NO_SELECT", "SELECT", "CLICK" and the optional
/// "DESHABILITADO" ("FILE", "U", "V"), "ALPHA", "PRIORITY", "TRANSPARENCY".
bool ReadOpcionGraficaParams(const CSBNode& node, CUIC_OpcionGrafica::sUICOpcionGraficaInitParams& params);
