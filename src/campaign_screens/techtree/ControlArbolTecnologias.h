// CControlArbolTecnologias: lays out the technology tree in the technology window one level at a time (a
// page of node controls and arrows per level, built once), scrolls the page, gives the nodes the player's
// research states and turns a click on a node into a research order or its cancellation.
#pragma once

#include "app/services/ServiceLink.h"
#include "core/procs/Proc.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Flecha.h"
#include "ui/framework/windows/UIC_ToolTip.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNodoArbol;
class CRamaArbol;
class CUIC_NodoTecnologia;
class svcDefArbolTecnologias;
class svcDefTecnologias;
class svcGeneradorTecnologias;
class svcGestorJugadores;
class svcGestorTecnologias;

/// The nearest side midpoint of an icon box at (iX, iY) to a point; the first of equal ones wins.
CUIC_Flecha::SPoint PuntoConexionNodo(int32_t iX, int32_t iY, float fX, float fY);

class CControlArbolTecnologias final : public CProc
{
public:
    static constexpr const char* kFactoryKey = "CONTROL_ARBOL_TECNOLOGIAS";
    static constexpr uint32_t kSinJugador = 5001;
    static constexpr uint32_t MSG_INVESTIGAR_TECNOLOGIA = 109;
    static constexpr uint32_t MSG_CANCELAR_INVESTIGACION_TECNOLOGIA = 110;
    /// Nodes scrolled above this line take no input.
    static constexpr int32_t kLimiteEntrada = 80;

    struct SRama
    {
        StrHandle hNombre;
        std::vector<CUIC_NodoTecnologia*> vNodosTecnologias;
        std::vector<CUIC_Flecha*> vLinks;
        int32_t iPosPantallaX = 0;
        int32_t iPosPantallaY = 0;
        int32_t iMaxScroll = 0;
        bool bShowScrollUp = false;
        bool bShowScrollDown = true;
    };

    explicit CControlArbolTecnologias(CProc* pParent);
    ~CControlArbolTecnologias() override;

    /// Made by code: Init does the work.
    bool Start(const CSBNode&) override { return true; }
    void Stop() override;
    void Resume() override;
    void Suspend() override;

    /// The visual definitions are read from their file unless given (tests). Shows the window's FASE level.
    bool Init(const CSBNode& ventana, CUIC* pDialogo, const CUIC_Flecha::sUICFlechaInitParams& flecha,
              const CUIC_ToolTip::sUICToolTipInitParams& toolTip, const CSBNode* pDefinicion = nullptr);
    void SetFase(const StrHandle& hFase);
    void SetJugador(uint32_t uIDJugador);
    void ActualizarEstados(uint32_t uIDJugador);
    /// True when the page moved by the whole step.
    bool Scroll(int32_t iDelta);
    void SetActive(bool bActive);
    /// Given to every node and arrow made after it.
    void SetLayer(int32_t iLayer) { m_iLayer = iLayer; }
    CUIC_NodoTecnologia* GetNodo(uint32_t uIdxTecnologia) const;
    void OnNodoClick(CUIC_NodoTecnologia* pNodo);
    void EnviarInvestigar(const CUIC_NodoTecnologia& nodo);
    void EnviarCancelar(const CUIC_NodoTecnologia& nodo);

    uint32_t GetJugador() const { return m_uIDJugador; }
    const StrHandle& GetFaseActual() const { return m_hFaseActual; }
    CUIC_NodoTecnologia* GetNodoActual() const { return m_pNodoActual; }
    /// The page shown; null before the first level.
    const SRama* GetRamaActual() const;
    size_t GetNumRamas() const { return m_vRamas.size(); }

private:
    SRama* RamaActual();
    void MostrarRama(SRama& rama, bool bMostrar);
    void ConstruirRama(const StrHandle& hFase);
    /// The graph's screen origin: the window's corner; its nodes stand at it plus the graph's offset.
    void OrigenGrafo(const CRamaArbol& grafo, int32_t& iX, int32_t& iY) const;
    void CrearNodos(SRama& rama, const CRamaArbol& grafo);
    void CrearFlechas(SRama& rama, const CRamaArbol& grafo);
    CUIC_Flecha* CrearFlecha(CUIC_Flecha::SPoint origen, CUIC_Flecha::SPoint destino);
    void LimpiarRamas();
    void Enviar(uint32_t uMsg, const CUIC_NodoTecnologia& nodo);
    void Sonido(const char* pszNombre) const;

    uint32_t m_uIDJugador = kSinJugador;
    uint32_t m_uIDXJugador = kSinJugador;
    CUIC_NodoTecnologia* m_pNodoActual = nullptr;
    std::vector<std::unique_ptr<SRama>> m_vRamas;
    CUIC* m_pDialogo = nullptr;
    std::vector<StrHandle> m_vGrafosNivel;
    int32_t m_iDeplazamientoY = 0;
    CUIC_Flecha::sUICFlechaInitParams m_initParamsFlecha;
    CUIC_ToolTip::sUICToolTipInitParams m_initParamsTooltip;
    StrHandle m_hFaseActual;
    CSBNode m_Definicion;
    int32_t m_iLayer = 0;

    TServiceLink<svcDefArbolTecnologias> m_DefArbol;
    TServiceLink<svcGestorTecnologias> m_GestorTecnologias;
    TServiceLink<svcDefTecnologias> m_DefTecnologias;
    TServiceLink<svcGeneradorTecnologias> m_Generador;
    TServiceLink<svcGestorJugadores> m_Jugadores;
};
