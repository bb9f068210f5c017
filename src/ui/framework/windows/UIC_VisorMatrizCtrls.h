// CUIC_VisorMatrizCtrls: a grid of equal cells showing a list of grid objects (not controls), scrolled by
// whole rows with an optional slider, with a tooltip, click and highlight sounds and drag and drop; each
// visible cell has a sensitive zone whose messages become grid messages naming the object by its key.
#pragma once

#include "core/containers/Pool.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/windows/UIC_ToolTip.h"

#include <vector>

/// What the grid viewer asks of the objects it shows; the code that fills a viewer owns them.
class iObjVisorMatriz : public IPoolNode
{
public:
    virtual void Serialize() {}
    /// Top-left corner.
    virtual void SetPosition(int32_t iX, int32_t iY) = 0;
    virtual void SetPriority(uint8_t uPriority) = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual void SetVisible(bool bVisible) = 0;
    /// The tooltip's text; null for none.
    virtual StrHandle* GetToolTip() = 0;
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void OnLClick(int32_t, int32_t) {}
    virtual void OnLRelease(int32_t, int32_t) {}
    virtual void OnRClick(int32_t, int32_t) {}
    virtual void OnRRelease(int32_t, int32_t) {}
    virtual void OnBeginDrag(int32_t, int32_t) {}
    virtual void OnEndDrag(int32_t, int32_t) {}
    virtual bool CanDrag() { return true; }
    virtual void SetLayer(int32_t iLayer) = 0;
};

class CUIC_VisorMatrizCtrls : public CUIC
{
public:
    struct sInfoCtrl
    {
        iObjVisorMatriz* pObj = nullptr;
        uint32_t uKey = 0;
    };
    struct sDrawParams
    {
        uint32_t uObjWidth = 0;
        uint32_t uObjHeight = 0;
        uint32_t uCellXSpace = 0;
        uint32_t uCellYSpace = 0;
        uint32_t uSliderXSpace = 0;
        int32_t initDrawPos[2] = {0, 0};
    };
    struct sInfoObjDrag
    {
        bool bCanUseDrag = false;
        bool bDragActive = false;
        uint32_t uIdxDrawObj = 0;
        int32_t lastPos[2] = {0, 0};
        int32_t deltaPos[2] = {0, 0};
        SUIRect initRect;
        uint8_t basePriority = 0;
        uint8_t dragPriority = 1;
        bool bHotSpotDrag = true;
    };

    /// More cells than this make no viewer: each is a zone registered with the input service.
    static constexpr uint32_t kMaxCells = 4096;

    explicit CUIC_VisorMatrizCtrls(CProc* pParent);
    ~CUIC_VisorMatrizCtrls() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;

    void SetActive(bool bActive) override;
    /// Back to the first row, then everything is laid out from the new grid origin.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_DrawParams.initDrawPos[0]; }
    int32_t GetY() const override { return m_DrawParams.initDrawPos[1]; }
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// Appends; returns the object's key (0 for no object).
    uint32_t AddObj(iObjVisorMatriz* pObj);
    /// Before the entry at the 1-based cell, or appended when that cell holds none.
    uint32_t InsertObj(iObjVisorMatriz* pObj, uint32_t uRow, uint32_t uColumn);
    /// The entries left; an absent key changes nothing.
    int32_t RemoveObj(uint32_t uKey, bool bRelayout);
    void Clear();
    iObjVisorMatriz* FindObj(uint32_t uKey) const;
    uint32_t GetObjKey(const iObjVisorMatriz* pObj) const;
    /// The key shown by the cell zone holding the point, edges included; 0 for none.
    uint32_t GetKeyAt(int32_t iX, int32_t iY) const;
    /// The 1-based row and column of the key's entry; false, outputs untouched, for an absent key.
    bool GetObjCell(uint32_t uKey, uint32_t* pRow, uint32_t* pColumn) const;
    void ScrollToTop();
    void ResetHover();
    void SetClickSoundActive(bool bActive);

    uint32_t GetRows() const { return m_uNumFilas; }
    uint32_t GetColumns() const { return m_uNumColumnas; }
    uint32_t GetFirstShown() const { return m_uVecIdxPos; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Ctrls.size()); }
    const sDrawParams& GetDrawParams() const { return m_DrawParams; }
    const std::vector<CUIC_ZonaSensible*>& GetZones() const { return m_vZonas; }
    CUIC_Slider* GetSlider() const { return m_pSlider; }
    CUIC_ToolTip* GetToolTip() const { return m_pToolTip; }
    CUIC_ZonaSensible* GetViewerZone() const { return m_pZSFondo; }
    const sInfoObjDrag& GetDragInfo() const { return m_InfoDrag; }

private:
    bool StartChildren(const CSBNode& params);
    int32_t IndexOfKey(uint32_t uKey) const;
    /// The cell zone showing the key, or -1.
    int32_t ZoneOfKey(uint32_t uKey) const;
    /// The shown, unsuspended cell zone holding the point, or -1.
    int32_t ZoneAt(int32_t iX, int32_t iY) const;
    void CellTopLeft(uint32_t uCell, int32_t& iX, int32_t& iY) const;
    void PlaceInZone(uint32_t uZone, const sInfoCtrl& entry);
    /// Shows the visible range in the zones from the first shown index.
    void Relayout();
    /// Every zone to its cell, first shown index 0, then the entries.
    void LayoutCells();
    void UpdateSlider();
    void PlaceSlider();
    bool ScrollUp(uint32_t uRows);
    bool ScrollDown(uint32_t uRows);
    /// A grid message made from the zone's message: the key, its cell and a point.
    void SendGrid(const sUIMsg& in, uint32_t uNumber, uint32_t uKey, int32_t iX, int32_t iY);
    void SendCopy(const sUIMsg& in);
    void OnCellEnter(const sUIMsg& in, uint32_t uKey);
    void OnCellLeave(const sUIMsg& in, uint32_t uKey);
    void OnWheel(const sUIMsg& in);
    void OnDrag(const sUIMsg& in, uint32_t uKey);
    void OnDrop(const sUIMsg& in, uint32_t uKey);
    /// Synthetic enter or leave of the zone under the point, as the zone itself would send it.
    void SendZoneEvent(int32_t iZone, uint32_t uEvent, int32_t iX, int32_t iY);
    void HideToolTip();
    void KillViewerChildren();

    uint32_t m_uNumFilas = 0;
    uint32_t m_uNumColumnas = 0;
    uint32_t m_uNumActFilas = 0;
    sDrawParams m_DrawParams;
    sInfoObjDrag m_InfoDrag;
    std::vector<sInfoCtrl> m_Ctrls;
    std::vector<CUIC_ZonaSensible*> m_vZonas;
    uint32_t m_uVecIdxPos = 0;
    CUIC_Slider* m_pSlider = nullptr;
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_ZonaSensible* m_pZSFondo = nullptr;
    CUIC_ToolTip* m_pToolTip = nullptr;
    uint32_t m_uActKeyRet = 0;
    uint32_t m_uIDLasZEnter = 0;
    std::vector<uint32_t> m_serVecPoolIds;
    CUIC_Sound* m_pSonidoPulsacion = nullptr;
    CUIC_Sound* m_pSonidoSeleccion = nullptr;
    int32_t m_iLayer = 0;
    bool m_bCenterIcons = true;
};
