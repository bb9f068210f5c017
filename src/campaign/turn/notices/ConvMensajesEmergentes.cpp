// CConvMensajesEmergentes: reading the pop-up definitions and composing a pop-up's text.
#include "campaign/turn/notices/ConvMensajesEmergentes.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <array>
#include <string_view>

namespace
{
// Turns a pop-up kind and its list of numbers into the text to show. Init reads the definitions
// into a list, tagging each entry with the kind that its identifier's place in kIdentificadores
// gives; GetMensaje finds the entry for a kind, localises its text and hands it to
// FormatearMensaje, which decides what each parameter means. The name helpers then go from an ID
// through the campaign state to a definition, or straight to a definition by its index. Services
// may be null throughout, in which case names come out as a fallback or empty.
constexpr const char* kSinMensaje = "NULL_MESSAGE";
constexpr const char* kJugadorSinNombre = "UNNAMED PLAYER";
constexpr const char* kMuelleSinNombre = "UNIDENTIFIED_WHARF";

/// The identifiers in kind order, from CConvMensajesEmergentes::kPrimerTipo.
constexpr std::array<std::string_view, 17> kIdentificadores = {
    "ME_AVISO_INVASION",
    "ME_DECLARACION_GUERRA",
    "ME_INVASION_MAXIMA",
    "ME_INVASION_REFUERZOS_OCUPADOS",
    "ME_INVASION_REFUERZOS_POSIBLES",
    "ME_INVASION_SELECCION_REFUERZO",
    "ME_CONFIRMACION_RUTAMAR",
    "ME_MOV_TO_JUGALIADO_SIN_PPASO",
    "ME_AVISO_ENCUENTRO_NAVAL_SORPRESA",
    "ME_AVISO_MOVNOPOSIBLE_ENCUENTRO_NAVAL",
    "ME_AVISO_DESEMBARCO_BLOQUEADO",
    "ME_AVISO_MOVNOPOSIBLE_INVASION_SORPRESA_PAIS",
    "ME_AVISO_MOVNOPOSIBLE_EJERCITO_MANDO_DESACUARTELADO",
    "ME_AVISO_MOVNOPOSIBLE_EJERCITO_BATALLON_TRASLADO",
    "ME_AVISO_MOVNOPOSIBLE_EJERCITO_BARCO_DESACUARTELADO",
    "ME_AVISO_MOVNOPOSIBLE_FLOTA_EMBARQUE",
    "ME_AVISO_INVASION_TEMPRANA",
};

// Looks the key up in the text tables and returns the wide text; a null key gives an empty string
// without a lookup.
std::u16string Localizado(const StrHandle& hClave)
{
    return hClave ? StrHandleGetWString(GetLocalizedText(hClave).Id()) : std::u16string();
}

// A definition without a name is treated like a missing one. The fallback is itself a text key and
// is localised too; with no fallback the result is empty.
template <class TSvc> std::u16string NombreDef(const TSvc* pSvc, uint32_t uIdx, const char* pszFallback)
{
    const auto* pDef = pSvc != nullptr ? pSvc->GetDef(uIdx) : nullptr;
    if (pDef != nullptr && pDef->hName)
        return Localizado(pDef->hName);
    return pszFallback != nullptr ? Localizado(StrHandle(pszFallback)) : std::u16string();
}

uint32_t Param(const std::vector<uint32_t>& params, size_t i)
{
    return i < params.size() ? params[i] : 0;
}
} // namespace

// With no tree to search, all the services stay null and the object still works, only without
// names.
CConvMensajesEmergentes::CConvMensajesEmergentes()
{
    CTreeAttachment tree;
    CProcTree* pTree = tree.GetTree();
    if (pTree == nullptr)
        return;
    m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
    m_Servicios.pDefProvincias = pTree->FindService<svcDefProvincias>();
    m_Servicios.pDefPaises = pTree->FindService<svcDefPaises>();
    m_Servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
}

// The old list is dropped before the file is opened, so a failed read leaves no definitions at
// all.
bool CConvMensajesEmergentes::Init(const StrHandle& hFichero)
{
    m_MsjEmergentes.clear();
    CSBNode raiz;
    m_bCargado = raiz.LoadFile(hFichero);
    if (!m_bCargado)
    {
        platform::LogLine(std::string("pop-up texts ") + hFichero.Text() + " could not be read");
        return false;
    }
    for (CSBNode hijo = raiz.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
    {
        const CSBNode id = hijo.GetChild("ID");
        const CSBNode texto = hijo.GetChild("TEXT");
        if (id.IsEmpty() || texto.IsEmpty())
        {
            // One broken entry costs only its own pop-up, whatever its place in the file.
            platform::LogLine(std::string("pop-up texts ") + hFichero.Text() + ":" +
                              std::to_string(hijo.GetLine()) +
                              ": an entry lacks \"ID\" or \"TEXT\"; skipped");
            continue;
        }
        TInfoMsjEmergente info;
        info.hIDMsjEmergente = StrHandle(id.GetText(""));
        info.tipo = GetTipoMsjEmergente(info.hIDMsjEmergente);
        info.hText = StrHandle(texto.GetText(""));
        m_MsjEmergentes.push_back(info);
    }
    return true;
}

void CConvMensajesEmergentes::Limpiar()
{
    if (m_bCargado)
        m_MsjEmergentes.clear();
}

// The kind is 160 plus the place in kIdentificadores, so the order of that table must match the
// case numbers in FormatearMensaje: "ME_DECLARACION_GUERRA" at place 1 is 161 and
// "ME_AVISO_INVASION_TEMPRANA" at place 16 is 176. The comparison is exact, including case.
int32_t CConvMensajesEmergentes::GetTipoMsjEmergente(const StrHandle& hID)
{
    if (!hID)
        return kTipoOtro;
    const std::string_view sID = hID.Text();
    for (size_t i = 0; i < kIdentificadores.size(); ++i)
        if (kIdentificadores[i] == sID)
            return kPrimerTipo + static_cast<int32_t>(i);
    return kTipoOtro;
}

// If two entries share an identifier, the one read first supplies the text. All unrecognised
// identifiers share kind 177, so asking for that kind returns the first of them in the file.
StrHandle CConvMensajesEmergentes::GetMensaje(int32_t tipo, const std::vector<uint32_t>& params) const
{
    const TInfoMsjEmergente* pTipo = nullptr;
    for (const TInfoMsjEmergente& info : m_MsjEmergentes)
        if (info.tipo == tipo)
        {
            pTipo = &info;
            break;
        }
    if (pTipo == nullptr)
        return StrHandle(kSinMensaje);
    // The text is that of the first entry carrying the identifier.
    const TInfoMsjEmergente* pTexto = pTipo;
    for (const TInfoMsjEmergente& info : m_MsjEmergentes)
        if (info.hIDMsjEmergente.Id() == pTipo->hIDMsjEmergente.Id())
        {
            pTexto = &info;
            break;
        }
    return StrHandle(std::u16string_view(FormatearMensaje(tipo, Localizado(pTexto->hText), params)));
}

// The parameters have no type of their own: the same position can be a province ID, a player ID, a
// definition index or a plain number depending on the kind, so callers must fill the list as the
// matching case reads it.
std::u16string CConvMensajesEmergentes::FormatearMensaje(int32_t tipo, const std::u16string& sFormato,
                                                         const std::vector<uint32_t>& params) const
{
    switch (tipo)
    {
    case 160:
    case 176:
    {
        bool bProvincia = false;
        bool bJugador = false;
        std::u16string sProvincia = NombreProvincia(Param(params, 0), bProvincia);
        std::u16string sJugador = NombreJugador(Param(params, 1), bJugador);
        // Both names are shown or neither is: if the province or the player is unknown, the two
        // are emptied together and the text is still formatted.
        if (!bProvincia || !bJugador)
            sProvincia.clear(), sJugador.clear();
        if (tipo == 160)
            return FormatText(sFormato, sProvincia, sJugador);
        return FormatText(sFormato, sProvincia, sJugador, static_cast<int32_t>(Param(params, 2)));
    }
    case 161:
    {
        // Here each player falls back separately, so one unknown side does not hide the other. The
        // flag can be reused because NombreJugador sets it on every call.
        bool bEncontrado = false;
        std::u16string sA = NombreJugador(Param(params, 0), bEncontrado);
        if (!bEncontrado)
            sA = Localizado(StrHandle(kJugadorSinNombre));
        std::u16string sB = NombreJugador(Param(params, 1), bEncontrado);
        if (!bEncontrado)
            sB = Localizado(StrHandle(kJugadorSinNombre));
        return FormatText(sFormato, sA, sB);
    }
    case 162:
        return FormatText(sFormato, static_cast<int32_t>(Param(params, 0)));
    case 166:
        // These parameters are indexes of province definitions, not province IDs, so the campaign
        // state is not consulted.
        return FormatText(sFormato, NombreProvinciaDef(Param(params, 0), kMuelleSinNombre),
                          NombreProvinciaDef(Param(params, 1), kMuelleSinNombre));
    case 167:
        // Again a definition index, this time of a player definition; an unknown one leaves the
        // name empty.
        return FormatText(sFormato, NombreJugadorDef(Param(params, 0)));
    case 168:
        // The fleet ID is the second parameter; the first is not used in this text.
        return FormatText(sFormato, NombrePaisDeFlota(Param(params, 1)));
    case 169:
        // No arguments, but the text still goes through the formatter, unlike the default case,
        // which returns it untouched.
        return FormatTextV(sFormato, {});
    case 170:
    {
        // A province that is not found is named by nothing, as kind 160 does.
        bool bEncontrada = false;
        return FormatText(sFormato, NombreProvincia(Param(params, 0), bEncontrada));
    }
    default:
        return sFormato;
    }
}

// bEncontrada tells whether the province exists, not whether it has a name: a province whose
// definition has no name gives true and an empty string.
std::u16string CConvMensajesEmergentes::NombreProvincia(uint32_t uIDProvincia, bool& bEncontrada) const
{
    const sProvincia* pProvincia = m_Servicios.pEstado != nullptr
                                       ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia)
                                       : nullptr;
    bEncontrada = pProvincia != nullptr;
    return pProvincia != nullptr ? NombreProvinciaDef(pProvincia->uIdxIDDefThis, nullptr) : std::u16string();
}

// As with provinces, the flag is about the player being in the campaign state; a player with a
// null name is found and gives an empty string.
std::u16string CConvMensajesEmergentes::NombreJugador(uint32_t uIDJugador, bool& bEncontrado) const
{
    const SJugador* pJugador =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    bEncontrado = pJugador != nullptr;
    return pJugador != nullptr ? Localizado(pJugador->hNombre) : std::u16string();
}

std::u16string CConvMensajesEmergentes::NombreProvinciaDef(uint32_t uIdx, const char* pszFallback) const
{
    return NombreDef(m_Servicios.pDefProvincias, uIdx, pszFallback);
}

std::u16string CConvMensajesEmergentes::NombreJugadorDef(uint32_t uIdx) const
{
    return NombreDef(m_Servicios.pDefJugadores, uIdx, nullptr);
}

// Goes from the fleet to its owner, to the owner's uIDPaisInicial, to that country's definition. A
// break anywhere in the chain gives an empty string.
std::u16string CConvMensajesEmergentes::NombrePaisDeFlota(uint32_t uIDFlota) const
{
    if (m_Servicios.pEstado == nullptr)
        return {};
    const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDFlota);
    const SJugador* pJugador =
        pFlota != nullptr ? m_Servicios.pEstado->GetJugador(pFlota->uIDJugador) : nullptr;
    const sPais* pPais =
        pJugador != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    return pPais != nullptr ? NombreDef(m_Servicios.pDefPaises, pPais->uIdxIDDefThis, nullptr)
                            : std::u16string();
}
