// The final scores' ranks and hall of fame: which rank a score falls in, and each rank's best score and
// its player's name kept in the registry under the game's key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A rank's score bounds, both exclusive.
struct SLimitesRango
{
    uint32_t uMinimo = 0;
    uint32_t uMaximo = 0;
};

/// The rank of the score: the last whose bounds hold it strictly; else the last with the score on its upper
/// bound; else, above every upper bound, the one with the largest; else the first. None without ranks.
std::optional<size_t> RangoDePuntuacion(const std::vector<SLimitesRango>& rangos, uint32_t uPuntuacion);
/// The largest upper bound; 0 without ranks.
uint32_t PuntuacionMaxima(const std::vector<SLimitesRango>& rangos);

/// One rank's entry: its best score and the name of who reached it.
struct SEntradaSalonFama
{
    uint32_t uPuntos = 0;
    std::string sNombre;
};

/// The most characters of a name kept, without its terminator.
constexpr size_t kMaxNombreSalonFama = 255;

/// The rank's key: the game's key, one separator, "Enciclopedia", one separator and the rank's id.
std::string ClaveSalonFama(const std::string& sClaveJuego, uint32_t uIDRango);
/// The rank's entry from the current user's hive, else the local machine's; none unless "Puntos" is a
/// 4-byte number and "Nombre" a text, of which at most kMaxNombreSalonFama characters are taken.
std::optional<SEntradaSalonFama> LeerSalonFama(const std::string& sClaveJuego, uint32_t uIDRango);
/// Creates the rank's key under the current user and writes both values; false when the key cannot be
/// made or a value not written.
bool EscribirSalonFama(const std::string& sClaveJuego, uint32_t uIDRango, const SEntradaSalonFama& entrada);
