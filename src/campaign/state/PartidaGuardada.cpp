// The save-game file on disk: written whole through an atomic replacement, read whole with its size bounded,
// and its header read alone for the load and save dialogs.
#include "campaign/state/PartidaGuardada.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaFormato.h"
#include "core/files/ByteStream.h"
#include "core/strings/StrHandle.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathResolver.h"

#include <algorithm>
#include <fstream>

namespace
{
std::filesystem::path Ruta(const StrHandle& hFichero)
{
    return platform::ResolvePath(hFichero.Text() != nullptr ? hFichero.Text() : "");
}

/// Up to uMax bytes of the file; false when it cannot be opened or is longer.
bool LeerFichero(const std::filesystem::path& ruta, uint32_t uMax, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream fichero(ruta, std::ios::binary);
    if (!fichero)
    {
        error = "cannot be opened";
        return false;
    }
    // Only the bytes the file has, up to one past the bound: a buffer of the bound itself would cost every
    // load the largest save's memory.
    fichero.seekg(0, std::ios::end);
    const std::streamoff iFin = fichero.tellg();
    fichero.seekg(0, std::ios::beg);
    if (iFin < 0 || !fichero)
    {
        error = "cannot be read";
        return false;
    }
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(iFin), uint64_t{uMax} + 1)));
    fichero.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (fichero.bad())
    {
        error = "cannot be read";
        return false;
    }
    bytes.resize(static_cast<size_t>(fichero.gcount()));
    if (bytes.size() > uMax)
    {
        error = "is larger than any save";
        return false;
    }
    return true;
}
} // namespace

bool GuardarPartida(CEstadoJuego& estado, const StrHandle& hFichero)
{
    const platform::SLocalTime ahora = platform::GetLocalTime();
    TFileSaveHeader fecha;
    fecha.iDia = ahora.iDia;
    fecha.iMes = ahora.iMes;
    fecha.iAno = ahora.iAno;
    fecha.iHora = ahora.iHora;
    fecha.iMinuto = ahora.iMinuto;
    fecha.iSegundo = ahora.iSegundo;
    CByteStream stream;
    const std::filesystem::path ruta = Ruta(hFichero);
    if (!ruta.empty())
        platform::BorrarTemporalesAbandonados(ruta.parent_path().string(), ".sav");
    if (ruta.empty() || !EscribirPartida(estado, fecha, stream) ||
        !platform::ReemplazarFichero(ruta.string(), stream.Bytes().data(), stream.Bytes().size()))
    {
        platform::LogLine(ruta.string() + ": the game could not be saved");
        return false;
    }
    platform::InvalidateFolderListing(ruta.parent_path());
    return true;
}

bool CargarPartida(CEstadoJuego& estado, const StrHandle& hFichero, std::string* pError)
{
    const std::filesystem::path ruta = Ruta(hFichero);
    std::vector<uint8_t> bytes;
    std::string error;
    std::string aviso;
    const bool bOk = LeerFichero(ruta, kMaxTamanoPartida, bytes, error) &&
                     LeerPartida(estado, bytes.data(), bytes.size(), error, &aviso);
    if (!aviso.empty())
        platform::LogLine(ruta.string() + ": " + aviso);
    if (!bOk)
    {
        platform::LogLine(ruta.string() + ": " + error);
        if (pError != nullptr)
            *pError = error;
    }
    return bOk;
}

bool LeerCabecera(const StrHandle& hFichero, TFileSaveHeader& cabecera)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LeerFichero(Ruta(hFichero), partida::kMaxTamanoCabecera, bytes, error))
    {
        // A long file is fine: only its first chunk is wanted, and a header is never this long.
        if (bytes.size() <= partida::kMaxTamanoCabecera)
            return false;
        bytes.resize(partida::kMaxTamanoCabecera);
    }
    return LeerCabeceraDeBytes(bytes.data(), bytes.size(), cabecera, error);
}

#include "platform/Safeguards.h"
