// CDlgConflictoBase: what the land and naval conflict dialogs share: both sides' flags, the difficulty
// text, the retreat and objectives buttons, the grids made from the definition and the cells they own,
// everything rebuilt from the current battle scenario on each activation.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/records/ConflictRecords.h"
#include "core/sb/SBNode.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <vector>

class CIdSet;
class CUIC_Bitmap;
class CUIC_VisorMatrizCtrls;
class iObjVisorMatriz;
class svcCommonMB;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefProvincias;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorMilitar;
class svcMapaGestion;

class CDlgConflictoBase : public CUIC_Dialogo
{
public:
    explicit CDlgConflictoBase(CProc* pParent);
    ~CDlgConflictoBase() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const TInfoConflicto& GetInfoConflicto() const { return m_infoConflicto; }
    CUIC_Bitmap* GetBanderaAtacante() const { return m_pImgBandoAtacante; }
    CUIC_Bitmap* GetBanderaDefensor() const { return m_pImgBandoDefensor; }
    CUIC_VisorMatrizCtrls* GetMatrizAtacantes() const { return m_pMatrizAtacantes; }
    CUIC_VisorMatrizCtrls* GetMatrizDefensores() const { return m_pMatrizDefensores; }
    const std::vector<iObjVisorMatriz*>& GetCeldas() const { return m_Celdas; }

protected:
    /// The sizes and the grids of the dialog's kind; flags, difficulty and the retreat button are shared.
    virtual void FillTamanos() = 0;
    virtual void FillMatrices() = 0;
    /// The extra grids of the kind ('MVRE' on land).
    virtual bool StartMatricesPropias(const CSBNode& /*params*/) { return true; }
    virtual void ClearMatricesPropias() {}

    void Fill();
    /// The grid of that key made as a child with that id; null without the key.
    CUIC_VisorMatrizCtrls* CrearMatriz(const CSBNode& params, const char* pszClave, uint32_t uId, bool& bOk);
    /// The cell joins the grid and the list; null grid or null cell add nothing.
    uint32_t AddCelda(CUIC_VisorMatrizCtrls* pMatriz, iObjVisorMatriz* pCelda);
    void SetTexto(uint32_t uId, const StrHandle& hTexto);
    void SetNumero(uint32_t uId, uint64_t uValor);
    bool LocalEsAtacante() const;
    /// The province's name key; a blank when the map does not know it.
    StrHandle NombreProvincia(uint32_t uIDProvincia) const;
    /// The sum of the soldiers' values of the units; unknown units count nothing.
    uint64_t SumaSoldados(const CIdSet& setBatallones) const;

    TInfoConflicto m_infoConflicto;
    CSBNode m_Definicion;
    CUIC_VisorMatrizCtrls* m_pMatrizAtacantes = nullptr;
    CUIC_VisorMatrizCtrls* m_pMatrizDefensores = nullptr;
    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcDefTropas> m_DefTropas;
    TServiceLink<svcDefBarcos> m_DefBarcos;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
    TServiceLink<svcDefProvincias> m_DefProvincias;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcCommonMB> m_CommonMB;

private:
    CUIC_Bitmap* CrearBandera(uint32_t uIDJugador, const int32_t (&pos)[2]);
    void ClearBanderas();
    void ClearCeldas();
    void ShowDificultad();
    void ShowObjetivos();

    CUIC_Bitmap* m_pImgBandoDefensor = nullptr;
    CUIC_Bitmap* m_pImgBandoAtacante = nullptr;
    int32_t m_posAtacante[2] = {0, 0};
    int32_t m_posDefensor[2] = {0, 0};
    std::vector<iObjVisorMatriz*> m_Celdas;
};
