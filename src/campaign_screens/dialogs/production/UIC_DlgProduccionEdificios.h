// CUIC_DlgProduccionEdificios ('DPED'): the production dialog for buildings. It lists the buildings the
// player may order in a province under three era tabs, the constructions in progress there with the one
// being built as a progress bar, and for the building under the mouse its texts, cost, time and the
// battalions and ships it enables.
#pragma once

#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"

#include <cstdint>
#include <string>
#include <vector>

class CUIC_DlgProduccionEdificios final : public CUIC_DlgProduccion
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGPRODUCCIONEDIFICIOS";

    explicit CUIC_DlgProduccionEdificios(CProc* pParent) : CUIC_DlgProduccion(pParent) {}
    ~CUIC_DlgProduccionEdificios() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void Abrir(uint32_t uIDProvincia, uint32_t uIDJugador) override;
    void Vaciar() override;
    bool PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const override;
    void RellenarProducibles() override;
    void RellenarCola() override;
    uint32_t GetMsgProducir() const override { return 81; }
    uint32_t GetMsgCancelar() const override { return 84; }
    bool EsSeleccionable(int32_t visor, uint32_t uIdx, uint32_t uIDJugador,
                         uint32_t uIDProvincia) const override;
    std::string GetTextoNombre(int32_t visor, uint32_t uIdx) const override;
    std::string GetTextoDescripcion(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoDinero(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoComida(int32_t, uint32_t, uint32_t) const override { return ""; }
    std::string GetTextoMatPrimas(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoPoblacion(int32_t, uint32_t, uint32_t) const override { return ""; }
    std::string GetTextoTurnos(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    void MostrarInfo(int32_t visor, uint32_t uIdx, uint32_t uExtra) override;
    void LimpiarInfo() override;

    /// Technology levels of the tabs; any other code counts as level 0.
    static uint32_t NivelDePestanya(uint32_t uPestanya);

    uint32_t GetIdxEdificioActual() const { return m_uIdxEdificioActual; }
    CUIC_BarraPorcentaje* GetBarraConstruccion() const { return m_pIconoEdificio; }
    const std::vector<sInfoIcon>& GetIconosEfectivos() const { return m_vecIconosEfectivos; }

private:
    /// Enables the tabs the player's level reaches; the current one while enabled, else the highest.
    uint32_t ActualizarPestanyas();
    void SeleccionarEra(uint32_t uPestanya);
    void AddProduciblesEra();
    /// The building's base name: its identifier while its small button styles exist, else the default.
    std::string BaseIcono(uint32_t uIdx) const;
    void AddEdificio(uint32_t uIdx, int32_t visor);
    void QuitarConstruccion();
    /// The list's first entry as the progress bar.
    void MostrarConstruccion();
    void MostrarUnidadesHabilitadas(uint32_t uIdx);
    /// Kills the icons' pictures when asked (they otherwise go with the dialog).
    void BorrarIconosEfectivos(bool bKill);

    std::vector<uint32_t> m_setIdxEdificiosProducibles;
    std::vector<uint32_t> m_listIdxEdificiosConstruyendose;
    CUIC_BarraPorcentaje* m_pIconoEdificio = nullptr;
    uint32_t m_uIdxEdificioActual = 0;
    int32_t m_posIcono[2] = {0, 0};
    int32_t m_posIconoTropa[2] = {0, 0};
    std::vector<sInfoIcon> m_vecIconosEfectivos;
};
