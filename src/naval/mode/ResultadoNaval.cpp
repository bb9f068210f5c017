/*
 * Judges a naval battle from the state of its ships and carries the outcome into the campaign and
 * the statistics. Each pass walks the ship manager from its first id until it returns 0. A result
 * code starts undecided, is set once a side has no ship able to fight, and is then turned into a
 * winning side on which the captures depend. Captures have to be settled before the results are
 * written or the ships counted, because both read the captured flags as they stand at that moment.
 */
#include "naval/mode/ResultadoNaval.h"

#include "app/services/GestorEstadisticasNaval.h"
#include "campaign/state/EstadoJuegoService.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

namespace resultado_naval
{
// A ship without an AI cannot be known to have fled, so only its data flags count.
bool BarcoOperativo(const CBarcoBase& barco)
{
    const game::svcDatosBarco& datos = barco.GetDatos();
    const CBarcoAI* pAI = barco.GetAI();
    return !datos.m_bCapturado && !datos.m_bHundido && !datos.m_bDeriva && !datos.m_bDesarbolado &&
           (pAI == nullptr || !pAI->IsHuido());
}

namespace
{
// The share is not clamped: 150 of 200 gives 0.75, and a full value of zero or less gives 0
// instead of a division by zero.
float FraccionResultado(float fActual, float fCompleto)
{
    return fCompleto > 0.0f ? fActual / fCompleto : 0.0f;
}

// Goes by the side stored in the ship's data, not by a captor's, and stops at the first ship able
// to fight. A side with no ships at all gives false, so it counts as out of action.
bool LadoOperativo(const svcGestorBarcos& barcos, int32_t iBando)
{
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        const CBarcoBase* pBarco = barcos.GetBarco(uID);
        if (pBarco != nullptr && pBarco->GetDatos().m_TipoBando == iBando &&
            BarcoOperativo(*pBarco))
            return true;
    }
    return false;
}
} // namespace

int32_t ComprobarFlotas(const svcGestorBarcos& barcos, int32_t iCodigo)
{
    // Keeps a retreat code (3 or 4) from being replaced by a ship count made later.
    if (iCodigo != kSinDecidir)
        return iCodigo;
    if (!LadoOperativo(barcos, kBandoDefensor))
        iCodigo = kDefensorSinBarcos;
    if (!LadoOperativo(barcos, kBandoAtacante))
        iCodigo = kAtacanteSinBarcos;
    return iCodigo;
}

int32_t BandoGanador(int32_t iCodigo)
{
    switch (iCodigo)
    {
    case kDefensorSinBarcos:
    case kDefensorRetirado: return kBandoAtacante;
    case kAtacanteSinBarcos:
    case kAtacanteRetirado: return kBandoDefensor;
    default: return kSinBando;
    }
}

bool HaPerdido(int32_t iBando, int32_t iCodigo)
{
    const int32_t iGanador = BandoGanador(iCodigo);
    // Any side other than the winner has lost, so with code 4 the winner is 1 and side 0 gets
    // true.
    return iGanador != kSinBando && iBando != iGanador;
}

void ResolverCapturas(svcGestorBarcos& barcos, int32_t iCodigo)
{
    const int32_t iGanador = BandoGanador(iCodigo);
    if (iGanador == kSinBando)
        return;
    // Runs one step over the data of every ship, passing over ids that give no ship. The step
    // receives a reference, so its changes stay in the ship.
    auto pasada = [&barcos](auto&& paso)
    {
        for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
            if (CBarcoBase* pBarco = barcos.GetBarco(uID))
                paso(pBarco->GetDatos());
    };
    // The flag is only ever added here, so a loser's ship already captured during the battle stays
    // captured whatever its state.
    pasada([iGanador](game::svcDatosBarco& d)
           { d.m_bCapturado |= d.m_TipoBando != iGanador && d.m_bDeriva && !d.m_bHundido; });
    pasada([iGanador](game::svcDatosBarco& d)
           { d.m_bCapturado |= d.m_TipoBando != iGanador && d.m_bDesarbolado && !d.m_bHundido; });
    pasada([iGanador](game::svcDatosBarco& d)
           {
               if (d.m_TipoBando == iGanador)
                   d.m_bCapturado = false;
           });
}

void EscribirResultado(const svcGestorBarcos& barcos, svcEstadoJuego& estado)
{
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        const CBarcoBase* pBarco = barcos.GetBarco(uID);
        if (pBarco == nullptr)
            continue;
        const game::svcDatosBarco& datos = pBarco->GetDatos();
        if (datos.m_bHundido)
        {
            // The remaining steps are skipped for a sunk ship: its condition and its captured or
            // adrift flags are not written.
            estado.MarkEfectivoDestruido(datos.m_uIDBarcoGestion);
            continue;
        }
        TBarco* pRegistro = estado.GetBarco(datos.m_uIDBarcoGestion);
        if (pRegistro == nullptr)
            continue;
        const TTipoBarco& tipo = pBarco->GetTipoCompleto();
        pRegistro->fCasco = FraccionResultado(datos.m_tBarcoCombate.m_fCasco, tipo.m_fCasco);
        pRegistro->fVelamen = FraccionResultado(datos.m_tBarcoCombate.m_fVelamen, tipo.m_fVelamen);
        pRegistro->fTripulacion =
            FraccionResultado(datos.m_tBarcoCombate.m_fTripulacion, tipo.m_fTripulacion);
        // The two flags are separate bits, so a ship both captured and adrift is stored as 3.
        // Being dismasted leaves no flag of its own.
        estado.SetEfectivoBatallaState(datos.m_uIDBarcoGestion, (datos.m_bCapturado ? kFlagCapturado : 0u) |
                                                                    (datos.m_bDeriva ? kFlagDeriva : 0u));
    }
}

void ContarBarcos(const svcGestorBarcos& barcos, svcGestorEstadisticasNaval& estadisticas)
{
    // Emptied first so that counting again does not add to the earlier figures.
    for (auto* pCuentas : {&estadisticas.m_aTotal, &estadisticas.m_aHundidos, &estadisticas.m_aCapturados,
                           &estadisticas.m_aHuidos})
        *pCuentas = {};
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        const CBarcoBase* pBarco = barcos.GetBarco(uID);
        if (pBarco == nullptr)
            continue;
        const game::svcDatosBarco& datos = pBarco->GetDatos();
        // Ships of neither side are not counted.
        if (datos.m_TipoBando != kBandoAtacante && datos.m_TipoBando != kBandoDefensor)
            continue;
        // The side is used directly as the array index, which is why other sides are dropped
        // above: -1 would become a huge index.
        const auto uLado = static_cast<size_t>(datos.m_TipoBando);
        const auto uClase = static_cast<uint32_t>(datos.m_TipoBarco);
        estadisticas.m_aTotal[uLado].Count(uClase);
        // Sunk is tested apart from the rest, so a ship that is both sunk and captured appears in
        // both counts, while captured excludes fled.
        if (datos.m_bHundido)
            estadisticas.m_aHundidos[uLado].Count(uClase);
        if (datos.m_bCapturado)
            estadisticas.m_aCapturados[uLado].Count(uClase);
        else if (pBarco->GetAI() != nullptr && pBarco->GetAI()->IsHuido())
            estadisticas.m_aHuidos[uLado].Count(uClase);
    }
}
} // namespace resultado_naval
