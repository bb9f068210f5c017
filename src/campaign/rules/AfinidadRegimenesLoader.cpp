// The political-regime affinity file: labels for the regime names, and one row of affinities per label.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"

// Fills m_AfinidadRegimenesPoliticos from a rule file, as a table indexed twice by label text.
// ETIQUETAS turns each key into its label and AFINIDADES holds the rows, so both sections must be
// there before any row is read. It returns false at the first problem.
bool CEvaluadorReglas::LoadAfinidadRegimenes(const StrHandle& hFile)
{
    CSBNode root;
    if (!LoadRuleFile(hFile, root))
        return false;
    const CSBNode etiquetas = RuleSection(root, "ETIQUETAS");
    if (etiquetas.IsEmpty())
        return FaltaSeccion("ETIQUETAS");
    const CSBNode afinidades = RuleSection(root, "AFINIDADES");
    if (afinidades.IsEmpty())
        return FaltaSeccion("AFINIDADES");

    // The map is not emptied: rows read before a bad label stay.
    const uint32_t uFilas = afinidades.GetCount();
    for (uint32_t i = 0; i < uFilas; ++i)
    {
        const CSBNode fila = afinidades.GetChildAt(i);
        const StrHandle hFila = fila.GetKeyHandle();
        if (!hFila || !etiquetas.HasKey(hFila))
            return FaltaSeccion(std::string("ETIQUETAS/") + (hFila ? hFila.Text() : ""));
        // Keys with the same label share one row, and later values replace earlier ones.
        auto& columnas = m_AfinidadRegimenesPoliticos[RuleNodeText(etiquetas.GetChild(hFila))];
        const uint32_t uColumnas = fila.GetCount();
        for (uint32_t j = 0; j < uColumnas; ++j)
        {
            const CSBNode entrada = fila.GetChildAt(j);
            const StrHandle hColumna = entrada.GetKeyHandle();
            if (!hColumna || !etiquetas.HasKey(hColumna))
                return FaltaSeccion(std::string("ETIQUETAS/") + (hColumna ? hColumna.Text() : ""));
            // Stored in one direction only: if A is labelled x and B y, entry B = 0.5 in row A
            // sets [x][y], not [y][x].
            columnas[RuleNodeText(etiquetas.GetChild(hColumna))] = RuleNodeFloat(entrada, 0.0f);
        }
    }
    return true;
}

#include "platform/Safeguards.h"
