// Looking up the technology tree's visual definitions.
#include "campaign_screens/techtree/RepresentacionVisual.h"

#include "core/files/PackName.h"
#include "platform/Log.h"

#include <string>

#include "platform/Safeguards.h"

// Searches the definition tree in file order and filters the picture paths found in it; both
// lookups answer a miss with an empty value, so callers test for emptiness instead of handling an
// error.
CSBNode BuscarEntradaNodo(const CSBNode& definicion, const StrHandle& hNombre)
{
    const CSBNode nodos = definicion.GetChild("NODOS");
    for (CSBNode entrada = nodos.GetFirstChild(); !entrada.IsEmpty(); entrada = entrada.GetNextSibling())
        if (entrada.GetChild("TECNOLOGIA").GetValueHandle() == hNombre)
            return entrada;
    return CSBNode();
}

StrHandle ArchivoImagen(const CSBNode& bloque)
{
    const StrHandle hFile = bloque.GetChild("FILE").GetValueHandle();
    // An empty FILE handle skips the path test, so a block with no picture returns empty without a
    // log line.
    if (hFile && !IsInsideDataTree(hFile.Text()))
    {
        platform::LogLine(std::string("technology tree: the picture \"") + hFile.Text() +
                          "\" lies outside the data tree and is not drawn");
        return StrHandle();
    }
    return hFile;
}

#include "platform/Safeguards.h"
