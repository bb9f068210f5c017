// CConvNotificacionesGest: composing a notice's text from its template and the names its parameters give.
#include "campaign/turn/notices/ConvNotificacionesGest.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include <deque>

namespace
{
/// Cut to at most n UTF-16 units without splitting a surrogate pair.
std::u16string Cortar(std::u16string s, size_t n)
{
    if (s.size() <= n)
        return s;
    s.resize(n);
    // A high surrogate left at the end has lost its low half and is dropped, so the result can be
    // one unit short of n. With n = 255 and a pair at indices 254 and 255, 254 units remain.
    if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF)
        s.pop_back();
    return s;
}

std::u16string Ancho(const char* psz)
{
    // The text is taken literally, without the lookup in the text tables that Localizado does.
    return StrHandleGetWString(StrHandle(psz).Id());
}

/// The arguments of one composition in insertion order; texts are kept alive beside them.
class CArgumentos final
{
public:
    void Texto(std::u16string s)
    {
        // The string is stored before its argument is made, because the argument is built from a
        // view of the stored copy, not of the parameter.
        m_Textos.push_back(std::move(s));
        m_Args.emplace_back(std::u16string_view(m_Textos.back()));
    }
    // Parameters travel unsigned but are formatted as signed: 4294967246 comes out as -50.
    void Numero(uint32_t u) { m_Args.emplace_back(static_cast<int32_t>(u)); }
    std::u16string Formatear(const std::u16string& sPlantilla) const { return FormatTextV(sPlantilla, m_Args); }
    bool Vacio() const { return m_Args.empty(); }

private:
    // A deque keeps its elements in place when it grows at the end. In a vector, growth would move
    // the strings and leave the earlier views in m_Args dangling, above all for short strings held
    // inside the object.
    std::deque<std::u16string> m_Textos;
    std::vector<CFmtArg> m_Args;
};

// Works for any definitions service whose GetDef gives a pointer to something with an hName. A
// missing service and a missing definition both come out as null, which ONombre turns into the
// fallback. The pointer leads into the definition itself, so it must be used while that lives.
template <class TSvc> const StrHandle* NombreDe(const TSvc* pSvc, uint32_t uIdx)
{
    if (pSvc == nullptr)
        return nullptr;
    const auto* pDef = pSvc->GetDef(uIdx);
    return pDef != nullptr ? &pDef->hName : nullptr;
}

// These are keys, not finished texts: ONombre passes them through Localizado, so the player sees
// what the text tables give for them.
constexpr const char* kSoldado = "UNNAMED SOLDIER";
constexpr const char* kSolider = "UNNAMED SOLIDER";
constexpr const char* kProv = "UNIDENTIFIED_PROV";
constexpr const char* kCapital = "UNIDENTIFIED_CAPITAL";
constexpr const char* kMuelle = "UNIDENTIFIED_WHARF";
} // namespace

std::u16string CConvNotificacionesGest::Localizado(const StrHandle& hClave) const
{
    if (!hClave)
        return {};
    // The limit applies to each name separately, so three names add at most 765 units to a text
    // before ComponerTexto makes its own cut.
    return Cortar(StrHandleGetWString(GetLocalizedText(hClave).Id()), kMaxNombre);
}

namespace
{
/// The localised name, or the localised fallback key when there is none.
template <class F> std::u16string ONombre(const StrHandle* pNombre, const char* pszFallback, F localizar)
{
    // Two gaps end in the fallback: no record at all (null pointer) and a record whose name is
    // unset (null handle). A null or empty fallback gives an empty string, so the argument is
    // still present in the composed text and the ones after it keep their positions.
    if (pNombre != nullptr && *pNombre)
        return localizar(*pNombre);
    return pszFallback != nullptr && *pszFallback != '\0' ? localizar(StrHandle(pszFallback)) : std::u16string();
}
} // namespace

// ONombre is a free function and cannot call the private Localizado, so each member passes it this
// lambda, created where access is allowed. It captures this and works only inside member
// functions.
#define CONV_LOC [this](const StrHandle& h) { return Localizado(h); }

std::u16string CConvNotificacionesGest::NombreJugador(uint32_t uID, const char* pszFallback) const
{
    // The parameter is the id of a player in the running game; NombreDefJugador takes a definition
    // index instead. The two numberings must not be mixed when a kind is added to Componer.
    const SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uID) : nullptr;
    return ONombre(pJugador != nullptr ? &pJugador->hNombre : nullptr, pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreDefJugador(uint32_t uIdx) const
{
    return ONombre(NombreDe(m_Servicios.pDefJugadores, uIdx), nullptr, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombrePaisDef(uint32_t uIdx, const char* pszFallback) const
{
    // Expects a definition index. For the id of a country on the map use NombrePais, which finds
    // the index first.
    return ONombre(NombreDe(m_Servicios.pDefPaises, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreProvinciaDef(uint32_t uIdx, const char* pszFallback) const
{
    return ONombre(NombreDe(m_Servicios.pDefProvincias, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreCapitalDef(uint32_t uIdx, const char* pszFallback) const
{
    return ONombre(NombreDe(m_Servicios.pDefCapitales, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombrePuertoDef(uint32_t uIdx, const char* pszFallback) const
{
    return ONombre(NombreDe(m_Servicios.pDefPuertos, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreTecnologiaDef(uint32_t uIdx) const
{
    return ONombre(NombreDe(m_Servicios.pDefTecnologias, uIdx), nullptr, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreConstruccionDef(uint32_t uIdx) const
{
    return ONombre(NombreDe(m_Servicios.pDefConstrucciones, uIdx), nullptr, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreTropaDef(uint32_t uIdx) const
{
    return ONombre(NombreDe(m_Servicios.pDefTropas, uIdx), nullptr, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreQuestDef(uint32_t uIdx, const char* pszFallback) const
{
    return ONombre(NombreDe(m_Servicios.pDefQuests, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreSisPoliticoDef(uint32_t uIdx, const char* pszFallback) const
{
    return ONombre(NombreDe(m_Servicios.pDefSisPoliticos, uIdx), pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombrePais(uint32_t uID) const
{
    const sPais* pPais = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(uID) : nullptr;
    // The lookup has two steps, from map id to country record and from its definition index to the
    // name. A failure in either gives an empty string, as no fallback is passed on.
    return pPais != nullptr ? NombrePaisDef(pPais->uIdxIDDefThis) : std::u16string();
}

std::u16string CConvNotificacionesGest::NombreProvincia(uint32_t uID) const
{
    const sProvincia* pProvincia =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uID) : nullptr;
    // Same two steps as NombrePais: the id finds the province on the map, and the record's index
    // finds the definition that holds the name.
    return pProvincia != nullptr ? NombreProvinciaDef(pProvincia->uIdxIDDefThis) : std::u16string();
}

std::u16string CConvNotificacionesGest::NombreBatallon(uint32_t uID, const char* pszFallback) const
{
    // The name is the battalion's own, from its record in the state; the name of its troop type
    // comes from TipoTropaBatallon.
    const SBatallon* pBatallon = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBatallon(uID) : nullptr;
    return ONombre(pBatallon != nullptr ? &pBatallon->hNombre : nullptr, pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreBarco(uint32_t uID, const char* pszFallback) const
{
    const TBarco* pBarco = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarco(uID) : nullptr;
    return ONombre(pBarco != nullptr ? &pBarco->hNombre : nullptr, pszFallback, CONV_LOC);
}

std::u16string CConvNotificacionesGest::NombreHeredero(uint32_t uID) const
{
    const THeredero* pHeredero = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetHeredero(uID) : nullptr;
    return ONombre(pHeredero != nullptr ? &pHeredero->hNombre : nullptr, nullptr, CONV_LOC);
}

std::u16string CConvNotificacionesGest::TipoTropaBatallon(uint32_t uID) const
{
    const SBatallon* pBatallon = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBatallon(uID) : nullptr;
    // Only the state and the converter are needed here. The troop definitions are not consulted,
    // because the text key is built from the ID.
    if (pBatallon == nullptr || m_Servicios.pConverter == nullptr)
        return {};
    const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(pBatallon->uIdxIDDef, DEFCTX_TROPAS);
    if (!hID)
        return {};
    // The key is the definition's ID with a prefix: a troop with ID "X" is looked up as "LTEXT_X".
    return Localizado(StrHandle(std::string("LTEXT_") + hID.Text()));
}

std::u16string CConvNotificacionesGest::NombreRama(uint32_t uIdx) const
{
    return m_Servicios.pDefArbolTecnologias != nullptr
               ? Localizado(m_Servicios.pDefArbolTecnologias->GetNombreRamaLista(uIdx))
               : std::u16string();
}

std::u16string CConvNotificacionesGest::TextoIntercambio(uint32_t uID) const
{
    const auto it = m_Intercambios.find(uID);
    // The text exists only between AnotarIntercambio and OlvidarIntercambio, so a notice must be
    // composed before its exchange is forgotten. After that the number finds nothing and the
    // literal fallback is shown, untranslated.
    return it != m_Intercambios.end() ? Cortar(it->second.sTexto, kMaxTexto) : Ancho("INCORRECT RESOURCES");
}

std::u16string CConvNotificacionesGest::TextoMensajeDiplomatico(uint32_t uIDJugador, uint32_t uIndice) const
{
    if (m_Servicios.pEstado == nullptr)
        return {};
    CDatosIAGestion* pIA = m_Servicios.pEstado->GetDatosIAGestion();
    // HayIA is asked before GetIADiplomatica, whose result is used without any further test.
    if (pIA == nullptr || !pIA->HayIA(uIDJugador))
        return {};
    const std::vector<TMensajeDiplomatico>& mensajes = pIA->GetIADiplomatica(uIDJugador).vMensajes;
    // The index is checked before the element is read. It is a position in the player's current
    // message list, so it names the right message only while that list keeps its order.
    if (uIndice >= mensajes.size() || !mensajes[uIndice].hTexto)
        return {};
    // The message text is used as stored, without a localisation lookup, and is cut to the length
    // of a whole text instead of that of a name.
    return Cortar(StrHandleGetWString(mensajes[uIndice].hTexto.Id()), kMaxTexto);
}

int32_t CConvNotificacionesGest::TipoMensajeDiplomatico(uint32_t uIDJugador, uint32_t uIndice) const
{
    if (m_Servicios.pEstado == nullptr)
        return -1;
    CDatosIAGestion* pIA = m_Servicios.pEstado->GetDatosIAGestion();
    if (pIA == nullptr || !pIA->HayIA(uIDJugador))
        return -1;
    const std::vector<TMensajeDiplomatico>& mensajes = pIA->GetIADiplomatica(uIDJugador).vMensajes;
    // The path is the same as in TextoMensajeDiplomatico, so the icon and the text of a notice
    // refer to the same message. The -1 matches no case in ImagenMensaje.
    return uIndice < mensajes.size() ? mensajes[uIndice].tipo : -1;
}

#undef CONV_LOC

StrHandle CConvNotificacionesGest::ComponerTexto(const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                                 const StrHandle& hFormato) const
{
    const sInfoNotificacion* pInfo = FindInfo(hCodigo);
    // An override that is set but has no characters counts as none, so the notice falls back to
    // its own template.
    const bool bFormato = hFormato && StrHandleGetLength(hFormato.Id()) > 0;
    // A key the file lacks, without an override, shows as the key itself, so the gap is visible.
    const StrHandle hPlantilla = bFormato ? hFormato : pInfo != nullptr ? pInfo->hText : hCodigo;
    // The override is also looked up as a text key, just like the template from the table. This
    // cut limits the template alone.
    const std::u16string sPlantilla =
        Cortar(StrHandleGetWString(GetLocalizedText(hPlantilla).Id()), kMaxTexto);
    // A key absent from the table can still have a known kind, so an override text for it gets its
    // arguments filled in.
    const int32_t tipo = pInfo != nullptr ? pInfo->tipo : GetTipo(hCodigo);
    // The second cut is needed because names lengthen the text: a template of 1000 units that
    // takes a name of 100 would otherwise exceed 1023.
    return StrHandle(std::u16string_view(Cortar(Componer(tipo, sPlantilla, params), kMaxTexto)));
}

std::u16string CConvNotificacionesGest::Componer(int32_t tipo, const std::u16string& sPlantilla,
                                                 const std::vector<uint32_t>& params) const
{
    // A list shorter than the kind needs reads 0 for the missing parameters.
    const auto P = [&params](size_t i) { return i < params.size() ? params[i] : 0u; };
    // The order of the Texto and Numero calls is the order in which the template receives its
    // arguments. Changing it in a case changes the meaning of every translated template of that
    // kind.
    CArgumentos a;
    // Each case fixes what its parameters mean, and the same position can be an id in the state
    // for one kind and a definition index for another. The lookup chosen here must match what the
    // poster of the notice put in the list.
    switch (tipo)
    {
    case 99: case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 137:
        a.Numero(P(0));
        break;
    case 0:
        a.Texto(NombreTecnologiaDef(P(0)));
        break;
    case 2:
        a.Texto(NombreConstruccionDef(P(0)));
        a.Texto(NombreProvincia(P(1)));
        break;
    case 3:
        a.Texto(NombreBatallon(P(0)));
        break;
    case 4:
        a.Texto(NombreRama(P(0)));
        a.Texto(NombreRama(P(1)));
        a.Texto(NombreRama(P(2)));
        break;
    case 5:
    case 6:
    {
        // The parameter is the number of a string handle holding the level's ID, not an index.
        // Zero stands for no handle, so it is tested before Share is called.
        const sDefNivelTecnologia* pNivel =
            m_Servicios.pDefNivelesTecnologias != nullptr && P(0) != 0
                ? m_Servicios.pDefNivelesTecnologias->GetDefByID(StrHandle::Share(P(0)))
                : nullptr;
        // The level's welcome text replaces the template and is returned without formatting, so
        // any placeholder in it would stay as written.
        if (tipo == 5)
            return pNivel != nullptr && StrHandleGetLength(pNivel->hWelcome.Id()) > 0
                       ? Cortar(StrHandleGetWString(GetLocalizedText(pNivel->hWelcome).Id()), kMaxTexto)
                       : sPlantilla;
        // With no level or no reward text the template is returned as it stands, without
        // arguments.
        if (pNivel == nullptr || StrHandleGetLength(pNivel->hReward.Id()) == 0)
            return sPlantilla;
        a.Texto(NombreConstruccionDef(pNivel->uIdxEdificio));
        // The format here is the reward text of the level, not the notice's template; the
        // building's name is its only argument.
        return a.Formatear(Cortar(StrHandleGetWString(GetLocalizedText(pNivel->hReward).Id()), kMaxTexto));
    }
    case 7:
        a.Numero(P(0));
        a.Texto(NombreJugador(P(1), kSoldado));
        break;
    case 8:
        a.Texto(NombreJugador(P(0), kSolider));
        break;
    case 9: case 12: case 13: case 85: case 92: case 93:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(NombreJugador(P(1), kSolider));
        break;
    case 14: case 34: case 37: case 38: case 40: case 41: case 42: case 44: case 45: case 47: case 48: case 50:
    case 51: case 52: case 54: case 55: case 56: case 58: case 59: case 60: case 62: case 63: case 64: case 66:
    case 67: case 68: case 70: case 71: case 72: case 73: case 80: case 86: case 95: case 97: case 155:
    case 156: case 157:
        a.Texto(NombreJugador(P(0), kSoldado));
        break;
    case 15: case 16: case 17:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(NombreJugador(P(1), kSolider));
        a.Texto(NombreJugador(P(2), kSolider));
        break;
    case 18:
        // The kind takes two arguments, and both are the country in parameter 0.
        a.Texto(NombrePais(P(0)));
        a.Texto(NombrePais(P(0)));
        break;
    case 19:
        a.Texto(NombrePais(P(0)));
        break;
    case 20:
        a.Texto(NombreProvincia(P(0)));
        a.Texto(NombrePais(P(1)));
        break;
    case 21:
        // The arguments run against the parameter order: the player, parameter 1, comes first and
        // the province second. An unknown player gives an empty name.
        a.Texto(NombreJugador(P(1), nullptr));
        a.Texto(NombreProvincia(P(0)));
        break;
    case 22:
        a.Texto(NombreProvincia(P(0)));
        a.Texto(NombrePais(P(1)));
        a.Numero(P(2));
        break;
    case 23:
        a.Texto(NombrePais(P(0)));
        a.Texto(NombrePais(P(1)));
        break;
    case 24: case 25:
        a.Texto(NombreQuestDef(P(0)));
        break;
    case 26: case 122: case 129: case 143: case 144:
        a.Texto(NombrePaisDef(P(0)));
        break;
    case 27:
        a.Texto(NombreTropaDef(P(0)));
        a.Texto(NombreProvincia(P(1)));
        break;
    case 28:
        a.Texto(NombreProvincia(P(0)));
        break;
    case 29:
    {
        a.Texto(NombreProvincia(P(0)));
        const SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(P(1)) : nullptr;
        // A player found means that the state exists, so it is used here without another test. The
        // country shown is the one the player started with, not one held now.
        const sPais* pPais = pJugador != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(pJugador->uIDPaisInicial)
                                                 : nullptr;
        a.Texto(pPais != nullptr ? NombrePaisDef(pPais->uIdxIDDefThis) : std::u16string());
        break;
    }
    case 30: case 31: case 32:
        // An index outside the player's messages composes with an empty text.
        a.Texto(params.size() >= 2 ? TextoMensajeDiplomatico(P(0), P(1)) : std::u16string());
        break;
    case 33: case 36: case 46: case 96:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Numero(P(1));
        break;
    case 35:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(TextoIntercambio(P(1)));
        a.Numero(P(2));
        break;
    case 39:
    {
        const auto it = m_Intercambios.find(P(1));
        // The amount comes from the noted exchange, not from the parameter list, and is 0 once the
        // exchange is forgotten. A negative amount survives the cast because Numero converts it
        // back.
        a.Numero(static_cast<uint32_t>(it != m_Intercambios.end() ? it->second.iDinero : 0));
        a.Texto(NombreJugador(P(0), kSoldado));
        break;
    }
    case 43: case 49: case 53: case 65: case 69:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(TextoIntercambio(P(1)));
        break;
    case 57:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(TextoIntercambio(P(1)));
        a.Texto(TextoIntercambio(P(2)));
        break;
    case 61:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Numero(P(1));
        a.Numero(P(2));
        break;
    case 74:
        a.Texto(NombreConstruccionDef(P(0)));
        break;
    case 75:
        a.Texto(NombreBarco(P(0), "UNIDENTIFIED_SHIP"));
        a.Texto(NombreProvinciaDef(P(1), kMuelle));
        break;
    case 76:
        a.Texto(NombreProvinciaDef(P(0), kProv));
        a.Texto(TipoTropaBatallon(P(1)));
        a.Texto(NombreBatallon(P(1), "UNIDENTIFIED BATTALLION"));
        break;
    case 77:
    case 78:
    case 79:
        // Kind 77 names capitals and 78 names ports, while 79 chooses by its third parameter. With
        // {4, 7} that parameter is missing and reads 0, so 4 and 7 are taken as ports; with {4, 7,
        // 1} they are capitals.
        if (tipo == 77 || (tipo == 79 && P(2) != 0))
        {
            a.Texto(NombreCapitalDef(P(0), kProv));
            a.Texto(NombreCapitalDef(P(1), kCapital));
        }
        else
        {
            a.Texto(NombrePuertoDef(P(0), kMuelle));
            a.Texto(NombrePuertoDef(P(1), kMuelle));
        }
        break;
    case 81:
        a.Texto(NombreCapitalDef(P(0), kCapital));
        a.Texto(NombreJugador(P(1), kSoldado));
        break;
    case 83:
        a.Texto(NombreJugador(P(0), kSoldado));
        a.Texto(NombreProvinciaDef(P(1), kProv));
        break;
    case 84:
        a.Texto(NombreProvinciaDef(P(0), kProv));
        a.Texto(NombreJugador(P(1), kSoldado));
        break;
    case 87: case 91: case 116:
        a.Texto(NombreCapitalDef(P(0), kCapital));
        break;
    case 88:
        // The player is the second parameter but the first argument.
        a.Texto(NombreJugador(P(1), "UNNAMED PLAYER"));
        a.Texto(NombreCapitalDef(P(0), kCapital));
        break;
    case 89:
        a.Texto(NombreJugador(P(0), "UNNAMED PLAYER"));
        a.Texto(NombreQuestDef(P(1), "UNIDENTIFIED QUEST"));
        break;
    case 94:
        a.Texto(NombreSisPoliticoDef(P(0), "UNIDENTIFIED_POLITICSYS"));
        break;
    case 98:
        a.Texto(NombreProvinciaDef(P(0), kProv));
        break;
    case 112:
        a.Texto(NombreBarco(P(0)));
        break;
    case 113: case 114: case 115:
        a.Texto(TipoTropaBatallon(P(0)));
        a.Texto(NombreBatallon(P(0)));
        break;
    case 117:
        // From this kind on, provinces and players are given by definition index, so these names
        // do not depend on the state of the game.
        a.Texto(NombreProvinciaDef(P(0)));
        a.Texto(NombreDefJugador(P(1)));
        break;
    case 118:
        // Parameter 0 supplies the first and the third argument, with the province between them.
        a.Texto(NombreDefJugador(P(0)));
        a.Texto(NombreProvinciaDef(P(1)));
        a.Texto(NombreDefJugador(P(0)));
        break;
    case 119: case 120:
        a.Texto(NombreProvinciaDef(P(0)));
        break;
    case 121:
        // Parameter 0 is not used for this kind; the country is the second one.
        a.Texto(NombrePaisDef(P(1)));
        break;
    case 123: case 124: case 127:
        a.Numero(P(0));
        // The first parameter is a number and the rest are the list: {3, 10, 11} gives 3 and the
        // names of provinces 10 and 11. With {3} alone the list is empty.
        a.Texto(ComponerLista(params, 1, true));
        break;
    case 126:
        // The list starts at parameter 1 here too, and parameter 0 is left out of the text.
        a.Texto(ComponerLista(params, 1, true));
        break;
    case 130:
        a.Texto(NombrePaisDef(P(0)));
        a.Texto(NombrePaisDef(P(1)));
        break;
    case 132:
        a.Texto(NombreHeredero(P(0)));
        break;
    case 136: case 141: case 142: case 145:
        a.Texto(NombreCapitalDef(P(0)));
        a.Texto(NombrePaisDef(P(1)));
        break;
    case 138:
        a.Texto(NombrePaisDef(P(0)));
        a.Texto(NombrePaisDef(P(1)));
        a.Numero(P(2));
        break;
    case 139:
        a.Texto(NombreCapitalDef(P(0)));
        a.Texto(NombrePaisDef(P(1)));
        a.Numero(P(2));
        break;
    default:
        // The kinds without arguments, and every key outside the list: the template as it stands.
        return sPlantilla;
    }
    // Only the cases that end in a break arrive here; kinds 5 and 6 and the default have already
    // returned their text.
    return a.Formatear(sPlantilla);
}

std::u16string CConvNotificacionesGest::ComponerLista(const std::vector<uint32_t>& idxs, size_t uPrimero,
                                                      bool bProvincias) const
{
    std::u16string sLista;
    const std::u16string sConjuncion = Localizado(StrHandle("LTEXT_MD_CONJUNCION"));
    for (size_t i = uPrimero; i < idxs.size(); ++i)
    {
        if (i != uPrimero)
        {
            // Commas go between the names and the conjunction before the last one. For names A, B
            // and C from index 0, i = 1 gives a comma (2 < 3) and i = 2 the conjunction (3 < 3
            // fails). Two names are joined by the conjunction alone.
            sLista += i + 1 < idxs.size() ? u"," : sConjuncion;
            // The literal holds two characters, a backslash and an s, not a real space.
            sLista += u"\\s";
        }
        // An index without a definition adds an empty name, but its separator is already written,
        // so the list shows a gap instead of silently closing up.
        sLista += bProvincias ? NombreProvinciaDef(idxs[i]) : NombrePaisDef(idxs[i]);
        // Anything added beyond the limit would be cut anyway, so a long list stops early. The
        // last round starts with at most 1022 units and can add 255 of conjunction, 2 of space and
        // 255 of name, so the cut below is still needed.
        if (sLista.size() >= kMaxTexto)
            break;
    }
    return Cortar(std::move(sLista), kMaxTexto);
}

StrHandle CConvNotificacionesGest::ComponerListaProvincias(const std::vector<uint32_t>& idxs, size_t uPrimero) const
{
    // A start at or past the end of the list gives an empty text, as the loop never runs.
    return StrHandle(std::u16string_view(ComponerLista(idxs, uPrimero, true)));
}

StrHandle CConvNotificacionesGest::ComponerListaPaises(const std::vector<uint32_t>& idxs) const
{
    // The values are country definition indices, and the whole list is used from its first
    // element.
    return StrHandle(std::u16string_view(ComponerLista(idxs, 0, false)));
}

#include "platform/Safeguards.h"
