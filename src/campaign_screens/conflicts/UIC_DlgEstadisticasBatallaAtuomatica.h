// CUIC_DlgEstadisticasBatallaAtuomatica: the outcome of an automatically resolved battle: victory or defeat,
// both flags, each side's summary numbers, one row per commander (land) or ship (sea), and the buttons the
// player may press (acknowledge, or the prisoners' two fates after a land victory with prisoners).
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cstdint>
#include <vector>

struct THistBatalla;
struct TInfoBarcosHistBatalla;
struct TInfoMandosHistBatalla;
class svcEstadoJuego;
class svcGestorJugadores;
class svcMapaGestion;

/// a − b, or 0 when b is the larger (a side that grew shows no losses).
uint32_t RestaSinNegativo(uint32_t a, uint32_t b);

class CUIC_DlgEstadisticasBatallaAtuomatica final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGESTADISICASBATALLAAUTOMATICA";

    explicit CUIC_DlgEstadisticasBatallaAtuomatica(CProc* pParent) : CUIC_Dialogo(pParent) {}

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    /// Replaces the rows of an earlier fill.
    void Fill(const THistBatalla& batalla);

    const std::vector<CUIC*>& GetFilas() const { return m_Controls; }

private:
    void ClearControls();
    bool LocalHumano(uint32_t uIDJugador) const;
    void ShowResultado(const THistBatalla& batalla, bool bAtacanteLocal);
    void SetBandera(uint32_t uId, uint32_t uIDJugador);
    void SetNumero(uint32_t uId, uint32_t uValor);
    void AddFilasMandos(const std::vector<TInfoMandosHistBatalla>& mandos, bool bColumna1);
    void AddFilasBarcos(const std::vector<TInfoBarcosHistBatalla>& barcos, bool bColumna1);
    void ShowBotones(const THistBatalla& batalla);
    /// The params of that kind when the definition gave them; null otherwise.
    const CUIC_Bitmap::sUICBitmapInitParams* Bitmap(uint32_t uParam) const;
    const CUIC_WrapText::sUICWrapTextInitParams* Texto(uint32_t uParam) const;
    void AddBitmap(const CUIC_Bitmap::sUICBitmapInitParams* pParams, bool bColumna1, uint32_t uFila);
    void AddTexto(const CUIC_WrapText::sUICWrapTextInitParams* pParams, const StrHandle& hTexto,
                  bool bColumna1, uint32_t uFila);
    void Colocar(CUIC* pControl, int32_t iX, int32_t iY, bool bColumna1, uint32_t uFila);

    std::vector<CUIC*> m_Controls;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsTeniente, m_paramsCapitan, m_paramsGeneral, m_paramsMariscal;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsCorbeta, m_paramsFragata, m_paramsNavio;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsReparar, m_paramsPerdido, m_paramsIconoExp;
    CUIC_WrapText::sUICWrapTextInitParams m_paramsNombre, m_paramsCasualities, m_paramsExpGained,
        m_paramsExperience, m_paramsDanos;
    /// Which of the params above the definition gave, in the order above.
    uint32_t m_uPresentes = 0;
    uint32_t m_uIncYPlayer = 0;
    uint32_t m_uIncYRow = 0;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcEstadoJuego> m_Estado;
};
