// The ship information dialog: a warship, a merchant ship, or a fleet through its first ship.
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"

#include "core/runtime/FourCC.h"

#include "platform/Safeguards.h"

namespace
{
// Shows a ship and answers for its buttons. Show first settles which ship the given id means and
// stores that in three members; the name, picture, permission and refresh methods read them
// afterwards. Each method fetches the ship's record anew, so the buttons follow the current state
// of the campaign.
constexpr uint32_t kTipoDeBarco = 1;
} // namespace

void CUIC_DlgInfoBarco::Show(uint32_t uIDJugador, uint32_t uID)
{
    const IFuenteInfoEfectivos& fuente = Fuente();
    const IFuenteInfoEfectivos::SFlota flota = fuente.GetFlota(uID);
    // A fleet is tried first, then a warship, and anything else counts as a merchant ship. If
    // fleet 7 has ship 31 first, m_uIDBarco becomes 31 and m_bComercial false. These members must
    // be set before GetNombreImagen and GetNombre, which read them.
    m_bIDFlota = flota.bExiste;
    m_bComercial = !flota.bExiste && !fuente.EsBarcoDeGuerra(uID);
    m_uIDBarco = flota.bExiste ? flota.uIDPrimerBarco : uID;
    const IFuenteInfoEfectivos::SBarco barco = fuente.GetBarco(m_uIDBarco, m_bComercial);
    if (!LoadImage(GetNombreImagen(m_uIDBarco)))
        return;
    SetDescripcion(barco.hDesc);
    SetTexto(FourCC("WTNA"), GetNombre(m_uIDBarco));
    MostrarExperiencia(
        barco.uExperiencia,
        fuente.GetExperienciaSiguiente(IFuenteInfoEfectivos::ESCALA_TRIPULACION, barco.uTripulacion),
        fuente.GetProgreso(IFuenteInfoEfectivos::ESCALA_TRIPULACION, barco.uExperiencia, barco.uTripulacion),
        static_cast<int32_t>(barco.uTripulacion + 1));
    // Merchant ships have bPorcentajes false and get blanks; the empty suffix keeps the metre mark
    // off the manoeuvre value.
    MostrarCombate(barco.bExiste && barco.bPorcentajes ? barco.porcentajes : nullptr, "");
    if (barco.bExiste)
        SetTexto(FourCC("WTCO"),
                 std::to_string(fuente.GetMantenimientoBarco(uIDJugador, m_uIDBarco).iComida));
    else
        SetTexto(FourCC("WTCO"), " ");
    CUIC_DlgInfoObjGestion::Open(uIDJugador, uID);
}

sRiquezas CUIC_DlgInfoBarco::GetCosteCuracion(uint32_t uID) const
{
    return Fuente().GetCosteReparacionBarco(uID);
}

StrHandle CUIC_DlgInfoBarco::GetDescripcion(uint32_t uID) const
{
    return Fuente().GetBarco(uID, m_bComercial).hDesc;
}

std::string CUIC_DlgInfoBarco::GetNombreImagen(uint32_t uID) const
{
    const StrHandle hID = Fuente().GetBarco(uID, m_bComercial).hIDBarco;
    return hID ? hID.Text() : "";
}

StrHandle CUIC_DlgInfoBarco::GetNombre(uint32_t uID) const
{
    // A ship shown for its fleet carries the fleet's name, found through the ship's own fleet id.
    if (m_bIDFlota && !m_bComercial)
        return Fuente().GetFlotaDeBarco(uID).hNombre;
    return Fuente().GetBarco(uID, m_bComercial).hNombre;
}

bool CUIC_DlgInfoBarco::PuedeLicenciar() const
{
    const IFuenteInfoEfectivos::SBarco barco = Fuente().GetBarco(m_uIDBarco, m_bComercial);
    return barco.bExiste && EsLocalHumano(barco.uIDPropietario) &&
           Fuente().PuedeLicenciar(kTipoDeBarco, m_uIDBarco);
}

bool CUIC_DlgInfoBarco::PuedeCurar() const
{
    const IFuenteInfoEfectivos::SBarco barco = Fuente().GetBarco(m_uIDBarco, m_bComercial);
    return barco.bExiste && EsLocalHumano(barco.uIDPropietario) &&
           Fuente().PuedeRepararBarco(m_uIDBarco, m_uIDJugador, barco.uIDProvincia);
}

void CUIC_DlgInfoBarco::CloseIfShowing(uint32_t uID)
{
    // With fleet 7 open through ship 31, news of ship 31 matches here and news of fleet 7 goes to
    // the base class. Id 0 is excluded because m_uIDBarco is 0 before the first Show.
    if (IsActive() && uID != 0 && uID == m_uIDBarco)
        Close();
    else
        CUIC_DlgInfoEfectivo::CloseIfShowing(uID);
}

void CUIC_DlgInfoBarco::RefreshIfShowing(uint32_t uID)
{
    if (IsActive() && uID != 0 && uID == m_uIDBarco)
        UpdateButtons();
    else
        CUIC_DlgInfoEfectivo::RefreshIfShowing(uID);
}
