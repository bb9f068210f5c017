// CUIC_VisorIconosSeleccion: a small grid of icons the player chooses by clicking (hover shows the
// "selected" picture, a chosen icon the "pressed" one, a disabled icon the "empty" one); when it is not
// selectable, its clicks reach the owner as clicks on the owner's own cell.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CIconVisorMatrizObj;
class CUIC_VisorMatrizCtrls;
class StrHandle;

class CUIC_VisorIconosSeleccion final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_VISOR_ICONOS_SELECCION";
    /// Names every icon in SetIconoHabilitado.
    static constexpr uint32_t kTodos = 0xFFFFFFFFu;

    struct sInfoIcono
    {
        uint32_t uIDIcono = 0;
        CIconVisorMatrizObj* pCtrl = nullptr;
    };

    explicit CUIC_VisorIconosSeleccion(CProc* pParent) : CUIC(pParent) {}
    ~CUIC_VisorIconosSeleccion() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// The icon's id in the grid; 0 when its normal picture cannot be made.
    uint32_t AddIcon(const StrHandle& hNormal, const StrHandle& hSeleccionado, const StrHandle& hPulsado,
                     const StrHandle& hDisable, const StrHandle& hTip);
    bool SetIconoHabilitado(uint32_t uID, bool bHabilitado);
    void SetTodosHabilitados(bool bHabilitado) { SetIconoHabilitado(kTodos, bHabilitado); }
    void SeleccionarIcono(uint32_t uID);
    void SeleccionarTodos(bool bSeleccionar);
    bool IsTodoSeleccionado() const;
    /// Appends the chosen icons' ids in insertion order.
    void GetIconosSeleccionados(std::vector<uint32_t>& out) const;
    /// Deletes every icon; with bKillGrid the grid is emptied and killed too, and the icons' pictures with
    /// it.
    void Clear(bool bKillGrid);
    void SetClaves(uint32_t uObjKey, uint32_t uIdMatriz)
    {
        m_uObjKey = uObjKey;
        m_uIdMatriz = uIdMatriz;
    }

    uint32_t GetEstadoIcono(uint32_t uID) const;
    bool IsSeleccionable() const { return m_esSeleccionable; }
    void SetSeleccionable(bool bSeleccionable) { m_esSeleccionable = bSeleccionable; }
    CUIC_VisorMatrizCtrls* GetMatriz() const { return m_pMatriz; }
    const std::vector<sInfoIcono>& GetIconos() const { return m_infoIcono; }

private:
    template <class F> void ForIcon(uint32_t uID, F f);
    void Reenviar(sUIMsg& msg);

    CUIC_VisorMatrizCtrls* m_pMatriz = nullptr;
    std::vector<sInfoIcono> m_infoIcono;
    bool m_esSeleccionable = false;
    int32_t m_desplazamiento[2] = {0, 0};
    uint32_t m_uObjKey = 0;
    uint32_t m_uIdMatriz = 0;
    bool m_bStarted = false;
};
