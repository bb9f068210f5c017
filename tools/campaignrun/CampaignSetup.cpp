// Reading the campaign set-up.
#include "CampaignSetup.h"

#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/sb/SBNode.h"

#include <filesystem>

namespace
{
std::string ErrorAt(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

/// A whole number from 0 to the maximum; false with a complaint naming the key.
bool Numero(const std::string& sFichero, const CSBNode& raiz, const char* pszClave, uint32_t uMaximo,
            uint32_t& uValor, std::string& sError)
{
    const CSBNode nodo = raiz.GetChild(pszClave);
    if (nodo.IsEmpty())
    {
        sError = ErrorAt(sFichero, 1, std::string("\"") + pszClave + "\" is missing");
        return false;
    }
    const uint32_t uKind = nodo.GetData()->uKind;
    // The fallback of -1 lands in the negative test below, so a value that cannot be read is
    // refused like one out of range. With DIFICULTAD's maximum of 2, a 3 is refused and a 0
    // passes.
    const int32_t iValor = nodo.GetInt(-1);
    if ((uKind != SB_KIND_KEYED_NUMBER && uKind != SB_KIND_NUMBER) || iValor < 0 ||
        static_cast<uint32_t>(iValor) > uMaximo)
    {
        sError = ErrorAt(sFichero, nodo.GetLine(),
                         std::string("\"") + pszClave + "\" must be a number from 0 to " +
                             std::to_string(uMaximo));
        return false;
    }
    uValor = static_cast<uint32_t>(iValor);
    return true;
}
} // namespace

bool LeerCampanaPrueba(const std::string& sFichero, SCampanaPrueba& campana, std::string& sError)
{
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined also gives false and
    // is reported as no such file.
    if (!std::filesystem::is_regular_file(sFichero, error))
    {
        sError = ErrorAt(sFichero, 0, "no such file");
        return false;
    }
    // Read from the disk as named: a set-up may live outside the data tree the game reads.
    CSBNode raiz;
    CStream* pStream = OpenDiskFile(sFichero, FILE_MODE_READ);
    const bool bLeido = pStream != nullptr && raiz.LoadFromStream(pStream);
    if (pStream != nullptr)
        StreamRelease(pStream);
    if (!bLeido)
    {
        // The parser's fault is joined straight after the file's name and a colon, so its text has
        // to bring its own line number.
        const std::string& sFallo = CSBNode::LastParseFault();
        sError =
            sFallo.empty() ? ErrorAt(sFichero, 1, "not a readable definition file") : sFichero + ":" + sFallo;
        return false;
    }
    // The first key that fails ends the chain, and sError speaks of that one alone. The fields
    // read before it are already written, so after a false the caller holds a partly filled
    // set-up.
    if (!Numero(sFichero, raiz, "SEMILLA", INT32_MAX - 1, campana.uSemilla, sError) ||
        !Numero(sFichero, raiz, "DIFICULTAD", 2, campana.uDificultad, sError) ||
        !Numero(sFichero, raiz, "MODO_JUEGO", 2, campana.uModoJuego, sError) ||
        !Numero(sFichero, raiz, "TURNOS", INT32_MAX - 1, campana.uTurnos, sError))
        return false;
    // IMPERIO must be present even when its text is empty, while ORDENES below may be left out.
    const CSBNode imperio = raiz.GetChild("IMPERIO");
    if (imperio.IsEmpty() || !SBIsTextKind(imperio.GetData()->uKind))
    {
        sError = ErrorAt(sFichero, imperio.IsEmpty() ? 1 : imperio.GetLine(),
                         "\"IMPERIO\" must be a country's text, or \"\" for none");
        return false;
    }
    const CSBNode ordenes = raiz.GetChild("ORDENES");
    if (!ordenes.IsEmpty() && !SBIsTextKind(ordenes.GetData()->uKind))
    {
        sError = ErrorAt(sFichero, ordenes.GetLine(), "\"ORDENES\" must be the text of an orders file");
        return false;
    }
    campana.sOrdenes = ordenes.IsEmpty() ? "" : ordenes.GetText("");
    campana.sImperio = imperio.GetText("");
    // The country's name is not checked here; its line is kept beside it for whoever looks it up.
    campana.uLineaImperio = imperio.GetLine();
    return true;
}
