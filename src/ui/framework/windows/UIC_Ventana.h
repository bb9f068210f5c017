// CUIC_Ventana: the frame of every dialog and message box: a background, an optional caption bar with a
// title by which it can be dragged, optional modal zones over the whole screen, and the controls placed in
// it, moved, shown, faded and layered with it.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/controls/UIC_Video.h"

#include <vector>

class CUIC_ZonaSensible;
class svcOpcionesJuego;

class CUIC_Ventana : public CUIC
{
public:
    struct sCtrlInfo
    {
        CUIC* pCtrl = nullptr;
        bool bWasPaused = true;
        bool bWasActive = false;
    };
    struct sCaption
    {
        CUIC_ZonaSensible* pZCaption = nullptr;
        CUIC_Text* pTitle = nullptr;
        uint8_t heightCaption = 0;
        uint8_t xMargenCaption = 0;
        uint8_t yMargenCaption = 0;
        bool bMovible = false;
        int32_t titlePos = 0; ///< 0 centre, 1 right, 2 left
    };
    struct sInfoFondo
    {
        CUIC_ZonaSensible* pZBody = nullptr;
        bool bFondoTileado = false;
        bool bVideo = false;
        CUIC* pFondo = nullptr; ///< a CUIC_Video, CUIC_ImagenTileable or CUIC_Bitmap by the two flags
    };
    struct sDragInfo
    {
        int32_t iXLastDrag = 0;
        int32_t iYLastDrag = 0;
        bool bDragActive = false;
    };

    struct sUICVentanaInitParams : CUIC::sUICInitParams
    {
        sUICVentanaInitParams();
        uint32_t GetKind() const override { return 23; }

        bool bCenter = true;
        int32_t iLayer = 0;
        bool bUseFondoTileado = false;
        bool bVideo = false;
        CUIC_Bitmap::sUICBitmapInitParams imgFondo;
        CUIC_ImagenTileable::sUICImagenTileableInitParams imgFondoTileado;
        CUIC_Video::sUICVideoInitParams videoFondo;
        bool bUseCaption = true;
        uint8_t heightCaption = 0;
        uint8_t xMargenCaption = 0;
        uint8_t yMargenCaption = 0;
        bool bUseTitle = false;
        CUIC_Text::sUICTextInitParams titleCaption;
        int32_t titlePos = 0;
        bool bMovible = false;
        bool bModal = false;
        bool bCaptureKeys = true;
        bool bHasFondo = false;
        bool bCaptionHasHeight = false;
        bool bRelativePriority = true;
    };

    static constexpr uint32_t kModalZoneId = 0xC0CAC01A;
    static constexpr uint32_t kModalZone2Id = 0xCAFECAFE;
    static constexpr uint32_t kCaptionZoneId = 0x5A434150; // 'ZCAP'

    explicit CUIC_Ventana(CProc* pParent);
    ~CUIC_Ventana() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICVentanaInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_PosVentana[0]; }
    int32_t GetY() const override { return m_PosVentana[1]; }
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t) override {}
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override { SetAlphaParts(uAlpha, false); }

    /// False when the control is already placed.
    bool AddCtrl(CUIC* pCtrl, int32_t iX, int32_t iY);
    /// Moves a control to (x, y) from the window's corner without listing it.
    void PlaceAt(CUIC* pCtrl, int32_t iX, int32_t iY);
    void RemoveCtrl(CUIC* pCtrl);
    bool HoldsCtrl(const CUIC* pCtrl) const;
    /// Centres the window on the virtual screen; its new corner.
    void Center(int32_t& iX, int32_t& iY);
    void SetModal(bool bModal);
    void SetTitle(const StrHandle& hText, int32_t iPos);
    void SetAlphaParts(uint8_t uAlpha, bool bOnlyFaders);
    /// The background's drawing priority.
    uint8_t GetPriority() const;
    int32_t GetLayer() const { return m_iLayer; }

    const std::vector<sCtrlInfo>& GetCtrls() const { return m_Ctrls; }
    const sCaption& GetCaption() const { return m_Caption; }
    const sInfoFondo& GetInfoFondo() const { return m_InfoFondo; }
    CUIC_ZonaSensible* GetModalZone(int32_t i) const { return i == 0 ? m_pZModal : m_pZModal2; }
    bool IsModal() const { return m_bUseModal; }

private:
    void PlaceTitle(int32_t iPos);
    void KillParts();
    /// The parts that draw, in fade order: the placed controls, then the background and the title.
    template <class F> void ForEachDrawingPart(F f);

    svcOpcionesJuego* m_pOpciones = nullptr;
    std::vector<sCtrlInfo> m_Ctrls;
    sCaption m_Caption;
    sInfoFondo m_InfoFondo;
    bool m_bUseModal = false;
    bool m_bRelativePriority = true;
    CUIC_ZonaSensible* m_pZModal = nullptr;
    CUIC_ZonaSensible* m_pZModal2 = nullptr;
    sDragInfo m_DragInfo;
    int32_t m_PosVentana[2] = {0, 0};
    int32_t m_iLayer = 0;
};

/// Reads a window block ("STYLE" first); false without a readable background or with a caption that has
/// no height.
bool ReadVentanaParams(const CSBNode& node, CUIC_Ventana::sUICVentanaInitParams& params);
