// The script's query functions: names, the values kept in the president's reports, where buildings and
// provinces lie, technology links and route counts. Each checks its flat list's length first and returns
// nothing on a mismatch, without a bound president, or about an object that does not exist.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/text/TextTables.h"

namespace
{
/// The kind of commercial port among a province's buildings.
constexpr uint32_t kEdificioPuertoComercial = 4;

// Turns a text key into a script result: a null key gives no result, otherwise the key is looked
// up in the localized text, so the script receives the translated name and not the key itself.
int DevolverNombre(const StrHandle& hClave)
{
    if (!hClave)
        return 0;
    // The handle stays in a local so that it is still alive while DevolverTexto reads what Text()
    // hands out.
    const StrHandle hTexto = GetLocalizedText(hClave);
    return DevolverTexto(hTexto.Text());
}
} // namespace

// Shared by the technology, building and troop name queries. The template asks of a definition
// table just GetDef(index) and an hName in what it returns. The null test on pDefs lets callers
// pass a service's Get() straight in, and an index without a definition gives nothing. Since the
// body lives in this source file, new uses belong here too.
template <class TDefs> int svcCallbacksAIBase::NombreDefinicion(const TDefs* pDefs, const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || pDefs == nullptr || !UnID(args, uIdx))
        return 0;
    const auto* pDef = pDefs->GetDef(uIdx);
    return pDef != nullptr ? DevolverNombre(pDef->hName) : 0;
}

// Resolves a one-value list to a player and folds the failures into null: no president, a list
// UnID refuses, ID 0, or no player manager. Callers therefore need a single null test, and a
// non-null result also tells them that a president is bound.
const CJugador* svcCallbacksAIBase::JugadorDelArgumento(const VariantList& args) const
{
    uint32_t uID = 0;
    // The order matters: UnID has to run before uID is compared with 0, since it is what fills
    // uID, and the manager is tested before it is used.
    return m_pPresident != nullptr && UnID(args, uID) && uID != 0 && m_svcGestorJugadores.Get() != nullptr
               ? m_svcGestorJugadores->GetJugador(uID)
               : nullptr;
}

// GetNombre hands back a pointer to the name's key, so two things can be missing: the pointer,
// tested here, and the key behind it, which DevolverNombre tests.
int svcCallbacksAIBase::GetName(const VariantList& args)
{
    const CJugador* pJugador = JugadorDelArgumento(args);
    const StrHandle* pNombre = pJugador != nullptr ? pJugador->GetNombre() : nullptr;
    return pNombre != nullptr ? DevolverNombre(*pNombre) : 0;
}

// The argument is a country's ID on the map, not a definition index, so NombreDefinicion cannot
// serve. The map record is found first, and its uIdxIDDefThis then selects the definition that
// holds the name key.
int svcCallbacksAIBase::GetPaisName(const VariantList& args)
{
    uint32_t uID = 0;
    if (m_pPresident == nullptr || !UnID(args, uID) || m_svcEstadoJuego.Get() == nullptr ||
        m_svcDefPaises.Get() == nullptr)
        return 0;
    const CDatosMapaGestion* pMapa = m_svcEstadoJuego->GetDatosMapaGestion();
    const sPais* pPais = pMapa != nullptr ? pMapa->GetPais(uID) : nullptr;
    const sDefPais* pDef = pPais != nullptr ? m_svcDefPaises->GetDef(pPais->uIdxIDDefThis) : nullptr;
    return pDef != nullptr ? DevolverNombre(pDef->hName) : 0;
}

int svcCallbacksAIBase::GetTecnologiaName(const VariantList& args)
{
    return NombreDefinicion(m_svcDefTecnologias.Get(), args);
}

int svcCallbacksAIBase::GetEdificioName(const VariantList& args)
{
    return NombreDefinicion(m_svcDefConstrucciones.Get(), args);
}

int svcCallbacksAIBase::GetTropaName(const VariantList& args)
{
    return NombreDefinicion(m_svcDefTropas.Get(), args);
}

// Goes from a battalion's ID in the game state to the index of its definition; an ID without a
// battalion gives nothing.
int svcCallbacksAIBase::GetEfectivoIdx(const VariantList& args)
{
    uint32_t uID = 0;
    if (!UnID(args, uID) || m_svcEstadoJuego.Get() == nullptr)
        return 0;
    const SBatallon* pBatallon = m_svcEstadoJuego->GetBatallon(uID);
    return pBatallon != nullptr ? DevolverUInt(pBatallon->uIdxIDDef) : 0;
}

// Looks a country up in the economic report of the script's own president. Having no report and
// having no entry for the country are told apart: the first gives no result, the second gives 0.0.
int svcCallbacksAIBase::GetImportanciaEconomica(const VariantList& args)
{
    uint32_t uPais = 0;
    // UnID sits inside the condition, so uPais is already filled when the report is fetched and
    // the search below can rely on it.
    IAIGestion_EconomicReport* pReport =
        m_pPresident != nullptr && UnID(args, uPais) ? m_pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    if (pDatos == nullptr)
        return 0;
    // A plain scan that stops at the first entry for the country, so a second entry for the same
    // ID would not be seen.
    for (const TAIGestionEconomicPaisReport& pais : pDatos->reportPaises)
        if (pais.uIDPais == uPais)
            return DevolverFloat(pais.fPorcentajeImportancia);
    // Reached when the report exists but does not list the country; the script still gets a number
    // it can calculate with.
    return DevolverFloat(0.0f);
}

// The distance is measured for the president's own player; the script supplies just the
// technology's index, which goes to the technology manager unchecked.
int svcCallbacksAIBase::GetDistanciaTecnologia(const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || !UnID(args, uIdx) || m_svcGestorTecnologias.Get() == nullptr)
        return 0;
    return DevolverInt(
        m_svcGestorTecnologias->GetDistanciaTecnologia(m_pPresident->GetIDJugador(), uIdx, true));
}

// Takes a troop definition index and a barracks ID. The report rates by the definition's tipo, not
// by its index, so the definition is looked up first; two indices that share a tipo ask the report
// the same question for the same barracks.
int svcCallbacksAIBase::GetPreferenciaTropa(const VariantList& args)
{
    uint32_t uIdx = 0;
    uint32_t uCuartel = 0;
    const IAIGestion_MilitarReport* pReport =
        ScriptDosNaturales(args, uIdx, uCuartel) ? InformeMilitar() : nullptr;
    // Looked up only when the report exists, so a non-null pDef implies a non-null pReport. The
    // return below depends on that when it uses pReport without testing it.
    const sDefTropa* pDef =
        pReport != nullptr && m_svcDefTropas.Get() != nullptr ? m_svcDefTropas->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? DevolverFloat(pReport->GetPreferenciaBatallon(pDef->tipo, uCuartel)) : 0;
}

// The ship counterpart of GetPreferenciaTropa, with a port in place of the barracks: the index
// leads to a definition, and its tipo and the port go to the report.
int svcCallbacksAIBase::GetPreferenciaBarco(const VariantList& args)
{
    uint32_t uIdx = 0;
    uint32_t uPuerto = 0;
    const IAIGestion_MilitarReport* pReport =
        ScriptDosNaturales(args, uIdx, uPuerto) ? InformeMilitar() : nullptr;
    // As with troops, a definition is sought only once there is a report, which is why one test of
    // pDef covers both pointers below.
    const sDefBarco* pDef =
        pReport != nullptr && m_svcDefBarcos.Get() != nullptr ? m_svcDefBarcos->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? DevolverFloat(pReport->GetPreferenciaBarco(pDef->tipo, uPuerto)) : 0;
}

// Carries the military queries that take one ID and return one float. The caller chooses the
// report's method through a member pointer, so a further query of this shape needs just a one-line
// wrapper, provided the method is const and takes a uint32_t.
int svcCallbacksAIBase::ValorInformeMilitar(float (IAIGestion_MilitarReport::*pfn)(uint32_t) const,
                                            const VariantList& args)
{
    uint32_t uID = 0;
    const IAIGestion_MilitarReport* pReport = UnID(args, uID) ? InformeMilitar() : nullptr;
    // The inner parentheses are required: a call binds tighter than ->*, so without them the
    // expression would not compile.
    return pReport != nullptr ? DevolverFloat((pReport->*pfn)(uID)) : 0;
}

int svcCallbacksAIBase::GetPreferenciaDanado(const VariantList& args)
{
    return ValorInformeMilitar(&IAIGestion_MilitarReport::GetMejoraBatallon, args);
}

int svcCallbacksAIBase::GetPreferenciaBarcoDanado(const VariantList& args)
{
    return ValorInformeMilitar(&IAIGestion_MilitarReport::GetMejoraBarco, args);
}

int svcCallbacksAIBase::GetPreferenciaPaisSinCuartel(const VariantList& args)
{
    return ValorInformeMilitar(&IAIGestion_MilitarReport::GetValorCuartel, args);
}

int svcCallbacksAIBase::GetPreferenciaProvinciaSinPuerto(const VariantList& args)
{
    return ValorInformeMilitar(&IAIGestion_MilitarReport::GetValorPuerto, args);
}

// Gives the game state's record of a province, which holds the current country, as opposed to the
// CProvincia object of the world map. ID 0 counts as no province and yields null without a lookup.
// The president is not tested here; the callers do that.
const sProvincia* svcCallbacksAIBase::ProvinciaRegistro(uint32_t uIDProvincia) const
{
    const CDatosMapaGestion* pMapa =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosMapaGestion() : nullptr;
    return pMapa != nullptr && uIDProvincia != 0 ? pMapa->GetProvincia(uIDProvincia) : nullptr;
}

// Follows a chain: capital definition index, capital ID, province record, world province, country.
// The end of it is GetIDPaisInicial, whereas GetPaisOfProvincia reads uIDActPais, so the two
// queries can name different countries for one province.
int svcCallbacksAIBase::GetPaisOfCapitalIdx(const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || !UnID(args, uIdx) || m_svcEstadoJuego.Get() == nullptr ||
        m_svcMapaGestion.Get() == nullptr)
        return 0;
    const CDatosMapaGestion* pMapa = m_svcEstadoJuego->GetDatosMapaGestion();
    // A 0 here covers both a missing map and an index without a capital. Because a non-zero value
    // implies a map, the next line can use pMapa without testing it again.
    const uint32_t uCapital = pMapa != nullptr ? pMapa->GetCapitalIDPorIdxDef(uIdx) : 0;
    const sProvincia* pRegistro = uCapital != 0 ? pMapa->GetProvinciaDeCapital(uCapital) : nullptr;
    const CProvincia* pProvincia =
        pRegistro != nullptr ? m_svcMapaGestion->GetProvincia(pRegistro->uIDThis) : nullptr;
    return pProvincia != nullptr ? DevolverUInt(pProvincia->GetIDPaisInicial()) : 0;
}

// The argument is a province ID and the answer a building ID. Once the province is found, the
// result of the building search is passed on as it stands, so the script gets a number even when
// the search finds no port.
int svcCallbacksAIBase::GetPuertoComercialOfProvincia(const VariantList& args)
{
    uint32_t uID = 0;
    const CProvincia* pProvincia =
        m_pPresident != nullptr && UnID(args, uID) && m_svcMapaGestion.Get() != nullptr
            ? m_svcMapaGestion->GetProvincia(uID)
            : nullptr;
    return pProvincia != nullptr ? DevolverUInt(pProvincia->GetIDEdificioDeTipo(kEdificioPuertoComercial, 0))
                                 : 0;
}

// Can give two results, a flag and a value. The flag says whether exactly one argument came in,
// and the argument's content is not read.
int svcCallbacksAIBase::GetPreferenciaCuartel(const VariantList& args)
{
    // The flag first, whatever is bound; the value only for a bound president.
    if (DevolverBool(args.size() == 1) == 0)
        return 0;
    // The return value counts the results handed to the script, so the flag's 1 has to be added to
    // what DevolverFloat reports: 1 + 1 = 2 with a president, 1 without. Returning DevolverFloat's
    // count alone would leave the flag out.
    return m_pPresident != nullptr ? 1 + DevolverFloat(0.0f) : 1;
}

// Goes from the building to its province and from there to the country in the province's record.
// The building's kind is not checked, so the ID of another sort of building is answered in the
// same way.
int svcCallbacksAIBase::GetPaisOfCuartel(const VariantList& args)
{
    uint32_t uID = 0;
    const CEdificio* pEdificio =
        m_pPresident != nullptr && UnID(args, uID) && m_svcMapaGestion.Get() != nullptr
            ? m_svcMapaGestion->GetEdificio(uID)
            : nullptr;
    const sProvincia* pRegistro =
        pEdificio != nullptr ? ProvinciaRegistro(pEdificio->GetIDProvincia()) : nullptr;
    return pRegistro != nullptr ? DevolverUInt(pRegistro->uIDActPais) : 0;
}

// Reads the country from the game state's record alone, so unlike GetPaisOfCuartel it does not
// need the world map service.
int svcCallbacksAIBase::GetPaisOfProvincia(const VariantList& args)
{
    uint32_t uID = 0;
    const sProvincia* pRegistro =
        m_pPresident != nullptr && UnID(args, uID) ? ProvinciaRegistro(uID) : nullptr;
    return pRegistro != nullptr ? DevolverUInt(pRegistro->uIDActPais) : 0;
}

// Stops at the province ID and does not check that the building is a port. A building whose
// province ID is 0 yields the number 0 here, while GetPaisOfCuartel gives nothing for it.
int svcCallbacksAIBase::GetProvinciaOfPuerto(const VariantList& args)
{
    uint32_t uID = 0;
    const CEdificio* pEdificio =
        m_pPresident != nullptr && UnID(args, uID) && m_svcMapaGestion.Get() != nullptr
            ? m_svcMapaGestion->GetEdificio(uID)
            : nullptr;
    return pEdificio != nullptr ? DevolverUInt(pEdificio->GetIDProvincia()) : 0;
}

// Hands over the figure the military report keeps for this ID without recalculating it.
int svcCallbacksAIBase::GetPorcentajeTurnosSinAtacar(const VariantList& args)
{
    uint32_t uID = 0;
    const IAIGestion_MilitarReport* pReport = UnID(args, uID) ? InformeMilitar() : nullptr;
    if (pReport == nullptr)
        return 0;
    const auto& turnos = pReport->GetData()->num_turnos_sin_atacar;
    // find leaves the report's table untouched, and an ID without an entry answers 0.0, which the
    // script can tell from the empty answer given when there is no report.
    const auto it = turnos.find(uID);
    return DevolverFloat(it != turnos.end() ? it->second : 0.0f);
}

// The figure belongs to the player named in the argument, who need not be the president's own.
int svcCallbacksAIBase::GetValorActualConversionCiencia(const VariantList& args)
{
    const CJugador* pJugador = JugadorDelArgumento(args);
    return pJugador != nullptr ? DevolverFloat(pJugador->GetInvCiencia(0)) : 0;
}

// Searches the technologies for the one tied to a building index; GetIdxEdificioOfTecnologia asks
// the opposite way. Both pass the table's answer on unchanged, so an index without a link still
// produces a number and not an empty result.
int svcCallbacksAIBase::GetIdxTecnologiaRequeridaPorEdificio(const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || !UnID(args, uIdx) || m_svcDefTecnologias.Get() == nullptr)
        return 0;
    return DevolverUInt(m_svcDefTecnologias->FindTecnologiaPorConstruccion(uIdx));
}

int svcCallbacksAIBase::GetIdxEdificioOfTecnologia(const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || !UnID(args, uIdx) || m_svcDefTecnologias.Get() == nullptr)
        return 0;
    return DevolverUInt(m_svcDefTecnologias->GetConstruccionPermitida(uIdx));
}

// Serves both route queries. The count comes from the economic report of the named player's own AI
// president, so a player without such a president or report gives no result, which differs from a
// reported count of 0.
int svcCallbacksAIBase::NumeroRutas(bool bTerrestres, const VariantList& args)
{
    // Any player's count, through the president its controller holds: no president of one's own is needed.
    uint32_t uID = 0;
    if (!UnID(args, uID) || m_IAIGestionControl.Get() == nullptr)
        return 0;
    // The cast gives null both when the controller returns no president and when the one it
    // returns is not an IAIGestion_President, so the single test that follows covers both cases.
    auto* pAI = dynamic_cast<IAIGestion_President*>(m_IAIGestionControl->GetPresidente(uID));
    IAIGestion_EconomicReport* pReport = pAI != nullptr ? pAI->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    if (pDatos == nullptr)
        return 0;
    return DevolverUInt(bTerrestres ? pDatos->uNumRutasTerrestres : pDatos->uNumRutasMaritimas);
}

int svcCallbacksAIBase::GetNumeroRutasTerrestres(const VariantList& args)
{
    return NumeroRutas(true, args);
}

int svcCallbacksAIBase::GetNumeroRutasMaritimas(const VariantList& args)
{
    return NumeroRutas(false, args);
}

#include "platform/Safeguards.h"
