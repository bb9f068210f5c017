// The naval widgets' view of the battle's ships.
#include "naval/mode/FuenteBarcosNaval.h"

#include "battle/mode/players/GestorGruposBase.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

namespace
{
/// The part of the whole; a whole of nothing counts as full.
float FraccionRestante(float fActual, float fTotal)
{
    // A hull of 30 out of 120 gives 0.25. Nothing caps the result, so a value above its whole
    // gives more than 1.
    return fTotal > 0.0f ? fActual / fTotal : 1.0f;
}
} // namespace

uint32_t CFuenteBarcosNaval::GetFirstBarcoID() const
{
    return m_Barcos.GetFirstBarcoID();
}

uint32_t CFuenteBarcosNaval::GetNextBarcoID(uint32_t uIDBarco) const
{
    return m_Barcos.GetNextBarcoID(uIDBarco);
}

// Puts one ship's snapshot together from its data, its movement and, when it has one, its
// controller. An unknown ID returns false and leaves the caller's view as it was.
bool CFuenteBarcosNaval::GetBarco(uint32_t uIDBarco, SShipView& view) const
{
    const CBarcoBase* pBarco = m_Barcos.GetBarco(uIDBarco);
    if (pBarco == nullptr)
        return false;
    const game::svcDatosBarco& datos = pBarco->GetDatos();
    const TTipoBarco& total = pBarco->GetTipoCompleto();
    // A caller may pass the same view for ship after ship: without this reset, a ship with no
    // controller would keep the previous one's position and reload.
    view = SShipView{};
    view.uIDBarco = uIDBarco;
    view.uIDCampana = datos.m_uIDBarcoGestion;
    view.uBando = static_cast<uint32_t>(datos.m_TipoBando);
    view.fCasco = datos.m_tBarcoCombate.m_fCasco;
    view.fVelas = datos.m_tBarcoCombate.m_fVelamen;
    view.fTripulacion = datos.m_tBarcoCombate.m_fTripulacion;
    // The order is hull, crew, sails, which differs from the order in which the fields above are
    // filled.
    view.fCondicion[0] = FraccionRestante(view.fCasco, total.m_fCasco);
    view.fCondicion[1] = FraccionRestante(view.fTripulacion, total.m_fTripulacion);
    view.fCondicion[2] = FraccionRestante(view.fVelas, total.m_fVelamen);
    view.hNombre = datos.m_Nombre;
    // A negative type becomes 0, since the cast alone would turn -1 into 4294967295.
    view.uTipoBarco = datos.m_TipoBarco >= 0 ? static_cast<uint32_t>(datos.m_TipoBarco) : 0;
    view.uTipoTripulacion = datos.m_TipoTripulacion >= 0 ? static_cast<uint32_t>(datos.m_TipoTripulacion) : 0;
    view.bHundido = datos.m_bHundido;
    // Sunk, captured or adrift: no longer the fleet's to command.
    view.uFueraJuego[0] = datos.m_bHundido ? 1 : 0;
    view.uFueraJuego[1] = datos.m_bCapturado ? 1 : 0;
    view.uFueraJuego[2] = datos.m_bDeriva ? 1 : 0;
    view.fAltura = pBarco->GetMovimiento().GetAltura();
    view.fAng = pBarco->GetMovimiento().GetLastDireccion();
    // A ship without a controller is still reported, with position, reload, anchor and speed at
    // the view's defaults.
    if (const CBarcoAI* pAI = pBarco->GetAI())
    {
        const TVector2 pos = pAI->GetPosicion();
        view.pos[0] = pos.x;
        view.pos[1] = pos.y;
        view.fRecarga[0] = pAI->GetProgresoRecarga(0);
        view.fRecarga[1] = pAI->GetProgresoRecarga(1);
        view.fAncla = pAI->GetProgresoAncla();
        view.uLastVelocidad = pAI->GetDatosAI().m_uLastVelocidad;
        view.fVelocidad = static_cast<float>(view.uLastVelocidad);
    }
    return true;
}

// Without scenery both sizes are 0, so a caller that scales by them must check before dividing.
void CFuenteBarcosNaval::GetExtension(float& fAncho, float& fAlto) const
{
    fAncho = m_pMapa != nullptr ? m_pMapa->GetTotalSize().x : 0.0f;
    fAlto = m_pMapa != nullptr ? m_pMapa->GetTotalSize().y : 0.0f;
}

bool CFuenteBarcosNaval::IsPausa() const
{
    // With no pause object the battle counts as running.
    return m_pPausa != nullptr && m_pPausa->IsPaused();
}
