// The technology rules file: one record per technology section of the table, in the table's order.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"
#include "campaign/rules/ReglasSecciones.h"

bool CEvaluadorReglas::LoadReglasTecnologias(const StrHandle& hFile)
{
    CSBNode root;
    const bool bCargado = LoadRuleFile(hFile, root);
    bool bResultado = bCargado;
    for (const SSeccionRegla& seccion : kSeccionesTecnologias)
    {
        if (seccion.uCampos == 0)
            continue; // named in the order, but without a rule
        auto pRegla = std::make_unique<TReglaTecnologia>();
        bResultado = bCargado && LeerSeccionRegla(root, seccion, *pRegla);
        if (bResultado)
        {
            m_ClavesTecnologias.Insert(pRegla->hIdxDefRegla.Id(),
                                       static_cast<uint32_t>(m_ReglasTecnologias.size()));
            m_ReglasTecnologias.push_back(std::move(pRegla));
        }
    }
    // Only the last section decides the result.
    if (bCargado && !bResultado)
        return FaltaSeccion(kSeccionesTecnologias[kNumSeccionesTecnologias - 1].pszSeccion);
    return bResultado;
}

#include "platform/Safeguards.h"
