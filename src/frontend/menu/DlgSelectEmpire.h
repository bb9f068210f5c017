// CUIC_DlgSelectEmpire: the choice of an empire from a column of flags, with its resources as bars and
// stars, for a new campaign (mode 0), the own side of a quick battle (1) or the computer's side (2).
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <vector>

class CUIC_Bitmap;
class CUIC_MapaPaises;
class CUIC_Text;
class CUIC_WrapText;
class CUIC_ZonaSensible;
class svcDatosArranque;
class svcDefJugadores;
class svcDefPaises;
class svcDefProvincias;
class svcIdxDefsConverter;
struct sDefJugador;

class CUIC_DlgSelectEmpire final : public CUIC_Dialogo
{
public:
    struct sInfoImperio
    {
        uint32_t uIdImperio = 0;
        int32_t nPuertos = 0;
        int32_t nProvincias = 0;
        int32_t nDinero = 0;
        int32_t nComida = 0;
        int32_t nRecursos = 0;
        int32_t nPoblacion = 0;
        CUIC_Bitmap* pFondoSel = nullptr;
        CUIC_Bitmap* pFondo = nullptr;
        CUIC_Bitmap* pBandera = nullptr;
        CUIC_Bitmap* pEstrellasDinero = nullptr;
        CUIC_Bitmap* pEstrellasTropas = nullptr;
        CUIC_Bitmap* pEstrellasBarcos = nullptr;
        CUIC_Bitmap* pEstrellasCiencia = nullptr;
        CUIC_Text* pNombreImperio = nullptr;
        StrHandle hDescripcion;
        CUIC_ZonaSensible* pZSAreaImperio = nullptr;
        int32_t posZSImperio[2] = {0, 0};
        /// The star styles chosen at start, for money, troops, ships and science.
        StrHandle hEstrellas[4];
    };

    struct SPoint
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    explicit CUIC_DlgSelectEmpire(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Selects the empire (0 for none).
    void SelectImperio(uint32_t uId);

    uint32_t GetImperioSeleccionado() const { return m_imperioSeleccionado; }
    uint32_t GetDificultad() const { return m_dificultadSeleccionada; }
    uint32_t GetModo() const { return m_modoFuncionamiento; }
    const std::vector<sInfoImperio>& GetInfoImperios() const { return m_vInfoImperio; }
    /// The rating for a value against its maximum: 0 to 3 stars, 0 when the maximum is 0.
    static uint32_t Rating(int32_t iValue, int32_t iMax);
    /// The whole part of value / maximum of the full width; 0 when the maximum is 0.
    static int32_t BarWidth(int32_t iValue, int32_t iMax, int32_t iFull);

private:
    sInfoImperio* FindInfo(uint32_t uId);
    void BuildRecord(const sDefJugador& jugador, int32_t iRow, const int32_t (&maxima)[6]);
    CUIC_Bitmap* MakeBitmap(const std::string& style, const char* pszFallback, int32_t iX, int32_t iY);
    void ShowDificultad();
    void SetBar(CUIC_Bitmap* pBar, const SPoint& size, int32_t iValue, int32_t iMax);
    void Accept();
    void FillMap();

    std::vector<sInfoImperio> m_vInfoImperio;
    SPoint m_posBanderas;
    SPoint m_posBanderasMapa;
    int32_t m_despBanderas = 0;
    SPoint m_posNombreImperio;
    SPoint m_posPrimeraEstrella;
    int32_t m_despEstrella[4] = {0, 0, 0, 0};
    CUIC* m_botonMenosDificultad = nullptr;
    CUIC* m_botonMasDificultad = nullptr;
    CUIC* m_bmpFondoDificultad = nullptr;
    CUIC* m_botonOK = nullptr;
    CUIC_Text* m_labelDificultad = nullptr;
    CUIC_WrapText* m_wrapInformacionImperio = nullptr;
    CUIC_Text* m_nombreImperioMapa = nullptr;
    CUIC_Text* m_textNumeroPuertos = nullptr;
    CUIC_Text* m_textNumeroProvincias = nullptr;
    CUIC_Bitmap* m_bmpBarraDinero = nullptr;
    SPoint m_sizeBarraDinero;
    CUIC_Bitmap* m_bmpBarraRecursos = nullptr;
    SPoint m_sizeBarraRecursos;
    CUIC_Bitmap* m_bmpBarraComida = nullptr;
    SPoint m_sizeBarraComida;
    CUIC_Bitmap* m_bmpBarraPoblacion = nullptr;
    SPoint m_sizeBarraPoblacion;
    CUIC_MapaPaises* m_pMapaPaises = nullptr;
    int32_t m_maxDinero = 0;
    int32_t m_maxRecursos = 0;
    int32_t m_maxComida = 0;
    int32_t m_maxPoblacion = 0;
    uint32_t m_imperioSeleccionado = 0;
    uint32_t m_defaultImperioSeleccionado = 0;
    uint32_t m_dificultadSeleccionada = 1;
    uint32_t m_modoFuncionamiento = 0;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    const svcDefProvincias* m_pDefProvincias = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
};
