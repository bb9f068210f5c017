// svcDefsNombres: the names file's list sizes, the nation tables and the names built from the text tables.
#include "campaign/world/players/DefsNombres.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include <string>

namespace
{
// Hands out names for armies, ships and fleets by turning a player into a nation index, the index
// into a pair of counters in the campaign state, and the counters into numbered text keys. Cargar
// sets the list sizes the counters wrap at, so it has to run before names are drawn. Nombrar then
// reads the current name and round, moves the counters on and joins name and title. Progress lives
// in the state's m_infoNombres, and nations with the same index share it, so naming a ship for one
// moves the next name of the others.
struct SNacion
{
    const char* pszClave;
    uint32_t uIdx;
};

// In the order they are tested.
const SNacion kNaciones[] = {
    {"JUG_HANNOVER", 13},     {"JUG_SAJONIA", 13},      {"JUG_OTOMANO", 15},   {"JUG_EGIPTO", 15},
    {"JUG_TRIPOLITANIA", 15}, {"JUG_TUNEZ", 15},        {"JUG_MARRUECOS", 15}, {"JUG_DOS_SICILIAS", 14},
    {"JUG_EPAPALES", 14},     {"JUG_PIAMONTE", 14},     {"JUG_LOMBARDIA", 14}, {"JUG_FRANCIA", 0},
    {"JUG_GRAN_BRETANYA", 1}, {"JUG_RUSIA", 2},         {"JUG_PRUSIA", 3},     {"JUG_AUSTRIA", 4},
    {"JUG_ESPANYA", 5},       {"JUG_BATAVIA", 6},       {"JUG_POLONIA", 7},    {"JUG_PORTUGAL", 8},
    {"JUG_DINAMARCA", 9},     {"JUG_SUECIA", 10},       {"JUG_RHELVETICA", 11}, {"JUG_MOLDAVIA", 12},
};

// Only the three indices that several keys share have a group key; null tells GetClaveGrupo to use
// the player's own. These numbers must stay in step with kNaciones: JUG_HANNOVER and JUG_SAJONIA
// both give 13, so both draw from JUG_GERMANICO.
const char* ClaveDeGrupo(uint32_t uIdxNacion)
{
    switch (uIdxNacion)
    {
    case 13:
        return "JUG_GERMANICO";
    case 15:
        return "JUG_ARABE";
    case 14:
        return "JUG_ITALIANO";
    default:
        return nullptr;
    }
}

// An empty handle becomes an empty string before its text is asked for, so Componer still gets two
// usable arguments when a key has no text.
std::u16string TextoLocalizado(const std::string& clave)
{
    const StrHandle hTexto = GetLocalizedText(StrHandle(clave.c_str()));
    return hTexto ? std::u16string(StrHandleGetTextW(hTexto.Id())) : std::u16string();
}

/// The template filled with its one text argument, cut to the longest name.
StrHandle Componer(const std::u16string& plantilla, const std::u16string& argumento)
{
    std::u16string nombre = FormatText(std::u16string_view(plantilla), std::u16string_view(argumento));
    // Sizes count UTF-16 units: a result of 1030 units loses its last 7.
    if (nombre.size() > svcDefsNombres::kMaxNombre)
        nombre.resize(svcDefsNombres::kMaxNombre);
    return StrHandle(std::u16string_view(nombre));
}

// Writes the sizes and leaves the running counters alone, so loading the file over a resumed
// campaign does not restart its names. A size of 0 makes Nombrar wrap at once and stay on number
// 0.
void SetTamanyos(TInfo_Nombre& info, const CSBNode& nodo)
{
    info.uNumNombres = static_cast<uint32_t>(nodo.GetChild("NUM_NOMBRES").GetInt(0));
    info.uNumTitulos = static_cast<uint32_t>(nodo.GetChild("NUM_TITULOS").GetInt(0));
}
} // namespace

svcDefsNombres::svcDefsNombres()
{
    CTreeAttachment tree;
    // Outside a tree both pointers stay null, which the methods test for before use.
    if (tree.GetTree() != nullptr)
    {
        m_pEstado = tree.GetTree()->FindService<CEstadoJuego>();
        m_pConverter = tree.GetTree()->FindService<svcIdxDefsConverter>();
    }
    tree.Attach<svcDefsNombres>(this);
}

svcDefsNombres::svcDefsNombres(CEstadoJuego* pEstado, const svcIdxDefsConverter* pConverter)
    : m_pEstado(pEstado), m_pConverter(pConverter)
{
}

StrHandle svcDefsNombres::GetDefJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || m_pConverter == nullptr)
        return StrHandle();
    return m_pConverter->GetIDFromIdx(pJugador->uIdxIDDef, DEFCTX_JUGADORES);
}

uint32_t svcDefsNombres::GetIdxNacion(uint32_t uIDJugador) const
{
    const StrHandle hDef = GetDefJugador(uIDJugador);
    // An unknown player has an empty key, which equals no entry and so ends at kNacionSinContador.
    const std::string clave = hDef ? hDef.Text() : "";
    for (const SNacion& nacion : kNaciones)
        if (clave == nacion.pszClave)
            return nacion.uIdx;
    return kNacionSinContador;
}

StrHandle svcDefsNombres::GetClaveGrupo(uint32_t uIDJugador) const
{
    const char* pszGrupo = ClaveDeGrupo(GetIdxNacion(uIDJugador));
    return pszGrupo != nullptr ? StrHandle(pszGrupo) : GetDefJugador(uIDJugador);
}

TInfo_Nombre* svcDefsNombres::Contador(uint32_t uIDJugador, bool bBarcos) const
{
    const uint32_t uIdx = GetIdxNacion(uIDJugador);
    // The range test must come before the table is indexed: kNacionSinContador is a normal result
    // of GetIdxNacion, not an error.
    if (m_pEstado == nullptr || uIdx >= CDatosMapaGestion::kNumInfoNombres)
        return nullptr;
    TInfo_Nombres_Jugador& info = m_pEstado->GetDatosMapa().m_infoNombres[uIdx];
    return bBarcos ? &info.barcos : &info.mandos;
}

bool svcDefsNombres::Cargar(const StrHandle& hFile)
{
    CSBNode root;
    // The file is read before the state is tested, so the result is about the file even when there
    // is no state to fill.
    m_bInitd = root.LoadFile(hFile);
    if (m_pEstado == nullptr)
        return m_bInitd;
    for (const SJugador* pJugador = m_pEstado->FirstJugador(); pJugador != nullptr;
         pJugador = m_pEstado->NextJugador(pJugador))
    {
        // A nation without counters keeps none: nothing is written past the table.
        TInfo_Nombre* pMandos = Contador(pJugador->uIDJugador, false);
        TInfo_Nombre* pBarcos = Contador(pJugador->uIDJugador, true);
        if (pMandos == nullptr || pBarcos == nullptr)
            continue;
        const StrHandle hGrupo = GetClaveGrupo(pJugador->uIDJugador);
        const std::string grupo = hGrupo ? hGrupo.Text() : "";
        // Stands in for the file when it did not load, so the sizes drop to the fallback of 0
        // instead of keeping what the state held.
        const CSBNode vacio;
        // A JUG_SAJONIA player reads MANDO_JUG_GERMANICO and BARCO_JUG_GERMANICO. Players of one
        // group write the same sizes to the same counters, so repeating it changes nothing.
        SetTamanyos(*pMandos, m_bInitd ? root.GetChild(("MANDO_" + grupo).c_str()) : vacio);
        SetTamanyos(*pBarcos, m_bInitd ? root.GetChild(("BARCO_" + grupo).c_str()) : vacio);
    }
    return m_bInitd;
}

void svcDefsNombres::ReiniciarContadores()
{
    if (m_pEstado == nullptr)
        return;
    for (TInfo_Nombres_Jugador& info : m_pEstado->GetDatosMapa().m_infoNombres)
        for (TInfo_Nombre* pLista : {&info.mandos, &info.barcos})
        {
            pLista->uNumVuelta = 0;
            pLista->uNombreActual = 0;
        }
}

StrHandle svcDefsNombres::Nombrar(uint32_t uIDJugador, bool bBarcos)
{
    TInfo_Nombre* pContador = Contador(uIDJugador, bBarcos);
    // Both numbers are copied before the counters move, so the keys below name the entry that is
    // due now. Without counters both stay 0 and the player gets the same name each time.
    const uint32_t uNombre = pContador != nullptr ? pContador->uNombreActual : 0;
    const uint32_t uTitulo = pContador != nullptr ? pContador->uNumVuelta : 0;
    const StrHandle hGrupo = GetClaveGrupo(uIDJugador);
    const std::string claveNombre = std::string(bBarcos ? "LTEXT_GESTION_NOMBRE_BARCO_" : "LTEXT_GESTION_NOMBRE_MANDO_") +
                                    (hGrupo ? hGrupo.Text() : "") + std::to_string(uNombre);
    const std::string claveTitulo =
        std::string(bBarcos ? "LTEXT_GESTION_BARCO_TITULO" : "LTEXT_GESTION_MANDO_TITULO") + std::to_string(uTitulo);
    if (pContador != nullptr)
    {
        // The name number moves first, and the title changes only when the names run out. With 3
        // names and 2 titles the name and title numbers run 0-0, 1-0, 2-0, 0-1, 1-1, 2-1 and then
        // 0-0 again.
        if (++pContador->uNombreActual >= pContador->uNumNombres)
        {
            pContador->uNombreActual = 0;
            if (++pContador->uNumVuelta >= pContador->uNumTitulos)
                pContador->uNumVuelta = 0;
        }
    }
    std::u16string titulo = TextoLocalizado(claveTitulo);
    // The text files write a missing title as a backslash and a zero.
    if (titulo == u"\\0")
        titulo.clear();
    // The name's own text is the template, and the title is the argument that fills it.
    return Componer(TextoLocalizado(claveNombre), titulo);
}

StrHandle svcDefsNombres::NombreMando(uint32_t uIDJugador)
{
    return Nombrar(uIDJugador, false);
}

StrHandle svcDefsNombres::NombreBarco(uint32_t uIDJugador)
{
    return Nombrar(uIDJugador, true);
}

uint32_t svcDefsNombres::GetNumNombresBarcoUsados(uint32_t uIDJugador) const
{
    const TInfo_Nombre* pContador = Contador(uIDJugador, true);
    // Full rounds plus the position in the current one: round 1 with 3 names and next name 2 gives
    // 5. The figure falls back to 0 once the titles wrap.
    return pContador != nullptr ? pContador->uNumVuelta * pContador->uNumNombres + pContador->uNombreActual : 0;
}

void svcDefsNombres::NombrarIniciales()
{
    if (m_pEstado == nullptr)
        return;
    for (SEjercito* pEjercito = m_pEstado->FirstEjercito(); pEjercito != nullptr;
         pEjercito = m_pEstado->NextEjercito(pEjercito))
    {
        // The army draws a name even when its commander is not found; one that is found takes the
        // same name without using up another.
        pEjercito->hName = NombreMando(pEjercito->uIDJugador);
        if (SBatallon* pMando = m_pEstado->GetBatallon(pEjercito->uIDMando))
            pMando->hNombre = pEjercito->hName;
    }
    for (TFlota* pFlota = m_pEstado->FirstFlota(); pFlota != nullptr; pFlota = m_pEstado->NextFlota(pFlota))
    {
        // Read before this fleet's ships are named, so it counts the ships of earlier fleets: the
        // first fleet after a reset sees 0 and gets no number, and one that follows 5 named ships
        // gets 5.
        const uint32_t uUsados = GetNumNombresBarcoUsados(pFlota->uIDJugador);
        const std::u16string numero = uUsados > 1 ? FormatText(u"%u", uUsados) : std::u16string();
        const StrHandle hDef = GetDefJugador(pFlota->uIDJugador);
        pFlota->hNombre =
            Componer(TextoLocalizado(std::string("LTEXT_GESTION_NOMBRE_FLOTA_") + (hDef ? hDef.Text() : "")), numero);
        // An ID without a ship record is skipped and uses up no name.
        for (const uint32_t uIDBarco : pFlota->setBarcos)
            if (TBarco* pBarco = m_pEstado->GetBarco(uIDBarco))
                pBarco->hNombre = NombreBarco(pFlota->uIDJugador);
    }
}
