// The naval HUD's ship information controls: a cell (one text on an optional background), the two reload
// bars of a ship, the ship information panel and the ship button of the ship selector.
#pragma once

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_Text.h"

#include <cstdint>
#include <vector>

// Declares HUD controls that hold their child controls by pointers, which start out null. A Read
// function turns a layout node into an init-params struct, and Init takes that struct. The structs
// nest as the controls do: the ship button's contains the reload bars', and the panel's contains
// an array of cell structs. After that the controls are fed plain data: the panel takes a ship
// view, the button fractions and a star count. All four controls override the same life-cycle and
// position calls, so a new child has to be considered in each of those overrides.
class CIconVisorMatrizObj;
class CUIC_VisorMatrizCtrls;
class CUIC_ZonaSensible;
struct SShipView;

class CUIC_Celda : public CUIC
{
public:
    // GetKind is not overridden here, unlike in the parameter structs of the other three controls,
    // so a cell keeps the base's answer.
    struct sUICCeldaInitParams : CUIC::sUICInitParams
    {
        CUIC_Text::sUICTextInitParams textParams;
        CUIC_Bitmap::sUICBitmapInitParams bitmapParams;
        // Tells a cell with a background from one without, since bitmapParams is present in both
        // cases.
        bool bHasFondo = false;
        int32_t pos[2] = {0, 0};
    };

    explicit CUIC_Celda(CProc* pParent);
    ~CUIC_Celda() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICCeldaInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_Pos[0]; }
    int32_t GetY() const override { return m_Pos[1]; }
    void SetLayer(int32_t iLayer) override;

    void SetText(const StrHandle& hText);
    void SetNumber(int32_t iNumber);

    CUIC_Text* GetText() const { return m_pText; }
    // Can be null, as the background is optional; check it before use.
    CUIC_Bitmap* GetBackImg() const { return m_pBackImg; }
    // Points at the cell's own pair, x then y, so it is good only while the cell lives.
    const int32_t* GetInitPos() const { return m_initPos; }

private:
    int32_t m_initPos[2] = {0, 0};
    // The pair GetX and GetY return. m_initPos is a separate pair, so the two can differ once the
    // cell has moved.
    int32_t m_Pos[2] = {0, 0};
    CUIC_Text* m_pText = nullptr;
    CUIC_Bitmap* m_pBackImg = nullptr;
};

/// "TEXT" (required), "FONDO" (optional), "X", "Y".
bool ReadCeldaParams(const CSBNode& node, CUIC_Celda::sUICCeldaInitParams& params);

class CUIC_BarrasRecargaBarco : public CUIC
{
public:
    // The methods below take the side as a plain int32_t, so the compiler does not reject a value
    // other than 0 or 1.
    enum ESide : int32_t
    {
        BABOR = 0,
        ESTRIBOR = 1,
    };

    struct sUICBarrasRecargaBarcoInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 34; }

        int32_t iX = 0;
        int32_t iY = 0;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraBabor;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraEstribor;
        bool bHasFondo = false;
        CUIC_Bitmap::sUICBitmapInitParams fondo;
    };

    // One slot type serves the background and both bars, so its pointer is of the base class.
    // GetFondo and GetBarra return concrete types and must cast it back: a slot has to hold the
    // kind of control its getter names.
    struct sInfoCtrl
    {
        CUIC* pCtrl = nullptr;
        int32_t dX = 0;
        int32_t dY = 0;
    };

    explicit CUIC_BarrasRecargaBarco(CProc* pParent);
    ~CUIC_BarrasRecargaBarco() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICBarrasRecargaBarcoInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_posInicial[0]; }
    int32_t GetY() const override { return m_posInicial[1]; }

    void SetRecarga(int32_t iSide, float fFraction);
    // The flag comes first here, while SetRecarga takes the side first. Both arguments convert
    // silently, so a swapped ShowSide(BABOR, true) compiles and means bActive false for side 1.
    void ShowSide(bool bActive, int32_t iSide);
    /// The background's width, else the longer bar's.
    uint32_t GetAncho() const;

    CUIC_BarraPorcentaje* GetBarra(int32_t iSide) const;
    CUIC_Bitmap* GetFondo() const;

private:
    void KillParts();

    sInfoCtrl m_pFondo;
    sInfoCtrl m_pBarraBabor;
    sInfoCtrl m_pBarraEstribor;
    int32_t m_posInicial[2] = {0, 0};
};

/// "X", "Y", "BARRA_BABOR" and "BARRA_ESTRIBOR" (required), "FONDO"; everything starts hidden.
bool ReadBarrasRecargaParams(const CSBNode& node,
                             CUIC_BarrasRecargaBarco::sUICBarrasRecargaBarcoInitParams& params);

class CUIC_ControlInfoBarco : public CUIC
{
public:
    // Values run from 0 without gaps, so CELDA_COUNT is 11 and sizes the parameter array. A new
    // cell goes before CELDA_COUNT, at the place it has in the layout and among the panel's cell
    // pointers.
    enum ECell : uint32_t
    {
        CELDA_NOMBRE = 0,
        CELDA_TIPO,
        CELDA_TRIPULACION_TEXTO,
        CELDA_TRIPULACION_CALIDAD,
        CELDA_TRIPULACION_PUNTOS,
        CELDA_VELAS_TEXTO,
        CELDA_VELAS_PUNTOS,
        CELDA_CASCO_TEXTO,
        CELDA_CASCO_PUNTOS,
        CELDA_VELOCIDAD_TEXTO,
        CELDA_VELOCIDAD,
        CELDA_COUNT,
    };

    struct sUICControlInfoBarcoInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 36; }

        int32_t iX = 0;
        int32_t iY = 0;
        // Indexed by ECell: the hull points, for example, are celdas[8].
        CUIC_Celda::sUICCeldaInitParams celdas[CELDA_COUNT];
        SUIRect rect;
    };

    struct sInfoTripulacion
    {
        CUIC_Celda* pTexto = nullptr;
        CUIC_Celda* pCalidad = nullptr;
        CUIC_Celda* pPtosVida = nullptr;
    };
    // Also serves the hull through the alias below, so a field added here appears in both groups.
    struct sInfoVelas
    {
        CUIC_Celda* pTexto = nullptr;
        CUIC_Celda* pPtosVida = nullptr;
    };
    using sInfoCasco = sInfoVelas;
    struct sInfoVelocidad
    {
        CUIC_Celda* pTexto = nullptr;
        CUIC_Celda* pVelocidad = nullptr;
    };

    /// What is shown now; the state with nothing shown is the default.
    struct sDatosBarco
    {
        StrHandle nombreBarco;
        // UINT32_MAX marks nothing shown, which leaves 0 free as a real type or a real speed.
        uint32_t tipoBarco = UINT32_MAX;
        uint32_t tipoTripulacion = UINT32_MAX;
        // Negative means nothing shown, so 0 points can still be told apart as a value to display.
        float ptosVidaTripulacion = -1.0f;
        float ptosVidaVelamen = -1.0f;
        float ptosVidaCasco = -1.0f;
        uint32_t uMaxVelocidad = UINT32_MAX;
        uint32_t uVelocidad = UINT32_MAX;
    };

    explicit CUIC_ControlInfoBarco(CProc* pParent);
    ~CUIC_ControlInfoBarco() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICControlInfoBarcoInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_position[0]; }
    int32_t GetY() const override { return m_position[1]; }
    void OnChildMessage(sUIMsg& msg) override;

    void SetDatos(const SShipView& barco);
    void Clear();

    // Takes an ECell value from 0 to 10; CELDA_COUNT is a size and names no cell.
    CUIC_Celda* GetCelda(uint32_t uCell) const;
    // A reference to the panel's own record, not a snapshot: copy it to compare values across
    // updates.
    const sDatosBarco& GetDatos() const { return m_datosBarco; }
    const SUIRect& GetTotalSize() const { return m_totalSize; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }

private:
    CUIC_Celda* const* CellSlots() const;
    CUIC_Celda** CellSlot(uint32_t uCell);
    void KillParts();
    void ShowSpeed();

    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    // From here to m_sVelocidad the eleven cell pointers stand in ECell order: name, type, three
    // for the crew, then two each for sails, hull and speed. Keep that order when adding a cell,
    // since cells are asked for by ECell number.
    CUIC_Celda* m_pNombreBarco = nullptr;
    CUIC_Celda* m_pTipoBarco = nullptr;
    sInfoTripulacion m_sTripulacion;
    sInfoVelas m_sVelas;
    sInfoCasco m_sCasco;
    sInfoVelocidad m_sVelocidad;
    int32_t m_position[2] = {0, 0};
    int32_t m_initPos[2] = {0, 0};
    sDatosBarco m_datosBarco;
    SUIRect m_totalSize;
};

/// "X", "Y", then every cell block, required, in the panel's order.
bool ReadControlInfoBarcoParams(const CSBNode& node,
                                CUIC_ControlInfoBarco::sUICControlInfoBarcoInitParams& params);

class CUIC_BotonInfoBarco : public CUIC_BotonTexto
{
public:
    struct sUICBotonInfoBarcoInitParams : CUIC_BotonTexto::sUICBotonTextoInitParams
    {
        uint32_t GetKind() const override { return 35; }

        // The fields go hull, crew, sails, but SetBarras takes hull, sails, crew. Its arguments
        // are all floats, so a call written in this order compiles and swaps two bars.
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraCasco;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraTripulacion;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraVelamen;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraVelocidad;
        CUIC_BarrasRecargaBarco::sUICBarrasRecargaBarcoInitParams barrasRecarga;
        CUIC_Bitmap::sUICBitmapInitParams estrella;
        // Kept as a layout node, while the parts around it are already parsed into init params.
        CSBNode visorEstrellas;
        SUIRect rect;
    };

    explicit CUIC_BotonInfoBarco(CProc* pParent);
    ~CUIC_BotonInfoBarco() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICBotonInfoBarcoInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;

    /// Hull, sails, crew, in that order.
    void SetBarras(float fCasco, float fVelamen, float fTripulacion);
    void SetRecarga(int32_t iSide, float fFraction);
    void SetVelocidad(float fFraction);
    void SetEstrellas(uint32_t uCount);

    CUIC_BarraPorcentaje* GetBarraCasco() const { return m_pBarraCasco; }
    CUIC_BarraPorcentaje* GetBarraTripulacion() const { return m_pBarraTripulacion; }
    CUIC_BarraPorcentaje* GetBarraVelamen() const { return m_pBarraVelamen; }
    CUIC_BarraPorcentaje* GetBarraVelocidad() const { return m_pBarraVelocidad; }
    CUIC_BarrasRecargaBarco* GetBarrasRecarga() const { return m_pBarrasRecarga; }
    CUIC_VisorMatrizCtrls* GetMatrizEstrellas() const { return m_pMatrizEstrellas; }
    // The button still owns these stars, so callers must not delete them, and the list can change
    // with the star count.
    const std::vector<CIconVisorMatrizObj*>& GetEstrellas() const { return m_vEstrellas; }

private:
    bool InitBarco(const sUICBotonInfoBarcoInitParams& params);
    void KillParts();
    // The vector holds raw pointers, so clearing it frees no star: each has to be deleted first.
    // The star class is only forward-declared here, so that belongs where its full definition is
    // included.
    void ReleaseEstrellas();
    void AddEstrella();
    void RemoveEstrella();
    /// The seven children in their order: hull, sails, crew, speed, reload bars, star grid, zone.
    template <class F> void ForEachPart(F f) const;

    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC* m_pControlInfo = nullptr; ///< nothing sets it
    CUIC_BarraPorcentaje* m_pBarraCasco = nullptr;
    CUIC_BarraPorcentaje* m_pBarraTripulacion = nullptr;
    CUIC_BarraPorcentaje* m_pBarraVelamen = nullptr;
    CUIC_BarraPorcentaje* m_pBarraVelocidad = nullptr;
    CUIC_BarrasRecargaBarco* m_pBarrasRecarga = nullptr;
    CUIC_VisorMatrizCtrls* m_pMatrizEstrellas = nullptr;
    std::vector<CIconVisorMatrizObj*> m_vEstrellas; ///< owned
    // Held by value because AddEstrella takes no argument: a star made long after Init still finds
    // its bitmap parameters here.
    CUIC_Bitmap::sUICBitmapInitParams m_EstrellaParams;
    // There is one such pair for each child control except the zone.
    int32_t m_diffCasco[2] = {0, 0};
    int32_t m_diffTripulacion[2] = {0, 0};
    int32_t m_diffVelamen[2] = {0, 0};
    int32_t m_diffVelocidad[2] = {0, 0};
    int32_t m_diffRecargas[2] = {0, 0};
    int32_t m_diffVisor[2] = {0, 0};
    SUIRect m_totalSize;
};

/// The text button's keys, then "BARRA_CASCO", "BARRA_TRIPULACION", "BARRA_VELAMEN", "BARRA_VELOCIDAD",
/// "BARRAS_RECARGA", "VISOR_ESTRELLAS" and "ESTRELLA", all required.
bool ReadBotonInfoBarcoParams(const CSBNode& node, CUIC_BotonInfoBarco::sUICBotonInfoBarcoInitParams& params);
