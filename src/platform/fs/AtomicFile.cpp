// Atomic replacement of a file through a flushed temporary and a rename.
#include "platform/fs/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace platform
{
namespace
{
bool EscribirTodo(int fd, const uint8_t* pData, size_t uSize)
{
    size_t uHecho = 0;
    while (uHecho < uSize)
    {
        const ssize_t escrito = write(fd, pData + uHecho, uSize - uHecho);
        if (escrito < 0 && errno == EINTR)
            continue;
        if (escrito <= 0)
            return false;
        uHecho += static_cast<size_t>(escrito);
    }
    return true;
}
} // namespace

bool ReemplazarFichero(const std::string& path, const void* pData, size_t uSize, EPasoReemplazo fallarEn)
{
    std::string temporal = path + ".tmp.XXXXXX";
    const int fd = fallarEn == EPasoReemplazo::CREAR ? -1 : mkstemp(temporal.data());
    if (fd < 0)
        return false;
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    bool bOk = fallarEn == EPasoReemplazo::ESCRIBIR ? (EscribirTodo(fd, pBytes, uSize / 2), false)
                                                     : EscribirTodo(fd, pBytes, uSize);
    bOk = bOk && fallarEn != EPasoReemplazo::SINCRONIZAR && fsync(fd) == 0;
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
} // namespace platform

#include "platform/Safeguards.h"
