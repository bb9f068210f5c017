// CUIC_Slider: a scroll bar or value slider over an integer range: a track picture with a zone over it, a
// button at each end and a draggable thumb between them, measured along one axis.
#pragma once

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CUIC_Boton;
class CUIC_ZonaSensible;

class CUIC_Slider : public CUIC
{
public:
    /// Identifiers of the parts, by which the slider knows their messages.
    enum EPartId : uint32_t
    {
        ID_THUMB = 128,
        ID_START_BUTTON = 129,
        ID_END_BUTTON = 130,
    };

    struct sUICSliderInitParams : CUIC::sUICInitParams
    {
        CUIC_Bitmap::sUICBitmapInitParams bitmapFondo;
        bool bHorizontal = true;
        StrHandle hIDSelectSound; ///< kept for screens; the slider plays nothing
        int32_t iValorMinimo = 0;
        int32_t iValorMaximo = 9;
        int32_t iValorActual = 4;
        int32_t iWidth = 0;
        int32_t iHeigth = 0;
        uint32_t uMaxTimeOut = 5;
        CSBNode btn1;       ///< the start button's block
        CSBNode btn2;       ///< the end button's block
        CSBNode btnCentral; ///< the thumb's block
    };

    explicit CUIC_Slider(CProc* pParent);
    ~CUIC_Slider() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void Update() override;
    /// Fails, with no child left, when the track, the zone or a part cannot be made; every part must be a
    /// control and the thumb a button.
    bool Init(const sUICSliderInitParams& params);

    /// Values outside the range change nothing.
    void SetValue(int32_t iValue);
    /// The value is kept inside the new range and the thumb placed on it.
    void SetRange(int32_t iMinimum, int32_t iMaximum);
    void SetToStart();
    void SetToEnd();
    void SetSize(int32_t iWidth, int32_t iHeight);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;

    int32_t GetValue() const { return m_iValorActual; }
    int32_t GetMinimum() const { return m_iValorMinimo; }
    int32_t GetMaximum() const { return m_iValorMaximo; }
    bool IsHorizontal() const { return m_bHorizontal; }
    bool IsDragging() const { return m_bDragging; }
    /// Pixels per unit of value.
    int32_t GetStepSize() const;
    CUIC* GetStartButton() const { return m_pBtn1; }
    CUIC* GetEndButton() const { return m_pBtn2; }
    CUIC* GetThumb() const { return m_pBtnCentral; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }

private:
    void KillParts();
    CUIC* CreatePart(uint32_t uId, const CSBNode& block, int32_t iPriority);
    int32_t Along(const CUIC* pControl) const;
    int32_t Length() const;
    int32_t Origin() const;
    int32_t ThumbCoord() const;
    void SetThumbCoord(int32_t iCoord);
    int64_t Range() const;
    int32_t PositionToValue(int32_t iOffset) const;
    int32_t ValueToPosition(int32_t iValue) const;
    void PlaceThumb(int32_t iValue);
    void MoveThumb(int32_t iCoord);
    void Snap();
    /// One step toward the start (negative) or the end (positive), without a message.
    void MoveStep(int32_t iDirection);
    void StepUp();
    void StepDown();
    /// The message the slider sends about a step, with the start or end button's position.
    void PrepareStep(sUIMsg& out, uint32_t uMsg) const;
    void DragTo(const sUIMsg& in, sUIMsg& out);

    CUIC_Bitmap* m_pBitBarra = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC* m_pBtn1 = nullptr;
    CUIC* m_pBtn2 = nullptr;
    CUIC* m_pBtnCentral = nullptr;
    bool m_bHorizontal = true;
    int32_t m_iValorMinimo = 0;
    int32_t m_iValorMaximo = 0;
    int32_t m_iValorActual = 0;
    bool m_bDragging = false;
    bool m_bClickUp = false;
    bool m_bClickDown = false;
    bool m_bAutoFit = false;
    uint32_t m_uMaxTimeOut = 0;
    uint32_t m_uTimeOut = 0;
};

/// Reads a slider block (a "STYLE" first, a "SUBTIPO" file for the keys after the base ones); false when
/// the base keys or, without a style, a part block are missing.
bool ReadSliderParams(const CSBNode& node, CUIC_Slider::sUICSliderInitParams& params);
