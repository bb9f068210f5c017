// CUIC_DlgProduccionEfectivos ('DPTR'): the production dialog for battalions and ships. Opened on a province
// it works for one of the player's producers there at a time: the barracks (battalions, filtered by the
// category tabs) or the military or trade port (ships), with the producer's queue, the item in production as
// a progress bar, and the costs, upkeep, time and ratings of the item under the mouse.
#pragma once

#include "campaign_screens/dialogs/production/PestanyasProduccion.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"

#include <cstdint>
#include <string>
#include <vector>

class CUIC_DlgProduccionEfectivos final : public CUIC_DlgProduccion
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGPRODUCCIONEFECTIVOS";

    explicit CUIC_DlgProduccionEfectivos(CProc* pParent) : CUIC_DlgProduccion(pParent) {}

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void Abrir(uint32_t uIDProvincia, uint32_t uIDJugador) override;
    void Vaciar() override;
    bool PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const override;
    void RellenarProducibles() override;
    void RellenarCola() override;
    uint32_t GetIDProductor() const override;
    uint32_t GetMsgProducir() const override;
    uint32_t GetMsgCancelar() const override;
    std::string GetTextoNombre(int32_t visor, uint32_t uIdx) const override;
    std::string GetTextoDescripcion(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoDinero(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoComida(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoMatPrimas(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoPoblacion(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    std::string GetTextoTurnos(int32_t visor, uint32_t uIdx, uint32_t uExtra) const override;
    void MostrarInfo(int32_t visor, uint32_t uIdx, uint32_t uExtra) override;
    void LimpiarInfo() override;

    int32_t GetProductorActual() const { return m_ActProductor; }
    uint32_t GetIdxEfectivoActual() const { return m_uIdxEfectivoActual; }
    CUIC_BarraPorcentaje* GetBarraProduccion() const { return m_pIconoEfectivo; }

private:
    /// The queue of the producer shown.
    uint32_t Unidad() const;
    bool EsPuerto() const;
    /// The producer becomes the barracks (0), the military port (1) or the trade port (2).
    void SeleccionarProductor(int32_t iProductor);
    /// Enables the tabs for what the barracks and ports can produce and makes the chosen one current;
    /// false when the current tab stayed.
    bool ActualizarPestanyas(uint32_t uTiposCuartel, bool bTropas);
    /// The producer's list in the order of its kinds.
    std::vector<uint32_t> OrdenarPorTipo(std::vector<uint32_t> lista) const;
    uint32_t TiposTropas(const std::vector<uint32_t>& tropas) const;
    bool PasaPestanya(uint32_t uIdx) const;
    /// The icons' base name: the unit's own when its three button styles exist, else the default's.
    std::string BaseIcono(uint32_t uIdx) const;
    /// The unit's icon in a grid; row and column 0 append.
    void AddUnidad(uint32_t uIdx, int32_t visor, uint32_t uFila = 0, uint32_t uColumna = 0);
    /// The queue after the item in production, appended.
    void AddCola(const std::vector<uint32_t>& cola);
    void QuitarProduccion();
    /// The queue's first entry as the progress bar.
    void MostrarProduccion(const std::vector<uint32_t>& cola);
    void SetCabeceras();

    int32_t m_ActProductor = produccion::PRODUCTOR_NINGUNO;
    uint32_t m_uIDCuartel = 0;
    uint32_t m_uIDPtoMilitar = 0;
    uint32_t m_uIDPtoComercial = 0;
    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIdxEfectivoActual = 0;
    CUIC_BarraPorcentaje* m_pIconoEfectivo = nullptr;
    int32_t m_posIcono[2] = {0, 0};
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams m_paramsBarra;
};
