// CEstadoJuego: the relation matrix, the news, the pending war declarations and the turns left.
#include "campaign/state/EstadoJuego.h"

#include <algorithm>

// With players of definition indexes 2, 5 and 7 the result is 7, not 3: the player of index 7 uses
// position 6.
uint32_t CEstadoJuego::GetDimensionRelaciones() const
{
    // Cells are addressed by definition index - 1: sized by the player count alone, players whose indexes
    // are not 1..n would fall outside.
    uint32_t n = 0;
    for (const SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
        n = std::max(n, p->uIdxIDDef);
    return n;
}

void CEstadoJuego::InitRelaciones()
{
    const uint32_t n = GetDimensionRelaciones();
    // Without this, resize would keep the old rows and the loop below would append n more cells to
    // each.
    m_Relaciones.clear();
    m_Relaciones.resize(n);
    for (auto& fila : m_Relaciones)
        for (uint32_t i = 0; i < n; ++i)
            fila.push_back(std::make_unique<TCeldaRelacion>());
}

// Writes one cell, the one for the players in this order; there is no second write with them
// swapped. A pair without a cell is ignored.
void CEstadoJuego::SetGradoHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fGrado)
{
    if (TCeldaRelacion* pCelda = GetCeldaRelacion(uIDJugador, uIDOtro))
        pCelda->fGradoHostilidad = fGrado;
}

void CEstadoJuego::SetEstadoDiplomatico(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uEstado)
{
    if (TCeldaRelacion* pCelda = GetCeldaRelacion(uIDJugador, uIDOtro))
        pCelda->estadoDiplomatico = uEstado;
}

const TNoticiaTurnos* CEstadoJuego::GetNoticiaTurnos(uint32_t uIDJugador, uint32_t uParam1,
                                                     uint32_t uParam2) const
{
    for (const auto& pNoticia : m_NoticiasTurnos)
        if (pNoticia->uIDJugador == uIDJugador && pNoticia->uParam1 == uParam1 &&
            pNoticia->uParam2 == uParam2)
            return pNoticia.get();
    return nullptr;
}

// Matches by address, not content, so it needs the pointer that GetNoticiaTurnos gave, which must
// not be used afterwards.
void CEstadoJuego::BorrarNoticia(const TNoticiaTurnos* pNoticia)
{
    const auto it = std::find_if(m_NoticiasTurnos.begin(), m_NoticiasTurnos.end(),
                                 [pNoticia](const auto& p) { return p.get() == pNoticia; });
    if (it != m_NoticiasTurnos.end())
        m_NoticiasTurnos.erase(it);
}

void CEstadoJuego::QuitarMarcaDiplomatica(uint32_t uIDJugador)
{
    m_InfoDeclaracionesGuerra.setJugadoresPendientes.Remove(uIDJugador);
    // The first declarer means something only while players are pending, so it goes with the last
    // of them.
    if (m_InfoDeclaracionesGuerra.setJugadoresPendientes.IsEmpty())
        m_InfoDeclaracionesGuerra.uIDJugadorPrimero = 0;
}

// The mode changes one call after the count reaches 0: with 1 turn left, the first call leaves 0
// and the second switches to kModoVictoriaTotal.
void CEstadoJuego::AvanzarTurnosRestantes()
{
    if (m_ModoJuego != kModoVictoriaPuntos)
        return;
    if (m_uTurnoRestantes == 0)
        m_ModoJuego = kModoVictoriaTotal;
    else
        --m_uTurnoRestantes;
}

// True at 36, 24 or 12 turns left, for example. Zero needs its own test because 0 % 12 is also 0,
// and the starting value gives no notice even if it is a multiple of 12.
bool CEstadoJuego::EsAvisoTurnosRestantes() const
{
    return m_uTurnoRestantes != 0 && m_uTurnoRestantes != kTurnosRestantesIniciales &&
           m_uTurnoRestantes % 12 == 0;
}

#include "platform/Safeguards.h"
