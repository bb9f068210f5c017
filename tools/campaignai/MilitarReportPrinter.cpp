/*
 * Writes a computed military report to standard output as plain lines, one per entry and in the
 * order of each map, without changing the report.
 */
#include "MilitarReportPrinter.h"

#include "campaign_ai/reports/MilitarRecords.h"

#include <cstdio>

void ImprimirInformeMilitar(const TAIGestionMilitarReport& d)
{
    std::printf("defensive level %.3f\n", static_cast<double>(d.nivelDefensivo));
    for (const auto& [uID, b] : d.datosBatallones)
    {
        std::printf("barracks %u:", uID);
        // The position on the line identifies the battalion kind, so all kinds are printed, zeros
        // included: "0.500* 0.000" means kind 0 can be produced and kind 1 cannot.
        for (size_t h = 0; h < kNumTiposBatallon; ++h)
            std::printf(" %.3f%s", static_cast<double>(b.mejoraEstadoMilitar.vBatallones[h]),
                        b.esProducible[h] ? "*" : "");
        std::printf("\n");
    }
    for (const auto& [uPais, f] : d.datosCuarteles)
        std::printf("capital country %u value %.3f\n", uPais, static_cast<double>(f));
    for (const auto& [uProvincia, f] : d.datosPuertos)
        std::printf("port province %u value %.3f\n", uProvincia, static_cast<double>(f));
    for (const auto& [uID, b] : d.datosBarcos)
        std::printf("shipyard %u\n", uID);
    for (const auto& [uJugador, f] : d.num_turnos_sin_atacar)
        std::printf("turns without attack player %u %.3f\n", uJugador, static_cast<double>(f));
}
