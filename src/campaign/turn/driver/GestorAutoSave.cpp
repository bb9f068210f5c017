// The auto-save manager: counting the local human's turns, naming, writing and pruning the saves.
#include "campaign/turn/driver/GestorAutoSave.h"

#include "app/options/OpcionesJuego.h"
#include "app/services/TreeAttachment.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/files/PathHelpers.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "platform/fs/DocumentsFolder.h"
#include "platform/fs/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
// Keeps a rolling set of automatic saves for the local human. The services come from the proc tree
// or from the caller, and Init reads how often to save and how many files to keep. Each end of a
// turn enters at OnFinTurnoJugadorLocal, which counts it and, when the interval is reached, builds
// a name, writes the file, records the name and prunes. The count and the list of names sit in the
// campaign state, not in this object, so the state must be there before anything is written.
CGestorAutoSave::SServicios BuscarServicios()
{
    CGestorAutoSave::SServicios servicios;
    CTreeAttachment tree;
    if (const CProcTree* pTree = tree.GetTree())
    {
        servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
        servicios.pEstado = pTree->FindService<CEstadoJuego>();
        servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        servicios.pCalendario = pTree->FindService<svcGestorCalendario>();
        servicios.pOpciones = pTree->FindService<svcOpcionesJuego>();
    }
    return servicios;
}

/// Separators and ".." in a text of the name would lead the file out of the save folder.
std::string SinRutas(std::string texto)
{
    // Separators go first, then each pair of dots, scanning on from the last hit: "a...b" becomes
    // "a__.b". A single dot survives this and is dealt with where the name is put together.
    for (char& c : texto)
        if (c == '\\' || c == '/')
            c = '_';
    for (size_t i = texto.find(".."); i != std::string::npos; i = texto.find("..", i))
        texto.replace(i, 2, "__");
    return texto;
}

bool EsSeparador(char c)
{
    return c == '\\' || c == '/';
}
} // namespace

CGestorAutoSave::CGestorAutoSave() : CGestorAutoSave(BuscarServicios()) {}

CGestorAutoSave::CGestorAutoSave(const SServicios& servicios) : m_Servicios(servicios)
{
    // Only a null writer is replaced, so a caller can pass a writer of its own and the rest of the
    // class runs unchanged.
    if (m_Servicios.pfnGrabar == nullptr)
        m_Servicios.pfnGrabar = &GuardarPartida;
}

bool CGestorAutoSave::Init(const CSBNode& defs)
{
    m_bLoaded = false;
    m_bLoaded = true;
    // A missing value reads as 0, which is still usable: an interval of 0 saves at every turn, as
    // 1 does, and a maximum of 0 is raised to 1 by Podar.
    m_uMaxAutoSaveFiles = static_cast<uint32_t>(defs.GetChild("MAX_AUTOSAVE_FILES").GetInt(0));
    m_uTurnosAutoSaveUpdates = static_cast<uint32_t>(defs.GetChild("TURNOS_AUTOSAVE_UPDATES").GetInt(0));
    return true;
}

std::string CGestorAutoSave::GetCarpetaPartidas()
{
    std::string sCarpeta;
    if (!platform::GetDocumentsFolder(sCarpeta))
        return std::string();
    // The separator is added only where the documents path lacks one, because callers append a
    // bare file name to the result.
    if (!sCarpeta.empty() && !EsSeparador(sCarpeta.back()))
        sCarpeta += '\\';
    sCarpeta += kCarpeta;
    sCarpeta += '\\';
    return sCarpeta;
}

std::string CGestorAutoSave::Prefijo() const
{
    // The prefix is localised text, so it follows the language in use. A listed save whose prefix
    // came from different text no longer matches EsNombreAutoSave, and Podar then drops it from
    // the list but leaves its file.
    return SinRutas(GetLocalizedText(StrHandle(kPrefijo)).Text());
}

std::string CGestorAutoSave::GetNombreAutoSave() const
{
    std::string sPais;
    std::string sFecha;
    if (m_Servicios.pEstado != nullptr)
    {
        // The players service names the local human; without it, or when it answers 0, the state
        // is searched instead. A player or definition that is not found just leaves the country
        // blank.
        const uint32_t uIDHumano = m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetIDJugadorLocalHumano() : 0;
        const SJugador* pJugador = uIDHumano != 0 ? m_Servicios.pEstado->GetJugador(uIDHumano)
                                                  : m_Servicios.pEstado->FindJugadorLocalHumano();
        const sDefJugador* pDef = pJugador != nullptr && m_Servicios.pDefJugadores != nullptr
                                      ? m_Servicios.pDefJugadores->GetDef(pJugador->uIdxIDDef)
                                      : nullptr;
        if (pDef != nullptr)
            sPais = GetLocalizedText(pDef->hName).Text();
        if (m_Servicios.pCalendario != nullptr)
            sFecha = m_Servicios.pCalendario
                         ->GetTextoFechaTurno(m_Servicios.pEstado->GetDatosMapa().m_uActTurn, StrHandle(kFormatoFecha))
                         .Text();
    }
    // Both gaps stay even when a text is empty, so a prefix "Auto" with no country and no date
    // gives "Auto  .sav".
    std::string sNombre = Prefijo() + " " + SinRutas(sPais) + " " + SinRutas(sFecha);
    // Everything from the last dot on is dropped before the extension is added: "Auto X Mayo.b"
    // ends as "Auto X Mayo.sav".
    const size_t uPunto = sNombre.rfind('.');
    if (uPunto != std::string::npos)
        sNombre.erase(uPunto);
    return sNombre + kExtension;
}

bool CGestorAutoSave::EsNombreAutoSave(const std::string& sNombre) const
{
    const std::string sPrefijo = Prefijo();
    const std::string sExtension = kExtension;
    // The length test must come before the last comparison: it keeps the subtraction there from
    // wrapping below zero and stops prefix and extension from sharing characters.
    return std::none_of(sNombre.begin(), sNombre.end(), EsSeparador) && sNombre.find("..") == std::string::npos &&
           sNombre.size() >= sPrefijo.size() + sExtension.size() && sNombre.compare(0, sPrefijo.size(), sPrefijo) == 0 &&
           sNombre.compare(sNombre.size() - sExtension.size(), sExtension.size(), sExtension) == 0;
}

bool CGestorAutoSave::Grabar(const std::string& sNombre) const
{
    const std::string sCarpeta = GetCarpetaPartidas();
    if (!sCarpeta.empty())
        CreateDirectoryPath(sCarpeta);
    // The state is dereferenced without a test, so callers check it first. With no known folder
    // the bare file name goes to the writer.
    return m_Servicios.pfnGrabar(*m_Servicios.pEstado, StrHandle(sCarpeta + sNombre));
}

void CGestorAutoSave::OnFinTurnoJugadorLocal()
{
    if (m_Servicios.pEstado == nullptr)
        return;
    TInfoGestorAutoSave& info = m_Servicios.pEstado->m_InfoGestorAutoSave;
    if (m_Servicios.pOpciones == nullptr || !m_Servicios.pOpciones->GetOpcionesJuego().m_Autoguardar)
    {
        // Switching the option off clears the count, so switching it on again starts a full
        // interval.
        info.uAutoSaveCount = 0;
        return;
    }
    // With an interval of 3 the count goes 1, 2, 3 and the third turn saves.
    ++info.uAutoSaveCount;
    if (info.uAutoSaveCount < m_uTurnosAutoSaveUpdates)
        return;
    // Cleared before the write, so the state handed to the writer already holds 0, and a failed
    // write is tried again only after another full interval.
    info.uAutoSaveCount = 0;
    // The new save is written before any old one goes, so a failed write loses nothing.
    const std::string sNombre = GetNombreAutoSave();
    if (!Grabar(sNombre))
    {
        platform::LogLine("auto-save: \"" + sNombre + "\" could not be written");
        return;
    }
    // A name written again (a turn shorter than a month) moves to the end: listed twice, a later prune
    // would delete the newest save.
    info.autoSaveFiles.remove_if([&sNombre](const StrHandle& h) { return sNombre == h.Text(); });
    // New names go to the back, which keeps the oldest at the front, where Podar takes them.
    info.autoSaveFiles.emplace_back(sNombre.c_str());
    Podar();
}

void CGestorAutoSave::Podar()
{
    TInfoGestorAutoSave& info = m_Servicios.pEstado->m_InfoGestorAutoSave;
    // At least one save is kept, otherwise a maximum of 0 would delete the file just written.
    const size_t uMax = std::max<size_t>(m_uMaxAutoSaveFiles, 1);
    const std::string sCarpeta = GetCarpetaPartidas();
    while (info.autoSaveFiles.size() > uMax)
    {
        // The name is copied out because pop_front destroys the entry it is read from. The entry
        // goes whether or not its file can be deleted, so the loop always ends.
        const std::string sNombre = info.autoSaveFiles.front().Text();
        info.autoSaveFiles.pop_front();
        // The list comes from a save file: only a name this manager makes is deleted, inside the folder.
        if (!EsNombreAutoSave(sNombre))
            continue;
        // With an error code, remove reports a failure instead of throwing. It returns false for a
        // file that is already gone, and the folder listing is refreshed only after a real
        // deletion.
        std::error_code error;
        const std::filesystem::path fichero = platform::ResolvePath(sCarpeta + sNombre);
        if (std::filesystem::remove(fichero, error))
            platform::InvalidateFolderListing(fichero.parent_path());
    }
}

#include "platform/Safeguards.h"
