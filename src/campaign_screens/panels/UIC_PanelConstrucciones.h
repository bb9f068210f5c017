// CUIC_PanelConstrucciones: the two buttons of the campaign map screen that open the building and the unit
// production dialogs for the province the player looks at, each enabled only when something can be
// ordered there.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>

class CEvaluadorReglas;
class CUIC_BotonTexto;
class svcGestorJugadores;
class svcGestorVentanaTutorial;
class svcMapaGestion;

class CUIC_PanelConstrucciones final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_PANELCONSTRUCCIONES";
    /// Message 78 to the receiver: open the production dialog named by the first parameter.
    static constexpr uint32_t kMsgAbrirProduccion = 78;

    explicit CUIC_PanelConstrucciones(CProc* pParent) : CUIC(pParent) {}

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void Suspend() override;
    void Resume() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Nothing when both equal the stored ones.
    void SetProvincia(uint32_t uIDProvincia, uint32_t uIDJugador);
    void Refresh();
    void ClearProvincia();

    uint32_t GetIDProvincia() const { return m_uIDProvincia; }
    uint32_t GetIDCuartel() const { return m_uIDCuartel; }
    uint32_t GetIDPuerto() const { return m_uIDPuerto; }
    CUIC_BotonTexto* GetBtnCrearEfec() const { return m_pBtnCrearEfec; }
    CUIC_BotonTexto* GetBtnCrearEdi() const { return m_pBtnCrearEdi; }

private:
    void Actualizar();
    bool PuedeConstruir(uint32_t uIDProvincia) const;
    bool PuedeProducirCuartel(uint32_t uIDEdificio) const;
    bool PuedeProducirPuerto(uint32_t uIDEdificio) const;
    bool JugadorTieneEdificio(uint32_t uIDEdificio) const;
    static void Mostrar(CUIC_BotonTexto* pBoton, bool bHabilitado);

    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIDCuartel = 0;
    uint32_t m_uIDPuerto = 0;
    uint32_t m_uIDJugador = 0;
    CUIC_BotonTexto* m_pBtnCrearEfec = nullptr;
    CUIC_BotonTexto* m_pBtnCrearEdi = nullptr;

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<CEvaluadorReglas> m_Reglas;
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial;
};
