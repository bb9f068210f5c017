// CUIC_NodoTecnologia: one technology of the tree as a clickable icon: a background chosen by the node's
// state, a progress bar while it is researched, a sensitive zone with the technology's tooltip and the
// sounds of its visual definition. Without a receiver it is a picture with a tooltip (the treasury's icon).
#pragma once

#include "ui/framework/windows/UIC_ToolTip.h"

#include <cstdint>

class CNodoArbol;
class CUIC_BarraPorcentaje;
class CUIC_FondoTecnologia;
class CUIC_Sound;
class CUIC_ZonaSensible;

class CUIC_NodoTecnologia final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_NODOTECNOLOGIA";
    static constexpr uint32_t MSG_GAME_NODO_TECNOLOGIA_L_CLICK = 52;
    static constexpr uint32_t MSG_GAME_NODO_TECNOLOGIA_R_CLICK = 53;
    static constexpr uint32_t MSG_GAME_NODO_TECNOLOGIA_ENTER = 54;
    static constexpr uint32_t MSG_GAME_NODO_TECNOLOGIA_LEAVE = 55;
    enum EEstado : int32_t
    {
        ESTADO_INVESTIGADO = 0,
        ESTADO_INVESTIGABLE = 1,
        ESTADO_NO_DISPONIBLE = 2,
        ESTADO_INVESTIGANDOSE = 3,
    };

    explicit CUIC_NodoTecnologia(CProc* pParent);
    ~CUIC_NodoTecnologia() override;

    /// The tree node's visual name picks the entry of the visual definitions (the file itself when no
    /// definition is given); the icon stands at the origin plus the tree node's position. False without a
    /// background, that is without an entry for the name.
    bool Init(const CNodoArbol& nodo, int32_t iOrigenX, int32_t iOrigenY,
              const CUIC_ToolTip::sUICToolTipInitParams& toolTip, const CSBNode* pDefinicion = nullptr);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_iPosX; }
    int32_t GetY() const override { return m_iPosY; }
    int32_t GetWidth() const override { return m_iAncho; }
    int32_t GetHeight() const override { return m_iAlto; }
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// Also the background's control id.
    void SetIdxTecnologia(uint32_t uIdx);
    uint32_t GetIdxTecnologia() const { return m_uIdxTecnologia; }
    /// The pictures follow at the next SetActive; the percentage counts only for a node being researched.
    void SetEstado(int32_t iEstado, const uint32_t* pPorcentaje);
    int32_t GetEstado() const { return m_state; }
    void SetInvestigando(bool bInvestigando);

    CUIC_FondoTecnologia* GetFondo() const { return m_pFondoTecnologia; }
    CUIC_BarraPorcentaje* GetBarra() const { return m_pBarraPorcentaje; }
    CUIC_ZonaSensible* GetZona() const { return m_pZonaSensible; }
    CUIC_Sound* GetSonidoPulsacion() const { return m_pSonidoPulsacion; }
    CUIC_Sound* GetSonidoSeleccion() const { return m_pSonidoSeleccion; }
    const StrHandle& GetNombreVisual() const { return m_hTecnologia; }

private:
    bool CrearFondo(const CSBNode& definicion, const StrHandle& hNombre, int32_t iX, int32_t iY);
    void CrearBarra(const CSBNode& definicion, const StrHandle& hNombre, int32_t iX, int32_t iY);
    void CrearSonidos(const CSBNode& definicion);
    void Enviar(uint32_t uMsg, uint32_t uSender, const sUIMsg& raton);
    void MostrarFondo();

    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_FondoTecnologia* m_pFondoTecnologia = nullptr;
    CUIC_BarraPorcentaje* m_pBarraPorcentaje = nullptr;
    CUIC_Sound* m_pSonidoPulsacion = nullptr;
    CUIC_Sound* m_pSonidoSeleccion = nullptr;
    uint32_t m_uIdxTecnologia = 0;
    StrHandle m_hTecnologia;
    int32_t m_iPosX = 0;
    int32_t m_iPosY = 0;
    int32_t m_iAncho = 0;
    int32_t m_iAlto = 0;
    int32_t m_state = ESTADO_INVESTIGABLE;
};
