// CUIC_Bitmap: one picture of the 2-D interface, a rectangle cut from a texture drawn as one sprite, and
// its record, the common description of a picture in every control record.
#pragma once

#include "app/services/PictureParams.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>

class CStream;

/// Records that travel in save games.
class IStreamRecord
{
public:
    virtual bool Write(CStream* pStream) const = 0;
    virtual bool Read(CStream* pStream) = 0;

protected:
    ~IStreamRecord() = default;
};

/// Sizes beyond this are refused when a sprite is made: no texture or screen is that large.
inline constexpr int32_t kMaxPictureSize = 16384;

class CUIC_Bitmap : public CUIC
{
public:
    struct sUICBitmapInitParams : CUIC::sUICInitParams, SPictureParams, IStreamRecord
    {
        uint32_t GetKind() const override { return 2; }
        bool Write(CStream* pStream) const override { return SPictureParams::Write(pStream); }
        bool Read(CStream* pStream) override { return SPictureParams::Read(pStream); }

        bool bSinGrafico = false; ///< a plain quad without texture; set only by code
    };

    explicit CUIC_Bitmap(CProc* pParent);
    ~CUIC_Bitmap() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    bool Init(const sUICBitmapInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;

    /// Resizes the sprite; with bCropTexture the region is cut from (U, V) rather than stretched.
    void SetSize(int32_t iWidth, int32_t iHeight, bool bCropTexture);
    /// Moves the texture region by (du, dv) from (U, V) without moving the sprite.
    void ScrollTexture(int32_t iDU, int32_t iDV);
    uint32_t GetTexelColour(int32_t iX, int32_t iY) const;
    void FadeToColour(float fSeconds, uint32_t uArgb);

    IGrxSprite2D* GetSprite() const { return m_pSprite; }
    const sUICBitmapInitParams& GetParams() const { return m_bitMapParams; }
    int32_t GetLayer() const { return m_iLayer; }

protected:
    /// Gives the sprite back to the scene, if any.
    void ReleaseSprite();
    /// A new sprite from the record; false, with no sprite, when it cannot be made.
    bool CreateSprite(const sUICBitmapInitParams& params);
    /// The members taken from the record once the sprite exists.
    void TakeRecord(const sUICBitmapInitParams& params);

    IGrxSprite2D* m_pSprite = nullptr;
    int32_t m_iU = 0;
    int32_t m_iV = 0;
    uint32_t m_uOriginalAncho = 0;
    uint32_t m_uOriginalAlto = 0;
    int32_t m_iLayer = 0;
    int32_t m_iPosDespX = 0;
    int32_t m_iPosDespY = 0;
    sUICBitmapInitParams m_bitMapParams;
};

/// Reads a picture block; false without "FILE".
bool ReadBitmapParams(const CSBNode& node, CUIC_Bitmap::sUICBitmapInitParams& params);
