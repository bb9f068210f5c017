// Replacing a file whole so that a crash at any moment leaves either the old file or the new one: a
// temporary file beside it, written, flushed to disk, renamed over it, and the folder flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{
/// The steps of a replacement, in order; a test names one to make it fail there.
enum class EPasoReemplazo : uint32_t
{
    NINGUNO = 0,
    CREAR = 1,    ///< the temporary file
    ESCRIBIR = 2, ///< fails after half the bytes
    SINCRONIZAR = 3,
    CERRAR = 4,
    RENOMBRAR = 5,
};

/// True only when every step succeeded; on failure the temporary file is gone and the old file untouched.
/// The folder must exist. Temporary files are named after the file, ".tmp." and six characters.
bool ReemplazarFichero(const std::string& path, const void* pData, size_t uSize,
                       EPasoReemplazo fallarEn = EPasoReemplazo::NINGUNO);

/// A replacement cut short (the program killed before its rename) leaves its temporary file: removes those
/// of files with the extension (".sav") directly in the folder, once they are a minute old, so that one
/// another program is writing now stays. Nothing else is touched; a folder that cannot be read is left.
void BorrarTemporalesAbandonados(const std::string& carpeta, std::string_view extension);
} // namespace platform
