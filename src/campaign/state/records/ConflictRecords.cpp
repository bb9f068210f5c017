// Clearing a conflict.
#include "campaign/state/records/ConflictRecords.h"

void TInfoConflicto::Clear()
{
    uIDProvincia = 0;
    uIDJugAtacante = 0;
    uIDJugDefensor = 0;
    ubicacion = kSinUbicacion;
    efecBatallaState.clear();
    for (CIdSet* pSet : {&setJugAtacantes, &setJugDefensores, &setAgrupAtacantes, &setAgrupDefensoras,
                         &setEfectivosAcuartelados, &setRefuerzosAtacantes, &setRefuerzosDefensores,
                         &setRefuerzosUsados, &setEfecAtacantesDestruidos, &setEfecDefensoresDestruidos,
                         &setAgrupAtacantesDestruidas, &setAgrupDefensorasDestruidas})
        pSet->Clear();
    datosEjercitosAtacante.clear();
    datosEjercitosDefensor.clear();
    datosBarcosAtacante.clear();
    datosBarcosDefensor.clear();
    bRetiradaAtacantePosible = true;
    bRetiradaDefensorPosible = true;
    datosBatallonesAcuartelados = {};
}

#include "platform/Safeguards.h"
