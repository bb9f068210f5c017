// CUIC_VentanaInfoCursorBatalla: the base of the information windows that slide in over what the cursor
// points at: a background, a title that falls back to a smaller font when it does not fit, an optional
// troop button and up to four troop figures with their modifiers.
// CUIC_VentanaInfoCursorBatallaEntidadDestruible adds a health line: a description and a bar.
#pragma once

#include "app/services/ServiceLink.h"
#include "battle/hud/adapters/HudTroops.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Text.h"

#include <cstdint>

class CUIC_BotonInfoTropa;
class svcDefTropas;
class svcEstadoJuego;

class CUIC_VentanaInfoCursorBatalla : public CUIC
{
public:
    static constexpr uint32_t kMaxProps = 4;

    struct sValoresEspaciado
    {
        uint32_t uDXMargen = 0;
        uint32_t uDYMargen = 0;
        uint32_t uDYLineSize = 0;
        uint32_t uDXDescInfoSpace = 0;
    };

    enum ETipoVentana : uint32_t
    {
        VENTANA_TROPA = 0,
        VENTANA_EDIFICIO = 1,
        VENTANA_GRUPOS = 2,
    };

    explicit CUIC_VentanaInfoCursorBatalla(CProc* pParent);
    ~CUIC_VentanaInfoCursorBatalla() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override { return m_iSXVentana; }
    int32_t GetHeight() const override { return m_iSYVentana; }

    virtual uint32_t GetTipoVentana() const = 0;
    /// Widens the space between the descriptions and their values.
    virtual void AddDescWidth(uint32_t uWidth);

    /// The title, in the small font when it is wider than the background and a small title exists.
    void SetTitle(const StrHandle& hText);
    /// A troop button styled for the troop's kind, bound to it; none when the troop is unknown or the
    /// button cannot be made.
    void CreateTroopButton(uint32_t uIDTropa);
    void KillTroopButton();
    /// The four figures and their modifiers; nothing for an unknown troop.
    void ShowTroopProperties(uint32_t uIDTropa);

    const sValoresEspaciado& GetEspaciado() const { return m_ValoresEspaciado; }
    CUIC_Bitmap* GetFondo() const { return m_pFondo; }
    CUIC_Text* GetTitulo() const { return m_pTitulo; }
    CUIC_Text* GetTituloTiny() const { return m_pTituloTiny; }
    bool IsTinyTitle() const { return m_TinyTitle; }
    int32_t GetDXTitulo() const { return m_iDXTitulo; }
    CUIC_BotonInfoTropa* GetBotonTropa() const { return m_BotonTropa; }
    CUIC_Bitmap* GetBitmapFondo() const { return m_BitmapFondo; }
    CUIC_Bitmap* GetBitmapProp(uint32_t i) const { return i < kMaxProps ? m_BitmapsProps[i] : nullptr; }
    CUIC_Text* GetTextoProp(uint32_t i) const { return i < kMaxProps ? m_TextosProps[i] : nullptr; }
    CUIC_Text* GetModifProp(uint32_t i) const { return i < kMaxProps ? m_ModifProps[i] : nullptr; }
    bool IsShowingTropaInfo() const { return m_bShowTropaInfo; }
    uint32_t GetDXCursor() const { return m_uDXCursor; }
    uint32_t GetDYCursor() const { return m_uDYCursor; }
    int32_t GetStartPosX() const { return m_StartPosX; }
    int32_t GetStartPosY() const { return m_StartPosY; }
    int32_t GetFinalPosX() const { return m_FinalPosX; }
    int32_t GetFinalPosY() const { return m_FinalPosY; }
    const StrHandle& GetTitleFormat() const { return m_TitleFormat; }

protected:
    /// Kills every child the base made; for the Starts that fail.
    void KillBaseChildren();
    /// The value text with its modifier at its right end: red with " - " for v <= 0, blue with " + ".
    static void ShowModifier(CUIC_Text* pModif, int32_t iValor, CUIC_Text* pTexto, bool bPercent);
    const IHudTroops* Troops() const { return m_Tropas.Get(); }

    sValoresEspaciado m_ValoresEspaciado;
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_Text* m_pTitulo = nullptr;
    CUIC_Text* m_pTituloTiny = nullptr;
    bool m_TinyTitle = false;
    int32_t m_iXRes = 1024;
    int32_t m_iYRes = 768;
    int32_t m_iDXTitulo = 0;
    int32_t m_iDYTitulo = 0;
    uint32_t m_uDXCursor = 0;
    uint32_t m_uDYCursor = 0;
    int32_t m_iSXVentana = 0;
    int32_t m_iSYVentana = 0;
    int32_t m_StartPosX = 0;
    int32_t m_StartPosY = 0;
    int32_t m_FinalPosX = 0;
    int32_t m_FinalPosY = 0;
    int32_t m_iDXBotonTropa = 0;
    int32_t m_iDYBotonTropa = 0;
    CUIC_BotonInfoTropa* m_BotonTropa = nullptr;
    CUIC_Bitmap* m_BitmapFondo = nullptr;
    CUIC_Bitmap* m_BitmapsProps[kMaxProps] = {};
    CUIC_Text* m_TextosProps[kMaxProps] = {};
    CUIC_Text* m_ModifProps[kMaxProps] = {};
    bool m_bShowTropaInfo = false;
    TServiceLink<svcDefTropas> m_DefTropas;
    TServiceLink<IHudTroops> m_Tropas;
    TServiceLink<svcEstadoJuego> m_EstadoJuego;
    StrHandle m_TitleFormat;

private:
    /// The data-area parts keep their place relative to the background, as the definition gives it.
    struct SOffset
    {
        int32_t iDX = 0;
        int32_t iDY = 0;
    };
    SOffset m_OffFondoDatos;
    SOffset m_OffProps[kMaxProps];
    SOffset m_OffTextos[kMaxProps];
    SOffset m_OffModifs[kMaxProps];
};

class CUIC_VentanaInfoCursorBatallaEntidadDestruible : public CUIC_VentanaInfoCursorBatalla
{
public:
    struct sPorcentajeVida
    {
        CUIC_Text* pTextDesc = nullptr;
        CUIC_BarraPorcentaje* pBarra = nullptr;
        uint32_t uDYLine = 0;
    };

    explicit CUIC_VentanaInfoCursorBatallaEntidadDestruible(CProc* pParent);
    ~CUIC_VentanaInfoCursorBatallaEntidadDestruible() override;

    /// The base, then the health line of "INFO_VENTANA"/"PORCENTAJE_VIDA" (required).
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void AddDescWidth(uint32_t uWidth) override;

    /// The three change nothing while the health line is not in use.
    void SetHealth(uint32_t uMax, uint32_t uValor);
    void SetHealthValue(uint32_t uValor);
    /// Not below 0.
    void DecreaseHealth(uint32_t uCantidad);

    const sPorcentajeVida& GetPorcentajeVida() const { return m_PorcentajeVida; }
    bool IsHealthInUse() const { return m_bUseOfBarra; }

protected:
    sPorcentajeVida m_PorcentajeVida;
    bool m_bUseOfBarra = false;
};

/// A text child of the window, reporting to it, from a text block; null when it cannot start.
CUIC_Text* CreateWindowText(CUIC* pWindow, const CSBNode& block);
