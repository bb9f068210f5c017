// CUIC_DlgSelectEscenario: the battlefield of a single-player battle chosen on the province map, free (any
// province, side and victory type) or historical (the provinces of the historical battles file); its
// confirmation writes the battle set-up and names the next menu page.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/windows/UIC_Dialogo.h"

class CUIC_Bitmap;
class svcDatosArranque;
class svcDefBarcos;
class svcDefPaises;
class svcDefProvincias;
class svcDefTropas;
class svcIdxDefsConverter;
class svcLanzadorPartidaRapida;

/// The file every historical battle is listed in.
inline constexpr const char* kFicheroBatallasHistoricas = "Game/GameModes/BatallasHistoricas.sb";

class CUIC_DlgSelectEscenario : public CUIC_Dialogo
{
public:
    /// Messages past the named ones that ask the main menu to reset its selection pages.
    static constexpr uint32_t kMsgResetFirst = 128;
    static constexpr uint32_t kMsgResetLast = 131;

    explicit CUIC_DlgSelectEscenario(CProc* pParent);
    ~CUIC_DlgSelectEscenario() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SelectProvince(uint32_t uIdxProvincia);
    void SetAttacker(bool bAtacante);

    uint32_t GetProvinciaSel() const { return m_uProvinciaSel; }
    bool IsAttacker() const { return m_bAtacante != 0; }
    bool IsHistorical() const { return m_uModo == 1; }
    CUIC_Bitmap* GetPicture() const { return m_pBitmapEscenario; }

private:
    void ActivateFree();
    void ActivateHistorical();
    void Confirm();
    void KillPicture();

    const svcIdxDefsConverter* m_pConverter = nullptr;
    const svcDefProvincias* m_pDefProvincias = nullptr;
    [[maybe_unused]] const svcDefPaises* m_pDefPaises = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    // Looked up with the others; the battlefield choice itself reads none of them.
    [[maybe_unused]] const svcDefTropas* m_pDefTropas = nullptr;
    [[maybe_unused]] const svcDefBarcos* m_pDefBarcos = nullptr;
    [[maybe_unused]] svcLanzadorPartidaRapida* m_pLanzador = nullptr;

    uint32_t m_uProvinciaSel = 0;
    uint8_t m_bAtacante = 1;
    CUIC_Bitmap* m_pBitmapEscenario = nullptr;
    uint32_t m_uModo = 0;
    bool m_bStarted = false;
};
