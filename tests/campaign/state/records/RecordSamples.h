// Saved records with a non-default value in every field, for the round-trip and old-version tests.
#pragma once

#include "campaign/state/records/MapRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/state/records/UnitRecords.h"

sRiquezas Amounts(int32_t iBase);
sProduccion Orden(uint32_t uBase);
sProvPosInfo Lugar(uint32_t uProvincia);
sNotificacion Aviso();
TInfoReporteEconomico Informe();
SJugador Jugador();
SBatallon Batallon();
sProvincia Provincia();
