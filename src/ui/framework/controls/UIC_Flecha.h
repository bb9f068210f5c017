// CUIC_Flecha: a straight arrow from an origin to a destination point: a stretched body and a head
// picture at its end, both turned to the line's direction. It takes no input.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ImagenTileable.h"

class CUIC_Flecha : public CUIC
{
public:
    struct SPoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct sUICFlechaInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 9; }

        SPoint vOrigen;
        SPoint vDestino;
        CUIC_ImagenTileable::sUICImagenTileableInitParams imagenTileableParams;
        CUIC_Bitmap::sUICBitmapInitParams bitmapInitParams;
    };

    explicit CUIC_Flecha(CProc* pParent);
    ~CUIC_Flecha() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Lays the arrow out again from its stored ends after a load.
    void Hook() override;
    bool Init(const sUICFlechaInitParams& params);

    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;

    void SetEnds(SPoint origin, SPoint destination);
    SPoint GetOrigin() const { return m_vOrigen; }
    SPoint GetDestination() const { return m_vDestino; }

    CUIC_Bitmap* GetHead() const { return m_pPunta; }
    CUIC_ImagenTileable* GetBody() const { return m_pCuerpo; }

private:
    void Layout();

    CUIC_Bitmap* m_pPunta = nullptr;
    CUIC_ImagenTileable* m_pCuerpo = nullptr;
    SPoint m_vOrigen;
    SPoint m_vDestino;
};

/// "ORIGEN" and "DESTINO" ("X", "Y"), "PUNTA" (a picture) and "CUERPO" (a frame), all required.
bool ReadFlechaParams(const CSBNode& node, CUIC_Flecha::sUICFlechaInitParams& params);
