// svcGestorHerederos: the configuration, the heirs' lives and the royal weddings.
#include "campaign/diplomacy/GestorHerederos.h"

#include "app/services/TreeAttachment.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/CrtRand.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// The phases that may have an entry under FASES. MUERTE is a name FaseDeNombre knows but is
// missing here, so InfoFase finds no entry for it and its callers must accept null.
constexpr const char* kFases[] = {"NACIMIENTO", "INFANTE", "JOVEN", "ADOLESCENTE", "ADULTO", "PREPARATIVOS_BODA"};

/// A draw from 1 to the maximum out of the script library's generator (0 gives 1).
uint32_t Sorteo(uint32_t uMax)
{
    // The generator's value is scaled rather than reduced with a remainder: a maximum of 4 and a
    // value of 16384 give 65536 / 32768 + 1 = 3. The product is taken in 64 bits so that a large
    // maximum cannot overflow it.
    return static_cast<uint32_t>(static_cast<uint64_t>(uMax) * static_cast<uint32_t>(platform::CrtRand()) / 32768u) +
           1u;
}

/// "PREFIJO" + "_M_" or "_F_" + the number.
StrHandle Clave(const std::string& prefijo, int32_t sexo, uint32_t n)
{
    // Sex 1 selects the feminine text and other values the masculine one:
    // "LTEXT_FASEHEREDERO_JOVEN", 1 and 3 give "LTEXT_FASEHEREDERO_JOVEN_F_3".
    return StrHandle((prefijo + (sexo == 1 ? "_F_" : "_M_") + std::to_string(n)).c_str());
}

// Reads a count or a number of turns. A negative value becomes 0, because converting -1 directly
// would give a wait of over four thousand million turns.
uint32_t Entero(const CSBNode& nodo, const char* pszClave)
{
    const int32_t i = nodo.GetChild(pszClave).GetInt(0);
    return i > 0 ? static_cast<uint32_t>(i) : 0u;
}
} // namespace

// Without a process tree the services keep their defaults, and the methods test the pointers they
// depend on or rely on a helper that has done so.
svcGestorHerederos::svcGestorHerederos()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_HerServicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        m_HerServicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_HerServicios.pMapa = pTree->FindService<svcMapaGestion>();
    }
}

// Turns a phase name from the configuration into its state number. The position in the list plus
// one is the result, so INFANTE gives 2; the order must therefore stay in step with the FASE_
// constants. A name it does not know gives FASE_PERDIDO.
int32_t svcGestorHerederos::FaseDeNombre(const char* pszNombre)
{
    const std::string nombre = pszNombre != nullptr ? pszNombre : "";
    const char* nombres[] = {"NACIMIENTO", "INFANTE", "JOVEN", "ADOLESCENTE", "ADULTO", "MUERTE"};
    for (int32_t i = 0; i < 6; ++i)
        if (nombre == nombres[i])
            return i + 1;
    return nombre == "PREPARATIVOS_BODA" ? FASE_PREPARATIVOS_BODA : FASE_PERDIDO;
}

// Drops the player and phase tables and forgets the two borrowed services without destroying them.
// The government lists are not emptied here; Cargar clears them just before refilling them.
void svcGestorHerederos::Vaciar()
{
    m_InfoHerederosJugador.clear();
    m_InfoFases.clear();
    m_svcGestorDiplomacia = nullptr;
    m_svcGestorRelaciones = nullptr;
}

// Can be called repeatedly. A load that failed has already been emptied by InitDesde, so only a
// completed initialization has something to drop.
void svcGestorHerederos::Release()
{
    if (m_bInitHerederos)
        Vaciar();
    m_bInitHerederos = false;
}

// Reads the file and hands its tree to InitDesde. An unreadable file also releases the
// configuration held until then, so after a false result the service is inactive and
// OnInicioTurnoJugador does nothing.
bool svcGestorHerederos::Init(const StrHandle& hFichero, svcGestorDiplomacia* pDiplomacia,
                              svcGestorRelaciones* pRelaciones)
{
    CSBNode raiz;
    const char* pszFichero = hFichero ? hFichero.Text() : "";
    if (!raiz.LoadFile(hFichero))
    {
        Release();
        platform::LogLine(std::string("heirs: the file \"") + pszFichero + "\" could not be read");
        return false;
    }
    return InitDesde(raiz, pszFichero, pDiplomacia, pRelaciones);
}

bool svcGestorHerederos::InitDesde(const CSBNode& raiz, const char* pszFichero, svcGestorDiplomacia* pDiplomacia,
                                   svcGestorRelaciones* pRelaciones)
{
    // The release comes before the two services are stored, because Vaciar sets those pointers to
    // null.
    Release();
    m_svcGestorDiplomacia = pDiplomacia;
    m_svcGestorRelaciones = pRelaciones;
    if (!Cargar(raiz, pszFichero))
    {
        // Cargar may stop after storing some players. The flag is still false at this point, so
        // Release would skip the clean-up and Vaciar is called directly.
        Vaciar();
        return false;
    }
    m_bInitHerederos = true;
    // The heirs come after the load because CrearHeredero draws their names from the per-player
    // maxima that Cargar has just stored.
    CrearHerederosIniciales();
    return true;
}

// Fills the tables from the tree and returns false at the first missing section or incomplete
// player. It does not undo what it has stored by then; that is left to InitDesde.
bool svcGestorHerederos::Cargar(const CSBNode& raiz, const char* pszFichero)
{
    // Logs what is missing and returns false, so that a check can report and leave in a single
    // return.
    const auto Falta = [pszFichero](const std::string& que)
    {
        platform::LogLine(std::string("heirs: \"") + pszFichero + "\" lacks " + que);
        return false;
    };
    for (const char* pszSeccion :
         {"JUGADORES", "FASES", "GOBIERNOS_INCOMPATIBLES", "GOBIERNOS_REQUERIDOS_CASAMIENTO", "MISC"})
        if (!raiz.HasKey(pszSeccion))
            return Falta(std::string("the section ") + pszSeccion);
    const CSBNode jugadores = raiz.GetChild("JUGADORES");
    // The player entries are demanded only for the players the service knows. Without that service
    // the table stays empty and InfoJugador finds nobody.
    if (m_HerServicios.pJugadores != nullptr)
    {
        std::vector<uint32_t> ids;
        m_HerServicios.pJugadores->GetIDsJugadores(ids);
        for (const uint32_t uID : ids)
        {
            // The JUGADORES section is keyed by the player's definition name, not by the numeric
            // id. Without the state service there is no name, and the load fails at the first
            // player.
            const StrHandle hDef =
                m_HerServicios.pEstado != nullptr ? m_HerServicios.pEstado->GetIDDefJugador(uID) : StrHandle();
            const CSBNode entrada = hDef ? jugadores.GetChild(hDef) : CSBNode();
            const char* claves[] = {"TURNOS_ESPERA_NACIMIENTO", "MAX_NOMBRES_HEREDEROS_MASCULINOS",
                                    "MAX_NOMBRES_HEREDEROS_FEMENINOS"};
            // The three keys must exist, but their values are not checked: a maximum of 0 is
            // accepted and makes Sorteo give 1.
            if (entrada.IsEmpty() || !std::all_of(std::begin(claves), std::end(claves),
                                                  [&entrada](const char* k) { return entrada.HasKey(k); }))
                return Falta(std::string("a complete entry of the player ") + (hDef ? hDef.Text() : "?"));
            m_InfoHerederosJugador.push_back(
                {uID, Entero(entrada, claves[0]), Entero(entrada, claves[1]), Entero(entrada, claves[2])});
        }
    }
    const CSBNode fases = raiz.GetChild("FASES");
    for (const char* pszFase : kFases)
    {
        const CSBNode fase = fases.GetChild(pszFase);
        // Unlike a player, a phase may be left out. An heir who reaches one without an entry stays
        // in it, since OnInicioTurnoJugador finds no duration for it.
        if (fase.IsEmpty())
            continue;
        TInfoFases info;
        info.estado = FaseDeNombre(pszFase);
        info.hEstado = StrHandle(pszFase);
        info.uDuracion = Entero(fase, "DURACION");
        info.uMaxMsgHerederoMasculinos = Entero(fase, "MAX_MSG_HEREDEROS_MASCULINOS");
        info.uMaxMsgHerederoFemeninos = Entero(fase, "MAX_MSG_HEREDEROS_FEMENINOS");
        // The successor is kept as a state number, so it may be a phase that has no entry of its
        // own.
        info.sigEstado = FaseDeNombre(fase.GetChild("SIG_FASE").GetText(""));
        m_InfoFases.push_back(info);
    }
    m_InfoGobIncompatibles.clear();
    const CSBNode incompatibles = raiz.GetChild("GOBIERNOS_INCOMPATIBLES");
    for (CSBNode e = incompatibles.GetFirstChild(); !e.IsEmpty(); e = e.GetNextSibling())
        m_InfoGobIncompatibles.push_back(
            {e.GetChild("GOBIERNO").GetValueHandle(), e.GetChild("NOTIFICACION").GetValueHandle()});
    m_InfoGobRequeridos.clear();
    const CSBNode requeridos = raiz.GetChild("GOBIERNOS_REQUERIDOS_CASAMIENTO");
    for (CSBNode e = requeridos.GetFirstChild(); !e.IsEmpty(); e = e.GetNextSibling())
        m_InfoGobRequeridos.push_back(e.GetChild("GOBIERNO").GetValueHandle());
    m_InfoMisc.uTurnoNotificacionGlobal = Entero(raiz.GetChild("MISC"), "TURNO_COMIENZO_CONOCIMIENTO_RESTO_HEREDEROS");
    return true;
}

// Gives null for a player who was not known at load time; the callers then work with zeros. The
// pointer leads into the table and is valid only until the next load or release.
const svcGestorHerederos::TInfoHerederosJugador* svcGestorHerederos::InfoJugador(uint32_t uIDJugador) const
{
    for (const TInfoHerederosJugador& info : m_InfoHerederosJugador)
        if (info.uIDJugador == uIDJugador)
            return &info;
    return nullptr;
}

// Null means that the configuration has no entry for the state, which is normal for death and for
// the married state.
const svcGestorHerederos::TInfoFases* svcGestorHerederos::InfoFase(int32_t estado) const
{
    for (const TInfoFases& info : m_InfoFases)
        if (info.estado == estado)
            return &info;
    return nullptr;
}

void svcGestorHerederos::CrearHerederosIniciales()
{
    CEstadoJuego* pEstado = m_HerServicios.pEstado;
    if (pEstado == nullptr)
        return;
    // A player who already has heirs keeps them and gets no others. The rest receive one of sex 0
    // and one of sex 1.
    for (SJugador* p = pEstado->FirstJugador(); p != nullptr; p = pEstado->NextJugador(p))
        if (p->infoHerederos.vecHerederosDisp.empty())
        {
            const uint32_t uID = p->uIDJugador;
            CrearHeredero(uID, 0);
            CrearHeredero(uID, 1);
        }
}

// Adds one unborn heir with a drawn name: a feminine maximum of 10 leads to a text key ending in
// "_F_1" to "_F_10". The state service must be present, which CrearHerederosIniciales has checked.
void svcGestorHerederos::CrearHeredero(uint32_t uIDJugador, int32_t sexo)
{
    const TInfoHerederosJugador* pInfo = InfoJugador(uIDJugador);
    const uint32_t uMax = pInfo == nullptr ? 0 : sexo == 1 ? pInfo->uMaxHerederosFemeninos : pInfo->uMaxHerederosMasculinos;
    const uint32_t n = Sorteo(uMax);
    const StrHandle hDef = m_HerServicios.pEstado->GetIDDefJugador(uIDJugador);
    const StrHandle hNombre =
        GetLocalizedText(Clave(std::string("LTEXT_HEREDERO_") + (hDef ? hDef.Text() : ""), sexo, n));
    const uint32_t uIDHeredero = m_HerServicios.pEstado->AddHeredero(hNombre, uIDJugador, sexo);
    if (THeredero* pHeredero = m_HerServicios.pEstado->GetHeredero(uIDHeredero))
    {
        // The turn counter starts at 0 because OnInicioTurnoJugador compares it with the player's
        // waiting time to decide the birth.
        pHeredero->state.state = FASE_NO_NACIDO;
        pHeredero->state.uTurnos = 0;
    }
}

// The heir the player has chosen, on whom the phases and weddings work. Gives null without the
// state service, for an unknown player, or while the chosen id is 0, which means no choice yet.
THeredero* svcGestorHerederos::Elegido(uint32_t uIDJugador) const
{
    const SJugador* pJugador = m_HerServicios.pEstado != nullptr ? m_HerServicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || pJugador->infoHerederos.uIDHerederoElegido == 0)
        return nullptr;
    return m_HerServicios.pEstado->GetHeredero(pJugador->infoHerederos.uIDHerederoElegido);
}

// A partner id of 0 means none. The link alone does not prove an engagement or a marriage; the
// phase has to be tested too.
THeredero* svcGestorHerederos::Pareja(const THeredero& heredero) const
{
    return heredero.uIDPareja != 0 ? m_HerServicios.pEstado->GetHeredero(heredero.uIDPareja) : nullptr;
}

bool svcGestorHerederos::EsPotenciaHer(uint32_t uIDJugador) const
{
    const CJugador* p = m_HerServicios.pJugadores != nullptr ? m_HerServicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    return p != nullptr && p->CheckPaisInicial();
}

// Without the player service everybody counts as eliminated, which rules weddings out and lets
// PuedeCasarse use that service unchecked once this has returned false.
bool svcGestorHerederos::EliminadoHer(uint32_t uIDJugador) const
{
    return m_HerServicios.pJugadores == nullptr || m_HerServicios.pJugadores->IsJugadorEliminado(uIDJugador);
}

// Moves a player's heirs on by one turn, in one of three ways: with no heir chosen, the available
// ones wait for their birth; a chosen one between birth and adolescence grows up; one in
// FASE_PREPARATIVOS_BODA counts down to the wedding. A call makes at most one phase change per
// heir.
void svcGestorHerederos::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    if (!m_bInitHerederos || m_HerServicios.pEstado == nullptr)
        return;
    SJugador* pJugador = m_HerServicios.pEstado->GetJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    THeredero* pElegido = Elegido(uIDJugador);
    if (pElegido == nullptr)
    {
        const TInfoHerederosJugador* pInfo = InfoJugador(uIDJugador);
        const uint32_t uEspera = pInfo != nullptr ? pInfo->uTurnosEsperaNacimiento : 0;
        std::vector<StrHandle> nombres;
        for (const uint32_t uID : pJugador->infoHerederos.vecHerederosDisp)
            if (THeredero* p = m_HerServicios.pEstado->GetHeredero(uID))
            {
                // The counter is compared before it grows, so a wait of 3 is counted by three turn
                // starts and the birth comes at the fourth. A player without an entry has a wait
                // of 0.
                if (p->state.uTurnos == uEspera)
                {
                    p->state.state = FASE_NACIMIENTO;
                    p->state.uTurnos = 0;
                    nombres.push_back(p->hNombre);
                }
                else
                    ++p->state.uTurnos;
            }
        // Heirs born at the same turn start share one notification that carries their names.
        if (!nombres.empty() && m_HerServicios.pJugadores != nullptr)
            m_HerServicios.pJugadores->AddNotificacion(uIDJugador, uIDJugador, 3,
                                                       StrHandle("NG_CAMBIO_FASE_HEREDERO_NACIMIENTO"), {}, nombres);
        return;
    }
    const int32_t fase = pElegido->state.state;
    if (fase >= FASE_NACIMIENTO && fase <= FASE_ADOLESCENTE)
    {
        const TInfoFases* pFase = InfoFase(fase);
        // A duration of 0 means that the phase does not end by itself, not that it is skipped.
        if (pFase == nullptr || pFase->uDuracion == 0)
            return;
        if (pElegido->state.uTurnos < pFase->uDuracion)
        {
            ++pElegido->state.uTurnos;
            return;
        }
        const TInfoFases* pSiguiente = InfoFase(pFase->sigEstado);
        // The number of message variants belongs to the phase being entered, not to the one that
        // ends, and depends on the heir's sex. Entering JOVEN with a masculine maximum of 2 gives
        // a key ending in "JOVEN_M_1" or "JOVEN_M_2".
        const uint32_t uMax = pSiguiente == nullptr             ? 0
                              : pElegido->sexo == 1 ? pSiguiente->uMaxMsgHerederoFemeninos
                                                    : pSiguiente->uMaxMsgHerederoMasculinos;
        // A next phase without an entry of its own (death) gives the message no phase name.
        const std::string fasePrefijo =
            std::string("LTEXT_FASEHEREDERO_") + (pSiguiente != nullptr ? pSiguiente->hEstado.Text() : "");
        const StrHandle hMensaje = Clave(fasePrefijo, pElegido->sexo, Sorteo(uMax));
        if (m_HerServicios.pJugadores != nullptr)
            m_HerServicios.pJugadores->AddNotificacion(uIDJugador, uIDJugador, 3, StrHandle("NG_CAMBIO_FASE_HEREDERO"),
                                                       {pElegido->uIDThis}, {hMensaje});
        // The state is taken from the ending phase's entry, not from pSiguiente, which is null
        // when the successor has no entry.
        pElegido->state.state = pFase->sigEstado;
        pElegido->state.uTurnos = 0;
        return;
    }
    // An heir in FASE_PREPARATIVOS_PAREJA also leaves here: the other player's turn advances both
    // counters, and counting on both turns would halve the preparation.
    if (fase != FASE_PREPARATIVOS_BODA)
        return;
    THeredero* pPareja = Pareja(*pElegido);
    if (pPareja == nullptr || EliminadoHer(uIDJugador) || EliminadoHer(pPareja->uIDJugador))
    {
        CancelarBoda(uIDJugador);
        return;
    }
    const TInfoFases* pPreparativos = InfoFase(FASE_PREPARATIVOS_BODA);
    const uint32_t d = pPreparativos != nullptr ? pPreparativos->uDuracion : 0;
    // With a duration of 2, two turn starts count and the third holds the wedding. Without an
    // entry for the phase the wedding comes at the first one.
    if (pElegido->state.uTurnos < d)
    {
        ++pElegido->state.uTurnos;
        ++pPareja->state.uTurnos;
        return;
    }
    // The player in FASE_PREPARATIVOS_BODA goes first. ConcertarBoda gives that phase to a great
    // power, and CelebrarBoda may annex the second player's country to the first.
    CelebrarBoda(uIDJugador, pPareja->uIDJugador);
}

// Tells whether the player is in play, has a chosen heir of a suitable phase and has one of the
// required governments. The two preparation phases count as suitable because CelebrarBoda repeats
// this test on heirs who are already preparing.
bool svcGestorHerederos::PuedeCasarse(uint32_t uIDJugador) const
{
    if (EliminadoHer(uIDJugador))
        return false;
    const THeredero* p = Elegido(uIDJugador);
    if (p == nullptr || (p->state.state != FASE_ADULTO && p->state.state != FASE_PREPARATIVOS_BODA &&
                         p->state.state != FASE_PREPARATIVOS_PAREJA))
        return false;
    const CJugador* pJugador = m_HerServicios.pJugadores->GetJugador(uIDJugador);
    const StrHandle hGobierno = pJugador != nullptr ? pJugador->GetNivelHistorial(2) : StrHandle();
    // A player with no known government cannot marry, whatever the list contains.
    return hGobierno && std::find(m_InfoGobRequeridos.begin(), m_InfoGobRequeridos.end(), hGobierno) !=
                            m_InfoGobRequeridos.end();
}

// At least one of the two must be a great power, so two minor countries cannot marry their heirs.
// An engagement to somebody else is no obstacle here; ConcertarBoda breaks it.
bool svcGestorHerederos::PuedenCasarse(uint32_t a, uint32_t b) const
{
    if (EliminadoHer(a) || EliminadoHer(b) || (!EsPotenciaHer(a) && !EsPotenciaHer(b)) || !PuedeCasarse(a) ||
        !PuedeCasarse(b))
        return false;
    // Both heirs exist at this point, since PuedeCasarse has returned true for both players.
    return Elegido(a)->sexo != Elegido(b)->sexo;
}

bool svcGestorHerederos::EstanCasados(uint32_t a, uint32_t b) const
{
    const THeredero* pA = Elegido(a);
    const THeredero* pB = Elegido(b);
    // The partner link is made when a wedding is arranged and outlives a cancelled one: heirs still adult
    // or preparing their wedding are not married.
    const auto Soltero = [](const THeredero& h)
    {
        return h.state.state == FASE_ADULTO || h.state.state == FASE_PREPARATIVOS_BODA ||
               h.state.state == FASE_PREPARATIVOS_PAREJA;
    };
    // The links must point at each other. If A was promised to B and then to C, B's link still
    // leads to A while A's leads to C, so A and B do not pass.
    return pA != nullptr && pB != nullptr && pA->uIDPareja == pB->uIDThis && pB->uIDPareja == pA->uIDThis &&
           !Soltero(*pA) && !Soltero(*pB);
}

bool svcGestorHerederos::IsHerederoCasado(uint32_t uIDJugador) const
{
    const THeredero* p = Elegido(uIDJugador);
    return p != nullptr && p->state.state == FASE_CASADO;
}

// Returns both heirs to adulthood, whichever of the two players is given. It does nothing unless
// that player's heir is preparing a wedding, so it can be called without asking first.
void svcGestorHerederos::CancelarBoda(uint32_t uIDJugador)
{
    THeredero* p = Elegido(uIDJugador);
    if (p == nullptr || (p->state.state != FASE_PREPARATIVOS_BODA && p->state.state != FASE_PREPARATIVOS_PAREJA))
        return;
    THeredero* pPareja = Pareja(*p);
    if (pPareja == nullptr)
        return;
    for (THeredero* x : {p, pPareja})
    {
        x->state.state = FASE_ADULTO;
        x->state.uTurnos = 0;
    }
}

// Engages the two chosen heirs. The conditions are tested before anything is cancelled, so a
// refused match leaves earlier engagements as they were.
void svcGestorHerederos::ConcertarBoda(uint32_t a, uint32_t b)
{
    if (!PuedenCasarse(a, b))
        return;
    // Earlier engagements are cancelled before the new links are written, because CancelarBoda
    // finds the former partner through the old link. Otherwise that partner would remain in
    // preparation for a wedding that no longer exists.
    CancelarBoda(a);
    CancelarBoda(b);
    THeredero* pA = Elegido(a);
    THeredero* pB = Elegido(b);
    // One heir gets the phase that counts the turns and the other the passive one. The first
    // player counts if it is a great power; if not, the second must be one, as PuedenCasarse has
    // required.
    const bool bPotencia = EsPotenciaHer(a);
    pA->state.state = bPotencia ? FASE_PREPARATIVOS_BODA : FASE_PREPARATIVOS_PAREJA;
    pB->state.state = bPotencia ? FASE_PREPARATIVOS_PAREJA : FASE_PREPARATIVOS_BODA;
    pA->state.uTurnos = 0;
    pB->state.uTurnos = 0;
    pA->uIDPareja = pB->uIDThis;
    pB->uIDPareja = pA->uIDThis;
}

// Marries the heirs and applies the political result: lower hostility between two great powers, or
// the annexation of a minor second player. The order of the arguments decides who annexes whom.
void svcGestorHerederos::CelebrarBoda(uint32_t a, uint32_t b)
{
    // Governments can change during the preparation, so the conditions are tested again. If they
    // fail, the phases and counters stay as they are and the next turn start of the counting
    // player tries again.
    if (!PuedenCasarse(a, b))
        return;
    THeredero* pA = Elegido(a);
    THeredero* pB = Elegido(b);
    for (THeredero* x : {pA, pB})
    {
        x->state.state = FASE_CASADO;
        x->state.uTurnos = 0;
    }
    // Writing the links here too makes the marriage complete for two adult heirs who were not
    // engaged beforehand.
    pA->uIDPareja = pB->uIDThis;
    pB->uIDPareja = pA->uIDThis;
    if (EsPotenciaHer(b))
    {
        if (m_svcGestorRelaciones != nullptr && m_svcGestorDiplomacia != nullptr)
            m_svcGestorRelaciones->CambiarHostilidad(
                a, b, -m_svcGestorDiplomacia->GetBonusHostilidadMensaje(svcGestorDiplomacia::MD_PROPOSICIONMATRIMONIO),
                0);
    }
    else if (m_HerServicios.pMapa != nullptr && m_HerServicios.pEstado != nullptr)
    {
        const SJugador* pJugadorB = m_HerServicios.pEstado->GetJugador(b);
        // What passes to the first player is the second one's initial country.
        if (pJugadorB != nullptr)
            m_HerServicios.pMapa->AnexionarPais(a, pJugadorB->uIDPaisInicial);
    }
}

bool svcGestorHerederos::TieneBodaEnCurso(uint32_t uIDJugador) const
{
    const THeredero* p = Elegido(uIDJugador);
    return p != nullptr && (p->state.state == FASE_PREPARATIVOS_BODA || p->state.state == FASE_PREPARATIVOS_PAREJA);
}

// Checking the link in one direction is enough with both heirs in preparation, because
// ConcertarBoda rewrites both links whenever it puts a pair in that phase.
bool svcGestorHerederos::EstanPrometidos(uint32_t a, uint32_t b) const
{
    const THeredero* pA = Elegido(a);
    const THeredero* pB = Elegido(b);
    return pA != nullptr && pB != nullptr && TieneBodaEnCurso(a) && TieneBodaEnCurso(b) && pA->uIDPareja == pB->uIDThis;
}

StrHandle svcGestorHerederos::GetNombreHeredero(uint32_t uIDHeredero) const
{
    const THeredero* p = m_HerServicios.pEstado != nullptr ? m_HerServicios.pEstado->GetHeredero(uIDHeredero) : nullptr;
    return p != nullptr ? p->hNombre : StrHandle();
}

// Applies the first entry that matches the new government and ignores later ones; a government
// that is not listed changes nothing. The chosen heir is lost whatever its phase.
void svcGestorHerederos::GobiernoIncompatible(uint32_t uIDJugador, const StrHandle& hGobierno)
{
    for (const TInfoGobiernosIncompatibles& info : m_InfoGobIncompatibles)
    {
        if (!(info.hGobierno == hGobierno))
            continue;
        THeredero* p = Elegido(uIDJugador);
        // The player is notified even without a chosen heir; the parameter is then 0 in place of
        // the heir's id.
        if (m_HerServicios.pJugadores != nullptr)
            m_HerServicios.pJugadores->AddNotificacion(uIDJugador, uIDJugador, 3, info.hNotificacion,
                                                       {p != nullptr ? p->uIDThis : 0u}, {});
        if (p != nullptr)
        {
            p->state.state = FASE_PERDIDO;
            p->state.uTurnos = 0;
        }
        return;
    }
}

// Records the choice that Elegido reads. From then on OnInicioTurnoJugador follows this heir alone
// and stops counting for the player's others.
void svcGestorHerederos::ElegirHeredero(uint32_t uIDJugador, uint32_t uIndice)
{
    SJugador* p = m_HerServicios.pEstado != nullptr ? m_HerServicios.pEstado->GetJugador(uIDJugador) : nullptr;
    // The index comes from the interface: one past the list chooses nothing.
    if (p != nullptr && uIndice < p->infoHerederos.vecHerederosDisp.size())
        p->infoHerederos.uIDHerederoElegido = p->infoHerederos.vecHerederosDisp[uIndice];
}

// Takes the first available heir of the given sex. If there is none, the earlier choice stays.
void svcGestorHerederos::ElegirHerederoPorSexo(uint32_t uIDJugador, int32_t sexo)
{
    SJugador* p = m_HerServicios.pEstado != nullptr ? m_HerServicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (p == nullptr)
        return;
    for (const uint32_t uID : p->infoHerederos.vecHerederosDisp)
        if (const THeredero* h = m_HerServicios.pEstado->GetHeredero(uID); h != nullptr && h->sexo == sexo)
        {
            p->infoHerederos.uIDHerederoElegido = uID;
            return;
        }
}

// Draws a sex from the choices made so far by all the players; the player passed in has no
// influence. The result is 1 or 0, in the same coding as the heirs' sex.
uint32_t svcGestorHerederos::SexoParaElegir(uint32_t /*uIDJugador*/) const
{
    uint32_t f = 0;
    uint32_t m = 0;
    if (m_HerServicios.pEstado != nullptr)
        for (const SJugador* p = m_HerServicios.pEstado->FirstJugador(); p != nullptr;
             p = m_HerServicios.pEstado->NextJugador(p))
            if (const THeredero* h = Elegido(p->uIDJugador))
                (h->sexo == 1 ? f : m) += 1;
    // With no heir chosen yet the total is replaced by 1, so the draw is 1 and the result 0.
    const uint32_t c = Sorteo(f + m != 0 ? f + m : 1);
    // The larger group sets the threshold. With f = 5 and m = 1 the draw runs from 1 to 6 and only
    // 5 and 6 give 1; with f = 1 and m = 5 the draws 1 to 4 give 1. Equal counts take the second
    // return.
    if (m < f)
        return c >= f ? 1u : 0u;
    return c < m ? 1u : 0u;
}

#include "platform/Safeguards.h"
