// CUIC_ContadorBajas: the strength of a battle's two sides as two bars sharing one scale, each beside its
// country's picture, over an optional frame; the variants say what strength is.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <array>
#include <cstdint>

class svcEstadoJuego;
class CUIC_ZonaSensible;

class CUIC_ContadorBajas : public CUIC
{
public:
    /// Side 1 attacks; any other value is the defender.
    static constexpr uint32_t kBandoAtacante = 1;
    static constexpr uint32_t kBandoDefensor = 0;

    struct sUICContadorBajasInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 26; }

        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraAtacante;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraDefensor;
        int32_t posAtacante[2] = {0, 0};
        int32_t posDefensor[2] = {0, 0};
        CUIC_Bitmap::sUICBitmapInitParams bitmapMarco;
        bool bHasMarco = false;
    };

    explicit CUIC_ContadorBajas(CProc* pParent);
    ~CUIC_ContadorBajas() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICContadorBajasInitParams& params);
    /// Forgets every child; they die with the control's node.
    void Stop() override;
    void Resume() override;
    /// The children only: the counter's own node keeps running.
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// The side's present strength.
    virtual uint32_t GetValor(uint32_t uBando) = 0;
    /// The strength at which the side's bar is full.
    virtual uint32_t GetMaximo(uint32_t uBando) = 0;

    /// The side's bar shows its present strength again.
    void Refresh(uint32_t uBando);
    /// Adds a signed amount to the side's bar, which stays within 0 and its maximum.
    void AddToSide(uint32_t uBando, int32_t iDelta);
    /// The two country pictures from the players' bitmap styles ("JUG_DEFAULT" for a country without one).
    bool SetBandos(uint32_t uIDJugadorAtacante, uint32_t uIDJugadorDefensor);

    CUIC_BarraPorcentaje* GetBarra(uint32_t uBando) const
    {
        return uBando == kBandoAtacante ? m_pBarraBandoAtacante : m_pBarraBandoDefensor;
    }
    CUIC_Bitmap* GetImgBando(uint32_t uBando) const
    {
        return uBando == kBandoAtacante ? m_pImgBandoAtacante : m_pImgBandoDefensor;
    }
    CUIC_Bitmap* GetMarco() const { return m_pImgInfoMarco; }

protected:
    svcEstadoJuego* GetEstadoJuego() const { return m_EstadoJuego.Get(); }

private:
    void KillChildren() override;
    /// Frame, side pictures, bars and zone, each null when absent.
    std::array<CUIC*, 6> Children() const;
    /// The side's picture from the style of the player's country, at the side's point.
    CUIC_Bitmap* MakeImgBando(uint32_t uIDJugador, const int32_t (&pos)[2], CUIC_Bitmap*& pImg);

    TServiceLink<svcEstadoJuego> m_EstadoJuego;
    CUIC_Bitmap* m_pImgInfoMarco = nullptr;
    CUIC_Bitmap* m_pImgBandoAtacante = nullptr;
    CUIC_Bitmap* m_pImgBandoDefensor = nullptr;
    CUIC_BarraPorcentaje* m_pBarraBandoAtacante = nullptr;
    CUIC_BarraPorcentaje* m_pBarraBandoDefensor = nullptr;
    int32_t m_posAtacante[2] = {0, 0};
    int32_t m_posDefensor[2] = {0, 0};
    CUIC* m_pZonaSensible = nullptr;
};

/// The base keys, the optional frame "IMG_FONDO" and the required "ATACANTE" and "DEFENSOR" blocks, each
/// with "IMG" (the picture's "X", "Y") and "BARRA" (a percentage bar).
bool ReadContadorBajasParams(const CSBNode& node, CUIC_ContadorBajas::sUICContadorBajasInitParams& params);
