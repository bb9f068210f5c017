// CConvMensajesEmergentes: the texts of the pop-up warnings that the human player's map controller shows on
// the campaign map (an invasion to confirm, a war declared, a move that cannot be made and why). It reads
// the pop-up definitions and turns a pop-up kind with its parameters into the finished text, naming the
// provinces, players, countries and fleets the parameters identify.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CEstadoJuego;
class svcDefJugadores;
class svcDefPaises;
class svcDefProvincias;

class CConvMensajesEmergentes
{
public:
    static constexpr int32_t kPrimerTipo = 160;
    /// The kind of an identifier that names no pop-up; its text is shown unchanged.
    static constexpr int32_t kTipoOtro = 177;

    struct TInfoMsjEmergente
    {
        StrHandle hIDMsjEmergente;
        int32_t tipo = kTipoOtro;
        StrHandle hText;
    };

    /// What the texts read; any may be null, and a name that cannot be looked up takes its fallback.
    struct SServicios
    {
        const CEstadoJuego* pEstado = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
    };

    /// Finds its services on the proc being built.
    CConvMensajesEmergentes();
    explicit CConvMensajesEmergentes(const SServicios& servicios) : m_Servicios(servicios) {}

    /// Reads the definitions; an entry lacking "ID" or "TEXT" is skipped with a log line naming it, and
    /// only a file that cannot be read fails (whatever was read is then forgotten).
    bool Init(const StrHandle& hFichero);
    void Limpiar();
    bool IsCargado() const { return m_bCargado; }
    const std::vector<TInfoMsjEmergente>& GetMsjEmergentes() const { return m_MsjEmergentes; }

    /// The kind of an ME_ identifier; kTipoOtro for any other.
    static int32_t GetTipoMsjEmergente(const StrHandle& hID);
    /// The finished text of the first entry of the kind; "NULL_MESSAGE" when there is none. Parameters
    /// missing from the list count as 0 and so name nothing.
    StrHandle GetMensaje(int32_t tipo, const std::vector<uint32_t>& params) const;

private:
    std::u16string FormatearMensaje(int32_t tipo, const std::u16string& sFormato,
                                    const std::vector<uint32_t>& params) const;
    std::u16string NombreProvincia(uint32_t uIDProvincia, bool& bEncontrada) const;
    std::u16string NombreJugador(uint32_t uIDJugador, bool& bEncontrado) const;
    std::u16string NombreProvinciaDef(uint32_t uIdx, const char* pszFallback) const;
    std::u16string NombreJugadorDef(uint32_t uIdx) const;
    std::u16string NombrePaisDeFlota(uint32_t uIDFlota) const;

    SServicios m_Servicios;
    bool m_bCargado = false;
    std::vector<TInfoMsjEmergente> m_MsjEmergentes;
};
