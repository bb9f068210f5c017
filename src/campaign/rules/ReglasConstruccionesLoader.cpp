// The building rules file: one record per building section of the table, in the table's order.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"
#include "campaign/rules/ReglasSecciones.h"

bool CEvaluadorReglas::LoadReglasConstrucciones(const StrHandle& hFile)
{
    CSBNode root;
    const bool bCargado = LoadRuleFile(hFile, root);
    bool bResultado = bCargado;
    for (const SSeccionRegla& seccion : kSeccionesConstrucciones)
    {
        auto pRegla = std::make_unique<TReglaConstruccion>();
        bResultado = bCargado && LeerSeccionRegla(root, seccion, *pRegla);
        if (bResultado)
        {
            m_ClavesConstrucciones.Insert(pRegla->hIdxDefRegla.Id(),
                                          static_cast<uint32_t>(m_ReglasConstrucciones.size()));
            m_ReglasConstrucciones.push_back(std::move(pRegla));
        }
    }
    // Only the last section decides the result.
    if (bCargado && !bResultado)
        return FaltaSeccion(kSeccionesConstrucciones[kNumSeccionesConstrucciones - 1].pszSeccion);
    return bResultado;
}

#include "platform/Safeguards.h"
