// svcGestorDiplomacia: war declarations, allies joining, the treaty countdown, pact names and blocs.
#include "campaign/diplomacy/GestorDiplomacia.h"

#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/text/TextTables.h"

#include <algorithm>
#include <utility>

// Turns war declarations into changes of state, at once or at the end of a player's turn, and runs
// down the treaties between players. DeclararGuerra either queues a diplomatic declaration or
// passes it to EjecutarDeclaracion; the queue, one declaring player with a set of targets, lives
// in the game state and is emptied by EjecutarGuerrasPendientes. EjecutarDeclaracion may move the
// war to a protector of the target, then brings in that player's own protectors. From the second
// turn on, CuentaAtrasTratados lowers the treaty counters and can itself declare war over groups
// that remain after a permit ends. Blocs are rebuilt from the mutual protection lists on each
// call.
void svcGestorDiplomacia::DeclararGuerra(uint32_t a, uint32_t b, bool bDiplomatica, bool bRelajada, bool bInmediata,
                                         bool bForzada)
{
    const CEvaluadorReglas* pReglas = m_DipServicios.pReglas;
    // A forced declaration skips the rules, so it also goes through without a rules service; any
    // other is dropped without one.
    if (!bForzada && (pReglas == nullptr || !pReglas->CanDeclararGuerra(a, b, bRelajada)))
        return;
    // Only a plain diplomatic declaration waits in the queue. The forced flag does not travel with
    // it: EjecutarGuerrasPendientes checks the rules again and executes it as not forced.
    if (bDiplomatica && !bRelajada && !bInmediata)
    {
        RegistrarGuerraPendiente(a, b);
        // The early penalty is charged on queueing. EjecutarDeclaracion charges a diplomatic
        // declaration for it only in a virtual state, so the player does not pay twice when the
        // queue runs.
        if (ArmisticioReciente(a, b) && m_DipServicios.pRelaciones != nullptr && pReglas != nullptr)
            m_DipServicios.pRelaciones->CambiarHostilidadGlobal(
                a, -pReglas->GetReglasGenerales().reglasDiplomacia.bonusHostilidadAcciones.fDeclaracionGuerraTemprana);
        return;
    }
    EjecutarDeclaracion(a, b, bDiplomatica, bForzada);
}

void svcGestorDiplomacia::EjecutarDeclaracion(uint32_t a, uint32_t b, bool bDiplomatica, bool bForzada)
{
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr)
        return;
    // From here on t is the enemy and may differ from b. The notice to t still carries b, the
    // player the war was declared on.
    const uint32_t t = ObjetivoGuerra(a, b);
    // Read before the state changes below, so it describes the relation as it stood before this
    // declaration.
    const bool bReciente = ArmisticioReciente(a, t);
    pRel->SetHostilidad(a, t, 100.0f, true, 3, true);
    pRel->SetEstadoDiplomatico(a, t, ED_GUERRA);
    RegistrarEstado(a, t, ED_GUERRA);
    float fTemprana = 0.0f;
    float fNoDiplomatica = 0.0f;
    if (m_DipServicios.pReglas != nullptr)
    {
        const auto& reglas = m_DipServicios.pReglas->GetReglasGenerales().reglasDiplomacia;
        fTemprana = reglas.bonusHostilidadAcciones.fDeclaracionGuerraTemprana;
        fNoDiplomatica = reglas.bonusHostilidadMsj.fDeclaracionGuerraNoDiplomatica;
    }
    if (bDiplomatica)
    {
        // In the real game the early penalty was charged when the declaration was accepted.
        if (m_bStateVirtual && bReciente)
            pRel->CambiarHostilidadGlobal(a, -fTemprana);
    }
    else
    {
        // A forced war is spared the non-diplomatic part but not the early one. With an early
        // penalty of 10 and a non-diplomatic one of 5, an unforced war soon after an armistice
        // costs 15, a later one 5; a forced war costs 10 or nothing.
        const float x = bForzada ? 0.0f : fNoDiplomatica;
        pRel->CambiarHostilidadGlobal(a, bReciente ? -(fTemprana + x) : -x);
    }
    Notificar(t, a, 3, "NG_DECLARACIONGUERRA", {a, b});
    AyudaAliados(a, t);
    // A virtual state needs only relations, hostility and notices. Desertion, rule effects, quests
    // and the map belong to the real game and must stay below this exit.
    if (m_bStateVirtual)
        return;
    // Lent battalions are looked up by ordered pair, so both orders are needed to cover loans in
    // the two directions.
    DesercionBatallonesCedidos(a, t);
    DesercionBatallonesCedidos(t, a);
    if (m_DipServicios.pAplicador != nullptr)
        m_DipServicios.pAplicador->OnDeclaracionGuerra(a, t);
    if (m_DipServicios.pQuests != nullptr)
        m_DipServicios.pQuests->AnularPazObligatoria(a);
    // Matters when the war was moved to a protector that was itself queued. If 1 has queued 2 and
    // 3, and the war on 2 lands on 3, the mark of 3 goes here and the queue does not declare on 3
    // a second time.
    if (IsGuerraPendiente(a, t) && m_DipServicios.pEstado != nullptr)
        m_DipServicios.pEstado->QuitarMarcaDiplomatica(t);
    if (bForzada && m_DipServicios.pMapa != nullptr)
        m_DipServicios.pMapa->ActualizarProvinciasJugador(t);
    RefrescarProvincias();
}

// Picks who really receives the war: the first player in the list with whom a is in a peaceful
// relation, or b when there is none. If 1 declares on 2 without being at peace with it, and 5 is
// the only protector of 2 at peace with 1, the result is 5.
uint32_t svcGestorDiplomacia::ObjetivoGuerra(uint32_t a, uint32_t b) const
{
    const svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr)
        return b;
    std::vector<uint32_t> lista{b};
    pRel->GetListaProtectoresMutuos(b, lista);
    for (const uint32_t x : lista)
        if (pRel->IsRelacionPacifica(a, x))
            return x;
    return b;
}

// Puts the mutual protectors of t at war with a. A protector is passed over if it is a itself,
// also protects a, or is already at war with a. No list is fetched for the protectors that join,
// so the help does not spread beyond the list of t.
void svcGestorDiplomacia::AyudaAliados(uint32_t a, uint32_t t)
{
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr)
        return;
    std::vector<uint32_t> socios;
    std::vector<uint32_t> propios;
    // Both lists are taken before the loop, because the loop changes the relations they are drawn
    // from.
    pRel->GetListaProtectoresMutuos(t, socios);
    pRel->GetListaProtectoresMutuos(a, propios);
    const float fBonus = GetBonusHostilidadMensaje(MD_DECLARACIONGUERRA);
    for (const uint32_t x : socios)
    {
        if (x == a || std::find(propios.begin(), propios.end(), x) != propios.end() || pRel->IsEnGuerra(a, x))
            continue;
        pRel->CambiarHostilidad(a, x, -fBonus, 3);
        pRel->SetEstadoDiplomatico(a, x, ED_GUERRA);
        RegistrarEstado(a, x, ED_GUERRA);
        Notificar(a, x, 3, "NG_DECLARACIONGUERRA", {a, x});
        Notificar(t, x, 3, "NG_AYUDAALIADO", {x, t, a});
    }
}

void svcGestorDiplomacia::DesercionBatallonesCedidos(uint32_t a, uint32_t b)
{
    if (m_DipServicios.pMilitar == nullptr || m_DipServicios.pReglas == nullptr)
        return;
    const float f = m_DipServicios.pReglas->GetReglasGenerales().reglasDiplomacia.misc.fPorcentajeDesercionPorGuerra;
    CIdSet cedidos;
    m_DipServicios.pMilitar->GetEfectivosCedidos(a, b, 0, cedidos);
    // A copy: desertion may change the set the service keeps.
    const std::vector<uint32_t> batallones(cedidos.begin(), cedidos.end());
    for (const uint32_t uID : batallones)
        m_DipServicios.pMilitar->AplicarDesercion(uID, f);
}

// Makes each of the two partners declare war on c, at once and without the queue. It counts as
// diplomatic, so the non-diplomatic penalty does not apply. The tests for b run after the
// declaration of a and see the relations it left. IsAliadoEnConflicto holds back a partner whose
// queued war already involves c or its protectors.
void svcGestorDiplomacia::AlianzaContraTercero(uint32_t a, uint32_t b, uint32_t c, uint32_t /*uTurnos*/)
{
    const svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr || m_DipServicios.pReglas == nullptr)
        return;
    for (const uint32_t p : {a, b})
        if (!pRel->IsEnGuerra(p, c) && !IsAliadoEnConflicto(p, c) && m_DipServicios.pReglas->CanDeclararGuerra(p, c, false))
            EjecutarDeclaracion(p, c, true, false);
}

// Executes the queued wars of the one declaring player. A first player of 0 means that nobody is
// declaring.
void svcGestorDiplomacia::EjecutarGuerrasPendientes()
{
    if (m_DipServicios.pEstado == nullptr)
        return;
    TInfoDeclaracionesGuerra& pendientes = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    // Copied out because pendientes refers to the live record, which the calls in the loop change.
    const uint32_t d = pendientes.uIDJugadorPrimero;
    if (d == 0)
        return;
    // Takes the first element afresh on each round instead of iterating: EjecutarDeclaracion can
    // remove further marks, which could leave an iterator dangling.
    while (!pendientes.setJugadoresPendientes.IsEmpty())
    {
        const uint32_t b = *pendientes.setJugadoresPendientes.begin();
        // The mark goes before the check, so a war that the rules now refuse is dropped and the
        // loop still ends.
        m_DipServicios.pEstado->QuitarMarcaDiplomatica(b);
        if (m_DipServicios.pReglas != nullptr && m_DipServicios.pReglas->CanDeclararGuerra(d, b, false))
            EjecutarDeclaracion(d, b, true, false);
    }
}

// True in either order of the pair: it does not tell who declares on whom. Only direct targets
// count; IsAliadoEnConflicto also looks at their protectors.
bool svcGestorDiplomacia::IsGuerraPendiente(uint32_t a, uint32_t b) const
{
    if (m_DipServicios.pEstado == nullptr)
        return false;
    const TInfoDeclaracionesGuerra& p = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    return (p.uIDJugadorPrimero == a && p.setJugadoresPendientes.Contains(b)) ||
           (p.uIDJugadorPrimero == b && p.setJugadoresPendientes.Contains(a));
}

// Like IsGuerraPendiente, but widened to the mutual protectors of every queued target. If 1 has
// queued 2, and 5 protects 2, the pair 1 and 5 gives true here and false there, in either order.
bool svcGestorDiplomacia::IsAliadoEnConflicto(uint32_t a, uint32_t b) const
{
    if (m_DipServicios.pEstado == nullptr)
        return false;
    const TInfoDeclaracionesGuerra& p = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    if (p.uIDJugadorPrimero == 0 || p.setJugadoresPendientes.IsEmpty())
        return false;
    const auto EnGrupo = [this, &p](uint32_t x)
    {
        for (const uint32_t t : p.setJugadoresPendientes)
        {
            if (t == x)
                return true;
            std::vector<uint32_t> socios;
            if (m_DipServicios.pRelaciones != nullptr)
                m_DipServicios.pRelaciones->GetListaProtectoresMutuos(t, socios);
            if (std::find(socios.begin(), socios.end(), x) != socios.end())
                return true;
        }
        return false;
    };
    return (p.uIDJugadorPrimero == a && EnGrupo(b)) || (p.uIDJugadorPrimero == b && EnGrupo(a));
}

bool svcGestorDiplomacia::IsDeclarandoGuerra(uint32_t uIDJugador) const
{
    if (m_DipServicios.pEstado == nullptr)
        return false;
    const TInfoDeclaracionesGuerra& p = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    return p.uIDJugadorPrimero == uIDJugador && !p.setJugadoresPendientes.IsEmpty();
}

void svcGestorDiplomacia::OnInicioTurno()
{
    if (m_DipServicios.pEstado != nullptr && m_DipServicios.pEstado->GetActTurn() > 1)
        CuentaAtrasTratados();
}

// The player is not compared with the declarer: the end of whichever turn is reported here empties
// the queue.
void svcGestorDiplomacia::OnFinTurnoJugador(uint32_t /*uIDJugador*/)
{
    EjecutarGuerrasPendientes();
}

// Lowers the counters of every relation cell by one turn. Cells are directed, so the pair r, p and
// the pair p, r have separate counters and are each handled on their own.
void svcGestorDiplomacia::CuentaAtrasTratados()
{
    CEstadoJuego* pEstado = m_DipServicios.pEstado;
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pEstado == nullptr || pRel == nullptr || m_DipServicios.pJugadores == nullptr)
        return;
    std::vector<uint32_t> todos;
    Jugadores(todos);
    for (const uint32_t r : todos)
    {
        const SJugador* pFila = pEstado->GetJugador(r);
        if (pFila == nullptr)
            continue;
        const uint32_t uColumnas = pEstado->GetNumFilasRelaciones();
        // Columns are definition indices from 1 up to and including the count, not player ids; the
        // id comes from the player found at that index.
        for (uint32_t uCol = 1; uCol <= uColumnas; ++uCol)
        {
            const SJugador* pColumna = pEstado->GetJugadorPorIdxDef(uCol);
            TCeldaRelacion* pCelda = pColumna != nullptr ? pEstado->GetCeldaRelacion(r, pColumna->uIDJugador) : nullptr;
            if (pCelda == nullptr)
                continue;
            const uint32_t p = pColumna->uIDJugador;
            // This only silences the passage notices. The counters, expulsions and map refresh go
            // on for eliminated players too.
            const bool bVivos = !Eliminado(r) && !Eliminado(p);
            // Zero means no pact and is tested first, because decrementing an unsigned zero would
            // wrap round. A counter of 2 becomes 1 and nothing happens; 1 becomes 0 and the pact
            // ends.
            if (pCelda->turnos.uProteccionMutua != 0 && --pCelda->turnos.uProteccionMutua == 0)
            {
                // Ending the pact zeroes the other direction too, whose own row would then never tell its
                // player: both sides are told and both sides' groups leave here.
                for (const auto& [x, y] : {std::pair{r, p}, std::pair{p, r}})
                    if (!Eliminado(x))
                        Notificar(x, y, 2, "NG_FIN_PROTECCIONMUTUA", {y});
                pRel->FinProteccionMutua(r, p);
                if (m_DipServicios.pMapa != nullptr)
                {
                    m_DipServicios.pMapa->ExpulsarAgrupaciones(r, p);
                    m_DipServicios.pMapa->ExpulsarAgrupaciones(p, r);
                }
                RefrescarProvincias();
                QuitarPacto(r, p);
            }
            // The cell may have been reset by the calls above: read it again.
            pCelda = pEstado->GetCeldaRelacion(r, p);
            if (pCelda == nullptr || pCelda->turnos.uPermisoPaso == 0)
                continue;
            // A permit of 3 turns warns with 2 left, then with 1 left, and ends on the third pass.
            const uint32_t uQuedan = --pCelda->turnos.uPermisoPaso;
            if ((uQuedan == 1 || uQuedan == 2) && bVivos)
                Notificar(r, p, 2, "NG_CERCAFIN_PERMISOPASO", {uQuedan, p});
            if (uQuedan != 0)
                continue;
            if (bVivos)
                Notificar(r, p, 2, "NG_FIN_PERMISOPASO", {p});
            if (m_DipServicios.pMapa != nullptr)
            {
                m_DipServicios.pMapa->ExpulsarAgrupaciones(r, p);
                // Groups still there after the expulsion mean war, unless a pact or another permit
                // covers them. The declaration is immediate and not diplomatic, so r bears the
                // penalty, but it is not forced and the rules can refuse it.
                if (!pRel->IsProteccionMutua(r, p) && !pRel->TienePermisoPaso(r, p) &&
                    m_DipServicios.pMapa->HayAgrupacionesEnTerritorio(r, p))
                    DeclararGuerra(r, p, false, false, true, false);
            }
            RefrescarProvincias();
        }
    }
}

// Needs the game state, which CuentaAtrasTratados has already checked. Erasing shifts the later
// pacts, so no reference into the list may be held across this call.
void svcGestorDiplomacia::QuitarPacto(uint32_t r, uint32_t p)
{
    // The pact of the pair itself, in either order; else, as before, the first pact of R.
    std::vector<TInfoProteccionMutua>& pactos = m_DipServicios.pEstado->GetProteccionesMutuas();
    const auto it = std::find_if(pactos.begin(), pactos.end(),
                                 [r, p](const TInfoProteccionMutua& x)
                                 {
                                     return (x.uIDJugFundador == r && x.uIDJugSocio == p) ||
                                            (x.uIDJugFundador == p && x.uIDJugSocio == r);
                                 });
    if (it != pactos.end())
        pactos.erase(it);
    else
        m_DipServicios.pEstado->RemoveProteccionMutua(r);
}

// Orders the two country names: a power goes before a player that is not one; between equals the
// stronger army goes first. Strengths of 60 and 50 put a first; 50 and 50 do not exceed the
// margin, so b leads, as it does between equals without a military service.
StrHandle svcGestorDiplomacia::NombrePacto(uint32_t a, uint32_t b) const
{
    const bool bPotA = EsPotencia(a);
    const bool bPotB = EsPotencia(b);
    bool bAPrimero = bPotA && !bPotB;
    if (bPotA == bPotB && m_DipServicios.pMilitar != nullptr)
        bAPrimero = m_DipServicios.pMilitar->GetPoderMilitar(a) - m_DipServicios.pMilitar->GetPoderMilitar(b) > 1e-6f;
    const auto Nombre = [this](uint32_t uID)
    {
        const StrHandle* pClave =
            m_DipServicios.pMapa != nullptr ? m_DipServicios.pMapa->GetNombrePaisJugador(uID) : nullptr;
        const StrHandle hClave = pClave != nullptr ? *pClave : StrHandle();
        return std::u16string(StrHandleGetWString(GetLocalizedText(hClave).Id()));
    };
    const std::u16string primero = Nombre(bAPrimero ? a : b);
    const std::u16string segundo = Nombre(bAPrimero ? b : a);
    return StrHandle(std::u16string_view(primero + u" - " + segundo));
}

// Returns the stored name of the first pact founded by a or by one of its protectors. A pact that
// a joined as partner is therefore found through its founder. The name is empty when a has no
// protectors or no pact matches.
StrHandle svcGestorDiplomacia::GetNombrePacto(uint32_t a) const
{
    if (m_DipServicios.pEstado == nullptr || m_DipServicios.pRelaciones == nullptr)
        return StrHandle();
    std::vector<uint32_t> socios;
    m_DipServicios.pRelaciones->GetListaProtectoresMutuos(a, socios);
    if (socios.empty())
        return StrHandle();
    for (const TInfoProteccionMutua& pacto : m_DipServicios.pEstado->GetProteccionesMutuas())
        if (pacto.uIDJugFundador == a ||
            std::find(socios.begin(), socios.end(), pacto.uIDJugFundador) != socios.end())
            return pacto.hNombre;
    return StrHandle();
}

void svcGestorDiplomacia::GetBloquesProteccion(std::vector<std::vector<uint32_t>>& bloques) const
{
    bloques.clear();
    std::vector<uint32_t> todos;
    Jugadores(todos);
    std::vector<uint32_t> recogidos;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> porJugador;
    for (const uint32_t x : todos)
    {
        std::vector<uint32_t> socios;
        if (m_DipServicios.pRelaciones != nullptr)
            m_DipServicios.pRelaciones->GetListaProtectoresMutuos(x, socios);
        std::vector<uint32_t> bloque;
        // Only a living player with protectors who is not yet in a bloc opens one, which keeps a
        // bloc from being listed once per member. With players 1, 2 and 3, and 1 and 2 allied, 1
        // opens {1, 2} while 2 and 3 get an empty entry, so one bloc comes out.
        if (!Eliminado(x) && std::find(recogidos.begin(), recogidos.end(), x) == recogidos.end() && !socios.empty())
        {
            bloque.push_back(x);
            bloque.insert(bloque.end(), socios.begin(), socios.end());
            recogidos.insert(recogidos.end(), bloque.begin(), bloque.end());
        }
        porJugador.emplace_back(x, std::move(bloque));
    }
    std::vector<uint32_t> vistos;
    const auto Visto = [&vistos](uint32_t x) { return std::find(vistos.begin(), vistos.end(), x) != vistos.end(); };
    for (auto& [x, bloque] : porJugador)
    {
        if (bloque.empty())
        {
            vistos.push_back(x);
            continue;
        }
        if (Visto(x))
            continue;
        vistos.insert(vistos.end(), bloque.begin(), bloque.end());
        bloques.push_back(std::move(bloque));
    }
}

uint32_t svcGestorDiplomacia::GetNumBloquesProteccion() const
{
    std::vector<std::vector<uint32_t>> bloques;
    GetBloquesProteccion(bloques);
    return static_cast<uint32_t>(bloques.size());
}

// Adds to the set without emptying it, as GetJugadoresSinBloque does; the caller passes an empty
// set to get only these players.
void svcGestorDiplomacia::GetJugadoresEnBloques(CIdSet& jugadores) const
{
    std::vector<std::vector<uint32_t>> bloques;
    GetBloquesProteccion(bloques);
    for (const auto& bloque : bloques)
        for (const uint32_t x : bloque)
            jugadores.Insert(x);
}

// Eliminated players are left out, so this is not the plain complement of GetJugadoresEnBloques.
void svcGestorDiplomacia::GetJugadoresSinBloque(CIdSet& jugadores) const
{
    CIdSet enBloques;
    GetJugadoresEnBloques(enBloques);
    std::vector<uint32_t> todos;
    Jugadores(todos);
    for (const uint32_t x : todos)
        if (!Eliminado(x) && !enBloques.Contains(x))
            jugadores.Insert(x);
}

#include "platform/Safeguards.h"
