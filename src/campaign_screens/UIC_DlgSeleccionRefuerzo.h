// CUIC_DlgSeleccionRefuerzo: the land battle's reinforcement list 'VREF': the commanders of the reinforcement
// armies of a player's side, a page at a time, and the battalions of the one the player clicks; on accept
// the opener reads the chosen commander.
#pragma once

#include "battle/mode/players/ReinforcementList.h"
#include "core/math/Vector.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <string>
#include <vector>

class CUIC_Bitmap;
class CUIC_BotonTexto;
class CUIC_Slider;
class CUIC_WrapText;
class svcEstadoJuego;

class CUIC_DlgSeleccionRefuerzo final : public CUIC_Dialogo, public IReinforcementList
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_SELECCION_REFUERZO";

    struct SUbic
    {
        TVector2 m_pos;
        TVector2 m_size;
    };

    explicit CUIC_DlgSeleccionRefuerzo(CProc* pParent);
    ~CUIC_DlgSeleccionRefuerzo() override;

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void Resume() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Lists the commanders of the player's side's reinforcement armies and shows the first page.
    void Show(uint32_t uIDJugador) override;

    /// The picture prefixes of a player's definition key, a commander's rank and a battalion's troop type.
    static std::string CountryPrefix(const char* pszDefJugador);
    static std::string RankPrefix(uint32_t uTipoTropa);
    static std::string TroopPrefix(uint32_t uTipoTropa);

    uint32_t GetCurOficial() const override { return m_uCurOficial; }
    const std::vector<uint32_t>& GetOficiales() const { return m_oficiales; }
    const std::vector<uint32_t>& GetCurBatallones() const { return m_curBatallones; }
    int32_t GetStartOfi() const { return m_nStartOfi; }
    /// Commanders of the page, in slot order (null where a slot was skipped is not kept).
    const std::vector<CUIC_BotonTexto*>& GetBotonesOficiales() const { return m_BtnOfi; }
    /// Pages of commanders, the last one maybe partly filled.
    int32_t PageCount() const;
    /// Commander slots a page uses: those of the definition, at most ten ('BTE0' to 'BTE9').
    size_t SlotsPerPage() const;

    uint32_t m_uIDJugador = 0;
    std::vector<uint32_t> m_oficiales;
    std::vector<uint32_t> m_curBatallones;
    uint32_t m_uCurOficial = 0;
    std::vector<SUbic> m_posOficiales;
    std::vector<SUbic> m_posBatallones;

private:
    void SetupSlider();
    void ShowPageFrom(int32_t iInicio);
    void ShowPage(int32_t iPagina);
    void ShowBattalions();
    void ClearCommanders();
    void ClearBattalions();
    void RemoveChild(CUIC* pCtrl);
    CUIC_WrapText* MakeNumber(int32_t iX1, int32_t iY1, int32_t iX2, int32_t iY2, uint32_t uNumero);
    std::string OwnerPrefix(uint32_t uIDBatallon) const;
    void SetAcceptEnabled(bool bEnabled);

    std::vector<CUIC_BotonTexto*> m_BtnOfi;
    std::vector<CUIC_WrapText*> m_TxtOfi;
    CUIC_Bitmap* m_pSelOfi = nullptr;
    std::vector<CUIC_Bitmap*> m_BtnBat;
    std::vector<CUIC_WrapText*> m_TxtBat;
    int32_t m_nStartOfi = 0;
    svcEstadoJuego* m_pEstado = nullptr;
};
