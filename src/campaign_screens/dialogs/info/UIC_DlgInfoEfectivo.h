// The unit information dialogs of the campaign map: a battalion ('DLIT'), a commander ('DLIM') and a ship or
// fleet ('DLIB'). Each shows the unit's picture, name and description, its experience with progress bars,
// its food upkeep and (battalion and ship) its ratings, and offers dismissal after a Yes/No confirmation and
// (battalion and ship) healing or repair; the requests go to the dialog's receiver, which carries them out.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "campaign_screens/dialogs/info/FuenteInfoEfectivos.h"

#include <cstdint>
#include <memory>
#include <string>

class svcCommonMB;

class CUIC_DlgInfoEfectivo : public CUIC_DlgInfoObjGestion
{
public:
    /// The confirmation box and its Yes and No buttons.
    static constexpr uint32_t kMBCO = 0x4D42434Fu; // 'MBCO'
    static constexpr uint32_t kBotonSi = 130;
    static constexpr uint32_t kBotonNo = 131;

    explicit CUIC_DlgInfoEfectivo(CProc* pParent);
    ~CUIC_DlgInfoEfectivo() override;

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Fills the dialog for the unit and shows it; a unit whose picture cannot be made is not shown.
    void Open(uint32_t uIDJugador, uint32_t uID) override { Show(uIDJugador, uID); }
    virtual void Show(uint32_t uIDJugador, uint32_t uID) = 0;
    /// The buttons again when the dialog shows that unit.
    virtual void RefreshIfShowing(uint32_t uID);
    virtual sRiquezas GetCosteCuracion(uint32_t uID) const = 0;
    virtual StrHandle GetDescripcion(uint32_t uID) const = 0;
    virtual std::string GetNombreImagen(uint32_t uID) const = 0;
    virtual StrHandle GetNombre(uint32_t uID) const = 0;
    virtual uint32_t GetMsgLicenciar() const = 0;
    virtual bool PuedeLicenciar() const = 0;
    /// 'BLIN' by PuedeLicenciar, and 'BCUR' by PuedeCurar where the dialog heals.
    virtual void UpdateButtons();
    /// The healing request; 0 where the dialog has no heal button.
    virtual uint32_t GetMsgCurar() const { return 0; }
    virtual bool PuedeCurar() const { return false; }

    /// Replaces what the dialog reads of the campaign (tests); Start makes the live one when none is set.
    void SetFuente(std::unique_ptr<IFuenteInfoEfectivos> pFuente) { m_pFuente = std::move(pFuente); }

protected:
    /// The unit the dismissal and healing requests name.
    virtual uint32_t GetIDUnidad() const { return m_uIDObj; }
    const IFuenteInfoEfectivos& Fuente() const { return *m_pFuente; }
    void SetTexto(uint32_t uId, const StrHandle& hTexto);
    void SetTexto(uint32_t uId, const std::string& texto) { SetTexto(uId, StrHandle(texto.c_str())); }
    void SetDescripcion(const StrHandle& hTexto);
    /// 'WTNB', 'WTXP' (never below 0), 'BPXP' by the progress and, with a level, 'BDXP'.
    void MostrarExperiencia(uint32_t uExperiencia, uint32_t uUmbral, float fProgreso, int32_t iPasos);
    /// The four ratings, or blanks without them.
    void MostrarCombate(const uint32_t* pValores, const char* pszSufijoAlcance);
    /// The picture of a troop: country "/" troop under the folder, else "GENERICO" "/" troop.
    std::string NombreImagenTropa(const StrHandle& hPais, const StrHandle& hTropa) const;
    bool EsLocalHumano(uint32_t uIDJugador) const;

private:
    void Enviar(uint32_t uMsg);

    std::unique_ptr<IFuenteInfoEfectivos> m_pFuente;
    TServiceLink<svcCommonMB> m_CommonMB;
};

/// 'DLIT': a battalion.
class CUIC_DlgInfoTropa : public CUIC_DlgInfoEfectivo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOTROPA";

    explicit CUIC_DlgInfoTropa(CProc* pParent) : CUIC_DlgInfoEfectivo(pParent) {}

    void Show(uint32_t uIDJugador, uint32_t uID) override;
    sRiquezas GetCosteCuracion(uint32_t uID) const override;
    StrHandle GetDescripcion(uint32_t uID) const override;
    std::string GetNombreImagen(uint32_t uID) const override;
    StrHandle GetNombre(uint32_t uID) const override;
    uint32_t GetMsgLicenciar() const override { return 86; }
    bool PuedeLicenciar() const override;
    uint32_t GetMsgCurar() const override { return 88; }
    bool PuedeCurar() const override;
};

/// 'DLIM': a commander, with the upkeep of the army he leads.
class CUIC_DlgInfoMando final : public CUIC_DlgInfoTropa
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOMANDO";

    explicit CUIC_DlgInfoMando(CProc* pParent) : CUIC_DlgInfoTropa(pParent) {}

    void Show(uint32_t uIDJugador, uint32_t uID) override;
    bool PuedeLicenciar() const override;
    uint32_t GetMsgCurar() const override { return 0; }
    bool PuedeCurar() const override { return false; }
};

/// 'DLIB': a warship, a merchant ship, or a fleet shown through its first ship.
class CUIC_DlgInfoBarco final : public CUIC_DlgInfoEfectivo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOBARCO";

    explicit CUIC_DlgInfoBarco(CProc* pParent) : CUIC_DlgInfoEfectivo(pParent) {}

    void Show(uint32_t uIDJugador, uint32_t uID) override;
    sRiquezas GetCosteCuracion(uint32_t uID) const override;
    StrHandle GetDescripcion(uint32_t uID) const override;
    std::string GetNombreImagen(uint32_t uID) const override;
    StrHandle GetNombre(uint32_t uID) const override;
    uint32_t GetMsgLicenciar() const override { return 87; }
    bool PuedeLicenciar() const override;
    uint32_t GetMsgCurar() const override { return 89; }
    bool PuedeCurar() const override;

    /// Also when it shows the given ship as a fleet's first.
    void CloseIfShowing(uint32_t uID) override;
    void RefreshIfShowing(uint32_t uID) override;

    bool IsIDFlota() const { return m_bIDFlota; }
    bool IsComercial() const { return m_bComercial; }
    uint32_t GetIDBarco() const { return m_uIDBarco; }

protected:
    /// A fleet is shown through its first ship, which the requests name: a fleet is no ship to dismiss.
    uint32_t GetIDUnidad() const override { return m_uIDBarco; }

private:
    /// The ship described: the given one, or a fleet's first.
    uint32_t m_uIDBarco = 0;
    bool m_bIDFlota = true;
    bool m_bComercial = false;
};

/// Registers the three dialogs with the object factory.
void RegisterInfoEfectivoCreators();
