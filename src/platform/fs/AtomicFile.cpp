// Atomic replacement of a file through a flushed temporary and a rename.
#include "platform/fs/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Replaces a file by way of a temporary one and sweeps up temporaries left behind. The bytes go
// through this write loop, are synced and closed, and only then does a rename put them under the
// real name; a failure before that unlinks the temporary. The sweep recognises leftovers purely by
// the name pattern that the replacement gives them.
bool EscribirTodo(int fd, const uint8_t* pData, size_t uSize)
{
    size_t uHecho = 0;
    while (uHecho < uSize)
    {
        const ssize_t escrito = write(fd, pData + uHecho, uSize - uHecho);
        // A signal interrupted the call before anything was written, so the same range is tried
        // again.
        if (escrito < 0 && errno == EINTR)
            continue;
        if (escrito <= 0)
            return false;
        // A write may be partial: after 4 of 10 bytes, the next call starts at offset 4 with 6
        // left.
        uHecho += static_cast<size_t>(escrito);
    }
    return true;
}
} // namespace

bool ReemplazarFichero(const std::string& path, const void* pData, size_t uSize, EPasoReemplazo fallarEn)
{
    std::string temporal = path + ".tmp.XXXXXX";
    // mkstemp overwrites the six X characters in place, so temporal then holds the real name for
    // the rename and unlink.
    const int fd = fallarEn == EPasoReemplazo::CREAR ? -1 : mkstemp(temporal.data());
    if (fd < 0)
        return false;
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    bool bOk = fallarEn == EPasoReemplazo::ESCRIBIR ? (EscribirTodo(fd, pBytes, uSize / 2), false)
                                                     : EscribirTodo(fd, pBytes, uSize);
    bOk = bOk && fallarEn != EPasoReemplazo::SINCRONIZAR && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    bOk = close(fd) == 0 && fallarEn != EPasoReemplazo::CERRAR && bOk;
    if (!bOk || fallarEn == EPasoReemplazo::RENOMBRAR || rename(temporal.c_str(), path.c_str()) != 0)
    {
        unlink(temporal.c_str());
        return false;
    }
    // Make the rename itself durable; the data is already on disk either way.
    const std::filesystem::path carpeta = std::filesystem::path(path).parent_path();
    const int dir = open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}

void BorrarTemporalesAbandonados(const std::string& carpeta, std::string_view extension)
{
    constexpr std::string_view kMarca = ".tmp.";
    constexpr size_t kSufijo = 6; // mkstemp's characters
    const auto limite = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code error;
    std::filesystem::directory_iterator it(carpeta.empty() ? "." : carpeta, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::string nombre = it->path().filename().string();
        // "a.sav.tmp.Ab12Cd" has 16 characters, so uFin is 5, the length of "a.sav". Names too
        // short for the pattern give 0 and are skipped below.
        const size_t uFin = nombre.size() >= kSufijo + kMarca.size() ? nombre.size() - kSufijo - kMarca.size() : 0;
        if (uFin <= extension.size() || nombre.compare(uFin, kMarca.size(), kMarca) != 0 ||
            nombre.compare(uFin - extension.size(), extension.size(), extension) != 0)
            continue;
        std::error_code errorFichero;
        // A failed time query returns the smallest time, which would pass as old; the error check
        // after it prevents that removal.
        if (it->is_regular_file(errorFichero) && it->last_write_time(errorFichero) < limite && !errorFichero)
            std::filesystem::remove(it->path(), errorFichero);
    }
}
} // namespace platform

#include "platform/Safeguards.h"
