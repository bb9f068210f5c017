// CUIC_ListBox: a scrolling list of line controls over a mouse zone, with sliders shown only while the
// lines overflow, selection by click and list messages to the receiver.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Text.h"

#include <cstdint>
#include <vector>

class CUIC_ZonaSensible;

/// One line of a list: its control and its size. The list owns the item, not the control (the tree does).
struct iListBoxObj
{
    virtual ~iListBoxObj() = default;
    virtual void Select() {}
    virtual void Deselect() {}
    /// Forgets the line's links; deactivates its control when asked.
    virtual void Release(bool bDeactivate);
    virtual int32_t GetType() const { return iTipo; }

    CUIC* pControl = nullptr;
    int32_t iAlto = 0;
    int32_t iAncho = 0;
    int32_t iAlineacion = 0; ///< 0 left, 1 centre, 2 right; any other value left
    int32_t iTipo = 0;       ///< 0 text, 1 bitmap
    int32_t iClave = 0;
};

/// A text line: its whole text and its colours (-1 until set).
struct iListBoxText : iListBoxObj
{
    void Select() override;
    void Deselect() override;
    void Release(bool bDeactivate) override;

    StrHandle hText;
    uint32_t NormalColor = 0xFFFFFFFF;
    uint32_t SelectColor = 0xFFFFFFFF;
};

class CUIC_ListBox : public CUIC
{
public:
    enum ESliderId : uint32_t
    {
        ID_SLIDER_HORIZONTAL = 128,
        ID_SLIDER_VERTICAL = 129,
    };
    /// Message numbers of the list's own reports.
    enum EListMsg : uint32_t
    {
        MSG_GAME_LISTBOX_LINE_SELECT = 42,
        MSG_GAME_LISTBOX_LINE_DBCLICK = 43,
    };
    static constexpr int32_t kMargin = 8;

    struct sUICListBoxInitParams : CUIC::sUICInitParams
    {
        sUICListBoxInitParams();
        SUIRect rAreaZona{0, 0, 1, 1};
        CUIC_Bitmap::sUICBitmapInitParams bitmapInitParams;
        CUIC_Text::sUICTextInitParams textInitParams;
        uint32_t selectionColor = 0xFFFFFFFF;
        bool bCanSelect = true;
        bool bUseBitmap = false;
        int32_t deltaXSliderV = 0, deltaYSliderV = 0, deltaXSliderH = 0, deltaYSliderH = 0;
        int32_t anchoSliderV = 0, altoSliderV = 0, anchoSliderH = 0, altoSliderH = 0;
        CUIC_Slider::sUICSliderInitParams sliderHorizontalParams;
        bool bSliderHorizontal = false;
        CUIC_Slider::sUICSliderInitParams sliderVerticalParams;
        bool bSliderVertical = false;
        int32_t iDXPos = 0;
        int32_t iDYPos = 0;
        bool bTextShadow = false;
        uint32_t textShadowColor = 0xFFFFFFFF;
        int32_t textShadowDist = 2;
    };

    struct SSlider
    {
        CUIC_Slider* pSlider = nullptr;
        bool bMostrar = false;
    };

    explicit CUIC_ListBox(CProc* pParent);
    ~CUIC_ListBox() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;

    /// Fails, with no child left, when the background or a slider cannot be made.
    virtual bool Init(const sUICListBoxInitParams& params);
    virtual void RemoveItem(int32_t iIndex, bool bDeactivate, bool bRelayout);
    virtual void RemoveItemByKey(int32_t iKey, bool bDeactivate, bool bRelayout);
    virtual void SetSize(int32_t iWidth, int32_t iHeight);
    virtual void RemoveAll();
    /// The line's text from the first character, cut to the list's width; one space when nothing is left.
    virtual StrHandle GetVisibleText(iListBoxObj* pItem, int32_t iFirst);
    virtual void ResetScroll();
    /// Gives the line its visible text and the list's activity; true when the text is cut.
    virtual bool RefreshItem(iListBoxObj* pItem, int32_t iIndex);

    /// Takes the item; answers its key.
    int32_t AddItem(iListBoxObj* pItem, bool bFollow);
    void Select(int32_t iIndex);
    void ScrollToTop();
    void ScrollToBottom();
    void ScrollToShow(int32_t iIndex);
    int32_t LineAt(int32_t iX, int32_t iY) const;
    int32_t KeyAt(int32_t iX, int32_t iY) const;
    int32_t GetKeyOfLine(int32_t iIndex) const;
    /// The number of lines when no line has the key.
    int32_t IndexOfKey(int32_t iKey) const;
    void LineUp();
    void LineDown();

    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lista.size()); }
    iListBoxObj* GetItem(int32_t iIndex) const;
    int32_t GetFirstLine() const { return m_iLineaActual; }
    int32_t GetLastLine() const { return m_iMaxLinea; }
    int32_t GetWindowStart() const { return m_iLimInferior; }
    int32_t GetWindowEnd() const { return m_iLimSuperior; }
    int32_t GetSelected() const { return m_iLineaSeleccionada; }
    int32_t GetOccupied() const { return m_iOcupado; }
    bool CanSelect() const { return m_bCanSelect; }
    uint32_t GetNormalColour() const { return m_ColorNormal; }
    uint32_t GetSelectionColour() const { return m_ColorSeleccion; }
    bool HasShadow() const { return m_bTextShadow; }
    const SSlider& GetVerticalSlider() const { return m_sliderV; }
    const SSlider& GetHorizontalSlider() const { return m_sliderH; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }

protected:
    /// A removed line's control, hidden and killed.
    static void KillLine(CUIC& control);
    /// Scrolls by a message of a slider or of the wheel; false for any other message.
    bool ScrollByChildMessage(const sUIMsg& msg);
    /// Every line refreshed; lines outside the window deactivated; with positions, visible lines moved to
    /// their rows.
    void Relayout(bool bPositions);
    /// The window from line n: as many lines as fit below the top margin.
    void WindowFrom(int32_t iLine);
    /// The first line that shows the last line at the bottom of the window.
    int32_t BottomStart() const;
    void PlaceSliders();
    void ShowSlider(SSlider& slider, bool bShow);
    void PlaceLine(iListBoxObj& item, int32_t iY);
    void SetVerticalRange();
    void KillOwnChildren();

    bool m_bCanSelect = true;
    uint32_t m_ColorSeleccion = 0xFFFFFFFF;
    uint32_t m_ColorNormal = 0xFFFFFFFF;
    bool m_bTextShadow = false;
    uint32_t m_textShadowColor = 0xFFFFFFFF;
    int32_t m_textShadowDist = 0;
    int32_t m_deltaXSliderV = 0, m_deltaYSliderV = 0, m_deltaXSliderH = 0, m_deltaYSliderH = 0;
    int32_t m_anchoSliderV = 0, m_altoSliderV = 0, m_anchoSliderH = 0, m_altoSliderH = 0;
    SSlider m_sliderV;
    SSlider m_sliderH;
    int32_t m_iMaxCaracter = 0;
    int32_t m_iCaracterActual = 0;
    int32_t m_iLineaActual = 0;
    int32_t m_iMaxLinea = 0;
    int32_t m_iLimSuperior = 0;
    int32_t m_iLimInferior = 0;
    std::vector<iListBoxObj*> m_Lista;
    int32_t m_PosDesp[2] = {0, 0};
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    int32_t m_iOcupado = 0;
    int32_t m_iLineaSeleccionada = -1;
    int32_t m_iClaves = 0;
    bool m_bDone = false;
    int32_t m_iLayer = 0;
    int32_t m_iPriority = -1; ///< given to items added later; none until the list box is given one
};

/// Reads a list block after the base keys; false when a slider block or the base keys cannot be read.
bool ReadListBoxParams(const CSBNode& node, CUIC_ListBox::sUICListBoxInitParams& params);
