// CUIC_ImagenTileable: a stretchable frame of up to nine pictures (corners keep their size, sides and centre
// stretch), used alone and as the background of tooltips and buttons.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <array>
#include <cstdint>

class CUIC_ImagenTileable : public CUIC
{
public:
    enum ETileMode : int32_t
    {
        TILE_COMPLETO = 0, ///< three rows of three
        TILE_LATERAL = 1,  ///< one row of three
        TILE_CENTRAL = 2,  ///< the centre alone
        TILE_NONE = 3,     ///< untouched record, no pictures
    };
    /// Picture indexes, row by row.
    enum EImage : uint32_t
    {
        IMG_TOP_LEFT = 0,
        IMG_TOP = 1,
        IMG_TOP_RIGHT = 2,
        IMG_LEFT = 3,
        IMG_CENTRE = 4,
        IMG_RIGHT = 5,
        IMG_BOTTOM_LEFT = 6,
        IMG_BOTTOM = 7,
        IMG_BOTTOM_RIGHT = 8,
        IMG_COUNT = 9,
    };

    struct sUICImagenTileableInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 10; }

        int32_t modoTileado = TILE_NONE;
        /// The nine pictures, by EImage.
        std::array<CUIC_Bitmap::sUICBitmapInitParams, IMG_COUNT> images;
        int32_t posImagen[2] = {0, 0};
        int32_t uAncho = 0;
        int32_t uAlto = 0;
    };

    explicit CUIC_ImagenTileable(CProc* pParent);
    ~CUIC_ImagenTileable() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void Hook() override;
    /// Fails when a picture the mode uses cannot be made (layout needs every one); the pictures made so far
    /// are killed.
    bool Init(const sUICImagenTileableInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_Pos[0]; }
    int32_t GetY() const override { return m_Pos[1]; }
    int32_t GetWidth() const override { return m_uWidth; }
    int32_t GetHeight() const override { return m_uHeight; }
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;

    void SetWidth(int32_t iWidth, bool bRelayout);
    void SetSize(int32_t iWidth, int32_t iHeight);
    void FadeToAlpha(float fSeconds, uint8_t uAlpha);
    /// Only a centre-alone frame turns; other modes do nothing.
    void SetRotation(float fRadians);
    void SetRotationCentre(float fX, float fY);
    /// The centre picture's drawing priority; 0 without one.
    uint8_t GetPriority() const;

    int32_t GetMode() const { return m_ModoTileado; }
    CUIC_Bitmap* GetImage(uint32_t uIndex) const { return uIndex < IMG_COUNT ? m_Imagenes[uIndex] : nullptr; }

private:
    void ApplyWidth(int32_t iWidth);
    void ApplyHeight(int32_t iHeight);
    void Layout(int32_t iX, int32_t iY);
    void KillImages();
    template <class TVisit> void ForEachImage(TVisit&& visit)
    {
        for (CUIC_Bitmap* pImage : m_Imagenes)
            if (pImage != nullptr)
                visit(*pImage);
    }

    int32_t m_ModoTileado = TILE_NONE;
    std::array<CUIC_Bitmap*, IMG_COUNT> m_Imagenes{};
    int32_t m_Pos[2] = {0, 0};
    int32_t m_uWidth = 0;
    int32_t m_uHeight = 0;
};

/// "MODO_TILEADO", the picture blocks of the mode, "X", "Y", "ANCHO", "ALTO"; false for an unknown mode
/// or a picture block the picture reader rejects.
bool ReadImagenTileableParams(const CSBNode& node, CUIC_ImagenTileable::sUICImagenTileableInitParams& params);

/// A tiled image of one centred picture that covers the picture's own rectangle.
CUIC_ImagenTileable::sUICImagenTileableInitParams
SinglePictureParams(const CUIC_Bitmap::sUICBitmapInitParams& image);
