// The global AI constants that every president shares, read from the file the campaign names.
#include "campaign_ai/AIPresident.h"

#include "core/sb/SBNode.h"

namespace
{
// Keeps one set of constants for the whole process, next to the script file they are read from.
// LoadIAConstants switches to another file, ReloadIAConstants reads the current one again, and
// both fill the values through the same reader. GetIAConstants returns a reference to the shared
// values, so whoever holds it sees later loads.
struct SConstantesIA
{
    CScriptBlockManager fichero;
    TAIGestionIAConstants valores;
};

SConstantesIA& Constantes()
{
    static SConstantesIA s_constantes;
    return s_constantes;
}

void LeerConstantes()
{
    SConstantesIA& c = Constantes();
    c.valores = TAIGestionIAConstants();
    const CSBNode& raiz = c.fichero.GetRoot();
    c.valores.fPorcentajeSeguridadCredito = raiz.GetChild("PORCENTAJE_SEGURIDAD_CREDITO").GetFloat(0.0f);
    c.valores.fImportanciaAnexionabilidad = raiz.GetChild("IMPORTANCIA_ANEXIONABILIDAD").GetFloat(0.0f);
    c.valores.fImportanciaMolabilidad = raiz.GetChild("IMPORTANCIA_MOLABILIDAD").GetFloat(0.0f);
}
} // namespace

bool CAIGestion_President::LoadIAConstants(const StrHandle& hFichero)
{
    SConstantesIA& c = Constantes();
    // Reset before anything can fail, so a failed load leaves default values and not those of the
    // file loaded before.
    c.valores = TAIGestionIAConstants();
    // Having no file is valid: the old one is dropped, the defaults stand and the result is true.
    if (!hFichero)
    {
        c.fichero.Clear();
        return true;
    }
    if (!c.fichero.SetFile(hFichero) || !c.fichero.Load())
        return false;
    LeerConstantes();
    return true;
}

void CAIGestion_President::ClearIAConstants()
{
    Constantes().fichero.Clear();
    Constantes().valores = TAIGestionIAConstants();
}

const TAIGestionIAConstants& CAIGestion_President::GetIAConstants() const
{
    return Constantes().valores;
}

void CAIGestion_President::ReloadIAConstants()
{
    SConstantesIA& c = Constantes();
    if (c.fichero.IsLoad())
        c.fichero.Reload();
    else
        c.fichero.Load();
    LeerConstantes();
}
