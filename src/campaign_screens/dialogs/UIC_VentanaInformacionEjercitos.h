// CUIC_VentanaInformacionEjercitos: every army and fleet of a player in the upper grid, its garrisons and
// moorings in the lower one; depending on the mode the player chooses garrisoned units one by one or whole
// armies and fleets, and confirms with 'VIOK'.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <vector>

class CKeyedPoolList;
class CUIC_VisorMatrizCtrls;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorMilitar;
class svcMapaGestion;
struct SJugador;

class CUIC_VentanaInformacionEjercitos final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_INFORMACION_EJERCITOS";

    /// One cell of a grid; tipo 0 land (army or barracks), 1 sea (fleet or port).
    struct sInfoIcono
    {
        uint32_t uIDIcono = 0;
        uint32_t tipo = 0;
        CInfoEjercitoVisorMatrizObj* pCtrl = nullptr;
    };

    explicit CUIC_VentanaInformacionEjercitos(CProc* pParent);
    ~CUIC_VentanaInformacionEjercitos() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Modes: 0 information only, 1 garrisoned units one by one, 2 whole armies and fleets. An empty
    /// defsPermitidas permits every definition.
    void Show(uint32_t uIDJugador, uint32_t modo, const CKeyedPoolList& preseleccion,
              const std::vector<StrHandle>& defsPermitidas);
    /// The chosen units of the lower grid, cell by cell.
    void GetBatallonesSeleccionados(std::vector<uint32_t>& out) const;
    void GetBarcosSeleccionados(std::vector<uint32_t>& out) const;

    CUIC_VisorMatrizCtrls* GetMatriz() const { return m_pMatriz; }
    CUIC_VisorMatrizCtrls* GetMatrizAcuarteladas() const { return m_pMatrizAcuarteladas; }
    const std::vector<sInfoIcono>& GetCeldas() const { return m_infoIcono; }
    const std::vector<sInfoIcono>& GetCeldasAcuarteladas() const { return m_infoIconoAcuarteladas; }
    const SJugador* GetJugador() const { return m_pJugador; }

private:
    CUIC_VisorMatrizCtrls* CrearMatriz(const CSBNode& params, const char* pszClave, uint32_t uId);
    void Limpiar(bool bMatar);
    void AddEjercitos();
    void AddFlotas();
    void AddEdificios(uint32_t uIDJugador, uint32_t uTipo);
    void AddCelda(const char* pszBloque, const CInfoEjercitoVisorMatrizObj::TInitInfoEjercito& info,
                  std::vector<sInfoIcono>& lista, CUIC_VisorMatrizCtrls* pMatriz, uint32_t tipo);
    void SetModo(uint32_t modo);
    void Permitir(const std::vector<StrHandle>& defsPermitidas);
    void Preseleccionar(const CKeyedPoolList& preseleccion);
    /// The definition key of a battalion (kind 0) or a ship (kind 1); empty when unknown.
    StrHandle ClaveDef(uint32_t uIDEfectivo, uint32_t uTipo) const;
    StrHandle NombreProvincia(uint32_t uIDProvincia) const;
    void Seleccionados(uint32_t uTipo, std::vector<uint32_t>& out) const;
    /// A left click on a cell toggles it when the grid lets whole cells be chosen.
    bool ClickCelda(sUIMsg& msg, std::vector<sInfoIcono>& lista, bool bSeleccionable);
    static bool HitTest(int32_t iX, int32_t iY, const CUIC_VisorMatrizCtrls& matriz);

    CUIC_VisorMatrizCtrls* m_pMatriz = nullptr;
    std::vector<sInfoIcono> m_infoIcono;
    bool m_esSeleccionable = false;
    CUIC_VisorMatrizCtrls* m_pMatrizAcuarteladas = nullptr;
    std::vector<sInfoIcono> m_infoIconoAcuarteladas;
    bool m_esSeleccionableAcuarteladas = false;
    const SJugador* m_pJugador = nullptr;
    CSBNode m_Definicion;
    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcGestorMilitar> m_Militar;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcDefTropas> m_DefTropas;
    TServiceLink<svcDefBarcos> m_DefBarcos;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
};
