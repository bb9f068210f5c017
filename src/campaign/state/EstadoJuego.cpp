// CEstadoJuego: construction, reset, lookups, player queries, naming, players and sides.
#include "campaign/state/EstadoJuego.h"

#include "app/frontend/CargaPartida.h"
#include "app/plugins/Plugins.h"
#include "app/services/DatosArranque.h"
#include "app/services/DescTropaSource.h"
#include "app/services/TreeAttachment.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/PartidaGuardada.h"
#include "core/text/TextTables.h"

#include <string>
#include <utility>

namespace
{
// Both searches for the local human use this test, so they agree on who qualifies.
bool EsLocalHumano(const SJugador& jugador)
{
    return svcEstadoJuego::GetTipoControlJugador(jugador.hTipo) == 1;
}

// Gathers the services by type from the process tree. Without a tree the structure is returned as
// constructed, which is why the users of these pointers test them before use.
CEstadoJuego::SServicios FindServicios()
{
    CEstadoJuego::SServicios servicios;
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        servicios.mapa.pConverter = pTree->FindService<svcIdxDefsConverter>();
        servicios.mapa.pDefPaises = pTree->FindService<svcDefPaises>();
        servicios.mapa.pDefProvincias = pTree->FindService<svcDefProvincias>();
        servicios.mapa.pDefCapitales = pTree->FindService<svcDefCapitales>();
        servicios.mapa.pDefPuertos = pTree->FindService<svcDefPuertos>();
        servicios.mapa.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
        servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
        servicios.pDefTropas = pTree->FindService<svcDefTropas>();
        servicios.pDefBarcos = pTree->FindService<svcDefBarcos>();
        servicios.pDefArbolTecnologias = pTree->FindService<svcDefArbolTecnologias>();
        servicios.pDefInstTropas = pTree->FindService<svcDefInstTropas>();
        servicios.pDefQuests = pTree->FindService<svcDefQuests>();
        servicios.pDescTropas = pTree->FindService<IDescTropaSource>();
        servicios.pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
    return servicios;
}
} // namespace

// Delegation completes the object first, with its services already looked up, and only then does
// the body publish it in the tree, under both the service type and the concrete type.
CEstadoJuego::CEstadoJuego() : CEstadoJuego(FindServicios())
{
    CTreeAttachment tree;
    tree.Attach<svcEstadoJuego>(this);
    tree.Attach<CEstadoJuego>(this);
}

// Takes its services from the caller and attaches nothing to the tree. The map data receives its
// own share, servicios.mapa, and the game mode is read from the startup data when there is any.
CEstadoJuego::CEstadoJuego(const SServicios& servicios)
    : m_Servicios(servicios), m_DatosMapaGestion(servicios.mapa)
{
    if (m_Servicios.pDatosArranque != nullptr)
        m_ModoJuego = m_Servicios.pDatosArranque->m_SConfigCampana.Victoria;
}

CEstadoJuego::~CEstadoJuego()
{
    Reset();
}

// Empties the campaign but leaves m_Servicios in place, so the same object can host the next one.
// The game mode is not read from the startup data again here. The destructor also comes through
// this method.
void CEstadoJuego::Reset()
{
    DescartarAleatoriosDeCarga();
    m_Quest.Clear();
    m_vColaMensajes.clear();
    m_ListaBandos.Clear();
    m_ListaJugadores.Clear();
    m_Ejercitos.Clear();
    m_Batallones.Clear();
    m_Flotas.Clear();
    m_Barcos.Clear();
    m_BarcosComerciales.Clear();
    m_Herederos.Clear();
    m_EscenarioBatalla.bEscenarioSet = false;
    m_EndTurnsReport.provConflictoStack.clear();
    // The matrix keeps its size: the cells are reset where they stand.
    for (auto& fila : m_Relaciones)
        for (auto& pCelda : fila)
            pCelda->Reset();
    m_InfoProteccionMutua.clear();
    m_NoticiasTurnos.clear();
    m_DatosMapaGestion.Reset();
    m_dwCheats = 0;
    m_dwInfoLog = 0;
    // Assigning an empty initializer puts the whole structure back to its initial values, so
    // fields added to it later are covered too.
    m_InfoDeclaracionesGuerra = {};
    m_InfoGestorAutoSave = {};
    m_RankingTurno = {};
    LimpiarEscenarioBatalla();
    m_InfoStateUIGestion.bShowCtrls = true;
    // Neither a new campaign nor a loaded one may apply the last campaign's battles or restore its
    // diplomacy.
    m_ResultBatallaStack.clear();
    m_PilaEstadosDiplomaticos.clear();
    m_DatosIAGestion.Clear();
}

// Exchanges the campaign records with another state without copying them element by element. Each
// object keeps its own services, battle scenario, interface state, battle results and stack of
// diplomatic states. A new member that belongs to the campaign must be added here as well as in
// Reset.
void CEstadoJuego::IntercambiarRegistros(CEstadoJuego& otro)
{
    m_DatosMapaGestion.Swap(otro.m_DatosMapaGestion);
    m_ListaBandos.Swap(otro.m_ListaBandos);
    m_ListaJugadores.Swap(otro.m_ListaJugadores);
    m_Ejercitos.Swap(otro.m_Ejercitos);
    m_Batallones.Swap(otro.m_Batallones);
    m_Flotas.Swap(otro.m_Flotas);
    m_Barcos.Swap(otro.m_Barcos);
    m_BarcosComerciales.Swap(otro.m_BarcosComerciales);
    m_Herederos.Swap(otro.m_Herederos);
    m_Quest.Swap(otro.m_Quest);
    m_Relaciones.swap(otro.m_Relaciones);
    m_InfoProteccionMutua.swap(otro.m_InfoProteccionMutua);
    m_NoticiasTurnos.swap(otro.m_NoticiasTurnos);
    m_vColaMensajes.swap(otro.m_vColaMensajes);
    std::swap(m_InfoDeclaracionesGuerra, otro.m_InfoDeclaracionesGuerra);
    std::swap(m_InfoGestorAutoSave, otro.m_InfoGestorAutoSave);
    std::swap(m_RankingTurno, otro.m_RankingTurno);
    // Only the m_IAs container changes hands; the rest of m_DatosIAGestion stays with its object.
    m_DatosIAGestion.m_IAs.swap(otro.m_DatosIAGestion.m_IAs);
    std::swap(m_dwCheats, otro.m_dwCheats);
    std::swap(m_dwInfoLog, otro.m_dwInfoLog);
    std::swap(m_ModoJuego, otro.m_ModoJuego);
    std::swap(m_uTurnoRestantes, otro.m_uTurnoRestantes);
}

// Scans the players in list order and returns the first whose definition index matches, or null.
SJugador* CEstadoJuego::GetJugadorPorIdxDef(uint32_t uIdxDef) const
{
    for (SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        if (p->uIdxIDDef == uIdxDef)
            return p;
    return nullptr;
}

// Looks through all players of the campaign, whether or not they take part in the current battle.
SJugador* CEstadoJuego::FindJugadorLocalHumano() const
{
    for (SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        if (EsLocalHumano(*p))
            return p;
    return nullptr;
}

// Unlike FindJugadorLocalHumano, this looks only at the participants of the battle scenario's
// conflict and returns an identifier. A result of 0 means that no local human is fighting in it.
uint32_t CEstadoJuego::GetJugadorLocalHumano() const
{
    const TInfoConflicto& conflicto = m_EscenarioBatalla.infoEscenarioBatalla;
    // Defenders are examined before attackers, so a match among them wins.
    for (const CIdSet* pSet : {&conflicto.setJugDefensores, &conflicto.setJugAtacantes})
        for (uint32_t uID : *pSet)
        {
            // An identifier in the sets may have no player record; it is skipped and the search
            // goes on.
            const SJugador* pJugador = GetJugador(uID);
            if (pJugador != nullptr && EsLocalHumano(*pJugador))
                return uID;
        }
    return 0;
}

// Translates the player's numeric definition index into its text identifier. A missing player or
// converter gives an empty handle.
StrHandle CEstadoJuego::GetIDDefJugador(uint32_t uIDJugador) const
{
    const SJugador* pJugador = GetJugador(uIDJugador);
    const svcIdxDefsConverter* pConverter = m_Servicios.mapa.pConverter;
    return pJugador != nullptr && pConverter != nullptr
               ? pConverter->GetIDFromIdx(pJugador->uIdxIDDef, DEFCTX_JUGADORES)
               : StrHandle();
}

const SJugador* CEstadoJuego::GetJugadorDeBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    return pBatallon != nullptr ? GetJugador(pBatallon->uIDJugador) : nullptr;
}

// Follows battalion, player and side in turn; a break at any link gives null.
const SBando* CEstadoJuego::GetBandoDeBatallon(uint32_t uIDBatallon) const
{
    const SJugador* pJugador = GetJugadorDeBatallon(uIDBatallon);
    return pJugador != nullptr ? GetBando(pJugador->uIDBando) : nullptr;
}

std::string CEstadoJuego::GetClaveDefBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    return pBatallon != nullptr ? ClaveDeIndice(pBatallon->uIdxIDDef, DEFCTX_TROPAS) : std::string();
}

std::string CEstadoJuego::GetClavePaisBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    return pBatallon != nullptr ? ClaveDeIndice(pBatallon->uIdxIDDefPais, DEFCTX_PAISES) : std::string();
}

std::string CEstadoJuego::ClaveDeIndice(uint32_t uIdx, int32_t iContexto) const
{
    const svcIdxDefsConverter* pConverter = m_Servicios.mapa.pConverter;
    const StrHandle hClave = pConverter != nullptr ? pConverter->GetIDFromIdx(uIdx, iContexto) : StrHandle();
    // Both branches yield a std::string, so the text is copied before the local handle is
    // destroyed.
    return hClave ? hClave.Text() : std::string();
}

const SBando* CEstadoJuego::GetBandoDeBarco(uint32_t uIDBarco) const
{
    const TBarco* pBarco = GetBarco(uIDBarco);
    const SJugador* pJugador = pBarco != nullptr ? GetJugador(pBarco->uIDJugador) : nullptr;
    return pJugador != nullptr ? GetBando(pJugador->uIDBando) : nullptr;
}

// The commanding battalion sets the limit: with uMaxTropas 6, an army of 5 battalions has room and
// one of 6 has not. An army whose commander cannot be found has no room.
bool CEstadoJuego::EjercitoTieneHueco(uint32_t uIDEjercito) const
{
    const SEjercito* pEjercito = GetEjercito(uIDEjercito);
    const SBatallon* pMando = pEjercito != nullptr ? GetBatallon(pEjercito->uIDMando) : nullptr;
    return pMando != nullptr && pEjercito->setBatallones.GetCount() < pMando->uMaxTropas;
}

// Adds to the two counters without clearing them, so the caller sets them to zero first and may
// total several sets. Two known battalions of 30 and 45 units plus one unknown identifier add 2
// and 75.
void CEstadoJuego::ContarEfectivos(const CIdSet& setBatallones, uint32_t& uBatallones,
                                   uint32_t& uUnidades) const
{
    for (uint32_t uID : setBatallones)
    {
        const SBatallon* pBatallon = GetBatallon(uID);
        if (pBatallon == nullptr)
            continue;
        ++uBatallones;
        uUnidades += pBatallon->Atributos.m_uUnidades;
    }
}

// Joins the localized text for the commander's definition and the army's own name. A commander
// text "General" and the name "Norte" give "General Norte".
StrHandle CEstadoJuego::GetNombreEjercito(uint32_t uIDEjercito) const
{
    const SEjercito* pEjercito = GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return {};
    const SBatallon* pMando = GetBatallon(pEjercito->uIDMando);
    const svcIdxDefsConverter* pConverter = m_Servicios.mapa.pConverter;
    const StrHandle hIDMando = pMando != nullptr && pConverter != nullptr
                                   ? pConverter->GetIDFromIdx(pMando->uIdxIDDef, DEFCTX_TROPAS)
                                   : StrHandle();
    // Without a commander the key is just "LTEXT_".
    const StrHandle hTexto =
        GetLocalizedText(StrHandle(std::string("LTEXT_") + (hIDMando ? hIDMando.Text() : "")));
    // The space is added even when one part is missing, so an army without commander text may
    // begin with a blank. Only an unknown army gives an empty handle.
    return StrHandle(std::string(hTexto ? hTexto.Text() : "") + " " +
                     (pEjercito->hName ? pEjercito->hName.Text() : ""));
}

// Gives the battalion a running number for its player and troop type, then a longer name for
// messages that adds the country. If a check fails, both names stay as they were.
void CEstadoJuego::NombrarBatallon(uint32_t uIdxDef, uint32_t uIDJugador, SBatallon& batallon)
{
    SJugador* pJugador = GetJugador(uIDJugador);
    const sDefTropa* pDef = m_Servicios.pDefTropas ? m_Servicios.pDefTropas->GetDef(uIdxDef) : nullptr;
    if (pJugador == nullptr || pDef == nullptr)
        return;
    sContadorEfectivosProducidos* pContador = nullptr;
    // The counters are set up by AddJugador, one per troop definition; a type without one gets no
    // name.
    for (sContadorEfectivosProducidos& contador : pJugador->contadorTropasProducidas)
        if (contador.uIdxEfectivo == uIdxDef)
        {
            pContador = &contador;
            break;
        }
    if (pContador == nullptr)
        return;
    // Raised before use, so a counter at 0 names the first battalion 1. All checks come earlier,
    // so a call that gives up uses no number.
    const uint32_t n = ++pContador->uNumEfectivos;
    const std::string nombre = std::string(pDef->hName ? pDef->hName.Text() : "") + " " + std::to_string(n);
    batallon.hNombre = StrHandle(nombre);
    const sPais* pPais = m_DatosMapaGestion.GetPais(pJugador->uIDPaisInicial);
    // The explicit return type turns either branch into a string, and a missing definition or name
    // becomes empty text.
    const auto nombrePais = [this](uint32_t uIdxPais) -> std::string
    {
        const sDefPais* pDefPais =
            m_Servicios.mapa.pDefPaises ? m_Servicios.mapa.pDefPaises->GetDef(uIdxPais) : nullptr;
        return pDefPais != nullptr && pDefPais->hName ? pDefPais->hName.Text() : "";
    };
    const uint32_t uIdxPaisJugador = pPais != nullptr ? pPais->uIdxIDDefThis : 0;
    std::string msj = nombre + " (" + nombrePais(uIdxPaisJugador);
    // The second country appears only when the troop's definition belongs to another one:
    // "Lanceros 3 (Francia)" against "Lanceros 3 (Francia / Polonia)".
    if (pDef->uIdxPais != uIdxPaisJugador)
        msj += " / " + nombrePais(pDef->uIdxPais);
    batallon.hNombreMsj = StrHandle(msj + ")");
}

// Numbers ships as NombrarBatallon numbers battalions, but from the ship counters and with only
// the player's initial country in brackets.
void CEstadoJuego::NombrarBarco(uint32_t uIdxDef, uint32_t uIDJugador, TBarco& barco)
{
    SJugador* pJugador = GetJugador(uIDJugador);
    const sDefBarco* pDef = m_Servicios.pDefBarcos ? m_Servicios.pDefBarcos->GetDef(uIdxDef) : nullptr;
    if (pJugador == nullptr || pDef == nullptr)
        return;
    for (sContadorEfectivosProducidos& contador : pJugador->contadorBarcosProducidos)
        if (contador.uIdxEfectivo == uIdxDef)
        {
            const std::string nombre = std::string(pDef->hName ? pDef->hName.Text() : "") + " " +
                                       std::to_string(++contador.uNumEfectivos);
            barco.hNombre = StrHandle(nombre);
            const sPais* pPais = m_DatosMapaGestion.GetPais(pJugador->uIDPaisInicial);
            const sDefPais* pDefPais = pPais != nullptr && m_Servicios.mapa.pDefPaises
                                           ? m_Servicios.mapa.pDefPaises->GetDef(pPais->uIdxIDDefThis)
                                           : nullptr;
            barco.hNombreMsj = StrHandle(
                nombre + " (" + (pDefPais != nullptr && pDefPais->hName ? pDefPais->hName.Text() : "") + ")");
            // Leaving at the first matching counter keeps one ship from raising two.
            return;
        }
}

// Builds a player from its definition in a fixed order: record, resources, counters, country with
// its provinces, then buildings. Returns the new identifier, or 0 when there is no definition,
// name or record.
uint32_t CEstadoJuego::AddJugador(uint32_t uIdxDef, const StrHandle& hTipo)
{
    const sDefJugador* pDef =
        m_Servicios.pDefJugadores ? m_Servicios.pDefJugadores->GetDef(uIdxDef) : nullptr;
    // The name is required because its handle supplies the identifier for players other than the
    // local one.
    if (pDef == nullptr || !pDef->hName)
        return 0;
    // The local player of a new campaign is known by a name of its own.
    const svcDatosArranque* pArranque = m_Servicios.pDatosArranque;
    // All three must hold: startup data exists, the action is a new single game, and the chosen
    // empire is the country this definition governs.
    const bool bLocal = pArranque != nullptr && pArranque->m_uAccion == svcDatosArranque::ACTION_NEW_SINGLE &&
                        pArranque->un.m_SCreaSingle.uLocalPlayerEmpire == pDef->uIdxIDPaisGobernado;
    const uint32_t uID = bLocal ? m_hJugadorLocal.Id() : pDef->hName.Id();
    SJugador* pJugador = m_ListaJugadores.Insert(uID);
    if (pJugador == nullptr)
        return 0;
    pJugador->hNombre = pDef->hName;
    pJugador->uIdxIDDef = uIdxDef;
    pJugador->hTipo = hTipo;
    pJugador->riquezas = pDef->recursos;
    // The definition's resources are copied whole, then science alone is put back to zero.
    pJugador->riquezas.iCiencia = 0;
    pJugador->invCienciaRiquezas.vRiqueza[sRiquezas::KIND_CIENCIA] = 1.0f;
    // Counters start at 0 for each troop and ship definition. NombrarBatallon and NombrarBarco
    // depend on these entries and do not create them.
    if (m_Servicios.pDefTropas != nullptr)
        for (const auto& pTropa : m_Servicios.pDefTropas->GetDefs())
            pJugador->contadorTropasProducidas.push_back({pTropa->uIdxIDThis, 0});
    if (m_Servicios.pDefBarcos != nullptr)
        for (const auto& pBarco : m_Servicios.pDefBarcos->GetDefs())
            pJugador->contadorBarcosProducidos.push_back({pBarco->uIdxIDThis, 0});

    sPais* pPais = m_DatosMapaGestion.GetPaisPorIdxDef(pDef->uIdxIDPaisGobernado);
    if (pPais != nullptr)
    {
        // Must be set before AsignarProvinciasIniciales, which copies it into the provinces.
        pJugador->uIDPaisInicial = pPais->uIDThis;
        pJugador->setPaises.Insert(pPais->uIDThis);
        pPais->uIDJugador = uID;
        AsignarProvinciasIniciales(*pJugador, *pDef);
    }
    for (const sDefJugador::sConstruccion& construccion : pDef->listConstrucciones)
    {
        // The building type is enabled for the player even if none of the locations below exists.
        pJugador->habilitados.construcciones.Insert(construccion.uIdxConstruccion);
        // A definition can name a province directly or through three capital fields. Each one that
        // resolves gets its own building, so a valid province and one valid capital produce two;
        // null entries are skipped.
        const sProvincia* apDonde[] = {
            m_DatosMapaGestion.GetProvinciaPorIdxDef(construccion.uIdxUbicProvincia),
            ProvinciaDeCapital(construccion.uIdxUbicCapitalImp),
            ProvinciaDeCapital(construccion.uIdxUbicCapital),
            ProvinciaDeCapital(construccion.uIdxUbicCapitalAjena),
        };
        for (const sProvincia* pDonde : apDonde)
            if (pDonde != nullptr)
                m_DatosMapaGestion.CreateConstruccion(construccion.uIdxConstruccion, uID, pDonde->uIDThis);
    }
    // Every player starts at the technology tree's first level.
    if (m_Servicios.pDefArbolTecnologias != nullptr)
        pJugador->vHistorialNiveles.push_back(m_Servicios.pDefArbolTecnologias->GetNombreRamaInicial());
    return uID;
}

// Hands the country's initial provinces to the player's initial country, as both current and
// initial holder. The player's uIDPaisInicial must already be filled in.
bool CEstadoJuego::AsignarProvinciasIniciales(const SJugador& jugador, const sDefJugador& def)
{
    const sDefPais* pDefPais =
        m_Servicios.mapa.pDefPaises ? m_Servicios.mapa.pDefPaises->GetDef(def.uIdxIDPaisGobernado) : nullptr;
    if (pDefPais == nullptr)
        return true;
    for (const CKeyedPoolList::SNode* pNode = pDefPais->setProvIniciales.GetFirst(); pNode != nullptr;
         pNode = pNode->m_pNext)
        if (sProvincia* pProvincia = m_DatosMapaGestion.GetProvinciaPorIdxDef(pNode->m_data))
        {
            pProvincia->uIDActPais = jugador.uIDPaisInicial;
            pProvincia->uIDInitPais = jugador.uIDPaisInicial;
            pProvincia->uIDPaisImperial = 0;
        }
    return true;
}

const sProvincia* CEstadoJuego::ProvinciaDeCapital(uint32_t uIdxCapital) const
{
    // Index 0 stands for no capital, so no lookup is made for it.
    const sCapital* pCapital =
        uIdxCapital != 0 ? m_DatosMapaGestion.GetCapitalPorIdxDef(uIdxCapital) : nullptr;
    if (pCapital == nullptr)
        return nullptr;
    // The capital record is not asked for its province; the provinces are searched for the one
    // that refers to the capital. Null means none does.
    for (const sProvincia* p = m_DatosMapaGestion.FirstProvincia(); p != nullptr;
         p = m_DatosMapaGestion.NextProvincia(p))
        if (p->uIDCapital == pCapital->uIDThis)
            return p;
    return nullptr;
}

// The side's identifier comes from its name handle, so an empty name is refused before Id() is
// used. Returns 0 when no record was made.
uint32_t CEstadoJuego::AddBando(const StrHandle& hNombre)
{
    SBando* pBando = hNombre ? m_ListaBandos.Insert(hNombre.Id()) : nullptr;
    if (pBando == nullptr)
        return 0;
    pBando->hNombre = hNombre;
    return pBando->uIDBando;
}

void CEstadoJuego::AddJugadorABando(uint32_t uIDBando, uint32_t uIDJugador)
{
    SBando* pBando = GetBando(uIDBando);
    SJugador* pJugador = GetJugador(uIDJugador);
    // Both records are checked before either is written, so the player's side and the side's set
    // are linked together or not at all.
    if (pBando == nullptr || pJugador == nullptr)
        return;
    pJugador->uIDBando = uIDBando;
    pBando->setJugadores.Insert(uIDJugador);
}

// Registers how the game-state service is created, emptied and destroyed. Clearing keeps the
// object and its services, while destroying deletes it.
void RegisterEstadoJuego(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    // The default constructor is used, so creation also finds the services and attaches the object
    // to the tree. The other two hooks cast the pointer back to CEstadoJuego, so they must receive
    // one made here.
    hooks.pfnCreate = []() -> void* { return new CEstadoJuego(); };
    hooks.pfnClear = [](void* pService) { static_cast<CEstadoJuego*>(pService)->Reset(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<CEstadoJuego*>(pService); };
    plugins.ModeService(EModeService::GameState) = hooks;
    SetCargarPartida(&CargarPartidaDeModo);
}

#include "platform/Safeguards.h"
