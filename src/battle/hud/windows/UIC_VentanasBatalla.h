// The battle's message boxes: the start window with the contested province's description, the result
// window and the message box of notices during the battle.
#pragma once

#include "ui/framework/windows/UIC_MessageBox.h"

#include <cstdint>

/// Once per battle, the description of the contested province.
class CUIC_VentanaInicioBatalla final : public CUIC_MessageBox
{
public:
    explicit CUIC_VentanaInicioBatalla(CProc* pParent);

    /// Fails without "INFO_CONFLICTOS_FILE".
    bool Start(const CSBNode& params) override;
    /// Opens only while a description is shown.
    void SetActive(bool bActive) override;
    /// The province's description, else "DEFAULT"; nothing while one is already shown.
    void ShowForProvince(const StrHandle& hProvincia);

    const StrHandle& GetProvinciaMostrada() const { return m_hActDescProvConflicto; }

private:
    StrHandle m_hActDescProvConflicto;
    StrHandle m_hSBInfoConflictosFile;
};

/// Victory, defeat or retreat, with a variant text for a battle that ended on time.
class CUIC_VentanaResultadoBatalla final : public CUIC_MessageBox
{
public:
    /// 0 none, 1 victory, 2 defeat, 3 retreat.
    enum EResultado : uint32_t
    {
        RESULTADO_NINGUNO = 0,
        RESULTADO_VICTORIA = 1,
        RESULTADO_DERROTA = 2,
        RESULTADO_RETIRADA = 3,
    };
    struct sInfoResult
    {
        StrHandle hVictoryText;
        StrHandle hDefeatText;
        StrHandle hRetreatText;
    };

    explicit CUIC_VentanaResultadoBatalla(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// Opens only while a result is set.
    void SetActive(bool bActive) override;
    /// Only the standard button 128 closes it, with a close message; the rest is dropped.
    void OnChildMessage(sUIMsg& msg) override;
    /// Caption and text of the result; the window opens for a result and closes for none.
    void ShowResult(uint32_t uResultado, const StrHandle& hCaption, bool bEnTiempo);

    uint32_t GetResultado() const { return m_BattleResult; }

private:
    sInfoResult m_InfoResult;
    uint32_t m_BattleResult = RESULTADO_NINGUNO;
};

/// A notice during the battle, already localised by the caller.
class CUIC_MessageBoxBatalla final : public CUIC_MessageBox
{
public:
    explicit CUIC_MessageBoxBatalla(CProc* pParent);

    bool Start(const CSBNode& params) override;
    /// Opens only with a text.
    void SetActive(bool bActive) override;
    /// The standard buttons 128 and 129 close it with a close message; other releases are dropped and
    /// everything else is passed on.
    void OnChildMessage(sUIMsg& msg) override;
    void Show(const StrHandle& hTexto, const StrHandle& hCaption);

private:
    StrHandle m_hTexto;
};
