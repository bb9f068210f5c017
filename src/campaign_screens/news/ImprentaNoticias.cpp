// The news printer: a sentence per history record from its localised template and localised names.
#include "campaign_screens/news/ImprentaNoticias.h"

#include "app/services/ServiceLink.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <array>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Turns history records into finished sentences. A record's kind picks a template key from a
// table, CNombrador resolves the record's ids and indexes to localised names, and CNombres
// collects them in argument order, formats the localised template with them and cuts the result to
// length. The service pointers are looked up once by the constructor and only read afterwards; a
// name that cannot be resolved becomes an empty text, not an error. AnyadirTextoNoticia works
// apart from the printer and splits a text into the lines of a list.
template <class T> const T* Buscar()
{
    const TServiceLink<T> link;
    return link.Get();
}

/// The localised text of a key, wide; a blank for no key, so that a record naming nothing shows a gap.
std::u16string Localizado(const StrHandle& hClave)
{
    if (!hClave)
        return std::u16string();
    return StrHandleGetWString(GetLocalizedText(hClave).Id());
}

std::u16string Localizado(const std::string& clave)
{
    return Localizado(StrHandle(clave.c_str()));
}

template <class TSvc> std::u16string NombreDef(const TSvc* pSvc, uint32_t uIdx)
{
    const auto* pDef = pSvc != nullptr ? pSvc->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? Localizado(pDef->hName) : std::u16string();
}

/// A saved wide text of a fixed buffer, read up to its terminator or, without one, to the buffer's end
/// less the terminator's place.
template <size_t N> std::u16string TextoFijo(const char16_t (&texto)[N])
{
    // With N = 4, a buffer holding a, b, 0 gives two characters, and one holding a, b, c, d with
    // no terminator stops at n = 3 and gives abc.
    size_t n = 0;
    while (n + 1 < N && texto[n] != 0)
        ++n;
    return std::u16string(texto, n);
}

// Indexed by the diplomatic state of the record, so the order matters: state 2 gives the PAZ key.
// ImprimirEvento checks the range against a literal 4, which has to move with this array's length.
const char* const kEstados[] = {"LTEXT_NEWS_ED_GUERRA", "LTEXT_NEWS_ED_TREGUA", "LTEXT_NEWS_ED_PAZ",
                                "LTEXT_NEWS_ED_ALIANZA", "LTEXT_NEWS_ED_PAZ_UNIVERSAL"};

struct SFila
{
    int32_t tipo;
    const char* pszFormato;
};
// Decides which kinds are printed at all: one without a row gives an empty sentence even if the
// switch has a case for it. A new row needs its own case too, or the switch's default reads the
// record as a trade route.
const SFila kFilas[] = {
    {THistEventos::BATALLON_CREADO, "LTEXT_NEWS_BATALLON_CREADO"},
    {THistEventos::BARCO_CREADO, "LTEXT_NEWS_BARCO_CREADO"},
    {THistEventos::EDIFICIO_CREADO, "LTEXT_NEWS_EDIFICIO_CREADO"},
    {THistEventos::EDIFICIO_UPGRADEADO, "LTEXT_NEWS_EDIFICIO_UPGRADEADO"},
    {THistEventos::EJERCITO_MOVIDO, "LTEXT_NEWS_EJERCITO_MOVIDO"},
    {THistEventos::FLOTA_MOVIDA, "LTEXT_NEWS_FLOTA_MOVIDA"},
    {THistEventos::MANDO_ASCENDIDO, "LTEXT_NEWS_MANDO_ASCENDIDO"},
    {THistEventos::CAMBIO_GOBIERNO, "LTEXT_NEWS_CAMBIO_GOBIERNO"},
    {THistEventos::ESTADO_DIPLOMATICO, "LTEXT_NEWS_ESTADO_DIPLOMATICO"},
    {THistEventos::INVASION_PROVINCIA, "LTEXT_NEWS_INVASION_PROVINCIA"},
    {THistEventos::LIBERACION_PROVINCIA, "LTEXT_NEWS_LIBERACION_PROVINCIA"},
    {THistEventos::ASIMILACION_MILITAR, "LTEXT_NEWS_ASIMILACION_MILITAR"},
    {THistEventos::ASIMILACION_PACIFICA, "LTEXT_NEWS_ASIMILACION_PACIFICA"},
    {THistEventos::TECNOLOGIA_DESCUBIERTA, "LTEXT_NEWS_TECNOLOGIA_DESCUBIERTA"},
    {THistEventos::QUEST_HABILITADO, "LTEXT_NEWS_QUEST_HABILITADO"},
    {THistEventos::QUEST_COBRADO, "LTEXT_NEWS_QUEST_COBRADO"},
    {THistEventos::RUTA_ABIERTA, "LTEXT_NEWS_RUTA_COMERCIA_ABIERTA"},
    {THistEventos::RUTA_CERRADA, "LTEXT_NEWS_RUTA_COMERCIA_CERRADA"},
    {THistEventos::RUTA_BLOQUEADA, "LTEXT_NEWS_RUTA_COMERCIAL_BLOQUEADA"},
    {THistEventos::RUTA_DESBLOQUEADA, "LTEXT_NEWS_RUTA_COMERCIAL_DESBLOQUEADA"},
    {THistEventos::BIENVENIDA, "LTEXT_NEWS_BIENVENIDA"},
};

/// The names of one sentence, kept alive for the formatter.
class CNombres final
{
public:
    // The order of the calls is the order of the template's arguments, so an unresolved name is
    // still added, as an empty text, to keep the later ones in place.
    void Add(std::u16string texto) { m_Textos.push_back(std::move(texto)); }
    StrHandle Componer(const std::u16string& formato) const
    {
        // The arguments are views into m_Textos, which must stay unchanged until FormatTextV
        // returns.
        std::vector<CFmtArg> args;
        args.reserve(m_Textos.size());
        for (const std::u16string& texto : m_Textos)
            args.emplace_back(std::u16string_view(texto));
        std::u16string frase = FormatTextV(formato, args);
        // The sentence's buffer ends there; a longer one is cut, not overrun.
        if (frase.size() > CImprentaNoticias::kMaxTexto)
            frase.resize(CImprentaNoticias::kMaxTexto);
        return StrHandle(std::u16string_view(frase));
    }

private:
    std::vector<std::u16string> m_Textos;
};

// The uID parameters go through the players, the state or the map, while the uIdx ones index
// definition tables directly. The services are held by reference, so an object of this class must
// not outlive the printer.
class CNombrador final
{
public:
    explicit CNombrador(const CImprentaNoticias::SServicios& s) : m_S(s) {}

    std::u16string Jugador(uint32_t uID) const
    {
        // The player's name is itself treated as a text key and localised.
        const StrHandle* pNombre = m_S.pJugadores != nullptr ? m_S.pJugadores->GetNombreJugador(uID) : nullptr;
        return pNombre != nullptr ? Localizado(*pNombre) : std::u16string();
    }
    std::u16string ProvinciaP(uint32_t uID) const
    {
        // Builds the key from the definition id in the state's map data: an id ROMA would give
        // LTEXT_PROVINCIA_ROMA. Neither the map service nor the province definitions are needed,
        // unlike in ProvinciaN.
        const StrHandle hID = m_S.pEstado != nullptr ? m_S.pEstado->GetDatosMapa().GetIDDefProvincia(uID)
                                                     : StrHandle();
        return hID ? Localizado(std::string("LTEXT_PROVINCIA_") + hID.Text()) : std::u16string();
    }
    std::u16string ProvinciaN(uint32_t uID) const
    {
        // Goes through the province object and its definition's hName, so a missing map service
        // blanks this name even where ProvinciaP could still give one.
        const CProvincia* pProvincia = m_S.pMapa != nullptr ? m_S.pMapa->GetProvincia(uID) : nullptr;
        return pProvincia != nullptr ? NombreDef(m_S.pDefProvincias, pProvincia->GetIdxIDDef()) : std::u16string();
    }
    std::u16string Batallon(uint32_t uIdx) const { return NombreDef(m_S.pDefTropas, uIdx); }
    std::u16string Barco(uint32_t uIdx) const
    {
        // A ship's definition id serves as the text key as it is, with no prefix and no hName.
        return m_S.pDefBarcos != nullptr ? Localizado(m_S.pDefBarcos->GetIDFromIdx(uIdx)) : std::u16string();
    }
    std::u16string Edificio(uint32_t uIdx) const { return NombreDef(m_S.pDefConstrucciones, uIdx); }
    std::u16string Rango(uint32_t uIdx) const
    {
        // The rank is an index into the troop definitions, but its key is LTEXT_ plus the id, not
        // the hName that Batallon uses from the same table.
        const StrHandle hID = m_S.pDefTropas != nullptr ? m_S.pDefTropas->GetIDFromIdx(uIdx) : StrHandle();
        return hID ? Localizado(std::string("LTEXT_") + hID.Text()) : std::u16string();
    }
    std::u16string Pais(uint32_t uIDPais) const
    {
        // The country id finds the state's record, whose uIdxIDDefThis then finds the definition
        // id for the key; a miss at either step blanks the name.
        const sPais* pPais = m_S.pEstado != nullptr ? m_S.pEstado->GetDatosMapa().GetPais(uIDPais) : nullptr;
        const StrHandle hID = pPais != nullptr && m_S.pDefPaises != nullptr
                                  ? m_S.pDefPaises->GetIDFromIdx(pPais->uIdxIDDefThis)
                                  : StrHandle();
        return hID ? Localizado(std::string("LTEXT_PAIS_") + hID.Text()) : std::u16string();
    }
    std::u16string Tecnologia(uint32_t uIdx) const { return NombreDef(m_S.pDefTecnologias, uIdx); }
    std::u16string Quest(uint32_t uIdx) const { return NombreDef(m_S.pDefQuests, uIdx); }
    std::u16string Capital(uint32_t uIdx) const { return NombreDef(m_S.pDefCapitales, uIdx); }

private:
    const CImprentaNoticias::SServicios& m_S;
};
} // namespace

CImprentaNoticias::CImprentaNoticias()
{
    // A service missing when the printer is built stays null for its whole life, and the names
    // that need it stay blank.
    m_Servicios.pEstado = Buscar<CEstadoJuego>();
    m_Servicios.pJugadores = Buscar<svcGestorJugadores>();
    m_Servicios.pDefConstrucciones = Buscar<svcDefConstrucciones>();
    m_Servicios.pDefTropas = Buscar<svcDefTropas>();
    m_Servicios.pDefPaises = Buscar<svcDefPaises>();
    m_Servicios.pDefBarcos = Buscar<svcDefBarcos>();
    m_Servicios.pDefCapitales = Buscar<svcDefCapitales>();
    m_Servicios.pDefTecnologias = Buscar<svcDefTecnologias>();
    m_Servicios.pDefQuests = Buscar<svcDefQuests>();
    m_Servicios.pDefProvincias = Buscar<svcDefProvincias>();
    m_Servicios.pMapa = Buscar<svcMapaGestion>();
}

StrHandle CImprentaNoticias::ImprimirEvento(const THistEventos& e) const
{
    const SFila* pFila = nullptr;
    for (const SFila& fila : kFilas)
        if (fila.tipo == e.tipo)
            pFila = &fila;
    if (pFila == nullptr)
        return StrHandle(std::u16string_view());
    const CNombrador n(m_Servicios);
    CNombres args;
    switch (e.tipo)
    {
    case THistEventos::BATALLON_CREADO:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Batallon(e.entidadCreada.uIdxEntidad));
        args.Add(n.ProvinciaP(e.entidadCreada.uIDProvincia));
        break;
    case THistEventos::BARCO_CREADO:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Barco(e.entidadCreada.uIdxEntidad));
        args.Add(n.ProvinciaP(e.entidadCreada.uIDProvincia));
        break;
    case THistEventos::EDIFICIO_CREADO:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Edificio(e.entidadCreada.uIdxEntidad));
        args.Add(n.ProvinciaP(e.entidadCreada.uIDProvincia));
        break;
    case THistEventos::EDIFICIO_UPGRADEADO:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Edificio(e.entidadUpgradeada.uIdxEntidadUp));
        args.Add(n.Edificio(e.entidadUpgradeada.uIdxEntidadReq));
        args.Add(n.ProvinciaP(e.entidadUpgradeada.uIDProvincia));
        break;
    case THistEventos::EJERCITO_MOVIDO:
    case THistEventos::FLOTA_MOVIDA:
        args.Add(n.Jugador(e.uIDJugador));
        // Moves name their provinces through ProvinciaN; the other events that name a province use
        // ProvinciaP.
        args.Add(n.ProvinciaN(e.ejercitoMovido.uIDProvSrc));
        args.Add(n.ProvinciaN(e.ejercitoMovido.uIDProvDest));
        break;
    case THistEventos::MANDO_ASCENDIDO:
        args.Add(n.Jugador(e.uIDJugador));
        // wszMando is stored as plain text, not as a key, so it is not localised.
        args.Add(TextoFijo(e.mandoAscendido.wszMando));
        args.Add(n.Rango(e.mandoAscendido.uIdxMandoAscendido));
        break;
    case THistEventos::CAMBIO_GOBIERNO:
    {
        args.Add(n.Jugador(e.uIDJugador));
        // szName holds a text key in wide characters; an empty one is passed on as an empty name
        // without a lookup.
        const std::u16string gobierno = TextoFijo(e.cambioGobierno.szName);
        args.Add(gobierno.empty() ? gobierno : Localizado(StrHandle(std::u16string_view(gobierno))));
        break;
    }
    case THistEventos::ESTADO_DIPLOMATICO:
    {
        // A signed number from the record, checked before it indexes kEstados: -1 or 5 prints the
        // fixed text instead.
        const int32_t estado = e.estadoDiplomatico.estado;
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(estado >= 0 && estado <= 4 ? Localizado(StrHandle(kEstados[estado]))
                                            : std::u16string(u"ESTADO_NO_ENCONTRADO"));
        args.Add(n.Jugador(e.estadoDiplomatico.uIDJugDest));
        break;
    }
    case THistEventos::INVASION_PROVINCIA:
    case THistEventos::LIBERACION_PROVINCIA:
        // The province comes before the player here, the reverse of the cases above.
        args.Add(n.ProvinciaP(e.accionMilitarEnProv.uIDProvincia));
        args.Add(n.Jugador(e.uIDJugador));
        break;
    case THistEventos::ASIMILACION_MILITAR:
    case THistEventos::ASIMILACION_PACIFICA:
        args.Add(n.Pais(e.asimilacionPais.uIDPais));
        args.Add(n.Jugador(e.uIDJugador));
        break;
    case THistEventos::TECNOLOGIA_DESCUBIERTA:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Tecnologia(e.tecnologiaDescubierta.uIdxTecnologia));
        break;
    case THistEventos::QUEST_HABILITADO:
    case THistEventos::QUEST_COBRADO:
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Quest(e.quest.uIdxQuest));
        break;
    case THistEventos::BIENVENIDA:
        args.Add(n.Jugador(e.uIDJugador));
        break;
    // Reached only by kinds that have a row in kFilas but no case here, since the others have
    // already returned.
    default: // the four trade-route kinds
        args.Add(n.Jugador(e.uIDJugador));
        args.Add(n.Capital(e.rutaComercial.uIdxCapitalSrc));
        args.Add(n.Capital(e.rutaComercial.uIdxCapitalDest));
        break;
    }
    return args.Componer(Localizado(StrHandle(pFila->pszFormato)));
}

StrHandle CImprentaNoticias::ImprimirBatalla(const THistBatalla& batalla) const
{
    const CNombrador n(m_Servicios);
    CNombres args;
    args.Add(n.Jugador(batalla.uIDJugAtacante));
    // Results 1 and 4 count as a win for the attacker, the first name of the sentence; every other
    // value, an unexpected one included, reads as a loss.
    const bool bGana = batalla.resultado == 1 || batalla.resultado == 4;
    args.Add(Localizado(StrHandle(bGana ? "LTEXT_NEWS_WINS" : "LTEXT_NEWS_LOSES")));
    args.Add(n.Jugador(batalla.uIDJugDefensor));
    args.Add(n.ProvinciaP(batalla.uIDProv));
    return args.Componer(Localizado(StrHandle("LTEXT_NEWS_BATALLA")));
}

void AnyadirTextoNoticia(CUIC_ListBoxText* pLista, const StrHandle& hTexto, bool bSeguir,
                         std::optional<uint32_t> colour)
{
    if (pLista == nullptr)
        return;
    const std::u16string texto = hTexto ? StrHandleGetWString(hTexto.Id()) : std::u16string();
    size_t inicio = 0;
    bool bPartido = true;
    // Uno\NDos has its mark at 3: the first pass adds Uno and moves inicio to 5, the second finds
    // no mark, adds Dos and ends.
    while (bPartido)
    {
        bPartido = false;
        size_t fin = texto.size();
        const size_t barra = texto.find(u'\\', inicio);
        if (barra != std::u16string::npos && barra + 1 < texto.size() &&
            (texto[barra + 1] == u'N' || texto[barra + 1] == u'n'))
        {
            fin = barra;
            bPartido = true;
        }
        std::u16string linea = texto.substr(inicio, fin - inicio);
        // An empty part comes from an empty text, two marks in a row or a mark at either end.
        if (linea.empty())
            linea = u" ";
        pLista->AddText(StrHandle(std::u16string_view(linea)), bSeguir, colour);
        // Skips the two characters of the mark. After a mark that ends the text inicio equals the
        // size, which substr accepts and answers with an empty part.
        inicio = fin + 2;
    }
}
