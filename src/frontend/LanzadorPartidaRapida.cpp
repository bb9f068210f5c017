// svcLanzadorPartidaRapida: the battle's campaign objects, the scenario, the seed and the mode request.
#include "frontend/LanzadorPartidaRapida.h"

#include "app/plugins/Plugins.h"
#include "app/procs/GestorModos.h"
#include "app/services/DescTropaSource.h"
#include "app/services/TreeAttachment.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "net/NetPeer.h"
#include "platform/CrtRand.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Turns the chosen battle set-up into a playable campaign state and asks for the battle mode. The
// set-up, either typed in by the front end or written by SetDefaultBattle, lives in the start-up
// data. Launch reads it, resets the campaign state, adds the provinces, then builds each side and
// hands over to IniciaBatalla. The steps share members: the province record must exist before any
// troop or ship is placed in it, and the two identifier sets collect the armies or fleets until
// the scenario copies them. Init has to run first, because it reads the technology percentages
// that are later added to the battalions.
constexpr uint32_t kMaskInfanteria = 0x3Fu;
// Bits 7 to 11 plus 22 and 23. The three masks share no bit, so a troop kind with a single bit set
// falls in one arm at most; bit 6, for instance, is in none of them and gets no arm bonus.
constexpr uint32_t kMaskCaballeria = 0xC00F80u;
constexpr uint32_t kMaskArtilleria = 0x3F000u;

void Log(const std::string& text)
{
    platform::LogLine("quick-battle launcher: " + text);
}

/// Adds the percentage, truncated; a negative one takes the figure down to 0 at most.
void AddPorcentaje(uint32_t& uValor, float fPorcentaje)
{
    // The percentage is added as whole points, not multiplied in: 100 with 12.9 gives 112, and 5
    // with -10 gives 0. The sum is made in 64 bits so that neither a negative figure nor a large
    // one wraps before the clamp below.
    const int64_t iSuma =
        static_cast<int64_t>(uValor) + static_cast<int64_t>(static_cast<int32_t>(fPorcentaje));
    uValor = iSuma < 0 ? 0 : iSuma > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(iSuma);
}

/// An experience entry 1 to 5 as a rank; else false.
bool RangoDeExperiencia(const std::vector<uint32_t>& experiencia, size_t i, uint32_t& uRango)
{
    // An entry that is absent or out of range leaves uRango untouched, so the caller's existing
    // rank stands.
    if (i >= experiencia.size() || experiencia[i] < 1 || experiencia[i] > 5)
        return false;
    // Entries count from 1 and ranks from 0: an entry of 1 gives rank 0 and an entry of 5 gives
    // rank 4.
    uRango = experiencia[i] - 1;
    return true;
}

/// The side's configuration of a pair: the attacker takes the one marked attacking, the defender the other.
template <class TConfig> const TConfig& ConfigDeBando(const TConfig& a, const TConfig& b, bool bAtacante)
{
    // Only the first configuration's mark is looked at, so the two sides are given different
    // configurations even when both carry the same mark: with both marked attacking, the attacker
    // gets a and the defender gets b.
    return a.bAtacante == bAtacante ? a : b;
}
} // namespace

// Takes ready-made services and, unlike the default constructor, attaches nothing to the proc
// tree.
svcLanzadorPartidaRapida::svcLanzadorPartidaRapida(SServicios servicios) : m_Servicios(std::move(servicios))
{
}

svcLanzadorPartidaRapida::svcLanzadorPartidaRapida()
{
    // Without a tree the pointers stay null and the mode functions stay empty. Launch then reports
    // failure, and SetDefaultBattle and ApplyBattleFlags do nothing.
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_Servicios.pEstadoJuego = pTree->FindService<CEstadoJuego>();
        m_Servicios.pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_Servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_Servicios.pDefTropas = pTree->FindService<svcDefTropas>();
        m_Servicios.pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_Servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_Servicios.pModeloCombate = pTree->FindService<IDescTropaSource>();
        if (svcGestorModos* pGestor = pTree->FindService<svcGestorModos>())
        {
            // The lambdas hold the bare manager pointer, so the manager has to outlive every call
            // made through them.
            m_Servicios.requestModeChange = [pGestor](uint32_t uLeave, uint32_t uEnter)
            { return pGestor->RequestModeChange(uLeave, uEnter); };
            m_Servicios.isModeChangePending = [pGestor] { return pGestor->IsModeChangePending(); };
        }
    }
    // The peer is looked up on each call rather than kept, so a session opened or closed after
    // construction is noticed.
    m_Servicios.isInSession = []
    {
        const CNetPeer* pPeer = GetNetPeer();
        return pPeer != nullptr && pPeer->IsInSession();
    };
    tree.Attach(this);
    tree.Attach<IQuickBattleLauncher>(this);
}

// An unreadable rules file is logged and does not fail the start. Flags given to
// SetFlagsTutoriales before this call are lost, since they are cleared here.
bool svcLanzadorPartidaRapida::Init()
{
    CSBNode root;
    if (root.LoadFile(StrHandle(kFicheroReglasTecnologias)))
        LoadReglas(root);
    else
        Log(std::string(kFicheroReglasTecnologias) + " could not be read; no technology bonuses");
    m_setAtacante.Clear();
    m_setDefensor.Clear();
    m_FlagsTutoriales = 0;
    m_bInit = true;
    return true;
}

void svcLanzadorPartidaRapida::LoadReglas(const CSBNode& root)
{
    LeerReglasTecnologias(root, m_DatosTecnologias);
}

void svcLanzadorPartidaRapida::Release()
{
    // The destructor calls this too; the guard makes a second release do nothing.
    if (!m_bInit)
        return;
    m_setAtacante.Clear();
    m_setDefensor.Clear();
    m_bInit = false;
}

// These are only stored. SetDefaultBattle copies them into the set-up, so they must be given
// before it is called to have an effect.
void svcLanzadorPartidaRapida::SetDefaultArmies(const svcDatosArranque::TConfigArmy& army1,
                                                const svcDatosArranque::TConfigArmy& army2)
{
    m_DefaultArmy1 = army1;
    m_DefaultArmy2 = army2;
}

void svcLanzadorPartidaRapida::SetDefaultNavies(const svcDatosArranque::TConfigNavy& navy1,
                                                const svcDatosArranque::TConfigNavy& navy2)
{
    m_DefaultNavy1 = navy1;
    m_DefaultNavy2 = navy2;
}

// A kind other than 0 or 1 keeps the previous battle type, forces and province, but the flags at
// the end are still rewritten.
void svcLanzadorPartidaRapida::SetDefaultBattle(uint32_t uTipo)
{
    svcDatosArranque* pArranque = m_Servicios.pDatosArranque;
    if (pArranque == nullptr)
        return;
    svcDatosArranque::SPartidaRapida& pr = pArranque->m_SPartidaRapida;
    // Without a converter each name resolves to index 0.
    const auto idx = [this](const char* pszID, int32_t iContext)
    { return m_Servicios.pConverter ? m_Servicios.pConverter->GetIdxFromID(StrHandle(pszID), iContext) : 0; };
    const char* pszProvincia = nullptr;
    if (uTipo == 0)
    {
        pr.TipoBatalla = 1;
        // The whole configuration is copied first; the player index is set after it, or the copy
        // would overwrite it.
        pr.localArmy = m_DefaultArmy1;
        pr.CPUArmy = m_DefaultArmy2;
        pr.localArmy.uIdxJugador = idx("JUG_RUSIA", DEFCTX_JUGADORES);
        pr.CPUArmy.uIdxJugador = idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
        pszProvincia = "GALICIA";
    }
    else if (uTipo == 1)
    {
        pr.TipoBatalla = 2;
        pr.localNavy = m_DefaultNavy1;
        pr.CPUNavy = m_DefaultNavy2;
        pr.localNavy.uIdxJugador = idx("JUG_RUSIA", DEFCTX_JUGADORES);
        pr.CPUNavy.uIdxJugador = idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
        pszProvincia = "GOLFOFINLANDIA";
    }
    if (pszProvincia != nullptr)
        pr.uIdxProvincia = idx(pszProvincia, DEFCTX_PROVINCIAS);
    pr.bSeleccionLocal = true;
    // Set after the copies above, so these marks win over what the default forces carried: the
    // local side attacks in both kinds of battle.
    pr.localArmy.bAtacante = true;
    pr.localNavy.bAtacante = true;
    pr.CPUArmy.bAtacante = false;
    pr.CPUNavy.bAtacante = false;
    pArranque->m_SConfigCampana.Victoria = 1;
    pr.bBatallaHistorica = false;
    pArranque->hIntroAtacante = StrHandle("");
    pArranque->hIntroDefensor = StrHandle("");
}

// Launch does not call this, so the caller has to do so for the flags to reach the start-up data.
void svcLanzadorPartidaRapida::ApplyBattleFlags()
{
    svcDatosArranque* pArranque = m_Servicios.pDatosArranque;
    if (pArranque == nullptr)
        return;
    pArranque->m_uFlagTutoriales = m_FlagsTutoriales;
    svcDatosArranque::SConfigCampana& config = pArranque->m_SConfigCampana;
    config.Victoria = 1;
    config.bAyudaTooltip = true;
    config.bAyudaAsistente = false;
    config.Dif = 0;
    // The campaign state gets the same victory value that was just written to the configuration,
    // which keeps the two in step.
    if (m_Servicios.pEstadoJuego != nullptr)
        m_Servicios.pEstadoJuego->m_ModoJuego = config.Victoria;
}

bool svcLanzadorPartidaRapida::Launch(uint32_t uModoActual, uint32_t /*uNoUsado*/)
{
    // A second click before the loading screen has taken over would build the battle again over the one
    // on its way and fight both, one after the other.
    if (m_Servicios.isModeChangePending && m_Servicios.isModeChangePending())
    {
        Log("a battle is already on its way; this launch is dropped");
        // The dropped launch counts as a success, because a battle is indeed coming; false would
        // tell the caller that none is.
        return true;
    }
    // Kept for IniciaBatalla, which names it as the mode to leave.
    m_uActualMode = uModoActual;
    svcDatosArranque* pArranque = m_Servicios.pDatosArranque;
    CEstadoJuego* pEstado = m_Servicios.pEstadoJuego;
    if (pArranque == nullptr || pEstado == nullptr || m_Servicios.pDefProvincias == nullptr)
    {
        Log("no start-up data, campaign state or province definitions; no battle");
        return false;
    }
    const bool bRed = pArranque->m_bPartidaRed;
    const svcDatosArranque::SPartidaRed& red = pArranque->m_SPartidaRed;
    const svcDatosArranque::SPartidaRapida& pr = pArranque->m_SPartidaRapida;
    // Type 1 is the land battle and any other value is fought at sea, matching the 1 and 2 that
    // SetDefaultBattle writes.
    m_bBatallaTerrestre = bRed ? red.uTipoBatalla == 1 : pr.TipoBatalla == 1;
    m_bBatallaHistorica = bRed ? red.bBatallaHistoricaRed : pr.bBatallaHistorica;
    m_Contexto = bRed ? CONTEXTO_RED : CONTEXTO_PARTIDA_RAPIDA;

    // Every machine of a network battle must number records and troops alike: the identifiers come from
    // the C-runtime sequence, which starts from the network seed like the game's generator.
    if (bRed)
    {
        // Seeding has to come before the first record is added below, or the identifiers would
        // already have been drawn from a sequence that differs between machines.
        platform::CrtSrand(kSemillaRed);
        RandomSetSeed(kSemillaRed);
    }
    // These battles carry no campaign: what an earlier launch built would collide with this one's.
    pEstado->Reset();
    m_setAtacante.Clear();
    m_setDefensor.Clear();
    // The provinces come before the sides, since CreaBando places its forces by m_uIDProvincia.
    if (!CreaProvincias())
        return false;

    // Slot 0 is this machine's own side and slot 1 the opponent. CreaBando relies on this: it is
    // passed slot 0's player to tell which side is local.
    uint32_t auJugadores[2] = {};
    bool abAtacantes[2] = {};
    if (m_bBatallaTerrestre)
    {
        const auto& a = bRed ? red.ejercitoPropio : pr.localArmy;
        const auto& b = bRed ? red.ejercitoRival : pr.CPUArmy;
        auJugadores[0] = a.uIdxJugador, abAtacantes[0] = a.bAtacante;
        auJugadores[1] = b.uIdxJugador, abAtacantes[1] = b.bAtacante;
    }
    else
    {
        const auto& a = bRed ? red.flotaPropia : pr.localNavy;
        const auto& b = bRed ? red.flotaRival : pr.CPUNavy;
        auJugadores[0] = a.uIdxJugador, abAtacantes[0] = a.bAtacante;
        auJugadores[1] = b.uIdxJugador, abAtacantes[1] = b.bAtacante;
    }
    // The attacker first whichever side is this machine's own, so that both machines build alike.
    int aiOrden[2] = {0, 1};
    // When this machine defends and its rival attacks, the order becomes 1, 0. On the rival's
    // machine the attacker is already in slot 0 and the order stays 0, 1, so both add the attacker
    // first. Outside a network battle the own side is built first.
    if (bRed && !abAtacantes[0] && abAtacantes[1])
        aiOrden[0] = 1, aiOrden[1] = 0;
    // A failure here leaves the part already built in the campaign state; the next launch clears
    // it with its reset.
    for (int i : aiOrden)
        if (!CreaBando(auJugadores[i], abAtacantes[i], auJugadores[0]))
            return false;
    return IniciaBatalla();
}

// Uses the start-up data, campaign state and province definitions unchecked, relying on Launch
// having tested all three.
bool svcLanzadorPartidaRapida::CreaProvincias()
{
    const svcDatosArranque& arranque = *m_Servicios.pDatosArranque;
    const uint32_t uIdxBatalla =
        IsInSession() ? arranque.m_SPartidaRed.uIdxProvincia : arranque.m_SPartidaRapida.uIdxProvincia;
    CDatosMapaGestion& mapa = m_Servicios.pEstadoJuego->GetDatosMapa();
    // The battle province last: it is the one the battle is fought in.
    for (const auto& pDef : m_Servicios.pDefProvincias->GetDefs())
        if (pDef->uIdxIDThis != uIdxBatalla)
            mapa.AddProvincia(pDef->uIdxIDThis);
    // The set-up names a definition by index, whereas this is the identifier of the record made
    // from it. The armies, fleets and scenario all use the record's identifier.
    m_uIDProvincia = mapa.AddProvincia(uIdxBatalla);
    if (m_uIDProvincia == 0)
        Log("the battle province " + std::to_string(uIdxBatalla) + " has no definition; no battle");
    return m_uIDProvincia != 0;
}

// Builds one side in dependency order: the side, its country, its player, then the army or fleet
// that player owns. Any of the first three failing ends the launch, but a missing force does not.
bool svcLanzadorPartidaRapida::CreaBando(uint32_t uIdxJugador, bool bAtacante, uint32_t uIdxJugadorLocal)
{
    CEstadoJuego& estado = *m_Servicios.pEstadoJuego;
    const uint32_t uIDBando = estado.AddBando(StrHandle(bAtacante ? "Atacante" : "Defensor"));
    if (uIDBando == 0)
    {
        Log(std::string("the side ") + (bAtacante ? "Atacante" : "Defensor") + " cannot be added; no battle");
        return false;
    }
    const sDefJugador* pDef =
        m_Servicios.pDefJugadores ? m_Servicios.pDefJugadores->GetDef(uIdxJugador) : nullptr;
    // The null test comes first, so a missing definition service, an unknown player and a country
    // that cannot be added all end in the same failure.
    if (pDef == nullptr || estado.GetDatosMapa().AddPais(pDef->uIdxIDPaisGobernado) == 0)
    {
        Log("the player definition " + std::to_string(uIdxJugador) + " names no country to add; no battle");
        return false;
    }
    // In the demonstration nobody plays: the local side is a computer player as well.
    const bool bHumano = uIdxJugador == uIdxJugadorLocal && !m_Servicios.pDatosArranque->m_bDemo;
    // In a network battle the other side is played on another machine: its orders arrive through the
    // lockstep, never from this machine's AI, or the machines would fight different battles.
    const char* pszTipo = bHumano                        ? "JUGADOR_LOCAL_HUMANO"
                          : m_Contexto == CONTEXTO_RED ? "JUGADOR_RED"
                                                       : "JUGADOR_LOCAL_ORDENADOR";
    const uint32_t uIDJugador = estado.AddJugador(uIdxJugador, StrHandle(pszTipo));
    if (uIDJugador == 0)
    {
        Log("the player definition " + std::to_string(uIdxJugador) + " cannot be added; no battle");
        return false;
    }
    estado.AddJugadorABando(uIDBando, uIDJugador);
    (bAtacante ? m_uIDJugadorAtacante : m_uIDJugadorDefensor) = uIDJugador;

    const svcDatosArranque& arranque = *m_Servicios.pDatosArranque;
    const bool bBloqueRed = IsInSession();
    uint32_t uIDAgrupacion = 0;
    if (m_bBatallaTerrestre)
    {
        const auto& a =
            bBloqueRed ? arranque.m_SPartidaRed.ejercitoPropio : arranque.m_SPartidaRapida.localArmy;
        const auto& b = bBloqueRed ? arranque.m_SPartidaRed.ejercitoRival : arranque.m_SPartidaRapida.CPUArmy;
        uIDAgrupacion = CreaEjercito(uIDJugador, pDef->uIdxIDPaisGobernado, ConfigDeBando(a, b, bAtacante));
    }
    else
    {
        const auto& a = bBloqueRed ? arranque.m_SPartidaRed.flotaPropia : arranque.m_SPartidaRapida.localNavy;
        const auto& b = bBloqueRed ? arranque.m_SPartidaRed.flotaRival : arranque.m_SPartidaRapida.CPUNavy;
        uIDAgrupacion = CreaFlota(uIDJugador, ConfigDeBando(a, b, bAtacante));
    }
    // A side whose army or fleet could not be made still takes part, with an empty set, and the
    // launch goes on.
    if (uIDAgrupacion != 0)
        (bAtacante ? m_setAtacante : m_setDefensor).Insert(uIDAgrupacion);
    return true;
}

// Makes the commanding officer first because the army is created around him. Each step runs only
// if the one before gave a non-zero identifier, so a single test at the end catches a failure at
// any of them. The officer gets no rank or technology changes; those are for the configured
// battalions.
uint32_t svcLanzadorPartidaRapida::CreaEjercito(uint32_t uIDJugador, uint32_t uIdxPais,
                                                const svcDatosArranque::TConfigArmy& config)
{
    CEstadoJuego& estado = *m_Servicios.pEstadoJuego;
    const uint32_t uIdxMando =
        m_Servicios.pDefTropas ? m_Servicios.pDefTropas->GetIdxDefPais(StrHandle("MARISCAL_RED"), uIdxPais)
                               : 0;
    const uint32_t uIDMando =
        uIdxMando != 0 ? estado.AddBatallonEnProvincia(uIdxMando, m_uIDProvincia, uIDJugador) : 0;
    const uint32_t uIDEjercito =
        uIDMando != 0 ? estado.AddEjercito(uIDJugador, StrHandle(" "), uIDMando, m_uIDProvincia) : 0;
    if (uIDEjercito == 0)
    {
        Log("the country " + std::to_string(uIdxPais) + " has no MARISCAL_RED officer; its side has no army");
        return 0;
    }
    for (size_t i = 0; i < config.batallones.size(); ++i)
    {
        const uint32_t uIDBatallon =
            estado.AddBatallonEnProvincia(config.batallones[i], m_uIDProvincia, uIDJugador);
        SBatallon* pBatallon = estado.GetBatallon(uIDBatallon);
        if (pBatallon == nullptr)
        {
            Log("the troop definition " + std::to_string(config.batallones[i]) + " is unknown; skipped");
            // Skipping moves only to the next index, so the later battalions still match their own
            // experience entries.
            continue;
        }
        // The result is not needed: without a valid entry the battalion keeps the rank it was
        // created with.
        RangoDeExperiencia(config.experiencia, i, pBatallon->rango);
        // The figures depend on the rank, so they are fetched after it is set. They replace the
        // whole block, so the technology bonuses must follow or they would be overwritten. Without
        // a combat model the bonuses go on the figures the battalion already has.
        if (m_Servicios.pModeloCombate != nullptr)
            pBatallon->Atributos =
                m_Servicios.pModeloCombate->GetTroopDesc(pBatallon->TipoTropa, pBatallon->rango);
        AplicarTecnologias(m_DatosTecnologias, config.tecnologias, pBatallon->TipoTropa,
                           pBatallon->Atributos);
        estado.AddBatallonAEjercito(uIDEjercito, uIDBatallon, false);
    }
    return uIDEjercito;
}

// A fleet needs a ship to be founded, so the first one that can be built is made on its own and
// the later ones join the fleet. With three entries of which the first is unknown, the second
// founds the fleet and the third is added to it.
uint32_t svcLanzadorPartidaRapida::CreaFlota(uint32_t uIDJugador, const svcDatosArranque::TConfigNavy& config)
{
    CEstadoJuego& estado = *m_Servicios.pEstadoJuego;
    uint32_t uIDFlota = 0;
    for (size_t i = 0; i < config.flotas.size(); ++i)
    {
        const uint32_t uIDBarco = uIDFlota == 0
                                      ? estado.AddBarco(uIDJugador, config.flotas[i], m_uIDProvincia)
                                      : estado.AddBarcoEnFlota(uIDFlota, config.flotas[i]);
        TBarco* pBarco = estado.GetBarco(uIDBarco);
        if (pBarco == nullptr)
        {
            Log("the ship definition " + std::to_string(config.flotas[i]) + " cannot be built; skipped");
            continue;
        }
        // A local is used because the crew type is a signed field, while the helper writes an
        // unsigned rank; without a valid entry the crew type is left alone.
        uint32_t uTripulacion = 0;
        if (RangoDeExperiencia(config.experiencia, i, uTripulacion))
            pBarco->tipoTripulacion = static_cast<int32_t>(uTripulacion);
        if (uIDFlota == 0)
            uIDFlota =
                estado.AddFlota(uIDJugador, uIDBarco, StrHandle("FLOTA, FLOTA MI PELOTA"), m_uIDProvincia);
    }
    return uIDFlota;
}

// The bonuses add to the figures in place, so a second call on the same battalion would add them
// again. Actions are only ever taken away here: a technology keeps an action the troop already had
// and cannot grant one it lacked.
void svcLanzadorPartidaRapida::AplicarTecnologias(
    const SDatosTecnologias& datos, const svcDatosArranque::STecnologiasDisponibles& tecnologias,
    uint32_t uTipoTropa, TDescTropa& atributos)
{
    const bool bInfanteria = (uTipoTropa & kMaskInfanteria) != 0;
    const bool bCaballeria = (uTipoTropa & kMaskCaballeria) != 0;
    const bool bArtilleria = (uTipoTropa & kMaskArtilleria) != 0;
    // This action is removed whatever the technologies are.
    atributos.m_uFlagsAccionesDisponibles &= ~0x4u;
    if (tecnologias.bInstruccionOficiales)
    {
        // Officer training keeps action bit 0x2 for every troop kind, but its charge bonus is for
        // cavalry alone.
        if (bCaballeria)
            AddPorcentaje(atributos.m_uModDanCar, datos.fPorcentajeMejoraDanyoCarga);
    }
    else
        atributos.m_uFlagsAccionesDisponibles &= ~0x2u;
    if (!tecnologias.bInfanteriaAvanzada)
        atributos.m_uFlagsAccionesDisponibles &= ~0x10u;
    if (tecnologias.bManiobrasMilitares && (bInfanteria || bCaballeria))
    {
        AddPorcentaje(atributos.m_uResCue, datos.fPorcentajeMejoraResCuerpoCuerpo);
        AddPorcentaje(atributos.m_uModDanDis, datos.fPorcentajeMejoraDanyoDistFusiles);
    }
    if (tecnologias.bManiobrasNacionales && bArtilleria)
    {
        // Each precision entry gets the same bonus, and the three resistances below share one
        // percentage.
        for (uint32_t& uPrecision : atributos.m_uPrecDis)
            AddPorcentaje(uPrecision, datos.fPorcentajeMejoraAreaDanyoArtilleria);
        AddPorcentaje(atributos.m_uResDis, datos.fPorcentajeMejoraResistenciaArtilleria);
        AddPorcentaje(atributos.m_uResCar, datos.fPorcentajeMejoraResistenciaArtilleria);
        AddPorcentaje(atributos.m_uResCue, datos.fPorcentajeMejoraResistenciaArtilleria);
    }
    // Artillery gains nothing here. Cavalry can gain charge damage twice: a figure of 100 with 10
    // from officer training and 15 from this becomes 125.
    if (tecnologias.bAltoMando)
    {
        if (bInfanteria)
            AddPorcentaje(atributos.m_uModDanCue, datos.fPorcentajeMejoraDanyoCuerpoCuerpo);
        else if (bCaballeria)
            AddPorcentaje(atributos.m_uModDanCar, datos.fPorcentajeMejoraDanyoCargaAltoMando);
    }
}

// Describes the conflict from what CreaBando left in the members, stores it as the battle
// scenario, then seeds the generator and asks for the mode.
bool svcLanzadorPartidaRapida::IniciaBatalla()
{
    const bool bRed = m_Contexto == CONTEXTO_RED;
    TInfoConflicto conflicto;
    conflicto.uIDJugAtacante = m_uIDJugadorAtacante;
    conflicto.uIDJugDefensor = m_uIDJugadorDefensor;
    conflicto.setJugAtacantes.Insert(m_uIDJugadorAtacante);
    conflicto.setJugDefensores.Insert(m_uIDJugadorDefensor);
    conflicto.setAgrupAtacantes = m_setAtacante;
    conflicto.setAgrupDefensoras = m_setDefensor;
    conflicto.uIDProvincia = m_uIDProvincia;
    conflicto.bEnRed = m_Servicios.pDatosArranque->m_bPartidaRed;
    conflicto.bHistorica = m_bBatallaHistorica;
    conflicto.ubicacion = m_bBatallaTerrestre ? TInfoConflicto::kTierra : TInfoConflicto::kMar;
    m_Servicios.pEstadoJuego->SetEscenarioBatalla(conflicto);
    // The conflict holds its own copies by now, so the members can be emptied.
    m_setAtacante.Clear();
    m_setDefensor.Clear();

    // Outside a network battle the seed is a scaled draw plus one, so it is not 0 for draws up to
    // 32767: a draw of 0 gives 1, 16384 gives 16001 and 32767 gives 32000. The product stays
    // within 32 bits for such draws.
    const uint32_t uSemilla =
        bRed ? kSemillaRed : static_cast<uint32_t>(platform::CrtRand()) * 32000u / 32768u + 1u;
    // In a network battle this puts the generator back to the common start, whatever was drawn
    // from it while the battle was built.
    RandomSetSeed(uSemilla);
    const uint32_t uModo = m_bBatallaTerrestre ? (bRed ? FourCC("BATN") : FourCC("BATL"))
                                               : (bRed ? FourCC("NBAN") : FourCC("NBAT"));
    platform::LogLine("quick battle: seed " + std::to_string(uSemilla) + ", mode " + FourCCToString(uModo));
    // An empty request function counts as a refusal. Launch returns this result, and on false the
    // campaign state just built stays in place.
    return m_Servicios.requestModeChange && m_Servicios.requestModeChange(m_uActualMode, uModo);
}

// The service travels as a void pointer, so creation, start and destruction must all use this same
// concrete type. Destruction goes through the destructor, which releases the launcher.
void RegisterLanzadorPartidaRapida(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void* { return new svcLanzadorPartidaRapida(); };
    hooks.pfnStart = [](void* pService, const StrHandle&)
    { return static_cast<svcLanzadorPartidaRapida*>(pService)->Init(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcLanzadorPartidaRapida*>(pService); };
    plugins.ModeService(EModeService::QuickBattleLauncher) = hooks;
}

#include "platform/Safeguards.h"
