// What the unit information dialogs make of definition keys and experience: the picture file, kept inside
// the dialog's picture folder, with the neutral country's picture when the unit's own is missing, and the
// experience still missing to the next rank.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace info_efectivo
{
using TExisteArchivo = std::function<bool(const std::string&)>;

/// A name of definition keys joined by "/": no empty, "." or ".." part, no "\\" or ":" and not rooted.
bool NombreImagenSeguro(std::string_view nombre);
/// The folder + name + ".tga" when the name is safe and the file exists, else the folder's "default.tga".
std::string ArchivoImagen(const std::string& ruta, const std::string& nombre, const TExisteArchivo& existe);
/// Country "/" troop, or "GENERICO" "/" troop when the country has no such picture.
std::string NombreImagenTropa(const std::string& ruta, const std::string& pais, const std::string& tropa,
                              const TExisteArchivo& existe);
/// The threshold less the experience, never below 0 (a threshold of 0 is the top rank).
inline uint32_t ExperienciaRestante(uint32_t uUmbral, uint32_t uExperiencia)
{
    return uUmbral > uExperiencia ? uUmbral - uExperiencia : 0;
}
} // namespace info_efectivo
