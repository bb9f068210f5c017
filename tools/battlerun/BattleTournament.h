// A tournament of battlerun: one set-up fought headless with consecutive seeds, one run of the program each,
// summed up as each side's wins, the mean deciding step and the mean losses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What one battle of the tournament printed: its outcome, losses and the referee's reason.
struct SBatallaTorneo
{
    uint32_t uSemilla = 0;
    bool bLeida = false;   ///< an outcome line was found
    int32_t iGanador = -1; ///< the winning side, -1 none
    uint32_t uPaso = 0;    ///< the step the battle ended at
    uint32_t uResultado = 0;
    int64_t aiBajas[2] = {}; ///< soldiers lost by side
    int64_t aiTotal[2] = {}; ///< soldiers at the start by side
    std::string sMotivo;     ///< "time limit", "side 0 destroyed", ...; empty when the referee gave none
    bool bQuieta = false;    ///< the run printed a stall line
    bool bFuera = false;     ///< the run told how many ships ended beyond the sea (naval battles)
    int64_t aiFuera[2] = {}; ///< ships by side whose last place lies beyond the sea
};

/// Reads the lines of one run ("outcome:", "losses:", "beyond the sea:", "stall:" and the referee's end of
/// battle) into the record.
void LeerBatallaTorneo(const std::string& sSalida, SBatallaTorneo& batalla);
/// The line printed for one battle, and the summary of them all.
std::string LineaBatallaTorneo(const SBatallaTorneo& batalla);
std::string ResumenTorneo(const std::vector<SBatallaTorneo>& batallas);

/// Fights sBatalla uBatallas times with the seeds from uPrimeraSemilla on, each a run of sPrograma (with
/// --steps uPasos unless 0); prints a line a battle and the summary. The exit code: 0, or 1 when a run
/// failed.
int RunTournament(const std::string& sPrograma, const std::string& sBatalla, uint32_t uPrimeraSemilla,
                  uint32_t uBatallas, uint32_t uPasos);
