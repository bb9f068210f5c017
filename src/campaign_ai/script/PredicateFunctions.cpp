// The script's yes-or-no questions about buildings, technologies, players, countries, units and routes. They
// run on the predicate set's bound president; one that needs it answers nothing without it.
#include "campaign_ai/script/CallbacksAIBase.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/containers/KeyedPoolList.h"

#include <cstring>
#include <iterator>

namespace
{
using S = svcCallbacksAIBase;
// Each row ties a script name to its number of arguments and its method. The number has to agree
// with what the method reads: puede_activar_diplomacia has 0 because its method refuses any
// argument. Two names may share a method, as the two annexation questions do.
const S::SNativa kPredicados[] = {
    {"es_edificio_construible", 1, &S::EsEdificioConstruible},
    {"es_edificio_construible_en_pais", 2, &S::EsEdificioConstruibleEnPais},
    {"esta_edificio_construido", 1, &S::EstaEdificioConstruido},
    {"esta_edificio_construido_en_pais", 2, &S::EstaEdificioConstruidoEnPais},
    {"esta_edificio_construyendose", 1, &S::EstaEdificioConstruyendose},
    {"esta_edificio_construyendose_en_pais", 2, &S::EstaEdificioConstruyendoseEnPais},
    {"es_edificio_construible_en_provincia", 2, &S::EsEdificioConstruibleEnProvincia},
    {"tiene_edificio_mejora", 2, &S::TieneEdificioMejora},
    {"es_tecnologia_investigable", 1, &S::EsTecnologiaInvestigable},
    {"esta_tecnologia_investigandose", 1, &S::EstaTecnologiaInvestigandose},
    {"ha_investigado_tecnologia", 1, &S::HaInvestigadoTecnologia},
    {"tiene_tecnologia_mejora", 2, &S::TieneTecnologiaMejora},
    {"es_jugador_imperial", 1, &S::EsJugadorImperial},
    {"es_pais_imperial", 1, &S::EsPaisImperial},
    {"es_jugador_visible_militarmente", 1, &S::EsJugadorVisibleMilitarmente},
    {"es_jugador_visible_diplomaticamente", 1, nullptr},
    {"es_pais_visible_geograficamente", 1, &S::EsPaisVisibleGeograficamente},
    {"es_pais_visible_militarmente", 1, &S::EsPaisVisibleMilitarmente},
    {"es_pais_anexionable_militarmente", 1, &S::EsPaisAnexionable},
    {"es_pais_anexionable_diplomaticamente", 1, &S::EsPaisAnexionable},
    {"es_provincia_visible_geograficamente", 1, &S::Nada},
    {"es_provincia_visible_militarmente", 1, &S::Nada},
    {"es_provincia_invadida", 1, &S::Nada},
    {"es_provincia_anexionada", 1, &S::Nada},
    {"es_jugador_aliado", 1, &S::EsJugadorAliado},
    {"es_jugador_enemigo", 1, &S::EsJugadorEnemigo},
    {"es_pais_aliado", 1, &S::EsPaisAliado},
    {"es_pais_enemigo", 1, &S::EsPaisEnemigo},
    {"es_tropa_construible", 1, &S::EsTropaConstruible},
    {"es_tropa_construible_en_pais", 2, &S::EsTropaConstruibleEnPais},
    {"es_barco_construible_en_puerto", 2, &S::EsBarcoConstruibleEnPuerto},
    {"es_edificio_ruta_terrestre", 1, &S::EsEdificioRutaTerrestre},
    {"tiene_puerto_comercial", 1, &S::TienePuertoComercial},
    {"puede_declarar_guerra", 2, &S::PuedeDeclararGuerra},
    {"puede_activar_diplomacia", 0, &S::PuedeActivarDiplomacia},
    {"es_posible_construir_en_pais", 1, &S::EsPosibleConstruirEnPais},
    {"es_mando", 1, &S::EsMando},
    {"esta_jugador_eliminado", 1, &S::EstaJugadorEliminado},
    {"esta_jugador_en_guerra_diplomatica", 1, nullptr},
    {"esta_jugador_asediado", 1, &S::EstaJugadorAsediado},
    {"esta_pais_anexionado", 1, &S::EstaPaisAnexionado},
    {"tiene_ruta_terrestre", 2, &S::TieneRutaTerrestre},
    {"tiene_ruta_maritima", 2, &S::TieneRutaMaritima},
    {"es_armisticio_reciente", 1, &S::EsArmisticioReciente},
};

// Troop kinds of commanders.
constexpr uint32_t kPredicadoTiposMando = 0x3C0000;
// Scopes of a player: military, geographic and annexation.
constexpr uint32_t kAmbitoMilitar = 0;
constexpr uint32_t kAmbitoGeografico = 1;
// Used together with two further conditions in EsPaisAnexionable, while the other two scopes
// answer a question on their own through PaisEnAmbito.
constexpr uint32_t kAmbitoAnexion = 3;

// Only the presence of the key counts; the value stored under it is ignored.
bool EnMapa(const std::map<uint32_t, uint32_t>& mapa, uint32_t uClave)
{
    return mapa.count(uClave) != 0;
}

// This test and the three after it share one signature, so that PredicadoConstruccion can take any
// of them as pfnTiene. Each looks at the report of a single country.
bool Construible(const TAIGestEconomicConstruction& r, uint32_t u)
{
    return r.edificiosConstruibles.Contains(u);
}
bool Construido(const TAIGestEconomicConstruction& r, uint32_t u)
{
    return r.edificiosConstruidos.Contains(u);
}
bool Construyendose(const TAIGestEconomicConstruction& r, uint32_t u)
{
    return EnMapa(r.edificiosConstruyendose, u);
}
bool TropaHabilitada(const TAIGestEconomicConstruction& r, uint32_t u)
{
    return r.batallonesHabilitados.Contains(u);
}
} // namespace

bool svcCallbacksAIBase::RegisterPredicateFunctions()
{
    // The length is taken from the array itself, so a new row needs no other change here.
    return RegistrarTabla(kPredicados, std::size(kPredicados));
}

// Finds the player of the bound president, anew on each call. It gives null without a president,
// without the player manager or when the manager knows no such player. A result other than null
// therefore also proves that the player manager is there, and several callers use it without a
// check of their own.
const CJugador* svcCallbacksAIBase::MiJugadorPredicados() const
{
    const CAIGestion_President* pPresident = m_PredicateSet.GetPresident();
    return pPresident != nullptr && m_svcGestorJugadores.Get() != nullptr
               ? m_svcGestorJugadores->GetJugador(pPresident->GetIDJugador())
               : nullptr;
}

// Answers eight questions with one loop over the president's economic report. pfnTiene is the test
// to apply to a country. bPais says whether the script also names the country or wants to know
// about all reported countries together.
int svcCallbacksAIBase::PredicadoConstruccion(const VariantList& args, bool bPais, TieneConstruccion pfnTiene)
{
    CAIGestion_President* pPresident = m_PredicateSet.GetPresident();
    // President, report and data may each be missing, so each step is guarded by the one before.
    // If one is absent the question gets no answer, which differs from answering false.
    const IAIGestion_EconomicReport* pReport =
        pPresident != nullptr ? pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    CScriptLector lector(args);
    uint32_t uValor = 0;
    uint32_t uPais = 0;
    // The country is read only when bPais is set. Without it a second argument is left over, and
    // Completo then rejects the call.
    if (pDatos == nullptr || !lector.Natural(uValor) || (bPais && !lector.Natural(uPais)) ||
        !lector.Completo())
        return 0;
    for (const TAIGestEconomicConstruction& r : pDatos->reportConstruccionesPaises)
    {
        // Without a country, one country that passes the test is enough, and the search stops
        // there.
        if (!bPais && pfnTiene(r, uValor))
            return DevolverBool(true);
        // With a country, its first report settles the answer, be it true or false. Asked about
        // building 12 in country 7, the loop passes over the report of country 3 without testing
        // it and returns what the test says for country 7.
        if (bPais && r.uIDPais == uPais)
            return DevolverBool(pfnTiene(r, uValor));
    }
    // Reached when no country passed the test, or when the named country is not in the report.
    // Both count as a plain false.
    return DevolverBool(false);
}

int svcCallbacksAIBase::EsEdificioConstruible(const VariantList& args)
{
    return PredicadoConstruccion(args, false, &Construible);
}

int svcCallbacksAIBase::EsEdificioConstruibleEnPais(const VariantList& args)
{
    return PredicadoConstruccion(args, true, &Construible);
}

int svcCallbacksAIBase::EstaEdificioConstruido(const VariantList& args)
{
    return PredicadoConstruccion(args, false, &Construido);
}

int svcCallbacksAIBase::EstaEdificioConstruidoEnPais(const VariantList& args)
{
    return PredicadoConstruccion(args, true, &Construido);
}

int svcCallbacksAIBase::EstaEdificioConstruyendose(const VariantList& args)
{
    return PredicadoConstruccion(args, false, &Construyendose);
}

int svcCallbacksAIBase::EstaEdificioConstruyendoseEnPais(const VariantList& args)
{
    return PredicadoConstruccion(args, true, &Construyendose);
}

// For troops the report lists what each country has enabled, so this and the next question go
// through the same loop as the buildings.
int svcCallbacksAIBase::EsTropaConstruible(const VariantList& args)
{
    return PredicadoConstruccion(args, false, &TropaHabilitada);
}

int svcCallbacksAIBase::EsTropaConstruibleEnPais(const VariantList& args)
{
    return PredicadoConstruccion(args, true, &TropaHabilitada);
}

// The economic report is kept by country, so a question about one province goes to the rules
// evaluator instead. It lists what this player can build there, and the building is looked up in
// that list.
int svcCallbacksAIBase::EsEdificioConstruibleEnProvincia(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uEdificio = 0;
    uint32_t uProvincia = 0;
    if (pYo == nullptr || m_CEvaluadorReglas.Get() == nullptr ||
        !ScriptDosNaturales(args, uEdificio, uProvincia))
        return 0;
    CKeyedPoolList posibles(true);
    m_CEvaluadorReglas->GetConstruccionesPosibles(pYo->GetIDJugador(), uProvincia, posibles, 0);
    return DevolverBool(posibles.Contains(uEdificio));
}

// Shared end of the two upgrade questions. It reads the script arguments again from the start with
// its own reader, because the callers have only taken the first value and have not checked the
// rest.
int svcCallbacksAIBase::MejoraDeTecnologia(uint32_t uTecnologia, const VariantList& args)
{
    CScriptLector lector(args);
    // Holds the first argument only to step past it. The caller has already turned it into
    // uTecnologia.
    uint32_t uIgnorado = 0;
    int32_t iFlags = 0;
    if (!lector.Natural(uIgnorado) || !lector.Entero(iFlags) || !lector.Completo())
        return 0;
    // A technology of 0 or one without a definition leaves pDef null. The script then gets false,
    // not an empty answer.
    const sDefTecnologia* pDef = uTecnologia != 0 && m_svcDefTecnologias.Get() != nullptr
                                     ? m_svcDefTecnologias->GetDef(uTecnologia)
                                     : nullptr;
    // One shared bit is enough. With upgrade flags 4 and a question for 6, 4 & 6 = 4 and the
    // answer is true; with flags 1 it is 1 & 6 = 0 and the answer is false.
    return DevolverBool(pDef != nullptr && (pDef->uFlagsMejora & static_cast<uint32_t>(iFlags)) != 0);
}

int svcCallbacksAIBase::TieneEdificioMejora(const VariantList& args)
{
    uint32_t uEdificio = 0;
    CScriptLector lector(args);
    if (!lector.Natural(uEdificio) || m_svcDefTecnologias.Get() == nullptr)
        return 0;
    // The flags belong to technologies, so the building is first translated to the technology
    // found for it. If that gives 0, the answer is false.
    return MejoraDeTecnologia(m_svcDefTecnologias->FindTecnologiaPorConstruccion(uEdificio), args);
}

int svcCallbacksAIBase::TieneTecnologiaMejora(const VariantList& args)
{
    uint32_t uTecnologia = 0;
    CScriptLector lector(args);
    // The president is only a condition for answering here. The flags come from the definition and
    // do not depend on whose turn it is or on what he has researched.
    if (m_PredicateSet.GetPresident() == nullptr || !lector.Natural(uTecnologia))
        return 0;
    return MejoraDeTecnologia(uTecnologia, args);
}

int svcCallbacksAIBase::EsTecnologiaInvestigable(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uTecnologia = 0;
    if (pYo == nullptr || !UnID(args, uTecnologia))
        return 0;
    // Researchable: not researched and within the levels the player has reached, which is what its list of
    // enabled technologies holds.
    CKeyedPoolList habilitadas(true);
    pYo->GetTecnologiasHabilitadas(habilitadas);
    return DevolverBool(!pYo->HaInvestigadoTecnologia(uTecnologia) && habilitadas.Contains(uTecnologia));
}

// Asks the technology manager about my player, while the questions on researched and researchable
// technologies are put to the player object.
int svcCallbacksAIBase::EstaTecnologiaInvestigandose(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uTecnologia = 0;
    if (pYo == nullptr || m_svcGestorTecnologias.Get() == nullptr || !UnID(args, uTecnologia))
        return 0;
    return DevolverBool(m_svcGestorTecnologias->IsTecnologiaInvestigandose(pYo->GetIDJugador(), uTecnologia));
}

int svcCallbacksAIBase::HaInvestigadoTecnologia(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uTecnologia = 0;
    if (pYo == nullptr || !UnID(args, uTecnologia))
        return 0;
    return DevolverBool(pYo->HaInvestigadoTecnologia(uTecnologia));
}

// Works for any player and needs no bound president. An ID that gives no player gets no answer
// instead of false.
int svcCallbacksAIBase::EsJugadorImperial(const VariantList& args)
{
    uint32_t uJugador = 0;
    const CJugador* pJugador = UnID(args, uJugador) && m_svcGestorJugadores.Get() != nullptr
                                   ? m_svcGestorJugadores->GetJugador(uJugador)
                                   : nullptr;
    return pJugador != nullptr ? DevolverBool(pJugador->CheckPaisInicial()) : 0;
}

// A country counts as imperial through its current owner: the owner is looked up on the map and
// put to the same test as in EsJugadorImperial. Without an owner to ask there is no answer.
int svcCallbacksAIBase::EsPaisImperial(const VariantList& args)
{
    uint32_t uPais = 0;
    if (!UnID(args, uPais) || m_svcMapaGestion.Get() == nullptr || m_svcGestorJugadores.Get() == nullptr)
        return 0;
    const CJugador* pDueno = m_svcGestorJugadores->GetJugador(m_svcMapaGestion->GetIDJugadorDePais(uPais));
    return pDueno != nullptr ? DevolverBool(pDueno->CheckPaisInicial()) : 0;
}

// Another player is visible when at least one country he controls lies in my military scope.
int svcCallbacksAIBase::EsJugadorVisibleMilitarmente(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uJugador = 0;
    const CJugador* pOtro =
        pYo != nullptr && UnID(args, uJugador) ? m_svcGestorJugadores->GetJugador(uJugador) : nullptr;
    // Only a missing player of my own leaves the question unanswered. A bad argument or an unknown
    // player leaves pOtro null, hence the list empty, and ends in false.
    if (pYo == nullptr)
        return 0;
    CKeyedPoolList paises(true);
    if (pOtro != nullptr)
        pOtro->GetPaisesControlados(paises);
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
        if (pYo->IsPaisEnAmbito(p->m_data, kAmbitoMilitar))
            return DevolverBool(true);
    return DevolverBool(false);
}

// Asks my player whether a country lies in the given scope. The two questions on a country's
// visibility differ only in the scope they pass.
int svcCallbacksAIBase::PaisEnAmbito(const VariantList& args, uint32_t uAmbito)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uPais = 0;
    if (pYo == nullptr || !UnID(args, uPais))
        return 0;
    return DevolverBool(pYo->IsPaisEnAmbito(uPais, uAmbito));
}

int svcCallbacksAIBase::EsPaisVisibleGeograficamente(const VariantList& args)
{
    return PaisEnAmbito(args, kAmbitoGeografico);
}

int svcCallbacksAIBase::EsPaisVisibleMilitarmente(const VariantList& args)
{
    return PaisEnAmbito(args, kAmbitoMilitar);
}

// Serves both the military and the diplomatic question, so the two always agree. My player must
// pass CheckPaisInicial, the country must not be of class 0, and it must lie in my annexation
// scope; failing one of them gives false.
int svcCallbacksAIBase::EsPaisAnexionable(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uPais = 0;
    if (pYo == nullptr || m_svcMapaGestion.Get() == nullptr || !UnID(args, uPais))
        return 0;
    return DevolverBool(pYo->CheckPaisInicial() && !m_svcMapaGestion->IsPaisClase0(uPais) &&
                        pYo->IsPaisEnAmbito(uPais, kAmbitoAnexion));
}

// Answers the four ally and enemy questions. bPais says that the ID is a country, whose owner is
// then judged; bGuerra picks war instead of mutual protection.
int svcCallbacksAIBase::Relacion(const VariantList& args, bool bPais, bool bGuerra)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uID = 0;
    // The map is required only for countries, since it is used just to find their owner. The
    // player questions work without it.
    if (pYo == nullptr || m_svcGestorRelaciones.Get() == nullptr || !UnID(args, uID) ||
        (bPais && m_svcMapaGestion.Get() == nullptr))
        return 0;
    const uint32_t uYo = pYo->GetIDJugador();
    const uint32_t uOtro = bPais ? m_svcMapaGestion->GetIDJugadorDePais(uID) : uID;
    if (uOtro == uYo)
        return DevolverBool(false);
    // An ally is a player bound to me by mutual protection. Whether he has been eliminated is not
    // looked at here, only for war.
    if (!bGuerra)
        return DevolverBool(m_svcGestorRelaciones->IsProteccionMutua(uYo, uOtro));
    // A player at war but eliminated is no enemy any more; the owner of a country is asked as it stands.
    const bool bVivo = bPais || !m_svcGestorJugadores->IsJugadorEliminado(uOtro);
    // For a player, war and survival must both hold. For a country bVivo is true from the start,
    // so war alone decides.
    return DevolverBool(m_svcGestorRelaciones->IsEnGuerra(uYo, uOtro) && bVivo);
}

int svcCallbacksAIBase::EsJugadorAliado(const VariantList& args)
{
    return Relacion(args, false, false);
}

int svcCallbacksAIBase::EsJugadorEnemigo(const VariantList& args)
{
    return Relacion(args, false, true);
}

int svcCallbacksAIBase::EsPaisAliado(const VariantList& args)
{
    return Relacion(args, true, false);
}

int svcCallbacksAIBase::EsPaisEnemigo(const VariantList& args)
{
    return Relacion(args, true, true);
}

// Judges the port's owner and not my player, so the answer for a foreign port tells what its owner
// can produce. My player only has to exist.
int svcCallbacksAIBase::EsBarcoConstruibleEnPuerto(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uBarco = 0;
    uint32_t uPuerto = 0;
    if (pYo == nullptr || m_svcMapaGestion.Get() == nullptr || !ScriptDosNaturales(args, uBarco, uPuerto))
        return 0;
    // The cast gives null both for an ID without a building and for a building that is not a port,
    // and the question then gets no answer.
    const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(m_svcMapaGestion->GetEdificio(uPuerto));
    if (pPuerto == nullptr)
        return 0;
    // A military port builds what its owner's ship production may build.
    return DevolverBool(m_svcGeneradorBarcos.Get() != nullptr &&
                        m_svcGeneradorBarcos->PuedeProducir(pPuerto->GetIDJugador(), uBarco));
}

int svcCallbacksAIBase::EsEdificioRutaTerrestre(const VariantList& args)
{
    uint32_t uEdificio = 0;
    if (m_PredicateSet.GetPresident() == nullptr || m_svcIdxDefsConverter.Get() == nullptr ||
        !UnID(args, uEdificio))
        return 0;
    // The script passes an index, and the converter gives the text key behind it. The comparison
    // uses that key, so it does not depend on the order of the definitions. The three names below
    // are the complete list; another building of this sort has to be added by hand.
    const StrHandle& hClave = m_svcIdxDefsConverter->GetIDFromIdx(uEdificio, DEFCTX_CONSTRUCCIONES);
    const char* sz = hClave ? hClave.Text() : "";
    return DevolverBool(std::strcmp(sz, "DELEGACION_COMERCIAL") == 0 ||
                        std::strcmp(sz, "DPTO_COMERCIAL") == 0 || std::strcmp(sz, "EMBAJADA_COMERCIAL") == 0);
}

int svcCallbacksAIBase::TienePuertoComercial(const VariantList& args)
{
    uint32_t uProvincia = 0;
    if (m_PredicateSet.GetPresident() == nullptr || m_svcMapaGestion.Get() == nullptr ||
        !UnID(args, uProvincia))
        return 0;
    // An unknown province gets no answer, while a known one without such a building gets false,
    // because the building ID is then 0.
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uProvincia);
    return pProvincia != nullptr ? DevolverBool(pProvincia->GetIDEdificioDeTipo(4, 0) != 0) : 0;
}

// Takes both players from the script and passes them on in the order given. Neither has to be my
// own player.
int svcCallbacksAIBase::PuedeDeclararGuerra(const VariantList& args)
{
    uint32_t uA = 0;
    uint32_t uB = 0;
    if (m_PredicateSet.GetPresident() == nullptr || m_CEvaluadorReglas.Get() == nullptr ||
        !ScriptDosNaturales(args, uA, uB))
        return 0;
    return DevolverBool(m_CEvaluadorReglas->CanDeclararGuerra(uA, uB, false));
}

// An armistice with the player that is not yet consolidated: breaking it now costs the early-declaration
// hostility with every player.
int svcCallbacksAIBase::EsArmisticioReciente(const VariantList& args)
{
    const CJugador* pYo = MiJugadorPredicados();
    uint32_t uOtro = 0;
    if (pYo == nullptr || m_CEvaluadorReglas.Get() == nullptr || !UnID(args, uOtro))
        return 0;
    // My player goes first and the one the script names second, so the question is always about an
    // armistice of my own.
    return DevolverBool(m_CEvaluadorReglas->IsArmisticioNoConsolidado(pYo->GetIDJugador(), uOtro));
}

// The only question here without arguments, so it checks the list directly instead of using a
// reader: a single argument is enough to leave it unanswered. The answer itself depends just on my
// player not being eliminated.
int svcCallbacksAIBase::PuedeActivarDiplomacia(const VariantList& args)
{
    const CAIGestion_President* pPresident = m_PredicateSet.GetPresident();
    if (pPresident == nullptr || m_CEvaluadorReglas.Get() == nullptr || !args.empty())
        return 0;
    return DevolverBool(m_CEvaluadorReglas->EsJugadorNoEliminado(pPresident->GetIDJugador()));
}

// Concerns the country alone: no president is needed and no player is passed to the rules
// evaluator.
int svcCallbacksAIBase::EsPosibleConstruirEnPais(const VariantList& args)
{
    uint32_t uPais = 0;
    if (m_CEvaluadorReglas.Get() == nullptr || !UnID(args, uPais))
        return 0;
    return DevolverBool(m_CEvaluadorReglas->EsPosibleConstruirEnPais(uPais));
}

int svcCallbacksAIBase::EsMando(const VariantList& args)
{
    uint32_t uTropa = 0;
    if (m_PredicateSet.GetPresident() == nullptr || m_svcDefTropas.Get() == nullptr || !UnID(args, uTropa))
        return 0;
    const sDefTropa* pDef = m_svcDefTropas->GetDef(uTropa);
    // The kind is a set of bits, and the mask covers bits 18 to 21. A kind of 0x40000 (bit 18) is
    // a commander, 0x20000 (bit 17) is not. A troop without a definition gets no answer.
    return pDef != nullptr ? DevolverBool((pDef->tipo & kPredicadoTiposMando) != 0) : 0;
}

int svcCallbacksAIBase::EstaJugadorEliminado(const VariantList& args)
{
    uint32_t uJugador = 0;
    const CJugador* pJugador = UnID(args, uJugador) && m_svcGestorJugadores.Get() != nullptr
                                   ? m_svcGestorJugadores->GetJugador(uJugador)
                                   : nullptr;
    // Reads the state from the player object, so an eliminated player must still be known to the
    // manager to get true. An ID unknown to it gets no answer.
    return pJugador != nullptr ? DevolverBool(pJugador->IsEliminado()) : 0;
}

int svcCallbacksAIBase::EstaJugadorAsediado(const VariantList& args)
{
    uint32_t uJugador = 0;
    const CJugador* pJugador = UnID(args, uJugador) && m_svcGestorJugadores.Get() != nullptr
                                   ? m_svcGestorJugadores->GetJugador(uJugador)
                                   : nullptr;
    // Besieged means that the player's capital is under siege; sieges elsewhere are not asked
    // about.
    return pJugador != nullptr ? DevolverBool(pJugador->IsCapitalAsediada()) : 0;
}

int svcCallbacksAIBase::EstaPaisAnexionado(const VariantList& args)
{
    uint32_t uPais = 0;
    if (m_svcMapaGestion.Get() == nullptr || !UnID(args, uPais))
        return 0;
    const uint32_t uEstado = m_svcMapaGestion->GetEstadoPais(uPais);
    // There are three outcomes: state 4 answers true, state 5 answers nothing at all, and the
    // remaining states answer false. A script must therefore be ready for a missing value here.
    return uEstado == 5 ? 0 : DevolverBool(uEstado == 4);
}

// Looks into the economic report of the player the script names, not that of the bound president,
// so it reaches him through the turn control. bTerrestre chooses between the land and the sea
// destinations.
int svcCallbacksAIBase::TieneRuta(const VariantList& args, bool bTerrestre)
{
    uint32_t uJugador = 0;
    uint32_t uDestino = 0;
    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    if (pControl == nullptr || !ScriptDosNaturales(args, uJugador, uDestino))
        return 0;
    // An ID that names no player, or a player without a president, answers nothing.
    auto* pPresident = dynamic_cast<IAIGestion_President*>(pControl->GetPresidente(uJugador));
    // As in PredicadoConstruccion, each link is checked before the next is used. A player without
    // report data gets no answer, while one with data but without the route gets false.
    const IAIGestion_EconomicReport* pReport =
        pPresident != nullptr ? pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    if (pDatos == nullptr)
        return 0;
    // Bound by reference, so the set is searched in place and not copied.
    const std::set<uint32_t>& destinos = bTerrestre ? pDatos->destinosTerrestres : pDatos->destinosMaritimos;
    return DevolverBool(destinos.count(uDestino) != 0);
}

int svcCallbacksAIBase::TieneRutaTerrestre(const VariantList& args)
{
    return TieneRuta(args, true);
}

int svcCallbacksAIBase::TieneRutaMaritima(const VariantList& args)
{
    return TieneRuta(args, false);
}

#include "platform/Safeguards.h"
