// campaignrun run from the sample's folder with the given arguments, its output kept in a temporary folder.
#pragma once

#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

/// The exit code and the standard output (with the standard error when asked) of the run. The human's
/// automatic saves go to the temporary folder. The OpenGL driver's libraries leave blocks behind that the
/// leak check cannot name: it is off for the tool's run.
inline int CorrerCampaignRun(const TempDir& dir, const std::string& sArgumentos, bool bConErrores,
                             std::string& sTexto)
{
    const std::string sSalida = (dir.Path() / "salida.txt").string();
    const std::string sOrden = "cd \"" + std::string(CORVESSA_CAMPAIGNRUN_DATA) + "\" && XDG_DOCUMENTS_DIR=\"" +
                               dir.Path().string() + "\" ASAN_OPTIONS=detect_leaks=0 \"" +
                               std::string(CORVESSA_CAMPAIGNRUN) + "\" " + sArgumentos + " > \"" + sSalida +
                               (bConErrores ? "\" 2>&1" : "\" 2>/dev/null");
    const int iCodigo = std::system(sOrden.c_str());
    std::ifstream salida(sSalida);
    std::stringstream texto;
    texto << salida.rdbuf();
    sTexto = texto.str();
    return iCodigo;
}
