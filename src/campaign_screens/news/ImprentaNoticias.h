// CImprentaNoticias: turns the campaign history's records into localised sentences for the news, and
// AnyadirTextoNoticia, which puts a sentence into a text list one line per backslash-N.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <optional>

class CEstadoJuego;
class CUIC_ListBoxText;
class svcDefBarcos;
class svcDefCapitales;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefProvincias;
class svcDefQuests;
class svcDefTecnologias;
class svcDefTropas;
class svcGestorJugadores;
class svcMapaGestion;
struct THistBatalla;
struct THistEventos;

class CImprentaNoticias final
{
public:
    /// What the printer reads; any may be null, and a name it cannot find is left blank.
    struct SServicios
    {
        const CEstadoJuego* pEstado = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefQuests* pDefQuests = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcMapaGestion* pMapa = nullptr;
    };
    /// Characters a sentence keeps, the terminator of its buffer aside.
    static constexpr size_t kMaxTexto = 2047;

    /// Finds its services from the proc being built.
    CImprentaNoticias();
    explicit CImprentaNoticias(const SServicios& servicios) : m_Servicios(servicios) {}

    /// The sentence of the event; empty for a kind that is no single known kind.
    StrHandle ImprimirEvento(const THistEventos& evento) const;
    StrHandle ImprimirBatalla(const THistBatalla& batalla) const;

private:
    SServicios m_Servicios;
};

/// Adds the sentence to the list, a line for each part between backslash-N (or -n) marks; an empty part
/// is a blank line. The first backslash followed by anything else ends the splitting.
void AnyadirTextoNoticia(CUIC_ListBoxText* pLista, const StrHandle& hTexto, bool bSeguir,
                         std::optional<uint32_t> colour);
