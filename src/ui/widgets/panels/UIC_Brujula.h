// CUIC_Brujula: a needle picture turned about a pivot over an optional background picture; the owner sets
// the angle.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CUIC_Brujula final : public CUIC
{
public:
    struct sUICBrujulaInitParams : CUIC::sUICInitParams
    {
        CUIC_Bitmap::sUICBitmapInitParams paramsFondo;
        CUIC_Bitmap::sUICBitmapInitParams paramsAguja;
        int32_t posControl[2] = {0, 0};
        float pivoteAguja[2] = {0.0f, 0.0f}; ///< fractions of the needle's width and height
        bool bFondo = false;
    };

    explicit CUIC_Brujula(CProc* pParent);
    ~CUIC_Brujula() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICBrujulaInitParams& params);
    /// Forgets both pictures; they die with the control's node.
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Gives the needle its pivot and angle again after a load.
    void Hook() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;

    /// Radians, as passed.
    void SetAngle(float fAngle);
    float GetAngle() const { return m_fAngle; }
    const float (&GetPivot() const)[2] { return m_vPivote; }
    CUIC_Bitmap* GetBackground() const { return m_pFondo; }
    CUIC_Bitmap* GetNeedle() const { return m_pAguja; }

private:
    float m_fAngle = 0.0f;
    CUIC_Bitmap* m_pFondo = nullptr;
    float m_vPivote[2] = {0.0f, 0.0f};
    CUIC_Bitmap* m_pAguja = nullptr;
    int32_t m_posControl[2] = {0, 0};
};

/// The base keys, "X", "Y", an optional "FONDO" picture and the required "AGUJA" with its "IMAGEN" picture
/// and "PIVOTE" in pixels of the needle; a needle without width or height has its pivot at 0.
bool ReadBrujulaParams(const CSBNode& node, CUIC_Brujula::sUICBrujulaInitParams& params);
