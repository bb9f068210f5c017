// CUIC_Tabla: rows of text cells under fixed columns, with an optional slider that scrolls whole rows. Rows
// that do not fit the table's height are hidden, and the slider's range is the number of hidden rows.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCelda;
class CUIC_Slider;

class CUIC_Tabla final : public CUIC
{
public:
    struct TInfoText
    {
        StrHandle hFont;
        StrHandle hText; ///< kept with the column, not drawn
        uint32_t color = 0xFFFFFFFF;
        uint32_t alignType = 0; ///< 0 left, 1 centre, 2 right
        float fScale = 1.0f;
    };
    struct TInfoCelda
    {
        uint32_t uSX = 0;
        TInfoText infoText;
    };
    struct TInfoTabla
    {
        std::vector<TInfoCelda> infoColumna;
        uint32_t uDefaultRowSY = 0;
        CUIC_Slider* pVSlider = nullptr;
        uint32_t uHeight = 0;
    };
    struct TInfoFila
    {
        bool bVisible = false;
        uint32_t uSY = 0;
        std::vector<std::unique_ptr<CCelda>> listaCeldas;
    };

    /// The slider's identifier, by which its messages are known.
    static constexpr uint32_t kSliderId = 0x534C5343; // 'SLSC'

    explicit CUIC_Tabla(CProc* pParent);
    ~CUIC_Tabla() override;

    /// False when the base keys fail, "CELDAS" is missing or empty, "ROW_HEIGHT" is 0, "HEIGHT" is below
    /// it, or a "SLIDER" block cannot be read or started.
    bool Start(const CSBNode& params) override;
    /// Releases every cell and forgets the slider.
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_posTabla[0]; }
    int32_t GetY() const override { return m_posTabla[1]; }
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// One text per column from the left (" " for the missing ones, extras ignored); false, with the table
    /// as it was, when a cell cannot be made.
    bool AddRow(uint32_t uHeight, const std::vector<StrHandle>& texts);
    bool AddRow(const std::vector<StrHandle>& texts) { return AddRow(m_infoTabla.uDefaultRowSY, texts); }
    void Clear();
    void ScrollToTop();

    const std::vector<TInfoFila>& GetRows() const { return m_Tabla; }
    const TInfoTabla& GetInfo() const { return m_infoTabla; }
    uint32_t GetFirstRow() const { return m_uPrimeraFila; }
    uint32_t GetHiddenCount() const { return m_uSliderValue; }
    bool IsScrolling() const { return m_bVScroll; }
    CUIC_Slider* GetSlider() const { return m_infoTabla.pVSlider; }

private:
    /// A cell of the column at (x, y) with the row height; null when it cannot be made.
    std::unique_ptr<CCelda> CreateCell(int32_t iX, int32_t iY, const StrHandle& hText,
                                       const TInfoCelda& column, uint32_t uHeight) const;
    void LayoutRows();
    void ReleaseCells();
    /// The slider's range follows the hidden count: shown (with the table's activity) while rows are hidden.
    void UpdateSlider(uint32_t uOldHidden);

    std::vector<TInfoFila> m_Tabla;
    int32_t m_posTabla[2] = {0, 0};
    uint32_t m_uPrimeraFila = 0;
    bool m_bVScroll = false;
    TInfoTabla m_infoTabla;
    int32_t m_iLayer = 0;
    uint32_t m_uSliderValue = 0;
    /// The heights of the rows from the first shown one to the last, kept as rows come and go so that
    /// adding a row does not sum them again.
    int64_t m_iShownHeight = 0;
    /// What a column without a text shows.
    StrHandle m_hSpace{" "};
};
