// CGestorAutoSave: the local human's automatic saves, written every few of his turns into the save folder,
// keeping only the newest few. The list of saves written and the turns counted live in the campaign state,
// so they carry over a saved and loaded game.
#pragma once

#include <cstdint>
#include <string>

class CEstadoJuego;
class CSBNode;
class StrHandle;
class svcDefJugadores;
class svcGestorCalendario;
class svcGestorJugadores;
class svcOpcionesJuego;

class CGestorAutoSave final
{
public:
    /// The save writer: true only when the file was written.
    using FnGrabar = bool (*)(CEstadoJuego& estado, const StrHandle& hFichero);

    struct SServicios
    {
        const svcDefJugadores* pDefJugadores = nullptr;
        CEstadoJuego* pEstado = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
        const svcGestorCalendario* pCalendario = nullptr;
        svcOpcionesJuego* pOpciones = nullptr;
        FnGrabar pfnGrabar = nullptr; ///< null: the game's save writer
    };

    static constexpr const char* kCarpeta = "Corvessa Savegames";
    static constexpr const char* kExtension = ".sav";
    static constexpr const char* kPrefijo = "LTEXT_PREFIJO_AUTOSAVE_FILE";
    static constexpr const char* kFormatoFecha = "LTEXT_UI_PANELRIQUEZAS_FORMATOFECHA";

    /// The services found from the proc being built.
    CGestorAutoSave();
    explicit CGestorAutoSave(const SServicios& servicios);

    /// Reads "MAX_AUTOSAVE_FILES" and "TURNOS_AUTOSAVE_UPDATES" (0 when missing); always true.
    bool Init(const CSBNode& defs);
    void Release() { m_bLoaded = false; }
    bool IsLoaded() const { return m_bLoaded; }

    /// The end of one of the local human's turns: counts it, and every few turns writes a save and prunes
    /// the oldest.
    void OnFinTurnoJugadorLocal();

    /// The save folder with a trailing separator; empty when the documents folder is unknown.
    static std::string GetCarpetaPartidas();
    /// The file name of a new automatic save (no folder): prefix, country and date, with ".sav".
    std::string GetNombreAutoSave() const;

    uint32_t GetMaxAutoSaveFiles() const { return m_uMaxAutoSaveFiles; }
    uint32_t GetTurnosAutoSaveUpdates() const { return m_uTurnosAutoSaveUpdates; }

private:
    bool Grabar(const std::string& sNombre) const;
    /// A name this manager makes: no folder, its prefix, the extension.
    bool EsNombreAutoSave(const std::string& sNombre) const;
    void Podar();
    std::string Prefijo() const;

    SServicios m_Servicios;
    bool m_bLoaded = false;
    uint32_t m_uMaxAutoSaveFiles = 0;
    uint32_t m_uTurnosAutoSaveUpdates = 0;
};
