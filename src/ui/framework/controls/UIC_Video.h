// CUIC_Video: a video played as a rectangle of the interface; it starts when the control is activated,
// rewinds when it is deactivated and tells its receiver once when the last frame is reached.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

class CUIC_Video : public CUIC_Bitmap
{
public:
    struct sUICVideoInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 24; }

        StrHandle hFileName;
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t iAncho = 0;
        int32_t iAlto = 0;
        int32_t iAnchoDest = 0;
        int32_t iAltoDest = 0;
        int32_t iUPos = 0;
        int32_t iVPos = 0;
        uint32_t uFrameRate = 1;
        bool bAlpha = true;
        bool bAditivo = false;
        bool bScale = false;
        uint32_t uFlags = 0; ///< EUIVideoFlags
        uint8_t priority = 0;
    };

    explicit CUIC_Video(CProc* pParent);
    ~CUIC_Video() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICVideoInitParams& params);
    void Update() override;
    void SetActive(bool bActive) override;
    /// Jumps to the last frame at once (a window's background when scroll animations are off).
    void SkipToEnd();

    IGrxVideo2D* GetVideo() const { return m_pVideo; }
    const sUICVideoInitParams& GetVideoParams() const { return m_videoParams; }
    bool HasEnded() const { return m_bEnded; }

private:
    bool OpenVideo(const sUICVideoInitParams& params);
    bool InitVideo(const sUICVideoInitParams& params);

    IGrxVideo2D* m_pVideo = nullptr; ///< the bitmap's sprite, seen as a video
    bool m_bEnded = false;
    sUICVideoInitParams m_videoParams;
};

/// Reads a video block after the base keys; false without "FILE".
bool ReadVideoParams(const CSBNode& node, CUIC_Video::sUICVideoInitParams& params);
