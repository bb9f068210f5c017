// svcGestorRelaciones: queries and changes of the relation cells, and the hostility model.
#include "campaign/diplomacy/GestorRelaciones.h"

#include "app/services/DatosArranque.h"
#include "app/services/TreeAttachment.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Reads and changes the relation between two players, held in the game state as one cell for (a,
// b) and another for (b, a). Queries read the cell of the first player named, and a missing cell
// gives a neutral, zero or false answer. A hostility change comes in through CambiarHostilidad or
// SetHostilidad, may first be spread to third players by PropagarHostilidad, and is written to
// both cells by AplicarCambioHostilidad. What GetHostilidad returns can differ from the stored
// value, as a stack of flags may switch on difficulty and ranking modifiers.
constexpr float kMin = 0.0f;
constexpr float kMax = 100.0f;
constexpr float kTol = svcGestorRelaciones::kTolerancia;

/// A value past a bound by more than the tolerance stops at the bound.
float Acotar(float f)
{
    if (f - kMax > kTol)
        return kMax;
    if (kMin - f > kTol)
        return kMin;
    return f;
}
} // namespace

svcGestorRelaciones::svcGestorRelaciones()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_RelServicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_RelServicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        m_RelServicios.pReglas = pTree->FindService<CEvaluadorReglas>();
        m_RelServicios.pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

TCeldaRelacion* svcGestorRelaciones::CeldaRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    // Const, yet it hands out a writable cell of the game state, and the setters below write
    // through it. The order of the IDs matters: (a, b) and (b, a) are separate cells.
    return m_RelServicios.pEstado != nullptr ? m_RelServicios.pEstado->GetCeldaRelacion(uIDJugador, uIDOtro)
                                             : nullptr;
}

bool svcGestorRelaciones::EstadoEs(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uEstado) const
{
    const TCeldaRelacion* pCelda = CeldaRelacion(uIDJugador, uIDOtro);
    // With no cell this is false for any state, so a false IsEnGuerra does not prove peace.
    return pCelda != nullptr && pCelda->estadoDiplomatico == uEstado;
}

bool svcGestorRelaciones::JugadorEliminadoRel(uint32_t uIDJugador) const
{
    return m_RelServicios.pJugadores != nullptr && m_RelServicios.pJugadores->IsJugadorEliminado(uIDJugador);
}

bool svcGestorRelaciones::EsPotenciaRel(uint32_t uIDJugador) const
{
    const CJugador* pJugador =
        m_RelServicios.pJugadores != nullptr ? m_RelServicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->CheckPaisInicial();
}

void svcGestorRelaciones::JugadoresRel(std::vector<uint32_t>& out) const
{
    out.clear();
    if (m_RelServicios.pJugadores != nullptr)
        m_RelServicios.pJugadores->GetIDsJugadores(out);
}

bool svcGestorRelaciones::IsEnGuerra(uint32_t a, uint32_t b) const
{
    return EstadoEs(a, b, ED_GUERRA);
}

bool svcGestorRelaciones::IsTregua(uint32_t a, uint32_t b) const
{
    return EstadoEs(a, b, ED_TREGUA);
}

bool svcGestorRelaciones::IsPaz(uint32_t a, uint32_t b) const
{
    return EstadoEs(a, b, ED_PAZ);
}

bool svcGestorRelaciones::IsProteccionMutua(uint32_t a, uint32_t b) const
{
    return EstadoEs(a, b, ED_ALIANZA);
}

bool svcGestorRelaciones::IsPazUniversal(uint32_t a, uint32_t b) const
{
    return EstadoEs(a, b, ED_PAZ_UNIVERSAL);
}

bool svcGestorRelaciones::IsRelacionPacifica(uint32_t a, uint32_t b) const
{
    // A truce is left out, so this is not the opposite of IsEnGuerra: under ED_TREGUA both are
    // false.
    return IsPaz(a, b) || IsProteccionMutua(a, b) || IsPazUniversal(a, b);
}

bool svcGestorRelaciones::TienePermisoPaso(uint32_t a, uint32_t b) const
{
    return GetTurnosPermisoPaso(a, b) != 0;
}

uint32_t svcGestorRelaciones::GetTurnosPermisoPaso(uint32_t a, uint32_t b) const
{
    const TCeldaRelacion* pCelda = CeldaRelacion(a, b);
    return pCelda != nullptr ? pCelda->turnos.uPermisoPaso : 0;
}

void svcGestorRelaciones::SetTurnosPermisoPaso(uint32_t a, uint32_t b, uint32_t uTurnos)
{
    // Passage is one-way: the cell (a, b) alone is written, so b's count towards a stays as it
    // was. Mutual protection, below, is written in both cells.
    if (TCeldaRelacion* pCelda = CeldaRelacion(a, b))
        pCelda->turnos.uPermisoPaso = uTurnos;
}

uint32_t svcGestorRelaciones::GetTurnosProteccionMutua(uint32_t a, uint32_t b) const
{
    const TCeldaRelacion* pCelda = CeldaRelacion(a, b);
    return pCelda != nullptr ? pCelda->turnos.uProteccionMutua : 0;
}

void svcGestorRelaciones::SetTurnosProteccionMutua(uint32_t a, uint32_t b, uint32_t uTurnos)
{
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        if (TCeldaRelacion* pCelda = CeldaRelacion(x, y))
            pCelda->turnos.uProteccionMutua = uTurnos;
}

void svcGestorRelaciones::SetEstadoDiplomatico(uint32_t a, uint32_t b, uint32_t uEstado)
{
    // Both directions are written so that the two cells agree on the state. Turn counts and common
    // enemies are not touched; FinProteccionMutua also clears the protection turns and the common
    // enemies.
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        if (TCeldaRelacion* pCelda = CeldaRelacion(x, y))
            pCelda->estadoDiplomatico = uEstado;
}

// Sets ED_PAZ without looking at the state before, so calling it for two players at war would end
// that war.
void svcGestorRelaciones::FinProteccionMutua(uint32_t a, uint32_t b)
{
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        if (TCeldaRelacion* pCelda = CeldaRelacion(x, y))
        {
            pCelda->vEnemigosComunes.clear();
            pCelda->turnos.uProteccionMutua = 0;
            pCelda->estadoDiplomatico = ED_PAZ;
        }
}

void svcGestorRelaciones::ReiniciarRelacion(uint32_t a, uint32_t b)
{
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        if (TCeldaRelacion* pCelda = CeldaRelacion(x, y))
            pCelda->Reset();
}

void svcGestorRelaciones::ReiniciarRelacionesJugador(uint32_t uIDJugador)
{
    std::vector<uint32_t> jugadores;
    JugadoresRel(jugadores);
    for (const uint32_t uOtro : jugadores)
        if (uOtro != uIDJugador)
            ReiniciarRelacion(uIDJugador, uOtro);
}

float svcGestorRelaciones::GetHostilidad(uint32_t a, uint32_t b) const
{
    const TCeldaRelacion* pCelda = CeldaRelacion(a, b);
    // The stored value is returned as it is unless the top of the stack is true; an empty stack
    // counts as false.
    float v = pCelda != nullptr ? pCelda->fGradoHostilidad : kHostilidadNeutral;
    if (m_tStackHostilidadModificada.empty() || !m_tStackHostilidadModificada.back() ||
        m_RelServicios.pReglas == nullptr)
        return v;
    const uint32_t uDif =
        m_RelServicios.pDatosArranque != nullptr ? m_RelServicios.pDatosArranque->m_SConfigCampana.Dif : 1;
    if (uDif > 2)
        return v;
    const TReglasDiplomacia& reglas = m_RelServicios.pReglas->GetReglasGenerales().reglasDiplomacia;
    const auto Nivel = [uDif](const TReglasDiplomacia::TModificadorHostilidadNivelDificultad& m)
    { return uDif == 0 ? m.fEasy : uDif == 1 ? m.fMedium : m.fHard; };
    const svcGestorJugadores* pJugadores = m_RelServicios.pJugadores;
    const bool bHumano = pJugadores != nullptr && pJugadores->GetIDJugadorLocalHumano() == a;
    // Both modifiers depend on a alone, so the answers for (a, b) and (b, a) can differ even when
    // the two cells hold the same number.
    const bool bRanking =
        pJugadores != nullptr && pJugadores->GetPosicionPuntuacion(a) < reglas.uMaxPosicionPorPuntos;
    // The factors compound: a stored 50 with 0.2 for the human player and 0.1 for the ranking
    // gives 50 * 1.2 * 1.1 = 66, which is then held between 0 and 100.
    if (bHumano)
        v *= 1.0f + Nivel(reglas.modificadorPorDificultad);
    if (bRanking)
        v *= 1.0f + Nivel(reglas.modificadorPorPosicionPuntos);
    if (v <= kMin)
        return kMin;
    return v >= kMax ? kMax : v;
}

uint32_t svcGestorRelaciones::GetGradoRelacion(uint32_t a, uint32_t b) const
{
    const float f = GetHostilidad(a, b);
    if (kHostilidadNeutral - f > kTol)
        return 0;
    return f - kHostilidadNeutral > kTol ? 2 : 1;
}

float svcGestorRelaciones::GetHostilidadMedia(uint32_t uIDJugador) const
{
    std::vector<uint32_t> jugadores;
    JugadoresRel(jugadores);
    float fSuma = 0.0f;
    uint32_t uCuenta = 0;
    for (const uint32_t uOtro : jugadores)
        if (uOtro != uIDJugador && !JugadorEliminadoRel(uOtro))
        {
            fSuma += GetHostilidad(uIDJugador, uOtro);
            ++uCuenta;
        }
    // -1 lies outside the 0 to 100 scale and means that there is nobody to average. Otherwise 20
    // and 60 give 40, eliminated players counting in neither the sum nor the number.
    return uCuenta != 0 ? fSuma / static_cast<float>(uCuenta) : -1.0f;
}

void svcGestorRelaciones::GetListaProtectoresMutuos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const
{
    if (m_RelServicios.pEstado == nullptr)
        return;
    std::vector<uint32_t> lista;
    m_RelServicios.pEstado->GetListaJugadoresEnEstado(uIDJugador, ED_ALIANZA, lista);
    // Adds to the caller's list, skipping IDs it already holds, so several calls can build up one
    // list.
    for (const uint32_t uID : lista)
        if (std::find(jugadores.begin(), jugadores.end(), uID) == jugadores.end())
            jugadores.push_back(uID);
}

void svcGestorRelaciones::GetJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado,
                                               CKeyedPoolList& jugadores) const
{
    if (m_RelServicios.pEstado == nullptr)
        return;
    std::vector<uint32_t> lista;
    m_RelServicios.pEstado->GetListaJugadoresEnEstado(uIDJugador, uEstado, lista);
    for (const uint32_t uID : lista)
        if (!jugadores.Contains(uID))
            jugadores.Insert(uID);
}

void svcGestorRelaciones::GetEnemigos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const
{
    GetJugadoresEnEstado(uIDJugador, ED_GUERRA, jugadores);
}

void svcGestorRelaciones::GetProtectoresMutuos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const
{
    GetJugadoresEnEstado(uIDJugador, ED_ALIANZA, jugadores);
}

void svcGestorRelaciones::GetIDsEnemigos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const
{
    std::vector<uint32_t> lista;
    if (m_RelServicios.pEstado != nullptr)
        m_RelServicios.pEstado->GetListaJugadoresEnEstado(uIDJugador, ED_GUERRA, lista);
    for (const uint32_t uID : lista)
        if (std::find(jugadores.begin(), jugadores.end(), uID) == jugadores.end())
            jugadores.push_back(uID);
}

void svcGestorRelaciones::GetIDsProtectoresMutuos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const
{
    GetListaProtectoresMutuos(uIDJugador, jugadores);
}

void svcGestorRelaciones::GetJugadoresPorGrado(uint32_t uIDJugador, uint32_t uGrado,
                                               std::vector<uint32_t>& jugadores) const
{
    std::vector<uint32_t> todos;
    JugadoresRel(todos);
    for (const uint32_t uOtro : todos)
        if (uOtro != uIDJugador && !JugadorEliminadoRel(uOtro) && GetGradoRelacion(uIDJugador, uOtro) == uGrado &&
            std::find(jugadores.begin(), jugadores.end(), uOtro) == jugadores.end())
            jugadores.push_back(uOtro);
}

float svcGestorRelaciones::LimitarHostilidadPorGuerra(uint32_t a, uint32_t b, float f) const
{
    if (m_RelServicios.pReglas == nullptr)
        return f;
    const float w =
        m_RelServicios.pReglas->GetReglasGenerales().reglasDiplomacia.misc.fPorcentajeHostilidadSituacionGuerra *
        100.0f;
    // War puts a floor under hostility and any other state a ceiling over it, both at w. With a
    // share of 0.8, w is 80: at war 65 becomes 80 and 90 stays; otherwise 90 becomes 80 and 65
    // stays.
    if (IsEnGuerra(a, b))
        return w - f > kTol ? w : f;
    return f - w > kTol ? w : f;
}

bool svcGestorRelaciones::CambiarHostilidad(uint32_t a, uint32_t b, float fDelta, uint32_t uModo)
{
    const TCeldaRelacion* pCelda = CeldaRelacion(a, b);
    if (pCelda == nullptr)
        return false;
    // Starts from the stored value, not from GetHostilidad, so that modifiers are not written into
    // the cell. The 0 to 100 bounds come first and the war limit second: at war with w at 80, a
    // stored 85 and a change of -20 give 65, raised to 80, so SetHostilidad sees a change of -5.
    const float c = LimitarHostilidadPorGuerra(a, b, Acotar(fDelta + pCelda->fGradoHostilidad));
    SetHostilidad(a, b, c, false, uModo, true);
    return true;
}

void svcGestorRelaciones::SetHostilidad(uint32_t a, uint32_t b, float fObjetivo, bool bSinFactor, uint32_t uModo,
                                        bool bNotificar)
{
    if (JugadorEliminadoRel(a) || JugadorEliminadoRel(b))
        return;
    if (const TCeldaRelacion* pCelda = CeldaRelacion(a, b))
    {
        // The target is turned back into a difference because both the distance factor and the
        // spreading work on the change. Third players react to this difference before the factor
        // scales it.
        const float fDelta = fObjetivo - pCelda->fGradoHostilidad;
        if ((uModo & (kModoPotencias | kModoMenores)) != 0)
            PropagarHostilidad(uModo, a, b, fDelta);
        AplicarCambioHostilidad(a, b, fDelta, bSinFactor);
    }
    if (IsVirtual() || !bNotificar)
        return;
    NotificarInterfaz(a);
    NotificarInterfaz(b);
}

void svcGestorRelaciones::PropagarHostilidad(uint32_t uModo, uint32_t a, uint32_t b, float fDelta)
{
    if (std::fabs(fDelta) <= kTol || m_RelServicios.pJugadores == nullptr)
        return;
    const svcGestorJugadores& jugadores = *m_RelServicios.pJugadores;
    const CJugador* pA = jugadores.GetJugador(a);
    const CJugador* pB = jugadores.GetJugador(b);
    const uint32_t ca = pA != nullptr ? pA->GetIDPaisInicial() : 0;
    const uint32_t cb = pB != nullptr ? pB->GetIDPaisInicial() : 0;
    std::vector<uint32_t> todos;
    JugadoresRel(todos);
    // Every third player's new value is computed from the relations as they stand before any is applied.
    std::vector<std::pair<uint32_t, float>> cambios;
    for (const uint32_t p : todos)
    {
        const CJugador* pP = jugadores.GetJugador(p);
        if (pP == nullptr || p == a || p == b || JugadorEliminadoRel(p))
            continue;
        // A third player takes part when uModo has the bit for its kind and IsPaisEnAmbito holds
        // for the starting country of a or of b.
        const uint32_t uBit = pP->CheckPaisInicial() ? kModoPotencias : kModoMenores;
        if ((uModo & uBit) == 0 || (!pP->IsPaisEnAmbito(ca, 1) && !pP->IsPaisEnAmbito(cb, 1)))
            continue;
        const float r = CalcularRelacionTercero(p, a, b, fDelta);
        if (!IsEnGuerra(p, a))
            cambios.emplace_back(p, r);
    }
    // r is neutral minus hostility, so it is turned back here. Mode 0 stops the recursion after
    // one step, and the false for bNotificar leaves the interface to the outer call. Relations
    // between b and the third players do not change.
    for (const auto& [p, r] : cambios)
        SetHostilidad(p, a, LimitarHostilidadPorGuerra(p, a, kHostilidadNeutral - r), false, 0, false);
}

float svcGestorRelaciones::CalcularRelacionTercero(uint32_t p, uint32_t a, uint32_t b, float fDelta) const
{
    const float hPA = GetHostilidad(p, a);
    const float hPB = GetHostilidad(p, b);
    // At war with a, or neutral towards b, p takes no side; returning neutral minus hPA leaves the
    // hostility between p and a where it is.
    if (IsEnGuerra(p, a) || std::fabs(hPB - kHostilidadNeutral) <= kTol)
        return kHostilidadNeutral - hPA;
    float fAplicacion = 0.0f;
    float fMaximo = 0.0f;
    if (m_RelServicios.pReglas != nullptr)
    {
        const auto& cambio = m_RelServicios.pReglas->GetReglasGenerales().reglasDiplomacia.cambioRelacionGlobal;
        fAplicacion = cambio.fPorcentajeAplicacionCambioRelGlobal;
        fMaximo = cambio.fPorcentajeMaxCambioRelGlobal;
    }
    // The sign of fDelta counts, not its size. Taking 50 as neutral, with hPA 50, hPB 80 and an
    // application of 0.2: when a turns more hostile to b, f is -0.2 and r = -30 * -0.2 + 0 = 6, so
    // p's hostility to a drops to 44; when a softens, r is -6 and it rises to 56.
    const float f = fDelta < -kTol ? fAplicacion : -fAplicacion;
    const float r = (kHostilidadNeutral - hPB) * f + (kHostilidadNeutral - hPA);
    // The limit applies to the resulting distance from neutral, not to the step: with neutral at
    // 50 and a maximum of 0.5, r stays between -25 and 25.
    const float fTope = kHostilidadNeutral * fMaximo;
    if (r >= fTope - kTol)
        return fTope;
    if (r <= -fTope + kTol)
        return -fTope;
    return r;
}

void svcGestorRelaciones::AplicarCambioHostilidad(uint32_t a, uint32_t b, float fDelta, bool bSinFactor)
{
    TCeldaRelacion* pCelda = CeldaRelacion(a, b);
    if (pCelda == nullptr)
        return;
    float fFactor = 1.0f;
    if (!bSinFactor && m_RelServicios.pReglas != nullptr)
        fFactor = m_RelServicios.pReglas->GetFactorHostilidadPorDistancia(a, b);
    // With a factor of 0.5, a stored 40 and a change of 20 end at 50, not 60; bSinFactor or
    // missing rules leave the factor at 1.
    const float v = Acotar(fFactor * fDelta + pCelda->fGradoHostilidad);
    pCelda->fGradoHostilidad = v;
    // The inverse cell gets the same result rather than a change of its own, so the two
    // hostilities end up equal.
    if (TCeldaRelacion* pInversa = CeldaRelacion(b, a))
        pInversa->fGradoHostilidad = v;
}

void svcGestorRelaciones::CambiarHostilidadGlobal(uint32_t uIDJugador, float fDelta)
{
    if (std::fabs(fDelta) <= kTol)
        return;
    std::vector<uint32_t> todos;
    JugadoresRel(todos);
    for (const uint32_t uOtro : todos)
        if (uOtro != uIDJugador && !JugadorEliminadoRel(uOtro))
            CambiarHostilidad(uIDJugador, uOtro, fDelta, 0);
}

void svcGestorRelaciones::CambiarHostilidadConJugadores(uint32_t uIDJugador, const std::vector<uint32_t>& jugadores,
                                                        float fDelta, uint32_t uModo)
{
    // With propagation bits in uModo, one change can move relations with players later in the
    // list, so the order of the list can affect the result.
    for (const uint32_t uOtro : jugadores)
        if (!JugadorEliminadoRel(uOtro))
            CambiarHostilidad(uIDJugador, uOtro, fDelta, uModo);
}

void svcGestorRelaciones::NotificarInterfaz(uint32_t uIDJugador) const
{
    if (IsVirtual() || m_RelServicios.pJugadores == nullptr ||
        m_RelServicios.pJugadores->GetIDJugadorLocalHumano() != uIDJugador)
        return;
    // The message carries no player and no value; it is a bare signal to the named receiver.
    const sMsg msg = sMsg::Make(0, 0, 0, 0, 0, 0);
    SendMsg(StrHandle("AIGestionJugadorHumanoMapa"), &msg);
}

#include "platform/Safeguards.h"
