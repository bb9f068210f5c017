// svcCompositorMsgDiplomaticos: the readable text of a diplomatic message.
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/procs/ProcTree.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include <array>

namespace
{
// These two are finished texts, not keys, so they appear as they stand in any language.
constexpr const char16_t* kJugadorDesconocido = u"Jugador desconocido";
constexpr const char16_t* kAccionDesconocida = u"Accion desconocida";

// Indexed directly by the message type, so the order must match the type values of
// svcGestorDiplomacia. Types 0 to 10 have an entry; ComponerTexto uses kAccionDesconocida for
// anything else. The alliance text is split in two: the _PRE part is here, and the _POST part with
// the third player's name follows after the receiver.
constexpr std::array<const char*, 11> kClavesTipo = {
    "LTEXT_MD_PERMISOPASO",           "LTEXT_MD_MEJORARELACIONES",       "LTEXT_MD_DECLARACIONGUERRA",
    "LTEXT_MD_PROPOSICIONTREGUA",     "LTEXT_MD_PROPOSICIONARMISTICIO",  "LTEXT_MD_PROTECCIONMUTUA",
    "LTEXT_MD_TRATOCOMERCIALESPECIAL", "LTEXT_MD_PROPOSICIONMATRIMONIO", "LTEXT_MD_ALIANZACONTRATERCEROS_PRE",
    "LTEXT_MD_ENVIO_EFECTIVOS",       "LTEXT_MD_SOLICITUD_AYUDA_MILITAR"};

/// Unit classes counted for an offer of units: the type bits of a battalion's class, or a ship's type, with
/// the singular and plural keys.
struct SClaseEfectivo
{
    uint32_t uMascara; ///< battalions: type bits; 0 for ships
    // Compared only in rows whose mask is 0; the battalion rows carry -1.
    int32_t iTipoBarco;
    // Used for a count of exactly 1; the plural serves from 2 up.
    const char* pszSingular;
    const char* pszPlural;
};
// The masks share no bits, so a battalion with one type bit is counted in one row at most; bit
// 0x40 is in none of them and is not counted. The order of the rows is the order of the items in
// the text.
constexpr std::array<SClaseEfectivo, 7> kClases = {{
    {0x3C0000, -1, "LTEXT_MD_MANDO", "LTEXT_MD_MANDOS"},
    {0x3F, -1, "LTEXT_MD_INFANTERIA", "LTEXT_MD_INFANTERIAS"},
    {0xC00F80, -1, "LTEXT_MD_CABALLERIA", "LTEXT_MD_CABALLERIAS"},
    {0x3F000, -1, "LTEXT_MD_ARTILLERIA", "LTEXT_MD_ARTILLERIAS"},
    {0, 0, "LTEXT_MD_NAVIO_LINEA", "LTEXT_MD_NAVIOS_LINEA"},
    {0, 1, "LTEXT_MD_FRAGATA", "LTEXT_MD_FRAGATAS"},
    {0, 2, "LTEXT_MD_CORBETA", "LTEXT_MD_CORBETAS"},
}};

/// At most uMax - 1 characters, never ending between the two halves of a surrogate pair.
std::u16string CortarMensaje(std::u16string texto, size_t uMax)
{
    // With uMax 4, a text of 3 characters is returned whole and one of 4 is cut to 3. uMax must be
    // at least 1, because uMax - 1 is unsigned and would wrap.
    if (texto.size() < uMax)
        return texto;
    size_t n = uMax - 1;
    // If the last character kept is the first half of a pair, it goes too: in the example above
    // the cut is then to 2.
    if (n > 0 && texto[n - 1] >= 0xD800 && texto[n - 1] <= 0xDBFF)
        --n;
    texto.resize(n);
    return texto;
}

std::u16string LocalizadoMensaje(const char* pszClave)
{
    return StrHandleGetWString(GetLocalizedText(StrHandle(pszClave)).Id());
}

// No handle gives an empty text without a lookup, so a missing name leaves a gap in the sentence
// and nothing more.
std::u16string LocalizadoMensaje(const StrHandle& hClave)
{
    return hClave ? std::u16string(StrHandleGetWString(GetLocalizedText(hClave).Id())) : std::u16string();
}

/// One list item: the key's localised template filled with the argument.
template <class T> std::u16string Elemento(const char* pszClave, const T& arg)
{
    // The limit holds for each item by itself; the whole message is cut again in ComponerTexto.
    return CortarMensaje(FormatText(GetLocalizedText(StrHandle(pszClave)), arg),
                         svcCompositorMsgDiplomaticos::kMaxElemento);
}
} // namespace

// The two services are looked up once, here. If there is no tree or no such service, the methods
// that use them test for null and fall back to a default name or an empty one.
svcCompositorMsgDiplomaticos::svcCompositorMsgDiplomaticos()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_pEstado = pTree->FindService<CEstadoJuego>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
    }
}

// The pointers are only borrowed: Reset drops them without deleting, so the services must live
// until then. Any of them may be null, as each is tested before use.
void svcCompositorMsgDiplomaticos::Init(const svcMapaGestion* pMapa, const svcGestorMilitar* pMilitar,
                                        const svcGestorDiplomacia* pDiplomacia)
{
    m_pMapa = pMapa;
    m_pMilitar = pMilitar;
    m_pDiplomacia = pDiplomacia;
    m_bInit = true;
}

// Leaves the player state and the province definitions in place, since the constructor sets those
// and Init does not.
void svcCompositorMsgDiplomaticos::Reset()
{
    m_pMapa = nullptr;
    m_pMilitar = nullptr;
    m_pDiplomacia = nullptr;
    m_bInit = false;
}

// An unknown player gets the fixed fallback text, while a known player without a name gives an
// empty one.
std::u16string svcCompositorMsgDiplomaticos::NombreJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr ? LocalizadoMensaje(pJugador->hNombre) : std::u16string(kJugadorDesconocido);
}

// A player with a pact name goes by that name; otherwise the player's own name is used.
std::u16string svcCompositorMsgDiplomaticos::NombreReceptor(uint32_t uIDJugador) const
{
    const StrHandle hPacto = m_pDiplomacia != nullptr ? m_pDiplomacia->GetNombrePacto(uIDJugador) : StrHandle();
    return hPacto ? LocalizadoMensaje(hPacto) : NombreJugador(uIDJugador);
}

// Looks at all parts of an exchange, units included, whichever of the two list texts will be
// written from it.
bool svcCompositorMsgDiplomaticos::HayRecursos(const TRecursosIntercambio& r)
{
    return r.recursos.iDinero != 0 || r.recursos.iMatPrimas != 0 || r.recursos.iComida != 0 ||
           r.recursos.iPoblacion != 0 || r.prisioneros != 0 || r.setProvincias.GetCount() != 0 ||
           r.setBatallones.GetCount() != 0 || r.setBarcos.GetCount() != 0;
}

// Commas go between the items, except before the last, where the localised conjunction stands:
// three items give A,B, the conjunction, C, and two give A, the conjunction, B. One item stands
// alone and an empty list gives an empty text.
std::u16string svcCompositorMsgDiplomaticos::UnirLista(const std::vector<std::u16string>& elementos)
{
    std::u16string texto;
    for (size_t i = 0; i < elementos.size(); ++i)
    {
        if (i > 0)
            texto +=
                i + 1 == elementos.size() ? LocalizadoMensaje("LTEXT_MD_CONJUNCION") : std::u16string(u",");
        texto += elementos[i];
    }
    return texto;
}

// A province with a capital is written as the country it belonged to at the start, any other as
// the province itself.
std::u16string svcCompositorMsgDiplomaticos::TextoTierra(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia != nullptr && pProvincia->HasCapital())
    {
        // m_pMapa needs no test of its own here: a province was found, so the map is set.
        const StrHandle* pPais = m_pMapa->GetNombrePais(pProvincia->GetIDPaisInicial());
        return Elemento("LTEXT_MD_PAIS", LocalizadoMensaje(pPais != nullptr ? *pPais : StrHandle()));
    }
    // The province's name is reached in two steps, from its record in the game state to its
    // definition. If either is missing, the template is filled with an empty name.
    const sProvincia* pRegistro = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    const sDefProvincia* pDef = pRegistro != nullptr && m_pDefProvincias != nullptr
                                    ? m_pDefProvincias->GetDef(pRegistro->uIdxIDDefThis)
                                    : nullptr;
    return Elemento("LTEXT_MD_PROVINCIA", LocalizadoMensaje(pDef != nullptr ? pDef->hName : StrHandle()));
}

// Lists the amounts in a fixed order and then one item per province. Battalions and ships are left
// out; TextoEfectivos writes those.
std::u16string svcCompositorMsgDiplomaticos::TextoRecursos(const TRecursosIntercambio& r) const
{
    std::vector<std::u16string> elementos;
    const std::pair<const char*, int64_t> cantidades[] = {
        {"LTEXT_MD_DINERO", r.recursos.iDinero},         {"LTEXT_MD_COMIDA", r.recursos.iComida},
        {"LTEXT_MD_MATERIAPRIMA", r.recursos.iMatPrimas}, {"LTEXT_MD_POBLACION", r.recursos.iPoblacion},
        {"LTEXT_MD_PRISIONEROS", static_cast<int64_t>(r.prisioneros)}};
    // Amounts of zero or less give no item.
    for (const auto& [pszClave, iCantidad] : cantidades)
        if (iCantidad > 0)
            elementos.push_back(Elemento(pszClave, iCantidad));
    for (const uint32_t uIDProvincia : r.setProvincias)
        elementos.push_back(TextoTierra(uIDProvincia));
    return UnirLista(elementos);
}

// Counts the units of the offer per class and writes one item for each class present. One infantry
// battalion and three ships of type 1 give the singular infantry item and the plural frigate item,
// joined by the conjunction. Without the military service the text is empty.
std::u16string svcCompositorMsgDiplomaticos::TextoEfectivos(const TRecursosIntercambio& r) const
{
    // Runs parallel to kClases: cuentas[i] belongs to row i.
    std::array<uint32_t, kClases.size()> cuentas{};
    if (m_pMilitar != nullptr)
    {
        for (const uint32_t uID : r.setBatallones)
        {
            const uint32_t uTipo = m_pMilitar->GetTipoTropaBatallon(uID);
            for (size_t i = 0; i < kClases.size(); ++i)
                cuentas[i] += kClases[i].uMascara != 0 && (uTipo & kClases[i].uMascara) != 0 ? 1u : 0u;
        }
        for (const uint32_t uID : r.setBarcos)
        {
            const int32_t iTipo = m_pMilitar->GetTipoBarco(uID);
            // The test for mask 0 keeps ships out of the battalion rows, where a type of -1 would
            // otherwise match.
            for (size_t i = 0; i < kClases.size(); ++i)
                cuentas[i] += kClases[i].uMascara == 0 && kClases[i].iTipoBarco == iTipo ? 1u : 0u;
        }
    }
    std::vector<std::u16string> elementos;
    for (size_t i = 0; i < kClases.size(); ++i)
        if (cuentas[i] != 0)
            elementos.push_back(
                Elemento(cuentas[i] == 1 ? kClases[i].pszSingular : kClases[i].pszPlural, cuentas[i]));
    return UnirLista(elementos);
}

// Builds the sentence from left to right: sender, verb, action, receiver, third player, offer,
// then turns, ultimatum and what is asked in return. The result goes into hTexto of the message. A
// null message or one without a sender returns false and is left unchanged.
bool svcCompositorMsgDiplomaticos::ComponerTexto(TMensajeDiplomatico* pMsg) const
{
    if (pMsg == nullptr || pMsg->uIDJugadorEmisor == 0)
        return false;
    const TMensajeDiplomatico& msg = *pMsg;
    const int32_t tipo = msg.tipo;
    const bool bEnvio = tipo == svcGestorDiplomacia::MD_ENVIO_EFECTIVOS;
    std::u16string texto = NombreJugador(msg.uIDJugadorEmisor);
    bool bOfertaEscrita = false;
    if (tipo != svcGestorDiplomacia::MD_NINGUNO)
    {
        // A declaration of war has no verb before its action text. For the others an offer of
        // units comes first, whatever bExigencia says, then demand or request.
        if (tipo != svcGestorDiplomacia::MD_DECLARACIONGUERRA)
            texto += LocalizadoMensaje(bEnvio           ? "LTEXT_DIPLOMACIA_OFRECEN"
                                       : msg.bExigencia ? "LTEXT_MD_EXIGENCIA"
                                                        : "LTEXT_MD_PETICION");
        texto += tipo >= 0 && static_cast<size_t>(tipo) < kClavesTipo.size()
                     ? LocalizadoMensaje(kClavesTipo[tipo])
                     : std::u16string(kAccionDesconocida);
        if (msg.uIDJugadorReceptor != 0)
        {
            // War and mutual protection concern the receiver's whole pact, so the pact's name is
            // preferred; other messages name the player alone.
            const bool bPacto =
                tipo == svcGestorDiplomacia::MD_DECLARACIONGUERRA || tipo == svcGestorDiplomacia::MD_PROTECCIONMUTUA;
            texto += bPacto ? NombreReceptor(msg.uIDJugadorReceptor) : NombreJugador(msg.uIDJugadorReceptor);
            const bool bAlianza = tipo == svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS;
            // An alliance against a third player who is not given ends here: neither the third
            // name nor the offer is written.
            if (!bAlianza || msg.uIDJugadorTercero != 0)
            {
                if (bAlianza)
                    texto += Elemento("LTEXT_MD_ALIANZACONTRATERCEROS_POST", NombreJugador(msg.uIDJugadorTercero));
                if (HayRecursos(msg.oferta))
                {
                    texto += LocalizadoMensaje(bEnvio           ? "LTEXT_DIPLOMACIA_PROVEE"
                                               : msg.bExigencia ? "LTEXT_MD_EXIGENCIA_RECURSOS"
                                                                : "LTEXT_MD_OFERTA_RECURSOS");
                    texto += bEnvio ? TextoEfectivos(msg.oferta) : TextoRecursos(msg.oferta);
                    // Remembers that an offer is in the text, since the part about what is given
                    // in return only makes sense after one.
                    bOfertaEscrita = true;
                }
            }
        }
    }
    // Turns and ultimatum do not depend on the type, so they are added even to a message of type
    // MD_NINGUNO.
    if (msg.uTurnos != 0)
        texto += FormatText(GetLocalizedText(StrHandle("LTEXT_MD_TURNOS")), msg.uTurnos);
    if (msg.bUltimatum)
        texto += LocalizadoMensaje("LTEXT_MD_ULTIMATUM");
    // Only special trade and an offer of units name something in return. That side is written with
    // TextoRecursos in both cases, so units in it are not listed.
    if ((tipo == svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL || bEnvio) && bOfertaEscrita &&
        HayRecursos(msg.intercambio))
        texto += LocalizadoMensaje("LTEXT_MD_A_CAMBIO") + TextoRecursos(msg.intercambio);
    // The cut comes last and covers the whole sentence, so hTexto gets at most kMaxTexto - 1
    // characters, and a long message loses its end.
    pMsg->hTexto = StrHandle(std::u16string_view(CortarMensaje(std::move(texto), kMaxTexto)));
    return true;
}

#include "platform/Safeguards.h"
