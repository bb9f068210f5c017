// The technology rules file: the percentages by which the technologies a battle side has improve its troops.
#pragma once

#include <cstdint>

class CSBNode;

/// The technology rules' bonuses, in percent.
struct SDatosTecnologias
{
    float fPorcentajeMejoraDanyoCarga = 0.0f;
    float fPorcentajeMejoraResCuerpoCuerpo = 0.0f;
    float fPorcentajeMejoraDanyoDistFusiles = 0.0f;
    float fPorcentajeMejoraAreaDanyoArtilleria = 0.0f;
    float fPorcentajeMejoraResistenciaArtilleria = 0.0f;
    float fPorcentajeMejoraDanyoCuerpoCuerpo = 0.0f;
    float fPorcentajeMejoraDanyoCargaAltoMando = 0.0f;
};

/// One key of the rules file: its block, its key and the percentage it gives.
struct SReglaTecnologia
{
    const char* pszBloque;
    const char* pszClave;
    float SDatosTecnologias::*pPorcentaje;
};

inline constexpr const char* kFicheroReglasTecnologias =
    "Game\\GameModes\\Gestion\\Reglas\\DefReglasTecnologias.sb";
inline constexpr uint32_t kReglasTecnologias = 7;
/// The keys in file order.
extern const SReglaTecnologia kReglaTecnologia[kReglasTecnologias];

/// Reads the rules from a read file's root; a missing block leaves its percentages as they were. Returns the
/// number of blocks found.
uint32_t LeerReglasTecnologias(const CSBNode& root, SDatosTecnologias& datos);
