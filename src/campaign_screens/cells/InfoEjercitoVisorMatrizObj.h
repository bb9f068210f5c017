// CInfoEjercitoVisorMatrizObj: a grid cell showing an army: background, commander picture (with a disabled
// look and an optional click zone), name and province texts, and one selectable small icon per battalion.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <cstdint>
#include <vector>

class CSBNode;
class CUIC;
class CUIC_Bitmap;
class CUIC_VisorIconosSeleccion;
class CUIC_WrapText;
class CUIC_ZonaSensible;

class CInfoEjercitoVisorMatrizObj : public iObjVisorMatriz
{
public:
    struct TInitInfoTropa
    {
        StrHandle hNombreTropa;
        StrHandle hIdIconoTropa;
        uint32_t idTropa = 0;
        uint32_t tipoTropa = 0;
        uint32_t idControl = 0;
    };
    struct TInitInfoEjercito
    {
        StrHandle hNombreMando;
        StrHandle hNombreProvincia;
        StrHandle hIconoMando;
        StrHandle hIconoMandoDisable;
        std::vector<TInitInfoTropa> vInfoTropas;
    };

    CInfoEjercitoVisorMatrizObj() = default;
    ~CInfoEjercitoVisorMatrizObj() override;
    CInfoEjercitoVisorMatrizObj(const CInfoEjercitoVisorMatrizObj&) = delete;
    CInfoEjercitoVisorMatrizObj& operator=(const CInfoEjercitoVisorMatrizObj&) = delete;

    /// True when the battalions' selection viewer ("MATRIZ_TROPAS") was made.
    bool Init(CUIC* pParent, const CSBNode& node, const TInitInfoEjercito& info);
    /// A new cell, initialised and shown; null, with its controls killed, when it cannot initialise.
    static CInfoEjercitoVisorMatrizObj* Crear(CUIC* pParent, const CSBNode& node, const TInitInfoEjercito& info);
    void SetClaves(uint32_t uObjKey, uint32_t uIdMatriz);
    void SetEnabled(bool bEnabled);
    void HabilitarTropa(uint32_t idTropa, bool bHabilitada);
    void SeleccionarTropa(uint32_t idTropa);
    void SeleccionarTodo(bool bSeleccionar);
    bool IsTodoSeleccionado() const;
    /// Appends the chosen battalions in the viewer's order.
    void GetTropasSeleccionadas(std::vector<TInitInfoTropa>& out) const;
    /// With bKill the controls are killed, else only forgotten (their parent tears them down).
    virtual void Release(bool bKill);

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(uint8_t uPriority) override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void SetVisible(bool bVisible) override;
    StrHandle* GetToolTip() override { return &m_hTip; }
    void SetLayer(int32_t iLayer) override;

    bool IsInit() const { return m_bInit; }
    bool IsEnabled() const { return m_bEnabled; }
    CUIC_Bitmap* GetFondo() const { return m_pFondo; }
    CUIC_Bitmap* GetImagenMando() const { return m_pImagenMando; }
    CUIC_Bitmap* GetImagenMandoDisable() const { return m_pImagenMandoDisable; }
    CUIC_ZonaSensible* GetZona() const { return m_pZSImagenMando; }
    CUIC_WrapText* GetTextMando() const { return m_pTextMando; }
    CUIC_WrapText* GetTextMandoDisable() const { return m_pTextMandoDisable; }
    CUIC_WrapText* GetTextProvincia() const { return m_pTextProvincia; }
    CUIC_VisorIconosSeleccion* GetVisorTropas() const { return m_visorTropas; }
    const std::vector<TInitInfoTropa>& GetInfoTropas() const { return m_vInfoTropas; }

protected:
    virtual void DestroyControls();

private:
    const TInitInfoTropa* Tropa(uint32_t idTropa) const;
    void Olvidar();

    bool m_bInit = false;
    bool m_bEnabled = true;
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_Bitmap* m_pImagenMando = nullptr;
    CUIC_Bitmap* m_pImagenMandoDisable = nullptr;
    CUIC_ZonaSensible* m_pZSImagenMando = nullptr;
    CUIC_WrapText* m_pTextMando = nullptr;
    CUIC_WrapText* m_pTextMandoDisable = nullptr;
    CUIC_WrapText* m_pTextProvincia = nullptr;
    CUIC_WrapText* m_pTextProvinciaDisable = nullptr;
    CUIC_VisorIconosSeleccion* m_visorTropas = nullptr;
    int32_t m_ImagenMandoDesp[2] = {0, 0};
    StrHandle m_hTip;
    CUIC* m_pParent = nullptr;
    uint32_t m_uObjKey = 0;
    uint32_t m_uIdMatriz = 0;
    std::vector<TInitInfoTropa> m_vInfoTropas;
};
