// CUIC_DlgSeleccionImperios: the choice of one of the five great powers from a list of options, with the
// chosen power's picture, name and four rating bars, driven by mouse and by three hot keys.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CUIC_Boton;
class CUIC_Tecla;
class svcDatosArranque;
class svcDefJugadores;
class svcIdxDefsConverter;

class CUIC_DlgSeleccionImperios final : public CUIC_Dialogo
{
public:
    struct sInfoKey
    {
        uint32_t uIDKey = 0;
        CUIC_Tecla* pTecla = nullptr;
    };
    struct sInfoBar
    {
        uint32_t uComercio = 100;
        uint32_t uRecursos = 100;
        uint32_t uMilitar = 100;
        uint32_t uCiencia = 100;
    };
    /// Values of m_eContext.
    enum EContext : uint32_t
    {
        CONTEXT_NETWORK = 0,
        CONTEXT_OWN = 1,
        CONTEXT_OPPONENT = 2,
    };

    explicit CUIC_DlgSeleccionImperios(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    CUIC* GetActOpcion() const { return m_pActOpcion; }
    CUIC* GetOpcionPulsada() const { return m_pOpcionPulsada; }
    CUIC* GetBotonStop() const { return m_pBotonStop; }
    uint32_t GetTipoMenu() const { return m_TipoMenu; }
    uint32_t GetContext() const { return m_eContext; }
    const sInfoBar& GetBarInfo(uint32_t uPower) const { return m_BarInfo[uPower]; }

private:
    /// The row of the option in the fixed tables; -1 for another control.
    static int32_t RowOf(const CUIC* pOption);
    void Highlight(CUIC* pOption, bool bSound);
    void Unhighlight(CUIC* pOption);
    void SelectOption(CUIC* pOption, bool bSound);
    void UnselectOption(CUIC* pOption);
    /// The next option down (or up) the key order; null past an end unless wrapping.
    CUIC* Step(CUIC* pFrom, bool bDown, bool bWrap) const;
    void MoveHighlight(bool bDown);
    void SendAccept(CUIC* pOption);
    /// The option of a player definition's governed country; null for none.
    CUIC* OptionOfPlayer(uint32_t uIdxJugador) const;
    void SetUpView();
    void ReleaseKeys();

    StrHandle ID_HUN_BITMAP{"SIBIHU"};
    StrHandle ID_PRU_BITMAP{"SIBIPR"};
    StrHandle ID_FRA_BITMAP{"SIBIFR"};
    StrHandle ID_ING_BITMAP{"SIBIIN"};
    StrHandle ID_RUS_BITMAP{"SIBIRU"};
    CUIC* m_pActOpcion = nullptr;
    CUIC* m_pOpcionPulsada = nullptr;
    CUIC* m_pBotonStop = nullptr;
    sInfoKey m_TeclaSubir;
    sInfoKey m_TeclaBajar;
    sInfoKey m_TeclaClick;
    sInfoBar m_BarInfo[5];
    bool m_bModoCircular = false;
    uint32_t m_TipoMenu = 0;
    uint32_t m_eContext = CONTEXT_OWN;
    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
};
