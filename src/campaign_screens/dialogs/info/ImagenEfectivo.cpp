// Picture files of the unit information dialogs.
#include "campaign_screens/dialogs/info/ImagenEfectivo.h"

#include "platform/Safeguards.h"

namespace info_efectivo
{
// Turns definition keys into picture names and paths, refusing names that would step out of the
// folder. NombreImagenTropa prefers the country's picture and falls back to the generic one.
// ArchivoImagen tests the name before asking for the file, and otherwise gives the default
// picture.
bool NombreImagenSeguro(std::string_view nombre)
{
    if (nombre.empty() || nombre.find_first_of("\\:") != std::string_view::npos)
        return false;
    size_t uInicio = 0;
    while (true)
    {
        const size_t uFin = nombre.find('/', uInicio);
        const std::string_view parte = nombre.substr(uInicio, uFin == std::string_view::npos ? uFin : uFin - uInicio);
        if (parte.empty() || parte == "." || parte == "..")
            return false;
        if (uFin == std::string_view::npos)
            return true;
        // For "a/" the next start is 2, the end of the string, where substr still gives an empty
        // part, so a trailing slash is refused.
        uInicio = uFin + 1;
    }
}

std::string ArchivoImagen(const std::string& ruta, const std::string& nombre, const TExisteArchivo& existe)
{
    if (NombreImagenSeguro(nombre))
    {
        std::string archivo = ruta + nombre + ".tga";
        if (existe && existe(archivo))
            return archivo;
    }
    return ruta + "default.tga";
}

std::string NombreImagenTropa(const std::string& ruta, const std::string& pais, const std::string& tropa,
                              const TExisteArchivo& existe)
{
    const std::string propio = pais + "/" + tropa;
    if (NombreImagenSeguro(propio) && existe && existe(ruta + propio + ".tga"))
        return propio;
    return "GENERICO/" + tropa;
}
} // namespace info_efectivo
