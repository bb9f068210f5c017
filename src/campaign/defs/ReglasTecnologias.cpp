/*
 * Fills the battle technology percentages from a rules tree, driven by a table that pairs a block
 * and key with a member of the data struct. For each row the reader finds the block in the tree
 * and the field's description in the campaign's rule tables, then stores the value through the
 * member pointer. A row lacking either is skipped, so values set beforehand act as defaults.
 */
#include "campaign/defs/ReglasTecnologias.h"

#include "campaign/rules/ReglasLectura.h"
#include "campaign/rules/ReglasSecciones.h"
#include "core/sb/SBNode.h"

#include <cstring>

// Rows of one block must stay adjacent, because the block count depends on it. MEJORA_DANYO_CARGA
// occurs in two blocks and feeds two separate members.
const SReglaTecnologia kReglaTecnologia[kReglasTecnologias] = {
    {"INSTRUCCION_OFICIALES", "MEJORA_DANYO_CARGA", &SDatosTecnologias::fPorcentajeMejoraDanyoCarga},
    {"MANIOBRAS_MILITARES", "MEJORA_RESISTENCIA_CUERPO_A_CUERPO",
     &SDatosTecnologias::fPorcentajeMejoraResCuerpoCuerpo},
    {"MANIOBRAS_MILITARES", "MEJORA_DANYO_DIST_FUSILES",
     &SDatosTecnologias::fPorcentajeMejoraDanyoDistFusiles},
    {"MANIOBRAS_NACIONALES", "MEJORA_AREA_DANYO_ARTILLERIA",
     &SDatosTecnologias::fPorcentajeMejoraAreaDanyoArtilleria},
    {"MANIOBRAS_NACIONALES", "MEJORA_RESISTENCIA_ARTILLERIA",
     &SDatosTecnologias::fPorcentajeMejoraResistenciaArtilleria},
    {"ALTO_MANDO", "MEJORA_DANYO_CUERPO_A_CUERPO", &SDatosTecnologias::fPorcentajeMejoraDanyoCuerpoCuerpo},
    {"ALTO_MANDO", "MEJORA_DANYO_CARGA", &SDatosTecnologias::fPorcentajeMejoraDanyoCargaAltoMando},
};

uint32_t LeerReglasTecnologias(const CSBNode& root, SDatosTecnologias& datos)
{
    uint32_t uBloques = 0;
    const char* pszAnterior = "";
    for (const SReglaTecnologia& regla : kReglaTecnologia)
    {
        // The campaign's technology rules name the same keys; their table reads the value.
        const CSBNode bloque = RuleSection(root, regla.pszBloque);
        const SSeccionRegla* pSeccion = FindSeccionTecnologia(regla.pszBloque);
        const SCampoRegla* pCampo = pSeccion != nullptr ? FindCampo(*pSeccion, regla.pszClave) : nullptr;
        if (bloque.IsEmpty() || pCampo == nullptr)
            continue;
        datos.*regla.pPorcentaje = LeerCampoComoFloat(bloque, *pCampo);
        // Counts a block at its first row that is read: with all seven rows read the result is 4.
        if (std::strcmp(pszAnterior, regla.pszBloque) != 0)
            ++uBloques;
        pszAnterior = regla.pszBloque;
    }
    return uBloques;
}

#include "platform/Safeguards.h"
