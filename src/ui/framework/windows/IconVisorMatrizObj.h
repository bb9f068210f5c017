// CIconVisorMatrizObj, the standard grid object: one of four pictures (normal, selected, pressed, empty)
// with a tooltip text; and CMultiIconVisorMatrizObj, a ship with up to two armies on board drawn as a
// primary icon and two secondary icons, one of them the focus a press or a drag acts on.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

class svcEstadoJuego;

class CIconVisorMatrizObj : public iObjVisorMatriz
{
public:
    enum EState : uint32_t
    {
        STATE_NORMAL = 0,
        STATE_SELECT = 1,
        STATE_PULSADA = 2,
        STATE_VACIO = 3,
        STATE_NONE = 4,
    };

    /// Four bitmap-style names (normal, selected, pressed, empty), the tooltip text and the first state.
    struct sIconRecord
    {
        StrHandle hNormal;
        StrHandle hSelect;
        StrHandle hPulsada;
        StrHandle hVacio;
        StrHandle hTip;
        uint32_t uState = STATE_NORMAL;
    };

    CIconVisorMatrizObj() = default;
    /// Releases without killing the pictures: they end with their owner.
    ~CIconVisorMatrizObj() override;
    CIconVisorMatrizObj(const CIconVisorMatrizObj&) = delete;
    CIconVisorMatrizObj& operator=(const CIconVisorMatrizObj&) = delete;

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(uint8_t uPriority) override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void SetVisible(bool bVisible) override;
    StrHandle* GetToolTip() override { return &m_hTip; }
    void SetLayer(int32_t iLayer) override;

    /// Pictures from bitmap styles: the normal one must exist, the others only when named and defined.
    virtual bool InitWithState(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                               const StrHandle* pPulsada, const StrHandle* pVacio, const StrHandle* pTip,
                               uint32_t uState);
    virtual bool InitFromRecord(CUIC* pOwner, const sIconRecord& record);
    virtual void Release(bool bKill);
    /// New pictures from styles in place of the old (killed) ones, keeping place, state and visibility.
    virtual bool ChangeImages(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                              const StrHandle* pPulsada, const StrHandle* pVacio, const StrHandle* pTip);
    /// A state without its picture keeps the picture shown; state 4 shows none.
    virtual void SetState(uint32_t uState);
    virtual void GetImagePos(uint32_t uState, int32_t& iX, int32_t& iY) const;
    virtual void GetMinImagePos(int32_t& iX, int32_t& iY) const;
    virtual void GetBaseImagePos(int32_t& iX, int32_t& iY) const;
    virtual uint32_t GetImageWidth(uint32_t uState) const;
    virtual uint32_t GetImageHeight(uint32_t uState) const;
    virtual uint32_t GetMaxWidth() const;
    virtual uint32_t GetMaxHeight() const;
    virtual void SetColour(uint32_t uArgb);

    /// Pictures from records, each optional; the object starts hidden in state 4.
    bool Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
              const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
              const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
              const CUIC_Bitmap::sUICBitmapInitParams* pVacio, const StrHandle* pTip);
    bool ReplaceImages(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
                       const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
                       const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
                       const CUIC_Bitmap::sUICBitmapInitParams* pVacio);
    /// Forgets every picture, killing it first with bKill.
    void ReleaseImages(bool bKill);

    uint32_t GetState() const { return m_State; }
    bool IsInit() const { return m_bInit; }
    bool IsShown() const { return m_bShow; }
    CUIC_Bitmap* GetImage(uint32_t uState) const;

protected:
    CUIC_Bitmap*& ImageSlot(uint32_t uState);

    uint32_t m_State = STATE_NORMAL;
    bool m_bInit = false;
    StrHandle m_hTip;
    CUIC_Bitmap* m_pImgNormal = nullptr;
    CUIC_Bitmap* m_pImgPulsada = nullptr;
    CUIC_Bitmap* m_pImgSelect = nullptr;
    CUIC_Bitmap* m_pImgVacio = nullptr;
    bool m_bShow = false;

private:
    bool CreateFromStyles(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                          const StrHandle* pPulsada, const StrHandle* pVacio);
    bool CreateFromRecords(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* const (&apRecords)[4]);
    void ApplyState(uint32_t uState);
};

class CMultiIconVisorMatrizObj : public CIconVisorMatrizObj
{
public:
    /// The campaign state service is looked up in the process tree.
    CMultiIconVisorMatrizObj();
    explicit CMultiIconVisorMatrizObj(svcEstadoJuego* pEstado) : m_pEstadoJuego(pEstado) {}
    ~CMultiIconVisorMatrizObj() override;

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(uint8_t uPriority) override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void SetVisible(bool bVisible) override;
    StrHandle* GetToolTip() override;
    void OnLClick(int32_t iX, int32_t iY) override;
    void OnEndDrag(int32_t iX, int32_t iY) override;
    bool CanDrag() override;
    void SetLayer(int32_t iLayer) override;
    void Release(bool bKill) override;
    void SetState(uint32_t uState) override;
    void SetColour(uint32_t uArgb) override;

    /// The primary is required; a secondary only when its record is given.
    bool InitParts(CUIC* pOwner, const sIconRecord& primary, const sIconRecord* pSecondary1,
                   const sIconRecord* pSecondary2);
    /// The first part whose normal picture holds the point, edges included.
    CIconVisorMatrizObj* HitTest(int32_t iX, int32_t iY) const;
    /// The pool identifier of the part hit; 0 for none.
    uint32_t GetPartIdAt(int32_t iX, int32_t iY) const;
    bool IsPrimaryAt(int32_t iX, int32_t iY) const;
    /// The ship itself for the primary, its first or second army for the secondaries; 0 when absent.
    uint32_t GetPartGameId(uint32_t uShipId, const CIconVisorMatrizObj* pPart) const;
    uint32_t GetFocusGameId(uint32_t uShipId) const;

    CIconVisorMatrizObj* GetPrimary() const { return m_pIconoPrimario; }
    CIconVisorMatrizObj* GetSecondary(uint32_t uIndex) const;
    CIconVisorMatrizObj* GetFocus() const { return m_pFocus; }
    CUIC_Bitmap* GetSecondaryBackground(uint32_t uIndex) const;

private:
    /// Gap between the primary and the secondaries, and between the two secondaries.
    static constexpr int32_t kPartGap = 8;

    CUIC* m_pParent = nullptr;
    CIconVisorMatrizObj* m_pIconoPrimario = nullptr;
    CIconVisorMatrizObj* m_pIconoSecundario1 = nullptr;
    CIconVisorMatrizObj* m_pIconoSecundario2 = nullptr;
    CIconVisorMatrizObj* m_pFocus = nullptr;
    CUIC_Bitmap* m_pFondoSecundario1 = nullptr;
    CUIC_Bitmap* m_pFondoSecundario2 = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
};
